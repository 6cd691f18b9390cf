/*
 * Checks two teardown helpers. detachTextEditor clears a text editor's four callbacks, so later
 * edits reach none of them. resetOwnedComponent ends a modal component's state with result 0,
 * nulls the owning pointer and deletes the component.
 */
#include "ui/bench/UiBench.h"

#include "ui/look/ComponentTeardown.h"

TEST (ComponentTeardown, DetachedEditorHasNoCallbacksLeft)
{
    juce::TextEditor editor;
    int calls = 0;
    editor.onTextChange = [&calls] { ++calls; };
    editor.onReturnKey = [&calls] { ++calls; };
    editor.onEscapeKey = [&calls] { ++calls; };
    editor.onFocusLost = [&calls] { ++calls; };
    tw::ui::detachTextEditor (editor);
    EXPECT_EQ (editor.onTextChange, nullptr);
    EXPECT_EQ (editor.onReturnKey, nullptr);
    EXPECT_EQ (editor.onEscapeKey, nullptr);
    EXPECT_EQ (editor.onFocusLost, nullptr);
    // Passing true asks for a change notification, so an onTextChange still attached would raise
    // calls.
    editor.setText ("typed", true);
    EXPECT_EQ (calls, 0);
}

TEST (ComponentTeardown, OwnedModalComponentEndsWithZeroAndIsDeleted)
{
    struct Box : juce::Component
    {
        juce::TextEditor field;
        Box() { addAndMakeVisible (field); }
    };
    auto box = std::make_unique<Box>();
    int changes = 0;
    box->field.onTextChange = [&changes] { ++changes; };
    // A SafePointer turns null once its component is deleted, so it proves deletion apart from the
    // unique_ptr being emptied.
    juce::Component::SafePointer<juce::Component> watch (box.get());

    int result = -1;
    box->enterModalState (false, juce::ModalCallbackFunction::create ([&result] (int r) { result = r; }), false);
    ASSERT_TRUE (box->isCurrentlyModal (false));
    tw::ui::resetOwnedComponent (box);
    EXPECT_EQ (box, nullptr);
    EXPECT_EQ (watch, nullptr);
    // The modal callback's result is checked only after the message loop has been pumped.
    tw::test::pump (30);
    EXPECT_EQ (result, 0);
    EXPECT_EQ (changes, 0);
}
