"""Exports a trained amplifier checkpoint as the engine's one-line JSON
document and writes the amplifier golden vectors from the PyTorch forward
pass (exact torch activations, float32, output includes the skip)."""

import argparse
import os
import sys

import numpy as np
import torch

sys.path.insert (0, os.path.dirname (os.path.abspath (__file__)))
import amp_net  # noqa: E402
import common  # noqa: E402
import guitar  # noqa: E402


def golden_input (n=600):
    """A decaying plucked E4 at full drive, after the engine's drive law and
    soft clipper: moderate to high level, exercising the saturation."""
    note = guitar.pluck (329.63, 0.05, common.RATE, seed=7, brightness=0.7)[:n]
    note = note / np.max (np.abs (note)) * 0.6
    return common.soft_clip (note * common.drive_gain (1.0))


def emulate_engine (state, x):
    """The C++ step with its approximated exp/tanh (float32), to bound the
    difference the parity test must allow."""
    f32 = np.float32

    def exp_approx (v):
        v = v.astype (f32)
        k = np.rint (v * f32 (1.442695)).astype (f32)
        r = (v - k * f32 (0.693359375)) + k * f32 (0.00021219444)
        p = f32 (1) + r + r * r * (f32 (0.5) + r * (f32 (0.16666277) + r * (f32 (0.0416654) + r * (f32 (0.008395563) + r * f32 (0.0013997796)))))
        return (p * np.power (f32 (2), k)).astype (f32)

    def sigmoid (v):
        out = f32 (1) / (f32 (1) + exp_approx (np.clip (-v, -88, 88)))
        return np.where (v <= -88.37626, f32 (0), np.where (v >= 88.37626, f32 (1), out)).astype (f32)

    def tanh (v):
        a = np.abs (v).astype (f32)
        z = a * a
        small = a + a * z * (f32 (-0.3333328) + z * (f32 (0.13331442) + z * (f32 (-0.053739715) + z * (f32 (0.020639088) + z * f32 (-0.0057049887)))))
        e = np.minimum (f32 (2) * a, f32 (88))
        big = np.where (f32 (2) * a >= 88.37626, f32 (1), f32 (1) - f32 (2) / (exp_approx (e) + f32 (1)))
        return (np.sign (v) * np.where (a < 0.625, small, big)).astype (f32)

    wih = np.asarray (state["rec.weight_ih_l0"], f32)[:, 0]
    whh = np.asarray (state["rec.weight_hh_l0"], f32)
    b = (np.asarray (state["rec.bias_ih_l0"], f32) + np.asarray (state["rec.bias_hh_l0"], f32)).astype (f32)
    lw = np.asarray (state["lin.weight"], f32)[0]
    lb = f32 (state["lin.bias"][0])
    h = np.zeros (48, f32)
    c = np.zeros (48, f32)
    out = np.empty (len (x), f32)
    for n, xn in enumerate (np.asarray (x, f32)):
        z = (wih * xn + whh @ h + b).astype (f32)
        i, f, g, o = sigmoid (z[:48]), sigmoid (z[48:96]), tanh (z[96:144]), sigmoid (z[144:])
        c = (g * i + f * c).astype (f32)
        h = (tanh (c) * o).astype (f32)
        out[n] = f32 (np.dot (lw, h) + lb) + xn
    return out


def export (net, out_path, golden_path):
    state = net.export_state ()
    size = common.write_amp_json (out_path, state)
    x = golden_input ()
    y = amp_net.run (net, x)
    fast = emulate_engine (state, x)
    common.write_golden (golden_path, {"input": x, "output": y})
    return size, float (np.max (np.abs (y - fast))), float (np.max (np.abs (y)))


def main ():
    p = argparse.ArgumentParser (description=__doc__)
    root = common.repo_root ()
    p.add_argument ("checkpoint", nargs="?", help="checkpoint written by train_amp.py")
    p.add_argument ("--init-seed", type=int, help="export an untrained network of this seed instead")
    p.add_argument ("--out", default=os.path.join (root, "resources", "models", "LSTM48_load_96k.json"))
    p.add_argument ("--golden", default=os.path.join (root, "tests", "data", "amp_golden.json"))
    a = p.parse_args ()
    if a.init_seed is not None:
        torch.manual_seed (a.init_seed)
        net = amp_net.AmpNet ()
    elif a.checkpoint:
        net = amp_net.load (a.checkpoint)
    else:
        p.error ("give a checkpoint or --init-seed")
    try:
        size, diff, peak = export (net, a.out, a.golden)
    except common.ExportError as e:
        print ("error: %s; nothing written" % e, file=sys.stderr)
        return 1
    print ("wrote %s (%d bytes) and %s; golden output peak %.3f, max |torch - engine approximations| = %.3g"
           % (a.out, size, a.golden, peak, diff))
    return 0


if __name__ == "__main__":
    sys.exit (main ())
