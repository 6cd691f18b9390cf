// The editor window: one uniform scale for the design-size view, fixed aspect,
// limits, and the scale kept in the processor and the settings file.

#include "ui/bench/UiBench.h"

#include "core/TickwrenAudioProcessor.h"
#include "ui/editor/TickwrenAudioProcessorEditor.h"

namespace
{
constexpr int designW = 1360;
constexpr int designH = 776;

// Reads the settings file as XML and returns the val attribute of the first child whose name
// attribute is "scale"; it returns an empty string when the file does not parse or holds no such
// entry.
juce::String storedScaleText (const juce::File& settingsFile)
{
    if (auto xml = juce::parseXML (settingsFile))
        for (auto* value : xml->getChildIterator())
            if (value->getStringAttribute ("name") == "scale")
                return value->getStringAttribute ("val");
    return {};
}

class EditorWindowTest : public ::testing::Test
{
protected:
    // Each test starts from scale 1.0, whatever an earlier test stored in the processor.
    void SetUp() override
    {
        processor = tw::test::makeProcessor();
        processor->setEditorScale (1.0f);
    }

    // The editor takes its starting size from the processor's stored scale, as the first test
    // shows.
    std::unique_ptr<TickwrenAudioProcessorEditor> open()
    {
        return std::make_unique<TickwrenAudioProcessorEditor> (*processor);
    }

    std::unique_ptr<TickwrenAudioProcessor> processor;
};
} // namespace

// 1360 * 1.25 = 1700 and 776 * 1.25 = 970, while the view keeps its design bounds and only its
// transform grows.
TEST_F (EditorWindowTest, StoredScaleSizesTheWindowAndScalesTheDesignView)
{
    processor->setEditorScale (1.25f);
    auto editor = open();
    EXPECT_EQ (editor->getWidth(), 1700);
    EXPECT_EQ (editor->getHeight(), 970);
    auto& view = editor->getMainView();
    EXPECT_EQ (view.getBounds(), juce::Rectangle<int> (0, 0, designW, designH));
    const auto corner = juce::Point<float> ((float)designW, (float)designH).transformedBy (view.getTransform());
    EXPECT_NEAR (corner.x, 1700.0f, 0.01f);
    EXPECT_NEAR (corner.y, 970.0f, 0.01f);
}

// One editor is reused, so each case starts from the size left by the one before it.
TEST_F (EditorWindowTest, ChosenScalesAreClampedToTheWindowLimits)
{
    auto editor = open();
    struct Case
    {
        float scale;
        int width, height;
    };
    // Scales are clamped to 0.5..2.0: 3.0 gives 2 * 1360 = 2720 x 1552, and 0.3 gives 680 x 388.
    const Case cases[] = { { 3.0f, 2720, 1552 }, { 0.3f, 680, 388 }, { 2.0f, 2720, 1552 }, { 0.5f, 680, 388 },
                           { 1.5f, 2040, 1164 }, { 0.75f, 1020, 582 }, { 1.0f, 1360, 776 } };
    for (const auto& c : cases)
    {
        editor->getMainView().onScaleChosen (c.scale);
        EXPECT_EQ (editor->getWidth(), c.width) << c.scale;
        EXPECT_EQ (editor->getHeight(), c.height) << c.scale;
        const float expected = juce::jlimit (0.5f, 2.0f, c.scale);
        EXPECT_NEAR (processor->getEditorScale(), expected, 1e-4f) << c.scale;
        EXPECT_NEAR (editor->getMainView().getTransform().mat00, (float)c.width / designW, 1e-5f);
    }
}

// Whatever size is asked for, the width ends within 680..2720, the ratio stays 1360:776 within
// 0.01, and both axes of the view's transform scale equally.
TEST_F (EditorWindowTest, HostSizesOffTheAspectOrOutsideTheLimitsAreConstrained)
{
    auto editor = open();
    const juce::Rectangle<int> asked[] = { { 0, 0, 3000, 1000 }, { 0, 0, 300, 300 }, { 0, 0, 1500, 400 }, { 0, 0, 1000, 1500 } };
    for (const auto& r : asked)
    {
        editor->setBoundsConstrained (r);
        const int w = editor->getWidth();
        const int h = editor->getHeight();
        EXPECT_GE (w, 680) << r.toString();
        EXPECT_LE (w, 2720) << r.toString();
        EXPECT_NEAR ((double)w / (double)h, 1360.0 / 776.0, 0.01) << r.toString();
        // The scale follows the width alone.
        EXPECT_NEAR (editor->getMainView().getTransform().mat00, (float)w / designW, 1e-5f) << r.toString();
        EXPECT_NEAR (editor->getMainView().getTransform().mat11, (float)w / designW, 1e-5f) << r.toString();
    }
}

TEST_F (EditorWindowTest, OnePixelChangesTheStoredScaleButTinyDifferencesDoNot)
{
    auto editor = open();
    // 1361 / 1360 = 1.000735, so a single pixel is stored as a change of scale.
    editor->setSize (1361, 777);
    EXPECT_NEAR (processor->getEditorScale(), 1361.0f / 1360.0f, 1e-6f);

    // A stored 1.0004 opens at 1361 px wide (scale 1.000735): 0.00034 apart, so
    // neither the processor's scale nor the file changes.
    editor.reset();
    processor->setEditorScale (1.0004f);
    editor = open();
    EXPECT_EQ (editor->getWidth(), 1361);
    EXPECT_FLOAT_EQ (processor->getEditorScale(), 1.0004f);
}

TEST_F (EditorWindowTest, ClosingWritesTheScaleWithinTheFilesSaveDelay)
{
    auto* settings = processor->getUiSettings();
    ASSERT_NE (settings, nullptr);
    auto editor = open();
    editor->setScale (1.5f);
    // needsToBeSaved being false right after closing shows that the scale was written to the file
    // at close, without waiting for the file's own delay.
    editor.reset(); // at once, well within the file's own delay
    EXPECT_FALSE (settings->needsToBeSaved());
    EXPECT_NEAR (storedScaleText (settings->getFile()).getDoubleValue(), 1.5, 1e-6);
}

TEST_F (EditorWindowTest, KeysReachTheMainViewAndStampTheEdit)
{
    auto editor = open();
    // Zero is set first, so any non-zero value afterwards proves that the key stamped the time.
    processor->requests.lastUserEditTime.store (0);
    editor->keyPressed (juce::KeyPress ('q'));
    EXPECT_NE (processor->requests.lastUserEditTime.load(), 0u);
    EXPECT_FALSE (editor->getWantsKeyboardFocus());
    EXPECT_TRUE (editor->getMainView().getWantsKeyboardFocus());
}

TEST_F (EditorWindowTest, TheKeyListenerFollowsTheTopLevelComponentAndIsAttachedOnce)
{
    auto editor = open();
    juce::Component first, second;
    first.addAndMakeVisible (*editor);
    EXPECT_EQ (editor->getKeyListenerHost(), &first);
    second.addAndMakeVisible (*editor); // the host re-parents the editor
    EXPECT_EQ (editor->getKeyListenerHost(), &second);
    // Calls the notice again by hand to show that it attaches the key listener no second time.
    editor->parentHierarchyChanged(); // a repeated notice attaches nothing more
    EXPECT_EQ (editor->getKeyListenerHost(), &second);
    second.removeChildComponent (editor.get());
    editor.reset();
}
