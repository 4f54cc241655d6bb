#!/usr/bin/env python3
"""Writes the seed corpus of every fuzz target to fuzz/corpus/<Name>/ (standard library only).

Seeds are small valid inputs plus a few near misses, so the fuzzer starts on the parsers' real
paths. Run again after changing it; the output is committed.
"""
import io
import json
import math
import shutil
import struct
import sys
import zipfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
OUT = ROOT / "fuzz" / "corpus"


# --- MIDI ---

def varlen(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, (value & 0x7F) | 0x80)
        value >>= 7
    return bytes(out)


def track(events):
    """events: (delta, bytes) pairs; an end-of-track is added."""
    body = b"".join(varlen(d) + e for d, e in events) + b"\x00\xff\x2f\x00"
    return b"MTrk" + struct.pack(">I", len(body)) + body


def midi(fmt, ppq, tracks):
    return b"MThd" + struct.pack(">IHHH", 6, fmt, len(tracks), ppq) + b"".join(tracks)


def note(delta, length, number, velocity=100, channel=0):
    return [(delta, bytes([0x90 | channel, number, velocity])), (length, bytes([0x80 | channel, number, 0]))]


def midi_seeds():
    tempo = (0, b"\xff\x51\x03" + (500000).to_bytes(3, "big"))
    simple = midi(0, 480, [track([tempo] + note(0, 480, 60) + note(0, 240, 62) + note(0, 120, 64))])
    # Running status, a velocity-0 note-off, a text event, a sysex and a tempo change mid-song.
    running = track([
        (0, b"\xff\x03\x05Chart"),
        (0, b"\x90\x3c\x64"), (240, b"\x3c\x00"), (0, b"\x3e\x50"), (240, b"\x3e\x00"),
        (0, b"\xf0\x03\x7e\x00\xf7"),
        (0, b"\xff\x51\x03" + (400000).to_bytes(3, "big")),
        (0, b"\xc0\x05"), (0, b"\x91\x40\x70"), (960, b"\x81\x40\x00"),
    ])
    # Chart markers: A7 opens a mini window, F8# marks a special effect.
    markers = track(note(0, 1920, 93, 1) + note(0, 10, 102, 1))
    chart = midi(1, 480, [track([tempo]), running, markers])
    truncated = chart[: len(chart) - 7]
    return {"format0.mid": simple, "format1_chart.mid": chart, "truncated.mid": truncated,
            "header_only.mid": midi(1, 96, [])}


# --- WAV and MP3 ---

def wav(channels, rate, bits, frames, fmt_tag=1):
    samples = bytearray()
    for i in range(frames):
        value = math.sin(2 * math.pi * 440 * i / rate) * 0.5
        for _ in range(channels):
            if fmt_tag == 3:
                samples += struct.pack("<f", value) if bits == 32 else struct.pack("<d", value * (1e300 if i == 1 else 1))
            elif bits == 8:
                samples += bytes([int(value * 127) + 128])
            elif bits == 16:
                samples += struct.pack("<h", int(value * 32767))
            elif bits == 24:
                samples += int(value * 8388607).to_bytes(3, "little", signed=True)
            else:
                samples += struct.pack("<i", int(value * 2147483647))
    block = channels * bits // 8
    fmt = struct.pack("<HHIIHH", fmt_tag, channels, rate, rate * block, block, bits)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt
    body += b"LIST" + struct.pack("<I", 4) + b"INFO"
    body += b"data" + struct.pack("<I", len(samples)) + bytes(samples)
    return b"RIFF" + struct.pack("<I", len(body)) + body


MP3_BITRATES = [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320]
MP3_RATES = [44100, 48000, 32000]


def mp3_frames(path, count):
    """The first frames of one of the game's own MPEG-1 layer III files."""
    data = path.read_bytes()
    pos = 0
    if data[:3] == b"ID3":
        size = (data[6] << 21) | (data[7] << 14) | (data[8] << 7) | data[9]
        pos = 10 + size
    start = pos
    for _ in range(count):
        header = data[pos:pos + 4]
        if len(header) < 4 or header[0] != 0xFF or (header[1] & 0xFE) != 0xFA:
            break
        bitrate = MP3_BITRATES[header[2] >> 4] * 1000
        rate = MP3_RATES[(header[2] >> 2) & 3]
        padding = (header[2] >> 1) & 1
        pos += 144 * bitrate // rate + padding
    return data[start:pos]


def huge_info_mp3():
    """Silent frames behind an info frame that claims almost 4 GB of audio."""
    header = bytes([0xFF, 0xFB, 0x90, 0x64])
    info = header + bytes(32) + b"Info" + struct.pack(">II", 2, 0xFFFFFFF0)
    return info + bytes(417 - len(info)) + (header + bytes(413)) * 2


def audio_seeds():
    seeds = {
        "mono16.wav": wav(1, 8000, 16, 64),
        "stereo8.wav": wav(2, 11025, 8, 32),
        "mono24.wav": wav(1, 22050, 24, 24),
        "stereo32.wav": wav(2, 8000, 32, 16),
        "float.wav": wav(1, 8000, 32, 32, fmt_tag=3),
        "no_data.wav": wav(1, 8000, 16, 0)[:-8],
        "float64_huge.wav": wav(1, 8000, 64, 8, fmt_tag=3),
        "huge_info.mp3": huge_info_mp3(),
    }
    mp3 = sorted((ROOT / "assets" / "StreamingAssets").glob("*_preview.mp3"))
    if mp3:
        frames = mp3_frames(mp3[0], 3)
        seeds["three_frames.mp3"] = frames
        seeds["cut_frame.mp3"] = frames[: len(frames) - 100]
    return seeds


# --- JSON texts ---

def texts(*items):
    return {f"seed{i}.json": t.encode() for i, t in enumerate(items)}


def preferences_seeds():
    return texts(
        json.dumps({"int": {"coins": 120, "lives": 5}, "float": {"volume": 0.8, "offset": -12.5},
                    "string": {"language": "English", "name": "Cat \u732b"}}),
        '{"int": {}, "float": {}, "string": {}}',
        '{"int": {"big": 2147483647, "small": -2147483648}, "float": {"whole": 2.0, "tiny": 1e-30}}',
        '{"int": {"x": 1.5}}',
        '[1, 2, 3]',
    )


def json_seeds():
    return texts(
        '{"a": 1, "b": [true, false, null], "c": {"d": "text \\u00e9\\ud83d\\ude00"}, "e": -0.5e3}',
        '[1, 2.5, -3, 18446744073709551615, -9223372036854775808, 1e308]',
        '"just a string"',
        '{"nested": [[[{"x": []}]]], "empty": {}}',
        '{"unterminated": [1, 2',
    )


def record_seeds():
    full = {"id": "MaryLamb", "stars": 3, "score": 9007199254740993, "lane": 2, "unlocked": True,
            "kind": 7, "times": [0, 250, 500], "tags": ["easy", "kids"],
            "rewards": [{"item": "coin", "amount": 50}, {"item": "fish"}], "best": 12,
            "counts": {"play": 4}, "names": {"1": "one", "2": "two"}}
    return texts(
        json.dumps(full),
        '{"id": 5, "stars": "three", "lane": 300, "kind": 1.0, "times": [1, "x", 2.0], "best": null}',
        '[{"id": "a"}, {"id": "b", "names": {"x": "bad key"}}]',
        '{}',
    )


def skeleton_seeds():
    example = {
        "name": "cat",
        "bones": [{"name": "root"},
                  {"name": "head", "parent": "root", "at": [0, 60], "rotation": 90, "scale": [1, 1], "length": 30}],
        "slots": [{"name": "head", "bone": "head", "attachment": "head", "color": "#ffffffff"}],
        "skins": {"default": {"head": {"head": {"texture": "cats/head.png", "size": [50, 40], "offset": [15, 0],
                                                "rotation": -90, "scale": [1, 1]}}},
                  "White_Cat": {"head": {"head": {"texture": "cats/white_head.png", "size": [50, 40]}}}},
        "events": {"show": {}, "hide": {"int": 1, "float": 0.5, "string": "shine"}},
        "animations": {"idle": {
            "duration": 1.0,
            "bones": {"head": {"rotate": [{"t": 0, "v": 0}, {"t": 0.5, "v": 20, "step": True}],
                               "translate": [{"t": 0, "v": [0, 0]}], "scale": [{"t": 0, "v": [1, 1]}]}},
            "slots": {"head": {"attachment": [{"t": 0, "v": "head"}, {"t": 0.8, "v": None}],
                               "color": [{"t": 0, "v": "#ff8080"}]}},
            "events": [{"t": 0.25, "name": "show"}, {"t": 0.75, "name": "hide", "int": 2}]}},
    }
    broken = {"name": "bad", "bones": [{"name": "a", "parent": "missing"}, {"name": "a"}],
              "slots": [{"name": "s", "bone": "nope"}],
              "animations": {"x": {"bones": {"a": {"rotate": [{"t": 1, "v": 0}, {"t": 0, "v": 1}],
                                                   "wobble": []}},
                                   "events": [{"t": 0, "name": "unknown"}]}}}
    return texts(json.dumps(example), json.dumps(broken), '{"name": "empty"}')


# --- Content bundles ---

def bundle(entries, compression=zipfile.ZIP_DEFLATED):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", compression) as z:
        for name, data in entries:
            info = zipfile.ZipInfo(name, date_time=(2024, 1, 1, 0, 0, 0))
            info.compress_type = compression
            z.writestr(info, data)
    return buffer.getvalue()


def bundle_seeds():
    manifest = {"name": "gamecontents", "hash": "0123456789abcdef0123456789abcdef",
                "assets": [{"name": "List", "type": "text", "path": "songs/list.json"},
                           {"name": "Config", "type": "json", "path": "config.json"},
                           {"name": "Blob", "type": "bytes", "path": "blob.bin"}]}
    files = [("manifest.json", json.dumps(manifest)), ("songs/list.json", '["MaryLamb"]'),
             ("config.json", '{"speed": 1.5}'), ("blob.bin", bytes(range(32)))]
    escaping = dict(manifest, assets=[{"name": "Evil", "type": "text", "path": "../outside.txt"}])
    # 2 MiB of zeros in about 2 KB: past the ratio an entry may expand by.
    bomb = dict(manifest, assets=[{"name": "Blob", "type": "bytes", "path": "blob.bin"}])
    return {
        "deflated.zip": bundle(files),
        "stored.zip": bundle(files, zipfile.ZIP_STORED),
        "escaping.zip": bundle([("manifest.json", json.dumps(escaping)), ("../outside.txt", "x")]),
        "no_manifest.zip": bundle([("readme.txt", "nothing")]),
        "declares_4gb.zip": with_declared_size(bundle(files), "manifest.json", 0xFFFFF000),
        "bomb.zip": bundle([("manifest.json", json.dumps(bomb)), ("blob.bin", bytes(2 << 20))]),
    }


def with_declared_size(archive, entry, size):
    """The archive with the uncompressed size of one entry rewritten in both of its headers."""
    data = bytearray(archive)
    name = entry.encode()
    for signature, name_length_at, name_at, size_at in ((b"PK\x03\x04", 26, 30, 22), (b"PK\x01\x02", 28, 46, 24)):
        at = data.find(signature)
        while at != -1:
            length = struct.unpack_from("<H", data, at + name_length_at)[0]
            if data[at + name_at:at + name_at + length] == name:
                struct.pack_into("<I", data, at + size_at, size)
            at = data.find(signature, at + 4)
    return bytes(data)


def lines(*items):
    return {f"seed{i}.txt": t if isinstance(t, bytes) else t.encode() for i, t in enumerate(items)}


SEEDS = {
    "MidiFile": midi_seeds,
    "MidiChart": midi_seeds,
    "Preferences": preferences_seeds,
    "JsonParse": json_seeds,
    "JsonRecord": record_seeds,
    "Base64": lambda: lines("", "TWFu", "TWE", "TQ==", "SGVs bG8g\nV29y bGQ=", "not*base64"),
    "AudioDecoder": audio_seeds,
    "AssetBundle": bundle_seeds,
    "Skeleton": skeleton_seeds,
    "AudioDeviceText": lambda: lines("Speaker;TYPE_BUILTIN_SPEAKER", "Headphones;TYPE_WIRED_HEADPHONES",
                                     "Buds \U0001F3A7 Pro;TYPE_BLUETOOTH_A2DP", "a;b;c", "no separator",
                                     b"lone \xed\xa0\x80 half;TYPE_USB_HEADSET"),
    "SemVer": lambda: lines("1.4.2", "2.0.1.7", "3", "1.10.0", "01.2", "1..2", "1.2.", "999999999.0"),
    "RemoteConfigCache": lambda: lines("version:1\nplain\tvalue\nmulti\tbase64:Zmlyc3QKc2Vjb25k\nwith_tab\ta\tb\n",
                                       "version:1\nbroken line\nbase64:a2V5CXRhYg==\tv\r\n",
                                       "version:1\na\t1\na\t2\n", "version:2\nx\ty\n", "x\ty\n",
                                       "version:1\nb\tbase64:***\n"),
}


def main():
    for name, make in SEEDS.items():
        folder = OUT / name
        shutil.rmtree(folder, ignore_errors=True)
        folder.mkdir(parents=True)
        for file_name, data in make().items():
            (folder / file_name).write_bytes(data)
    total = sum(p.stat().st_size for p in OUT.rglob("*") if p.is_file())
    print(f"wrote {len(SEEDS)} corpora, {total} bytes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
