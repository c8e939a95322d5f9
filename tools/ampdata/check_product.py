"""Measures the whole product with `vexa-render` (every parameter at its
default but the drive knob): the level rules on a bass-rich DI peaking at
-3 dBFS (output peak, loudness against the dry signal, loudness span from
knob 0.3 to 1.3), and the aliasing of a -6 dBFS sine at knob 1.3
(the strongest component that is not a harmonic, relative to the
fundamental, 20 Hz to 20 kHz), with the cabinet and without it. Prints one name=value per line.

Run: tools/ampdata/check_product.py --render build/bin/vexa-render"""

import argparse
import math
import os
import subprocess
import sys
import tempfile

import numpy as np
from scipy import signal
from scipy.io import wavfile

sys.path.insert (0, os.path.dirname (os.path.abspath (__file__)))
import playing  # noqa: E402

KNOBS = (0.0, 0.3, 0.6, 1.0, 1.3)


def bass_di (rate, seconds=6.0, seed=11):
    """Low E and A strings: single notes, a power chord and chugs."""
    rng = np.random.default_rng (seed)
    out = np.zeros (int (seconds * rate))
    hits = [(40, 0.0, 1.4), (45, 1.0, 1.4), (40, 2.0, 1.8), (47, 2.0, 1.8), (52, 2.0, 1.8)]
    hits += [(40, 3.5 + 0.16 * i, 0.15) for i in range (8)] + [(45, 4.9, 1.0)]
    for m, start, dur in hits:
        s = playing.pluck_shape (playing.midi_hz (m), dur, rate, rng, 0.7, muted=dur < 0.2)
        i = int (start * rate)
        out[i:i + len (s)] += s[:len (out) - i]
    out = playing.pickup (out, rate)
    return out / np.max (np.abs (out)) * 10 ** (-3 / 20)


def render (tool, x, rate, knob, folder, extra=()):
    src = os.path.join (folder, "in.wav")
    dst = os.path.join (folder, "out.wav")
    wavfile.write (src, rate, x.astype (np.float32))
    subprocess.run ([tool, src, dst, "--param", "Amp-Gain=%g" % knob] + list (extra), check=True,
                    stdout=subprocess.DEVNULL)
    _, y = wavfile.read (dst)
    return y[:, 0].astype (np.float64) if y.ndim > 1 else y.astype (np.float64)


def db (v):
    return 20 * math.log10 (max (v, 1e-20))


def worst_alias (y, f0, rate):
    y = y[len (y) // 3:]
    w = signal.windows.blackmanharris (len (y))
    spec = np.abs (np.fft.rfft (y * w))
    f = np.fft.rfftfreq (len (y), 1.0 / rate)
    k = np.arange (1, int (rate / 2 / f0) + 2)
    harmonic = np.min (np.abs (f[:, None] - f0 * k[None, :]), axis=1) < 15.0
    band = (f > 20.0) & (f < 20000.0)
    i = np.argmax (np.where (band & ~harmonic, spec, 0.0))
    fund = np.max (spec[np.abs (f - f0) < 15.0])
    return db (spec[i] / fund), f[i]


def main ():
    p = argparse.ArgumentParser (description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument ("--render", default="build/bin/vexa-render")
    a = p.parse_args ()
    with tempfile.TemporaryDirectory () as folder:
        rate = 48000
        di = bass_di (rate)
        skip = int (0.3 * rate)           # the processor's fade-in
        dry = np.sqrt (np.mean (di[skip:] ** 2))
        loud = []
        for knob in KNOBS:
            y = render (a.render, di, rate, knob, folder)
            rms = np.sqrt (np.mean (y[skip:] ** 2))
            print ("knob_%g_peak_dbfs=%.2f" % (knob, db (np.max (np.abs (y)))))
            print ("knob_%g_rms_against_dry_db=%.2f" % (knob, db (rms / dry)))
            if knob >= 0.3:
                loud.append (db (rms))
        print ("loudness_span_0.3_to_1.3_db=%.2f" % (max (loud) - min (loud)))
        # with the cabinet (the default) and without it: the cabinet takes the fundamental of 6.7 kHz far down
        for cab in (1, 0):
            for rate, f0 in ((48000, 3100.0), (48000, 6700.0), (44100, 3100.0), (44100, 6700.0)):
                t = np.arange (int (1.5 * rate)) / rate
                y = render (a.render, 0.5 * np.sin (2 * np.pi * f0 * t), rate, 1.3, folder, ["--param", "Cab-On=%d" % cab])
                level, where = worst_alias (y, f0, rate)
                print ("alias_%d_hz_at_%d%s_db=%.1f (at %.0f Hz)"
                       % (f0, rate, "" if cab else "_cabinet_off", level, where))
    return 0


if __name__ == "__main__":
    sys.exit (main ())
