"""Small additive synthesiser for the interface sounds, standard library only.

Everything is computed in Python floats from fixed seeds, so a sound comes out byte for byte
the same on every run.
"""

import math
import random
import struct
import wave

RATE = 44100
TAU = 2.0 * math.pi

# Partials (ratio, amplitude, decay per second) of the voices the sounds are built from.
VOICES = {
    # Wooden bar: a strong fundamental, the bar's high fourth and tenth, both gone quickly.
    "marimba": [(1.0, 1.0, 7.0), (3.93, 0.22, 22.0), (9.2, 0.05, 45.0)],
    # Small glockenspiel bell: inharmonic partials that ring a little.
    "bell": [(1.0, 1.0, 4.0), (2.76, 0.35, 7.0), (5.4, 0.16, 12.0), (8.93, 0.06, 18.0)],
    # Plucked string: harmonic, brighter at the start.
    "pluck": [(1.0, 1.0, 6.0), (2.0, 0.45, 10.0), (3.0, 0.22, 16.0), (4.0, 0.1, 24.0)],
    # Rounded square for the soft "bonk" of a refusal.
    "soft_square": [(1.0, 1.0, 9.0), (3.0, 0.22, 14.0), (5.0, 0.07, 20.0)],
}


def note_hz(name):
    """"A4" -> 440.0; sharps with '#'."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = steps[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        semis += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        semis -= 1
        rest = rest[1:]
    return 440.0 * 2.0 ** ((semis + 12 * (int(rest) - 4)) / 12.0)


class Buffer:
    """A mono float buffer that sounds are mixed into at given times."""

    def __init__(self, seconds):
        self.samples = [0.0] * int(round(seconds * RATE))

    def add(self, start_s, samples, gain=1.0):
        offset = int(round(start_s * RATE))
        data = self.samples
        end = min(len(data), offset + len(samples))
        for i in range(offset, end):
            data[i] += samples[i - offset] * gain


def voice(kind, freq, seconds, attack=0.003, glide_to=None):
    """One struck note of a voice; glide_to bends the pitch exponentially over the note."""
    count = int(seconds * RATE)
    out = [0.0] * count
    attack_n = max(1, int(attack * RATE))
    for ratio, amp, decay in VOICES[kind]:
        phase = 0.0
        k = math.exp(-decay / RATE)
        env = amp
        for i in range(count):
            f = freq
            if glide_to is not None:
                f = freq * (glide_to / freq) ** (i / count)
            phase += TAU * f * ratio / RATE
            rise = i / attack_n if i < attack_n else 1.0
            out[i] += math.sin(phase) * env * rise
            env *= k
    return out


def sweep(f0, f1, seconds, decay=8.0, attack=0.004):
    """A sine whose pitch slides from f0 to f1, fading out."""
    count = int(seconds * RATE)
    out = [0.0] * count
    phase = 0.0
    attack_n = max(1, int(attack * RATE))
    for i in range(count):
        t = i / RATE
        f = f0 * (f1 / f0) ** (i / count)
        phase += TAU * f / RATE
        rise = i / attack_n if i < attack_n else 1.0
        out[i] = math.sin(phase) * math.exp(-decay * t) * rise
    return out


def noise(seconds, seed, low_hz, high_hz, shape):
    """Band-limited noise (one-pole high-pass then low-pass) under an envelope shape(t 0..1)."""
    rng = random.Random(seed)
    count = int(seconds * RATE)
    out = [0.0] * count
    a_lo = math.exp(-TAU * high_hz / RATE)
    a_hi = math.exp(-TAU * low_hz / RATE)
    lp = hp_prev_in = hp_out = 0.0
    for i in range(count):
        x = rng.uniform(-1.0, 1.0)
        hp_out = a_hi * (hp_out + x - hp_prev_in)
        hp_prev_in = x
        lp = (1.0 - a_lo) * hp_out + a_lo * lp
        out[i] = lp * shape(i / count)
    return out


def swish(seconds, seed, start_hz, end_hz, peak_at=0.6):
    """Air moving past: noise whose band centre slides from start_hz to end_hz."""
    rng = random.Random(seed)
    count = int(seconds * RATE)
    out = [0.0] * count
    y1 = y2 = 0.0
    for i in range(count):
        u = i / count
        centre = start_hz * (end_hz / start_hz) ** u
        r = 0.985
        c = 2.0 * r * math.cos(TAU * centre / RATE)
        x = rng.uniform(-1.0, 1.0)
        y = (1.0 - r) * x + c * y1 - r * r * y2
        y2, y1 = y1, y
        env = (u / peak_at) if u < peak_at else (1.0 - u) / (1.0 - peak_at)
        out[i] = y * env * env
    return out


def meow(seconds, seed):
    """A small cat's call: a harmonic source with a rising then falling pitch, shaped by two
    moving vocal resonances that open from an "m" through "ee" and "ah" to "oo"."""
    rng = random.Random(seed)
    count = int(seconds * RATE)
    # Pitch contour (fraction of the call, Hz).
    pitch = [(0.0, 520.0), (0.3, 780.0), (0.62, 640.0), (1.0, 430.0)]
    # Resonances (fraction, F1, F2).
    formants = [(0.0, 300.0, 1800.0), (0.18, 420.0, 2300.0), (0.5, 850.0, 1400.0), (1.0, 450.0, 900.0)]

    def interp(table, u, column):
        for (u0, *a), (u1, *b) in zip(table, table[1:]):
            if u <= u1:
                w = (u - u0) / (u1 - u0)
                return a[column] + (b[column] - a[column]) * w
        return table[-1][column + 1]

    out = [0.0] * count
    phase = 0.0
    state = [[0.0, 0.0], [0.0, 0.0]]
    jitter = 0.0
    for i in range(count):
        u = i / count
        jitter = 0.995 * jitter + 0.005 * rng.uniform(-1.0, 1.0)
        f0 = interp(pitch, u, 0) * (1.0 + 0.02 * math.sin(TAU * 6.0 * i / RATE) + 0.3 * jitter)
        phase += TAU * f0 / RATE
        source = 0.0
        for h in range(1, 9):
            if f0 * h > 6000.0:
                break
            source += math.sin(h * phase) / h
        y_total = 0.0
        for n, column in enumerate((0, 1)):
            centre = interp(formants, u, column)
            r = 0.975 if n == 0 else 0.985
            c = 2.0 * r * math.cos(TAU * centre / RATE)
            y = (1.0 - r) * source + c * state[n][0] - r * r * state[n][1]
            state[n][1], state[n][0] = state[n][0], y
            y_total += y * (1.0 if n == 0 else 0.7)
        # Opens quickly, holds, and closes a little more slowly.
        env = min(1.0, u / 0.12) * min(1.0, (1.0 - u) / 0.3)
        out[i] = y_total * env
    return out


def finish(samples, peak_dbfs, fade_in_s=0.002, fade_out_s=0.02):
    """Fades both ends to silence and scales the peak to peak_dbfs."""
    count = len(samples)
    fi = max(1, int(fade_in_s * RATE))
    fo = max(1, int(fade_out_s * RATE))
    out = list(samples)
    for i in range(min(fi, count)):
        out[i] *= i / fi
    for i in range(min(fo, count)):
        out[count - 1 - i] *= i / fo
    peak = max(abs(x) for x in out) or 1.0
    gain = 10.0 ** (peak_dbfs / 20.0) / peak
    return [x * gain for x in out]


def write_wav(path, samples, rate=RATE, channels=1):
    """16-bit PCM; samples interleaved when channels > 1."""
    frames = bytearray()
    for x in samples:
        v = int(round(max(-1.0, min(1.0, x)) * 32767.0))
        frames += struct.pack("<h", v)
    with wave.open(str(path), "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(bytes(frames))
