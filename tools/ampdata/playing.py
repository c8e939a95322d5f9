"""Guitar playing as a DI signal, with a real guitar's balance: the low
strings at full energy. Passages of five kinds (strums, ringing chords and
arpeggios, palm-muted chugs, single-note lines with bends, slides and
vibrato, and test tones: sines and sweeps from 40 Hz to 10 kHz), in standard,
drop-D and seven-string tuning, from pianissimo to hard picking.

Plucked strings are Karplus-Strong loops (guitar.py) excited by the string's
plucked shape (a triangle with its apex at the plucking point, plus a little
pick noise), so the fundamental carries the energy a string gives; notes whose
pitch moves are additive (harmonics with their own decays along a pitch
curve). The pickup is a resonant low-pass (4.5 kHz, a peak at 4.2 kHz) and a
second-order coupling high-pass at 45 Hz.

Every passage has its own knob value (0 .. 1.3, spread evenly: one in each
quarter of the range per four passages) and a peak level
(uniform in dB between -30 and -3 dBFS); strokes vary around it. The
training and held-out sets use different seeds and different playing: each
draws its chord progressions, rhythm patterns and riffs from its own half of
the tables below."""

import numpy as np
from scipy import signal

import guitar


VELOCITY = 0.3
PICK_NOISE = 0.1
RESONANCE = 0.35

KINDS = ("strum", "chord", "chug", "line", "tone")
SHARES = (0.24, 0.14, 0.2, 0.26, 0.16)

TUNINGS = {
    "standard": [40, 45, 50, 55, 59, 64],
    "drop-d": [38, 45, 50, 55, 59, 64],
    "seven": [35, 40, 45, 50, 55, 59, 64],
}

# Chord shapes as frets from the lowest string (None: not played), on a
# six-string standard neck; moved up by `capo` frets for barre positions.
SHAPES = [
    [0, 2, 2, 1, 0, 0],            # E major
    [None, 0, 2, 2, 2, 0],         # A major
    [0, 2, 2, 0, 0, 0],            # E minor
    [None, 0, 2, 2, 1, 0],         # A minor
    [3, 2, 0, 0, 0, 3],            # G major
    [None, 3, 2, 0, 1, 0],         # C major
    [None, None, 0, 2, 3, 2],      # D major
    [0, 2, 0, 1, 0, 0],            # E7
    [None, 0, 2, 0, 2, 0],         # A7
    [0, 2, 2, None, None, None],   # E5 (power chord)
    [None, 0, 2, 2, None, None],   # A5
    [0, 0, 2, 2, 0, 0],            # Esus-ish open voicing
]

RHYTHMS = [
    "D.D.DUDU",
    "D..UD.DU",
    "DUDUDUDU",
    "D.DUD.DU",
    "D...D.DU",
    "D.UUDU.U",
    "DDUDDUDU",
    "D..U.UDU",
]

CHUGS = [
    "xxxxxxxx",
    "xx.xxx.x",
    "x.xxO.xx",
    "xxxxOxxx",
    "x.x.xxO.",
    "xxOxxxOx",
]

SCALES = [
    [0, 3, 5, 7, 10],             # minor pentatonic
    [0, 2, 3, 5, 7, 8, 10],       # natural minor
    [0, 2, 4, 7, 9],              # major pentatonic
    [0, 2, 4, 5, 7, 9, 11],       # major
    [0, 3, 5, 6, 7, 10],          # blues
    [0, 2, 3, 5, 7, 9, 10],       # dorian
]


def midi_hz (m):
    return 440.0 * 2.0 ** ((m - 69) / 12.0)


def pluck_shape (f0, duration, rate, rng, brightness=0.6, position=None, muted=False, t60=None):
    """A plucked string: a Karplus-Strong loop started from the plucked shape."""
    n = int (duration * rate)
    if n <= 8:
        return np.zeros (max (n, 0))
    period = rate / f0
    damp = 0.05 + 0.45 * (1.0 - brightness)
    if muted:
        damp = min (0.5, damp + 0.3)
    whole = int (np.floor (period - damp))
    frac = period - damp - whole
    taps = np.convolve ([1.0 - damp, damp], [1.0 - frac, frac])
    if t60 is None:
        t60 = float (rng.uniform (0.12, 0.3)) if muted else float (np.clip (4.0 * (82.4 / f0) ** 0.5, 0.8, 6.0))
    taps = taps * 10.0 ** (-3.0 * period / rate / t60)
    if position is None:
        position = rng.uniform (0.1, 0.3)
    m = int (period) + 1
    s = np.arange (m) / m
    shape = np.where (s < position, s / position, (1.0 - s) / (1.0 - position))
    shape = shape - np.mean (shape)
    a = 0.9 - 0.85 * brightness
    pick = signal.lfilter ([1.0 - a], [1.0, -a], rng.uniform (-1.0, 1.0, m))
    exc = shape + PICK_NOISE * pick
    exc = np.diff (np.concatenate ([[0.0], exc]))            # the pickup senses the string's velocity
    exc = VELOCITY * exc * m / 8.0 + (1.0 - VELOCITY) * shape
    y = np.zeros (n + whole + 3)
    y[whole + 2:whole + 2 + m] = exc[:min (m, n + 1)]
    y = guitar.run_loop (y, taps, whole)[whole + 2:whole + 2 + n]
    tail = min (n, int (0.006 * rate))
    y[n - tail:] *= np.linspace (1.0, 0.0, tail)
    return y


def glide_note (f_curve, rate, rng, brightness=0.6, t60=None):
    """A note whose pitch follows f_curve (Hz per sample): harmonics of a
    plucked shape, each with its own decay, slightly stretched."""
    n = len (f_curve)
    f0 = float (f_curve[0])
    t = np.arange (n) / rate
    if t60 is None:
        t60 = float (np.clip (3.5 * (82.4 / f0) ** 0.5, 0.7, 5.0))
    position = rng.uniform (0.1, 0.3)
    phase = 2 * np.pi * np.cumsum (f_curve) / rate
    out = np.zeros (n)
    top = min (48, int (8000.0 / max (f_curve.max (), 1.0)))
    for h in range (1, top + 1):
        amp = abs (np.sin (h * np.pi * position)) / h ** 1.05 * np.exp (-h * f0 / (2500.0 + 5000.0 * brightness))
        decay = t60 / (1.0 + (h * f0 / 1800.0) ** 2)
        stretch = h * (1.0 + 0.00008 * h * h)
        out += amp * np.sin (stretch * phase + rng.uniform (0, 2 * np.pi)) * np.exp (-6.9 * t / decay)
    att = min (n, int (0.002 * rate))
    out[:att] *= np.linspace (0.0, 1.0, att)
    tail = min (n, int (0.006 * rate))
    out[n - tail:] *= np.linspace (1.0, 0.0, tail)
    return out


def pickup (x, rate):
    b, a = signal.butter (2, 4500.0 / (rate / 2), "lowpass")
    w0 = 2 * np.pi * 4200.0 / rate
    alpha = np.sin (w0) / (2 * 2.2)
    y = signal.lfilter (b, a, x) + RESONANCE * signal.lfilter ([alpha, 0.0, -alpha], [1 + alpha, -2 * np.cos (w0), 1 - alpha], x)
    bh, ah = signal.butter (2, 45.0 / (rate / 2), "highpass")
    return signal.lfilter (bh, ah, y)


def _half (table, variant):
    return table[variant::2]


def _add (out, start, sig):
    if start >= len (out):
        return
    k = min (len (sig), len (out) - start)
    out[start:start + k] += sig[:k]


def _tuning (rng):
    names = list (TUNINGS)
    return TUNINGS[names[int (rng.choice (len (names), p=[0.7, 0.15, 0.15]))]]


def _chord_notes (rng, tuning, variant):
    shapes = _half (SHAPES, variant)
    shape = list (shapes[int (rng.integers (len (shapes)))])
    capo = int (rng.choice ([0, 0, 0, 1, 2, 3, 5, 7]))
    low = tuning[:len (tuning) - 6]
    strings = tuning[-6:]
    notes = [s + f + capo for s, f in zip (strings, shape) if f is not None]
    if low and shape[0] is not None and rng.random () < 0.7:
        notes = [low[0] + shape[0] + capo] + notes          # the seven-string's B under the chord
    if tuning[0] == 38 and shape[0] is not None:
        notes[0] = 38 + capo if rng.random () < 0.5 else notes[0]
    return notes


def _meter (rng, slowest, fastest, eighths):
    """A tuning and the length of one step of the pattern (an eighth or a sixteenth)."""
    tuning = _tuning (rng)
    bpm = rng.uniform (slowest, fastest)
    return tuning, 60.0 / bpm / (2 if rng.random () < eighths else 4)


def strum (seconds, rate, rng, variant, level):
    tuning, sub = _meter (rng, 70, 150, 0.7)
    rhythms = _half (RHYTHMS, variant)
    out = np.zeros (int (seconds * rate) + rate)
    t = 0.0
    bright = rng.uniform (0.4, 0.9)
    while t < seconds:
        notes = _chord_notes (rng, tuning, variant)
        pattern = rhythms[int (rng.integers (len (rhythms)))]
        strokes = [(i * sub, c) for i, c in enumerate (pattern) if c != "."]
        bar = len (pattern) * sub
        for j, (off, c) in enumerate (strokes):
            nxt = strokes[j + 1][0] if j + 1 < len (strokes) else bar
            dur = nxt - off + 0.02
            down = c == "D"
            order = notes if down else notes[::-1][:int (rng.integers (3, len (notes) + 1))]
            spread = rng.uniform (0.004, 0.025)
            accent = 10.0 ** (rng.uniform (-6, 0) / 20.0) * (1.0 if down else 0.7)
            for i, m in enumerate (order):
                s = pluck_shape (midi_hz (m), dur, rate, rng, bright + rng.uniform (-0.1, 0.1))
                _add (out, int ((t + off + i * spread) * rate), s * accent * rng.uniform (0.7, 1.0))
        t += bar
    return out[:int (seconds * rate)]


def chord (seconds, rate, rng, variant, level):
    tuning = _tuning (rng)
    out = np.zeros (int (seconds * rate) + rate)
    t = 0.0
    bright = rng.uniform (0.35, 0.9)
    while t < seconds:
        notes = _chord_notes (rng, tuning, variant)
        ring = rng.uniform (1.2, 3.0)
        if rng.random () < 0.5:                      # one slow strum, let ring
            spread = rng.uniform (0.01, 0.06)
            for i, m in enumerate (notes):
                s = pluck_shape (midi_hz (m), ring - i * spread, rate, rng, bright)
                _add (out, int ((t + i * spread) * rate), s * rng.uniform (0.6, 1.0))
        else:                                        # arpeggio
            step = rng.uniform (0.12, 0.3)
            order = notes + notes[-2:0:-1] if rng.random () < 0.5 else notes
            for i, m in enumerate (order):
                s = pluck_shape (midi_hz (m), ring, rate, rng, bright)
                _add (out, int ((t + i * step) * rate), s * rng.uniform (0.5, 1.0))
            ring = max (ring, len (order) * step)
        t += ring
    return out[:int (seconds * rate)]


def chug (seconds, rate, rng, variant, level):
    tuning, sub = _meter (rng, 90, 180, 0.5)
    low = tuning[0]
    patterns = _half (CHUGS, variant)
    out = np.zeros (int (seconds * rate) + rate)
    t = 0.0
    bright = rng.uniform (0.4, 0.9)
    while t < seconds:
        root = low + int (rng.choice ([0, 0, 0, 1, 3, 5, 7]))
        pattern = patterns[int (rng.integers (len (patterns)))]
        for i, c in enumerate (pattern):
            if c == ".":
                continue
            open_hit = c == "O"
            dur = (2.5 if open_hit else 1.0) * sub + 0.01
            voices = [root, root + 7] + ([root + 12] if rng.random () < 0.5 else [])
            hit = 10.0 ** (rng.uniform (-5, 0) / 20.0)
            for k, m in enumerate (voices):
                s = pluck_shape (midi_hz (m), dur, rate, rng, bright, muted=not open_hit)
                _add (out, int ((t + i * sub + k * 0.003) * rate), s * hit * (1.0 if k == 0 else 0.8))
        t += len (pattern) * sub
    return out[:int (seconds * rate)]


def line (seconds, rate, rng, variant, level):
    tuning = _tuning (rng)
    scales = _half (SCALES, variant)
    scale = scales[int (rng.integers (len (scales)))]
    key = tuning[0] + int (rng.integers (0, 12))
    low_riff = rng.random () < 0.45                  # bass-register riff on the low strings
    lo, hi = (tuning[0], tuning[0] + 17) if low_riff else (tuning[0] + 5, tuning[0] + 41)
    pitches = [key + o + 12 * k for k in range (-2, 5) for o in scale]
    pitches = [p for p in pitches if lo <= p <= hi]
    bpm = rng.uniform (70, 160)
    out = np.zeros (int (seconds * rate) + rate)
    t = 0.0
    i = int (rng.integers (len (pitches)))
    bright = rng.uniform (0.35, 0.95)
    while t < seconds:
        dur = 60.0 / bpm * float (rng.choice ([0.25, 0.5, 0.5, 1.0, 1.5, 2.0]))
        i = int (np.clip (i + rng.integers (-2, 3), 0, len (pitches) - 1))
        m = pitches[i]
        hit = 10.0 ** (rng.uniform (-8, 0) / 20.0)
        r = rng.random ()
        n = int ((dur + 0.03) * rate)
        if r < 0.3 and dur >= 0.2:                   # bend, slide or vibrato
            f = np.full (n, midi_hz (m))
            tt = np.arange (n) / rate
            kind = rng.integers (3)
            if kind == 0:
                up = float (rng.choice ([1, 2]))
                ramp = np.clip ((tt - 0.05) / rng.uniform (0.06, 0.2), 0.0, 1.0)
                f = midi_hz (m) * 2.0 ** (up * ramp / 12.0)
            elif kind == 1:
                target = pitches[int (np.clip (i + rng.choice ([-2, -1, 1, 2]), 0, len (pitches) - 1))]
                ramp = np.clip ((tt - 0.5 * dur) / 0.08, 0.0, 1.0)
                f = midi_hz (m) * 2.0 ** ((target - m) * ramp / 12.0)
            else:
                f = midi_hz (m) * 2.0 ** (0.4 * np.sin (2 * np.pi * rng.uniform (4.5, 6.5) * tt) *
                                          np.clip (tt / 0.3, 0, 1) / 12.0)
            s = glide_note (f, rate, rng, bright)
            s = s / max (np.max (np.abs (s)), 1e-9) * 0.6
        else:
            s = pluck_shape (midi_hz (m), dur + 0.03, rate, rng, bright, muted=rng.random () < 0.1)
        _add (out, int (t * rate), s * hit)
        t += dur
    return out[:int (seconds * rate)]


def tone (seconds, rate, rng, variant, level):
    """Sines at fixed frequencies and logarithmic sweeps, 40 Hz to 10 kHz."""
    out = []
    t = 0.0
    while t < seconds:
        d = rng.uniform (0.4, 1.2) if rng.random () < 0.5 else rng.uniform (1.5, 3.0)
        tt = np.arange (int (d * rate)) / rate
        if d < 1.3:
            f = 10.0 ** rng.uniform (np.log10 (40.0), np.log10 (10000.0))
            s = np.sin (2 * np.pi * f * tt)
        else:
            f1, f2 = (40.0, 10000.0) if rng.random () < 0.5 else (10000.0, 40.0)
            k = np.log (f2 / f1) / d
            s = np.sin (2 * np.pi * f1 * (np.exp (k * tt) - 1.0) / k)
        fade = np.clip (np.minimum (tt, d - tt) / 0.01, 0.0, 1.0)
        s = s * fade * 10.0 ** (rng.uniform (-10, 0) / 20.0)
        out.append (s)
        out.append (np.zeros (int (rng.uniform (0.05, 0.2) * rate)))
        t += d
    return np.concatenate (out)


GENERATORS = {"strum": strum, "chord": chord, "chug": chug, "line": line, "tone": tone}


def performance (seconds, rate, seed, variant):
    """A list of (di, knob, kind) passages totalling about `seconds`."""
    rng = np.random.default_rng (seed)
    events = []
    total = 0.0
    kinds, knobs = [], []
    while total < seconds:
        if not kinds:                                # every kind in its share, in a fresh order
            kinds = list (rng.permutation ([k for k, s in zip (KINDS, SHARES) for _ in range (int (round (s * 20)))]))
        if not knobs:                                # knob values spread evenly over the range
            knobs = list ((rng.permutation (4) + rng.uniform (0.0, 1.0, 4)) * 1.3 / 4)
        kind = kinds.pop ()
        length = rng.uniform (2.0, 6.0)
        di = GENERATORS[kind] (length, rate, rng, variant, 1.0)
        if kind != "tone":
            di = pickup (di, rate)
        peak_db = rng.uniform (-30.0, -3.0)
        di = di / max (np.max (np.abs (di)), 1e-9) * 10.0 ** (peak_db / 20.0)
        gap = np.zeros (int (rng.uniform (0.05, 0.3) * rate))
        v = float (knobs.pop ())
        events.append ((np.concatenate ([di, gap]).astype (np.float32), v, kind))
        total += (len (di) + len (gap)) / rate
    return events


def octave_bands (x, rate, lo=20.0, hi=20480.0):
    """Share of the signal's energy in each octave band from lo, in dB."""
    spec = np.abs (np.fft.rfft (np.asarray (x, np.float64))) ** 2
    f = np.fft.rfftfreq (len (x), 1.0 / rate)
    total = np.sum (spec[1:])
    bands = []
    a = lo
    while a < hi:
        m = (f >= a) & (f < 2 * a)
        bands.append ((a, 2 * a, 10 * np.log10 (max (np.sum (spec[m]) / total, 1e-30))))
        a *= 2
    return bands
