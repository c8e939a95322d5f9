"""Reports the levels through the engine's cabinet stage for the reference
amplifier's output on the held-out material: the convolution with the
impulse response, the -18 dB / +20 dB gains, the cabinet network as an
integrator (engine tanh approximation, step 1, mix 0.53) and the final
-20 dB, so the impulse-response level can be judged."""

import argparse
import json
import os
import sys

import numpy as np
from scipy import signal

sys.path.insert (0, os.path.dirname (os.path.abspath (__file__)))
import cab_model  # noqa: E402
import common  # noqa: E402
import make_ir  # noqa: E402


def main ():
    root = common.repo_root ()
    p = argparse.ArgumentParser (description=__doc__)
    p.add_argument ("--data", default="/tmp/ampdata/data.npz")
    p.add_argument ("--seconds", type=float, default=5.0)
    a = p.parse_args ()
    amp = np.load (a.data)["val_out"].astype (np.float64)
    amp = amp[:int (a.seconds * common.RATE)]
    ir = make_ir.read_wav24 (os.path.join (root, "resources", "models", "OrigV4mod_Sense3.wav"))
    doc = json.load (open (os.path.join (root, "resources", "models", "Cab1960Vintage_best_data_2x16.json")))
    layers = [(np.array (l["weights"][0]), np.array (l["weights"][1])) for l in doc["layers"]]
    x = (signal.fftconvolve (amp, ir)[:len (amp)] * common.CAB_INPUT_SCALE).astype (np.float32)
    out = cab_model.run_integrator_fast (layers, x, 1.0, common.CAB_MIX)

    def rms (v):
        return np.sqrt (np.mean (np.asarray (v, np.float64) ** 2))

    print ("amplifier output:    rms %.4f peak %.3f" % (rms (amp), np.max (np.abs (amp))))
    print ("cabinet-net input:   rms %.4f peak %.3f (%+.2f dB against the amplifier)"
           % (rms (x), np.max (np.abs (x)), 20 * np.log10 (rms (x) / rms (amp))))
    print ("cabinet-net output:  rms %.4f peak %.3f (%+.2f dB against its input)"
           % (rms (out), np.max (np.abs (out)), 20 * np.log10 (rms (out) / rms (x))))
    print ("after the final -20 dB the stage is %+.2f dB against the amplifier"
           % (20 * np.log10 (rms (out * 0.1) / rms (amp))))


if __name__ == "__main__":
    main ()
