/*
 * Checks how the data folder is found and filled on first use, and how the settings file is set
 * up. getDataFolderIn, given an application-data root, creates the maker/product folder and, when
 * an earlier product's folder lies beside it, copies that folder in (one earlier name winning over
 * the other). Settings files whose names start with the old product name are renamed, files
 * already in the new folder are kept, and a marker file makes the import happen at most once. The
 * remaining tests check the settings options, the clamping of a stored editor scale, one shared
 * settings object per process, and that a damaged settings file is set aside.
 */
#include "TestFolders.h"
#include "core/DataFolder.h"
#include "core/UiSettings.h"

#include <gtest/gtest.h>

using namespace tw::core;

namespace
{
/** An application-data root of its own, removed afterwards. */
class DataFolderImport : public ::testing::Test
{
protected:
    // Only root is created here: maker and data are just paths, so each test starts with no data
    // folder and getDataFolderIn must create it.
    void SetUp() override
    {
        root = tw::test::uniqueTempFolder ("appdata");
        ASSERT_TRUE (root.createDirectory());
        maker = root.getChildFile ("Vorn Audio");
        data = maker.getChildFile ("Skitterly");
    }

    void TearDown() override { root.deleteRecursively(); }

    // Creates the parent folders first so nested paths such as a preset sub-folder can be written,
    // and stops the test at once if the write fails.
    void writeFile (const juce::File& f, const juce::String& text)
    {
        f.getParentDirectory().createDirectory();
        ASSERT_TRUE (f.replaceWithText (text));
    }

    juce::File root, maker, data;
};
} // namespace

// The settings file named after the old product gets the new name, nested folders are copied with
// their files, other names keep theirs, and the earlier folder itself is left as it was.
TEST_F (DataFolderImport, FirstUseImportsZipZopAndRenamesItsSettings)
{
    const auto earlier = maker.getChildFile ("Zip Zop");
    writeFile (earlier.getChildFile ("Zip Zop UI.settings"), "<PROPERTIES/>");
    writeFile (earlier.getChildFile ("Sound Presets/Groove/a.twpreset"), "preset");
    writeFile (earlier.getChildFile ("Other.settings"), "other");

    EXPECT_EQ (getDataFolderIn (root), data);

    EXPECT_TRUE (data.getChildFile (importMarkerName).existsAsFile());
    EXPECT_EQ (data.getChildFile ("Skitterly UI.settings").loadFileAsString(), "<PROPERTIES/>");
    EXPECT_FALSE (data.getChildFile ("Zip Zop UI.settings").exists());
    EXPECT_EQ (data.getChildFile ("Sound Presets/Groove/a.twpreset").loadFileAsString(), "preset");
    EXPECT_TRUE (data.getChildFile ("Other.settings").existsAsFile()) << "names not starting with the old name stay";
    EXPECT_TRUE (earlier.getChildFile ("Zip Zop UI.settings").existsAsFile()) << "the earlier folder is left alone";
}

TEST_F (DataFolderImport, FirstUseWithOnlyTickwrenImportsItUnderTheSameMarker)
{
    writeFile (maker.getChildFile ("Tickwren/Tickwren UI.settings"), "tick");
    getDataFolderIn (root);
    EXPECT_EQ (data.getChildFile ("Skitterly UI.settings").loadFileAsString(), "tick");
    EXPECT_TRUE (data.getChildFile (importMarkerName).existsAsFile());
}

// With both earlier folders present, the test expects the settings that read "zip" to win.
TEST_F (DataFolderImport, ZipZopWinsOverTickwren)
{
    writeFile (maker.getChildFile ("Zip Zop/Zip Zop UI.settings"), "zip");
    writeFile (maker.getChildFile ("Tickwren/Tickwren UI.settings"), "tick");
    getDataFolderIn (root);
    EXPECT_EQ (data.getChildFile ("Skitterly UI.settings").loadFileAsString(), "zip");
}

// With nothing to import, the first call only creates the folder and the marker appears on the
// second call; from then on an earlier folder that shows up later is ignored.
TEST_F (DataFolderImport, NoEarlierFolderCreatesAnEmptyFolderAndTheNextCallTheMarker)
{
    getDataFolderIn (root);
    EXPECT_TRUE (data.isDirectory());
    EXPECT_FALSE (data.getChildFile (importMarkerName).exists());

    getDataFolderIn (root);
    EXPECT_TRUE (data.getChildFile (importMarkerName).existsAsFile());

    // An earlier folder that appears after the marker is never imported.
    writeFile (maker.getChildFile ("Zip Zop/Zip Zop UI.settings"), "late");
    getDataFolderIn (root);
    EXPECT_FALSE (data.getChildFile ("Skitterly UI.settings").exists());
}

// Only files missing from the new folder are copied in: the user's settings and pattern keep their
// text, and only new.twpattern is added.
TEST_F (DataFolderImport, ImportIntoAnExistingFolderKeepsTheUsersNewerFiles)
{
    writeFile (data.getChildFile ("Skitterly UI.settings"), "mine");
    writeFile (data.getChildFile ("Presets/keep.twpattern"), "my pattern");
    writeFile (maker.getChildFile ("Zip Zop/Zip Zop UI.settings"), "old");
    writeFile (maker.getChildFile ("Zip Zop/Presets/keep.twpattern"), "old pattern");
    writeFile (maker.getChildFile ("Zip Zop/Presets/new.twpattern"), "new pattern");

    getDataFolderIn (root);

    EXPECT_EQ (data.getChildFile ("Skitterly UI.settings").loadFileAsString(), "mine");
    EXPECT_EQ (data.getChildFile ("Presets/keep.twpattern").loadFileAsString(), "my pattern");
    EXPECT_EQ (data.getChildFile ("Presets/new.twpattern").loadFileAsString(), "new pattern");
    EXPECT_TRUE (data.getChildFile (importMarkerName).existsAsFile());
}

// The options must give a per-user XML file named after the application name with a ".settings"
// suffix, case-sensitive keys and a save three seconds after a change.
TEST (SettingsOptions, MatchTheSettingsFileLayout)
{
    const auto o = makeSettingsOptions ("Vorn Audio/Skitterly", "Skitterly UI");
    EXPECT_EQ (o.applicationName, "Skitterly UI");
    EXPECT_EQ (o.folderName, "Vorn Audio/Skitterly");
    EXPECT_EQ (o.filenameSuffix, ".settings");
    EXPECT_EQ (o.millisecondsBeforeSaving, 3000);
    EXPECT_EQ (o.storageFormat, juce::PropertiesFile::storeAsXML);
    EXPECT_FALSE (o.commonToAllUsers);
    EXPECT_FALSE (o.ignoreCaseOfKeyNames);
}

TEST (UiSettingsScale, StoredValuesAreClampedOrFallBack)
{
    // A changed settings file starts its save timer. Without a message manager
    // the timer thread's start message is dropped, the thread never runs, and
    // no later test in this process would see a timer fire.
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto file = tw::test::uniqueTempFolder ("settings").withFileExtension ("settings");
    struct Case
    {
        const char* stored;
        float expected;
    };
    // Stored scales outside 0.5..2 are clamped (3 gives 2, 0.1 gives 0.5), 1.25 passes through,
    // and "nan", "inf" and an unset value give 1.
    const Case cases[] = {
        { "3", 2.0f }, { "0.1", 0.5f }, { "1.25", 1.25f }, { "nan", 1.0f }, { "inf", 1.0f }, { "", 1.0f },
    };
    for (const auto& c : cases)
    {
        // A new PropertiesFile for each case on the same file; the empty case sets no value at
        // all.
        juce::PropertiesFile settings (file, makeSettingsOptions ("x", "y"));
        if (juce::String (c.stored).isNotEmpty())
            settings.setValue ("scale", c.stored);
        EXPECT_FLOAT_EQ (readEditorScale (settings), c.expected) << c.stored;
    }
    file.deleteFile();
}

// Every processor reads the settings file of the data folder: these tests
// write theirs into a home of their own, away from test processes beside them.
TEST (UiSettingsFile, OneObjectPerProcessSharedByInstances)
{
    // TemporaryHome points HOME and XDG_CONFIG_HOME at a folder of its own, so getDataFolder
    // resolves inside it for this test only.
    const tw::test::TemporaryHome home;
    auto a = acquireUiSettings();
    auto b = acquireUiSettings();
    // Two acquisitions must return one object, and its file must be the UI settings file in the
    // data folder.
    EXPECT_EQ (a.get(), b.get());
    EXPECT_EQ (a->getFile(), getDataFolder().getChildFile ("Skitterly UI.settings"));
}

TEST (UiSettingsFile, ADamagedFileIsSetAsideInsteadOfHangingTheParser)
{
    const tw::test::TemporaryHome home;
    const auto file = getSettingsFile (uiSettingsName);
    const auto setAside = file.withFileExtension (".settings-unreadable");
    // A set-aside file left by an earlier run is removed first, so the check below can only pass
    // if this run made it.
    setAside.deleteFile();
    // A processing instruction inside the properties element makes the file damaged; the scale
    // must then read as the default 1 and the file must be moved to the ".settings-unreadable"
    // name.
    ASSERT_TRUE (file.replaceWithText ("<PROPERTIES><?x?>t</PROPERTIES>"));

    {
        auto settings = acquireUiSettings(); // would never return with JUCE's parser
        EXPECT_FLOAT_EQ (readEditorScale (*settings), 1.0f);
    }
    EXPECT_TRUE (setAside.existsAsFile()) << "the damaged file is kept for the user";
    setAside.deleteFile();
}
