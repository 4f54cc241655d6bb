#!/usr/bin/env python3
"""Builds every built-in song: music MIDI, chart MIDI, audio, preview, cover and the song
documents, then checks in the rendered sound that every charted note is heard on time.
Run from anywhere: python3 tools/songs/build.py [--no-audio] [--only ID,...] [--check-only]"""

import argparse
import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import catalogue  # noqa: E402
import chart as charts  # noqa: E402
import cover  # noqa: E402
import notation  # noqa: E402
import onsets  # noqa: E402
import thumbnails  # noqa: E402
from midiwrite import PPQ, Track, encode_file  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")
RESOURCES = os.path.join(ASSETS, "Resources")
STREAMING = os.path.join(ASSETS, "StreamingAssets")
MUSIC = os.path.join(ASSETS, "Music")
SERVER = os.path.join(ROOT, "tests", "fixtures", "songs-server")
SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
# Where downloadable songs live; a test server stands in for this origin.
DOWNLOAD_ORIGIN = "https://songs.dravonquil.invalid/"
PREVIEW_SECONDS = 15
TAIL_BEATS = 4  # the music rings on after the last note


class Tempo:
    """The tempo map of a song: tempos by pass, and its bars."""

    def __init__(self, changes, meter):
        self.changes = sorted(changes)  # (tick, microseconds per quarter)
        self.meter = meter
        self.bass_beats = []

    def ms(self, tick):
        total = 0.0
        for i, (start, micros) in enumerate(self.changes):
            end = self.changes[i + 1][0] if i + 1 < len(self.changes) else None
            if end is not None and tick > end:
                total += (end - start) * micros / PPQ / 1000.0
                continue
            return total + (tick - start) * micros / PPQ / 1000.0
        return total

    def bar_tick(self, bar):
        return bar * self.meter * PPQ


def micros(bpm):
    return int(round(60_000_000 / bpm))


def melody_of(song):
    meter = song["meter"]
    if "composed" in song:
        seed, root, scale, low, high, sections = song["composed"]
        notes, beats, bars = catalogue.original(seed, root, scale, low, high, sections, meter)
        return notes, beats, bars
    notes, beats = notation.parse(song["melody"].replace("\n", " "), meter)
    return notes, beats, song["chords"]


DRUMS = {
    # beat offsets in a bar -> (drum note, velocity)
    "pop": {4: [(0, 36, 90), (1, 38, 80), (2, 36, 90), (3, 38, 80)] + [(i * 0.5, 42, 50) for i in range(8)]},
    "rock": {4: [(0, 36, 100), (1.5, 36, 80), (2, 36, 95), (1, 38, 90), (3, 38, 90)] + [(i * 0.5, 42, 55) for i in range(8)]},
    "march": {4: [(0, 36, 85), (2, 36, 80)] + [(i, 38, 60) for i in range(4)] + [(3.5, 38, 45)]},
    "soft": {4: [(0, 36, 55)] + [(i, 44, 40) for i in range(4)], 3: [(0, 36, 55)] + [(i, 44, 40) for i in range(3)]},
    "waltz": {3: [(0, 36, 85), (1, 42, 55), (2, 42, 55)]},
    "festive": {4: [(0, 36, 90), (2, 36, 80)] + [(i, 76, 70) for i in range(4)] + [(1.5, 77, 55), (3.5, 77, 55)]},
    "none": {4: [], 3: []},
}


def arrange(song):
    """Lays out the whole song: tempo map, music tracks and the melody timeline the chart reads."""
    meter = song["meter"]
    melody, melody_beats, chord_bars = melody_of(song)
    chord_events = notation.chords(chord_bars, meter)
    bar_ticks = meter * PPQ
    intro = song["intro_bars"] * bar_ticks
    round_ticks = song["round_bars"] * bar_ticks
    voices = 2 if song["round_bars"] else 1
    passes = song["passes"]
    pass_count = len(passes) // voices
    pass_ticks = int(round(melody_beats * PPQ))
    melody_end = intro + pass_count * pass_ticks + round_ticks
    end_tick = melody_end + bar_ticks  # one closing bar

    steps = song["tempo_steps"] or [song["bpm"]]
    changes = [(0, micros(steps[0]))]
    for i in range(1, pass_count):
        if i < len(steps):
            changes.append((intro + i * pass_ticks, micros(steps[i])))
    tempo = Tempo(changes, meter)

    conductor = Track(song["id"])
    conductor.time_signature(0, meter)
    for tick, value in changes:
        conductor.tempo(tick, value)

    lead = [Track("lead"), Track("answer")][:voices]
    timeline = []
    for p in range(pass_count):
        for v in range(voices):
            program, octave = passes[p * voices + v]
            channel = v
            start = intro + p * pass_ticks + v * round_ticks
            lead[v].program(start, channel, program)
            if p == 0:
                lead[v].control(0, channel, 7, 110)
                lead[v].control(0, channel, 10, 52 if v == 0 else 76)
            for beat, length, pitch in melody:
                tick = start + int(round(beat * PPQ))
                ticks = int(round(length * PPQ))
                in_bar = tick % bar_ticks
                velocity = 100 if in_bar == 0 else 86 if tick % PPQ == 0 else 74
                lead[v].note(tick, max(1, ticks - PPQ // 16), pitch + octave, velocity, channel)
                timeline.append(dict(tick=tick, length=ticks, pitch=pitch + octave, voice=v,
                                     bar=(tick - intro) // bar_ticks, pass_index=p))
    timeline.sort(key=lambda n: (n["tick"], n["voice"]))

    bass = Track("bass")
    bass.program(0, 2, song["bass"])
    bass.control(0, 2, 7, 96)
    pad = Track("pad") if song["pad"] is not None else None
    if pad:
        pad.program(0, 3, song["pad"])
        pad.control(0, 3, 7, 60)
    chord_span = len(chord_bars) * bar_ticks

    def chord_at(offset_ticks):
        events = [c for c in chord_events if c[0] * PPQ <= offset_ticks]
        return events[-1] if events else chord_events[0]

    # Harmony runs from the intro through the closing bar, following the melody passes.
    tick = 0
    bass_beats = []
    while tick < end_tick:
        if tick < intro:
            root, shape = chord_events[0][2], chord_events[0][3]
            length = bar_ticks
        elif tick >= melody_end:
            root, shape = notation.chord(chord_bars[-1].split(",")[-1])
            length = end_tick - tick
        else:
            offset = (tick - intro) % pass_ticks
            c = chord_at(offset % chord_span)
            root, shape = c[2], c[3]
            length = int(round((c[0] + c[1]) * PPQ)) - offset % chord_span
            length = max(PPQ // 2, min(length, melody_end - tick))
        base = 36 + root if root < 8 else 24 + root
        bass.note(tick, max(1, length - PPQ // 8), base, 92)
        bar = (tick - intro) // bar_ticks if tick >= intro else -1
        bass_beats.append((bar, tick, root))
        if length >= 2 * PPQ and meter == 4:
            bass.note(tick + length // 2, max(1, length // 2 - PPQ // 8), base + 7, 80)
            bass_beats.append((bar, tick + length // 2, (root + 7) % 12))
        if pad:
            for interval in shape[:3]:
                pad.note(tick, max(1, length - PPQ // 16), 60 + (root + interval) % 12, 52, 3)
        tick += length
    tempo.bass_beats = [b for b in bass_beats if b[0] >= 0 and b[1] < melody_end]

    drums = Track("drums")
    style = DRUMS[song["drums"]]
    pattern = style.get(meter, [])
    for bar_start in range(0, end_tick - bar_ticks, bar_ticks):
        for beat, note, velocity in pattern:
            drums.note(bar_start + int(beat * PPQ), PPQ // 8, note, velocity, 9)
    if song["drums"] != "none":
        drums.note(end_tick - bar_ticks, PPQ, 49, 90, 9)

    tracks = [conductor] + lead + [bass] + ([pad] if pad else []) + [drums]
    music = encode_file(tracks, end_tick + TAIL_BEATS * PPQ)
    return music, timeline, tempo, dict(intro=intro, pass_ticks=pass_ticks, pass_count=pass_count,
                                        end_tick=end_tick)


def chart_file(song, chart, windows, specials, tempo):
    conductor = Track(song["id"] + " chart")
    conductor.time_signature(0, song["meter"])
    for tick, value in tempo.changes:
        conductor.tempo(tick, value)
    lanes = Track("lanes")
    for c in chart:
        lanes.note(c.tick, c.length, c.lane, c.velocity)
    for start, end in windows:
        lanes.note(start, max(1, end - start), charts.MINI_MARKER, 64)
    for tick in specials:
        lanes.note(tick, charts.SHORT_TICKS, charts.SPECIAL_MARKER, 100)
    return encode_file([conductor, lanes])


def cues_of(song, chart):
    """What the onset check listens for: each chart note with the voice it was written from."""
    bar_ticks = song["meter"] * PPQ
    intro = song["intro_bars"] * bar_ticks
    return [onsets.Cue(c.tick, "bass" if c.support else "melody", (c.tick - intro) // bar_ticks,
                       (c.tick - intro) % bar_ticks / PPQ) for c in chart]


def song_files(song):
    """The music MIDI, the chart MIDI and the onset cues of one song."""
    music, timeline, tempo, _ = arrange(song)
    chart, windows, specials = charts.build_chart(song, timeline, tempo)
    return music, chart_file(song, chart, windows, specials, tempo), cues_of(song, chart)


def run(cmd):
    result = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if result.returncode != 0:
        raise SystemExit(f"{cmd[0]} failed: {result.stderr.strip()}")


def render(music_path, mp3_path, preview_path, preview_start_s, work):
    os.makedirs(os.path.dirname(mp3_path), exist_ok=True)
    wav = os.path.join(work, "raw.wav")
    norm = os.path.join(work, "norm.wav")
    clip = os.path.join(work, "preview.wav")
    run(["fluidsynth", "-ni", "-q", "-g", "0.6", "-r", "44100", "-F", wav, SOUNDFONT, music_path])
    run(["sox", "-D", wav, "-r", "44100", "-c", "2", "-b", "16", norm, "gain", "-n", "-1"])
    run(["lame", "--silent", "-b", "128", "--cbr", "-q", "2", "--noreplaygain", norm, mp3_path])
    run(["sox", "-D", norm, clip, "trim", f"{preview_start_s:.3f}", str(PREVIEW_SECONDS), "fade", "t", "0.3",
         str(PREVIEW_SECONDS), "1.5"])
    run(["lame", "--silent", "-b", "128", "--cbr", "-q", "2", "--noreplaygain", clip, preview_path])


def write_bytes(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def write_json(path, document):
    write_bytes(path, (json.dumps(document, indent=2, ensure_ascii=False) + "\n").encode("utf-8"))


def record(song, index, first_delay):
    offline = song["offline"]
    sid = song["id"]
    return {
        "id": sid,
        "index": index,
        "itemType": 0,
        "name": song["name"],
        "fileData": sid if offline else DOWNLOAD_ORIGIN + sid + ".mid",
        "fileAudio": sid + ".mp3" if offline else DOWNLOAD_ORIGIN + sid + ".mp3",
        "cover": sid,
        "filePreview": sid + "_preview.mp3" if offline else DOWNLOAD_ORIGIN + sid + "_preview.mp3",
        "unlockType": song["unlock"],
        "price": song["price"],
        "tutorial": song["tutorial"],
        "isLocal": False,
        "offlineAudio": offline,
        "offlineData": offline,
        "catSong": song["catSong"],
        "category": song["category"],
        "level": song["level"],
        "enabled": True,
        "isNewSong": False,
        "isForceUpdateIndex": False,
        "firstDelayTime": first_delay,
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--no-audio", action="store_true", help="skip rendering (charts and documents only)")
    parser.add_argument("--only", help="render the audio of these song ids only (comma separated)")
    parser.add_argument("--check-only", action="store_true",
                        help="write charts and documents and run the onset check, without encoding audio")
    args = parser.parse_args()
    late = []

    songs = catalogue.songs()
    tutorials, listed, added = [], [], []
    summary = []
    work = tempfile.mkdtemp(prefix="dravonquil-songs-")
    try:
        list_index = 0
        for song in songs:
            sid = song["id"]
            music, timeline, tempo, layout = arrange(song)
            chart, windows, specials = charts.build_chart(song, timeline, tempo)
            chart_bytes = chart_file(song, chart, windows, specials, tempo)
            music_path = os.path.join(MUSIC, sid + ".mid")
            write_bytes(music_path, music)
            if song["offline"]:
                chart_path = os.path.join(RESOURCES, "Midi", sid + ".mid")
                audio_dir = STREAMING
            else:
                chart_path = os.path.join(SERVER, sid + ".mid")
                audio_dir = SERVER
            write_bytes(chart_path, chart_bytes)

            first_ms = tempo.ms(chart[0].tick)
            last_ms = max(tempo.ms(c.tick + (c.length if c.long else 0)) for c in chart)
            length_s = tempo.ms(layout["end_tick"] + TAIL_BEATS * PPQ) / 1000.0
            # A song whose food starts within two seconds gets extra lead-in time.
            first_delay = 2 if first_ms < 1500 else 1 if first_ms < 2500 else 0
            preview_tick = layout["intro"] + (layout["pass_ticks"] if layout["pass_count"] > 1 else 0)
            preview_s = min(tempo.ms(preview_tick) / 1000.0, max(0.0, length_s - PREVIEW_SECONDS - 1))

            if not args.no_audio and (args.only is None or sid in args.only.split(",")):
                if not args.check_only:
                    render(music_path, os.path.join(audio_dir, sid + ".mp3"),
                           os.path.join(audio_dir, sid + "_preview.mp3"), preview_s, work)
                late += onsets.check(sid, music, chart_bytes, cues_of(song, chart), SOUNDFONT, work)

            kind = "Vidovi" if song["catSong"] else "Instrumental"
            write_bytes(os.path.join(RESOURCES, "Sprites", "Covers", sid + ".png"),
                        cover.song_cover(sid, song["name"], kind, song["level"]))

            if song["tutorial"]:
                rec = record(song, 0, first_delay)
                tutorials.append(rec)
            elif song.get("added_by_control"):
                rec = record(song, list_index, first_delay)
                rec["isNewSong"] = True
                added.append(rec)
                list_index += 1
            else:
                rec = record(song, list_index, first_delay)
                listed.append(rec)
                list_index += 1
            left = sum(1 for c in chart if charts.is_left(c.lane))
            summary.append((sid, song["level"], song["unlock"], song["price"], length_s, len(chart),
                            len(chart) / (last_ms / 1000.0), left, len(chart) - left,
                            sum(1 for c in chart if c.long), len(windows), len(specials), first_delay))
    finally:
        shutil.rmtree(work)

    for kind in ("Vidovi", "Instrumental"):
        for i in range(2):
            write_bytes(os.path.join(RESOURCES, "Sprites", "Covers", f"Default_{kind}_{i}.png"),
                        cover.default_cover(kind, i))

    write_json(os.path.join(RESOURCES, "Json", "SongData_Config.json"), {
        "defaultCategory": "Vidovi",
        "testCategory": "Test",
        "localCategory": "Local",
        "tutorialSongs": tutorials,
        "testSongs": [],
        "listSongs": listed,
    })
    write_json(os.path.join(RESOURCES, "Json", "SongControl.json"), {
        "versions": [1],
        "songs": [],
        "topOrder": [],
        "bottomOrder": [],
        "newSongs": added,
        "enabledSongs": [],
        "disabledSongs": [],
    })
    # The thumbnail table follows the documents and covers just written.
    thumbnails.update_list_thumbnail_song_data(RESOURCES)

    print(f"{'id':34} {'level':6} {'unlock':10} {'price':>5} {'len s':>6} {'notes':>5} {'n/s':>5} "
          f"{'L':>4} {'R':>4} {'long':>4} {'mini':>4} {'spec':>4} {'delay':>5}")
    for row in summary:
        print(f"{row[0]:34} {row[1]:6} {row[2]:10} {row[3]:5} {row[4]:6.1f} {row[5]:5} {row[6]:5.2f} "
              f"{row[7]:4} {row[8]:4} {row[9]:4} {row[10]:4} {row[11]:4} {row[12]:5}")
    digest = hashlib.sha256()
    for folder in (os.path.join(RESOURCES, "Midi"), MUSIC, os.path.join(RESOURCES, "Json")):
        for name in sorted(os.listdir(folder)):
            with open(os.path.join(folder, name), "rb") as f:
                digest.update(name.encode() + f.read())
    print("charts, music and documents:", digest.hexdigest()[:16])
    if late:
        raise SystemExit("late chart notes (heard more than %g ms after their time):\n  %s"
                         % (onsets.LIMIT_MS, "\n  ".join(late)))


if __name__ == "__main__":
    main()
