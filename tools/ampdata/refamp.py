"""The reference amplifier the network learns: a deterministic DSP model of
a tube guitar amplifier at 96 kHz.

Chain (all filters are one-pole or biquad, run forward on the whole signal):
  1. input coupling: 1st-order high-pass 20 Hz, grid-stopper low-pass 15 kHz
  2. triode stage 1: gain 14, asymmetric curve tanh (u + b) - tanh (b),
     rest bias b0 = 0.35; the bias slides with a 15 ms follower of the
     positive drive (grid conduction charging the coupling cap, k = 0.6),
     output inverted
  3. coupling high-pass 30 Hz, Miller low-pass 9 kHz
  4. tone stack at fixed settings: low shelf +2 dB below 150 Hz, mid scoop
     -5 dB at 550 Hz (Q 0.6), high shelf +3 dB above 2.5 kHz, insertion
     loss x 0.5
  5. triode stage 2: gain 3.5, rest bias -0.25, follower 25 ms, k = 0.5
  6. coupling high-pass 25 Hz
  7. power stage: push-pull (odd-symmetric) saturation s * tanh (g u / s),
     g = 2.2, with supply sag: headroom s = 1 - 0.3 * tanh (e), e an 80 ms
     RMS follower of the power-stage drive
  8. output transformer: 2nd-order high-pass 60 Hz, 2nd-order low-pass 7 kHz,
     level x 0.9
The small-signal gain is about +33 dB: clean at low drive, crunch around
the middle of the knob, saturated at the top.
"""

import numpy as np
from scipy import signal

RATE = 96000


def _hp1 (x, fc):
    b, a = signal.butter (1, fc / (RATE / 2), "highpass")
    return signal.lfilter (b, a, x)


def _lp1 (x, fc):
    b, a = signal.butter (1, fc / (RATE / 2), "lowpass")
    return signal.lfilter (b, a, x)


def _follower (x, tau):
    a = np.exp (-1.0 / (tau * RATE))
    return signal.lfilter ([1.0 - a], [1.0, -a], x)


def _biquad (kind, f0, gain_db, q):
    a = 10.0 ** (gain_db / 40.0)
    w = 2 * np.pi * f0 / RATE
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
    return np.asarray (b) / d[0], np.asarray (d) / d[0]


def _triode (u, gain, bias, k, tau):
    u = gain * u
    b = bias - k * _follower (np.maximum (u, 0.0), tau)
    return -(np.tanh (u + b) - np.tanh (b))


def process (x):
    x = np.asarray (x, dtype=np.float64)
    x = _lp1 (_hp1 (x, 20.0), 15000.0)
    x = _triode (x, 14.0, 0.35, 0.6, 0.015)
    x = _lp1 (_hp1 (x, 30.0), 9000.0)
    for kind, f0, g, q in (("low", 150.0, 2.0, 0.7), ("peak", 550.0, -5.0, 0.6), ("high", 2500.0, 3.0, 0.7)):
        b, a = _biquad (kind, f0, g, q)
        x = signal.lfilter (b, a, x)
    x = 0.5 * x
    x = _triode (x, 3.5, -0.25, 0.5, 0.025)
    x = _hp1 (x, 25.0)
    drive = 2.2 * x
    e = np.sqrt (_follower (drive * drive, 0.08))
    s = 1.0 - 0.3 * np.tanh (e)
    x = s * np.tanh (drive / s)
    b, a = signal.butter (2, 60.0 / (RATE / 2), "highpass")
    x = signal.lfilter (b, a, x)
    b, a = signal.butter (2, 7000.0 / (RATE / 2), "lowpass")
    x = signal.lfilter (b, a, x)
    return (0.9 * x).astype (np.float32)
