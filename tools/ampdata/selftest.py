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
    print ("all checks passed")


if __name__ == "__main__":
    main ()
