"""Original melodies of this project, written by a seeded routine from motifs: a two-bar motif,
its answer over the next chords, a contrasting pair and the motif again, so that the tune repeats
and varies like a song. The same seed always gives the same tune."""

import random

from notation import chord

SCALES = {
    "major": (0, 2, 4, 5, 7, 9, 11),
    "minor": (0, 2, 3, 5, 7, 8, 10),
    "pentatonic": (0, 2, 4, 7, 9),
    "minor_pentatonic": (0, 3, 5, 7, 10),
}

# Rhythm cells of one beat (or two for the held ones), by how busy the tune may be.
CELLS = {
    "calm": [[1.0], [1.0], [2.0], [0.5, 0.5], [1.5, 0.5]],
    "lively": [[1.0], [0.5, 0.5], [0.5, 0.5], [0.75, 0.25], [1.5, 0.5], [2.0]],
    "fast": [[0.5, 0.5], [0.25, 0.25, 0.25, 0.25], [0.25, 0.25, 0.5], [1.0], [0.5, 0.25, 0.25], [2.0]],
}


class Composer:
    def __init__(self, seed, key_root, scale, low, high):
        self.rng = random.Random(seed)
        self.root = key_root
        self.scale = SCALES[scale]
        self.low = low
        self.high = high
        self.pitches = [p for p in range(low, high + 1) if (p - key_root) % 12 in self.scale]

    def chord_tones(self, name):
        root, shape = chord(name)
        return [p for p in self.pitches if (p - root) % 12 in [(s) % 12 for s in shape]]

    def nearest(self, candidates, target):
        return min(candidates, key=lambda p: (abs(p - target), p))

    def rhythm(self, beats, style, end_long):
        """Note lengths filling `beats`; with end_long the last note is held."""
        out = []
        left = beats
        while left > 1e-9:
            if end_long and left <= 2.0 + 1e-9:
                out.append(left)
                break
            cell = self.rng.choice([c for c in CELLS[style] if sum(c) <= left + 1e-9])
            out.extend(cell)
            left -= sum(cell)
        return out

    def motif(self, bars, beats_per_bar, style, end_long):
        """A motif as (offset, length, scale step); the steps walk near the start."""
        lengths = self.rhythm(bars * beats_per_bar, style, end_long)
        steps = []
        step = 0
        for i, _ in enumerate(lengths):
            if i:
                step += self.rng.choice([-2, -1, -1, 1, 1, 2, 0, 3, -3])
                step = max(-5, min(5, step))
            steps.append(step)
        out = []
        beat = 0.0
        for length, s in zip(lengths, steps):
            out.append((beat, length, s))
            beat += length
        return out

    def realise(self, motif, start_beat, bar_chords, beats_per_bar, anchor):
        """Places a motif over chords: strong beats take chord tones, the rest scale steps."""
        notes = []
        base = self.pitches.index(self.nearest(self.pitches, anchor))
        for offset, length, step in motif:
            index = max(0, min(len(self.pitches) - 1, base + step))
            p = self.pitches[index]
            bar = int((offset + 1e-9) // beats_per_bar)
            name = bar_chords[min(bar, len(bar_chords) - 1)].split(",")[0]
            if abs(offset - round(offset)) < 1e-9 and int(round(offset)) % 2 == 0:
                p = self.nearest(self.chord_tones(name), p)
            notes.append((start_beat + offset, length, p))
        return notes

    def tune(self, sections, beats_per_bar):
        """sections: list of (chord bars, style, register anchor). Every section is eight bars:
        motif, the motif again higher, a contrast, and a closing motif that ends held."""
        notes = []
        beat = 0.0
        bars_out = []
        for bar_chords, style, anchor in sections:
            a = self.motif(2, beats_per_bar, style, False)
            b = self.motif(2, beats_per_bar, style, True)
            c = self.motif(2, beats_per_bar, style, False)
            plan = [(a, 0, anchor), (a, 2, anchor + 2), (c, 4, anchor + 4), (b, 6, anchor)]
            for motif, bar, where in plan:
                chords_here = bar_chords[bar:bar + 2]
                notes += self.realise(motif, beat + bar * beats_per_bar, chords_here, beats_per_bar, where)
            # The section ends on the key note, held.
            last_beat, last_len, _ = notes[-1]
            home = self.nearest([p for p in self.pitches if (p - self.root) % 12 == 0], anchor)
            notes[-1] = (last_beat, last_len, home)
            bars_out += bar_chords
            beat += 8 * beats_per_bar
        return notes, beat, bars_out
