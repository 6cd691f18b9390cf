/*
 * Checks the preset bar's save, replace and delete flows through real JUCE alert windows,
 * answering each window with a key press. Each test gets a fixture with a temporary home, the
 * installed panel look and feel, a processor, a 300 by 28 bar over it and a window bench showing
 * the bar. The helpers open the save dialog, type a name, answer by key and pump messages, and
 * savedValue reads the result back from the preset files of kind 0. The tests then check the files
 * on disk, the processor's loaded preset, and whether the bar's save and message windows are open.
 */
#include "TestFolders.h"
#include "ui/bench/UiBench.h"

#include "core/TickwrenAudioProcessor.h"
#include "core/presets/FactoryPresets.h"
#include "core/presets/PresetFiles.h"
#include "ui/look/PanelLookAndFeel.h"
#include "ui/presets/PresetBar.h"

// Saving, replacing and deleting go through JUCE alert windows: real windows.

namespace
{
struct BarWindow : ::testing::Test
{
    // Members are built in declaration order, so the temporary home exists before the processor is
    // made and the bar is made after the processor it refers to; they are destroyed in the reverse
    // order.
    tw::test::TemporaryHome home;
    // Held for the fixture's whole life and, being declared before the bar, released only after
    // the bar is gone.
    std::shared_ptr<PanelLookAndFeelInstall> look = PanelLookAndFeelInstall::getInstance();
    std::unique_ptr<TickwrenAudioProcessor> processor = tw::test::makeProcessor();
    std::unique_ptr<PresetBar> bar = std::make_unique<PresetBar> (*processor);
    std::unique_ptr<tw::test::WindowBench> bench;

    BarWindow()
    {
        // The size is set before the bench wraps the bar, so the window opens at 300 by 28.
        bar->setSize (300, 28);
        bench = std::make_unique<tw::test::WindowBench> (*bar);
    }
    ~BarWindow() override
    {
        // The window goes first, then the bar, then 50 ms of pumping so any alert window whose
        // deletion was posted as a message is handled while the processor still exists.
        bench.reset();
        bar.reset();
        tw::test::pump (50);
    }

    // Sends the key straight to the alert window's keyPressed through the Component base and
    // expects it to be handled; a null window fails the ASSERT, which returns from this helper
    // only, not from the test.
    static void press (juce::AlertWindow* window, int keyCode)
    {
        ASSERT_NE (window, nullptr);
        EXPECT_TRUE (static_cast<juce::Component*> (window)->keyPressed (juce::KeyPress (keyCode)));
        // 80 ms lets the window's answer callback and any later deletion run before the caller
        // checks files.
        tw::test::pump (80);
    }
    // Return, the default key, accepts the dialog; Escape cancels it. The name is set with
    // notification off, and a missing dialog stops the helper before anything is typed.
    void save (int kind, const juce::String& name, int key = juce::KeyPress::returnKey)
    {
        bar->showSaveDialog (kind);
        tw::test::pump (30);
        ASSERT_NE (bar->getSaveWindow(), nullptr);
        bar->getSaveWindow()->getTextEditor ("name")->setText (name, false);
        press (bar->getSaveWindow(), key);
    }
    void setParameter (const char* id, float plain)
    {
        auto* p = processor->getParameterTree().getParameter (id);
        // The plain value is mapped into the parameter's own 0 to 1 range and sent as if from the
        // host, so a later save stores it.
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
    }
    // Reads the kind 0 presets from disk on every call and returns the named preset's value for
    // id, or -1 when either is missing, which no EXPECT_NEAR against 0.2, 0.5 or 0.8 accepts.
    float savedValue (const juce::String& name, const char* id)
    {
        for (auto& p : tw::presets::loadUserPresets (0))
            if (p.name == name)
                for (auto& v : p.values)
                    if (v.id == id)
                        return v.value;
        return -1.0f;
    }
};
} // namespace

TEST_F (BarWindow, SavesANewPresetAndKeepsItLoaded)
{
    // The padding spaces are trimmed: both the file name and the loaded preset use "my groove".
    save (0, "  my groove  ");
    const auto file = tw::presets::getPresetFile (0, "my groove");
    EXPECT_TRUE (file.existsAsFile());
    const auto& loaded = processor->getLoadedPreset();
    ASSERT_TRUE (loaded.has_value());
    EXPECT_EQ (loaded->name, "my groove");
    EXPECT_FALSE (loaded->factory);
    EXPECT_EQ (loaded->file, file.getFullPathName());
    EXPECT_EQ (bar->getSaveWindow(), nullptr);
    EXPECT_EQ (bar->getMessageWindow(), nullptr) << "no question for a new name";

    // The dialog offers the loaded name only for a user preset of its own kind.
    bar->showSaveDialog (0);
    // The loaded preset is a user preset of kind 0, so the kind 0 dialog offers its name.
    EXPECT_EQ (bar->getSaveWindow()->getTextEditorContents ("name"), "my groove");
    // Opening the dialog again while one is open replaces it; kind 1 gets an empty name.
    bar->showSaveDialog (1);
    EXPECT_EQ (bar->getSaveWindow()->getTextEditorContents ("name"), "");
    // Escape closes the last dialog so no save is left pending at teardown.
    press (bar->getSaveWindow(), juce::KeyPress::escapeKey);
}

TEST_F (BarWindow, BlankNamesSaveNothing)
{
    // Both the empty name and a name of spaces only save nothing and raise no message.
    for (auto name : { "", "   " })
    {
        save (0, name);
        EXPECT_TRUE (tw::presets::loadUserPresets (0).empty()) << "[" << name << "]";
        EXPECT_EQ (bar->getMessageWindow(), nullptr);
    }
    // Escape cancels even a name that would have saved.
    save (0, "kept", juce::KeyPress::escapeKey);
    EXPECT_TRUE (tw::presets::loadUserPresets (0).empty()) << "cancelled";
}

TEST_F (BarWindow, AnExistingNameIsReplacedOnlyWhenTheUserSaysSo)
{
    setParameter ("density", 0.2f);
    save (0, "mine");
    EXPECT_NEAR (savedValue ("mine", "density"), 0.2f, 1e-4f);

    setParameter ("density", 0.8f);
    // The second save of "mine" finds the file and raises the "Replace preset" question instead of
    // writing.
    save (0, "mine");
    ASSERT_NE (bar->getMessageWindow(), nullptr);
    EXPECT_EQ (bar->getMessageWindow()->getName(), "Replace preset");
    // Escape answers no: the file keeps density 0.2.
    press (bar->getMessageWindow(), juce::KeyPress::escapeKey);
    EXPECT_NEAR (savedValue ("mine", "density"), 0.2f, 1e-4f) << "cancel keeps the file";

    save (0, "mine");
    // Return answers yes: density 0.8 is written.
    press (bar->getMessageWindow(), juce::KeyPress::returnKey);
    EXPECT_NEAR (savedValue ("mine", "density"), 0.8f, 1e-4f) << "replaced";
    tw::test::pump (50);
    EXPECT_EQ (bar->getMessageWindow(), nullptr) << "the answered window is deleted in a later message";
}

TEST_F (BarWindow, DeleteTouchesOnlyTheUsersOwnPresetFiles)
{
    save (0, "doomed");
    const auto file = tw::presets::getPresetFile (0, "doomed");
    ASSERT_TRUE (file.existsAsFile());

    auto entries = std::make_shared<std::vector<tw::presets::Preset>>();
    // Result 4 with an empty entry list raises the "Delete preset" question about the loaded
    // preset.
    bar->handleMenuResult (4, entries);
    ASSERT_NE (bar->getMessageWindow(), nullptr);
    EXPECT_EQ (bar->getMessageWindow()->getName(), "Delete preset");
    press (bar->getMessageWindow(), juce::KeyPress::escapeKey);
    EXPECT_TRUE (file.existsAsFile()) << "kept";

    bar->handleMenuResult (4, entries);
    press (bar->getMessageWindow(), juce::KeyPress::returnKey);
    EXPECT_FALSE (file.existsAsFile());
    // Deleting the file leaves the processor's loaded preset set.
    EXPECT_TRUE (processor->getLoadedPreset().has_value()) << "the loaded preset is not forgotten";

    // A preset whose file lies outside its preset folder (a project from
    // elsewhere) is never deleted, even when the user confirms.
    const auto outside = home.getFolder().getChildFile ("notes.twpreset");
    // A file two folders away from the kind's preset folder, made the loaded preset's file, must
    // survive a confirmed delete.
    ASSERT_TRUE (outside.replaceWithText ("keep me"));
    auto stranger = tw::presets::makePresetFromParameters (processor->getParameterTree(), 0, "stranger");
    stranger.file = outside.getFullPathName();
    processor->setLoadedPreset (stranger);
    bar->handleMenuResult (4, entries);
    press (bar->getMessageWindow(), juce::KeyPress::returnKey);
    EXPECT_TRUE (outside.existsAsFile());
}

TEST_F (BarWindow, AReplacedSaveDialogAnswersForNothing)
{
    bar->showSaveDialog (0);
    auto* first = bar->getSaveWindow();
    first->getTextEditor ("name")->setText ("first", false);
    // The first dialog is deleted here and its dismissal arrives later, after the second dialog is
    // open.
    bar->showSaveDialog (1); // replaces (and deletes) the first; its dismissal arrives later
    auto* second = bar->getSaveWindow();
    ASSERT_NE (second, nullptr);
    second->getTextEditor ("name")->setText ("second", false);
    tw::test::pump (50);
    // The late dismissal of the first dialog must neither close the second nor save "first".
    ASSERT_EQ (bar->getSaveWindow(), second) << "the first dialog's late answer left the second alone";
    press (second, juce::KeyPress::returnKey);

    EXPECT_TRUE (tw::presets::getPresetFile (1, "second").existsAsFile());
    EXPECT_FALSE (tw::presets::getPresetFile (0, "first").existsAsFile());
    EXPECT_FALSE (tw::presets::getPresetFile (1, "first").existsAsFile());
}

TEST_F (BarWindow, DestroyedWithItsWindowsOpen)
{
    bar->showSaveDialog (0);
    // Nothing is loaded, so delete asks no question.
    bar->handleMenuResult (4, std::make_shared<std::vector<tw::presets::Preset>>()); // nothing loaded: no question
    // Any run of this action after the bar is destroyed fails the test.
    bar->showMessage ("Preset x", "not used", "OK", {}, [] { FAIL() << "no action after the bar is gone"; });
    tw::test::pump (30);
    bench.reset();
    bar.reset();
    // After 100 ms every window the bar opened must be closed, with no modal component left.
    tw::test::pump (100);
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}

// File names drop characters, so two names can share a file name. Saving one
// never replaces the other; saving a name again asks about, and replaces, the
// preset of that very name only.
TEST_F (BarWindow, NamesThatShareAFileNameAreSavedSideBySide)
{
    struct Case
    {
        const char* first;
        const char* second;
    };
    // Each pair differs only by characters that file names drop, so both names can map to the same
    // file name.
    for (const auto& c : { Case{ "Drums:Funk", "DrumsFunk" }, Case{ "Groove #1", "Groove 1" } })
    {
        setParameter ("density", 0.2f);
        save (0, c.first);
        setParameter ("density", 0.8f);
        save (0, c.second);
        // The second name is new, so it saves beside the first without asking.
        EXPECT_EQ (bar->getMessageWindow(), nullptr) << c.second << ": a new name, nothing to replace";
        EXPECT_NEAR (savedValue (c.first, "density"), 0.2f, 1e-4f) << c.first << " kept";
        EXPECT_NEAR (savedValue (c.second, "density"), 0.8f, 1e-4f) << c.second << " saved";

        setParameter ("density", 0.5f);
        save (0, c.first);
        ASSERT_NE (bar->getMessageWindow(), nullptr) << c.first;
        EXPECT_EQ (bar->getMessageWindow()->getDescription(),
                   "Replace preset. \"" + juce::String (c.first) + "\" exists. Replace it?");
        // Saving the first name again asks about that very name and, on Return, replaces only its
        // file.
        press (bar->getMessageWindow(), juce::KeyPress::returnKey);
        EXPECT_NEAR (savedValue (c.first, "density"), 0.5f, 1e-4f) << c.first << " replaced";
        EXPECT_NEAR (savedValue (c.second, "density"), 0.8f, 1e-4f) << c.second << " untouched";
        EXPECT_EQ (tw::presets::loadUserPresets (0).size(), 2u);
        // The files are deleted so the next case starts with an empty folder.
        for (auto& p : tw::presets::loadUserPresets (0))
            juce::File (p.file).deleteFile();
        tw::test::pump (50);
    }
}

// A name leaves a visible file directly in the kind's folder, or is refused
// with a message; names of many bytes are cut by bytes, not characters.
TEST_F (BarWindow, NamesSaveAsVisibleFilesOrAreRefused)
{
    juce::String cjk;
    for (int i = 0; i < 100; ++i)
        cjk += juce::String::charToString ((juce::juce_wchar) (0x4e00 + i)); // 300 bytes
    struct Case
    {
        juce::String name;
        bool saved;
    };
    // "." , ".." and "../.." leave no file name; "../../escape" and ".hidden" save as visible
    // files inside the folder.
    const Case cases[] = { { ".", false }, { "..", false }, { "../..", false }, { "../../escape", true },
                           { ".hidden", true }, { cjk, true } };
    const auto folder = tw::presets::getPresetFolder (0);
    // The folder two levels above the kind's folder is counted before and after, so a name that
    // escaped upward would show up there.
    const auto outside = folder.getParentDirectory().getParentDirectory();
    const int filesOutside = outside.getNumberOfChildFiles (juce::File::findFiles, "*");
    for (const auto& c : cases)
    {
        bar->setSize (300, 28);
        // The first factory preset is loaded before each case so a refused name can be seen
        // leaving it, named "Init", in place.
        processor->setLoadedPreset (tw::presets::getFactoryPresets (0).front());
        save (0, c.name);
        const auto users = tw::presets::loadUserPresets (0);
        if (! c.saved)
        {
            ASSERT_NE (bar->getMessageWindow(), nullptr) << c.name;
            EXPECT_TRUE (bar->getMessageWindow()->getDescription().startsWith ("Preset not saved. \"" + c.name
                                                                                 + "\" leaves no file name"))
                << bar->getMessageWindow()->getDescription();
            press (bar->getMessageWindow(), juce::KeyPress::returnKey);
            EXPECT_TRUE (users.empty()) << c.name;
            // A refused name leaves the preset folder with no files and no folders.
            EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 0) << c.name;
            EXPECT_EQ (processor->getLoadedPreset()->name, "Init") << c.name << ": the loaded preset stays";
            continue;
        }
        EXPECT_EQ (bar->getMessageWindow(), nullptr) << c.name;
        ASSERT_EQ (users.size(), 1u) << c.name;
        EXPECT_EQ (users[0].name, c.name) << "listed under the name as typed";
        EXPECT_EQ (processor->getLoadedPreset()->name, c.name);
        const juce::File file (users[0].file);
        EXPECT_EQ (file.getParentDirectory(), folder);
        EXPECT_FALSE (file.isHidden()) << file.getFileName();
        EXPECT_LE (file.getFileName().getNumBytesAsUTF8(), 255u) << c.name;
        // Exactly one entry: the visible file and nothing hidden beside it.
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1) << "no hidden leftovers";
        // Deleted so the next case again finds an empty folder.
        file.deleteFile();
    }
    EXPECT_EQ (outside.getNumberOfChildFiles (juce::File::findFiles, "*"), filesOutside) << "nothing outside";
}
