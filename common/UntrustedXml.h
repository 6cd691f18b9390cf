#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Every XML that comes from outside (a host project, a preset, a chain or a
// pattern file) is parsed through here. JUCE 7.0.5's parser reads past the end
// of text that is not valid UTF-8, and loops for ever on a processing
// instruction inside an element ("<a><?x?>t</a>"). Our own writers produce
// neither, so such text is refused as unreadable before JUCE sees it.
// Header-only, so every engine library can use it.

namespace tw::core
{
/** True when `bytes` are valid UTF-8 without a processing instruction after
    the first element has started. */
inline bool isSafeXmlText (const char* utf8, size_t numBytes)
{
    if (utf8 == nullptr || numBytes == 0)
        return false;
    if (!juce::CharPointer_UTF8::isValidString (utf8, (int)juce::jmin (numBytes, (size_t)0x7fffffff)))
        return false;

    // The first element starts at the first '<' that opens neither a
    // declaration ("<?") nor a comment or doctype ("<!").
    size_t i = 0;
    for (; i + 1 < numBytes; ++i)
        if (utf8[i] == '<' && utf8[i + 1] != '?' && utf8[i + 1] != '!')
            break;

    for (; i + 1 < numBytes; ++i)
        if (utf8[i] == '<' && utf8[i + 1] == '?')
            return false;

    return true;
}

/** Parses outside text; null when it is unsafe or not XML. */
inline std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text)
{
    const char* raw = text.toRawUTF8();
    if (!isSafeXmlText (raw, text.getNumBytesAsUTF8()))
        return nullptr;
    return juce::parseXML (text);
}

/** Reads and parses an outside file; null when it is unreadable, unsafe or not XML. */
inline std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (!file.loadFileAsData (bytes))
        return nullptr;
    const auto* data = static_cast<const char*> (bytes.getData());
    if (!isSafeXmlText (data, bytes.getSize()))
        return nullptr;
    return juce::parseXML (juce::String::fromUTF8 (data, (int)bytes.getSize()));
}

/** The XML of a plug-in state blob as JUCE's wrapper writes it: the magic
    "VC2!", a positive length, then the text (the shorter of that length and
    the bytes present). Null for anything else. */
inline std::unique_ptr<juce::XmlElement> parseUntrustedStateBlob (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return nullptr;

    const auto* bytes = static_cast<const juce::uint8*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != 0x21324356u)
        return nullptr;

    const auto length = (juce::int32)juce::ByteOrder::littleEndianInt (bytes + 4);
    if (length <= 0)
        return nullptr;

    const auto textBytes = (size_t)juce::jmin (length, sizeInBytes - 8);
    const auto* text = reinterpret_cast<const char*> (bytes + 8);

    // The writer ends the text with a zero byte inside the length; stop there.
    size_t used = 0;
    while (used < textBytes && text[used] != 0)
        ++used;

    if (!isSafeXmlText (text, used))
        return nullptr;
    return juce::parseXML (juce::String::fromUTF8 (text, (int)used));
}
} // namespace tw::core
