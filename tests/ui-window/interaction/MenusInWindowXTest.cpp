// Menus that really open, in a window on the virtual X server: the grid's
// right click only asks (it never draws), a menu's answer arrives later and is
// one history entry and one onEdit, a grid gone before the answer is left
// alone, knobs never move on a right click, and the window sizes resize the
// editor only after the message loop has run.

#include "ui/bench/UiBench.h"

#include "core/TickwrenAudioProcessor.h"
#include "ui/editor/ParameterWrites.h"
#include "ui/editor/TickwrenAudioProcessorEditor.h"
#include "ui/grid/PatternView.h"

#include <functional>

namespace
{
constexpr float stepWidth = 1316.0f / 32.0f;
constexpr float snareY = 284.0f;

float xOf (int step)
{
    return 6.0f + ((float)step + 0.5f) * stepWidth;
}

const juce::ModifierKeys rightButton = juce::ModifierKeys::rightButtonModifier;
const juce::ModifierKeys ctrlRight (juce::ModifierKeys::rightButtonModifier | juce::ModifierKeys::ctrlModifier);

/** Runs the message loop until the condition holds (at most `ms`), so a
    loaded machine does not fail what merely came late. */
bool waitFor (const std::function<bool()>& condition, int ms = tw::test::waitBoundMs)
{
    return tw::test::pumpUntil (condition, ms);
}

/** The top-level components on the desktop now. */
juce::Array<juce::Component*> desktopWindows()
{
    juce::Array<juce::Component*> windows;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        windows.add (desktop.getComponent (i));
    return windows;
}

/** The menu window that opened since `before` was taken, or null. */
juce::Component* newMenuWindow (const juce::Array<juce::Component*>& before, int waitMs = tw::test::waitBoundMs)
{
    juce::Component* found = nullptr;
    waitFor (
        [&]
        {
            for (auto* window : desktopWindows())
                if (!before.contains (window) && window->isShowing())
                    found = window;
            return found != nullptr;
        },
        waitMs);
    return found;
}

/** Keys typed into an open menu, as its window receives them; stops when
    the menu has closed (a menu may close itself between two keys). */
void typeIntoMenu (juce::Component& menuWindow, std::initializer_list<int> keyCodes)
{
    juce::Component::SafePointer<juce::Component> menu (&menuWindow);
    for (int code : keyCodes)
    {
        if (menu == nullptr)
            return;
        menu->keyPressed (juce::KeyPress (code));
        tw::test::pump (20);
    }
}

class GridInWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor = tw::test::makeProcessor();
        grid = std::make_unique<PatternView> (*processor);
        grid->setSize (1328, 297);
        grid->onEdit = [this] { ++edits; };
        bench = std::make_unique<tw::test::WindowBench> (*grid);
        historyBefore = processor->getHistory().size();
    }
    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        tw::test::pump (50);
        bench.reset();
        grid.reset();
        processor.reset();
    }
    void rightClick (juce::Point<float> p, juce::ModifierKeys mods)
    {
        bench->mouseMove (p);
        bench->mouseDown (p, mods);
        bench->mouseDrag (p.translated (30.0f, 0.0f), mods);
        bench->mouseUp (p.translated (30.0f, 0.0f));
        tw::test::pump (80);
    }
    int historyAdded() const { return processor->getHistory().size() - historyBefore; }

    std::unique_ptr<TickwrenAudioProcessor> processor;
    std::unique_ptr<PatternView> grid;
    std::unique_ptr<tw::test::WindowBench> bench;
    int edits = 0;
    int historyBefore = 0;
};
} // namespace

TEST_F (GridInWindow, ARightClickInTheStepAreaOnlyOpensTheStepMenu)
{
    const auto before = processor->getPattern();
    const auto windows = desktopWindows();
    // Ctrl held, which would draw with the left button: the right click draws nothing.
    rightClick ({ xOf (6), 120.0f }, ctrlRight);
    auto* menu = newMenuWindow (windows);
    ASSERT_NE (menu, nullptr) << "the step menu is open";
    EXPECT_TRUE (Pattern::equals (processor->getPattern(), before));
    EXPECT_EQ (historyAdded(), 0);
    EXPECT_EQ (edits, 0);

    // "Rest" is the first enabled item on an undrawn step ("Open hat" is greyed).
    typeIntoMenu (*menu, { juce::KeyPress::downKey, juce::KeyPress::returnKey });
    EXPECT_TRUE (waitFor ([this] { return edits > 0; }));
    EXPECT_EQ (processor->getPattern().drawnLevel[6], -1.0f);
    EXPECT_EQ (historyAdded(), 1);
    EXPECT_EQ (edits, 1);
}

TEST_F (GridInWindow, WithoutDrawModeOrCtrlARightClickInTheStepAreaDoesNothing)
{
    const auto windows = desktopWindows();
    rightClick ({ xOf (6), 120.0f }, rightButton);
    EXPECT_EQ (newMenuWindow (windows, 200), nullptr);
    EXPECT_EQ (edits, 0);
}

TEST_F (GridInWindow, ADismissedMenuOrAGridGoneBeforeTheAnswerChangesNothing)
{
    const auto before = processor->getPattern();
    auto windows = desktopWindows();
    rightClick ({ xOf (3), snareY }, rightButton);
    ASSERT_NE (newMenuWindow (windows), nullptr);
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    tw::test::pump (80);
    EXPECT_TRUE (Pattern::equals (processor->getPattern(), before));
    EXPECT_EQ (edits, 0);

    // The snare menu stays open while the grid goes; its answer then finds nobody.
    tw::test::pump (80);
    windows = desktopWindows();
    rightClick ({ xOf (3), snareY }, rightButton);
    auto* menu = newMenuWindow (windows);
    ASSERT_NE (menu, nullptr);
    juce::Component::SafePointer<juce::Component> menuAlive (menu);
    bench.reset();
    grid.reset();
    if (menuAlive != nullptr)
        typeIntoMenu (*menuAlive.getComponent(),
                      { juce::KeyPress::downKey, juce::KeyPress::downKey, juce::KeyPress::returnKey });
    tw::test::pump (80);
    EXPECT_TRUE (Pattern::equals (processor->getPattern(), before));
    EXPECT_EQ (edits, 0);
}

TEST_F (GridInWindow, CtrlOverTheGridShowsTheDrawingCrosshair)
{
    // "Over the grid" is where the system's pointer is: put it there too.
    const juce::Point<float> over (xOf (10), 120.0f);
    juce::Desktop::setMousePosition (grid->localPointToGlobal (over).roundToInt());
    bench->mouseMove (over);
    tw::test::pump (30);
    EXPECT_EQ (grid->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    grid->modifierKeysChanged (juce::ModifierKeys (juce::ModifierKeys::ctrlModifier));
    EXPECT_EQ (grid->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::CrosshairCursor));
    grid->modifierKeysChanged (juce::ModifierKeys());
    EXPECT_EQ (grid->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
}

TEST (MainViewMenusX, ARightClickOnAKnobOpensItsMenuAndNeverMovesIt)
{
    auto processor = tw::test::makeProcessor();
    TickwrenMainView view (*processor);
    tw::test::WindowBench bench (view);
    // Each control with its parameter: none may move on a right press, drag and release.
    const std::pair<juce::Component*, const char*> controls[] = {
        { &view.pitchKnob, "pitch" },           { &view.closedDecayKnob, "decay" },
        { &view.captureKnob, "capture" },       { &view.snareKnob, "snare" },
        { &view.smoothKnob, "hfSmooth" },       { &view.glitchKnob, "glitch" },
        { &view.fillAmountKnob, "fillAmount" }, { &view.offbeatKnob, "offbeatOpen" },
        { &view.closedFader, "closedLevel" },   { &view.snareFader, "snareLevel" },
    };
    for (auto [control, id] : controls)
    {
        auto* parameter = processor->getParameterTree().getRawParameterValue (id);
        const float before = parameter->load();
        const auto windows = desktopWindows();
        const auto centre = view.getLocalPoint (control, control->getLocalBounds().getCentre().toFloat());
        bench.mouseMove (centre);
        bench.mouseDown (centre, rightButton);
        bench.mouseDrag (centre.translated (40.0f, -60.0f), rightButton);
        bench.mouseUp (centre.translated (40.0f, -60.0f));
        EXPECT_NE (newMenuWindow (windows), nullptr) << id;
        EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus()) << id;
        tw::test::pump (50);
        EXPECT_EQ (parameter->load(), before) << id;
    }
}

TEST (MainViewMenusX, AWindowSizeResizesTheEditorAfterTheMenuHasClosed)
{
    auto processor = tw::test::makeProcessor();
    processor->setEditorScale (1.0f);
    auto editor = std::make_unique<TickwrenAudioProcessorEditor> (*processor);
    tw::test::WindowBench bench (*editor);
    auto& view = editor->getMainView();

    // The options button opens the menu in a window of its own; Escape closes it, changing nothing.
    const auto windows = desktopWindows();
    view.optionsButton.triggerClick();
    tw::test::pump (100);
    auto* menu = newMenuWindow (windows);
    ASSERT_NE (menu, nullptr);
    typeIntoMenu (*menu, { juce::KeyPress::escapeKey });
    tw::test::pump (50);
    EXPECT_EQ (editor->getWidth(), 1360);

    struct Case
    {
        int id;
        int width, height;
    };
    const Case cases[] = { { 35, 2040, 1164 }, { 30, 816, 466 }, { 33, 1360, 776 } };
    for (const auto& c : cases)
    {
        const int widthBefore = editor->getWidth();
        view.handleOptionsMenuResult (c.id);
        EXPECT_EQ (editor->getWidth(), widthBefore) << "not inside the menu's callback";
        waitFor ([&] { return editor->getWidth() == c.width; });
        EXPECT_EQ (editor->getWidth(), c.width) << c.id;
        EXPECT_EQ (editor->getHeight(), c.height) << c.id;
    }
    editor.reset();
}

TEST (MainViewMenusX, AGridEditOnTheMainScreenIsStampedAndHoldsTheSequence)
{
    auto processor = tw::test::makeProcessor();
    TickwrenMainView view (*processor);
    tw::test::WindowBench bench (view);
    tw::ui::writeParameter (*processor, "sequence", 1.0f);
    tw::ui::writeParameter (*processor, "editPauses", 1.0f);
    processor->requests.sequenceHold.store (false);
    processor->requests.lastUserEditTime.store (0);

    // A click on the grid's snare row, through the window's own event path.
    const auto cell = view.getLocalPoint (&view.patternView, juce::Point<float> (xOf (4), snareY));
    bench.mouseMove (cell);
    bench.mouseDown (cell);
    bench.mouseUp (cell);
    EXPECT_EQ (processor->getPattern().snarePick[4], 1);
    EXPECT_NE (processor->requests.lastUserEditTime.load(), 0u);
    EXPECT_TRUE (processor->requests.sequenceHold.load());
}
