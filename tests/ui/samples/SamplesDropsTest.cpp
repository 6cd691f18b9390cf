// Files dragged over and dropped on the samples page: the preview rows (names,
// guessed sections, what won't fit) and what reaches the pool.

#include "SamplesPageFixture.h"

namespace
{
using tw::test::SamplesPageTest;
using tw::test::writeHitFile;

class SamplesDropTest : public SamplesPageTest
{
protected:
    /** A page point over the row of the section with id `id` (its header). */
    juce::Point<int> overSection (int id) const
    {
        for (const auto& row : page->rows)
            if (row.header && page->sections[(size_t)row.section].id == id)
                return page->getViewport().getBounds().getTopLeft() +
                       juce::Point<int> (60, row.y - page->getViewport().getViewPositionY() + 10);
        ADD_FAILURE() << "no header for section " << id;
        return {};
    }

    /** A page point inside the list's viewport but below every row. */
    juce::Point<int> belowRows() const
    {
        const auto& viewport = page->getViewport();
        return { viewport.getX() + 60, viewport.getBottom() - 5 };
    }

    juce::File writeText (const juce::String& relativePath, const juce::String& text)
    {
        auto file = folder.getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text);
        return file;
    }

    /** A WAV whose format chunk claims far more bytes than the file holds. */
    juce::File writeCraftedWav (const juce::String& relativePath)
    {
        juce::MemoryOutputStream out;
        out.write ("RIFF", 4);
        out.writeInt (36);
        out.write ("WAVE", 4);
        out.write ("fmt ", 4);
        out.writeInt (0x7ffffff0);
        out.writeShort (1);
        out.writeShort (1);
        out.writeInt (44100);
        out.writeInt (88200);
        out.writeShort (2);
        out.writeShort (16);
        auto file = folder.getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        file.replaceWithData (out.getData(), out.getDataSize());
        return file;
    }

    static juce::StringArray paths (std::initializer_list<juce::File> files)
    {
        juce::StringArray result;
        for (const auto& f : files)
            result.add (f.getFullPathName());
        return result;
    }
};

TEST_F (SamplesDropTest, InterestedInAudioFilesAndFoldersOnly)
{
    loadNumberedPool (2);
    openPage();
    const auto text = writeText ("notes.txt", "not audio");
    const auto wav = writeHitFile (folder.getChildFile ("x/tick.wav"), 50.0f);
    const auto upper = writeHitFile (folder.getChildFile ("x/LOUD.WAV"), 50.0f);
    EXPECT_FALSE (page->isInterestedInFileDrag (paths ({ text })));
    EXPECT_TRUE (page->isInterestedInFileDrag (paths ({ text, wav })));
    EXPECT_TRUE (page->isInterestedInFileDrag (paths ({ upper })));
    EXPECT_TRUE (page->isInterestedInFileDrag (paths ({ folder.getChildFile ("x") })));
    EXPECT_FALSE (page->isInterestedInFileDrag (juce::StringArray ({ "relative/tick.wav", "" })));
    // a dot in a folder's name is no extension
    writeText ("some.wav/readme", "a folder named like audio");
    EXPECT_TRUE (page->isInterestedInFileDrag (paths ({ folder.getChildFile ("some.wav") }))); // a folder
    EXPECT_FALSE (page->isInterestedInFileDrag (paths ({ folder.getChildFile ("some.wav/readme") })));
}

TEST_F (SamplesDropTest, PreviewNamesAndSectionsComeFromTheFileItself)
{
    loadNumberedPool (2);
    openPage();
    const auto kit = folder.getChildFile ("snare kit.v2");
    writeHitFile (kit.getChildFile ("open 1.wav"), 60.0f);      // the folder says snare: the name wins
    writeHitFile (kit.getChildFile ("closed hat.wav"), 500.0f); // the name decides despite the length
    writeHitFile (kit.getChildFile ("long ring.wav"), 600.0f);  // no keyword: read, long -> open hats
    writeHitFile (kit.getChildFile ("tick.wav"), 40.0f);        // no keyword: read, short -> closed hats
    writeText ("snare kit.v2/clap 3.wav", "not audio at all");  // the name decides: never read
    writeText ("snare kit.v2/junk.wav", "not audio at all");    // read, unreadable: no row
    writeCraftedWav ("snare kit.v2/crafted.wav");               // refused before anything is read: no row

    const auto dropped = paths ({ kit });
    const auto p = belowRows();
    page->fileDragMove (dropped, p.x, p.y);
    EXPECT_EQ (page->incomingSection, -1);

    struct Expected
    {
        const char* name;
        int guessed;
    };
    // the expanded list is in natural order of the file names
    const Expected expected[] = {
        { "clap 3", 2 }, { "closed hat", 0 }, { "long ring", 1 }, { "open 1", 1 }, { "tick", 0 }
    };
    ASSERT_EQ (page->incomingRows.size(), std::size (expected));
    for (size_t i = 0; i < std::size (expected); ++i)
    {
        SCOPED_TRACE (expected[i].name);
        EXPECT_EQ (page->incomingRows[i].name, expected[i].name);
        EXPECT_EQ (page->incomingRows[i].guessed, expected[i].guessed);
        EXPECT_EQ (page->incomingRows[i].section, expected[i].guessed); // over no section: its own guess
        EXPECT_FALSE (page->incomingRows[i].wontFit);
    }

    // over the snares: every row goes there, without reading again
    const auto over = overSection (2);
    page->fileDragMove (dropped, over.x, over.y);
    EXPECT_EQ (page->incomingSection, 2);
    for (const auto& row : page->incomingRows)
        EXPECT_EQ (row.section, 2);
    int listed = 0;
    for (const auto& row : page->rows)
        if (row.incoming >= 0)
        {
            EXPECT_EQ (page->sections[(size_t)row.section].id, 2);
            ++listed;
        }
    EXPECT_EQ (listed, 5);

    page->fileDragExit (dropped);
    EXPECT_EQ (page->incomingSection, -2);
    EXPECT_TRUE (page->incomingRows.empty());
    EXPECT_TRUE (page->draggedFiles.isEmpty());
    for (const auto& row : page->rows)
        EXPECT_LT (row.incoming, 0);
}

TEST_F (SamplesDropTest, FilesPastTheReadingBudgetKeepTheGuessFromTheirNames)
{
    loadNumberedPool (2);
    openPage();
    const auto junk = writeText ("c/junk.wav", "not audio");                     // read, it would get no row
    const auto ring = writeHitFile (folder.getChildFile ("c/ring.wav"), 600.0f); // read, it would be an open hat
    page->previewBudgetMs = 0.0;
    const auto p = belowRows();
    page->fileDragMove (paths ({ junk, ring }), p.x, p.y);
    ASSERT_EQ (page->incomingRows.size(), 2u);
    EXPECT_EQ (page->incomingRows[0].name, "junk");
    EXPECT_EQ (page->incomingRows[1].guessed, 0); // a name without keywords at length 0: closed hats
}

TEST_F (SamplesDropTest, RowsPastAFullPoolWontFit)
{
    loadNumberedPool (98);
    openPage();
    juce::Array<juce::File> files;
    for (int i = 0; i < 5; ++i)
        files.add (writeHitFile (folder.getChildFile ("drop/closed " + juce::String (i) + ".wav"), 50.0f));
    juce::StringArray dropped;
    for (const auto& f : files)
        dropped.add (f.getFullPathName());

    const auto p = belowRows();
    page->fileDragMove (dropped, p.x, p.y);
    ASSERT_EQ (page->incomingRows.size(), 5u);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ (page->incomingRows[i].wontFit, i >= 2) << i;

    // painting the won't-fit rows works and the drop takes only what fits
    tw::test::snapshot (page->getList());
    page->filesDropped (dropped, p.x, p.y);
    EXPECT_EQ (processor->getPool()->size(), 100);
    EXPECT_TRUE (page->incomingRows.empty());
}

TEST_F (SamplesDropTest, ADropOnASectionPutsEveryFileThereAndBelowTheRowsGuesses)
{
    loadNumberedPool (2);
    openPage();
    const auto snareByName = writeHitFile (folder.getChildFile ("a/snare one.wav"), 80.0f);
    const auto openByName = writeHitFile (folder.getChildFile ("a/open one.wav"), 80.0f);

    const auto over = overSection (1);
    page->filesDropped (paths ({ snareByName }), over.x, over.y);
    ASSERT_EQ (processor->getPool()->size(), 3);
    EXPECT_EQ (processor->getSampleSettings()[2].section, 1);
    EXPECT_EQ (page->incomingSection, -2);
    page->tick();
    EXPECT_EQ (page->sampleCountSeen, 3);

    const auto below = belowRows();
    page->filesDropped (paths ({ openByName }), below.x, below.y);
    ASSERT_EQ (processor->getPool()->size(), 4);
    EXPECT_EQ (processor->getPool()->samples[3]->name, "open one");
    EXPECT_EQ (processor->getSampleSettings()[3].section, 1); // guessed from the name
}

TEST_F (SamplesDropTest, ADropOfNothingUsableLeavesThePoolAlone)
{
    loadNumberedPool (3);
    openPage();
    const auto junk = writeText ("b/junk.wav", "not audio");
    const auto crafted = writeCraftedWav ("b/crafted.wav");
    const auto stamp = processor->getPoolStamp();
    const auto p = belowRows();
    page->filesDropped (paths ({ junk, crafted }), p.x, p.y);
    EXPECT_EQ (processor->getPool()->size(), 3);
    EXPECT_EQ (processor->getPoolStamp(), stamp);
}
} // namespace
