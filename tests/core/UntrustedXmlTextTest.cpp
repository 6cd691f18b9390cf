/*
 * Checks two untrusted-input helpers against fixed inputs. isSafeXmlText gives a yes or no verdict
 * on raw bytes, and parseUntrustedStateBlob unwraps a binary block made of a header int, a
 * declared length, the text and a zero byte, returning nullptr when it refuses the block.
 */
#include "common/UntrustedXml.h"

#include <gtest/gtest.h>

TEST (UntrustedXmlText, RefusesWhatJucesParserCannotTakeSafely)
{
    struct Case
    {
        std::string text;
        bool safe;
    };
    // The accepted rows cover a declaration, a leading comment and complete multi-byte UTF-8. The
    // refused rows are a processing instruction inside or after the root, broken or impossible
    // UTF-8, and empty input.
    const Case cases[] = {
        { "<Tickwren a=\"1\"/>", true },
        { "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Tickwren/>", true },
        { "<!-- note --><Tickwren>text</Tickwren>", true },
        { "<Tickwren>caf\xc3\xa9</Tickwren>", true }, // valid two-byte UTF-8
        { "<Tickwren><?x?>t</Tickwren>", false },     // an instruction inside an element
        { "<Tickwren/><?x?>", false },                // and after it
        { "<Tickwren>\xc3</Tickwren>", false },       // a cut-off sequence
        { "<Tickwren>\xff\xfe</Tickwren>", false },   // bytes that are never UTF-8
        { "", false },
    };
    // Streaming the text into the expectation names the row that failed.
    for (const auto& c : cases)
        EXPECT_EQ (tw::core::isSafeXmlText (c.text.data(), c.text.size()), c.safe) << c.text;
}

TEST (UntrustedXmlText, StateBlobsAreUnwrappedLikeJucesWrapper)
{
    // The blob is built as two 32-bit ints, the text, then a terminating zero byte.
    const auto wrap = [] (const std::string& text, int declaredLength)
    {
        juce::MemoryOutputStream out;
        out.writeInt (0x21324356);
        out.writeInt (declaredLength);
        out.write (text.data(), text.size());
        out.writeByte (0);
        return out.getMemoryBlock();
    };

    const std::string xml = "<Tickwren a=\"1\"/>";
    // The declared length counts that zero byte: the XML here is 17 characters, so 18.
    const auto good = wrap (xml, (int)xml.size() + 1);
    EXPECT_NE (tw::core::parseUntrustedStateBlob (good.getData(), (int)good.getSize()), nullptr);

    const auto longLength = wrap (xml, 100000); // longer than the data: the bytes present count
    EXPECT_NE (tw::core::parseUntrustedStateBlob (longLength.getData(), (int)longLength.getSize()), nullptr);

    // A zero or negative declared length is refused even though valid text follows the header.
    const auto zero = wrap (xml, 0);
    EXPECT_EQ (tw::core::parseUntrustedStateBlob (zero.getData(), (int)zero.getSize()), nullptr);

    const auto negative = wrap (xml, -5);
    EXPECT_EQ (tw::core::parseUntrustedStateBlob (negative.getData(), (int)negative.getSize()), nullptr);

    // Eight bytes hold only the two header ints and no text, so the call returns nullptr.
    EXPECT_EQ (tw::core::parseUntrustedStateBlob (good.getData(), 8), nullptr);
    // This is a copy of the good blob, so changing only its first header byte shows that the
    // header value alone decides the refusal.
    auto wrongMagic = good;
    static_cast<char*> (wrongMagic.getData())[0] = 'X';
    EXPECT_EQ (tw::core::parseUntrustedStateBlob (wrongMagic.getData(), (int)wrongMagic.getSize()), nullptr);
}
