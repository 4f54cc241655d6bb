"""The interface sounds, stings and the floor impact, each a function that returns samples.

The voice of the set: small wooden bars, bells and plucked strings in C major, soft attacks,
nothing harsh; rewards rise, closings fall, refusals are low and short.
"""

from synth import Buffer, meow, noise, note_hz, swish, sweep, voice


def arpeggio(kind, names, step_s, ring_s, gain=1.0, start_s=0.0, total_s=None, fall=0.85):
    total = total_s or start_s + step_s * len(names) + ring_s
    buf = Buffer(total)
    g = gain
    for i, name in enumerate(names):
        buf.add(start_s + i * step_s, voice(kind, note_hz(name), ring_s), g)
        g *= fall
    return buf


def click():
    # A soft wooden tick: a very short high bar with a breath of noise on the attack.
    buf = Buffer(0.07)
    buf.add(0.0, voice("marimba", note_hz("E6"), 0.07, attack=0.0008), 1.0)
    buf.add(0.0, noise(0.012, 11, 1500.0, 6000.0, lambda u: 1.0 - u), 0.25)
    return buf.samples


def error():
    # Two low, rounded notes stepping down.
    buf = Buffer(0.36)
    buf.add(0.0, voice("soft_square", note_hz("E3"), 0.16, attack=0.004), 1.0)
    buf.add(0.14, voice("soft_square", note_hz("C3"), 0.22, attack=0.004), 1.0)
    return buf.samples


def purchased():
    # Coins into a jar: a quick rising bell arpeggio that lands on a held chord.
    buf = arpeggio("bell", ["C6", "E6", "G6"], 0.07, 0.5, total_s=1.05, fall=1.0)
    for name in ("C6", "E6", "G6", "C7"):
        buf.add(0.24, voice("bell", note_hz(name), 0.8), 0.55)
    return buf.samples


def equip():
    # Putting something on: a short swish and a two-note pluck going up.
    buf = Buffer(0.34)
    buf.add(0.0, swish(0.12, 21, 900.0, 3200.0), 0.35)
    buf.add(0.05, voice("pluck", note_hz("G5"), 0.2), 0.9)
    buf.add(0.12, voice("pluck", note_hz("C6"), 0.22), 1.0)
    return buf.samples


def cat_meow():
    return meow(0.62, 31)


def new_item():
    # A reveal: a bright upward slide, then a ringing major chord with a sparkle on top.
    buf = Buffer(1.4)
    buf.add(0.0, sweep(note_hz("C5"), note_hz("C7"), 0.32, decay=3.0), 0.35)
    for name in ("C6", "E6", "G6", "C7"):
        buf.add(0.3, voice("bell", note_hz(name), 1.1), 0.6)
    for i, name in enumerate(("G7", "E7", "C8")):
        buf.add(0.42 + 0.09 * i, voice("bell", note_hz(name), 0.4), 0.18)
    return buf.samples


def new_song():
    # A tiny fanfare on wooden bars.
    buf = arpeggio("marimba", ["G5", "C6", "E6"], 0.11, 0.35, total_s=1.0, fall=1.0)
    for name in ("C6", "E6", "G6"):
        buf.add(0.33, voice("marimba", note_hz(name), 0.65), 0.6)
    return buf.samples


def increasing():
    # A quick climb up the scale: progress is being made.
    return arpeggio("pluck", ["C5", "D5", "E5", "G5", "A5", "C6"], 0.055, 0.22, total_s=0.58, fall=1.04).samples


def get_bonus():
    # Two bright chimes a fourth apart.
    buf = Buffer(0.7)
    buf.add(0.0, voice("bell", note_hz("E6"), 0.5), 0.8)
    buf.add(0.09, voice("bell", note_hz("A6"), 0.6), 1.0)
    return buf.samples


def pickup():
    # A coin in the hand: a short step up on a small bell.
    buf = Buffer(0.2)
    buf.add(0.0, voice("bell", note_hz("B6"), 0.06, attack=0.001), 0.8)
    buf.add(0.05, voice("bell", note_hz("E7"), 0.15, attack=0.001), 1.0)
    return buf.samples


def success():
    # Done well: a major arpeggio that comes to rest on its chord.
    buf = arpeggio("marimba", ["C5", "E5", "G5", "C6"], 0.1, 0.4, total_s=1.35, fall=1.0)
    for name in ("E5", "G5", "C6", "E6"):
        buf.add(0.42, voice("bell", note_hz(name), 0.9), 0.4)
    return buf.samples


def shop_open():
    # A harp run up into a bell: the shop's door opens.
    buf = arpeggio("pluck", ["C5", "E5", "G5", "C6", "E6"], 0.045, 0.4, total_s=0.9, fall=1.0)
    buf.add(0.22, voice("bell", note_hz("G6"), 0.65), 0.5)
    return buf.samples


def shop_close():
    buf = arpeggio("pluck", ["G5", "E5", "C5"], 0.06, 0.35, total_s=0.56, fall=0.9)
    return buf.samples


def theme_open():
    # A curtain swept aside, then a sparkle.
    buf = Buffer(0.95)
    buf.add(0.0, swish(0.4, 41, 500.0, 5000.0), 0.5)
    for i, name in enumerate(("E6", "G6", "C7")):
        buf.add(0.25 + 0.07 * i, voice("bell", note_hz(name), 0.6), 0.55)
    return buf.samples


def theme_close():
    buf = Buffer(0.6)
    buf.add(0.0, swish(0.32, 43, 4000.0, 500.0, peak_at=0.35), 0.5)
    buf.add(0.16, voice("bell", note_hz("G5"), 0.44), 0.5)
    return buf.samples


def building_open():
    # Two knocks on a wooden door, then a warm chime in F.
    buf = Buffer(1.0)
    for t in (0.0, 0.11):
        buf.add(t, sweep(190.0, 120.0, 0.08, decay=40.0), 0.8)
        buf.add(t, noise(0.03, 51, 300.0, 2500.0, lambda u: (1.0 - u) ** 2), 0.3)
    for i, name in enumerate(("F5", "A5", "C6")):
        buf.add(0.26 + 0.08 * i, voice("bell", note_hz(name), 0.6), 0.6)
    return buf.samples


def building_close():
    return arpeggio("bell", ["C6", "A5", "F5"], 0.08, 0.4, total_s=0.66, fall=0.9).samples


def impact():
    # Food landing on the floor: a soft low plop with a little crumble, never a crash.
    buf = Buffer(0.34)
    buf.add(0.0, sweep(150.0, 55.0, 0.22, decay=14.0, attack=0.002), 1.0)
    buf.add(0.0, noise(0.09, 61, 400.0, 3000.0, lambda u: (1.0 - u) ** 3), 0.45)
    buf.add(0.05, noise(0.06, 62, 800.0, 4000.0, lambda u: (1.0 - u) ** 2), 0.2)
    return buf.samples
