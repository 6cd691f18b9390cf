// The main screen's keys: what each does with and without the pointer over a
// step of the glitch lane, which modifiers stop it, whether it is consumed, and
// that every key reaching the view stamps the user's edit.

#include "ui/pages/PageFixture.h"

namespace
{
using KeyCommands = tw::test::MainViewPages;

const auto shift = juce::ModifierKeys::shiftModifier;
const auto alt = juce::ModifierKeys::altModifier;
const auto ctrl = juce::ModifierKeys::ctrlModifier;

enum class Effect
{
    none,       // pattern and pages as they were
    newPattern, // a roll or a mutation: the pattern changed and history grew by one
    glitch,     // the hovered step's pick set, nothing else in the pattern
    page        // the pages given are open, the pattern unchanged
};

struct KeyCase
{
    int keyCode;
    juce::juce_wchar text;
    int modifiers;
    int hovered;      // glitch-lane step under the pointer, -1 none
    Effect effect;
    int pick;         // the glitch pick for Effect::glitch
    const char* pages; // the open pages for Effect::page
    bool consumed;
};

const int bs = juce::KeyPress::backspaceKey;

const KeyCase keyCases[] = {
    // Over a glitch-lane step the letters set its glitch.
    { 'S', 's', 0, 5, Effect::glitch, 1, "", true },
    { 'S', 'S', shift, 5, Effect::glitch, 1, "", true },
    { 'P', 'p', 0, 5, Effect::glitch, 2, "", true },
    { 'R', 'r', 0, 5, Effect::glitch, 3, "", true },
    { 'R', 'r', alt, 5, Effect::glitch, 3, "", true },
    { 'C', 'c', 0, 31, Effect::glitch, 4, "", true },
    { 'N', 'n', 0, 5, Effect::glitch, 5, "", true },
    { 'X', 'x', 0, 0, Effect::glitch, 5, "", true },
    { 'X', 'X', shift, 5, Effect::glitch, 5, "", true },
    { '0', '0', 0, 5, Effect::glitch, 0, "", true },
    { bs, 0, 0, 5, Effect::glitch, 0, "", true },
    { juce::KeyPress::deleteKey, 0, 0, 5, Effect::glitch, 0, "", true },
    { bs, 0, shift, 5, Effect::none, 0, "", false },
    { bs, 0, alt, 5, Effect::none, 0, "", false },
    { bs, 0, ctrl, 5, Effect::none, 0, "", false },
    { juce::KeyPress::deleteKey, 0, shift, 5, Effect::none, 0, "", false },
    { 'S', 0, ctrl, 5, Effect::none, 0, "", false },
    // Keys that are not glitch letters keep their meaning over the lane.
    { 'M', 'm', 0, 5, Effect::newPattern, 0, "", true },
    { 'E', 'e', 0, 5, Effect::page, 0, "eq", true },
    { 'F', 'f', 0, 5, Effect::page, 0, "chain", true },
    { 'Q', 'q', 0, 5, Effect::none, 0, "", false },
    // Away from the lane.
    { 'R', 'r', 0, -1, Effect::newPattern, 0, "", true },
    { 'r', 'r', 0, -1, Effect::newPattern, 0, "", true },
    { 'M', 'm', 0, -1, Effect::newPattern, 0, "", true },
    { 'R', 'R', shift, -1, Effect::none, 0, "", false },
    { 'R', 'r', alt, -1, Effect::none, 0, "", false },
    { 'R', 0, ctrl, -1, Effect::none, 0, "", false },
    { 'P', 'p', 0, -1, Effect::page, 0, "patterns", true },
    { 'S', 's', 0, -1, Effect::page, 0, "samples", true },
    { 'F', 'f', 0, -1, Effect::page, 0, "chain", true },
    { 'E', 'e', 0, -1, Effect::page, 0, "eq", true },
    { 'C', 'c', 0, -1, Effect::page, 0, "clipper", true },
    { 'e', 'e', 0, -1, Effect::page, 0, "eq", true },
    { 'P', 'P', shift, -1, Effect::none, 0, "", false },
    { 'E', 'e', alt, -1, Effect::none, 0, "", false },
    { 'N', 'n', 0, -1, Effect::none, 0, "", false },
    { 'X', 'x', 0, -1, Effect::none, 0, "", false },
    { '0', '0', 0, -1, Effect::none, 0, "", false },
    { bs, 0, 0, -1, Effect::none, 0, "", false },
    { 'Q', 'q', 0, -1, Effect::none, 0, "", false },
    { ' ', ' ', 0, -1, Effect::none, 0, "", false },
    { juce::KeyPress::F1Key, 0, 0, -1, Effect::none, 0, "", false },
    { juce::KeyPress::escapeKey, 0, 0, -1, Effect::none, 0, "", false },
};

juce::String describe (const KeyCase& c)
{
    return "key " + juce::String (c.keyCode) + " mods " + juce::String (c.modifiers) + " hovered " + juce::String (c.hovered);
}
} // namespace

TEST_F (KeyCommands, KeysDoWhatTheTableGivesAndStampEveryKey)
{
    for (const auto& c : keyCases)
    {
        SCOPED_TRACE (describe (c).toStdString());
        view = std::make_unique<TickwrenMainView> (*processor);
        view->stopTimer();

        // The hovered step starts on a pick the key would not set, so a change shows.
        if (c.hovered >= 0)
        {
            const int start = c.pick == 4 ? 1 : 4;
            processor->setGlitchPicks (&c.hovered, 1, start, false);
        }
        view->patternView.hoveredGlitchStep = c.hovered;

        const auto before = processor->getPattern();
        const int historyBefore = processor->getHistory().size();
        processor->requests.lastUserEditTime.store (0);

        const bool consumed = view->keyPressed (juce::KeyPress (c.keyCode, juce::ModifierKeys (c.modifiers), c.text));

        EXPECT_EQ (consumed, c.consumed);
        EXPECT_NE (processor->requests.lastUserEditTime.load(), 0u);

        const auto after = processor->getPattern();
        switch (c.effect)
        {
            case Effect::none:
                EXPECT_TRUE (Pattern::equals (after, before));
                EXPECT_EQ (openPages(), "");
                break;
            case Effect::newPattern:
                EXPECT_FALSE (Pattern::equals (after, before));
                EXPECT_EQ (processor->getHistory().size(), historyBefore + 1);
                EXPECT_EQ (openPages(), "");
                break;
            case Effect::glitch:
            {
                auto expected = before;
                expected.glitchPick[c.hovered] = (std::uint8_t)c.pick;
                EXPECT_TRUE (Pattern::equals (after, expected));
                EXPECT_EQ (processor->getHistory().size(), historyBefore + 1); // one step of the roll history
                EXPECT_EQ (openPages(), "");
                break;
            }
            case Effect::page:
                EXPECT_TRUE (Pattern::equals (after, before));
                EXPECT_EQ (openPages(), juce::String (c.pages));
                break;
        }
    }
}

TEST_F (KeyCommands, AGlitchKeyReportsTheEditThroughTheGrid)
{
    int edits = 0;
    view->patternView.onEdit = [&edits] { ++edits; };
    view->patternView.hoveredGlitchStep = 7;
    EXPECT_TRUE (view->keyPressed (juce::KeyPress ('S', {}, 's')));
    EXPECT_EQ (edits, 1);
    view->patternView.hoveredGlitchStep = -1;
    EXPECT_TRUE (view->keyPressed (juce::KeyPress ('R', {}, 'r')));
    EXPECT_EQ (edits, 1);
}

TEST_F (KeyCommands, UndoAndRedoChordsWalkTheHistoryAlsoOverTheGlitchLane)
{
    ASSERT_TRUE (tw::test::waitForProcessorTicks (*processor)); // the undo history takes its baseline
    const auto before = processor->getPattern();
    processor->stampUserEdit();
    processor->rollPattern();
    const auto rolled = processor->getPattern();
    ASSERT_TRUE (tw::test::waitUntilNoUndoStepOpen (*processor)); // the processor's timer commits the user's step
    ASSERT_TRUE (processor->canUndo());

    for (int hovered : { -1, 9 })
    {
        SCOPED_TRACE (hovered);
        view->patternView.hoveredGlitchStep = hovered;
        EXPECT_TRUE (view->keyPressed (juce::KeyPress ('Z', ctrl, 0)));
        EXPECT_TRUE (Pattern::equals (processor->getPattern(), before));
        EXPECT_TRUE (view->keyPressed (juce::KeyPress ('Z', ctrl | shift, 0)));
        EXPECT_TRUE (Pattern::equals (processor->getPattern(), rolled));
        EXPECT_TRUE (view->keyPressed (juce::KeyPress ('z', ctrl, 0)));
        EXPECT_TRUE (Pattern::equals (processor->getPattern(), before));
        EXPECT_TRUE (view->keyPressed (juce::KeyPress ('Y', ctrl, 0)));
        EXPECT_TRUE (Pattern::equals (processor->getPattern(), rolled));
    }

    // Nothing to redo is silent, and still consumed.
    EXPECT_FALSE (processor->canRedo());
    EXPECT_TRUE (view->keyPressed (juce::KeyPress ('Y', ctrl, 0)));
}

TEST_F (KeyCommands, LetterKeysToggleThePagesWhenTheyReachTheView)
{
    const std::pair<const char*, const char*> steps[] = {
        { "E", "eq" }, { "E", "" }, { "E", "eq" }, { "C", "clipper" }, { "C", "" },
        { "F", "chain" }, { "S", "chain samples" }, { "F", "samples" },
    };
    for (const auto& [key, expected] : steps)
    {
        SCOPED_TRACE (key);
        const auto letter = (juce::juce_wchar)key[0];
        EXPECT_TRUE (view->keyPressed (juce::KeyPress ((int)letter, {}, letter + ('a' - 'A'))));
        EXPECT_EQ (openPages(), juce::String (expected));
    }
}
