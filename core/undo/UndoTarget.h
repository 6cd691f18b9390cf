#pragma once

#include "fx/FxOrder.h"
#include "pattern/Pattern.h"
#include "samples/SamplePool.h"
#include "samples/SampleSettings.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tw::core
{
/** What the undo history needs of the object whose state it tracks (the
    processor). Kept this small so the history's timing and pool bookkeeping
    can be driven by a plain fake with its own clock. Every call comes on the
    message thread. Where the processor already has an operation, the name
    and signature here are the same, so that operation serves as it is. */
class UndoTarget
{
public:
    virtual ~UndoTarget() = default;

    // ---- the tracked state -------------------------------------------------------
    /** Fills `values` with the normalised value of every tracked parameter, in
        tracked order (resizing it as needed). */
    virtual void readTrackedValues (std::vector<float>& values) = 0;

    /** Puts back the stored normalised values as host gestures; only the part
        common to `values` and the tracked list, only values that differ. */
    virtual void writeTrackedValues (const std::vector<float>& values) = 0;

    /** A copy of the current pattern, taken under the pattern cell's lock. */
    virtual Pattern getPattern() const = 0;

    /** Replaces the current pattern (under the lock, raising its version). */
    virtual void setPattern (const Pattern& pattern) = 0;

    /** The packed effect order word. */
    virtual std::int32_t getFxOrderWord() const = 0;

    /** Sets the effect order (a valid one; the history unpacks it first). */
    virtual void setFxOrder (const FxOrder& order) = 0;

    // ---- the sample pool -----------------------------------------------------------
    /** The installed pool (may be null only before the first install). */
    virtual const SamplePool* getPool() const = 0;

    /** Raised by every install, so a clone can tell whether it still matches. */
    virtual int getPoolGeneration() const = 0;

    virtual const std::vector<SampleSettings>& getSampleSettings() const = 0;
    virtual void setSampleSettings (const std::vector<SampleSettings>& settings) = 0;

    /** Drops a processed-audio refresh that was waiting for the settings to rest. */
    virtual void cancelProcessedAudioRefresh() = 0;

    /** Makes `pool` current (raising the generation) and rebuilds the sample map. */
    virtual void installPool (std::unique_ptr<SamplePool> pool) = 0;

    virtual std::unique_ptr<SamplePool> createBuiltInKit() = 0;

    /** Publishes a new playback map for the current pool and settings. */
    virtual void rebuildSampleMap() = 0;

    // ---- who changes things, and when ---------------------------------------------------
    /** Left, right or middle mouse button down anywhere. */
    virtual bool isMouseButtonHeld() const = 0;

    /** Millisecond counter of the last user edit; 0 when there was none. */
    virtual std::uint32_t getLastUserEditTime() const = 0;

    /** Records now as the time of the last user edit. */
    virtual void stampUserEdit() = 0;

    /** The millisecond counter (wraps; compare by unsigned difference). */
    virtual std::uint32_t getMillisecondCounter() const = 0;
};
} // namespace tw::core
