"""Synthetic guitar DI: plucked strings (Karplus-Strong with a tuned
fractional loop, pluck-position comb and a pickup resonance), arranged into
single notes, chords, palm-muted runs and dynamics."""

import numpy as np
from scipy import signal


def pluck (f0, duration, rate, seed=0, brightness=0.6, t60=None, position=None, muted=False):
    rng = np.random.default_rng (seed)
    n = int (duration * rate)
    period = rate / f0
    damp = 0.05 + 0.45 * (1.0 - brightness)           # loop low-pass (its delay counts in the loop)
    if muted:
        damp = min (0.5, damp + 0.25)
    whole = int (np.floor (period - damp - 0.0))
    frac = period - damp - whole
    taps = np.convolve ([1.0 - damp, damp], [1.0 - frac, frac])
    if t60 is None:
        t60 = 0.18 if muted else float (np.clip (4.5 * (82.4 / f0) ** 0.45, 1.0, 5.0))
    rho = 10.0 ** (-3.0 * period / rate / t60)
    taps = taps * rho
    # excitation: one period of noise, low-passed by brightness, combed by pluck position
    burst = rng.uniform (-1.0, 1.0, int (period) + 1)
    a = 0.9 - 0.8 * brightness
    burst = signal.lfilter ([1.0 - a], [1.0, -a], burst)
    if position is None:
        position = rng.uniform (0.08, 0.3)
    p = max (1, int (position * period))
    exc = np.zeros (n + 3)
    exc[:len (burst)] += burst
    exc[p:p + len (burst)] -= burst
    y = np.zeros (n + whole + 3)
    y[whole + 2:] = exc[:n + 1][:len (y) - whole - 2]
    y = run_loop (y, taps, whole)[whole + 2:whole + 2 + n]
    # fade the very end to avoid clicks when cut
    tail = min (n, int (0.01 * rate))
    y[n - tail:] *= np.linspace (1.0, 0.0, tail)
    return y


def run_loop (y, taps, whole):
    """The string's loop in place, from sample whole + 2 on, block by block:
    each block of `whole` samples depends only on earlier ones."""
    start = whole + 2
    while start < len (y):
        stop = min (start + whole, len (y))
        k = np.arange (start, stop)
        y[k] += taps[0] * y[k - whole] + taps[1] * y[k - whole - 1] + taps[2] * y[k - whole - 2]
        start = stop
    return y


def pickup (x, rate):
    b, a = signal.iirfilter (2, 4500.0 / (rate / 2), btype="lowpass", ftype="butter")
    # resonant peak of the pickup's inductance against the cable capacitance
    w0 = 2 * np.pi * 4200.0 / rate
    q = 2.2
    alpha = np.sin (w0) / (2 * q)
    bp = [alpha, 0.0, -alpha]
    ap = [1 + alpha, -2 * np.cos (w0), 1 - alpha]
    y = signal.lfilter (b, a, x) + 0.6 * signal.lfilter (bp, ap, x)
    bh, ah = signal.butter (1, 60.0 / (rate / 2), "highpass")
    return signal.lfilter (bh, ah, y)


CHORDS = [
    [0, 7, 12],                     # power chord
    [0, 7, 12, 16, 19, 24],         # open major shape
    [0, 7, 12, 15, 19, 24],         # minor
    [0, 7, 10, 16, 19],             # dominant
    [0, 5, 10, 15],                 # fourths
    [0, 4, 7, 11],                  # major seventh
]


def midi_hz (m):
    return 440.0 * 2.0 ** ((m - 69) / 12.0)


def event (kind, rng, rate):
    """One musical event of the DI as a float array (before pickup)."""
    seed = int (rng.integers (1 << 30))
    bright = rng.uniform (0.35, 0.95)
    if kind == "note":
        dur = rng.uniform (0.4, 2.5)
        m = int (rng.integers (40, 89))
        return pluck (midi_hz (m), dur, rate, seed, bright)
    if kind == "chord":
        dur = rng.uniform (0.6, 3.0)
        root = int (rng.integers (40, 60))
        shape = CHORDS[int (rng.integers (len (CHORDS)))]
        strum = rng.uniform (0.003, 0.03) * (1 if rng.random () < 0.6 else -1)
        out = np.zeros (int (dur * rate))
        order = shape if strum > 0 else shape[::-1]
        for i, iv in enumerate (order):
            off = int (abs (strum) * i * rate)
            s = pluck (midi_hz (root + iv), dur - off / rate, rate, seed + i, bright) * rng.uniform (0.6, 1.0)
            out[off:off + len (s)] += s
        return out
    if kind == "mute":
        out = []
        root = int (rng.integers (40, 52))
        step = rng.uniform (0.08, 0.25)
        for i in range (int (rng.integers (4, 12))):
            m = root + int (rng.choice ([0, 0, 0, 7, 12, 3, 5]))
            s = pluck (midi_hz (m), step, rate, seed + i, bright, muted=True) * rng.uniform (0.5, 1.0)
            if rng.random () < 0.5:
                s = s + pluck (midi_hz (m + 7), step, rate, seed + 100 + i, bright, muted=True) * 0.8
            out.append (s)
        return np.concatenate (out)
    if kind == "dyad":
        dur = rng.uniform (0.4, 2.0)
        m = int (rng.integers (45, 80))
        iv = int (rng.choice ([3, 4, 5, 7, 12]))
        return pluck (midi_hz (m), dur, rate, seed, bright) + pluck (midi_hz (m + iv), dur, rate, seed + 1, bright)
    raise ValueError (kind)


def performance (seconds, rate, seed):
    """A list of (di, knob) events totalling about `seconds`; each event has
    its own drive knob value v in 0 .. 1.3 and its own dynamic level."""
    rng = np.random.default_rng (seed)
    kinds = ["note", "chord", "mute", "dyad"]
    probs = [0.4, 0.3, 0.15, 0.15]
    events = []
    total = 0.0
    while total < seconds:
        kind = kinds[int (rng.choice (len (kinds), p=probs))]
        di = pickup (event (kind, rng, rate), rate)
        level = 10.0 ** rng.uniform (np.log10 (0.05), np.log10 (0.8))     # dynamics
        di = di / max (np.max (np.abs (di)), 1e-9) * level
        gap = np.zeros (int (rng.uniform (0.0, 0.25) * rate))
        v = float (rng.uniform (0.0, 1.3))
        events.append ((np.concatenate ([di, gap]).astype (np.float32), v))
        total += (len (di) + len (gap)) / rate
    return events
