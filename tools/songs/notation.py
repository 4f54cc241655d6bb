"""A small text notation for melodies: "C5:q D5:e. E5:s | r:h". Durations: w h q e s, a trailing
"." makes them dotted, a bare number is beats; a token without a duration keeps the last one."""

NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
DURATIONS = {"w": 4.0, "h": 2.0, "q": 1.0, "e": 0.5, "s": 0.25}


def pitch(text):
    """MIDI note number of a name such as C4 (60), F#5 or Bb3."""
    base = NAMES[text[0]]
    i = 1
    while i < len(text) and text[i] in "#b":
        base += 1 if text[i] == "#" else -1
        i += 1
    return base + 12 * (int(text[i:]) + 1)


def duration(text):
    dotted = text.endswith(".")
    core = text[:-1] if dotted else text
    beats = DURATIONS[core] if core in DURATIONS else float(core)
    return beats * 1.5 if dotted else beats


def parse(text, beats_per_bar):
    """Notes as (beat, length, pitch) from the start of the text; rests take time only. Bar lines
    are checked so that a slip in a tune shows at once."""
    notes = []
    beat = 0.0
    bar_start = 0.0
    length = 1.0
    for token in text.split():
        if token == "|":
            if abs(beat - bar_start - beats_per_bar) > 1e-9:
                raise ValueError(f"bar of {beat - bar_start} beats before beat {beat}: {text[:40]}")
            bar_start = beat
            continue
        name, _, dur = token.partition(":")
        if dur:
            length = duration(dur)
        if name != "r":
            notes.append((beat, length, pitch(name)))
        beat += length
    if abs(beat - bar_start - beats_per_bar) > 1e-9:
        raise ValueError(f"last bar of {beat - bar_start} beats: {text[:40]}")
    return notes, beat


CHORD_SHAPES = {"": (0, 4, 7), "m": (0, 3, 7), "7": (0, 4, 7, 10), "m7": (0, 3, 7, 10)}


def chord(name):
    """Root pitch class and intervals of a chord name such as C, Am, G7, F#m."""
    i = 1
    if len(name) > 1 and name[1] in "#b":
        i = 2
    root = NAMES[name[0]] + (1 if name[1:2] == "#" else -1 if name[1:2] == "b" and i == 2 else 0)
    return root % 12, CHORD_SHAPES[name[i:]]


def chords(bars, beats_per_bar):
    """(beat, length, root, intervals) for a list of bars, each bar "C" or "C,G" (split evenly)."""
    out = []
    for index, bar in enumerate(bars):
        parts = bar.split(",")
        length = beats_per_bar / len(parts)
        for j, part in enumerate(parts):
            root, shape = chord(part)
            out.append((index * beats_per_bar + j * length, length, root, shape))
    return out
