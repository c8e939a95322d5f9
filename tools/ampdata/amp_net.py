"""The amplifier network: one LSTM layer of 48 cells, a dense output and the
input added back. Its state dict names match the exported document."""

import numpy as np
import torch


class AmpNet (torch.nn.Module):
    def __init__ (self, hidden=48):
        super ().__init__ ()
        self.rec = torch.nn.LSTM (1, hidden, batch_first=True)
        self.lin = torch.nn.Linear (hidden, 1)

    def forward (self, x, state=None):
        h, state = self.rec (x, state)
        return self.lin (h) + x, state

    def export_state (self):
        sd = self.state_dict ()
        return {k: sd[k].detach ().numpy ().astype (np.float64) for k in
                ("rec.weight_ih_l0", "rec.weight_hh_l0", "rec.bias_ih_l0", "rec.bias_hh_l0",
                 "lin.weight", "lin.bias")}


def load (path):
    net = AmpNet ()
    obj = torch.load (path, map_location="cpu")
    net.load_state_dict (obj["model"] if "model" in obj else obj)
    return net


def run (net, x, block=1 << 16):
    """Runs a whole mono signal from zero state, in blocks with the state
    carried over; returns float32 output with the skip."""
    x = np.asarray (x, dtype=np.float32)
    out = np.empty (len (x), np.float32)
    state = None
    with torch.no_grad ():
        for start in range (0, len (x), block):
            t = torch.from_numpy (x[start:start + block].copy ()).view (1, -1, 1)
            y, state = net (t, state)
            out[start:start + block] = y.view (-1).numpy ()
    return out
