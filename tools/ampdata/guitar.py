"""Plucked strings: Karplus-Strong with a tuned fractional loop and a
pluck-position comb."""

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
