"""Synthesises the cabinet impulse response and writes it as a mono 24-bit
96 kHz RIFF WAVE file.

The response is built from a magnitude curve of our own design, made
minimum phase through the real cepstrum, so that the energy sits right after
the main peak. The peak is then moved to a chosen sample index, because the
processor reports a fixed latency per rate and the onset of the response is
part of the real delay.

Magnitude design (dB, summed):
  - 4th-order high-pass at 75 Hz (closed back box, speaker below resonance)
  - low resonance: +6 dB at 110 Hz, Q 2
  - lower-mid dip: -3.5 dB at 420 Hz, Q 1
  - presence region: +4 dB at 1.3 kHz (Q 1.2) and +6 dB at 2.7 kHz (Q 1.6)
  - a few small cone break-up ripples (+-1.5 dB) between 1.5 and 4.5 kHz
  - steep roll-off: 8th-order low-pass at 5.2 kHz plus a notch near 7.5 kHz
Body after the direct part: three early box reflections (0.7, 1.3 and 2.2 ms,
-14 to -22 dB) and a diffuse tail of noise decaying with a short time constant
(--tail-ms, default 10 ms: a close-miked box, not a room), both filtered by the
same response; the tail holds about 3 % of the energy. The seed of the tail
noise is fixed.

Length: the engine's zero-latency convolution costs in proportion to the
response's length, so it is cut where the tail has died away (--length,
default 6144 samples, 64 ms) and ends in a short raised-cosine fade
(--fade-ms, default 3 ms) so there is no step at the cut. The tool refuses a cut
that leaves more than -60 dB of the total energy behind.

Level: the engine follows the convolution with -18 dB, +20 dB, the cabinet
network and -20 dB, so a passband gain of about 18 dB keeps the whole cabinet
stage within a few dB of the amplifier output (check_levels.py measures it).
The default, 18.9 dB, puts the stage 0.5 dB above the amplifier: the whole
product's headroom to -1 dBFS at the top of the drive knob and its level
at knob 0 against the dry guitar balance there.
"""

import argparse
import os
import struct
import sys

import numpy as np

sys.path.insert (0, os.path.dirname (os.path.abspath (__file__)))
import common  # noqa: E402

FFT = 1 << 17


def _peaking_db (f, f0, gain_db, q):
    a = 10.0 ** (gain_db / 40.0)
    w = f / f0
    num = (1 - w * w) ** 2 + (w * a / q) ** 2
    den = (1 - w * w) ** 2 + (w / (a * q)) ** 2
    return 10.0 * np.log10 (num / den)


def magnitude_db (f):
    f = np.maximum (f, 1e-3)
    db = -10.0 * np.log10 (1.0 + (75.0 / f) ** 8)
    db += _peaking_db (f, 110.0, 6.0, 2.0)
    db += _peaking_db (f, 420.0, -3.5, 1.0)
    db += _peaking_db (f, 1300.0, 4.0, 1.2)
    db += _peaking_db (f, 2700.0, 6.0, 1.6)
    for f0, g in ((1650.0, -1.5), (2150.0, 1.2), (3350.0, -1.4), (3900.0, 1.5), (4450.0, -1.2)):
        db += _peaking_db (f, f0, g, 6.0)
    db += -10.0 * np.log10 (1.0 + (f / 5200.0) ** 16)
    db += _peaking_db (f, 7500.0, -12.0, 3.0)
    return db


def minimum_phase (mag):
    """Minimum-phase impulse response of a full-length magnitude spectrum."""
    n = len (mag)
    cep = np.fft.ifft (np.log (np.maximum (mag, 1e-9))).real
    fold = np.zeros (n)
    fold[0] = cep[0]
    fold[1:n // 2] = 2.0 * cep[1:n // 2]
    fold[n // 2] = cep[n // 2]
    return np.fft.ifft (np.exp (np.fft.fft (fold))).real


def passband_gain_db (ir, lo=100.0, hi=4000.0):
    spec = np.abs (np.fft.rfft (ir, FFT))
    f = np.fft.rfftfreq (FFT, 1.0 / common.RATE)
    band = (f >= lo) & (f <= hi)
    return 10.0 * np.log10 (np.mean (spec[band] ** 2))


def add_body (h, tail_ms=10.0, seed=5):
    rate = common.RATE
    out = h.copy ()
    for delay_ms, gain_db in ((0.7, -14.0), (1.3, -18.0), (2.2, -22.0)):
        d = int (round (delay_ms * 1e-3 * rate))
        out[d:] += 10.0 ** (gain_db / 20.0) * h[:len (h) - d]
    rng = np.random.default_rng (seed)
    n = 30000
    t = np.arange (n) / rate
    noise = rng.standard_normal (n) * np.exp (-t / (tail_ms * 1e-3)) * np.minimum (1.0, t / 0.002)
    tail = np.convolve (noise, h[:4000])[:n]
    direct = np.sum (out[:n] ** 2)
    tail *= np.sqrt (0.03 / 0.97 * direct / np.sum (tail ** 2))
    out[:n] += tail
    return out


MAX_CUT_DB = -60.0


def energy_after_db (h, index):
    """Energy from sample index on, in dB of the whole response's energy."""
    e = h ** 2
    return 10.0 * np.log10 (max (np.sum (e[index:]), 1e-300) / np.sum (e))


def make_ir (peak_index=16, length=6144, level_db=18.9, tail_ms=10.0, fade_ms=3.0):
    """Returns the response and its cut figures (energy left after the cut and
    energy taken by the fade, both in dB of the uncut response's energy)."""
    if not tail_ms > 0.0 or not fade_ms >= 0.0:
        raise common.ExportError ("tail time constant %g ms and fade %g ms must be positive" % (tail_ms, fade_ms))
    f = np.fft.fftfreq (FFT, 1.0 / common.RATE)
    mag = 10.0 ** (magnitude_db (np.abs (f)) / 20.0)
    h = add_body (minimum_phase (mag), tail_ms)
    natural_peak = int (np.argmax (np.abs (h[:2000])))
    shift = peak_index - natural_peak
    if shift < 0:
        raise common.ExportError ("peak index %d is before the response's own onset %d" % (peak_index, natural_peak))
    fade = int (round (fade_ms * 1e-3 * common.RATE))
    take = length - shift
    if take <= 0 or fade < 0 or fade >= length - peak_index:
        raise common.ExportError ("length %d leaves no room for the peak at %d and a %d-sample fade" % (length, peak_index, fade))
    cut_db = energy_after_db (h, take)
    if cut_db > MAX_CUT_DB:
        raise common.ExportError ("cutting at %d samples leaves %.1f dB of the energy behind (at most %.0f dB); "
                                  "use a longer length or a shorter tail" % (length, cut_db, MAX_CUT_DB))
    ir = np.zeros (length)
    ir[shift:] = h[:take]
    # the pre-delay part is silence; a raised-cosine fade ends the response without a step
    if fade > 0:
        ir[-fade:] *= 0.5 * (1.0 + np.cos (np.linspace (0.0, np.pi, fade + 2)[1:-1]))
    faded = h[:take] ** 2 - ir[shift:] ** 2
    fade_db = 10.0 * np.log10 (max (np.sum (faded), 1e-300) / np.sum (h ** 2))
    ir *= 10.0 ** ((level_db - passband_gain_db (ir)) / 20.0)
    if int (np.argmax (np.abs (ir))) != peak_index:
        raise common.ExportError ("main peak moved to %d" % int (np.argmax (np.abs (ir))))
    return ir, cut_db, fade_db


def write_wav24 (path, samples, rate=common.RATE):
    a = np.asarray (samples, dtype=np.float64)
    if not np.all (np.isfinite (a)):
        raise common.ExportError ("impulse response holds NaN or infinite samples")
    if np.max (np.abs (a)) >= 1.0:
        raise common.ExportError ("impulse response peak %.3f would clip 24-bit PCM" % np.max (np.abs (a)))
    if len (a) == 0:
        raise common.ExportError ("impulse response is empty")
    q = np.round (a * 8388607.0).astype (np.int32)
    b = q.astype ("<i4").view (np.uint8).reshape (-1, 4)[:, :3].tobytes ()
    fmt = struct.pack ("<HHIIHH", 1, 1, rate, rate * 3, 3, 24)
    body = b"WAVE" + b"fmt " + struct.pack ("<I", len (fmt)) + fmt + b"data" + struct.pack ("<I", len (b)) + b
    if len (b) % 2:
        body += b"\0"
    common._atomic_write (path, b"RIFF" + struct.pack ("<I", len (body)) + body)


def read_wav24 (path):
    data = open (path, "rb").read ()
    assert data[:4] == b"RIFF" and data[8:12] == b"WAVE"
    pos = 12
    while pos < len (data):
        cid, size = data[pos:pos + 4], struct.unpack ("<I", data[pos + 4:pos + 8])[0]
        if cid == b"data":
            raw = np.frombuffer (data[pos + 8:pos + 8 + size], dtype=np.uint8).reshape (-1, 3)
            v = raw[:, 0].astype (np.int32) | (raw[:, 1].astype (np.int32) << 8) | (raw[:, 2].astype (np.int32) << 16)
            v = np.where (v >= 1 << 23, v - (1 << 24), v)
            return v / 8388607.0
        pos += 8 + size + (size & 1)
    raise ValueError ("no data chunk")


def main ():
    p = argparse.ArgumentParser (description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument ("--peak", type=int, default=16, help="sample index of the main peak (default 16, where the chain delay at 48 kHz matches the reported latency)")
    p.add_argument ("--length", type=int, default=6144, help="length in samples (default 6144)")
    p.add_argument ("--tail-ms", type=float, default=10.0, help="time constant of the diffuse tail in ms (default 10)")
    p.add_argument ("--fade-ms", type=float, default=3.0, help="length of the fade at the end in ms (default 3)")
    p.add_argument ("--level-db", type=float, default=18.9,
                    help="mean power gain between 100 Hz and 4 kHz in dB (default 18.9)")
    p.add_argument ("--out", default=os.path.join (common.repo_root (), "resources", "models", "OrigV4mod_Sense3.wav"))
    a = p.parse_args ()
    try:
        ir, cut_db, fade_db = make_ir (a.peak, a.length, a.level_db, a.tail_ms, a.fade_ms)
        write_wav24 (a.out, ir)
    except common.ExportError as e:
        print ("error: %s; nothing written" % e, file=sys.stderr)
        return 1
    print ("wrote %s: %d samples, peak %.4f at sample %d, passband gain %.2f dB"
           % (a.out, len (ir), np.max (np.abs (ir)), int (np.argmax (np.abs (ir))), passband_gain_db (ir)))
    print ("energy left after the cut %.1f dB, taken by the fade %.1f dB (of the uncut response)" % (cut_db, fade_db))
    return 0


if __name__ == "__main__":
    sys.exit (main ())
