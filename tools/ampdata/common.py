"""Shared pieces of the data tools: the engine's drive law and soft clipper,
the error-to-signal ratio, and writers that refuse to emit files the engine's
loaders would reject."""

import json
import os

import numpy as np

RATE = 96000

# Gain the engine puts between the convolution and the cabinet network
# (-18 dB, then +20 dB of makeup).
CAB_INPUT_SCALE = 0.12589254 * 10.0
CAB_MIX = 0.53


class ExportError (ValueError):
    pass


def drive_db (v):
    """Drive of the gain knob in dB, v in 0 .. 1.3, as the engine computes it."""
    v = np.asarray (v, dtype=np.float32)
    divisor = np.float32 (1.3) - np.float32 (1.0)
    return np.where (v <= 1.0, 60.0 * v - 60.0, (v - 1.0) * 12.0 / divisor).astype (np.float32)


def drive_gain (v):
    db = drive_db (v)
    return np.where (db > -100.0, np.power (10.0, db / 20.0), 0.0).astype (np.float32)


def soft_clip (x):
    """The engine's soft clipper: slope 1 at 0, exactly 1 from 15/14 up."""
    x = np.asarray (x, dtype=np.float32) * np.float32 (0.93333334)
    x = np.clip (x, -1.0, 1.0)
    x5 = x * x * (x * x) * x
    s = x5 * x5 * x5 * np.float32 (0.06666667)
    return ((x - s) * np.float32 (1.0714285)).astype (np.float32)


def pre_emphasis (x, coeff=0.85):
    x = np.asarray (x, dtype=np.float64)
    y = x.copy ()
    y[1:] -= coeff * x[:-1]
    return y


def esr (target, output, coeff=0.85, mask=None):
    """Error-to-signal ratio after the pre-emphasis filter 1 - coeff z^-1,
    over the samples of mask (a boolean array) when given."""
    t = pre_emphasis (target, coeff)
    o = pre_emphasis (output, coeff)
    if mask is not None:
        t, o = t[mask], o[mask]
    return float (np.sum ((t - o) ** 2) / max (np.sum (t ** 2), 1e-30))


def _check_finite (name, values):
    a = np.asarray (values, dtype=np.float64)
    if not np.all (np.isfinite (a)):
        bad = int (np.size (a) - np.count_nonzero (np.isfinite (a)))
        raise ExportError ("%s holds %d NaN or infinite value(s)" % (name, bad))
    if np.any (np.abs (a) > 3.0e38):
        raise ExportError ("%s holds values outside single precision" % name)


def _check_shape (name, values, shape):
    a = np.asarray (values)
    if a.shape != tuple (shape):
        raise ExportError ("%s has shape %s, expected %s" % (name, a.shape, tuple (shape)))


def _rows (a):
    a = np.asarray (a, dtype=np.float32)
    return [[float (v) for v in row] for row in a]


AMP_SHAPES = {
    "rec.weight_ih_l0": (192, 1),
    "rec.weight_hh_l0": (192, 48),
    "rec.bias_ih_l0": (192,),
    "rec.bias_hh_l0": (192,),
    "lin.weight": (1, 48),
    "lin.bias": (1,),
}


def amp_document (state):
    """Builds the amplifier document from a dict of arrays named like the
    PyTorch state dict (gate order input, forget, cell candidate, output)."""
    sd = {}
    for name, shape in AMP_SHAPES.items ():
        if name not in state:
            raise ExportError ("missing weight array %s" % name)
        a = np.asarray (state[name], dtype=np.float64)
        _check_shape (name, a, shape)
        _check_finite (name, a)
        a = a.astype (np.float32)
        sd[name] = _rows (a) if a.ndim == 2 else [float (v) for v in a]
    model_data = {
        "model": "SimpleRNN",
        "input_size": 1,
        "skip": 1,
        "output_size": 1,
        "unit_type": "LSTM",
        "num_layers": 1,
        "hidden_size": 48,
        "bias_fl": True,
    }
    return {"model_data": model_data, "state_dict": sd}


def write_amp_json (path, state):
    doc = amp_document (state)
    text = json.dumps (doc, separators=(", ", ": "), allow_nan=False)
    _atomic_write (path, text.encode ("utf-8"))
    return len (text)


CAB_SHAPES = [((2, 16), (16,), "tanh"), ((16, 16), (16,), "tanh"), ((16, 1), (1,), "")]


def cab_document (layers):
    """layers: three (kernel input-major [in, out], bias [out]) pairs."""
    if len (layers) != 3:
        raise ExportError ("cabinet network needs 3 dense layers, got %d" % len (layers))
    out = []
    for index, ((kernel, bias), (kshape, bshape, activation)) in enumerate (zip (layers, CAB_SHAPES)):
        name = "layer %d" % (index + 1)
        _check_shape (name + " kernel", kernel, kshape)
        _check_shape (name + " bias", bias, bshape)
        _check_finite (name + " kernel", kernel)
        _check_finite (name + " bias", bias)
        out.append ({
            "type": "dense",
            "activation": activation,
            "shape": [None, kshape[1]],
            "weights": [_rows (kernel), [float (v) for v in np.asarray (bias, dtype=np.float32)]],
        })
    return {"in_shape": [None, 2], "layers": out}


def write_cab_json (path, layers):
    doc = cab_document (layers)
    text = json.dumps (doc, indent=4, allow_nan=False)
    _atomic_write (path, text.encode ("utf-8"))
    return len (text)


def write_golden (path, doc):
    for key, value in doc.items ():
        if isinstance (value, (list, np.ndarray)):
            _check_finite (key, value)
    clean = {}
    for key, value in doc.items ():
        if isinstance (value, (list, np.ndarray)):
            clean[key] = [float (np.float32 (v)) for v in np.asarray (value).ravel ()]
        else:
            clean[key] = value
    text = json.dumps (clean, allow_nan=False)
    _atomic_write (path, text.encode ("utf-8"))


def _atomic_write (path, data):
    folder = os.path.dirname (os.path.abspath (path))
    os.makedirs (folder, exist_ok=True)
    tmp = path + ".tmp"
    with open (tmp, "wb") as f:
        f.write (data)
    os.replace (tmp, path)


def repo_root ():
    return os.path.abspath (os.path.join (os.path.dirname (__file__), "..", ".."))
