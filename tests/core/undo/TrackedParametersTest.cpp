/*
 * Tests TrackedParameters, the list of parameters whose values the undo history snapshots. build
 * collects every processor parameter in processor order except the eighteen ids in
 * undoExcludedIds. read gives their normalised values. write sets only those that moved beyond a
 * small tolerance, each as a host gesture, and uses only the common part of a list of another
 * length. The last test puts the list under a real UndoHistory through ParameterTarget, showing
 * that excluded parameters neither open a step nor are put back by undo.
 */
#include "core/ParameterLayout.h"
#include "core/undo/TrackedParameters.h"
#include "core/undo/UndoExclusions.h"

#include "FakeUndoTarget.h"
#include "core/ParameterTreeFixture.h"

#include <set>
#include <string>
#include <vector>

namespace
{
// The ids that must never enter the history, written out independently.
const std::set<std::string> neverTracked = {
    "sequence",   "editPauses",      "midiControl",       "noteSlots",         "gateMode",        "analyser",
    "pitchMode",  "clipHq",          "smoothBand",        "smoothAttack",      "smoothResonance", "smoothSnare",
    "snareFills", "snareFillWeight", "snareFillRatchets", "fillRatchetWeight", "snareGlitches",   "emptyPool",
};

// Each test gets a fresh tree from the plug-in's layout, and the tracked list is built from that
// processor.
class TrackedParametersTest : public ParameterTreeFixture
{
protected:
    void SetUp() override
    {
        makeTree (tw::core::createParameterLayout());
        tracked.build (*processor);
    }

    // Linear search over the tracked list, giving -1 for an excluded or unknown id. Tests assert
    // the index is not negative before using it.
    int indexOf (const char* id) const
    {
        for (int i = 0; i < tracked.size(); ++i)
            if (tracked[i]->getParameterID() == id)
                return i;
        return -1;
    }

    tw::core::TrackedParameters tracked;
};

// Counts gestures and changes the host would see.
struct GestureCounter : juce::AudioProcessorListener
{
    int begins = 0;
    int ends = 0;
    // Indices of the parameters the host was told about. A set, so repeated notices for one
    // parameter count once.
    std::set<int> changed;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { changed.insert (index); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++begins; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++ends; }
};

// 182 host parameters minus the 18 exclusions leaves 164 tracked.
TEST_F (TrackedParametersTest, AllHostParametersButTheEighteenExcludedAreTracked)
{
    ASSERT_EQ (processor->getParameters().size(), 182);
    EXPECT_EQ (tracked.size(), 182 - 18);
    EXPECT_EQ (tracked.size(), 164);

    for (int i = 0; i < tracked.size(); ++i)
        EXPECT_EQ (neverTracked.count (tracked[i]->getParameterID().toStdString()), 0u) << tracked[i]->getParameterID();

    // Each excluded id is a real parameter: a misspelt exclusion would be tracked silently.
    for (const auto& id : neverTracked)
        EXPECT_NE (tree->getParameter (id), nullptr) << id;
}

TEST_F (TrackedParametersTest, TheExcludedListIsExactlyTheEighteenIds)
{
    std::set<std::string> listed;
    for (const char* id : tw::core::undoExcludedIds)
        listed.insert (id);
    EXPECT_EQ (listed, neverTracked);
    EXPECT_TRUE (tw::core::isExcludedFromUndo ("emptyPool"));
    // Matching is exact and case-sensitive: "EmptyPool" is not excluded.
    EXPECT_FALSE (tw::core::isExcludedFromUndo ("EmptyPool")) << "exact comparison";
    EXPECT_FALSE (tw::core::isExcludedFromUndo ("density"));
}

TEST_F (TrackedParametersTest, TrackedOrderIsTheProcessorsOrder)
{
    int next = 0;
    for (auto* p : processor->getParameters())
    {
        // Every host parameter must be a RangedAudioParameter, since the list holds ranged
        // pointers.
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        ASSERT_NE (ranged, nullptr);
        if (neverTracked.count (ranged->getParameterID().toStdString()) != 0)
            continue;
        ASSERT_LT (next, tracked.size());
        EXPECT_EQ (tracked[next], ranged);
        ++next;
    }
    EXPECT_EQ (next, tracked.size());
}

// The fixture has already built once. The count staying at 164 shows build replaces the list
// rather than appending.
TEST_F (TrackedParametersTest, BuildingTwiceKeepsTheList)
{
    tracked.build (*processor);
    EXPECT_EQ (tracked.size(), 164);
}

TEST_F (TrackedParametersTest, ReadGivesTheNormalisedValues)
{
    // setValueNotifyingHost takes the 0..1 value, so 0.3 must come back unchanged from read.
    parameter ("density").setValueNotifyingHost (0.3f);
    std::vector<float> values;
    tracked.read (values);
    ASSERT_EQ ((int)values.size(), 164);
    EXPECT_FLOAT_EQ (values[(size_t)indexOf ("density")], 0.3f);
}

// Only density moved, so the host sees one begin/end pair and one change. swing's stored value
// differs by 5e-7, which is inside the tolerance, so it is not written.
TEST_F (TrackedParametersTest, RestoreSetsOnlyParametersThatMovedAsHostGestures)
{
    std::vector<float> stored;
    tracked.read (stored);
    const int density = indexOf ("density");
    const int swing = indexOf ("swing");
    ASSERT_GE (density, 0);
    ASSERT_GE (swing, 0);

    parameter ("density").setValueNotifyingHost (0.9f); // moved since the snapshot
    stored[(size_t)swing] += 5.0e-7f;                   // within the restore tolerance

    GestureCounter counter;
    processor->addListener (&counter);
    tracked.write (stored);
    processor->removeListener (&counter);

    EXPECT_EQ (counter.begins, 1);
    EXPECT_EQ (counter.ends, 1);
    EXPECT_EQ (counter.changed, std::set<int>{ parameter ("density").getParameterIndex() });
    EXPECT_FLOAT_EQ (parameter ("density").getValue(), stored[(size_t)density]);
}

// density must be among the first ten so the short list reaches it. The 400-entry list's extra
// entries have no parameter and are ignored.
TEST_F (TrackedParametersTest, AStoredListOfAnotherLengthRestoresTheCommonPart)
{
    std::vector<float> stored;
    tracked.read (stored);
    const int density = indexOf ("density");
    ASSERT_LT (density, 10);

    std::vector<float> shortList (stored.begin(), stored.begin() + 10);
    shortList[(size_t)density] = 0.1f;
    tracked.write (shortList);
    EXPECT_FLOAT_EQ (parameter ("density").getValue(), 0.1f);

    std::vector<float> longList = stored;
    longList.resize (400, 0.0f);
    longList[(size_t)density] = 0.2f;
    tracked.write (longList);
    EXPECT_FLOAT_EQ (parameter ("density").getValue(), 0.2f);
}

// The history over the real parameter tree: what a processor wires together.
class ParameterTarget : public FakeUndoTarget
{
public:
    explicit ParameterTarget (const tw::core::TrackedParameters& p) : parameters (p) {}

    void readTrackedValues (std::vector<float>& v) override { parameters.read (v); }
    void writeTrackedValues (const std::vector<float>& v) override { parameters.write (v); }

private:
    // Held by reference, so the TrackedParameters must outlive this target. In the test below, the
    // fixture member does.
    const tw::core::TrackedParameters& parameters;
};

TEST_F (TrackedParametersTest, ExcludedParametersNeitherOpenAStepNorAreRevertedByUndo)
{
    // Only read and write are replaced, so the clock, mouse and stamp still come from
    // FakeUndoTarget.
    ParameterTarget target (tracked);
    tw::core::UndoHistory history (target);
    history.track();

    // Ten ticks of 50 ms is 500 ms of rest, past the 350 ms settle time, so any open step closes.
    const auto settle = [&]
    {
        for (int i = 0; i < 10; ++i)
        {
            target.clock += FakeUndoTarget::tickMs;
            history.track();
        }
    };

    // Only excluded switches, flipped by the user: nothing to undo.
    target.stampUserEdit();
    // Both ids are in the exclusion list. The stamp just before makes the change the user's, so
    // only the exclusion keeps a step from opening.
    parameter ("sequence").setValueNotifyingHost (1.0f);
    parameter ("gateMode").setValueNotifyingHost (1.0f);
    settle();
    EXPECT_FALSE (history.canUndo());

    // A tracked knob and an excluded switch in the same moment: undo puts back only the knob.
    const float densityBefore = parameter ("density").getValue();
    // One stamp covers both writes, so they fall in the same tick and could only form one step.
    target.stampUserEdit();
    parameter ("density").setValueNotifyingHost (0.15f);
    parameter ("emptyPool").setValueNotifyingHost (1.0f);
    settle();
    ASSERT_EQ (history.getNumUndoSteps(), 1u);

    ASSERT_TRUE (history.undo());
    EXPECT_FLOAT_EQ (parameter ("density").getValue(), densityBefore);
    // The excluded values keep what was set last. The snapshot never held them, so undo has
    // nothing to restore.
    EXPECT_FLOAT_EQ (parameter ("emptyPool").getValue(), 1.0f);
    EXPECT_FLOAT_EQ (parameter ("sequence").getValue(), 1.0f);
    EXPECT_FLOAT_EQ (parameter ("gateMode").getValue(), 1.0f);

    ASSERT_TRUE (history.redo());
    EXPECT_FLOAT_EQ (parameter ("density").getValue(), 0.15f);
}
} // namespace
