#pragma once

#include <cmath>

namespace tw::core
{
/** A gain that moves linearly to a new target over a fixed number of samples
    (the output volume's 20 ms ramp). */
struct LinearRamp
{
    float current = 0.0f;
    float target = 0.0f;
    float step = 0.0f;
    int stepsLeft = 0;
    int rampLength = 1;

    void setRampLength (int samples) noexcept { rampLength = samples > 0 ? samples : 1; }

    /** Jumps to `value` with no ramp in progress. */
    void reset (float value) noexcept
    {
        current = target = value;
        step = 0.0f;
        stepsLeft = 0;
    }

    void setTarget (float newTarget) noexcept
    {
        if (newTarget == target)
            return;
        target = newTarget;
        stepsLeft = rampLength;
        step = (target - current) / (float)rampLength;
    }

    bool isRamping() const noexcept { return stepsLeft > 0; }

    float next() noexcept
    {
        if (stepsLeft <= 0)
            return target;
        --stepsLeft;
        current = stepsLeft == 0 ? target : current + step;
        return current;
    }
};

/** A gain that moves multiplicatively (evenly in dB) to a new target over a
    fixed number of samples (the limiter's 50 ms make-up ramp). */
struct MultiplicativeRamp
{
    float current = 1.0f;
    float target = 1.0f;
    float factor = 1.0f;
    int stepsLeft = 0;
    int rampLength = 1;

    void setRampLength (int samples) noexcept { rampLength = samples > 0 ? samples : 1; }

    void reset (float value) noexcept
    {
        current = target = value;
        factor = 1.0f;
        stepsLeft = 0;
    }

    void setTarget (float newTarget) noexcept
    {
        if (newTarget == target)
            return;
        target = newTarget;
        if (current <= 0.0f || newTarget <= 0.0f)
        {
            current = newTarget;
            stepsLeft = 0;
            return;
        }
        stepsLeft = rampLength;
        factor = (float)std::pow ((double)target / (double)current, 1.0 / (double)rampLength);
    }

    bool isRamping() const noexcept { return stepsLeft > 0; }

    float next() noexcept
    {
        if (stepsLeft <= 0)
            return target;
        --stepsLeft;
        current = stepsLeft == 0 ? target : current * factor;
        return current;
    }
};
} // namespace tw::core
