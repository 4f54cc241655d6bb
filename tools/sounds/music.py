"""The menu loops: two home tracks, the tower's ambience and the shop's ambience, written as
General MIDI and rendered through the soundfont.

Each loop is rendered once with room to ring out; the render is then folded onto the loop's
length (the tail added back over the start), which is what playing it over and over sounds
like, so its end flows into its start without a seam.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "songs"))
import midiwrite  # noqa: E402

PPQ = midiwrite.PPQ
DRUMS = 9

NOTE_BASE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def midi(name):
    semis = NOTE_BASE[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        semis += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        semis -= 1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + semis


class Loop:
    """A loop of bars: instruments of (channel, program, volume) and notes in beats."""

    def __init__(self, name, bpm, beats_per_bar, bars):
        self.name = name
        self.bpm = bpm
        self.beats_per_bar = beats_per_bar
        self.bars = bars
        self.instruments = {}
        self.notes = []

    @property
    def beats(self):
        return self.beats_per_bar * self.bars

    @property
    def seconds(self):
        return self.beats * 60.0 / self.bpm

    def instrument(self, channel, program, volume, pan=64, reverb=50):
        self.instruments[channel] = (program, volume, pan, reverb)

    def add(self, channel, beat, length, name_or_number, velocity):
        number = name_or_number if isinstance(name_or_number, int) else midi(name_or_number)
        self.notes.append((beat, length, number, velocity, channel))

    def line(self, channel, start_beat, text, velocity):
        """Notes as "E5:1 G5:0.5 r:1" (name:beats, r rests) from start_beat on."""
        beat = start_beat
        for token in text.split():
            name, length = token.split(":")
            length = float(length)
            if name != "r":
                self.add(channel, beat, length * 0.95, name, velocity)
            beat += length
        return beat

    def encode(self, passes=1, tail_beats=16):
        conductor = midiwrite.Track("tempo")
        conductor.tempo(0, int(round(60_000_000 / self.bpm)))
        conductor.time_signature(0, self.beats_per_bar)
        music = midiwrite.Track(self.name)
        for channel, (program, volume, pan, reverb) in sorted(self.instruments.items()):
            if channel != DRUMS:
                music.program(0, channel, program)
            music.control(0, channel, 7, volume)
            music.control(0, channel, 10, pan)
            music.control(0, channel, 91, reverb)
            music.control(0, channel, 93, 0)
        loop_ticks = self.beats * PPQ
        for p in range(passes):
            for beat, length, number, velocity, channel in sorted(self.notes):
                tick = p * loop_ticks + int(round(beat * PPQ))
                music.note(tick, max(1, int(round(length * PPQ))), number, velocity, channel)
        # Room for the last pass to ring out.
        return midiwrite.encode_file([conductor, music], end_tick=passes * loop_ticks + tail_beats * PPQ)


def chords(loop, channel, progression, velocity, length_beats=None):
    """Held chords, one per bar."""
    for bar, names in enumerate(progression):
        for name in names.split():
            loop.add(channel, bar * loop.beats_per_bar, (length_beats or loop.beats_per_bar) * 0.98, name, velocity)


def home_bg1():
    # "Sunny sill": wooden bars over plucked strings and a soft pad, C major, easy walking pace.
    loop = Loop("HomeBG1", 96, 4, 8)
    loop.instrument(0, 12, 100, pan=54)   # marimba melody
    loop.instrument(1, 45, 80, pan=76)    # pizzicato bass
    loop.instrument(2, 89, 52, reverb=70)  # warm pad
    loop.instrument(3, 8, 58, pan=84)     # celesta answers
    loop.instrument(DRUMS, 0, 42)
    loop.line(0, 0, "E5:1 G5:0.5 A5:0.5 G5:1 E5:1 "
                    "C5:1 D5:0.5 E5:0.5 A4:2 "
                    "F5:1 E5:0.5 D5:0.5 C5:1 A4:1 "
                    "B4:1 C5:0.5 D5:0.5 G4:2 "
                    "E5:1 G5:0.5 C6:0.5 B5:1 G5:1 "
                    "A5:1 G5:0.5 E5:0.5 C5:2 "
                    "D5:1 F5:0.5 A5:0.5 G5:1 F5:1 "
                    "E5:1 D5:1 B4:1 D5:1", 92)
    roots = ["C3 G2", "A2 E2", "F2 C3", "G2 D3", "C3 G2", "A2 E2", "F2 C3", "G2 B2"]
    for bar, pair in enumerate(roots):
        first, second = pair.split()
        loop.add(1, bar * 4, 0.9, first, 84)
        loop.add(1, bar * 4 + 2, 0.9, second, 72)
    chords(loop, 2, ["C4 E4 G4", "A3 C4 E4", "F3 A3 C4", "G3 B3 D4"] * 2, 48)
    for bar, names in [(1, "E6 C6"), (3, "D6 B5"), (5, "E6 C6"), (7, "G6 F6")]:
        a, b = names.split()
        loop.add(3, bar * 4 + 2.5, 0.4, a, 54)
        loop.add(3, bar * 4 + 3, 0.8, b, 48)
    for beat in range(loop.beats):
        loop.add(DRUMS, beat + 0.5, 0.2, 70, 30 if beat % 2 else 38)  # maracas on the off-beats
    return loop


def home_bg2():
    # "Window nap": a slow waltz in F, flute over a nylon guitar, a vibraphone now and then.
    loop = Loop("HomeBG2", 96, 3, 12)
    loop.instrument(0, 73, 88, pan=58)    # flute
    loop.instrument(1, 24, 92, pan=70)    # nylon guitar
    loop.instrument(2, 11, 60, pan=40)    # vibraphone
    loop.instrument(3, 32, 74)            # acoustic bass
    loop.line(0, 0, "A4:2 C5:1 D5:3 D5:1 C5:1 Bb4:1 C5:3 "
                    "A4:1 C5:1 F5:1 E5:2 D5:1 D5:1 Bb4:1 G4:1 C5:3 "
                    "C5:1 E5:1 A5:1 F5:2 E5:1 D5:1 Bb4:1 D5:1 E5:2 G4:1", 80)
    harmony = [("F2", "A3 C4"), ("D2", "A3 D4"), ("Bb1", "Bb3 D4"), ("C2", "G3 C4"),
               ("F2", "A3 C4"), ("D2", "A3 D4"), ("G2", "Bb3 D4"), ("C2", "G3 C4"),
               ("A2", "A3 C4"), ("D2", "A3 D4"), ("G2", "Bb3 D4"), ("C2", "G3 Bb3")]
    for bar, (root, upper) in enumerate(harmony):
        start = bar * 3
        loop.add(3, start, 1.8, root, 70)
        for beat in (1, 2):
            for name in upper.split():
                loop.add(1, start + beat, 0.8, name, 58)
        loop.add(1, start, 0.9, root[:-1] + str(int(root[-1]) + 1), 66)
    for bar, name in [(1, "F5"), (3, "E5"), (5, "A5"), (7, "G5"), (9, "C6"), (11, "G5")]:
        loop.add(2, bar * 3 + 1, 1.8, name, 50)
    return loop


def building_ambient():
    # The tower at rest: a slow warm pad, a low hum and a few wind-chime notes in F.
    loop = Loop("BuildingAmbient", 60, 4, 4)
    loop.instrument(0, 89, 70, reverb=90)   # warm pad
    loop.instrument(1, 94, 44, reverb=100)  # halo pad
    loop.instrument(2, 14, 40, pan=90, reverb=110)  # tubular bells as distant chimes
    loop.instrument(3, 8, 46, pan=36, reverb=100)   # celesta
    for bar, names in enumerate(["F3 A3 C4 E4", "D3 F3 A3 C4", "Bb2 D3 F3 A3", "C3 E3 G3 C4"]):
        for name in names.split():
            loop.add(0, bar * 4, 3.95, name, 52)
        loop.add(1, bar * 4, 3.95, names.split()[0][:-1] + str(int(names.split()[0][-1]) + 1), 40)
    for beat, name in [(1.5, "C6"), (5.0, "A5"), (9.5, "F6"), (13.0, "G5")]:
        loop.add(3, beat, 1.5, name, 42)
    for beat, name in [(3.0, "F5"), (11.0, "C5")]:
        loop.add(2, beat, 2.0, name, 30)
    return loop


def shop_ambient():
    # The shop's bustle under the muffled home music: a light kalimba figure and a soft shaker.
    loop = Loop("ShopAmbient", 100, 4, 4)
    loop.instrument(0, 108, 80, pan=50)   # kalimba
    loop.instrument(1, 108, 60, pan=82)
    loop.instrument(DRUMS, 0, 40)
    figure = "C5:0.5 E5:0.5 G5:0.5 E5:0.5 A5:0.5 G5:0.5 E5:1 "
    loop.line(0, 0, figure + "D5:0.5 E5:0.5 G5:0.5 A5:0.5 G5:0.5 E5:0.5 D5:1 " + figure +
              "D5:0.5 G4:0.5 A4:0.5 C5:0.5 D5:0.5 E5:0.5 C5:1", 70)
    for bar, name in enumerate(["C4", "G3", "A3", "G3"]):
        loop.add(1, bar * 4, 1.5, name, 58)
        loop.add(1, bar * 4 + 2, 1.5, name[:-1] + str(int(name[-1]) + 1), 46)
    for beat in range(loop.beats * 2):
        loop.add(DRUMS, beat * 0.5, 0.2, 82, 26 if beat % 2 else 34)  # shaker
    return loop


LOOPS = [home_bg1, home_bg2, building_ambient, shop_ambient]
