"""Runs a trained amplifier network over the whole held-out set in one
continuous pass from zero state (as the engine runs it) and prints the
error-to-signal ratio, pre-emphasised (1 - 0.85 z^-1) and plain, overall
and by drive-knob range."""

import argparse
import os
import sys

import numpy as np
import torch
from scipy import signal

sys.path.insert (0, os.path.dirname (os.path.abspath (__file__)))
import amp_net  # noqa: E402
import common  # noqa: E402


def main ():
    p = argparse.ArgumentParser (description=__doc__)
    p.add_argument ("checkpoint")
    p.add_argument ("--data", default="/tmp/ampdata/data.npz")
    a = p.parse_args ()
    torch.set_num_threads (1)
    d = np.load (a.data)
    x, t, knob = d["val_in"], d["val_out"].astype (np.float64), d["val_knob"]
    net = amp_net.load (a.checkpoint)
    y = amp_net.run (net, x).astype (np.float64)
    print ("held-out %.1f s: ESR %.5f pre-emphasised, %.5f plain"
           % (len (x) / common.RATE, common.esr (t, y), common.esr (t, y, 0.0)))
    # the engine high-passes its output at 15 Hz, so an offset of the idle
    # output does not reach the listener; show the figures both ways
    b, a_ = signal.butter (2, 15.0 / (common.RATE / 2), "highpass")
    th, yh = signal.lfilter (b, a_, t), signal.lfilter (b, a_, y)
    print ("  after the engine's 15 Hz high-pass: ESR %.5f pre-emphasised" % common.esr (th, yh))
    tp, yp = common.pre_emphasis (t), common.pre_emphasis (y)
    thp, yhp = common.pre_emphasis (th), common.pre_emphasis (yh)
    for lo, hi in ((0.0, 0.4), (0.4, 0.7), (0.7, 1.0), (1.0, 1.31)):
        m = (knob >= lo) & (knob < hi)
        if np.any (m):
            print ("  knob %.1f .. %.1f: %5.1f s, output rms %.4f, ESR %.5f, after the high-pass %.5f"
                   % (lo, min (hi, 1.3), np.count_nonzero (m) / common.RATE, np.sqrt (np.mean (t[m] ** 2)),
                      np.sum ((tp[m] - yp[m]) ** 2) / np.sum (tp[m] ** 2),
                      np.sum ((thp[m] - yhp[m]) ** 2) / np.sum (thp[m] ** 2)))
    return 0


if __name__ == "__main__":
    sys.exit (main ())
