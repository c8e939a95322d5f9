"""Makes a starting network for train_amp.py --init that already has the
reference amplifier's structure, so training refines it instead of having
to find it.

Each cell is set up as a one-pole filter of a saturated copy of the input:
its candidate is tanh (w x) with w one of the saturation's gains (or a small
one, for the linear part the skip connection needs undone), its forget gate
holds a pole p (real poles log-spaced over the audio band, and 0 for a cell
that passes its candidate straight on), its input gate keeps the cell value
small so the output tanh stays near linear, and its output gate is open.
The recurrent weights start at zero (--recurrent-scale gives them a seeded
random start instead; even +-0.01 lets the cells modulate each other's gates
enough to raise the distortion of a clean sine several times over, so
training grows them from zero). The dense output is then the
least-squares fit, over part of the training material, of the cells'
outputs to the target minus the skipped input, pre-emphasised and plain
rows together, each set scaled to unit energy.
"""

import argparse
import os
import sys

import numpy as np
import torch

sys.path.insert (0, os.path.dirname (os.path.abspath (__file__)))
import amp_net  # noqa: E402
import common  # noqa: E402
import refamp  # noqa: E402

HIDDEN = 48


def structure ():
    """(input weight, pole) of every cell."""
    g = refamp.PRE_GAIN
    poles_hz = [None, 40.0, 100.0, 200.0, 450.0, 900.0, 1800.0, 3500.0, 6000.0, 9000.0, 14000.0, 22000.0]
    cells = []
    for w in (g, 2.0 * g):
        cells += [(w, hz) for hz in poles_hz]
    cells += [(0.5 * g, hz) for hz in poles_hz]
    linear = [None, 40.0, 150.0, 300.0, 600.0, 1000.0, 2000.0, 4000.0, 6000.0, 12000.0, 25000.0]
    cells += [(0.25, hz) for hz in linear]
    cells += [(4.0 * g, None)]
    assert len (cells) == HIDDEN, len (cells)
    return cells


def logit (p):
    return float (np.log (p / (1.0 - p)))


def make (seed, recurrent_scale, cell_level=0.2):
    net = amp_net.AmpNet (HIDDEN)
    gen = torch.Generator ().manual_seed (seed)
    with torch.no_grad ():
        for p in net.parameters ():
            p.zero_ ()
        whh = net.rec.weight_hh_l0
        whh.copy_ (recurrent_scale * (2.0 * torch.rand (whh.shape, generator=gen, dtype=whh.dtype) - 1.0))
        wih = net.rec.weight_ih_l0
        bias = net.rec.bias_ih_l0
        for k, (w, hz) in enumerate (structure ()):
            pole = 3.0e-4 if hz is None else float (np.exp (-2.0 * np.pi * hz / common.RATE))
            gain = cell_level * (1.0 - pole)
            bias[k] = logit (gain)                 # input gate
            bias[HIDDEN + k] = logit (pole)        # forget gate
            wih[2 * HIDDEN + k, 0] = w             # candidate
            bias[3 * HIDDEN + k] = 6.0             # output gate
    return net


def fit_output (net, x, y, block=1 << 16):
    """Least squares of lin (h) + x against y, over pre-emphasised and plain rows."""
    h = np.empty ((len (x), HIDDEN), np.float64)
    state = None
    with torch.no_grad ():
        for s in range (0, len (x), block):
            t = torch.from_numpy (np.ascontiguousarray (x[s:s + block], np.float32)).view (1, -1, 1)
            out, state = net.rec (t, state)
            h[s:s + block] = out.view (-1, HIDDEN).numpy ()
    a = np.concatenate ([h, np.ones ((len (x), 1))], axis=1)
    r = np.asarray (y, np.float64) - np.asarray (x, np.float64)
    ata = np.zeros ((HIDDEN + 1, HIDDEN + 1))
    atr = np.zeros (HIDDEN + 1)
    for coeff in (0.85, 0.0):
        ap = a[1:] - coeff * a[:-1]
        rp = r[1:] - coeff * r[:-1]
        yp = np.asarray (y[1:], np.float64) - coeff * np.asarray (y[:-1], np.float64)
        scale = 1.0 / max (np.sum (yp ** 2), 1e-30)
        ata += scale * ap.T @ ap
        atr += scale * ap.T @ rp
    sol = np.linalg.solve (ata + 1e-9 * np.trace (ata) / len (ata) * np.eye (len (ata)), atr)
    with torch.no_grad ():
        net.lin.weight.copy_ (torch.from_numpy (sol[:HIDDEN].reshape (1, -1)))
        net.lin.bias.fill_ (0.0)


def main ():
    p = argparse.ArgumentParser (description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument ("--data", default="/tmp/ampdata/data.npz")
    p.add_argument ("--out", default="/tmp/ampdata/init.pt")
    p.add_argument ("--fit-seconds", type=float, default=60.0)
    p.add_argument ("--seed", type=int, default=1)
    p.add_argument ("--recurrent-scale", type=float, default=0.0,
                    help="recurrent weights start uniform in +- this")
    a = p.parse_args ()
    d = np.load (a.data)
    n = int (a.fit_seconds * common.RATE)
    net = make (a.seed, a.recurrent_scale)
    fit_output (net, d["train_in"][:n], d["train_out"][:n])
    torch.save ({"model": net.state_dict (), "step": 0}, a.out)
    xv, yv = d["val_in"], d["val_out"]
    out = amp_net.run (net, xv)
    print ("starting network: held-out ESR %.5f pre-emphasised, %.5f plain"
           % (common.esr (yv, out), common.esr (yv, out, 0.0)))
    print ("wrote", a.out)


if __name__ == "__main__":
    main ()
