"""Measures an amplifier network against the reference amplifier.

Held-out mode (default): runs the network over the whole held-out set in one
continuous pass from zero state (as the engine runs it) and prints the
error-to-signal ratio, pre-emphasised (1 - 0.85 z^-1) and plain, overall, by
kind of material and by drive-knob range, then the network's response to
sines against the reference's (gain error of the fundamental from 41 to
247 Hz at knobs 0, 0.6 and 1.3; THD of a -12 dBFS 220 Hz sine).

DI mode (--di FILE.wav --knob K): takes any WAV file (any rate, the first
channel), resamples it to the model rate, puts it through the engine's drive
law and soft clipper at knob K and through the reference amplifier and the
network, and prints one name=value per line: the pre-emphasised and the plain
ratio and the network's gain error against the reference in the 40-80,
80-160 and 160-320 Hz octaves.

The network is the committed one in resources/models/ unless a checkpoint
of train_amp.py or another document is given."""

import argparse
import json
import math
import os
import sys
from fractions import Fraction

import numpy as np
import torch
from scipy import signal
from scipy.io import wavfile

sys.path.insert (0, os.path.dirname (os.path.abspath (__file__)))
import amp_net  # noqa: E402
import common  # noqa: E402
import refamp  # noqa: E402

BANDS = ((0.0, 0.4), (0.4, 0.7), (0.7, 1.0), (1.0, 1.31))
OCTAVES = ((40.0, 80.0), (80.0, 160.0), (160.0, 320.0))
SINE_HZ = (41.2, 55.0, 82.4, 110.0, 165.0, 247.0)


def load_network (path):
    if path.endswith (".json"):
        doc = json.load (open (path))
        net = amp_net.AmpNet ()
        net.load_state_dict ({k: torch.tensor (np.asarray (v, np.float32)) for k, v in doc["state_dict"].items ()})
        return net
    return amp_net.load (path)


def read_wav (path):
    rate, data = wavfile.read (path)
    data = np.asarray (data)
    if data.ndim > 1:
        data = data[:, 0]
    if data.dtype.kind == "i":
        data = data / float (2 ** (8 * data.dtype.itemsize - 1))
    elif data.dtype.kind == "u":
        data = (data - 128.0) / 128.0
    data = data.astype (np.float64)
    if rate != common.RATE:
        ratio = Fraction (common.RATE, rate).limit_denominator (1000)
        data = signal.resample_poly (data, ratio.numerator, ratio.denominator)
    return data


def engine_input (di, knob):
    return common.soft_clip (np.asarray (di, np.float32) * common.drive_gain (knob))


def band_gain_db (ref, net, lo, hi):
    f = np.fft.rfftfreq (len (ref), 1.0 / common.RATE)
    m = (f >= lo) & (f < hi)
    r = np.sum (np.abs (np.fft.rfft (ref)[m]) ** 2)
    n = np.sum (np.abs (np.fft.rfft (net)[m]) ** 2)
    return 10.0 * math.log10 (max (n, 1e-30) / max (r, 1e-30))


def di_mode (net, path, knob):
    x = engine_input (read_wav (path), knob)
    t = refamp.process (x).astype (np.float64)
    y = amp_net.run (net, x).astype (np.float64)
    print ("seconds=%.3f" % (len (x) / common.RATE))
    print ("knob=%g" % knob)
    print ("esr_pre_emphasised=%.5f" % common.esr (t, y))
    print ("esr_plain=%.5f" % common.esr (t, y, 0.0))
    for lo, hi in OCTAVES:
        print ("gain_error_%d_%d_hz_db=%+.2f" % (lo, hi, band_gain_db (t, y, lo, hi)))


def harmonic (y, f0):
    """Amplitude of the component at f0 (Hann window, so the fundamental's
    leakage stays far below any harmonic worth measuring)."""
    w = np.hanning (len (y))
    ph = 2 * np.pi * f0 * np.arange (len (y)) / common.RATE
    return abs (2.0 * np.sum (w * y * np.exp (-1j * ph)) / np.sum (w))


def thd (y, f0):
    return math.sqrt (sum (harmonic (y, k * f0) ** 2 for k in range (2, 11))) / harmonic (y, f0)


def sine_response (net):
    rate = common.RATE
    seconds = 0.8
    t = np.arange (int (seconds * rate)) / rate
    tail = int (0.4 * rate)
    for knob in (0.0, 0.6, 1.3):
        errors = []
        for f in SINE_HZ:
            x = engine_input (0.25 * np.sin (2 * np.pi * f * t), knob)
            r = refamp.process (x)[-tail:]
            y = amp_net.run (net, x)[-tail:]
            errors.append ("%g Hz %+.2f" % (f, 20 * math.log10 (harmonic (y, f) / harmonic (r, f))))
        print ("  -12 dBFS sines, knob %.1f, network against reference (dB): %s" % (knob, ", ".join (errors)))
    for knob in (0.0, 0.3):
        x = engine_input (0.25 * np.sin (2 * np.pi * 220.0 * t), knob)
        r = refamp.process (x)[-tail:]
        y = amp_net.run (net, x)[-tail:]
        print ("  THD of a -12 dBFS 220 Hz sine at knob %.1f: network %.3f %%, reference %.3f %%"
               % (knob, 100 * thd (y, 220.0), 100 * thd (r, 220.0)))


def held_out (net, path):
    d = np.load (path)
    x, t, knob = d["val_in"], d["val_out"].astype (np.float64), d["val_knob"]
    kind = d["val_kind"] if "val_kind" in d else None
    names = [str (k) for k in d["kinds"]] if "kinds" in d else []
    y = amp_net.run (net, x).astype (np.float64)
    print ("held-out %.1f s: ESR %.5f pre-emphasised, %.5f plain"
           % (len (x) / common.RATE, common.esr (t, y), common.esr (t, y, 0.0)))
    # the engine high-passes its output at 15 Hz, so an offset of the idle
    # output does not reach the listener; show the figures both ways
    b, a = signal.butter (2, 15.0 / (common.RATE / 2), "highpass")
    th, yh = signal.lfilter (b, a, t), signal.lfilter (b, a, y)
    print ("  after the engine's 15 Hz high-pass: ESR %.5f pre-emphasised, %.5f plain"
           % (common.esr (th, yh), common.esr (th, yh, 0.0)))
    groups = [("knob %.1f .. %.1f" % (lo, min (hi, 1.3)), (knob >= lo) & (knob < hi)) for lo, hi in BANDS]
    if kind is not None:
        groups += [(name, kind == i) for i, name in enumerate (names)]
    for label, m in groups:
        if np.any (m):
            print ("  %-16s %5.1f s, output rms %.4f, ESR %.5f pre-emphasised, %.5f plain"
                   % (label, np.count_nonzero (m) / common.RATE, np.sqrt (np.mean (t[m] ** 2)),
                      common.esr (t, y, mask=m), common.esr (t, y, 0.0, m)))
    print ("  gain error over the held-out set, by octave: "
           + ", ".join ("%g-%g Hz %+.2f dB" % (lo, hi, band_gain_db (t, y, lo, hi)) for lo, hi in OCTAVES))


def main ():
    root = common.repo_root ()
    p = argparse.ArgumentParser (description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument ("checkpoint", nargs="?", default=os.path.join (root, "resources", "models", "LSTM48_load_96k.json"),
                    help="checkpoint of train_amp.py or an exported document (default: the committed network)")
    p.add_argument ("--data", default="/tmp/ampdata/data.npz")
    p.add_argument ("--di", help="WAV file to run through the reference amplifier and the network")
    p.add_argument ("--knob", type=float, default=0.5, help="drive knob value (0 .. 1.3) for --di")
    p.add_argument ("--no-sines", action="store_true", help="skip the sine measurements of the held-out mode")
    a = p.parse_args ()
    torch.set_num_threads (1)
    net = load_network (a.checkpoint)
    if a.di:
        if not 0.0 <= a.knob <= 1.3:
            p.error ("--knob must lie in 0 .. 1.3")
        di_mode (net, a.di, a.knob)
        return 0
    held_out (net, a.data)
    if not a.no_sines:
        sine_response (net)
    return 0


if __name__ == "__main__":
    sys.exit (main ())
