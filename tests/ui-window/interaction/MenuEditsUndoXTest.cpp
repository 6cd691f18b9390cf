// Menus are windows of their own, so nothing the main view watches sees the
// press that picks an item, and a pick can come long after the press that
// opened the menu. Each kind of menu below is opened by the user, left open
// "2 s" (the edit stamp set back that far), then used: the pick is stamped
// when it is made, and Ctrl+Z takes it back. A change from the host, with a
// menu open and its rows bound to parameters, is never stamped.

#include "TestFolders.h"
#include "ui/bench/UiBench.h"
#include "ui/bench/UndoProbe.h"

#include "core/TickwrenAudioProcessor.h"
#include "ui/editor/MainViewPages.h"
#include "ui/editor/TickwrenMainView.h"
#include "ui/pages/fx/EqGraph.h"
#include "ui/pages/fx/FxOverlay.h"
#include "ui/pages/fx/SpaceOverlay.h"
#include "ui/presets/PresetBar.h"

#include <functional>

namespace
{
using tw::test::desktopWindows;
using tw::test::pumpUntil;

/** How long a test waits for what should come at once, on a machine that may be busy. */
constexpr int generousMs = 20000;

const juce::ModifierKeys leftButton = juce::ModifierKeys::leftButtonModifier;
const juce::ModifierKeys rightButton = juce::ModifierKeys::rightButtonModifier;

/** The component named `name` inside `root` (depth first), or null. */
juce::Component* findNamed (juce::Component& root, const juce::String& name)
{
    for (auto* child : root.getChildren())
    {
        if (child->getName() == name)
            return child;
        if (auto* found = findNamed (*child, name))
            return found;
    }
    return nullptr;
}

/** A main view in a window over a fresh processor. */
struct Scene
{
    Scene()
    {
        processor = tw::test::makeProcessor();
        view = std::make_unique<TickwrenMainView> (*processor);
        bench = std::make_unique<tw::test::WindowBench> (*view);
    }
    ~Scene()
    {
        juce::PopupMenu::dismissAllActiveMenus();
        tw::test::pump (50);
        juce::ModifierKeys::currentModifiers = {};
        bench.reset();
        view.reset();
        tw::test::pump (20);
        processor.reset();
    }

    void setFromHost (const char* id, float plain)
    {
        auto* parameter = processor->getParameterTree().getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
    }

    /** A press and release on `control` (of the view or one of its pages), as the user makes it. */
    void click (juce::Component& control, juce::ModifierKeys button)
    {
        clickAt (view->getLocalPoint (&control, control.getLocalBounds().getCentre().toFloat()), button);
    }
    void clickAt (juce::Point<float> at, juce::ModifierKeys button)
    {
        bench->mouseMove (at);
        bench->mouseDown (at, button);
        bench->mouseUp (at);
    }

    juce::StringArray changedSince (const std::vector<float>& before)
    {
        return tw::test::changedIds (*processor, before, tw::test::parameterValues (*processor));
    }

    std::unique_ptr<TickwrenAudioProcessor> processor;
    std::unique_ptr<TickwrenMainView> view;
    std::unique_ptr<tw::test::WindowBench> bench;
};

struct MenuCase
{
    const char* name;
    std::function<void (Scene&)> prepare;                     // the host's doing, before the history's baseline
    std::function<void (Scene&)> open;                        // the user's press that opens the menu
    std::function<void (juce::Component&)> pick;              // the user's pick in the open menu's window
};

/** Makes the user's late edit, then checks that it was stamped when made and
    that Ctrl+Z takes all of it back. */
void expectStampedAndUndone (Scene& scene, const std::function<void()>& edit)
{
    auto& processor = *scene.processor;
    const auto before = tw::test::parameterValues (processor);
    const juce::uint32 editedAt = juce::Time::getMillisecondCounter();
    edit();

    ASSERT_TRUE (pumpUntil ([&] { return !scene.changedSince (before).isEmpty(); }, generousMs)) << "the edit changes something";
    EXPECT_TRUE (tw::test::stampedSince (processor, editedAt)) << "the edit is stamped when it is made";

    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE (pumpUntil ([&] { return processor.canUndo(); }, generousMs)) << "the edit is an undo step of the user's";

    scene.view->grabKeyboardFocus();
    EXPECT_TRUE (scene.bench->key (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_EQ (scene.changedSince (before).joinIntoString (", "), "") << "Ctrl+Z takes all of it back";
}

void pickLongAfterOpeningAndUndo (const MenuCase& c)
{
    SCOPED_TRACE (c.name);
    Scene scene;
    auto& processor = *scene.processor;
    if (c.prepare)
        c.prepare (scene);
    ASSERT_TRUE (tw::test::waitForProcessorTicks (processor)) << "the history has its baseline";
    ASSERT_FALSE (processor.canUndo()) << "nothing of the user's yet";

    const auto windows = desktopWindows();
    c.open (scene);
    auto* menu = tw::test::windowOpenedSince (windows, generousMs);
    ASSERT_NE (menu, nullptr) << "the menu is open";

    // The menu has been open for 2 s: the press that opened it is too old to count.
    tw::test::setLastEditBack (processor, 2000);
    expectStampedAndUndone (scene, [&] { c.pick (*menu); });
}
} // namespace

TEST (MenuEditsX, APickMadeLongAfterTheMenuOpenedIsTheUsersAndCtrlZTakesItBack)
{
    tw::test::TemporaryHome home; // the presets menu lists this home's presets
    const auto down = juce::KeyPress::downKey, enter = juce::KeyPress::returnKey;
    const MenuCase cases[] = {
        { "a plain item: the open fader's tone reset", [] (Scene& s) { s.setFromHost ("openPitch", 7.0f); },
          [] (Scene& s) { s.click (s.view->openFader, rightButton); },
          [=] (juce::Component& menu) { tw::test::typeInto (menu, { down, enter }); } },
        { "a toggle row: the pitch knob's \"Snare\"", nullptr,
          [] (Scene& s) { s.click (s.view->pitchKnob, rightButton); },
          [] (juce::Component& menu) {
              auto* snare = findNamed (menu, "Snare");
              ASSERT_NE (snare, nullptr);
              tw::test::clickThroughPeer (*snare);
          } },
        { "a slider row turned with the wheel: the closed hats' pitch", nullptr,
          [] (Scene& s) { s.click (s.view->closedFader, rightButton); },
          [] (juce::Component& menu) {
              auto* pitch = findNamed (menu, "pitch");
              ASSERT_NE (pitch, nullptr);
              tw::test::wheelThroughPeer (*pitch, 0.5f);
          } },
        { "a preset from the presets menu", [] (Scene& s) { s.setFromHost ("density", 0.9f); },
          [] (Scene& s) { s.click (*s.view->presetBar->nameKey, leftButton); },
          [=] (juce::Component& menu) { tw::test::typeInto (menu, { down, enter }); } }, // "Init"
        { "a pick from the style box's own popup", nullptr, [] (Scene& s) { s.click (s.view->styleBox, leftButton); },
          [=] (juce::Component& menu) { tw::test::typeInto (menu, { down, enter }); } },
        { "a page's menu: an EQ band's \"On\"", [] (Scene& s) { s.view->openFxPage (0); },
          [] (Scene& s) {
              auto& graph = *s.view->fxPage->getGraph();
              s.clickAt (s.view->getLocalPoint (&graph, graph.handlePosition (EqGraph::midBand)), rightButton);
          },
          [=] (juce::Component& menu) { tw::test::typeInto (menu, { down, enter }); } },
    };
    for (const auto& c : cases)
        pickLongAfterOpeningAndUndo (c);
}

TEST (MenuEditsX, HostChangesWhileAMenuIsOpenAreNeverTheUsers)
{
    Scene scene;
    auto& processor = *scene.processor;
    ASSERT_TRUE (tw::test::waitForProcessorTicks (processor));

    // The snare fader's menu binds slider rows and toggle rows to the snare's parameters.
    const auto windows = desktopWindows();
    scene.click (scene.view->snareFader, rightButton);
    auto* menu = tw::test::windowOpenedSince (windows, generousMs);
    ASSERT_NE (menu, nullptr);
    tw::test::setLastEditBack (processor, 2000);
    const auto stamp = processor.requests.lastUserEditTime.load();

    // The menu's rows, then what the main screen binds to lamps and boxes.
    for (const char* id : { "snarePitch", "snareLowCut", "snareHighCut", "snareFollowsPitch", "style", "verbType",
                            "verbOn", "delayPingPong", "glitchStutter", "eqOn" })
    {
        auto* parameter = processor.getParameterTree().getParameter (id);
        parameter->setValueNotifyingHost (parameter->getValue() > 0.5f ? 0.0f : 1.0f);
        tw::test::pump (5);
        EXPECT_EQ (processor.requests.lastUserEditTime.load(), stamp) << id;
    }
    ASSERT_TRUE (tw::test::waitForProcessorTicks (processor));
    EXPECT_FALSE (processor.canUndo()) << "the host's changes are the baseline";

    // Dismissing the menu is no edit either.
    tw::test::typeInto (*menu, { juce::KeyPress::escapeKey });
    tw::test::pump (50);
    EXPECT_EQ (processor.requests.lastUserEditTime.load(), stamp);
}

TEST (MenuEditsX, APickFromTheReverbPagesTypeBoxIsAnEditOfThePage)
{
    Scene scene;
    auto& processor = *scene.processor;
    scene.setFromHost ("sequence", 1.0f);
    scene.setFromHost ("editPauses", 1.0f);
    scene.setFromHost ("verbType", 1.0f);
    scene.view->openSpacePage (0);
    processor.requests.sequenceHold.store (false);

    const auto windows = desktopWindows();
    scene.click (scene.view->spacePage->verbTypeBox, leftButton);
    auto* menu = tw::test::windowOpenedSince (windows, generousMs);
    ASSERT_NE (menu, nullptr);
    tw::test::setLastEditBack (processor, 2000);
    const juce::uint32 pickedAt = juce::Time::getMillisecondCounter();
    tw::test::typeInto (*menu, { juce::KeyPress::downKey, juce::KeyPress::returnKey });

    auto* type = processor.getParameterTree().getParameter ("verbType");
    ASSERT_TRUE (pumpUntil ([&] { return juce::roundToInt (type->convertFrom0to1 (type->getValue())) != 1; }, generousMs));
    EXPECT_TRUE (tw::test::stampedSince (processor, pickedAt));
    EXPECT_TRUE (processor.requests.sequenceHold.load()) << "the page reported the user's pick";
}

TEST (MenuEditsX, AValueTypedIntoAKnobLongAfterItsBoxOpenedIsTheUsersAndCtrlZTakesItBack)
{
    Scene scene;
    auto& processor = *scene.processor;
    ASSERT_TRUE (tw::test::waitForProcessorTicks (processor));

    // A double-click opens the swing knob's value box; the typing takes a while.
    auto& label = scene.view->swingKnob.getValueLabel();
    const auto at = scene.view->getLocalPoint (&label, label.getLocalBounds().getCentre().toFloat());
    scene.bench->mouseMove (at);
    for (int click = 0; click < 2; ++click)
    {
        scene.bench->mouseDown (at);
        scene.bench->mouseUp (at);
    }
    ASSERT_TRUE (pumpUntil ([&] { return label.getCurrentTextEditor() != nullptr; }, generousMs));
    label.getCurrentTextEditor()->setText ("60", false);
    tw::test::setLastEditBack (processor, 2000);

    expectStampedAndUndone (scene, [&] { scene.bench->key (juce::KeyPress (juce::KeyPress::returnKey)); });
}
