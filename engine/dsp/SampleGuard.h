#pragma once

/** Keeps samples that no audio interface delivers (NaN, infinities, values far beyond full
    scale) out of the filters, networks and envelopes, whose states one such sample would
    poison for good. The check is one branch-free pass per block; the repair runs only when the
    check fails.
*/
struct SampleGuard
{
    /** 24 dB above full scale: beyond anything an interface or a sound file delivers, low enough
        that nothing downstream overflows. */
    static constexpr float limit = 16.0f;

    /** True when every sample is finite and within +-limit. */
    static bool isClean (const float* x, int n) noexcept;

    /** Replaces every sample that is not finite or lies beyond +-limit by 0, as a dropout: such
        a value carries no signal, and clamping it would play a burst at 24 dB over full scale,
        with the cabinet's and the envelopes' tails after it. True when anything was changed. */
    static bool clean (float* x, int n) noexcept;
};
