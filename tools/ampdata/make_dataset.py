"""Makes the training material: synthetic guitar DI through the engine's
drive law and soft clipper (each event with its own knob value v in
0 .. 1.3), and the reference amplifier's response to it. The training and
held-out sets come from different seeds, so no note, chord or knob value
is shared."""

import argparse
import os
import sys

import numpy as np

sys.path.insert (0, os.path.dirname (os.path.abspath (__file__)))
import common  # noqa: E402
import guitar  # noqa: E402
import refamp  # noqa: E402


def make (seconds, seed):
    events = guitar.performance (seconds, common.RATE, seed)
    parts = [common.soft_clip (di * common.drive_gain (v)) for di, v in events]
    knobs = np.concatenate ([np.full (len (di), v, np.float32) for di, v in events])
    x = np.concatenate (parts).astype (np.float32)
    y = refamp.process (x)
    return x, y, knobs


def main ():
    p = argparse.ArgumentParser (description=__doc__)
    p.add_argument ("--out", default="/tmp/ampdata/data.npz")
    p.add_argument ("--train-seconds", type=float, default=480.0)
    p.add_argument ("--val-seconds", type=float, default=60.0)
    p.add_argument ("--seed", type=int, default=2024)
    a = p.parse_args ()
    xt, yt, kt = make (a.train_seconds, a.seed)
    xv, yv, kv = make (a.val_seconds, a.seed + 1000)
    os.makedirs (os.path.dirname (os.path.abspath (a.out)), exist_ok=True)
    np.savez (a.out, train_in=xt, train_out=yt, train_knob=kt, val_in=xv, val_out=yv, val_knob=kv)
    for name, x, y in (("train", xt, yt), ("held-out", xv, yv)):
        print ("%s: %.1f s, input peak %.3f, output peak %.3f, output rms %.4f"
               % (name, len (x) / common.RATE, np.abs (x).max (), np.abs (y).max (), np.sqrt (np.mean (y ** 2))))
    print ("wrote", a.out)


if __name__ == "__main__":
    main ()
