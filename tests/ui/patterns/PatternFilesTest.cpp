// Pattern files through the page's own functions (what the choosers call):
// round trips, the questions before a file is replaced, failed saves and bad
// files, each with a home folder of its own.

#include "ui/patterns/PatternsPageFixture.h"

#include "ui/pages/patterns/PatternFileChoosers.h"

using namespace tw::test;

namespace
{
// Fixture for the pattern-file tests. Slot 2 is saved with density 0.8 and drift 0.4 before a
// roll, so it is a used slot whose stored pattern need not be the live one; later tests save files
// from it.
struct PatternFiles : PatternsPageFixture
{
    void SetUp() override
    {
        // The base SetUp comes first because it creates the processor, the page and the pattern
        // folder that every step below uses.
        PatternsPageFixture::SetUp();
        setParameter ("density", 0.8f);
        setParameter ("drift", 0.4f);
        // The parameters are set before this save so that slot 2 stores them among its values.
        processor->saveSlot (2);
        processor->rollPattern();
    }

    /** Answers the open question as the user would with the keyboard. */
    void answer (bool replace)
    {
        auto* question = page->getOpenQuestion();
        // An ASSERT in a void helper only returns from the helper, so a missing question fails the
        // test but the caller goes on running.
        ASSERT_NE (question, nullptr);
        // Return accepts the replacement and Escape declines it. The answer is posted rather than
        // handled at once, so pump(30) is needed before its effect can be checked.
        question->keyPressed (juce::KeyPress (replace ? juce::KeyPress::returnKey : juce::KeyPress::escapeKey));
        pump (30);
    }

    /** The text a message dialog shows (its message editor). */
    static juce::String messageText (const juce::Component& dialog)
    {
        // Takes the first TextEditor child's text. A dialog with none gives an empty string, so a
        // text check fails instead of crashing.
        for (auto* child : dialog.getChildren())
            if (auto* editor = dynamic_cast<juce::TextEditor*> (child))
                return editor->getText();
        return {};
    }

    static bool sameSlot (const Slot& a, const Slot& b)
    {
        // The values are compared with != and no tolerance, so any change at all to a stored value
        // counts as a different slot.
        if (a.used != b.used || a.name != b.name || !Pattern::equals (a.pattern, b.pattern))
            return false;
        for (int i = 0; i < PatternValues::count; ++i)
            if (a.values[i] != b.values[i])
                return false;
        return true;
    }
};
} // namespace

TEST_F (PatternFiles, SaveRenamesTheSlotAndLoadBringsItBack)
{
    // auto makes a copy here, which keeps the slot as it was before the save renamed it.
    const auto original = processor->getSlot (2);
    // The chosen name has no extension, and the written file gets one, as the next line expects.
    page->savePatternFileFromSlot (2, patternFolder().getChildFile ("Deep pocket"));
    const auto file = patternFolder().getChildFile ("Deep pocket.twpattern");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (processor->getSlot (2).name, "Deep pocket");
    // Writing a new file raises neither a question nor a message.
    EXPECT_EQ (page->getOpenQuestion(), nullptr);
    EXPECT_EQ (page->getOpenMessage(), nullptr);

    // Slot 9 is loaded into, a slot other than the saved one, so its name, pattern and values can
    // only have come from the file.
    EXPECT_TRUE (page->loadPatternFileIntoSlot (9, file));
    const auto& loaded = processor->getSlot (9);
    EXPECT_TRUE (loaded.used);
    EXPECT_EQ (loaded.name, "Deep pocket");
    EXPECT_TRUE (Pattern::equals (loaded.pattern, original.pattern));
    for (int i = 0; i < PatternValues::count; ++i)
        EXPECT_FLOAT_EQ (loaded.values[i], original.values[i]) << "value " << i;
}

TEST_F (PatternFiles, TheExtensionIsAddedNotSwapped)
{
    struct Case
    {
        const char* chosen;
        const char* written;
    };
    // ".twpattern" is appended unless the name already ends with it, matched without regard to
    // case. "Break 1.5" and "take.txt" show that a dot elsewhere is not taken for an extension and
    // replaced.
    const Case cases[] = {
        { "groove", "groove.twpattern" },
        { "groove.twpattern", "groove.twpattern" },
        { "GROOVE.TWPATTERN", "GROOVE.TWPATTERN" },
        { "Break 1.5", "Break 1.5.twpattern" },
        { "take.txt", "take.txt.twpattern" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (tw::ui::patternFiles::withPatternExtension (juce::File ("/x").getChildFile (c.chosen)).getFileName(),
                   c.written);

    // The same rule holds through a real save, and the slot takes the chosen name without the
    // extension.
    page->savePatternFileFromSlot (2, patternFolder().getChildFile ("Break 1.5"));
    EXPECT_TRUE (patternFolder().getChildFile ("Break 1.5.twpattern").existsAsFile());
    EXPECT_EQ (processor->getSlot (2).name, "Break 1.5");
}

TEST_F (PatternFiles, ReplacingAFileAsksFirst)
{
    // Whether the user picked the existing file itself or typed its name
    // without the extension, the page asks once before replacing it.
    for (auto chosen : { "keep.twpattern", "keep" })
    {
        const auto target = patternFolder().getChildFile ("keep.twpattern");
        // The file is rewritten on each pass, so both passes start from an existing file with
        // known content.
        target.replaceWithText ("<TickwrenPattern/>");
        // On the second pass this is "again", set at the end of the first.
        const auto nameBefore = processor->getSlot (2).name;

        page->savePatternFileFromSlot (2, patternFolder().getChildFile (chosen));
        ASSERT_NE (page->getOpenQuestion(), nullptr) << chosen;
        // The file still holds its old text while the question is open, so nothing is written
        // before the answer.
        EXPECT_EQ (target.loadFileAsString(), "<TickwrenPattern/>") << "nothing written before the answer";

        answer (false);
        EXPECT_EQ (page->getOpenQuestion(), nullptr);
        EXPECT_EQ (target.loadFileAsString(), "<TickwrenPattern/>") << chosen;
        EXPECT_EQ (processor->getSlot (2).name, nameBefore) << chosen;

        page->savePatternFileFromSlot (2, patternFolder().getChildFile (chosen));
        answer (true);
        EXPECT_EQ (page->getOpenQuestion(), nullptr);
        EXPECT_EQ (processor->getSlot (2).name, "keep") << chosen;
        Slot reread;
        // readPatternFile must parse what was written, and its pattern must equal slot 2's.
        ASSERT_TRUE (tw::core::readPatternFile (target, reread)) << chosen;
        EXPECT_TRUE (Pattern::equals (reread.pattern, processor->getSlot (2).pattern));
        // Slot 2 is renamed so the second pass can see the name change to "keep" again.
        processor->setSlot (2, [&] { Slot s; s.copyFrom (processor->getSlot (2)); s.name = "again"; return s; }());
    }
}

TEST_F (PatternFiles, AnAnswerCountsOnlyForTheQuestionStillOpen)
{
    const auto first = patternFolder().getChildFile ("first.twpattern");
    const auto second = patternFolder().getChildFile ("second.twpattern");
    first.replaceWithText ("old first");
    second.replaceWithText ("old second");

    page->savePatternFileFromSlot (2, first);
    auto* firstQuestion = page->getOpenQuestion();
    ASSERT_NE (firstQuestion, nullptr);
    // The Return press is posted, so it has not been delivered when the second save replaces the
    // question.
    firstQuestion->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)); // posted, not yet delivered
    page->savePatternFileFromSlot (2, second);                             // a new question replaces it
    pump (30);

    // After the pump, the stale answer to the first question has written nothing.
    EXPECT_EQ (first.loadFileAsString(), "old first");
    ASSERT_NE (page->getOpenQuestion(), nullptr);
    answer (true);
    EXPECT_NE (second.loadFileAsString(), "old second");
    EXPECT_EQ (first.loadFileAsString(), "old first");
}

TEST_F (PatternFiles, AFailedSaveSaysWhyAndChangesNothing)
{
    // A plain file is used as the parent folder, so the target path cannot be written.
    const auto blocker = patternFolder().getChildFile ("a file");
    blocker.replaceWithText ("x");
    const auto before = processor->getSlot (2);

    page->savePatternFileFromSlot (2, blocker.getChildFile ("inside"));
    auto* message = page->getOpenMessage();
    ASSERT_NE (message, nullptr);
    // The slot keeps its name as well as its pattern, because sameSlot also compares names.
    EXPECT_TRUE (sameSlot (processor->getSlot (2), before));

    // The message is the writer's error text with the full path.
    // (broken into lines, since the message box does not wrap).
    const auto path = blocker.getChildFile ("inside.twpattern").getFullPathName();
    // Newlines and spaces are stripped from both sides, so the check holds wherever the message
    // was broken, including inside the path "a file".
    EXPECT_EQ (messageText (*message).removeCharacters ("\n "), ("can't write " + path).removeCharacters (" "));
    // The prefix is checked on the unstripped text, keeping the spaces that the line above
    // removed.
    EXPECT_TRUE (messageText (*message).startsWith ("can't write "));
}

TEST (PatternFileTexts, MessagesAreBrokenIntoLinesThatFit)
{
    using tw::ui::patternFiles::breakIntoLines;
    struct Case
    {
        const char* text;
        int chars;
        const char* expected;
    };
    // Lines break at spaces or after a "/". For example, "one two three four" at 9 gives "one two"
    // (7 chars), because adding " three" would make 13. At 24, "can't write /home/" is 18 and
    // "someone/" would bring it to 26. A word longer than the width keeps a line to itself, and
    // existing newlines stay.
    const Case cases[] = {
        { "short text", 44, "short text" },
        { "one two three four", 9, "one two\nthree\nfour" },
        { "can't write /home/someone/.config/Maker/Product/Presets/x.twpattern", 24,
          "can't write /home/\nsomeone/.config/Maker/\nProduct/Presets/\nx.twpattern" },
        { "averyveryverylongword and", 8, "averyveryverylongword\nand" },
        { "kept\nbreaks", 44, "kept\nbreaks" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (breakIntoLines (c.text, c.chars), c.expected) << c.text;
}

TEST_F (PatternFiles, SavingAnEmptySlotOrNothingChosenDoesNothing)
{
    // Slot 11 is expected to be unused, and a default juce::File has no path. Neither save may
    // write a file or raise a question or message.
    page->savePatternFileFromSlot (11, patternFolder().getChildFile ("nothing"));
    page->savePatternFileFromSlot (2, juce::File());
    EXPECT_FALSE (patternFolder().getChildFile ("nothing.twpattern").exists());
    EXPECT_EQ (page->getOpenQuestion(), nullptr);
    EXPECT_EQ (page->getOpenMessage(), nullptr);
    // listFiles finds nothing, so no pattern file appeared under any name.
    EXPECT_TRUE (tw::ui::patternFiles::listFiles (patternFolder()).isEmpty());
}

TEST_F (PatternFiles, AFileLackingValuesFillsThemWithDefaults)
{
    page->savePatternFileFromSlot (2, patternFolder().getChildFile ("lean"));
    const auto file = patternFolder().getChildFile ("lean.twpattern");
    auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    // Only swing is left in the file's values attribute.
    xml->setAttribute ("values", "swing=61");
    ASSERT_TRUE (xml->writeTo (file));

    // The knobs stand away from their defaults; the file's missing values
    // must come from the defaults, not from the knobs.
    setParameter ("density", 0.9f);
    setParameter ("drift", 0.6f);
    ASSERT_TRUE (page->loadPatternFileIntoSlot (7, file));
    const auto& loaded = processor->getSlot (7);
    EXPECT_FLOAT_EQ (loaded.values[tw::core::pvSwing], 61.0f);
    EXPECT_EQ (loaded.values[tw::core::pvDrift], 0.0f);
    auto* density = processor->getParameterTree().getParameter ("density");
    // The default is stored normalised, so convertFrom0to1 brings it into the range that slot
    // values use.
    EXPECT_NEAR (loaded.values[tw::core::pvDensity], density->convertFrom0to1 (density->getDefaultValue()), 1e-5f);
}

TEST_F (PatternFiles, BadFilesChangeNothingAndSaySo)
{
    // Slot 5 is saved from the live state, so there is a used slot whose every field must survive
    // each failed load.
    processor->saveSlot (5);
    Slot before;
    before.copyFrom (processor->getSlot (5));

    juce::MemoryBlock binary;
    // 4096 repeats of 4 bytes make a 16384-byte file of non-text data.
    for (int i = 0; i < 4096; ++i)
        binary.append ("\x00\xff\xfe\x80", 4);
    juce::String huge = "<TickwrenPattern version=\"1\" name=\"big\" genes=\"";
    // The genes attribute holds over two million characters.
    huge += juce::String::repeatedString ("A", 2 * 1024 * 1024);
    huge += "\"/>";

    struct Case
    {
        const char* name;
        std::function<void (const juce::File&)> make;
    };
    // damaged is cut off mid-attribute, foreign has another root tag, nogenes has genes the reader
    // rejects, and gone is never created.
    const std::vector<Case> cases = {
        { "damaged.twpattern", [] (const juce::File& f) { f.replaceWithText ("<TickwrenPattern version=\"1\" genes=\"AB"); } },
        { "foreign.twpattern", [] (const juce::File& f) { f.replaceWithText ("<TickwrenPreset kind=\"groove\"/>"); } },
        { "nogenes.twpattern", [] (const juce::File& f) { f.replaceWithText ("<TickwrenPattern version=\"1\" genes=\"zz\"/>"); } },
        { "text.twpattern", [] (const juce::File& f) { f.replaceWithText ("just some words"); } },
        { "binary.twpattern", [&] (const juce::File& f) { f.replaceWithData (binary.getData(), binary.getSize()); } },
        { "empty.twpattern", [] (const juce::File& f) { f.create(); } },
        { "huge.twpattern", [&] (const juce::File& f) { f.replaceWithText (huge); } },
        { "gone.twpattern", [] (const juce::File&) {} },
    };
    for (const auto& c : cases)
    {
        const auto file = patternFolder().getChildFile (c.name);
        c.make (file);
        // Each case must return false, leave slot 5 as it was, and show a visible message naming
        // the file.
        EXPECT_FALSE (page->loadPatternFileIntoSlot (5, file)) << c.name;
        EXPECT_TRUE (sameSlot (processor->getSlot (5), before)) << c.name;
        ASSERT_NE (page->getOpenMessage(), nullptr) << c.name;
        EXPECT_TRUE (page->getOpenMessage()->isVisible()) << c.name;
        EXPECT_TRUE (messageText (*page->getOpenMessage()).contains (c.name)) << c.name;
        // Slot numbers in messages count from 1, so index 5 is "Slot 6". Newlines become spaces
        // because the message is broken into lines.
        EXPECT_TRUE (messageText (*page->getOpenMessage()).replace ("\n", " ").contains ("Slot 6 is unchanged")) << c.name;
    }
}

TEST_F (PatternFiles, MenuItemForAFileGoneSinceTheMenuOpened)
{
    page->savePatternFileFromSlot (2, patternFolder().getChildFile ("brief"));
    juce::Array<juce::File> files;
    // The menu lists the files present when it is built. Here that is the one saved above.
    page->buildSlotMenu (4, files);
    ASSERT_EQ (files.size(), 1);
    files[0].deleteFile();
    // The file is deleted after the menu was built, so choosing its item must leave slot 4 unused
    // and show a message.
    page->handleSlotMenuResult (4, 1000, files);
    EXPECT_FALSE (processor->getSlot (4).used);
    EXPECT_NE (page->getOpenMessage(), nullptr);

    // And one still there loads.
    page->savePatternFileFromSlot (2, patternFolder().getChildFile ("brief"));
    page->handleSlotMenuResult (4, 1000, files);
    EXPECT_EQ (processor->getSlot (4).name, "brief");
}

TEST_F (PatternFiles, ChooserSettingsAndForeignChooserResults)
{
    const auto load = PatternFileChooser::forLoading (patternFolder());
    EXPECT_EQ (load.title, "Load pattern preset");
    EXPECT_EQ (load.start, patternFolder());
    EXPECT_EQ (load.patterns, "*.twpattern");
    EXPECT_TRUE ((load.flags & juce::FileBrowserComponent::openMode) != 0);
    EXPECT_TRUE ((load.flags & juce::FileBrowserComponent::canSelectFiles) != 0);

    // The save chooser starts on the slot name made legal as a file name, with the extension,
    // inside the pattern folder.
    const auto save = PatternFileChooser::forSaving (patternFolder(), "Slot: 3/4");
    EXPECT_EQ (save.title, "Save pattern preset");
    EXPECT_EQ (save.start.getParentDirectory(), patternFolder());
    EXPECT_EQ (save.start.getFileName(), juce::File::createLegalFileName ("Slot: 3/4") + ".twpattern");
    EXPECT_TRUE ((save.flags & juce::FileBrowserComponent::saveMode) != 0);

    // The folder is "Presets" in the data folder.
    EXPECT_EQ (patternFolder().getFileName(), "Presets");
    EXPECT_EQ (patternFolder().getParentDirectory(), tw::core::getDataFolder());
    // The pattern folder lies under the fixture's own home folder.
    EXPECT_TRUE (patternFolder().isAChildOf (home.getFolder()));

    // A chooser the page did not open has no effect, whatever it holds.
    juce::FileChooser stranger ("x", patternFolder(), "*.twpattern");
    // A chooser the page did not open is passed in both modes, and no chooser, question or message
    // may result.
    page->handleChooserResult (stranger, PatternFileChooser::save, 2);
    page->handleChooserResult (stranger, PatternFileChooser::load, 2);
    EXPECT_EQ (page->getOpenChooser(), nullptr);
    EXPECT_EQ (page->getOpenQuestion(), nullptr);
    EXPECT_EQ (page->getOpenMessage(), nullptr);
}

namespace
{
/** Every file and folder under `root`, as paths, to see that nothing appeared. */
juce::String everythingUnder (const juce::File& root)
{
    // The iterator is recursive and finds files and folders alike, so a new item anywhere changes
    // the result.
    juce::StringArray paths;
    // Hidden files count too: a name of only ".twpattern" would make one.
    for (const auto& entry : juce::RangedDirectoryIterator (root, true, "*", juce::File::findFilesAndDirectories))
        paths.add (entry.getFile().getFullPathName());
    // The sort is case-sensitive, so two listings of the same tree give the same string.
    paths.sort (false);
    return paths.joinIntoString ("\n");
}
} // namespace

// What a save chooser can hand back that is no file to write: the folder
// itself, the folder above it, a folder inside it, and names that leave no
// visible file name. Each is refused with a message; nothing is written
// anywhere and the slot keeps its name.
TEST_F (PatternFiles, AFolderOrANameWithoutAFileNameIsRefused)
{
    // Kits serves as the "folder inside" case and, at the end, as the place where a plain name
    // still saves.
    patternFolder().getChildFile ("Kits").createDirectory();
    // The ".." paths are built from this text path, spelled as a chooser would hand them back.
    const auto folderPath = patternFolder().getFullPathName();
    struct Case
    {
        const char* what;
        juce::File chosen;
    };
    const Case cases[] = {
        { "the pattern folder", patternFolder() },
        { "the folder above, as a chooser spells it", juce::File (folderPath + "/..") },
        { "a folder inside", patternFolder().getChildFile ("Kits") },
        { "only the extension", patternFolder().getChildFile (".twpattern") },
        { "blanks", patternFolder().getChildFile ("   ") },
        { "dots in a folder not there", juce::File (folderPath + "/nowhere/..") },
        { "a hidden name", patternFolder().getChildFile (".groove") },
    };

    Slot before;
    before.copyFrom (processor->getSlot (2));
    // Everything under home is listed before the loop, so each case can prove that nothing was
    // written anywhere.
    const auto filesBefore = everythingUnder (home.getFolder());
    for (const auto& c : cases)
    {
        // Labels a failure with the case that caused it.
        SCOPED_TRACE (c.what);
        page->savePatternFileFromSlot (2, c.chosen);
        EXPECT_EQ (page->getOpenQuestion(), nullptr);
        const auto* message = page->getOpenMessage();
        // A missing message becomes "(no message)", so the next check fails with readable text
        // instead of dereferencing null.
        const auto text = message != nullptr ? messageText (*message).replace ("\n", " ") : juce::String ("(no message)");
        // Index 2 is shown as "Slot 3".
        EXPECT_TRUE (text.contains ("Slot 3 is unchanged")) << text;
        EXPECT_TRUE (sameSlot (processor->getSlot (2), before));
        EXPECT_EQ (everythingUnder (home.getFolder()), filesBefore);
    }

    // A plain name still saves, beside the refused ones.
    page->savePatternFileFromSlot (2, patternFolder().getChildFile ("Kits").getChildFile ("tight"));
    // A subfolder of the pattern folder takes a plain name, and the slot is renamed "tight".
    EXPECT_TRUE (patternFolder().getChildFile ("Kits").getChildFile ("tight.twpattern").existsAsFile());
    EXPECT_EQ (processor->getSlot (2).name, "tight");
}
