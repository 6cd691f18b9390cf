// Pattern files in a temporary folder: round trip, names, foreign files, and
// a save that fails without harming the file it would have replaced.

#include "pattern/memory/PatternFiles.h"

#include "pattern/memory/GeneStream.h"

#include "FixturePatterns.h"

#include <gtest/gtest.h>

using namespace tw::core;

namespace
{
class PatternFilesTest : public ::testing::Test
{
protected:
    juce::TemporaryFile folderName;
    juce::File folder;

    void SetUp() override
    {
        folder = folderName.getFile();
        ASSERT_TRUE (folder.createDirectory());
    }

    void TearDown() override
    {
        folder.setReadOnly (false, true);
        folder.deleteRecursively();
    }

    static Slot namedSlot (const juce::String& name)
    {
        Slot slot;
        slot.used = true;
        slot.name = name;
        slot.pattern = fixtures::distinctPattern();
        slot.values = fixtures::distinctValues();
        return slot;
    }

    static PatternValues defaultsOf (float v)
    {
        PatternValues values;
        for (int i = 0; i < PatternValues::count; ++i)
            values[i] = v;
        return values;
    }

    juce::File writeText (const juce::String& fileName, const juce::String& text)
    {
        auto file = folder.getChildFile (fileName);
        file.replaceWithText (text);
        return file;
    }
};
} // namespace

TEST_F (PatternFilesTest, RoundTripRestoresTheWholeSlot)
{
    const auto file = folder.getChildFile ("Groove.twpattern");
    ASSERT_TRUE (writePatternFile (namedSlot ("Deep pocket"), file));

    Slot read;
    read.values = defaultsOf (-3.0f);
    ASSERT_TRUE (readPatternFile (file, read));
    EXPECT_TRUE (read.used);
    EXPECT_EQ (read.name, "Deep pocket");
    EXPECT_TRUE (Pattern::equals (read.pattern, fixtures::distinctPattern()));
    for (int i = 0; i < PatternValues::count; ++i)
        EXPECT_EQ (read.values[i], fixtures::distinctValues()[i]);
}

TEST_F (PatternFilesTest, WritesTheDocumentJuceStyle)
{
    const auto file = folder.getChildFile ("Loop A.twpattern");
    Slot slot = namedSlot ("");
    ASSERT_TRUE (writePatternFile (slot, file));

    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_TRUE (text.contains ("\r\n"));

    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("TickwrenPattern"));
    EXPECT_EQ (xml->getNumAttributes(), 4);
    EXPECT_EQ (xml->getAttributeName (0), "version");
    EXPECT_EQ (xml->getIntAttribute ("version"), 1);
    EXPECT_EQ (xml->getStringAttribute ("name"), "Loop A"); // empty slot name: the file's name
    EXPECT_EQ (xml->getStringAttribute ("genes"), writeGeneStream (slot.pattern));
    EXPECT_EQ (xml->getNumChildElements(), 0);
}

TEST_F (PatternFilesTest, NameComesFromTheFileWhenTheAttributeIsMissing)
{
    const auto genes = writeGeneStream (fixtures::distinctPattern());
    struct Case
    {
        const char* fileName;
        juce::String nameAttribute; // "-" for none
        const char* expected;
    };
    const Case cases[] = {
        { "Loop A.twpattern", "-", "Loop A" },
        { "two.dots.twpattern", "-", "two.dots" },
        { ".twpattern", "-", "" }, // all extension: nothing before the dot
        { "noext", "-", "noext" },
        { "Named.twpattern", "", "" }, // present but empty stays empty
        { "Named2.twpattern", "Given", "Given" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fileName);
        juce::XmlElement root ("TickwrenPattern");
        root.setAttribute ("version", 1);
        if (c.nameAttribute != "-")
            root.setAttribute ("name", c.nameAttribute);
        root.setAttribute ("genes", genes);
        const auto file = writeText (c.fileName, root.toString());

        Slot read;
        ASSERT_TRUE (readPatternFile (file, read));
        EXPECT_EQ (read.name, juce::String (c.expected));
    }
}

TEST_F (PatternFilesTest, MissingValuesKeepTheCallersDefaults)
{
    juce::XmlElement root ("TickwrenPattern");
    root.setAttribute ("genes", writeGeneStream (fixtures::distinctPattern()));
    root.setAttribute ("values", "swing=61.0000;bogus=2");
    const auto file = writeText ("Sparse.twpattern", root.toString());

    Slot read;
    read.values = defaultsOf (0.5f);
    ASSERT_TRUE (readPatternFile (file, read));
    for (int i = 0; i < PatternValues::count; ++i)
        EXPECT_EQ (read.values[i], i == pvSwing ? 61.0f : 0.5f);
}

TEST_F (PatternFilesTest, RefusesForeignAndBrokenFiles)
{
    const auto genes = writeGeneStream (fixtures::distinctPattern());
    struct Case
    {
        const char* what;
        juce::String text; // empty: the file does not exist
    };
    const Case cases[] = {
        { "missing file", {} },
        { "not XML", "this is no pattern" },
        { "truncated XML", "<TickwrenPattern version=\"1\" genes=\"" + genes },
        { "foreign root", "<TickwrenPreset name=\"x\" genes=\"" + genes + "\"/>" },
        { "no genes", "<TickwrenPattern version=\"1\" name=\"x\"/>" },
        { "damaged genes", "<TickwrenPattern name=\"x\" genes=\"1565.AAAA\"/>" },
        // A valid pattern padded far beyond any pattern file's size is not read at all.
        { "oversized", "<TickwrenPattern version=\"1\" name=\"x\" genes=\"" + genes + "\"/>"
                           + juce::String::repeatedString ("<!-- padding -->", 80000) },
    };

    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto file = folder.getChildFile ("case" + juce::String (n++) + ".twpattern");
        if (c.text.isNotEmpty())
            file.replaceWithText (c.text);

        Slot slot = namedSlot ("before");
        slot.pattern.rolledStyle = 3;
        EXPECT_FALSE (readPatternFile (file, slot));
        EXPECT_EQ (slot.name, "before");
        EXPECT_EQ (slot.pattern.rolledStyle, 3);
    }
}

TEST_F (PatternFilesTest, AFailedSaveKeepsTheOldFile)
{
    const auto file = folder.getChildFile ("Keep.twpattern");
    ASSERT_TRUE (writePatternFile (namedSlot ("old"), file));
    const auto before = file.loadFileAsString();

    // A folder that refuses new files: the temporary cannot be made.
    ASSERT_TRUE (folder.setReadOnly (true, false));
    const auto probe = folder.getChildFile ("probe");
    if (probe.create().wasOk())
    {
        probe.deleteFile();
        folder.setReadOnly (false, false);
        GTEST_SKIP() << "running with rights that ignore read-only folders";
    }

    const bool written = writePatternFile (namedSlot ("new"), file);
    folder.setReadOnly (false, false);

    EXPECT_FALSE (written);
    EXPECT_EQ (file.loadFileAsString(), before);
}

TEST_F (PatternFilesTest, SavingLeavesNoTemporaryBehind)
{
    const auto file = folder.getChildFile ("Twice.twpattern");
    ASSERT_TRUE (writePatternFile (namedSlot ("first"), file));
    ASSERT_TRUE (writePatternFile (namedSlot ("second"), file));

    juce::Array<juce::File> files;
    folder.findChildFiles (files, juce::File::findFilesAndDirectories, false);
    ASSERT_EQ (files.size(), 1);

    Slot read;
    ASSERT_TRUE (readPatternFile (file, read));
    EXPECT_EQ (read.name, "second");
}

TEST_F (PatternFilesTest, ASaveIntoAPathThatCannotExistFails)
{
    const auto notAFolder = writeText ("plain file", "x");
    EXPECT_FALSE (writePatternFile (namedSlot ("x"), notAFolder.getChildFile ("Inside.twpattern")));
    EXPECT_FALSE (writePatternFile (namedSlot ("x"), juce::File()));
    EXPECT_EQ (notAFolder.loadFileAsString(), "x");
}

TEST_F (PatternFilesTest, FolderIsCreatedInsideTheDataFolder)
{
    const auto presets = getPatternFilesFolderIn (folder);
    EXPECT_EQ (presets, folder.getChildFile ("Presets"));
    EXPECT_TRUE (presets.isDirectory());
}
