"""Makes the training material: guitar playing as DI (playing.py) through the
engine's drive law and soft clipper (each passage with its own knob value v in
0 .. 1.3), and the reference amplifier's response to it. The training and
held-out sets come from different seeds and different playing (each draws
its progressions, rhythms and riffs from its own half of the tables), so no
passage, chord or knob value is shared. Prints the long-term spectrum of the
DI by octave band."""

import argparse
import multiprocessing
import os
import sys

import numpy as np

sys.path.insert (0, os.path.dirname (os.path.abspath (__file__)))
import common  # noqa: E402
import playing  # noqa: E402
import refamp  # noqa: E402


def make (seconds, seed, variant):
    events = playing.performance (seconds, common.RATE, seed, variant)
    di = np.concatenate ([d for d, _, _ in events]).astype (np.float32)
    parts = [common.soft_clip (d * common.drive_gain (v)) for d, v, _ in events]
    knobs = np.concatenate ([np.full (len (d), v, np.float32) for d, v, _ in events])
    kinds = np.concatenate ([np.full (len (d), playing.KINDS.index (k), np.int8) for d, _, k in events])
    x = np.concatenate (parts).astype (np.float32)
    y = refamp.process (x)
    return x, y, knobs, kinds, di


def _make (args):
    return make (*args)


def main ():
    p = argparse.ArgumentParser (description=__doc__)
    p.add_argument ("--out", default="/tmp/ampdata/data.npz")
    p.add_argument ("--train-seconds", type=float, default=420.0)
    p.add_argument ("--val-seconds", type=float, default=72.0)
    p.add_argument ("--seed", type=int, default=2024)
    a = p.parse_args ()
    jobs = [(a.train_seconds, a.seed, 0), (a.val_seconds, a.seed + 1000, 1)]
    with multiprocessing.Pool (2) as pool:
        (xt, yt, kt, ct, dt), (xv, yv, kv, cv, dv) = pool.map (_make, jobs)
    os.makedirs (os.path.dirname (os.path.abspath (a.out)), exist_ok=True)
    np.savez (a.out, train_in=xt, train_out=yt, train_knob=kt, train_kind=ct,
              val_in=xv, val_out=yv, val_knob=kv, val_kind=cv, kinds=np.array (playing.KINDS))
    for name, x, y, c, di in (("train", xt, yt, ct, dt), ("held-out", xv, yv, cv, dv)):
        shares = ", ".join ("%s %.0f s" % (k, np.count_nonzero (c == i) / common.RATE)
                            for i, k in enumerate (playing.KINDS))
        print ("%s: %.1f s (%s), input peak %.3f, output peak %.3f, output rms %.4f"
               % (name, len (x) / common.RATE, shares, np.abs (x).max (), np.abs (y).max (),
                  np.sqrt (np.mean (y ** 2))))
        played = di[c != playing.KINDS.index ("tone")]
        print ("  DI octave bands (share of the energy, playing without the test tones): "
               + ", ".join ("%g-%g Hz %.1f dB" % b for b in playing.octave_bands (played, common.RATE)))
    print ("wrote", a.out)


if __name__ == "__main__":
    main ()
