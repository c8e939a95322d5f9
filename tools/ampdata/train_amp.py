"""Trains the amplifier network on the material of make_dataset.py.

Truncated back-propagation through time: each worker draws segments at
random places of the training signal, runs a warm-up without gradients to
settle the state, then updates after every chunk of samples, carrying the
state forward. The loss is the error-to-signal ratio after pre-emphasis
1 - 0.85 z^-1, mixed with the plain ratio (--plain-weight) so that the
error below a few hundred hertz, which the pre-emphasis all but hides,
counts too.

A small LSTM is fastest as several one-thread processes: every worker
computes the gradient of its own part of the batch, writes it into shared
memory, and after a barrier every worker applies the same averaged gradient
to its own copy of the network with the same optimiser, so all copies stay
identical (and the run is reproducible for a given seed and worker count).

At the start of a run from --init (the start is a candidate too) and
every --val-every updates the held-out set is evaluated (split over the
workers, each piece with a warm-up taken from the signal before it) and the
best network so far (by the mean of the pre-emphasised and the plain ratio)
is written to <run>/best.pt. <run>/latest.pt holds the network, the
optimiser and the step, so --resume continues a stopped run where its last
evaluation left it; the segments drawn depend only on the seed, the worker
and the step, so a resumed run draws what the whole run would have drawn.
"""

import argparse
import math
import os
import sys
import time

import numpy as np
import torch
import torch.multiprocessing as mp

sys.path.insert (0, os.path.dirname (os.path.abspath (__file__)))
import amp_net  # noqa: E402


def pe_esr (y, t, coeff=0.85):
    py = y[:, 1:] - coeff * y[:, :-1]
    pt = t[:, 1:] - coeff * t[:, :-1]
    return torch.sum ((pt - py) ** 2) / (torch.sum (pt ** 2) + 1e-10)


def seg_esr (y, t, floor, coeff=0.85):
    if coeff:
        y = y[:, 1:] - coeff * y[:, :-1]
        t = t[:, 1:] - coeff * t[:, :-1]
    return torch.sum ((t - y) ** 2, dim=(1, 2)) / (torch.sum (t ** 2, dim=(1, 2)) + floor ** 2 * t.shape[1])


def train_loss (y, t, args):
    """ESR over the whole batch, which the loud (driven) segments dominate,
    pre-emphasised and plain, plus optionally the mean of the per-segment
    ratios, so quiet clean playing counts too, and a DC term that keeps the
    idle output at zero."""
    w = args.plain_weight
    loss = (1 - w) * pe_esr (y, t) + w * pe_esr (y, t, 0.0)
    if args.seg_weight > 0:
        per = (1 - w) * seg_esr (y, t, args.seg_floor) + w * seg_esr (y, t, args.seg_floor, 0.0)
        loss = (1 - args.seg_weight) * loss + args.seg_weight * torch.mean (per)
    if args.dc_weight > 0:
        dc = torch.mean ((torch.mean (y - t, dim=1)) ** 2) / (torch.mean (t ** 2) + 1e-10)
        loss = loss + args.dc_weight * dc
    return loss


BANDS = ((0.0, 0.4), (0.4, 0.7), (0.7, 1.0), (1.0, 1.31))


def log (args, text):
    line = "%s %s" % (time.strftime ("%H:%M:%S"), text)
    print (line, flush=True)


def lr_at (args, step):
    if step < args.warmup:
        return args.lr * (step + 1) / args.warmup
    p = min (1.0, (step - args.warmup) / max (1, args.steps - args.warmup))
    return args.lr * (args.lr_end + (1 - args.lr_end) * 0.5 * (1 + math.cos (math.pi * p)))


def save (path, obj):
    torch.save (obj, path + ".tmp")
    os.replace (path + ".tmp", path)


def val_pieces (n_val, pieces, warm):
    length = n_val // pieces
    return [(max (0, i * length - warm), i * length, (i + 1) * length if i < pieces - 1 else n_val)
            for i in range (pieces)]


def worker (rank, args, data, grads, val_stats, flags, barrier):
    torch.set_num_threads (1)
    torch.manual_seed (args.seed)
    net = amp_net.AmpNet ()
    if args.init:
        net.load_state_dict (torch.load (args.init, map_location="cpu")["model"])
    else:
        with torch.no_grad ():                       # the input is small at low drive: start more sensitive to it
            net.rec.weight_ih_l0.mul_ (args.init_input_scale)
            net.rec.weight_ih_l0[96:144].mul_ (args.init_candidate_scale)
    params = list (net.parameters ())
    sizes = [p.numel () for p in params]
    opt = torch.optim.Adam (params, lr=args.lr)
    step = 0
    best = float ("inf")
    if args.resume:
        ck = torch.load (os.path.join (args.run, "latest.pt"), map_location="cpu")
        net.load_state_dict (ck["model"])
        opt.load_state_dict (ck["optimiser"])
        step, best = ck["step"], ck["best"]
    x_train, y_train, x_val, y_val, k_val = data
    n_train = x_train.shape[0]
    span = args.warm + args.chunks * args.chunk
    pieces = val_pieces (x_val.shape[0], args.workers * args.val_per_worker, args.val_warm)
    mine = pieces[rank * args.val_per_worker:(rank + 1) * args.val_per_worker]
    t0 = time.time ()
    first = step

    def evaluate ():
        """Held-out figures of the network as it is now; True when the run ends."""
        nonlocal best
        sums = torch.zeros (4 + 2 * len (BANDS), dtype=torch.float64)
        with torch.no_grad ():
            for w, s, e in mine:
                xv = x_val[w:e].view (1, -1, 1)
                yv, _ = net (xv)
                yv = yv.view (-1).double ()[s - w:]
                tv = y_val[s:e].double ()
                py = yv[1:] - 0.85 * yv[:-1]
                pt = tv[1:] - 0.85 * tv[:-1]
                e2 = (pt - py) ** 2
                t2 = pt ** 2
                sums[0] += float (torch.sum (e2))
                sums[1] += float (torch.sum (t2))
                sums[2 + 2 * len (BANDS)] += float (torch.sum ((tv - yv) ** 2))
                sums[3 + 2 * len (BANDS)] += float (torch.sum (tv ** 2))
                kv = k_val[s + 1:e]
                for b, (lo, hi) in enumerate (BANDS):
                    m = (kv >= lo) & (kv < hi)
                    sums[2 + 2 * b] += float (torch.sum (e2[m]))
                    sums[3 + 2 * b] += float (torch.sum (t2[m]))
        val_stats[rank].copy_ (sums)
        barrier.wait ()
        if rank == 0:
            tot = val_stats.sum (0)
            pe = float (tot[0] / tot[1])
            plain = float (tot[2 + 2 * len (BANDS)] / tot[3 + 2 * len (BANDS)])
            v = 0.5 * (pe + plain)
            bands = " ".join ("%.4f" % float (tot[2 + 2 * b] / max (float (tot[3 + 2 * b]), 1e-30))
                              for b in range (len (BANDS)))
            record = {"model": net.state_dict (), "step": step, "val_esr": pe, "val_plain": plain,
                      "seed": args.seed}
            save (os.path.join (args.run, "ckpt_%05d.pt" % step), record)
            tag = ""
            if v < best:
                best = v
                save (os.path.join (args.run, "best.pt"), record)
                tag = " (best, saved)"
            save (os.path.join (args.run, "latest.pt"), dict (record, optimiser=opt.state_dict (), best=best))
            log (args, "step %d held-out ESR %.5f pre-emphasised, %.5f plain%s; by knob band %s; %.1f min"
                 % (step, pe, plain, tag, bands, (time.time () - t0) / 60))
            if (time.time () - t0) / 60.0 > args.max_minutes:
                log (args, "time limit reached")
                flags[0] = 1
            if step >= min (args.steps, args.stop_at):
                flags[0] = 1
        barrier.wait ()
        if int (flags[0]):
            if rank == 0:
                log (args, "done after %d steps, best held-out ESR %.5f" % (step, best))
            return True
        return False

    if args.init and not args.resume:
        evaluate ()                                  # the start is a candidate too
    while True:
        rng = np.random.default_rng ([args.seed, rank, step])
        starts = rng.integers (0, n_train - span, args.batch)
        idx = torch.as_tensor (starts).unsqueeze (1) + torch.arange (span).unsqueeze (0)
        xb = x_train[idx].unsqueeze (2)
        yb = y_train[idx].unsqueeze (2)
        with torch.no_grad ():
            _, state = net.rec (xb[:, :args.warm], None)
        for k in range (args.chunks):
            a = args.warm + k * args.chunk
            out, state = net (xb[:, a:a + args.chunk], state)
            loss = train_loss (out, yb[:, a:a + args.chunk], args)
            opt.zero_grad ()
            loss.backward ()
            grads[rank].copy_ (torch.cat ([p.grad.view (-1) for p in params]))
            barrier.wait ()
            g = grads.mean (0)
            off = 0
            for p, s in zip (params, sizes):
                p.grad.copy_ (g[off:off + s].view_as (p))
                off += s
            barrier.wait ()
            torch.nn.utils.clip_grad_norm_ (params, args.clip)
            for group in opt.param_groups:
                group["lr"] = lr_at (args, step)
            opt.step ()
            state = (state[0].detach (), state[1].detach ())
            step += 1
            if rank == 0 and step % args.log_every == 0:
                log (args, "step %d lr %.2e train ESR %.4f (%.2f s/step)" % (step, lr_at (args, step), float (loss),
                                                                           (time.time () - t0) / (step - first)))
            if step % args.val_every == 0 or step >= min (args.steps, args.stop_at):
                if evaluate ():
                    return


def main ():
    p = argparse.ArgumentParser (description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument ("--data", default="/tmp/ampdata/data.npz")
    p.add_argument ("--run", default="/tmp/ampdata/run")
    p.add_argument ("--seed", type=int, default=1)
    p.add_argument ("--workers", type=int, default=6)
    p.add_argument ("--batch", type=int, default=32, help="segments per worker")
    p.add_argument ("--warm", type=int, default=4096, help="warm-up samples without gradient")
    p.add_argument ("--chunk", type=int, default=2048, help="samples per update")
    p.add_argument ("--chunks", type=int, default=8, help="updates per drawn segment")
    p.add_argument ("--steps", type=int, default=6000)
    p.add_argument ("--lr", type=float, default=3e-3)
    p.add_argument ("--lr-end", type=float, default=0.03, help="final learning rate as a share of --lr")
    p.add_argument ("--warmup", type=int, default=100)
    p.add_argument ("--init", help="start from the network of this checkpoint")
    p.add_argument ("--plain-weight", type=float, default=0.5,
                    help="share of the plain (not pre-emphasised) ESR in the loss")
    p.add_argument ("--resume", action="store_true", help="continue from <run>/latest.pt")
    p.add_argument ("--init-input-scale", type=float, default=1.0,
                    help="factor on the fresh network's input weights")
    p.add_argument ("--init-candidate-scale", type=float, default=1.0,
                    help="further factor on the fresh network's input weights of the cell candidate")
    p.add_argument ("--seg-weight", type=float, default=0.0, help="share of the per-segment ESR in the loss")
    p.add_argument ("--seg-floor", type=float, default=1e-4,
                    help="pre-emphasised RMS below which a segment's ratio is damped")
    p.add_argument ("--dc-weight", type=float, default=0.0, help="weight of the DC term")
    p.add_argument ("--clip", type=float, default=1.0)
    p.add_argument ("--val-every", type=int, default=250)
    p.add_argument ("--val-per-worker", type=int, default=8)
    p.add_argument ("--val-warm", type=int, default=24000)
    p.add_argument ("--log-every", type=int, default=50)
    p.add_argument ("--stop-at", type=int, default=1 << 30,
                    help="end at this step; the learning-rate schedule still follows --steps")
    p.add_argument ("--max-minutes", type=float, default=1e9, help="safety stop at the next evaluation")
    args = p.parse_args ()
    if args.workers > 6:
        p.error ("at most 6 workers (the machine is shared)")
    os.makedirs (args.run, exist_ok=True)
    d = np.load (args.data)
    data = [torch.from_numpy (np.ascontiguousarray (d[k], dtype=np.float32)).share_memory_ ()
            for k in ("train_in", "train_out", "val_in", "val_out", "val_knob")]
    n_params = sum (q.numel () for q in amp_net.AmpNet ().parameters ())
    grads = torch.zeros (args.workers, n_params).share_memory_ ()
    val_stats = torch.zeros (args.workers, 4 + 2 * len (BANDS), dtype=torch.float64).share_memory_ ()
    flags = torch.zeros (1, dtype=torch.int32).share_memory_ ()
    barrier = mp.Barrier (args.workers)
    log (args, "training %d parameters on %.1f s, held-out %.1f s, %d workers x %d segments, %s"
         % (n_params, data[0].shape[0] / 96000, data[2].shape[0] / 96000, args.workers, args.batch, vars (args)))
    procs = [mp.Process (target=worker, args=(r, args, data, grads, val_stats, flags, barrier))
             for r in range (args.workers)]
    for q in procs:
        q.start ()
    for q in procs:
        q.join ()
    codes = [q.exitcode for q in procs]
    if any (codes):
        log (args, "worker exit codes %s" % codes)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit (main ())
