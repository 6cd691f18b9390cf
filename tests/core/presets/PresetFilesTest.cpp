/*
 * Exercises presets on disk and in host state. Each kind has its own folder under "Sound Presets"
 * in the data folder. getPresetFileIn and findPresetSaveTargetIn turn a preset name into a file
 * there, and savePreset writes the XML so that a failed write leaves the old file as it was.
 * loadUserPresetsIn lists one kind's folder, while deleteUserPresetIn and trustedPresetFilePathIn
 * accept only preset files directly inside it. makePresetStateTree and readPresetStateTreeIn carry
 * a preset through a ValueTree child. Most tests save snapshots made by makePresetFromParameters,
 * so a file's values mirror the knobs at save time.
 */
#include "core/presets/PresetFiles.h"
#include "core/presets/PresetKinds.h"
#include "core/presets/PresetState.h"
#include "core/presets/PresetXml.h"
#include "core/presets/ReplaceFileSafely.h"

#include "PresetTestSupport.h"

#include <csignal>
#include <map>
#include <sys/resource.h>

namespace
{
class PresetFilesTest : public PresetFixture
{
protected:
    // Goes through getPresetFolderIn, which the first test shows also creates the folder.
    juce::File folder (int kind) { return tw::presets::getPresetFolderIn (dataFolder, kind); }

    // ASSERT inside a void helper ends only the helper, so a failed write is recorded while the
    // test goes on.
    void writeFile (int kind, const char* fileName, const juce::String& text)
    {
        ASSERT_TRUE (folder (kind).getChildFile (fileName).replaceWithText (text));
    }

    std::string listedNames (int kind)
    {
        // Brackets make an empty name visible as "[]" and show the listing order in one comparable
        // string.
        juce::StringArray names;
        for (const auto& preset : tw::presets::loadUserPresetsIn (dataFolder, kind))
            names.add ("[" + preset.name + "]");
        return names.joinIntoString (" ").toStdString();
    }

    tw::presets::Preset savedPreset (int kind, const juce::String& name)
    {
        // Saves at the plain file for the name, then records the path on the returned preset so it
        // compares equal to what a later listing reports. EXPECT rather than ASSERT lets the
        // preset be returned even if saving fails.
        auto preset = tw::presets::makePresetFromParameters (*tree, kind, name);
        const auto file = tw::presets::getPresetFileIn (dataFolder, kind, name);
        juce::String error;
        EXPECT_TRUE (tw::presets::savePreset (preset, file, error)) << error;
        preset.file = file.getFullPathName();
        return preset;
    }
};

juce::String param (const char* id, const char* value)
{
    // id and value are pasted into the element text without escaping, so callers pass plain text.
    return juce::String ("<Param id=\"") + id + "\" value=\"" + value + "\"/>";
}
} // namespace

TEST_F (PresetFilesTest, FoldersLieInTheDataFolderAndAreCreated)
{
    for (int kind : { 0, 1, 2 })
    {
        const auto f = folder (kind);
        // Run on a fresh data folder, so the folder exists only because asking for it created it.
        EXPECT_TRUE (f.isDirectory());
        EXPECT_EQ (f, dataFolder.getChildFile ("Sound Presets").getChildFile (tw::presets::getKindLabel (kind)));
    }
    EXPECT_EQ (tw::presets::getSoundPresetsFolderIn (dataFolder), dataFolder.getChildFile ("Sound Presets"));
}

TEST_F (PresetFilesTest, FileNamesAreCleanedVisibleOrRefused)
{
    // A name leads to a visible file directly in the kind's folder, or to none
    // at all (refused): never to a hidden file or one outside the folder.
    struct Case
    {
        const char* name;
        const char* fileName; // empty: refused
    };
    // Names are trimmed, characters such as / : ? # @ are dropped, and leading dots are removed,
    // while an inner dot as in "Groove 1.2" stays. A name left with nothing usable, such as "   "
    // or "..", gives an empty juce::File.
    for (const auto& c :
         { Case{ "  Funky  ", "Funky.twpreset" }, Case{ "a/b:c", "abc.twpreset" },
           Case{ "q?\"#@,;<>*^|\\x", "qx.twpreset" }, Case{ ".hidden", "hidden.twpreset" },
           Case{ "../../escape", "escape.twpreset" }, Case{ "Groove 1.2", "Groove 1.2.twpreset" }, Case{ "   ", "" },
           Case{ "//::", "" }, Case{ ".", "" }, Case{ "..", "" }, Case{ ". . /.", "" }, Case{ "#@", "" } })
    {
        const auto file = tw::presets::getPresetFileIn (dataFolder, 1, c.name);
        if (juce::String (c.fileName).isEmpty())
        {
            EXPECT_EQ (file, juce::File()) << c.name;
            // findPresetSaveTargetIn refuses the same names, so no save path can come from them.
            EXPECT_EQ (tw::presets::findPresetSaveTargetIn (dataFolder, 1, c.name).file, juce::File()) << c.name;
            continue;
        }
        EXPECT_EQ (file.getFileName(), c.fileName) << c.name;
        EXPECT_EQ (file.getParentDirectory(), folder (1)) << c.name;
        // Working out the file name does not create the file.
        EXPECT_FALSE (file.exists());
    }
}

// Names of many bytes: the file name is cut to 255 bytes on a character
// boundary, and the preset keeps its whole name inside the file.
TEST_F (PresetFilesTest, LongNamesAreCutByBytesAndLoadBackWhole)
{
    // One character taking four UTF-8 bytes, so a cut by bytes has to avoid splitting it.
    const auto astral = juce::String::charToString ((juce::juce_wchar) 0x1f941); // four bytes
    struct Case
    {
        const char* label;
        juce::String name;
    };
    // The byte lengths are 300 (3 bytes per character), 1 + 80 × 4 = 321, and 300, so every name
    // exceeds the 246 bytes left for a stem once the 9-byte ".twpreset" is counted.
    const Case cases[] = {
        { "100 CJK characters, 300 bytes", cjkName (100) },
        { "one byte, then four-byte characters", "a" + juce::String::repeatedString (astral, 80) },
        { "300 ASCII letters", juce::String::repeatedString ("x", 300) },
    };
    for (const auto& c : cases)
    {
        const int kind = 2;
        // Cleared on each pass so the folder holds exactly the one file just saved.
        folder (kind).deleteRecursively();
        const auto preset = savedPreset (kind, c.name);

        const auto names = rawEntryNames (folder (kind));
        ASSERT_EQ (names.size(), 1u) << c.label;
        const auto& fileName = names.front();
        EXPECT_LE (fileName.size(), 255u) << c.label;
        // The stem limit is 255 - 9 = 246 bytes. Three-byte characters fill it exactly (82 × 3).
        // "a" plus four-byte characters stops at 1 + 61 × 4 = 245, giving 254 in total. ASCII
        // reaches 255. A cut loses at most three bytes.
        EXPECT_GE (fileName.size(), 255u - 3u) << c.label << ": cut no shorter than a character needs";
        EXPECT_TRUE (isWellFormedUtf8 (fileName)) << c.label;
        EXPECT_EQ (fileName.substr (fileName.size() - 9), ".twpreset") << c.label;
        const auto stem = fileName.substr (0, fileName.size() - 9);
        // Compares bytes: the stem must be a byte prefix of the UTF-8 name.
        EXPECT_EQ (c.name.toStdString().substr (0, stem.size()), stem) << c.label << ": the name's own beginning";

        const auto listed = tw::presets::loadUserPresetsIn (dataFolder, kind);
        ASSERT_EQ (listed.size(), 1u) << c.label;
        // The listing takes the name from inside the file, not from the cut file name.
        EXPECT_EQ (listed.front().name, c.name) << c.label;
        EXPECT_EQ (listed.front().file, preset.file) << c.label;
    }
}

// File names drop characters, so different names can lead to one file name.
// Saving one must never replace the other: only a preset of the very same
// name is replaced, and a new name gets a numbered file beside it.
TEST_F (PresetFilesTest, NamesThatShareAFileNameNeverReplaceEachOther)
{
    struct Case
    {
        const char* first;
        const char* second;
        const char* secondFile;
    };
    // In each pair both names clean to the same file name, such as "DrumsFunk". Whichever is saved
    // second gets the " (2)" file.
    for (const auto& c : { Case{ "Drums:Funk", "DrumsFunk", "DrumsFunk (2).twpreset" },
                           Case{ "DrumsFunk", "Drums:Funk", "DrumsFunk (2).twpreset" },
                           Case{ "Groove #1", "Groove 1", "Groove 1 (2).twpreset" },
                           Case{ "a/b", "ab", "ab (2).twpreset" } })
    {
        folder (0).deleteRecursively();
        // Each save stores a different density, so the two presets can be told apart after
        // listing.
        const auto saveAs = [this] (const char* name, float density)
        {
            setPlain ("density", density);
            const auto target = tw::presets::findPresetSaveTargetIn (dataFolder, 0, name);
            juce::String error;
            EXPECT_TRUE (tw::presets::savePreset (tw::presets::makePresetFromParameters (*tree, 0, name), target.file, error))
                << error;
            return target;
        };

        const auto first = saveAs (c.first, 0.2f);
        EXPECT_FALSE (first.replacesPreset) << c.first;
        const auto second = saveAs (c.second, 0.8f);
        EXPECT_FALSE (second.replacesPreset) << c.second << " is not " << c.first;
        EXPECT_EQ (second.file.getFileName(), c.secondFile) << c.second;
        EXPECT_NE (second.file, first.file);

        std::map<juce::String, float> densities;
        for (const auto& preset : tw::presets::loadUserPresetsIn (dataFolder, 0))
            for (const auto& value : preset.values)
                if (value.id == "density")
                    densities[preset.name] = value.value;
        // Two entries keyed by stored name show that neither save overwrote the other.
        ASSERT_EQ (densities.size(), 2u) << c.first << " / " << c.second;
        EXPECT_NEAR (densities[c.first], 0.2f, 1e-6f);
        EXPECT_NEAR (densities[c.second], 0.8f, 1e-6f);

        // Saving either name again replaces that preset and only that one.
        for (const auto& [name, file] : { std::pair (c.first, first.file), std::pair (c.second, second.file) })
        {
            // Leading spaces show that the name is trimmed before it is compared with the names
            // stored in the files.
            const auto again = tw::presets::findPresetSaveTargetIn (dataFolder, 0, juce::String ("  ") + name);
            EXPECT_TRUE (again.replacesPreset) << name;
            EXPECT_EQ (again.file, file) << name;
        }
    }
}

// Files that earlier versions wrote (characters dropped, names cut at 128
// characters) stay listed under the names stored inside, and saving under such
// a name replaces that file rather than leaving a second copy.
TEST_F (PresetFilesTest, FilesOfEarlierVersionsKeepTheirNames)
{
    const auto longName = juce::String::repeatedString ("Long groove ", 15).trim(); // 179 characters
    // Names the file with createLegalFileName alone and writes it directly rather than through
    // savePreset, so the listing and save target have to find it by the name stored inside.
    const auto earlierFile = [] (const juce::String& name)
    { return juce::File::createLegalFileName (name) + tw::presets::presetFileExtension; };
    for (const auto& name : { juce::String ("Groove #1"), longName })
    {
        const auto preset = tw::presets::makePresetFromParameters (*tree, 0, name);
        ASSERT_TRUE (folder (0).getChildFile (earlierFile (name)).replaceWithText (tw::presets::presetToXml (preset)));
    }
    // 128 characters of stem plus the 9-character extension.
    ASSERT_EQ (earlierFile (longName).length(), 128 + 9);

    EXPECT_EQ (listedNames (0), "[Groove #1] [" + longName.toStdString() + "]");
    for (const auto& name : { juce::String ("Groove #1"), longName })
    {
        const auto target = tw::presets::findPresetSaveTargetIn (dataFolder, 0, name);
        EXPECT_TRUE (target.replacesPreset) << name;
        EXPECT_EQ (target.file, folder (0).getChildFile (earlierFile (name))) << name;
    }
    // "Groove 1" leads to the same file name as the stored "Groove #1" but is a different name, so
    // it gets a numbered file.
    const auto other = tw::presets::findPresetSaveTargetIn (dataFolder, 0, "Groove 1");
    EXPECT_FALSE (other.replacesPreset);
    EXPECT_EQ (other.file.getFileName(), "Groove 1 (2).twpreset");

    // A file in the way that reads as no preset at all is left alone too.
    ASSERT_TRUE (folder (0).getChildFile ("Broken.twpreset").replaceWithText ("<TickwrenPreset"));
    const auto past = tw::presets::findPresetSaveTargetIn (dataFolder, 0, "Broken");
    EXPECT_FALSE (past.replacesPreset);
    EXPECT_EQ (past.file.getFileName(), "Broken (2).twpreset");
}

TEST_F (PresetFilesTest, SaveListApplyMatchDeleteRoundTrip)
{
    setPlain ("swing", 63.4f);
    setPlain ("density", 0.42f);
    auto saved = savedPreset (0, "My groove");

    // The file holds CR LF line ends and the kind's key.
    const auto file = juce::File (saved.file);
    EXPECT_TRUE (file.existsAsFile());
    const auto text = file.loadFileAsString();
    // Kind 0 is written under the key "groove".
    EXPECT_TRUE (text.contains ("kind=\"groove\""));
    EXPECT_TRUE (text.contains ("\r\n"));
    // Once every CR LF pair is removed no line feed remains, so each line end in the file is a
    // pair.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));

    const auto listed = tw::presets::loadUserPresetsIn (dataFolder, 0);
    ASSERT_EQ (listed.size(), 1u);
    const auto& preset = listed.front();
    EXPECT_EQ (preset.name, "My groove");
    EXPECT_EQ (preset.kind, 0);
    EXPECT_FALSE (preset.factory);
    EXPECT_EQ (preset.file, file.getFullPathName());
    // 36 values: every kind-0 id, because the saved preset came from makePresetFromParameters.
    EXPECT_EQ (preset.values.size(), 36u);
    EXPECT_TRUE (preset.matchesParameters (*tree));

    setPlain ("swing", 50.0f);
    setPlain ("density", 0.9f);
    EXPECT_FALSE (preset.matchesParameters (*tree));
    EXPECT_TRUE (tw::presets::applyPreset (preset, *tree).isEmpty());
    EXPECT_NEAR (plain ("swing"), 63.4f, 1e-4f);
    EXPECT_NEAR (plain ("density"), 0.42f, 1e-6f);
    EXPECT_TRUE (preset.matchesParameters (*tree));

    // Other kinds' folders do not see it.
    EXPECT_TRUE (tw::presets::loadUserPresetsIn (dataFolder, 1).empty());

    EXPECT_TRUE (tw::presets::deleteUserPresetIn (dataFolder, preset));
    EXPECT_FALSE (file.exists());
    EXPECT_TRUE (tw::presets::loadUserPresetsIn (dataFolder, 0).empty());
    // Returns false once the file no longer exists.
    EXPECT_FALSE (tw::presets::deleteUserPresetIn (dataFolder, preset)); // already gone
}

TEST_F (PresetFilesTest, SavingAgainReplacesTheFileWithoutLeftovers)
{
    setPlain ("width", 1.2f);
    savedPreset (1, "Same");
    setPlain ("width", 1.7f);
    savedPreset (1, "Same");

    const auto listed = tw::presets::loadUserPresetsIn (dataFolder, 1);
    ASSERT_EQ (listed.size(), 1u);
    setPlain ("width", 1.0f);
    tw::presets::applyPreset (listed.front(), *tree);
    EXPECT_NEAR (plain ("width"), 1.7f, 1e-6f);
    // No temporary file stays behind.
    EXPECT_EQ (
        folder (1).getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);
    // Counting with and without hidden files both give 1, so no temporary file remains, hidden or
    // not.
    EXPECT_EQ (folder (1).getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
}

TEST_F (PresetFilesTest, ListingSkipsBadFilesAndSortsNaturally)
{
    // Builds a preset document from a kind key, inner Param elements and an optional name
    // attribute given as raw text.
    const auto doc = [] (const char* kind, const juce::String& inner, const juce::String& nameAttribute)
    {
        return juce::String ("<?xml version=\"1.0\"?>\n<TickwrenPreset version=\"1\" kind=\"") + kind + "\"" +
               nameAttribute + ">" + inner + "</TickwrenPreset>";
    };
    writeFile (0, "b.twpreset", doc ("groove", param ("density", "0.5"), " name=\"Groove 10\""));
    writeFile (0, "c.twpreset", doc ("groove", param ("density", "0.5"), " name=\"groove 9\""));
    writeFile (0, "d.twpreset", doc ("groove", {}, " name=\"\""));                       // empty name kept
    writeFile (0, "From file name.twpreset", doc ("groove", param ("swing", "55"), {})); // no name attribute
    writeFile (0, "comma.twpreset", doc ("groove", param ("density", "0,5"), " name=\"Comma\""));
    writeFile (0, "blank.twpreset", doc ("groove", param ("density", " "), " name=\"Blank\""));
    writeFile (0, "huge.twpreset", doc ("groove", param ("density", "1e999"), " name=\"Huge\""));
    writeFile (0, "otherkind.twpreset", doc ("fx", param ("width", "1"), " name=\"Fx\""));
    writeFile (0, "nokind.twpreset", "<TickwrenPreset name=\"NoKind\"/>");
    writeFile (0, "foreign.twpreset", "<FxChain order=\"grit\"/>");
    writeFile (0, "broken.twpreset", "<TickwrenPreset kind=\"groove\" name=\"Broken");
    writeFile (0, "binary.twpreset", juce::String::repeatedString ("\x01\x02", 50));
    writeFile (0, "wrong.xml", doc ("groove", {}, " name=\"Wrong extension\""));
    writeFile (0, "odd.twpreset", doc ("groove", param ("futureKnob", "2") + param ("density", "7"), " name=\"Odd\""));
    ASSERT_TRUE (folder (0).getChildFile ("sub").createDirectory());
    ASSERT_TRUE (folder (0).getChildFile ("sub/deep.twpreset").replaceWithText (doc ("groove", {}, " name=\"Deep\"")));

    // Kept: the empty name, a name taken from the file stem when the attribute is missing, and
    // "Odd". Natural, case-insensitive order puts "groove 9" before "Groove 10". Dropped: files
    // with an unreadable value ("0,5", blank, 1e999), a different or missing kind, a foreign root
    // element, broken XML, binary bytes, the wrong extension, and anything in a sub-folder.
    EXPECT_EQ (listedNames (0), "[] [From file name] [groove 9] [Groove 10] [Odd]");

    // Unknown ids and out-of-range values stay in the listed preset and are
    // handled when it is applied.
    for (const auto& preset : tw::presets::loadUserPresetsIn (dataFolder, 0))
        if (preset.name == "Odd")
        {
            ASSERT_EQ (preset.values.size(), 2u);
            EXPECT_EQ (tw::presets::applyPreset (preset, *tree), "not used (from a later version?): futureKnob");
            // The listed 7 is clamped to density's upper end, 1.0, when applied.
            EXPECT_FLOAT_EQ (plain ("density"), 1.0f);
        }
}

TEST_F (PresetFilesTest, MissingDataFolderGivesAnEmptyListingAndAFailedSave)
{
    // A data "folder" that is a plain file: nothing can be created below it.
    const auto blocker = appDataRoot.getChildFile ("blocker");
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    EXPECT_TRUE (tw::presets::loadUserPresetsIn (blocker, 0).empty());

    const auto target = tw::presets::getPresetFileIn (blocker, 0, "Lost");
    juce::String error;
    EXPECT_FALSE (tw::presets::savePreset (tw::presets::makePresetFromParameters (*tree, 0, "Lost"), target, error));
    // The error text is "can't write " followed by the full target path.
    EXPECT_EQ (error, "can't write " + target.getFullPathName());
    EXPECT_FALSE (target.exists());
}

// A write that runs out of room part-way must not replace the old file. The
// file-size limit makes the disk "full" after a few bytes.
TEST_F (PresetFilesTest, PartialWriteKeepsTheOldFileAndReportsFailure)
{
    const auto old = savedPreset (2, "Keep me");
    const auto target = juce::File (old.file);
    const auto oldText = target.loadFileAsString();

    rlimit saved{};
    ASSERT_EQ (getrlimit (RLIMIT_FSIZE, &saved), 0);
    // SIGXFSZ is ignored so that exceeding the limit makes the write fail with an error instead of
    // ending the process.
    const auto previousHandler = std::signal (SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // A 200-byte soft limit on file size, smaller than a full preset file.
    small.rlim_cur = 200;
    ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &small), 0);

    juce::String error;
    const bool ok =
        tw::presets::savePreset (tw::presets::makePresetFromParameters (*tree, 2, "Keep me"), target, error);

    // Limit and handler are restored before the checks, so reading the file back below is not
    // affected.
    setrlimit (RLIMIT_FSIZE, &saved);
    std::signal (SIGXFSZ, previousHandler);

    EXPECT_FALSE (ok);
    EXPECT_EQ (error, "can't write " + target.getFullPathName());
    EXPECT_EQ (target.loadFileAsString(), oldText);
    // One entry in the folder: the write left nothing else behind.
    EXPECT_EQ (folder (2).getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
}

TEST_F (PresetFilesTest, OnlyPresetFilesDirectlyInTheKindFolderAreTrusted)
{
    const auto inside = folder (0).getChildFile ("Mine.twpreset");
    ASSERT_TRUE (inside.replaceWithText ("x"));
    const auto outside = appDataRoot.getChildFile ("victim.twpreset");
    ASSERT_TRUE (outside.replaceWithText ("precious"));
    const auto link = folder (0).getChildFile ("Link.twpreset");
    // A link inside the kind folder that points at a file outside it.
    ASSERT_TRUE (outside.createSymbolicLink (link, true));

    struct Case
    {
        const char* label;
        juce::String path;
        bool trusted;
    };
    const auto groovePath = folder (0).getFullPathName();
    const std::vector<Case> cases = {
        { "inside", inside.getFullPathName(), true },
        { "inside, not yet saved", groovePath + "/New.twpreset", true },
        { "outside", outside.getFullPathName(), false },
        { "dot-dot", groovePath + "/../../../victim.twpreset", false },
        // Resolves to the folder's own file, so it is that file.
        { "dot-dot back in", groovePath + "/../Groove/Mine.twpreset", true },
        { "link", link.getFullPathName(), false },
        { "not a preset file", groovePath + "/notes.txt", false },
        { "the folder itself", groovePath, false },
        { "another kind's folder", folder (1).getFullPathName() + "/Mine.twpreset", false },
        { "sub-folder", groovePath + "/sub/Mine.twpreset", false },
        { "relative", "Mine.twpreset", false },
        { "empty", "", false },
    };
    for (const auto& c : cases)
    {
        // A non-empty result means the path was accepted. The "inside, not yet saved" case shows
        // the file need not exist yet.
        const auto kept = tw::presets::trustedPresetFilePathIn (dataFolder, 0, c.path);
        EXPECT_EQ (kept.isNotEmpty(), c.trusted) << c.label;
        if (c.trusted)
        {
            EXPECT_EQ (juce::File (kept).getParentDirectory(), folder (0)) << c.label;
        }

        // Deleting goes by the same rule.
        tw::presets::Preset preset;
        preset.kind = 0;
        preset.file = c.path;
        // Only refused paths are tried, so the real inside file survives for the factory check
        // below.
        if (!c.trusted)
        {
            EXPECT_FALSE (tw::presets::deleteUserPresetIn (dataFolder, preset)) << c.label;
        }
    }
    // After every refused attempt, the outside file and the link are unchanged.
    EXPECT_TRUE (outside.existsAsFile());
    EXPECT_EQ (outside.loadFileAsString(), "precious");
    EXPECT_TRUE (link.isSymbolicLink());

    // A factory preset is never deleted, even with a file path.
    tw::presets::Preset factory;
    factory.factory = true;
    factory.file = inside.getFullPathName();
    EXPECT_FALSE (tw::presets::deleteUserPresetIn (dataFolder, factory));
    EXPECT_TRUE (inside.existsAsFile());
}

TEST_F (PresetFilesTest, HostStateChildRoundTripsAndDropsForeignFiles)
{
    setPlain ("verbMix", 0.3f);
    auto preset = savedPreset (1, "Stateful");
    // An empty group, matching what a saved user preset carries.
    preset.group = "";

    const auto child = tw::presets::makePresetStateTree (preset);
    EXPECT_EQ (child.getType().toString(), "Preset");
    // The child is of type "Preset" and holds the preset's XML text in its "xml" property.
    EXPECT_EQ (child["xml"].toString(), tw::presets::presetToXml (preset));

    const auto back = tw::presets::readPresetStateTreeIn (dataFolder, child, *tree);
    ASSERT_TRUE (back.has_value());
    EXPECT_EQ (back->name, "Stateful");
    EXPECT_EQ (back->kind, 1);
    EXPECT_FALSE (back->factory);
    // The file path survives because it lies directly in the kind-1 folder.
    EXPECT_EQ (back->file, preset.file);
    EXPECT_EQ (back->values.size(), 94u);

    // A project made elsewhere points "file" at some other file: it is dropped,
    // the preset itself stays.
    auto foreign = child.createCopy();
    // The path lies outside the kind folder, so reading drops it and keeps the rest of the preset.
    foreign.setProperty ("file", appDataRoot.getChildFile ("elsewhere.twpreset").getFullPathName(), nullptr);
    const auto fromForeign = tw::presets::readPresetStateTreeIn (dataFolder, foreign, *tree);
    ASSERT_TRUE (fromForeign.has_value());
    EXPECT_TRUE (fromForeign->file.isEmpty());

    // A factory preset keeps its flag and group.
    auto factory = tw::presets::makePresetStateTree (
        []
        {
            tw::presets::Preset p;
            p.name = "Crisp";
            p.kind = 1;
            p.factory = true;
            p.group = "EQ";
            p.values = { { "lowCut", 320 } };
            return p;
        }());
    const auto fromFactory = tw::presets::readPresetStateTreeIn (dataFolder, factory, *tree);
    ASSERT_TRUE (fromFactory.has_value());
    EXPECT_TRUE (fromFactory->factory);
    EXPECT_EQ (fromFactory->group, "EQ");
    EXPECT_TRUE (fromFactory->file.isEmpty());

    // Refused XML gives no preset.
    auto broken = child.createCopy();
    // A "0,5" value makes the whole XML unreadable, just as it does in the listing.
    broken.setProperty ("xml", "<TickwrenPreset kind=\"fx\"><Param id=\"width\" value=\"0,5\"/></TickwrenPreset>",
                        nullptr);
    EXPECT_FALSE (tw::presets::readPresetStateTreeIn (dataFolder, broken, *tree).has_value());
    // An invalid ValueTree also yields no preset.
    EXPECT_FALSE (tw::presets::readPresetStateTreeIn (dataFolder, juce::ValueTree(), *tree).has_value());
}

TEST (ReplaceFileSafely, BareLineFeedsBecomeCrLfAndPairsStay)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    // A lone LF becomes CR LF, an existing CR LF stays as it is, and a lone CR is left alone. In
    // "x\r\n\ny" the pair is kept and only the bare LF after it gains a CR.
    for (const auto& c : { Case{ "a\nb", "a\r\nb" }, Case{ "a\r\nb", "a\r\nb" }, Case{ "\n\n", "\r\n\r\n" },
                           Case{ "a\rb", "a\rb" }, Case{ "", "" }, Case{ "x\r\n\ny", "x\r\n\r\ny" } })
        EXPECT_EQ (tw::presets::withCrLfLineEnds (c.text), c.expected) << c.text;
}
