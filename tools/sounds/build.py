#!/usr/bin/env python3
"""Writes the game's built-in sounds into assets/Resources/Sounds/.

One-shots (interface sounds, stings, the floor impact) are synthesised here in Python and come
out byte for byte the same on every run. The menu loops are written as General MIDI, rendered
by fluidsynth through the General MIDI soundfont, converted by sox and folded onto their loop
length here; their bytes may
differ with the fluidsynth build. The last line printed is a digest of the one-shots.

    python3 tools/sounds/build.py [--no-music]
"""

import hashlib
import os
import pathlib
import struct
import subprocess
import sys
import tempfile
import wave

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))

import effects  # noqa: E402
import music  # noqa: E402
from synth import finish, write_wav  # noqa: E402

OUT = HERE.parent.parent / "assets" / "Resources" / "Sounds"
SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
MUSIC_RATE = 22050

# name: (samples, peak in dBFS, fade-out seconds). Peaks are set by ear against each other; all
# stay below -1 dBFS.
ONE_SHOTS = {
    "sfxClick": (effects.click, -6.0, 0.01),
    "sfxError": (effects.error, -4.0, 0.03),
    "sfxPurchased": (effects.purchased, -2.0, 0.12),
    "sfxEquip": (effects.equip, -4.0, 0.04),
    "sfxMeow": (effects.cat_meow, -2.0, 0.03),
    "sfxNewItem": (effects.new_item, -2.0, 0.2),
    "sfxNewSong": (effects.new_song, -2.5, 0.15),
    "sfxIncreasing": (effects.increasing, -4.0, 0.06),
    "sfxGetBonus": (effects.get_bonus, -3.0, 0.1),
    "sfxPickup": (effects.pickup, -5.0, 0.03),
    "sfxSuccess": (effects.success, -2.0, 0.2),
    "ShopOpen": (effects.shop_open, -3.0, 0.12),
    "ShopClose": (effects.shop_close, -4.0, 0.08),
    "ThemeOpen": (effects.theme_open, -3.0, 0.12),
    "ThemeClose": (effects.theme_close, -4.0, 0.08),
    "BuildingOpen": (effects.building_open, -3.0, 0.12),
    "BuildingClose": (effects.building_close, -4.0, 0.08),
    "Impact": (effects.impact, -4.0, 0.04),
}

# Loop name: peak in dBFS. The shop's ambience sits under the (muffled) home music.
LOOP_PEAKS = {"HomeBG1": -1.5, "HomeBG2": -1.5, "BuildingAmbient": -3.0, "ShopAmbient": -6.0}


def run(cmd):
    result = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if result.returncode != 0:
        raise SystemExit(f"{cmd[0]} failed: {result.stderr.strip()}")


def seconds_of(path):
    with wave.open(str(path), "rb") as w:
        return w.getnframes() / w.getframerate()


def build_one_shots(digest):
    for name, (make, peak, fade_out) in ONE_SHOTS.items():
        target = OUT / f"{name}.wav"
        write_wav(target, finish(make(), peak, fade_out_s=fade_out))
        digest.update(name.encode() + b"\0" + target.read_bytes())
        print(f"{name:<16} {seconds_of(target):6.3f} s")


def read_raw(path):
    """Interleaved floats of headerless 32-bit little-endian integer samples."""
    data = pathlib.Path(path).read_bytes()
    values = struct.unpack(f"<{len(data) // 4}i", data)
    return [v / 2147483648.0 for v in values]


def build_loops(work):
    for make in music.LOOPS:
        loop = make()
        name = loop.name
        mid = os.path.join(work, f"{name}.mid")
        raw = os.path.join(work, f"{name}.raw.wav")
        wide = os.path.join(work, f"{name}.s32")
        with open(mid, "wb") as f:
            f.write(loop.encode())
        run(["fluidsynth", "-ni", "-q", "-C", "0", "-g", "0.5", "-r", str(MUSIC_RATE),
             "-o", "audio.file.format=float", "-F", raw, SOUNDFONT, mid])
        channels = 2
        run(["sox", "-D", raw, "-c", str(channels), "-t", "raw", "-b", "32", "-e", "signed-integer", "-L", wide])
        samples = read_raw(wide)
        # Fold the render onto the loop: each sample of the loop is the sum of every pass that
        # sounds at that moment, so the ringing end of the loop carries over its start.
        frames = int(round(loop.seconds * MUSIC_RATE))
        size = frames * channels
        folded = [0.0] * size
        for i, x in enumerate(samples):
            folded[i % size] += x
        peak = max(abs(x) for x in folded) or 1.0
        gain = 10.0 ** (LOOP_PEAKS[name] / 20.0) / peak
        target = OUT / f"{name}.wav"
        write_wav(target, [x * gain for x in folded], rate=MUSIC_RATE, channels=channels)
        print(f"{name:<16} {seconds_of(target):6.3f} s (loop, {loop.bpm} bpm)")


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    digest = hashlib.sha256()
    build_one_shots(digest)
    if "--no-music" not in sys.argv[1:]:
        with tempfile.TemporaryDirectory() as work:
            build_loops(work)
    print(f"one-shot digest {digest.hexdigest()}")


if __name__ == "__main__":
    main()
