// Drags of the samples page that write pool samples by index, while the pool
// changes under the held button: undo, a restored host state, an edit made
// elsewhere. Once the page has rebuilt for the new pool the same index names
// another sample, so the drag writes nothing more; a pool the processor only
// remade from the same samples leaves it running.

#include "SamplesPageFixture.h"

#include "samples/SamplePool.h"
#include "ui/pages/samples/SamplesDetail.h"

#include <map>

namespace
{
using tw::test::MouseDriver;
using tw::test::VerticalDragScope;
using tw::test::PoolEntry;

/** Every way the pool can change while a drag is held. `prepare` runs before
    the page opens (it may leave an undo step or a saved state behind);
    `change` runs mid-drag. */
struct PoolChange
{
    const char* name;
    bool dragGoesOn; // the processor's own remake of the same samples
    std::function<void (tw::test::SamplesPageTest&, TickwrenAudioProcessor&, juce::MemoryBlock&)> prepare;
    std::function<void (TickwrenAudioProcessor&, const juce::MemoryBlock&)> change;
};

class SamplesPoolChangeTest : public tw::test::SamplesPageTest
{
protected:
    /** hat_a .. hat_h, all closed hats. */
    void loadHats()
    {
        std::vector<PoolEntry> entries;
        for (char c = 'a'; c <= 'h'; ++c)
            entries.push_back ({ juce::String ("hat_") + c, 0, 60.0f });
        loadPool (entries);
    }

    int indexOf (const juce::String& name) const
    {
        const auto& samples = processor->getPool()->samples;
        for (size_t i = 0; i < samples.size(); ++i)
            if (samples[i]->name == name)
                return (int)i;
        ADD_FAILURE() << "no sample " << name;
        return -1;
    }

    /** Every sample's settings under its name, whatever its index. */
    std::map<juce::String, SampleSettings> settingsByName() const
    {
        std::map<juce::String, SampleSettings> byName;
        const auto& samples = processor->getPool()->samples;
        for (size_t i = 0; i < samples.size(); ++i)
            byName[samples[i]->name] = processor->getSampleSettings()[i];
        return byName;
    }

    float headerY (int id) const
    {
        for (const auto& row : page->rows)
            if (row.header && page->sections[(size_t)row.section].id == id)
                return (float)row.y + 15.0f;
        ADD_FAILURE() << "no header for section " << id;
        return 0.0f;
    }

    float pressX = 0.0f, pressY = 0.0f, weightBarX = 0.0f, weightBarWidth = 0.0f;

    static std::vector<PoolChange> changes()
    {
        return {
            { "an edit elsewhere removes a sample before it", false,
              [] (auto&, auto&, auto&) {}, [] (auto& p, const auto&) { p.removeSamples ({ 0 }); } },
            { "undo gives back a removed sample", false,
              [] (auto&, auto& p, auto&) {
                  p.removeSamples ({ 0 });
                  tw::test::pump (600); // the removal becomes an undo step
              },
              [] (auto& p, const auto&) { ASSERT_TRUE (p.undo()); } },
            { "undo puts back settings of the same pool", false,
              [] (auto&, auto& p, auto&) {
                  auto s = p.getSampleSettings()[2];
                  s.decay = false;
                  p.storeSampleSettings ({ { 2, s } });
                  tw::test::pump (600);
              },
              [] (auto& p, const auto&) { ASSERT_TRUE (p.undo()); } },
            { "the host restores a state with another pool", false,
              [] (auto&, auto& p, auto& state) {
                  p.getStateInformation (state);
                  p.removeSamples ({ 0 });
              },
              [] (auto& p, const auto& state) { p.setStateInformation (state.getData(), (int)state.getSize()); } },
            { "the processor remakes the same samples", true, [] (auto&, auto&, auto&) {},
              [] (auto& p, const auto&) { p.installPool (p.getPool()->processedCopy ({}, {})); } },
        };
    }

    /** Runs `drag` for every pool change: `press` starts the drag on hat_f,
        `finish` drags on and releases after the change; nothing may change
        then, except hat_f itself when the drag goes on (checked by `goesOn`). */
    void forEveryChange (const std::function<void (MouseDriver&)>& press, const std::function<void (MouseDriver&)>& finish,
                         const std::function<void (const SampleSettings& before, const SampleSettings& after)>& goesOn)
    {
        for (const auto& change : changes())
        {
            SCOPED_TRACE (change.name);
            page.reset();
            loadHats();
            tw::test::pump (600); // the set-up leaves no undo step open
            juce::MemoryBlock state;
            change.prepare (*this, *processor, state);
            openPage();
            MouseDriver mouse (page->getList());

            press (mouse);
            const auto stamp = processor->getPoolStamp();
            change.change (*processor, state);
            ASSERT_NE (processor->getPoolStamp(), stamp);
            page->tick(); // the page rebuilds for the new pool
            ASSERT_EQ (page->poolGenerationSeen, processor->getPoolStamp());

            const auto afterChange = settingsByName();
            finish (mouse);
            const auto afterDrag = settingsByName();
            for (const auto& [name, settings] : afterChange)
            {
                SCOPED_TRACE (name);
                if (change.dragGoesOn && name == "hat_f")
                    goesOn (settings, afterDrag.at (name));
                else
                    EXPECT_TRUE (afterDrag.at (name) == settings) << "written after the pool changed";
            }
            EXPECT_EQ (page->getList().weightDragSample, -1);
            EXPECT_EQ (page->getList().pressedSample, -1);
        }
    }
};

TEST_F (SamplesPoolChangeTest, AWeightDragWritesNothingOnceThePoolChangedUnderIt)
{
    forEveryChange (
        [this] (MouseDriver& mouse) {
            const int f = indexOf ("hat_f");
            const auto bar = SamplesOverlay::List::weightBar (
                SamplesOverlay::rowLayout ({ 0, 0, page->getList().getWidth(), 24 })[SamplesOverlay::weightCell]);
            const float y = cellCentre (f, SamplesOverlay::weightCell).y;
            mouse.press ({ (float)bar.getX() + (float)bar.getWidth() * 0.5f, y });
            mouse.drag ({ (float)bar.getX() + (float)bar.getWidth() * 0.5f, y });
            ASSERT_FLOAT_EQ (settings (f).weight, 0.5f);
            weightBarX = (float)bar.getX();
            weightBarWidth = (float)bar.getWidth();
            pressY = y;
        },
        [this] (MouseDriver& mouse) {
            mouse.drag ({ weightBarX + weightBarWidth * 0.2f, pressY });
            mouse.release ({ weightBarX + weightBarWidth * 0.2f, pressY });
        },
        [] (const SampleSettings&, const SampleSettings& after) { EXPECT_FLOAT_EQ (after.weight, 0.2f); });
}

TEST_F (SamplesPoolChangeTest, ATuneDragWritesNothingOnceThePoolChangedUnderIt)
{
    VerticalDragScope sideways (false);
    forEveryChange (
        [this] (MouseDriver& mouse) {
            const int f = indexOf ("hat_f");
            const auto cell = SamplesOverlay::rowLayout ({ 0, 0, page->getList().getWidth(), 24 })[SamplesOverlay::tuneCell];
            pressX = (float)cell.getX() + 20.0f; // the semitones half
            pressY = cellCentre (f, SamplesOverlay::tuneCell).y;
            mouse.press ({ pressX, pressY });
            mouse.drag ({ pressX + 30.0f, pressY }); // 30 px: 6 st
            ASSERT_EQ (settings (f).semis, 6);
        },
        [this] (MouseDriver& mouse) {
            mouse.drag ({ pressX + 60.0f, pressY }); // 12 st
            mouse.release ({ pressX + 60.0f, pressY });
        },
        [] (const SampleSettings&, const SampleSettings& after) { EXPECT_EQ (after.semis, 12); });
}

TEST_F (SamplesPoolChangeTest, ARowMoveMovesNothingOnceThePoolChangedUnderIt)
{
    forEveryChange (
        [this] (MouseDriver& mouse) {
            const auto from = cellCentre (indexOf ("hat_f"), SamplesOverlay::nameCell);
            pressX = from.x;
            mouse.press (from);
            mouse.drag ({ from.x, from.y + 20.0f });
            ASSERT_TRUE (page->getList().rowDragActive);
        },
        [this] (MouseDriver& mouse) {
            const float openHats = headerY (1);
            mouse.drag ({ pressX, openHats });
            mouse.release ({ pressX, openHats });
            EXPECT_FALSE (page->getList().rowDragActive);
        },
        [] (const SampleSettings&, const SampleSettings& after) { EXPECT_EQ (after.section, 1); });
}

TEST_F (SamplesPoolChangeTest, DragsOfTheEditorAndTheSelectionWriteNothingOnceThePoolChanged)
{
    VerticalDragScope sideways (false); // the wells follow the pointer along their width
    /** A drag on a component of the page: `at` maps 0..1 along it to a point. */
    struct Drag
    {
        const char* name;
        std::function<void (SamplesOverlay&, int hatF)> select;
        std::function<juce::Component& (SamplesOverlay&)> target;
        std::function<juce::Point<float> (SamplesOverlay&, double)> at;
        std::vector<juce::String> written; // what the drag writes while its pool holds
    };
    const auto alongWell = [] (juce::Slider& well, double weight)
    { return juce::Point<float> ((float)well.getPositionOfValue (weight), (float)well.getHeight() * 0.5f); };
    const auto selectF = [] (SamplesOverlay& p, int f) { p.selectSample (f, false); };
    const Drag drags[] = {
        { "the editor's weight well", selectF,
          [] (SamplesOverlay& p) -> juce::Component& { return p.getDetail()->weightWell; },
          [alongWell] (SamplesOverlay& p, double v) { return alongWell (p.getDetail()->weightWell, v); }, { "hat_f" } },
        { "the editor's start marker", selectF, [] (SamplesOverlay& p) -> juce::Component& { return *p.getDetail(); },
          [] (SamplesOverlay& p, double v)
          {
              // from the marker (where the hit starts) along the waveform's middle
              const auto box = p.getDetail()->getWaveBox().toFloat();
              const float marker = (float)p.getDetail()->startMarkerX();
              return juce::Point<float> (marker + (float)v * (box.getRight() - 4.0f - marker), box.getCentreY());
          },
          { "hat_f" } },
        { "the selection's weight well",
          [] (SamplesOverlay& p, int f)
          {
              p.selectSample (f - 1, false);
              p.selectSample (f, true);
          },
          [] (SamplesOverlay& p) -> juce::Component& { return p.getControls().selectionWeightWell; },
          [alongWell] (SamplesOverlay& p, double v) { return alongWell (p.getControls().selectionWeightWell, v); },
          { "hat_e", "hat_f" } },
    };
    for (const auto& drag : drags)
        for (bool poolChanges : { true, false })
        {
            SCOPED_TRACE (drag.name + juce::String (poolChanges ? ": a sample removed mid-drag" : ": the same samples remade"));
            page.reset();
            loadHats();
            openPage();
            const int f = indexOf ("hat_f");
            drag.select (*page, f);
            auto& target = drag.target (*page);
            ASSERT_TRUE (target.isVisible());
            const auto before = settingsByName();

            MouseDriver mouse (target);
            const auto start = drag.at (*page, 0.0);
            mouse.press (drag.at (*page, 0.0));
            mouse.drag (drag.at (*page, 0.5));
            for (const auto& name : drag.written)
                ASSERT_FALSE (settingsByName().at (name) == before.at (name)) << name << " not written before the change";

            if (poolChanges)
                processor->removeSamples ({ 0 }); // hat_f's index now names hat_g
            else
                processor->installPool (processor->getPool()->processedCopy ({}, {}));
            page->tick();
            const auto afterChange = settingsByName();

            // the same distance from the press as before, wherever the page now puts things
            mouse.drag (start + (drag.at (*page, 0.5) - drag.at (*page, 0.0)) * 0.4f);
            mouse.release (start + (drag.at (*page, 0.5) - drag.at (*page, 0.0)) * 0.4f);
            const auto afterDrag = settingsByName();
            for (const auto& [name, settings] : afterChange)
            {
                const bool written = std::find (drag.written.begin(), drag.written.end(), name) != drag.written.end();
                if (!poolChanges && written)
                    EXPECT_FALSE (afterDrag.at (name) == settings) << name << " not written on the same samples";
                else
                    EXPECT_TRUE (afterDrag.at (name) == settings) << name << " written after the pool changed";
            }
        }
}
} // namespace
