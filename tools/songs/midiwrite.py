"""Standard MIDI file writing (format 1) with the standard library only."""

import struct

PPQ = 480


def _vlq(value):
    if value < 0:
        raise ValueError("negative delta time")
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append((value & 0x7F) | 0x80)
        value >>= 7
    return bytes(reversed(out))


class Track:
    """Events of one track; each is (tick, group, serial, bytes). At one tick meta events come
    first, then note-offs, then everything else, each group in the order added."""

    META, OFF, OTHER = 0, 1, 2

    def __init__(self, name=None):
        self.events = []
        if name:
            self.meta(0, 0x03, name.encode("ascii"))

    def _add(self, tick, group, data):
        self.events.append((int(tick), group, len(self.events), bytes(data)))

    def meta(self, tick, kind, data):
        self._add(tick, self.META, bytes([0xFF, kind]) + _vlq(len(data)) + data)

    def tempo(self, tick, micros_per_quarter):
        self.meta(tick, 0x51, struct.pack(">I", micros_per_quarter)[1:])

    def time_signature(self, tick, numerator, denominator_power=2):
        self.meta(tick, 0x58, bytes([numerator, denominator_power, 24, 8]))

    def program(self, tick, channel, program):
        self._add(tick, self.OTHER, bytes([0xC0 | channel, program]))

    def control(self, tick, channel, number, value):
        self._add(tick, self.OTHER, bytes([0xB0 | channel, number, value]))

    def note(self, tick, length, number, velocity, channel=0):
        if length <= 0:
            raise ValueError("note without length")
        self._add(tick, self.OTHER, bytes([0x90 | channel, number, velocity]))
        self._add(tick + length, self.OFF, bytes([0x80 | channel, number, 0]))

    def end_tick(self):
        return max((e[0] for e in self.events), default=0)

    def encode(self, end_tick=None):
        events = sorted(self.events, key=lambda e: (e[0], e[1], e[2]))
        body = bytearray()
        last = 0
        for tick, _, _, data in events:
            body += _vlq(tick - last) + data
            last = tick
        end = max(last, end_tick if end_tick is not None else last)
        body += _vlq(end - last) + b"\xff\x2f\x00"
        return b"MTrk" + struct.pack(">I", len(body)) + bytes(body)


def encode_file(tracks, end_tick=None):
    out = b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), PPQ)
    for track in tracks:
        out += track.encode(end_tick)
    return out
