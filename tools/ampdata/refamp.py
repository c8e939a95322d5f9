"""The reference amplifier the network learns: a deterministic DSP model of
a guitar amplifier, taking and giving 96 kHz.

Every stage runs at 8 times that rate (768 kHz): the input is interpolated
with a linear-phase low-pass (44 kHz), the chain runs there, and its output
is band-limited by the same filter and decimated back to 96 kHz, with the
two filters' delay removed. So the harmonics the stages make above 48 kHz
are filtered away instead of folding back into the audio band.

Chain: a push-pull gain stage, the odd, monotonic saturation
S (1400 u) with S (u) = 8/7 tanh (u) - 1/7 tanh (2 u), then the tone stack,
output transformer and speaker load as first-order sections (low shelf
+4 dB below 150 Hz, low-passes at 6.5 and 11 kHz) and the output level.
The gain is that high because the engine's drive is -60 dB at knob 0: there
the amplifier plays near the dry level and stays clean, it breaks up in the
lower third of the knob, and from the middle up it is saturated and, being
saturated, no louder.

The shape is kept to what one recurrent layer at the model rate can follow
closely: one static saturation acting on the incoming sample, and filters
with real poles after it. A filter or an envelope follower in front of the
saturation would need a memory of the input that such a layer's gates do
not have.
"""

import numpy as np
from scipy import signal

RATE = 96000
OVERSAMPLING = 8
HIGH = RATE * OVERSAMPLING

PRE_GAIN = 1400.0
OUTPUT_LEVEL = 0.135
LOW_SHELF = (150.0, 4.0)
LOWPASSES = (6500.0, 11000.0)


def saturation (u):
    """Odd, monotonic, saturating at 1, with no cubic term: 8/7 tanh (u) - 1/7 tanh (2 u)
    = (6/7) (u - 0.53 u^5 + ...), so it stays cleaner than tanh up to its knee."""
    return (8.0 / 7.0) * np.tanh (u) - (1.0 / 7.0) * np.tanh (2.0 * u)


_TAPS = 8 * 48 + 1
_LOWPASS = signal.firwin (_TAPS, 44000.0, fs=HIGH, window=("kaiser", 9.0))
_DELAY = 2 * ((_TAPS - 1) // 2) // OVERSAMPLING     # both filters, in 96 kHz samples


class _Sos:
    def __init__ (self, sos):
        self.sos = np.atleast_2d (sos)
        self.zi = np.zeros ((self.sos.shape[0], 2))

    def __call__ (self, x):
        y, self.zi = signal.sosfilt (self.sos, x, zi=self.zi)
        return y


def _first_order (b0, b1, a1):
    return _Sos (np.array ([b0, b1, 0.0, 1.0, a1, 0.0]))


def _one_pole_lowpass (fc):
    # bilinear, with the corner prewarped
    k = np.tan (np.pi * fc / HIGH)
    return _first_order (k / (1 + k), k / (1 + k), (k - 1) / (1 + k))


def _low_shelf (fc, gain_db):
    """First-order shelf, H (s) = (s + g w) / (s + w): gain_db below fc, 0 dB above."""
    g = 10.0 ** (gain_db / 20.0)
    k = np.tan (np.pi * fc / HIGH)
    b0, b1, a0, a1 = 1 + g * k, g * k - 1, 1 + k, k - 1
    return _first_order (b0 / a0, b1 / a0, a1 / a0)


class Amp:
    """The chain at the high rate with its state, fed block by block."""

    def __init__ (self):
        self.post = [_low_shelf (*LOW_SHELF)] + [_one_pole_lowpass (f) for f in LOWPASSES]

    def __call__ (self, x):
        x = saturation (PRE_GAIN * x)
        for f in self.post:
            x = f (x)
        return OUTPUT_LEVEL * x


def process (x, block=96000):
    """The amplifier's 96 kHz response to a 96 kHz signal (float32), alias-free
    up to the filters' stop band, aligned with its input."""
    x = np.concatenate ([np.asarray (x, dtype=np.float64), np.zeros (_DELAY + block)])
    n_out = len (x) - _DELAY - block
    amp = Amp ()
    up_hist = np.zeros (_TAPS // OVERSAMPLING + 1)
    down_len = ((_TAPS + OVERSAMPLING - 1) // OVERSAMPLING) * OVERSAMPLING
    down_hist = np.zeros (down_len)
    out = []
    k_up = len (up_hist)
    for start in range (0, len (x), block):
        xb = x[start:start + block]
        ext = np.concatenate ([up_hist, xb])
        high = signal.upfirdn (_LOWPASS * OVERSAMPLING, ext, up=OVERSAMPLING)[k_up * OVERSAMPLING:
                                                                             (k_up + len (xb)) * OVERSAMPLING]
        up_hist = ext[-k_up:]
        high = amp (high)
        ext = np.concatenate ([down_hist, high])
        low = signal.upfirdn (_LOWPASS, ext, down=OVERSAMPLING)[down_len // OVERSAMPLING:
                                                               down_len // OVERSAMPLING + len (xb)]
        down_hist = ext[-down_len:]
        out.append (low)
    y = np.concatenate (out)[_DELAY:_DELAY + n_out]
    return y.astype (np.float32)
