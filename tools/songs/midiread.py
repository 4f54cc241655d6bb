"""Standard MIDI file reading (formats 0 and 1) with the standard library only: tracks with their
names, notes with channel, program, volume and pan at their start, and the tempo map in
milliseconds."""

import struct


def _vlq(data, pos):
    value = 0
    while True:
        byte = data[pos]
        pos += 1
        value = (value << 7) | (byte & 0x7F)
        if not byte & 0x80:
            return value, pos


def _tracks(data):
    if data[:4] != b"MThd":
        raise ValueError("not a MIDI file")
    length, _, count, division = struct.unpack(">IHHH", data[4:14])
    if division & 0x8000:
        raise ValueError("SMPTE time division is not supported")
    pos = 8 + length
    tracks = []
    for _ in range(count):
        if data[pos:pos + 4] != b"MTrk":
            raise ValueError("missing track chunk")
        size = struct.unpack(">I", data[pos + 4:pos + 8])[0]
        tracks.append(data[pos + 8:pos + 8 + size])
        pos += 8 + size
    return division, tracks


def _events(body):
    """(tick, status, data bytes) of one track; meta events have status 0xFF and data (kind, bytes)."""
    pos, tick, status = 0, 0, 0
    while pos < len(body):
        delta, pos = _vlq(body, pos)
        tick += delta
        byte = body[pos]
        if byte == 0xFF:
            kind = body[pos + 1]
            length, pos = _vlq(body, pos + 2)
            yield tick, 0xFF, (kind, bytes(body[pos:pos + length]))
            pos += length
            continue
        if byte in (0xF0, 0xF7):
            length, pos = _vlq(body, pos + 1)
            pos += length
            continue
        if byte & 0x80:
            status = byte
            pos += 1
        size = 1 if status & 0xF0 in (0xC0, 0xD0) else 2
        yield tick, status, tuple(body[pos:pos + size])
        pos += size


class Song:
    """A parsed MIDI file: `notes` as dicts (track, channel, tick, end, pitch, velocity, program,
    volume, pan, ms, end_ms), sorted by tick."""

    def __init__(self, data):
        self.ppq, bodies = _tracks(data)
        self.tempos = [(0, 500000)]
        self.notes = []
        parsed = []
        for index, body in enumerate(bodies):
            events = list(_events(body))
            parsed.append(events)
            for tick, status, payload in events:
                if status == 0xFF and payload[0] == 0x51:
                    value = int.from_bytes(payload[1], "big")
                    if tick == 0:
                        self.tempos = [t for t in self.tempos if t[0] != 0]
                    self.tempos.append((tick, value))
        self.tempos.sort()
        # Channel state is shared by all tracks: replay the events in time order, the tracks at
        # one tick in file order, as a sequencer does.
        merged = []
        names = []
        for index, events in enumerate(parsed):
            name = next((p[1].decode("ascii", "replace") for _, st, p in events if st == 0xFF and p[0] == 0x03), "")
            names.append(name)
            merged += [(tick, index, order, status, payload) for order, (tick, status, payload) in enumerate(events)]
        merged.sort(key=lambda e: e[:3])
        programs, volumes, pans = {}, {}, {}
        sounding = {}
        for tick, index, _, status, payload in merged:
            if status == 0xFF:
                continue
            kind, channel = status & 0xF0, status & 0x0F
            if kind == 0xC0:
                programs[channel] = payload[0]
            elif kind == 0xB0 and payload[0] == 7:
                volumes[channel] = payload[1]
            elif kind == 0xB0 and payload[0] == 10:
                pans[channel] = payload[1]
            elif kind == 0x90 and payload[1] > 0:
                sounding[(channel, payload[0])] = dict(
                    track=names[index], channel=channel, tick=tick, pitch=payload[0], velocity=payload[1],
                    program=programs.get(channel, 0), volume=volumes.get(channel, 100), pan=pans.get(channel, 64))
            elif kind == 0x80 or (kind == 0x90 and payload[1] == 0):
                note = sounding.pop((channel, payload[0]), None)
                if note is not None:
                    note["end"] = tick
                    self.notes.append(note)
        for note in self.notes:
            note["ms"] = self.ms(note["tick"])
            note["end_ms"] = self.ms(note["end"])
        self.notes.sort(key=lambda n: (n["tick"], n["channel"], n["pitch"]))

    def ms(self, tick):
        total = 0.0
        for i, (start, micros) in enumerate(self.tempos):
            end = self.tempos[i + 1][0] if i + 1 < len(self.tempos) else None
            if end is not None and tick > end:
                total += (end - start) * micros / self.ppq / 1000.0
                continue
            return total + (tick - start) * micros / self.ppq / 1000.0
        return total
