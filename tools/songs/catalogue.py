"""Every song the game ships, with where its melody comes from."""

from compose import Composer

# General MIDI programs used below (numbered from 0).
PIANO, ELECTRIC_PIANO, HARPSICHORD, CELESTA, GLOCKENSPIEL, MUSIC_BOX, VIBES, MARIMBA, XYLOPHONE = 0, 4, 6, 8, 9, 10, 11, 12, 13
DULCIMER, HARP, SYNTH_BRASS = 15, 46, 62
ACCORDION, NYLON, CLEAN_GUITAR, ACOUSTIC_BASS, FINGER_BASS = 21, 24, 27, 32, 33
VIOLIN, PIZZICATO, STRINGS, TRUMPET, BASSOON, CLARINET, FLUTE, RECORDER = 40, 45, 48, 56, 70, 71, 73, 74
PAN_FLUTE, SQUARE_LEAD, KALIMBA, KOTO, BANJO, STEEL_DRUMS, OCARINA = 75, 80, 108, 107, 105, 114, 79

TWINKLE = """C5:q C5 G5 G5 | A5 A5 G5:h | F5:q F5 E5 E5 | D5 D5 C5:h | G5:q G5 F5 F5 | E5 E5 D5:h |
G5:q G5 F5 F5 | E5 E5 D5:h | C5:q C5 G5 G5 | A5 A5 G5:h | F5:q F5 E5 E5 | D5 D5 C5:h"""
TWINKLE_CHORDS = ["C", "F,C", "F,C", "G,C", "C,F", "C,G", "C,F", "C,G", "C", "F,C", "F,C", "G,C"]

MARY = """E5:q D5 C5 D5 | E5 E5 E5:h | D5:q D5 D5:h | E5:q G5 G5:h | E5:q D5 C5 D5 | E5 E5 E5 E5 |
D5 D5 E5 D5 | C5:w"""
MARY_CHORDS = ["C", "C", "G", "C", "C", "C", "G", "C"]

ODE = """E5:q E5 F5 G5 | G5 F5 E5 D5 | C5 C5 D5 E5 | E5:q. D5:e D5:h | E5:q E5 F5 G5 | G5 F5 E5 D5 |
C5 C5 D5 E5 | D5:q. C5:e C5:h | D5:q D5 E5 C5 | D5 E5:e F5:e E5:q C5 | D5 E5:e F5:e E5:q D5 |
C5 D5 G4:h | E5:q E5 F5 G5 | G5 F5 E5 D5 | C5 C5 D5 E5 | D5:q. C5:e C5:h"""
ODE_CHORDS = ["C", "G", "C", "G", "C", "G", "C", "G,C", "G", "G,C", "G,C", "C,G", "C", "G", "C", "G,C"]

FRERE = """C5:q D5 E5 C5 | C5 D5 E5 C5 | E5 F5 G5:h | E5:q F5 G5:h | G5:e A5 G5 F5 E5:q C5 |
G5:e A5 G5 F5 E5:q C5 | C5:q G4 C5:h | C5:q G4 C5:h"""

BIRTHDAY = """r:h G4:e. G4:s | A4:q G4 C5 | B4:h G4:e. G4:s | A4:q G4 D5 | C5:h G4:e. G4:s |
G5:q E5 C5 | B4:q A4 F5:e. F5:s | E5:q C5 D5 | C5:h."""
BIRTHDAY_CHORDS = ["C", "C", "G", "G", "C", "C", "F", "C,C,G", "C"]

LONDON = """G5:q. A5:e G5:q F5 | E5 F5 G5:h | D5:q E5 F5:h | E5:q F5 G5:h | G5:q. A5:e G5:q F5 |
E5 F5 G5:h | D5:h G5:h | E5:q C5:h."""
LONDON_CHORDS = ["C", "C", "G", "C", "C", "C", "G", "C"]

JINGLE = """E5:q E5 E5:h | E5:q E5 E5:h | E5:q G5 C5:q. D5:e | E5:w | F5:q F5 F5:q. F5:e |
F5:q E5 E5 E5:e E5:e | E5:q D5 D5 E5 | D5:h G5:h | E5:q E5 E5:h | E5:q E5 E5:h |
E5:q G5 C5:q. D5:e | E5:w | F5:q F5 F5:q. F5:e | F5:q E5 E5 E5:e E5:e | G5:q G5 F5 D5 | C5:w"""
JINGLE_CHORDS = ["C", "C", "C", "C", "F", "C", "D", "G", "C", "C", "C", "C", "F", "C", "G", "C"]

YANKEE = """C5:e C5 D5 E5 C5 E5 D5 G4 | C5:e C5 D5 E5 C5:q B4:q | C5:e C5 D5 E5 F5 E5 D5 C5 |
B4:e G4 A4 B4 C5:q C5:q | A4:e B4 A4 G4 A4 B4 C5:q | G4:e A4 G4 F4 E4:q G4:q |
A4:e B4 A4 G4 A4 B4 C5 A4 | G4:e C5 B4 D5 C5:q C5:q"""
YANKEE_CHORDS = ["C,G", "C,G", "C,F", "G,C", "F,C", "G,C", "F", "G,C"]

GREENSLEEVES = """r:h A4:q | C5:h D5:q | E5:q. F5:e E5:q | D5:h B4:q | G4:q. A4:e B4:q | C5:h A4:q |
A4:q. G#4:e A4:q | B4:h G#4:q | E4:h A4:q | C5:h D5:q | E5:q. F5:e E5:q | D5:h B4:q |
G4:q. A4:e B4:q | C5:q. B4:e A4:q | G#4:q. F#4:e G#4:q | A4:h. | G5:h. | G5:q. F#5:e E5:q |
D5:h B4:q | G4:q. A4:e B4:q | C5:h A4:q | A4:q. G#4:e A4:q | B4:h G#4:q | E4:h. | G5:h. |
G5:q. F#5:e E5:q | D5:h B4:q | G4:q. A4:e B4:q | C5:q. B4:e A4:q | G#4:q. F#4:e G#4:q | A4:h."""
GREENSLEEVES_CHORDS = ["Am", "Am", "C", "G", "Em", "Am", "E", "E", "Am", "Am", "C", "G", "Em", "Am", "E",
                       "Am", "C", "Em", "G", "Em", "Am", "E", "E", "E", "C", "Em", "G", "Em", "Am", "E", "Am"]

MOUNTAIN_KING = """A3:e B3 C4 D4 E4 C4 E4:q | D#4:e B3 D#4:q D4:e Bb3 D4:q | A3:e B3 C4 D4 E4 C4 E4 A4 |
G4:e E4 C4 E4 G4:h | E4:e F#4 G4 A4 B4 G4 B4:q | A#4:e F#4 A#4:q A4:e F4 A4:q |
E4:e F#4 G4 A4 B4 G4 B4 E5 | D5:e B4 G4 B4 D5:h"""
MOUNTAIN_KING_CHORDS = ["Am", "B,Bb", "Am", "C", "Em", "F#,F", "Em", "G"]


def original(seed, root, scale, low, high, sections, beats_per_bar):
    composer = Composer(seed, root, scale, low, high)
    return composer.tune(sections, beats_per_bar)


def _song(**fields):
    defaults = dict(meter=4, intro_bars=1, passes=None, drums="pop", bass=ACOUSTIC_BASS, pad=None,
                    round_bars=0, offline=True, tutorial=False, tempo_steps=None, source="")
    defaults.update(fields)
    return defaults


def songs():
    """The songs in catalogue order: the tutorial first, then the list, then those added later."""
    pop = ["C", "G", "Am", "F", "C", "G", "F,G", "C"]
    pop_b = ["F", "G", "Em", "Am", "F", "G", "C,G", "C"]
    waltz = ["F", "C", "Dm", "Bb", "F", "C", "Bb,C", "F"]
    waltz_b = ["Bb", "F", "Gm", "C", "Bb", "F", "C", "F"]
    minor = ["Am", "F", "G", "Em", "Am", "F", "E", "Am"]
    minor_b = ["Dm", "Am", "E", "Am", "Dm", "Am", "E", "Am"]
    lull = ["G", "Em", "C", "D", "G", "Em", "C,D", "G"]
    lull_b = ["C", "G", "Am", "D", "C", "G", "D", "G"]
    gx = ["D", "Bm", "G", "A", "D", "Bm", "G,A", "D"]
    gx_b = ["G", "D", "Em", "A", "G", "D", "A", "D"]
    chase = ["E", "C#m", "A", "B", "E", "C#m", "A,B", "E"]
    chase_b = ["A", "B", "G#m", "C#m", "A", "B", "B", "E"]

    return [
        _song(id="TwinkleTwinkle_WexoCats_Tutorial", name="Twinkle Twinkle (Tutorial)", melody=TWINKLE,
              chords=TWINKLE_CHORDS, bpm=84, category="Vidovi", catSong=True, level="Easy", unlock="Free", price=0,
              tutorial=True, passes=[(MUSIC_BOX, 0), (GLOCKENSPIEL, 0)], drums="soft", intro_bars=2,
              source='"Twinkle Twinkle Little Star", traditional (public domain)'),
        _song(id="TwinkleTwinkle_WexoCats", name="Twinkle Twinkle", melody=TWINKLE, chords=TWINKLE_CHORDS, bpm=100,
              category="Vidovi", catSong=True, level="Easy", unlock="Free", price=0,
              passes=[(CELESTA, 0), (MARIMBA, 0), (GLOCKENSPIEL, 0)],
              source='"Twinkle Twinkle Little Star", traditional (public domain)'),
        _song(id="MaryLamb_WexoCats", name="Little Lamb", melody=MARY, chords=MARY_CHORDS, bpm=108,
              category="Vidovi", catSong=True, level="Easy", unlock="Free", price=0,
              passes=[(XYLOPHONE, 0), (OCARINA, 0), (MARIMBA, 0), (XYLOPHONE, 12), (OCARINA, 0)],
              source='"Mary Had a Little Lamb", traditional nursery tune (public domain)'),
        _song(id="FrereJacques_WexoCats", name="Brother John", melody=FRERE, chords=["C"] * 8, bpm=104,
              category="Vidovi", catSong=True, level="Medium", unlock="Ads", price=1, round_bars=2,
              passes=[(OCARINA, 0), (OCARINA, 0), (HARP, 0), (HARP, 0), (MARIMBA, 0), (MARIMBA, 0)],
              source='"Frere Jacques", traditional round (public domain)'),
        _song(id="OdeToJoy_WexoCats", name="Ode to Joy", melody=ODE, chords=ODE_CHORDS, bpm=112,
              category="Instrumental", catSong=False, level="Medium", unlock="Free", price=0,
              passes=[(PIANO, 0), (HARP, 0), (TRUMPET, 0)], pad=STRINGS, drums="march",
              source='"Ode to Joy", from the ninth symphony of Beethoven (public domain)'),
        _song(id="HappyBirthday_WexoCats", name="Happy Birthday", melody=BIRTHDAY, chords=BIRTHDAY_CHORDS,
              bpm=120, meter=3, category="Vidovi", catSong=True, level="Easy", unlock="Event", price=2,
              passes=[(PIANO, 0), (VIBES, 0), (ELECTRIC_PIANO, 0), (GLOCKENSPIEL, 0), (PIANO, 0), (VIBES, 12)],
              drums="waltz", intro_bars=2,
              source='"Happy Birthday to You", melody in the public domain'),
        _song(id="GongXiGongXi_WexoCats", name="Gong Xi Gong Xi", category="Vidovi", catSong=True,
              level="Medium", unlock="Event", price=3, bpm=116,
              composed=(20240101, 62, "pentatonic", 67, 86, [(gx, "lively", 74), (gx_b, "lively", 79)]),
              passes=[(KOTO, 0), (DULCIMER, 0), (KOTO, 0)], pad=None, drums="festive",
              source="original composition of this project (pentatonic, in D)"),
        _song(id="LondonBridge_WexoCats", name="London Bridge", melody=LONDON, chords=LONDON_CHORDS, bpm=112,
              category="Vidovi", catSong=True, level="Easy", unlock="RoomReward", price=2,
              passes=[(BANJO, 0), (XYLOPHONE, 0), (BANJO, 0), (OCARINA, 0), (XYLOPHONE, 0), (BANJO, 0)],
              source='"London Bridge Is Falling Down", traditional nursery tune (public domain)'),
        _song(id="JingleBells_WexoCats", name="Jingle Bells", melody=JINGLE, chords=JINGLE_CHORDS, bpm=126,
              category="Vidovi", catSong=True, level="Medium", unlock="Ads", price=2,
              passes=[(GLOCKENSPIEL, 0), (PIANO, 0), (CELESTA, 0)], drums="pop",
              source='"Jingle Bells", 1857 song in the public domain'),
        _song(id="YankeeDoodle_WexoCats", name="Yankee Doodle", melody=YANKEE, chords=YANKEE_CHORDS, bpm=132,
              category="Instrumental", catSong=False, level="Hard", unlock="Currency", price=150,
              passes=[(OCARINA, 0), (BANJO, 0), (XYLOPHONE, 12), (OCARINA, 0), (BANJO, 0), (TRUMPET, 0),
                      (OCARINA, 0)],
              drums="march", source='"Yankee Doodle", traditional (public domain)'),
        _song(id="Greensleeves_WexoCats", name="Greensleeves", melody=GREENSLEEVES, chords=GREENSLEEVES_CHORDS,
              bpm=126, meter=3, category="Instrumental", catSong=False, level="Medium", unlock="Currency",
              price=200, passes=[(NYLON, 0), (HARPSICHORD, 0)], pad=STRINGS, drums="none", intro_bars=1,
              source='"Greensleeves", traditional English tune (public domain)'),
        _song(id="MountainKing_WexoCats", name="Hall of the Mountain King", melody=MOUNTAIN_KING,
              chords=MOUNTAIN_KING_CHORDS, bpm=100, tempo_steps=[100, 112, 126, 142, 160],
              category="Instrumental", catSong=False, level="Hard", unlock="RoomReward", price=3,
              passes=[(MARIMBA, 0), (HARP, 12), (XYLOPHONE, 12), (SYNTH_BRASS, 12), (TRUMPET, 12)],
              drums="march", source='"In the Hall of the Mountain King", 1875 orchestral piece (public domain)'),
        _song(id="WhiskerWaltz_WexoCats", name="Whisker Waltz", category="Vidovi", catSong=True, level="Medium",
              unlock="Ads", price=3, bpm=150, meter=3,
              composed=(7311, 65, "major", 64, 86, [(waltz, "lively", 72), (waltz_b, "calm", 77)]),
              passes=[(MARIMBA, 0), (HARP, 0), (MARIMBA, 0), (HARP, 12)], drums="waltz",
              source="original composition of this project (waltz in F)"),
        _song(id="MoonlitPaws_WexoCats", name="Moonlit Paws", category="Instrumental", catSong=False, level="Hard",
              unlock="Currency", price=300, bpm=128,
              composed=(90210, 69, "minor", 64, 88, [(minor, "fast", 76), (minor_b, "lively", 72)]),
              passes=[(SQUARE_LEAD, 0), (CLEAN_GUITAR, 0), (SQUARE_LEAD, 0)], bass=FINGER_BASS, drums="rock",
              source="original composition of this project (A minor)"),
        _song(id="RooftopChase_WexoCats", name="Rooftop Chase", category="Vidovi", catSong=True, level="Hard",
              unlock="Currency", price=400, bpm=140,
              composed=(5150, 64, "pentatonic", 64, 88, [(chase, "fast", 76), (chase_b, "fast", 80)]),
              passes=[(STEEL_DRUMS, 0), (XYLOPHONE, 0), (STEEL_DRUMS, 0)], bass=FINGER_BASS, drums="rock",
              intro_bars=0, source="original composition of this project (E pentatonic)"),
        _song(id="StarlitNap_WexoCats", name="Starlit Nap", category="Vidovi", catSong=True, level="Easy",
              unlock="Free", price=0, bpm=88,
              composed=(424242, 67, "major", 62, 84, [(lull, "calm", 74), (lull_b, "calm", 71)]),
              passes=[(KALIMBA, 0), (MUSIC_BOX, 0)], pad=STRINGS, drums="soft", intro_bars=2,
              source="original composition of this project (lullaby in G)"),
        _song(id="PawsOnParade_WexoCats", name="Paws on Parade", category="Vidovi", catSong=True, level="Medium",
              unlock="Ads", price=2, bpm=120, offline=False,
              composed=(1337, 60, "major", 60, 84, [(pop, "lively", 72), (pop_b, "lively", 76)]),
              passes=[(TRUMPET, 0), (GLOCKENSPIEL, 0), (TRUMPET, 0)], drums="march",
              source="original composition of this project (march in C)"),
        _song(id="SunnyWindow_WexoCats", name="Sunny Window", category="Instrumental", catSong=False,
              level="Easy", unlock="Free", price=0, bpm=96, offline=False, added_by_control=True,
              composed=(2718, 65, "pentatonic", 62, 84, [(waltz, "calm", 72), (waltz_b, "calm", 74)]),
              passes=[(VIBES, 0), (NYLON, 0)], drums="soft",
              source="original composition of this project (F pentatonic)"),
    ]
