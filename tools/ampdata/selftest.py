"""Quick checks of the writers and the engine-side formulas the tools copy.
Run: /usr/bin/python3 tools/ampdata/selftest.py"""

import os
import sys
import tempfile

import numpy as np

sys.path.insert (0, os.path.dirname (os.path.abspath (__file__)))
import common  # noqa: E402
import make_ir  # noqa: E402


def refuses (fn, *args):
    try:
        fn (*args)
    except common.ExportError as e:
        return str (e)
    raise AssertionError ("%s accepted bad input" % fn.__name__)


def good_amp ():
    return {k: np.zeros (s) for k, s in common.AMP_SHAPES.items ()}


def good_cab ():
    return [(np.zeros (k), np.zeros (b)) for k, b, _ in common.CAB_SHAPES]


def check_reference ():
    """The reference amplifier is aligned with its input, clean at knob 0 and
    free of aliases from its oversampled stages."""
    import evaluate_amp
    import refamp
    rate = common.RATE
    t = np.arange (int (0.6 * rate)) / rate
    tail = int (0.3 * rate)
    x = evaluate_amp.engine_input (0.25 * np.sin (2 * np.pi * 220.0 * t), 0.0)
    d = 100 * evaluate_amp.thd (refamp.process (x)[-tail:], 220.0)
    print ("reference THD of a -12 dBFS 220 Hz sine at knob 0: %.3f %%" % d)
    assert d <= 0.2
    # a 3.1 kHz sine at full drive through a band-limited copy of the engine's
    # soft clipper: everything not harmonic must stay far down
    f0 = 3100.0
    x = evaluate_amp.engine_input (0.5 * np.sin (2 * np.pi * f0 * t), 1.3)
    y = refamp.process (x)[-tail:].astype (np.float64)
    spec = np.abs (np.fft.rfft (y * np.hanning (len (y))))
    f = np.fft.rfftfreq (len (y), 1.0 / rate)
    harmonic = np.min (np.abs (f[:, None] - f0 * np.arange (1, 32)[None, :]), axis=1) < 20.0
    audible = (f > 20.0) & (f < 20000.0)
    worst = 20 * np.log10 (np.max (spec[audible & ~harmonic]) / np.max (spec[np.abs (f - f0) < 20.0]))
    print ("reference non-harmonic components of a 3.1 kHz sine at knob 1.3: %.1f dB" % worst)
    assert worst < -45.0


def main ():
    out = os.path.join (tempfile.mkdtemp (), "x")
    cases = []
    s = good_amp (); s["rec.weight_hh_l0"][3, 4] = np.nan; cases.append ((common.write_amp_json, s))
    s = good_amp (); s["lin.bias"] = np.array ([np.inf]); cases.append ((common.write_amp_json, s))
    s = good_amp (); s["rec.weight_hh_l0"] = np.zeros ((48, 192)); cases.append ((common.write_amp_json, s))
    s = good_amp (); del s["rec.bias_ih_l0"]; cases.append ((common.write_amp_json, s))
    c = good_cab (); c[1] = (np.full ((16, 16), np.nan), np.zeros (16)); cases.append ((common.write_cab_json, c))
    c = good_cab (); c[0] = (np.zeros ((16, 2)), np.zeros (16)); cases.append ((common.write_cab_json, c))
    c = good_cab ()[:2]; cases.append ((common.write_cab_json, c))
    for fn, arg in cases:
        print ("refused:", refuses (fn, out, arg))
        assert not os.path.exists (out)
    print ("refused:", refuses (make_ir.write_wav24, out, np.array ([0.5, np.nan])))
    print ("refused:", refuses (make_ir.write_wav24, out, np.array ([1.2, 0.0])))
    assert not os.path.exists (out)
    common.write_amp_json (out, good_amp ())
    common.write_cab_json (out + "c", good_cab ())
    assert abs (float (common.soft_clip (2.0)) - 1.0) < 1e-6 and abs (float (common.soft_clip (0.001)) - 0.001) < 1e-7
    assert [float (common.drive_db (v)) for v in (0, 0.5, 1, 1.3)] == [-60, -30, 0, 12]
    check_reference ()
    print ("all checks passed")


if __name__ == "__main__":
    main ()
