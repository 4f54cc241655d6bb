"""Charts written from a song's melody: which cat, lane, length, marker and velocity each note
gets. Every decision is made on whole ticks, so the same song always gives the same chart."""

from midiwrite import PPQ

LEFT_LANES = (101, 100, 99)  # low to high pitch: "F8", "E8", "D8#"
RIGHT_LANES = (98, 97, 96)  # "D8", "C8#", "C8"
MINI_MARKER = 93  # "A7"
SPECIAL_MARKER = 102  # "F8#"
SHORT_TICKS = PPQ // 8  # below half a quarter, so the note reads as short

# Lane x of the lane notes on a 9:16 screen and the cats' reach (lane offset 1.55, inset 0.125).
LANE_X = {101: -3.45, 100: -2.5, 99: -1.55, 98: 1.55, 97: 2.5, 96: 3.45}
REACH = {True: (-3.325, -1.675), False: (1.675, 3.325)}

LEVELS = {
    # grid: where a melody note may start (beats); min_ms: gap between chart notes of one voice;
    # near/far: gap a cat needs to change to a neighbouring lane / across its three lanes;
    # support: beats of the bar on which the resting cat takes the bass; long_beats: a held note.
    "Tutorial": dict(grid=2.0, min_ms=900, near=700, far=900, support=(), long_beats=2.0, phrase=4),
    "Easy": dict(grid=1.0, min_ms=380, near=350, far=500, support=(), long_beats=2.0, phrase=2),
    "Medium": dict(grid=0.5, min_ms=200, near=220, far=320, support=(0,), long_beats=1.5, phrase=2),
    "Hard": dict(grid=0.25, min_ms=100, near=130, far=190, support=(0, 2), long_beats=1.5, phrase=2),
}


def is_left(lane):
    return lane in LEFT_LANES


def lane_distance(a, b):
    lo, hi = REACH[is_left(a)]
    xa = min(max(LANE_X[a], lo), hi)
    xb = min(max(LANE_X[b], lo), hi)
    return abs(xa - xb)


class ChartNote:
    def __init__(self, tick, length, lane, velocity, support=False, pitch=0, bar=0):
        self.tick = tick
        self.length = length
        self.lane = lane
        self.velocity = velocity
        self.support = support
        self.pitch = pitch
        self.bar = bar
        self.special = False

    @property
    def long(self):
        return self.length >= PPQ // 2


def build_chart(song, timeline, tempo):
    """timeline: melody notes as dicts (tick, length, pitch, voice, bar, pass); returns the chart
    notes, the mini windows (start tick, end tick) and the special ticks."""
    level = LEVELS["Tutorial" if song["tutorial"] else song["level"]]
    meter = song["meter"]
    ms = tempo.ms
    grid = int(level["grid"] * PPQ)
    phrase_bars = level["phrase"] * (2 if meter == 3 else 1)

    notes = []
    for voice in sorted({n["voice"] for n in timeline}):
        last_ms = None
        for n in [n for n in timeline if n["voice"] == voice]:
            if n["tick"] % grid:
                continue
            start = ms(n["tick"])
            if last_ms is not None and start - last_ms < level["min_ms"]:
                continue
            last_ms = start
            if song["round_bars"]:
                left = voice == 0
            else:
                left = (n["bar"] // phrase_bars) % 2 == 0
            length = SHORT_TICKS
            if n["length"] >= level["long_beats"] * PPQ:
                length = n["length"] - PPQ // 4
            notes.append(dict(note=n, left=left, length=length))

    # Lanes from the pitch contour of each phrase of each cat.
    groups = {}
    for c in notes:
        groups.setdefault((c["left"], c["note"]["bar"] // phrase_bars, c["note"]["voice"]), []).append(c)
    chart = []
    for (left, _, _), members in sorted(groups.items(), key=lambda kv: kv[1][0]["note"]["tick"]):
        pitches = [c["note"]["pitch"] for c in members]
        lo, hi = min(pitches), max(pitches)
        lanes = LEFT_LANES if left else RIGHT_LANES
        for c in members:
            p = c["note"]["pitch"]
            band = 1 if hi == lo else min(2, (p - lo) * 3 // (hi - lo + 1))
            chart.append(ChartNote(c["note"]["tick"], c["length"], lanes[band], 0, pitch=p, bar=c["note"]["bar"]))

    # The resting cat takes the bass on the strong beats of the other cat's phrases.
    if level["support"] and not song["round_bars"]:
        bars = {}
        for c in chart:
            bars.setdefault(c.bar, set()).add(is_left(c.lane))
        for bar, tick, root in tempo.bass_beats:
            sides = bars.get(bar)
            if not sides or len(sides) != 1:
                continue
            beat_in_bar = (tick - tempo.bar_tick(bar)) / PPQ
            if not any(abs(beat_in_bar - b) < 1e-9 for b in level["support"]) or beat_in_bar >= meter:
                continue
            resting_left = not next(iter(sides))
            lanes = LEFT_LANES if resting_left else RIGHT_LANES
            chart.append(ChartNote(tick, SHORT_TICKS, lanes[root % 3], 72, support=True, bar=bar))

    chart.sort(key=lambda c: (c.tick, c.lane))
    chart = enforce_reach(chart, level, ms)
    windows = mini_windows(chart, ms)
    specials = choose_specials(chart, windows)
    set_velocities(chart, song, specials)
    return chart, windows, specials


def enforce_reach(chart, level, ms):
    """Drops or reshapes notes that a cat could not reach in time: long notes end early, a lane
    change that comes too soon keeps the lane, and bass notes give way."""
    kept = []
    last = {True: None, False: None}
    for c in chart:
        side = is_left(c.lane)
        prev = last[side]
        if prev is not None:
            need = 0 if prev.lane == c.lane else (level["near"] if lane_distance(prev.lane, c.lane) < 1.0 else level["far"])
            free = ms(c.tick) - ms(prev.tick + (prev.length if prev.long else 0))
            if free < need and prev.long:
                # End the held note early enough to move on.
                end = prev.tick + prev.length
                while end > prev.tick and ms(c.tick) - ms(end) < max(need, 60):
                    end -= PPQ // 8
                prev.length = end - prev.tick if end - prev.tick >= PPQ // 2 else SHORT_TICKS
                free = ms(c.tick) - ms(prev.tick + (prev.length if prev.long else 0))
            if free < need:
                if c.support:
                    continue
                c.lane = prev.lane
                need = 0
            if ms(c.tick) - ms(prev.tick) < 60:
                continue
            if c.long and c.support:
                c.length = SHORT_TICKS
        kept.append(c)
        last[side] = c
    return kept


def mini_windows(chart, ms):
    """Fast runs of one cat (four or more short notes at most 240 ms apart) become mini windows."""
    windows = []
    for side in (True, False):
        own = [c for c in chart if is_left(c.lane) == side]
        run = []
        for c in own + [None]:
            if c is not None and not c.long and run and ms(c.tick) - ms(run[-1].tick) <= 240:
                run.append(c)
                continue
            if len(run) >= 4:
                windows.append((run[0].tick, run[-1].tick))
            run = [c] if c is not None and not c.long else []
    windows.sort()
    return windows


def choose_specials(chart, windows):
    """One accent in every eight bars: the highest melody note there, on a beat, outside the fast
    runs."""
    best = {}
    for c in chart:
        if c.support or c.tick % PPQ or any(a <= c.tick <= b for a, b in windows):
            continue
        block = c.bar // 8
        if block not in best or c.pitch > best[block].pitch:
            best[block] = c
    specials = sorted(c.tick for c in best.values())
    for c in best.values():
        c.special = True
    return specials


def set_velocities(chart, song, specials):
    first_phrase_end = min((c.bar for c in chart), default=0) + 2
    last_bar = max((c.bar for c in chart), default=0)
    for c in chart:
        if c.support:
            c.velocity = 72
        elif c.special:
            c.velocity = 118
        elif c.bar < first_phrase_end:
            c.velocity = 26  # the song opens softly
        elif c.bar > last_bar - 4 and c.tick % PPQ == 0:
            c.velocity = 108  # and closes strong
        else:
            beat = c.tick % (PPQ * song["meter"])
            c.velocity = 96 if beat == 0 else 80 if c.tick % PPQ == 0 else 64
