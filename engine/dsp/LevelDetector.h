#pragma once

/** Envelope follower with separate attack and release times. The attack coefficient is used
    on a sample when the level rose on the previous one, the release coefficient otherwise.
*/
class LevelDetector
{
public:
    void prepare (double sampleRate, int blockSize);
    void setParameters (float attackMs, float releaseMs);
    void processBlock (const float* x, int n);
    float getLevel() const noexcept { return level; }

    /** Level to zero; the direction flag is kept. */
    void resetLevel() noexcept { level = 0.0f; }

    /** Level to zero and direction to rising. */
    void reset() noexcept
    {
        level = 0.0f;
        rising = true;
    }

    float getAttackCoefficient() const noexcept { return attackCoef; }
    float getReleaseCoefficient() const noexcept { return releaseCoef; }

private:
    void updateCoefficients();

    double fs = 48000.0;
    float attackMs = 1.0f, releaseMs = 50.0f;
    float attackCoef = 1.0f, releaseCoef = 1.0f;
    float level = 0.0f;
    bool rising = true;
};
