#include "engine/midi/MidiFile.h"

#include <algorithm>
#include <array>
#include <exception>
#include <limits>

#include "engine/Format.h"

namespace engine {

namespace {

constexpr int kKeys = 16 * 128;  // channel x note number
// Up to this many tracks with notes are merged by looking at every track's next note; more use a heap.
constexpr std::size_t kScannedRuns = 8;

struct RawTempo {
  std::int64_t tick;
  std::uint32_t microsecondsPerQuarter;
};

// A note as a track holds it, before the tracks are merged and timed; small, so reading and
// merging move few bytes.
struct RawNote {
  std::int64_t startTick;
  std::int64_t lengthTicks;
  int next;  // the next pending note of the same key (a track-local index), or -1
  std::uint8_t noteNumber;
  std::uint8_t velocity;
  std::uint8_t channel;
};

// One track's notes in raw: [begin, end), in start order since a track's ticks never go back.
struct Run {
  std::size_t begin;
  std::size_t end;
  int track;
};

// One formula for every tick, so events at the same tick get the very same time.
double MsAt(const MidiTempo& segment, std::int64_t tick, int ppq) {
  return segment.ms + static_cast<double>(tick - segment.tick) * segment.microsecondsPerQuarter / (1000.0 * ppq);
}

// The segment in force at tick, the one TickToMs uses, looked for from a segment at or before tick.
std::size_t SegmentFrom(const std::vector<MidiTempo>& map, std::size_t from, std::int64_t tick) {
  if (from + 1 == map.size() || map[from + 1].tick > tick) return from;
  auto it = std::upper_bound(map.begin() + static_cast<std::ptrdiff_t>(from) + 1, map.end(), tick,
                             [](std::int64_t t, const MidiTempo& s) { return t < s.tick; });
  return static_cast<std::size_t>(it - map.begin()) - 1;
}

std::string Hex(std::uint32_t value) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string s = "0x";
  s += digits[(value >> 4) & 0xF];
  s += digits[value & 0xF];
  return s;
}

std::uint32_t U16(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 8) | p[1];
}

std::uint32_t U32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// A variable-length quantity at p: at most four bytes of seven bits each. Moves p past the bytes
// read, also when it fails (truncated, or a fifth byte would be needed).
bool VarLen(const std::uint8_t*& p, const std::uint8_t* end, std::uint32_t& out) {
  out = 0;
  for (int i = 0; i < 4; ++i) {
    if (p == end) return false;
    const std::uint8_t b = *p++;
    out = (out << 7) | (b & 0x7F);
    if ((b & 0x80) == 0) return true;
  }
  return false;
}

bool IsTag(const std::uint8_t* p, const std::uint8_t* end, const char (&tag)[5]) {
  return end - p >= 4 && p[0] == tag[0] && p[1] == tag[1] && p[2] == tag[2] && p[3] == tag[3];
}

// What a load works in, kept so that a reader used again allocates nothing new.
struct LoadBuffers {
  std::vector<RawTempo> tempos;
  std::vector<RawNote> raw;
  std::vector<Run> runs;
  std::vector<std::size_t> heap;
  // Pending note-ons per key, as a first-in first-out list through RawNote::next; every entry is
  // -1 between tracks.
  std::array<int, kKeys> heads;
  std::array<int, kKeys> tails;
  std::vector<int> touched;  // keys with a pending note in the track being read

  LoadBuffers() {
    heads.fill(-1);
    tails.fill(-1);
  }
};

// Reads the chunks of one file into notes and tempo events, in one pass over the bytes.
class Reader {
 public:
  Reader(std::span<const std::uint8_t> bytes, LoadBuffers& scratch)
      : begin_(bytes.data()), pos_(bytes.data()), end_(bytes.data() + bytes.size()), s_(scratch) {}

  const std::string& error() const { return error_; }
  std::int64_t lengthTicks() const { return lengthTicks_; }

  bool ReadHeader(int& format, int& trackCount, int& ppq) {
    if (!IsTag(pos_, end_, "MThd")) return Fail("not a MIDI file (no MThd header)");
    pos_ += 4;
    if (Left() < 4) return Fail("truncated header");
    const std::uint32_t length = U32(pos_);
    pos_ += 4;
    if (length > Left()) return Fail("truncated header");
    if (length < 6) return Fail(Format("header of {0} bytes is too short", length));
    const std::uint32_t fmt = U16(pos_), tracks = U16(pos_ + 2), division = U16(pos_ + 4);
    pos_ += length;
    if (fmt == 2) return Fail("format 2 (independent sequences) is not supported");
    if (fmt > 2) return Fail(Format("unknown format {0}", fmt));
    if (fmt == 0 && tracks != 1) return Fail(Format("format 0 file declares {0} tracks", tracks));
    if (division & 0x8000) return Fail("SMPTE time division is not supported");
    if (division == 0) return Fail("time division of 0 ticks per quarter note");
    format = static_cast<int>(fmt);
    trackCount = static_cast<int>(tracks);
    ppq = static_cast<int>(division);
    return true;
  }

  // Reads chunks until the declared number of tracks is found; chunks of other types are skipped.
  bool ReadTracks(int trackCount) {
    int found = 0;
    while (found < trackCount) {
      if (Left() == 0) return Fail(Format("truncated: {0} of {1} tracks present", found, trackCount));
      const bool isTrack = IsTag(pos_, end_, "MTrk");
      if (Left() < 8) {
        if (Left() >= 4) pos_ += 4;
        return Fail(Format("truncated chunk header at byte {0}", Offset(pos_)));
      }
      const std::uint32_t length = U32(pos_ + 4);
      pos_ += 8;
      if (length > Left()) {
        return Fail(Format("truncated chunk at byte {0}: {1} bytes declared, {2} left", Offset(pos_), length, Left()));
      }
      const std::uint8_t* chunk = pos_;
      pos_ += length;
      if (!isTrack) continue;
      if (!ReadTrack(chunk, pos_, found)) return false;
      ++found;
    }
    return true;
  }

 private:
  std::size_t Left() const { return static_cast<std::size_t>(end_ - pos_); }
  std::size_t Offset(const std::uint8_t* p) const { return static_cast<std::size_t>(p - begin_); }

  bool Fail(std::string message) {
    error_ = std::move(message);
    return false;
  }
  bool FailAt(const std::uint8_t* p, int track, std::string_view what) {
    return Fail(Format("{0} in track {1} at byte {2}", what, track, Offset(p)));
  }

  // Every read checks what is left of the chunk first; p never passes end.
  bool ReadTrack(const std::uint8_t* p, const std::uint8_t* end, int track) {
    std::vector<RawNote>& raw = s_.raw;
    const std::size_t trackBase = raw.size();
    std::int64_t tick = 0;
    std::uint8_t running = 0;
    while (p != end) {
      std::uint32_t delta = *p++;
      if (delta & 0x80) {
        // Most longer deltas take two bytes; anything else goes the whole way from the first.
        if (p != end && (*p & 0x80) == 0) {
          delta = ((delta & 0x7F) << 7) | *p++;
        } else {
          --p;
          if (!VarLen(p, end, delta)) return FailAt(p, track, "truncated or overlong delta time");
        }
      }
      tick += delta;
      if (p == end) return FailAt(p, track, "truncated event");
      const std::uint8_t b = *p++;
      std::uint8_t status = running;
      std::uint8_t first = b;
      if (b >= 0xF0) {
        if (b == 0xFF) {
          std::uint32_t length = 0;
          if (p == end) return FailAt(p, track, "truncated meta event");
          const std::uint8_t type = *p++;
          if (!VarLen(p, end, length) || length > static_cast<std::size_t>(end - p))
            return FailAt(p, track, "truncated meta event");
          if (type == 0x2F) break;
          if (type == 0x51 && length >= 3) {
            const std::uint32_t tempo = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
            if (tempo > 0) s_.tempos.push_back({tick, tempo});
          }
          p += length;
          continue;
        }
        if (b == 0xF0 || b == 0xF7) {
          std::uint32_t length = 0;
          if (!VarLen(p, end, length) || length > static_cast<std::size_t>(end - p))
            return FailAt(p, track, "truncated system exclusive event");
          p += length;
          continue;
        }
        return FailAt(p, track, "unexpected status " + Hex(b));
      }
      if (b & 0x80) {
        status = b;
        running = b;
        if (p == end) return FailAt(p, track, "truncated channel event");
        first = *p++;
        if (first & 0x80) return FailAt(p, track, "status byte " + Hex(first) + " where data was expected");
      } else if (running == 0) {
        return FailAt(p, track, "data byte " + Hex(b) + " without a running status");
      }
      const int kind = status & 0xF0;
      if (kind == 0xC0 || kind == 0xD0) continue;
      if (p == end) return FailAt(p, track, "truncated channel event");
      const std::uint8_t second = *p++;
      if (second & 0x80) return FailAt(p, track, "status byte " + Hex(second) + " where data was expected");
      const int key = (status & 0x0F) * 128 + first;
      if (kind == 0x90 && second > 0) {
        Open(tick, key, first, second, status & 0x0F, trackBase);
      } else if (kind == 0x80 || kind == 0x90) {
        Close(tick, key, trackBase);
      }
    }
    // Notes still sounding end with their track.
    for (int key : s_.touched) {
      for (int i = s_.heads[key]; i >= 0; i = raw[trackBase + i].next) {
        RawNote& n = raw[trackBase + i];
        n.lengthTicks = tick - n.startTick;
      }
      s_.heads[key] = -1;
      s_.tails[key] = -1;
    }
    s_.touched.clear();
    if (raw.size() > trackBase) s_.runs.push_back({trackBase, raw.size(), track});
    lengthTicks_ = std::max(lengthTicks_, tick);
    return true;
  }

  // Same-pitch notes on one channel pair first in, first out.
  void Open(std::int64_t tick, int key, std::uint8_t note, std::uint8_t velocity, int channel, std::size_t trackBase) {
    std::vector<RawNote>& raw = s_.raw;
    const int local = static_cast<int>(raw.size() - trackBase);
    raw.push_back({tick, 0, -1, note, velocity, static_cast<std::uint8_t>(channel)});
    int& head = s_.heads[key];
    int& tail = s_.tails[key];
    if (head < 0) {
      head = local;
      if (tail == -1) s_.touched.push_back(key);
      tail = local;
      return;
    }
    raw[trackBase + tail].next = local;
    tail = local;
  }

  void Close(std::int64_t tick, int key, std::size_t trackBase) {
    int& head = s_.heads[key];
    if (head < 0) return;  // a note-off with nothing sounding
    RawNote& n = s_.raw[trackBase + head];
    n.lengthTicks = tick - n.startTick;
    head = n.next;
    // The tail stays at -2 once the key is on the touched list, so the list holds each key once.
    if (head < 0) s_.tails[key] = -2;
  }

  const std::uint8_t* begin_;
  const std::uint8_t* pos_;
  const std::uint8_t* end_;
  LoadBuffers& s_;
  std::string error_;
  std::int64_t lengthTicks_ = 0;
};

// The runs merged by start tick; at one tick the earlier run (the earlier track) goes first.
template <class Emit>
void MergeRuns(const std::vector<RawNote>& notes, std::vector<Run>& runs, std::vector<std::size_t>& heap, Emit emit) {
  if (runs.size() == 2) {
    // The usual chart, one track per cat: which track comes next changes from note to note, so it
    // is picked without a branch.
    const RawNote* const raw = notes.data();
    std::size_t a = runs[0].begin, b = runs[1].begin;
    const std::size_t aEnd = runs[0].end, bEnd = runs[1].end;
    const int aTrack = runs[0].track, bTrack = runs[1].track;
    constexpr std::int64_t kDone = std::numeric_limits<std::int64_t>::max();
    while (a != aEnd || b != bEnd) {
      const std::int64_t ta = a != aEnd ? raw[a].startTick : kDone;
      const std::int64_t tb = b != bEnd ? raw[b].startTick : kDone;
      const bool takeB = tb < ta || a == aEnd;
      emit(raw[takeB ? b : a], takeB ? bTrack : aTrack);
      b += takeB ? 1 : 0;
      a += takeB ? 0 : 1;
    }
    runs.clear();
    return;
  }
  if (runs.size() <= kScannedRuns) {
    // runs[r].begin is the run's next note; a run is dropped once it is used up.
    while (!runs.empty()) {
      std::size_t best = 0;
      std::int64_t bestTick = notes[runs[0].begin].startTick;
      for (std::size_t r = 1; r < runs.size(); ++r) {
        const std::int64_t t = notes[runs[r].begin].startTick;
        if (t < bestTick) {
          best = r;
          bestTick = t;
        }
      }
      // The best run's notes go out until another run has an earlier one (or the same tick and an
      // earlier track).
      Run& run = runs[best];
      std::int64_t limit = std::numeric_limits<std::int64_t>::max();
      bool limitInclusive = true;
      for (std::size_t r = 0; r < runs.size(); ++r) {
        const std::int64_t t = notes[runs[r].begin].startTick;
        if (r != best && t < limit) {
          limit = t;
          limitInclusive = r > best;
        }
      }
      do {
        emit(notes[run.begin], run.track);
      } while (++run.begin != run.end &&
               (notes[run.begin].startTick < limit || (limitInclusive && notes[run.begin].startTick == limit)));
      if (run.begin == run.end) runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(best));
    }
    return;
  }
  auto after = [&](std::size_t a, std::size_t b) {
    const std::int64_t ta = notes[runs[a].begin].startTick, tb = notes[runs[b].begin].startTick;
    return ta != tb ? ta > tb : a > b;
  };
  heap.resize(runs.size());
  for (std::size_t r = 0; r < runs.size(); ++r) heap[r] = r;
  std::make_heap(heap.begin(), heap.end(), after);
  while (!heap.empty()) {
    Run& run = runs[heap.front()];
    emit(notes[run.begin], run.track);
    if (++run.begin == run.end) {
      std::pop_heap(heap.begin(), heap.end(), after);
      heap.pop_back();
      continue;
    }
    // Only the top changed: sift it down.
    std::size_t i = 0;
    for (;;) {
      std::size_t child = 2 * i + 1;
      if (child >= heap.size()) break;
      if (child + 1 < heap.size() && after(heap[child], heap[child + 1])) ++child;
      if (!after(heap[i], heap[child])) break;
      std::swap(heap[i], heap[child]);
      i = child;
    }
  }
}

}  // namespace

struct MidiFile::Scratch : LoadBuffers {};

MidiFile::MidiFile() = default;
MidiFile::~MidiFile() = default;
MidiFile::MidiFile(MidiFile&&) noexcept = default;
MidiFile& MidiFile::operator=(MidiFile&&) noexcept = default;

bool MidiFile::Load(std::string_view bytes) {
  return Load(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

bool MidiFile::Load(std::span<const std::uint8_t> bytes) {
  Clear();
  try {
    if (!scratch_) scratch_ = std::make_unique<Scratch>();
    Scratch& s = *scratch_;
    s.tempos.clear();
    s.raw.clear();
    s.runs.clear();
    // A load that failed halfway through a track leaves its pending notes in the table.
    for (int key : s.touched) {
      s.heads[key] = -1;
      s.tails[key] = -1;
    }
    s.touched.clear();
    // A note is two events of three bytes or more each; a denser file only grows the buffer once more.
    s.raw.reserve(bytes.size() / 6);
    Reader reader(bytes, s);
    int format = 0, tracks = 0, ppq = 0;
    const bool read = reader.ReadHeader(format, tracks, ppq) && reader.ReadTracks(tracks);
    if (!read) return Fail(reader.error());
    format_ = format;
    trackCount_ = tracks;
    ppq_ = ppq;
    lengthTicks_ = reader.lengthTicks();

    std::vector<RawTempo>& tempos = s.tempos;
    auto byTick = [](const RawTempo& a, const RawTempo& b) { return a.tick < b.tick; };
    // Tempos of one track come in order; only tempos spread over tracks need the sort.
    if (!std::is_sorted(tempos.begin(), tempos.end(), byTick)) std::stable_sort(tempos.begin(), tempos.end(), byTick);
    tempoMap_.reserve(tempos.size() + 1);
    tempoMap_.push_back({0, kDefaultTempo, 0.0});
    for (const RawTempo& t : tempos) {
      MidiTempo& last = tempoMap_.back();
      if (t.tick == last.tick) {
        last.microsecondsPerQuarter = t.microsecondsPerQuarter;  // the later one wins
      } else {
        const double ms = MsAt(last, t.tick, ppq_);
        tempoMap_.push_back({t.tick, t.microsecondsPerQuarter, ms});
      }
    }
    // Tracks were read one after another: merge them by start tick, then time every note in one
    // pass, where start ticks only grow.
    notes_.reserve(s.raw.size());
    MergeRuns(s.raw, s.runs, s.heap, [this](const RawNote& r, int track) {
      notes_.push_back({r.startTick, r.lengthTicks, 0.0, 0.0, r.noteNumber, r.velocity, r.channel, track});
    });
    const MidiTempo* map = tempoMap_.data();
    const std::size_t segments = tempoMap_.size();
    const int q = ppq_;
    std::size_t segment = 0;
    // Where the next segment starts; the last one runs on for good.
    constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();
    std::int64_t nextTick = segments > 1 ? map[1].tick : kNever;
    for (MidiNote& n : notes_) {
      while (nextTick <= n.startTick && segment + 1 < segments) {
        ++segment;
        nextTick = segment + 1 < segments ? map[segment + 1].tick : kNever;
      }
      const std::int64_t endTick = n.startTick + n.lengthTicks;
      const std::size_t endSegment = endTick < nextTick ? segment : SegmentFrom(tempoMap_, segment, endTick);
      n.startMs = MsAt(map[segment], n.startTick, q);
      n.endMs = MsAt(map[endSegment], endTick, q);
    }
  } catch (const std::exception& e) {
    return Fail(std::string("out of memory: ") + e.what());
  }
  loaded_ = true;
  return true;
}

void MidiFile::Clear() {
  loaded_ = false;
  error_.clear();
  format_ = 0;
  ppq_ = 0;
  trackCount_ = 0;
  lengthTicks_ = 0;
  notes_.clear();
  tempoMap_.clear();
}

bool MidiFile::Fail(std::string message) {
  const std::string text = "MIDI: " + message;
  Clear();
  error_ = text;
  return false;
}

double MidiFile::TickToMs(std::int64_t tick) const {
  if (ppq_ <= 0 || tempoMap_.empty()) return 0.0;
  auto it = std::upper_bound(tempoMap_.begin(), tempoMap_.end(), tick,
                             [](std::int64_t t, const MidiTempo& s) { return t < s.tick; });
  return MsAt(it == tempoMap_.begin() ? tempoMap_.front() : *(it - 1), tick, ppq_);
}

}  // namespace engine
