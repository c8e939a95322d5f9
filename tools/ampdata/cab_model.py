"""Designs, trains and exports the dense cabinet network, checks that the
integrator it drives is stable at every step the engine uses, and writes
the cabinet golden vectors.

The engine runs the network as the rate of change of an integrator:
    o = net (x, y);  y += o * r;  out = x + (y - x) * mix
with r = 96000 / processing rate (0.5 .. 1.09) and mix 0.53. The network
is fitted to a speaker-like first-order dynamic of our own design, given
per 96 kHz sample:
    target (x) = L * tanh (x / L)                 cone excursion limit, L = 1.6 s
    rate (y)   = a0 * (1 + 0.35 * tanh (y / s)^2) stiffening suspension
    o (x, y)   = rate (y) * (target (x) - y)
with a0 = 1 - exp (-2 pi 5000 / 96000): a 5 kHz one-pole lag that
speeds up at large excursion and saturates gently at high level. The
input x is the convolved signal * 0.12589254 * 10; s is its level against
the amplifier output (--input-scale). The impulse response made with
make_ir.py --level-db 18.9 puts x about 20.9 dB above the amplifier output,
so s defaults to 10^(20.9 / 20) = 11.0917.

The dynamic is o_s (s x, s y) = s * o_1 (x, y), so the network is fitted at
s = 1 and the scale is folded into its first and last layers; the state
slope do/dy, and with it the stability check, does not change with s.
"""

import argparse
import math
import os
import sys

import numpy as np
import torch

sys.path.insert (0, os.path.dirname (os.path.abspath (__file__)))
import common  # noqa: E402

LIMIT = 1.6
A0 = 1.0 - math.exp (-2.0 * math.pi * 5000.0 / common.RATE)
X_RANGE = 2.5
Y_RANGE = 1.7
STEPS = (0.5, 96000.0 / 88200.0)
INPUT_SCALE = 11.0917


def design_rate (x, y, scale=1.0):
    lib = torch if isinstance (x, torch.Tensor) else np
    limit = LIMIT * scale
    return A0 * (1.0 + 0.35 * lib.tanh (y / scale) ** 2) * (limit * lib.tanh (x / limit) - y)


class CabNet (torch.nn.Module):
    def __init__ (self):
        super ().__init__ ()
        self.l1 = torch.nn.Linear (2, 16)
        self.l2 = torch.nn.Linear (16, 16)
        self.l3 = torch.nn.Linear (16, 1)

    def forward (self, xy):
        return self.l3 (torch.tanh (self.l2 (torch.tanh (self.l1 (xy)))))

    def layers (self):
        # torch keeps [out, in]; the document wants input-major [in, out]
        return [(l.weight.detach ().numpy ().T.copy (), l.bias.detach ().numpy ().copy ())
                for l in (self.l1, self.l2, self.l3)]

    def rescale (self, s):
        """Turns the net fitted at unit level into the one for inputs and
        state s times larger and an output s times larger."""
        with torch.no_grad ():
            self.l1.weight /= s
            self.l3.weight *= s
            self.l3.bias *= s


def training_points (n, gen):
    x = (torch.rand (n, generator=gen) * 2 - 1) * X_RANGE
    # most of the time y sits near the target; cover the whole box too
    near = LIMIT * torch.tanh (x / LIMIT) + torch.randn (n, generator=gen) * 0.25
    box = (torch.rand (n, generator=gen) * 2 - 1) * Y_RANGE
    pick = torch.rand (n, generator=gen) < 0.6
    y = torch.where (pick, near, box).clamp (-Y_RANGE, Y_RANGE)
    return torch.stack ([x, y], 1)


def train (seed=1, quick=False):
    torch.manual_seed (seed)
    gen = torch.Generator ().manual_seed (seed)
    net = CabNet ()
    pts = training_points (40000, gen)
    tgt = design_rate (pts[:, 0], pts[:, 1]).unsqueeze (1)
    opt = torch.optim.Adam (net.parameters (), lr=3e-3)
    for it in range (300 if quick else 6000):
        opt.zero_grad ()
        loss = torch.mean ((net (pts) - tgt) ** 2)
        loss.backward ()
        opt.step ()
        if it == 3000:
            for g in opt.param_groups:
                g["lr"] = 1e-3
    if not quick:
        lb = torch.optim.LBFGS (net.parameters (), lr=1.0, max_iter=2000, history_size=50,
                                tolerance_grad=1e-12, tolerance_change=1e-15, line_search_fn="strong_wolfe")

        def closure ():
            lb.zero_grad ()
            l = torch.mean ((net (pts) - tgt) ** 2)
            l.backward ()
            return l
        lb.step (closure)
    with torch.no_grad ():
        rms = float (torch.sqrt (torch.mean ((net (pts) - tgt) ** 2)))
    return net, rms


def fast_tanh (v):
    v = np.clip (np.asarray (v, dtype=np.float32), np.float32 (-5.7), np.float32 (5.7))
    m = v * v
    num = v * (np.float32 (2027025) + m * (np.float32 (270270) + m * (np.float32 (6930) + np.float32 (36) * m)))
    den = np.float32 (2027025) + m * (np.float32 (945945) + m * (np.float32 (51975) + m * (np.float32 (630) + m)))
    return (num / den).astype (np.float32)


def net_numpy (layers, x, y, tanh):
    (k1, b1), (k2, b2), (k3, b3) = [(np.asarray (k, np.float32), np.asarray (b, np.float32)) for k, b in layers]
    xy = np.stack ([np.asarray (x, np.float32), np.asarray (y, np.float32)], -1)
    h1 = tanh (xy @ k1 + b1)
    h2 = tanh (h1 @ k2 + b2)
    return (h2 @ k3 + b3)[..., 0]


def stability (net, scale=1.0):
    """Slope of the network output against its state over the operating box,
    and the integrator's per-step factor 1 + r * do/dy at both step ends."""
    xs = torch.linspace (-X_RANGE * scale, X_RANGE * scale, 201)
    ys = torch.linspace (-Y_RANGE * scale, Y_RANGE * scale, 201)
    gx, gy = torch.meshgrid (xs, ys, indexing="ij")
    xy = torch.stack ([gx.reshape (-1), gy.reshape (-1)], 1).requires_grad_ (True)
    o = net (xy)
    d = torch.autograd.grad (o.sum (), xy)[0][:, 1].detach ().numpy ()
    # the same slope with the engine's tanh approximation, by central difference
    layers = net.layers ()
    e = 1e-3 * scale
    x = gx.reshape (-1).numpy ()
    y = gy.reshape (-1).numpy ()
    d_fast = (net_numpy (layers, x, y + e, fast_tanh).astype (np.float64)
              - net_numpy (layers, x, y - e, fast_tanh)) / (2 * e)
    factors = [1.0 + r * np.concatenate ([d, d_fast]) for r in STEPS]
    result = {
        "slope_min": float (min (d.min (), d_fast.min ())),
        "slope_max": float (max (d.max (), d_fast.max ())),
        "factor_max_abs": float (max (np.max (np.abs (f)) for f in factors)),
    }
    result["stable"] = result["slope_max"] < 0.0 and result["factor_max_abs"] < 1.0
    return result


def run_integrator_torch (net, x, step, mix):
    """The engine's integrator in float32 with exact torch activations."""
    x = torch.tensor (np.asarray (x, dtype=np.float32))
    y = torch.zeros ((), dtype=torch.float32)
    r = torch.tensor (step, dtype=torch.float32)
    m = torch.tensor (mix, dtype=torch.float32)
    out = []
    with torch.no_grad ():
        for n in range (len (x)):
            o = net (torch.stack ([x[n], y]).unsqueeze (0))[0, 0]
            y = y + o * r
            out.append (float (x[n] + (y - x[n]) * m))
    return np.asarray (out, dtype=np.float32)


def run_integrator_fast (layers, x, step, mix):
    """The same with the engine's tanh approximation (what C++ computes)."""
    y = np.float32 (0)
    out = np.empty (len (x), np.float32)
    r, m = np.float32 (step), np.float32 (mix)
    for n, xn in enumerate (np.asarray (x, np.float32)):
        o = np.float32 (net_numpy (layers, xn, y, fast_tanh))
        y = np.float32 (y + o * r)
        out[n] = xn + (y - xn) * m
    return out


def golden_input (n=400, scale=1.0):
    # decaying plucked note at about the network's input level (peak ~1.1 s)
    t = np.arange (n) / common.RATE
    f0 = 329.63
    sig = sum (np.sin (2 * np.pi * f0 * k * t + 0.7 * k) / k ** 0.8 for k in range (1, 8))
    env = np.minimum (1.0, t / 0.0003) * np.exp (-t / 0.004)
    x = sig * env
    return (1.1 * scale * x / np.max (np.abs (x))).astype (np.float32)


def main ():
    p = argparse.ArgumentParser (description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument ("--seed", type=int, default=1)
    p.add_argument ("--quick", action="store_true", help="short fit, for a placeholder")
    p.add_argument ("--input-scale", type=float, default=INPUT_SCALE,
                    help="level of the network input against the amplifier output (default %g, +20.9 dB)" % INPUT_SCALE)
    root = common.repo_root ()
    p.add_argument ("--out", default=os.path.join (root, "resources", "models", "Cab1960Vintage_best_data_2x16.json"))
    p.add_argument ("--golden", default=os.path.join (root, "tests", "data", "cab_golden.json"))
    a = p.parse_args ()
    torch.set_num_threads (1)
    net, rms = train (a.seed, a.quick)
    print ("fit at unit level: rms error of o over the training box %.3g (design o spans about +-%.2f)" % (rms, A0 * 3))
    s = a.input_scale
    net.rescale (s)
    st = stability (net, s)
    print ("stability over x in [-%.1f, %.1f], y in [-%.1f, %.1f], r in [0.5, 1.09]: do/dy in [%.4f, %.4f], "
           "max |1 + r do/dy| = %.4f -> %s" % (X_RANGE * s, X_RANGE * s, Y_RANGE * s, Y_RANGE * s, st["slope_min"],
                                               st["slope_max"], st["factor_max_abs"],
                                               "stable" if st["stable"] else "NOT STABLE"))
    if not st["stable"]:
        print ("error: the integrator would not contract; nothing written", file=sys.stderr)
        return 1
    layers = net.layers ()
    x = golden_input (scale=s)
    ref = run_integrator_torch (net, x, 1.0, common.CAB_MIX)
    fast = run_integrator_fast (layers, x, 1.0, common.CAB_MIX)
    design = np.zeros_like (x)
    y = 0.0
    for n, xn in enumerate (x):
        y += float (design_rate (np.float64 (xn), np.float64 (y), s))
        design[n] = xn + (y - xn) * common.CAB_MIX
    print ("golden: max |torch - fastTanh| = %.3g, max |net - design| = %.3g"
           % (np.max (np.abs (ref - fast)), np.max (np.abs (ref - design))))
    try:
        size = common.write_cab_json (a.out, layers)
        common.write_golden (a.golden, {"input": x, "output": ref, "step": 1.0, "mix": common.CAB_MIX})
    except common.ExportError as e:
        print ("error: %s; nothing written" % e, file=sys.stderr)
        return 1
    print ("wrote %s (%d bytes) and %s" % (a.out, size, a.golden))
    return 0


if __name__ == "__main__":
    sys.exit (main ())
