// Files dragged over and dropped on the samples page: the preview rows (names,
// guessed sections, what won't fit) and what reaches the pool.

#include "SamplesPageFixture.h"

#include <map>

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

    /** Drives the message loop until the preview has read every file that can
        land (a generous bound: the reading runs on a thread of its own). */
    void finishReading()
    {
        const auto until = juce::Time::getMillisecondCounter() + 30000;
        while (page->isReadingDroppedFiles() && juce::Time::getMillisecondCounter() < until)
            tw::test::pump (20);
        ASSERT_FALSE (page->isReadingDroppedFiles()) << "the preview did not finish reading";
    }

    /** The section ids the list shows each incoming row under (-1: the band
        of files not read yet), by the row's file name. */
    std::map<juce::String, int> listedSections() const
    {
        std::map<juce::String, int> listed;
        for (const auto& row : page->rows)
            if (row.incoming >= 0)
                listed[page->incomingRows[(size_t)row.incoming].name] =
                    row.section >= 0 ? page->sections[(size_t)row.section].id : -1;
        return listed;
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
    writeHitFile (kit.getChildFile ("clap 2.wav"), 80.0f);      // the name decides: a snare
    writeText ("snare kit.v2/clap 3.wav", "not audio at all");  // a snare by name, but it would not land: no row
    writeText ("snare kit.v2/junk.wav", "not audio at all");    // read, unreadable: no row
    writeCraftedWav ("snare kit.v2/crafted.wav");               // refused before anything is read: no row

    const auto dropped = paths ({ kit });
    const auto p = belowRows();
    page->fileDragMove (dropped, p.x, p.y);
    EXPECT_EQ (page->incomingSection, -1);
    finishReading();

    struct Expected
    {
        const char* name;
        int guessed;
    };
    // the expanded list is in natural order of the file names
    const Expected expected[] = {
        { "clap 2", 2 }, { "closed hat", 0 }, { "long ring", 1 }, { "open 1", 1 }, { "tick", 0 }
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

TEST_F (SamplesDropTest, FilesPastTheReadingBudgetStandUnderNoSectionUntilRead)
{
    loadNumberedPool (2);
    openPage();
    const auto junk = writeText ("c/junk.wav", "not audio");                     // it will not land
    const auto ring = writeHitFile (folder.getChildFile ("c/ring.wav"), 600.0f); // an open hat by its length
    const auto open = writeHitFile (folder.getChildFile ("c/open.wav"), 60.0f);  // an open hat by its name
    const auto dropped = paths ({ junk, ring, open });
    page->previewBudgetMs = 0.0; // nothing is read in the drag callback itself

    // over the snares: a target is no landing place for a file that may not land
    const auto over = overSection (2);
    page->fileDragMove (dropped, over.x, over.y);
    ASSERT_EQ (page->incomingRows.size(), 3u);
    EXPECT_TRUE (page->isReadingDroppedFiles());
    for (const auto& row : page->incomingRows)
    {
        EXPECT_TRUE (row.unread) << row.name;
        EXPECT_EQ (row.section, -1) << row.name;
    }
    EXPECT_EQ (listedSections(), (std::map<juce::String, int>{ { "junk", -1 }, { "ring", -1 }, { "open", -1 } }));
    tw::test::snapshot (page->getList()); // the band of unread files paints

    finishReading();
    EXPECT_EQ (listedSections(), (std::map<juce::String, int>{ { "ring", 2 }, { "open", 2 } }));

    // below the rows each lands where its name, or its length, puts it
    const auto below = belowRows();
    page->fileDragMove (dropped, below.x, below.y);
    EXPECT_EQ (listedSections(), (std::map<juce::String, int>{ { "ring", 1 }, { "open", 1 } }));
}

TEST_F (SamplesDropTest, APreviewOfManyFilesStatesOnlyWhatItReadAndMatchesTheDrop)
{
    loadNumberedPool (2); // 98 places left
    openPage();

    // 120 hits whose names say nothing (the length decides: 300 ms or more is
    // an open hat), one of them not audio at all.
    std::map<juce::String, int> lands;
    juce::Array<juce::File> files;
    for (int i = 1; i <= 120; ++i)
    {
        const juce::String name = "perc " + juce::String (i).paddedLeft ('0', 3);
        if (i == 17)
        {
            files.add (writeText ("many/" + name + ".wav", "not audio"));
            continue;
        }
        const float lengthMs = i % 3 == 0 ? 600.0f : 60.0f;
        files.add (writeHitFile (folder.getChildFile ("many/" + name + ".wav"), lengthMs));
        lands[name] = lengthMs >= 300.0f ? 1 : 0;
    }
    page->previewBudgetMs = 0.0;

    // on the page but off the list, where no section lies however long the list grows
    const auto p = page->getColumnHeadArea().getCentre();
    page->fileDragMove (paths ({ folder.getChildFile ("many") }), p.x, p.y);
    ASSERT_EQ (page->incomingSection, -1);
    ASSERT_EQ (page->incomingRows.size(), 120u);
    ASSERT_TRUE (page->isReadingDroppedFiles());

    // While the reading runs, a file is stated under a section only once read,
    // and then where it really lands; the file that is not audio never is.
    const auto checkStated = [&]
    {
        int fitting = 0;
        for (const auto& [name, section] : listedSections())
        {
            const auto& row = *std::find_if (page->incomingRows.begin(), page->incomingRows.end(),
                                             [&name = name] (const auto& r) { return r.name == name; });
            if (row.unread)
            {
                EXPECT_EQ (section, -1) << name;
                continue;
            }
            if (row.wontFit)
                continue;
            if (lands.count (name) == 0)
            {
                ADD_FAILURE() << name << ": a file that does not read got a landing row";
                continue;
            }
            ++fitting;
            EXPECT_EQ (section, lands.at (name)) << name;
        }
        return fitting;
    };
    EXPECT_EQ (checkStated(), 0);
    const auto until = juce::Time::getMillisecondCounter() + 60000;
    while (page->isReadingDroppedFiles() && juce::Time::getMillisecondCounter() < until)
    {
        tw::test::pump (10);
        checkStated();
    }
    ASSERT_FALSE (page->isReadingDroppedFiles());
    EXPECT_EQ (checkStated(), 98);
    int wontFit = 0;
    for (const auto& row : page->incomingRows)
        wontFit += row.wontFit ? 1 : 0;
    EXPECT_EQ (wontFit, 119 - 98);

    // The drop: every sample the pool takes sits where its row said.
    const auto rowsBefore = listedSections();
    page->filesDropped (paths ({ folder.getChildFile ("many") }), p.x, p.y);
    ASSERT_EQ (processor->getPool()->size(), 100);
    for (int i = 2; i < 100; ++i)
    {
        const auto& name = processor->getPool()->samples[(size_t)i]->name;
        SCOPED_TRACE (name);
        EXPECT_EQ (processor->getSampleSettings()[(size_t)i].section, rowsBefore.at (name));
        EXPECT_EQ (processor->getSampleSettings()[(size_t)i].section, lands.at (name));
    }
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
    finishReading();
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
