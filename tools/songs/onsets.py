"""Measures, in audio rendered through the soundfont, how soon each charted note is heard.

Every chart note is matched to the music notes that start at its time on the voice it was written
from (the melody tracks, or the bass for a resting cat's bass note). Each of those notes is then
rendered alone by fluidsynth, with the same program, volume, pan, pitch, velocity, length, gain
and rate as in the song, and its lateness is the time from the chart note to where the note's
loudness (RMS over 10 ms) first reaches half its peak, the peak taken over its first half second. A chart note is late when none
of its music notes gets there within LIMIT_MS.

Run alone: python3 tools/songs/onsets.py [--only ID,...]
"""

import array
import os
import subprocess
import sys
import tempfile
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from midiread import Song  # noqa: E402
from midiwrite import PPQ, Track, encode_file  # noqa: E402

LIMIT_MS = 30.0
RATE = 44100
GAIN = "0.6"
PEAK_WINDOW_MS = 500.0  # the loudness a note is measured against: its peak over this span
ENVELOPE_MS = 10.0  # the loudness at a moment: RMS over this window centred on it
RELEASE_MS = 50.0  # a short note is still heard a little after its end
SLOT_MS = 1600  # one rendered note per slot; the rest of the slot lets it die away
PROBE_TEMPO = PPQ * 1000  # one tick a millisecond
LANE_PITCHES = range(93, 103)
ROLE_TRACKS = {"melody": ("lead", "answer"), "bass": ("bass",)}

NOTE_NAMES = ("C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B")
PROGRAM_NAMES = {
    0: "piano", 4: "electric piano", 6: "harpsichord", 8: "celesta", 9: "glockenspiel", 10: "music box", 11: "vibraphone",
    12: "marimba", 13: "xylophone", 15: "dulcimer", 21: "accordion", 24: "nylon guitar", 27: "clean guitar",
    32: "acoustic bass", 33: "finger bass", 40: "violin", 45: "pizzicato strings", 46: "harp", 48: "strings",
    56: "trumpet", 62: "synth brass", 70: "bassoon", 71: "clarinet", 73: "flute", 74: "recorder", 75: "pan flute",
    79: "ocarina", 80: "square lead", 105: "banjo", 107: "koto", 108: "kalimba", 114: "steel drums",
}


def note_name(pitch):
    return f"{NOTE_NAMES[pitch % 12]}{pitch // 12 - 1}"


def program_name(program):
    return PROGRAM_NAMES.get(program, f"program {program}")


class Cue:
    """One chart note to be heard: its tick, its role ("melody" or "bass") and where it is."""

    def __init__(self, tick, role, bar, beat):
        self.tick = tick
        self.role = role
        self.bar = bar
        self.beat = beat


def _probe_key(note):
    length = min(note["end_ms"] - note["ms"], PEAK_WINDOW_MS)
    return (note["program"], note["volume"], note["pan"], note["pitch"], note["velocity"], int(round(length)))


def _render_probes(keys, soundfont, work):
    """Renders each probe note alone in its own slot; returns the interleaved stereo samples."""
    track = Track("probes")
    track.tempo(0, PROBE_TEMPO)
    for i, (program, volume, pan, pitch, velocity, length) in enumerate(keys):
        start = i * SLOT_MS
        track.program(start, 0, program)
        track.control(start, 0, 7, volume)
        track.control(start, 0, 10, pan)
        track.note(start + 100, max(1, length), pitch, velocity, 0)
    midi = os.path.join(work, "probes.mid")
    wav = os.path.join(work, "probes.wav")
    with open(midi, "wb") as f:
        f.write(encode_file([track], len(keys) * SLOT_MS + 100))
    result = subprocess.run(["fluidsynth", "-ni", "-q", "-g", GAIN, "-r", str(RATE), "-F", wav, soundfont, midi],
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if result.returncode != 0:
        raise SystemExit(f"fluidsynth failed: {result.stderr.strip()}")
    with wave.open(wav, "rb") as w:
        if w.getsampwidth() != 2 or w.getnchannels() != 2:
            raise SystemExit("fluidsynth wrote an unexpected sample format")
        frames = array.array("h", w.readframes(w.getnframes()))
    if sys.byteorder == "big":
        frames.byteswap()
    return frames


def _attack_ms(frames, slot, length):
    """Milliseconds from the note-on in `slot` to where the note's loudness (its RMS over both
    channels in a window of ENVELOPE_MS centred there) first reaches half its peak."""
    start = int(round((slot * SLOT_MS + 100) * RATE / 1000.0))
    span = int(round(min(PEAK_WINDOW_MS, length + RELEASE_MS) * RATE / 1000.0))
    half = int(round(ENVELOPE_MS * RATE / 2000.0))
    lo = max(0, start - half)
    chunk = frames[2 * lo:2 * (start + span + half)]
    sums = [0]
    total = 0
    for a, b in zip(chunk[0::2], chunk[1::2]):
        total += a * a + b * b
        sums.append(total)
    envelope = [sums[i + 2 * half] - sums[i] for i in range(start - lo - half, start - lo - half + span)
                if i >= 0 and i + 2 * half < len(sums)]
    peak = max(envelope, default=0)
    if peak <= 0:
        return float("inf")
    for i, energy in enumerate(envelope):
        if energy >= peak / 4.0:  # half the amplitude is a quarter of the energy
            return i * 1000.0 / RATE
    return float("inf")


def measure(song_id, music_bytes, chart_bytes, cues, soundfont, work):
    """Lateness of every cue: a list of (lateness ms, cue, music note) in cue order. Raises
    SystemExit when a cue starts on no note of its voice."""
    music = Song(music_bytes)
    chart = Song(chart_bytes)
    by_start = {}
    for note in music.notes:
        by_start.setdefault(round(note["ms"], 3), []).append(note)
    matched = []
    for cue in cues:
        at = round(chart.ms(cue.tick), 3)
        voiced = [n for n in by_start.get(at, []) if n["track"] in ROLE_TRACKS[cue.role]]
        if not voiced:
            raise SystemExit(f"{song_id}: the chart note at {at:.0f} ms (bar {cue.bar + 1}, beat {cue.beat + 1:g}) "
                             f"starts on no {cue.role} note of the music")
        matched.append((cue, at, voiced))
    keys = sorted({_probe_key(n) for _, _, voiced in matched for n in voiced})
    frames = _render_probes(keys, soundfont, work)
    attack = {key: _attack_ms(frames, i, key[5]) for i, key in enumerate(keys)}
    out = []
    for cue, at, voiced in matched:
        best = min(voiced, key=lambda n: n["ms"] - at + attack[_probe_key(n)])
        out.append((best["ms"] - at + attack[_probe_key(best)], cue, best, at))
    return out


def check(song_id, music_bytes, chart_bytes, cues, soundfont, work=None):
    """Measures one song, prints its worst lateness and returns the lines of its late notes."""
    own = work is None
    work = work or tempfile.mkdtemp(prefix="dravonquil-onsets-")
    try:
        results = measure(song_id, music_bytes, chart_bytes, cues, soundfont, work)
    finally:
        if own:
            for name in os.listdir(work):
                os.remove(os.path.join(work, name))
            os.rmdir(work)
    worst = max(results, key=lambda r: r[0])
    late = [r for r in results if r[0] > LIMIT_MS]
    print(f"onsets {song_id:34} worst {worst[0]:6.1f} ms ({describe(worst)}); {len(late)} of {len(results)} late")
    return [f"{song_id}: {describe(r)} is heard {r[0]:.1f} ms after its time (limit {LIMIT_MS:g} ms)" for r in late]


def describe(result):
    _, cue, note, at = result
    return (f"{cue.role} note {note_name(note['pitch'])} on {program_name(note['program'])} at {at:.0f} ms, "
            f"bar {cue.bar + 1} beat {cue.beat + 1:g}")


def main():
    import argparse

    import build

    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--only", help="check these song ids only (comma separated)")
    args = parser.parse_args()
    failures = []
    for song in build.catalogue.songs():
        if args.only and song["id"] not in args.only.split(","):
            continue
        music, chart_bytes, cues = build.song_files(song)
        failures += check(song["id"], music, chart_bytes, cues, build.SOUNDFONT)
    if failures:
        raise SystemExit("late chart notes:\n  " + "\n  ".join(failures))


if __name__ == "__main__":
    main()
