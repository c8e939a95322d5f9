"""The reference amplifier the network learns: a deterministic DSP model of
a tube guitar amplifier, taking and giving 96 kHz.

Every stage runs at 8 times that rate (768 kHz): the input is interpolated
with a linear-phase low-pass (44 kHz), the chain runs there, and its output
is band-limited by the same filter and decimated back to 96 kHz, with the
two filters' delay removed. So the harmonics the stages make above 48 kHz
are filtered away instead of folding back into the audio band.

Chain (one-pole and biquad filters, envelope followers taken from the
signal entering a stage, so everything is feed-forward):
  1. input coupling: 1st-order high-pass 20 Hz, grid-stopper low-pass 15 kHz
  2. triode stage 1: gain 20, asymmetric curve -(tanh (u + b) - tanh (b)),
     rest bias b0 = 0.35 sliding with a 15 ms follower of the positive drive
     (grid conduction charging the coupling capacitor, k = 0.6)
  3. coupling high-pass 25 Hz, Miller low-pass 9 kHz
  4. tone stack at fixed settings: low shelf +2 dB at 150 Hz, mid scoop
     -5 dB at 550 Hz (Q 0.6), high shelf +3 dB at 2.5 kHz, x 0.5
  5. triode stage 2: gain 4, rest bias -0.25, 25 ms follower, k = 0.5
  6. coupling high-pass 20 Hz
  7. level-riding compression of the supply and the phase inverter: a gain
     (1 + (e / e0)^2)^(-(1 - 1 / ratio) / 2) with e a 30 ms RMS follower
  8. power stage: push-pull (odd-symmetric) saturation s * tanh (g u / s)
     with supply sag s = 1 - 0.3 tanh (e), e an 80 ms RMS follower
  9. output transformer: 2nd-order high-pass 40 Hz, 2nd-order low-pass
     7 kHz, output level
Clean at knob 0, breaking up from the middle of the knob, saturated at the
top; the compression keeps the loudness from knob 0.3 up within a few dB.
"""

import numpy as np
from scipy import signal

RATE = 96000
OVERSAMPLING = 8
HIGH = RATE * OVERSAMPLING

STAGE1_GAIN = 14.0
STAGE1_BIAS = 0.25
STAGE2_GAIN = 3.5
STAGE2_BIAS = -0.2
COMP_E0 = 2.5e-3
COMP_RATIO = 5.0
COMP_TAU = 0.012
POWER_GAIN = 40.0
OUTPUT_LEVEL = 0.4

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


def _butter (order, fc, kind):
    return _Sos (signal.butter (order, fc, kind, fs=HIGH, output="sos"))


def _follower (tau):
    a = np.exp (-1.0 / (tau * HIGH))
    return _Sos (signal.tf2sos ([1.0 - a, 0.0], [1.0, -a]))


def _shelf_or_peak (kind, f0, gain_db, q):
    a = 10.0 ** (gain_db / 40.0)
    w = 2 * np.pi * f0 / HIGH
    c, s = np.cos (w), np.sin (w)
    alpha = s / (2 * q)
    if kind == "peak":
        b = [1 + alpha * a, -2 * c, 1 - alpha * a]
        d = [1 + alpha / a, -2 * c, 1 - alpha / a]
    else:
        sq = 2 * np.sqrt (a) * alpha
        if kind == "low":
            b = [a * ((a + 1) - (a - 1) * c + sq), 2 * a * ((a - 1) - (a + 1) * c), a * ((a + 1) - (a - 1) * c - sq)]
            d = [(a + 1) + (a - 1) * c + sq, -2 * ((a - 1) + (a + 1) * c), (a + 1) + (a - 1) * c - sq]
        else:
            b = [a * ((a + 1) + (a - 1) * c + sq), -2 * a * ((a - 1) + (a + 1) * c), a * ((a + 1) + (a - 1) * c - sq)]
            d = [(a + 1) - (a - 1) * c + sq, 2 * ((a - 1) - (a + 1) * c), (a + 1) - (a - 1) * c - sq]
    return _Sos (np.concatenate ([np.asarray (b) / d[0], np.asarray (d) / d[0]]))


class _Triode:
    def __init__ (self, gain, bias, k, tau):
        self.gain, self.bias, self.k = gain, bias, k
        self.follow = _follower (tau)

    def __call__ (self, u):
        u = self.gain * u
        b = self.bias - self.k * self.follow (np.maximum (u, 0.0))
        return -(np.tanh (u + b) - np.tanh (b))


class Amp:
    """The chain at the high rate with its state, fed block by block."""

    def __init__ (self):
        self.inp = [_butter (1, 20.0, "highpass"), _butter (1, 15000.0, "lowpass")]
        self.stage1 = _Triode (STAGE1_GAIN, STAGE1_BIAS, 0.6, 0.015)
        self.couple1 = [_butter (1, 25.0, "highpass"), _butter (1, 9000.0, "lowpass")]
        self.tone = [_shelf_or_peak ("low", 150.0, 2.0, 0.7), _shelf_or_peak ("peak", 550.0, -5.0, 0.6),
                     _shelf_or_peak ("high", 2500.0, 3.0, 0.7)]
        self.stage2 = _Triode (STAGE2_GAIN, STAGE2_BIAS, 0.5, 0.025)
        self.couple2 = _butter (1, 20.0, "highpass")
        self.comp = [_follower (COMP_TAU), _follower (COMP_TAU)]
        self.sag = _follower (0.08)
        self.out = [_butter (2, 40.0, "highpass"), _butter (2, 7000.0, "lowpass")]

    def __call__ (self, x):
        for f in self.inp:
            x = f (x)
        x = self.stage1 (x)
        for f in self.couple1:
            x = f (x)
        for f in self.tone:
            x = f (x)
        x = self.stage2 (0.5 * x)
        x = self.couple2 (x)
        e = x * x
        for f in self.comp:
            e = f (e)
        e = np.sqrt (np.maximum (e, 0.0))
        x = x * (1.0 + (e / COMP_E0) ** 2) ** (-(1.0 - 1.0 / COMP_RATIO) / 2.0)
        drive = POWER_GAIN * x
        e = np.sqrt (np.maximum (self.sag (drive * drive), 0.0))
        s = 1.0 - 0.3 * np.tanh (e)
        x = s * np.tanh (drive / s)
        for f in self.out:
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
