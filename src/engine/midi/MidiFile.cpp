#include "engine/midi/MidiFile.h"

#include <algorithm>
#include <array>
#include <exception>

#include "engine/Format.h"

namespace engine {

namespace {

constexpr int kKeys = 16 * 128;  // channel x note number

// A read position inside one span; every read checks what is left first.
struct Cursor {
  const std::uint8_t* begin = nullptr;
  const std::uint8_t* pos = nullptr;
  const std::uint8_t* end = nullptr;

  std::size_t Left() const { return static_cast<std::size_t>(end - pos); }
  std::size_t Offset() const { return static_cast<std::size_t>(pos - begin); }

  bool Byte(std::uint8_t& out) {
    if (pos == end) return false;
    out = *pos++;
    return true;
  }
  bool Skip(std::size_t count) {
    if (count > Left()) return false;
    pos += count;
    return true;
  }
  bool U16(std::uint32_t& out) {
    if (Left() < 2) return false;
    out = (std::uint32_t{pos[0]} << 8) | pos[1];
    pos += 2;
    return true;
  }
  bool U32(std::uint32_t& out) {
    if (Left() < 4) return false;
    out = (std::uint32_t{pos[0]} << 24) | (std::uint32_t{pos[1]} << 16) | (std::uint32_t{pos[2]} << 8) | pos[3];
    pos += 4;
    return true;
  }
  // A variable-length quantity: at most four bytes of seven bits each.
  bool VarLen(std::uint32_t& out) {
    out = 0;
    for (int i = 0; i < 4; ++i) {
      std::uint8_t b = 0;
      if (!Byte(b)) return false;
      out = (out << 7) | (b & 0x7F);
      if ((b & 0x80) == 0) return true;
    }
    return false;
  }
  bool Tag(const char (&tag)[5]) const {
    return Left() >= 4 && pos[0] == tag[0] && pos[1] == tag[1] && pos[2] == tag[2] && pos[3] == tag[3];
  }
};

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

// Reads the track chunks of one file into notes and tempo events.
class Reader {
 public:
  Reader(std::span<const std::uint8_t> bytes, std::vector<RawNote>& notes, std::vector<Run>& runs,
         std::vector<RawTempo>& tempos)
      : notes_(notes), runs_(runs), tempos_(tempos) {
    file_.begin = bytes.data();
    file_.pos = bytes.data();
    file_.end = bytes.data() + bytes.size();
    heads_.fill(-1);
    tails_.fill(-1);
  }

  const std::string& error() const { return error_; }
  std::int64_t lengthTicks() const { return lengthTicks_; }

  bool ReadHeader(int& format, int& trackCount, int& ppq) {
    if (!file_.Tag("MThd")) return Fail("not a MIDI file (no MThd header)");
    file_.Skip(4);
    std::uint32_t length = 0, fmt = 0, tracks = 0, division = 0;
    if (!file_.U32(length) || length > file_.Left()) return Fail("truncated header");
    if (length < 6) return Fail(Format("header of {0} bytes is too short", length));
    Cursor header{file_.begin, file_.pos, file_.pos + length};
    file_.Skip(length);
    header.U16(fmt);
    header.U16(tracks);
    header.U16(division);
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
      if (file_.Left() == 0) return Fail(Format("truncated: {0} of {1} tracks present", found, trackCount));
      const bool isTrack = file_.Tag("MTrk");
      std::uint32_t length = 0;
      if (!file_.Skip(4) || !file_.U32(length))
        return Fail(Format("truncated chunk header at byte {0}", file_.Offset()));
      if (length > file_.Left()) {
        return Fail(
            Format("truncated chunk at byte {0}: {1} bytes declared, {2} left", file_.Offset(), length, file_.Left()));
      }
      Cursor chunk{file_.begin, file_.pos, file_.pos + length};
      file_.Skip(length);
      if (!isTrack) continue;
      if (!ReadTrack(chunk, found)) return false;
      ++found;
    }
    return true;
  }

 private:
  bool Fail(std::string message) {
    error_ = std::move(message);
    return false;
  }
  bool FailAt(const Cursor& c, int track, std::string_view what) {
    return Fail(Format("{0} in track {1} at byte {2}", what, track, c.Offset()));
  }

  bool ReadTrack(Cursor c, int track) {
    const std::size_t trackBase = notes_.size();
    std::int64_t tick = 0;
    std::uint8_t running = 0;
    while (c.Left() > 0) {
      std::uint32_t delta = 0;
      if (!c.VarLen(delta)) return FailAt(c, track, "truncated or overlong delta time");
      tick += delta;
      std::uint8_t b = 0;
      if (!c.Byte(b)) return FailAt(c, track, "truncated event");
      if (b == 0xFF) {
        std::uint8_t type = 0;
        std::uint32_t length = 0;
        if (!c.Byte(type) || !c.VarLen(length) || length > c.Left()) return FailAt(c, track, "truncated meta event");
        if (type == 0x2F) break;
        if (type == 0x51 && length >= 3) {
          const std::uint32_t tempo = (std::uint32_t{c.pos[0]} << 16) | (std::uint32_t{c.pos[1]} << 8) | c.pos[2];
          if (tempo > 0) tempos_.push_back({tick, tempo});
        }
        c.Skip(length);
        continue;
      }
      if (b == 0xF0 || b == 0xF7) {
        std::uint32_t length = 0;
        if (!c.VarLen(length) || length > c.Left()) return FailAt(c, track, "truncated system exclusive event");
        c.Skip(length);
        continue;
      }
      if (b > 0xF0) return FailAt(c, track, "unexpected status " + Hex(b));
      std::uint8_t status = running;
      std::uint8_t first = b;
      if (b & 0x80) {
        status = b;
        running = b;
        if (!c.Byte(first)) return FailAt(c, track, "truncated channel event");
      } else if (running == 0) {
        return FailAt(c, track, "data byte " + Hex(b) + " without a running status");
      }
      if (first & 0x80) return FailAt(c, track, "status byte " + Hex(first) + " where data was expected");
      const int kind = status & 0xF0;
      const int channel = status & 0x0F;
      if (kind == 0xC0 || kind == 0xD0) continue;
      std::uint8_t second = 0;
      if (!c.Byte(second)) return FailAt(c, track, "truncated channel event");
      if (second & 0x80) return FailAt(c, track, "status byte " + Hex(second) + " where data was expected");
      if (kind == 0x90 && second > 0) {
        Open(tick, channel, first, second, trackBase);
      } else if (kind == 0x80 || kind == 0x90) {
        Close(tick, channel, first, trackBase);
      }
    }
    // Notes still sounding end with their track.
    for (int key : touched_) {
      for (int i = heads_[key]; i >= 0; i = notes_[trackBase + i].next) {
        RawNote& n = notes_[trackBase + i];
        n.lengthTicks = tick - n.startTick;
      }
      heads_[key] = -1;
      tails_[key] = -1;
    }
    touched_.clear();
    if (notes_.size() > trackBase) runs_.push_back({trackBase, notes_.size(), track});
    lengthTicks_ = std::max(lengthTicks_, tick);
    return true;
  }

  // Same-pitch notes on one channel pair first in, first out.
  void Open(std::int64_t tick, int channel, std::uint8_t note, std::uint8_t velocity, std::size_t trackBase) {
    const int key = channel * 128 + note;
    const int local = static_cast<int>(notes_.size() - trackBase);
    notes_.push_back({tick, 0, -1, note, velocity, static_cast<std::uint8_t>(channel)});
    if (heads_[key] < 0) {
      heads_[key] = local;
      touched_.push_back(key);
    } else {
      notes_[trackBase + tails_[key]].next = local;
    }
    tails_[key] = local;
  }

  void Close(std::int64_t tick, int channel, int note, std::size_t trackBase) {
    const int key = channel * 128 + note;
    const int local = heads_[key];
    if (local < 0) return;  // a note-off with nothing sounding
    RawNote& n = notes_[trackBase + local];
    n.lengthTicks = tick - n.startTick;
    heads_[key] = n.next;
    if (heads_[key] < 0) tails_[key] = -1;
  }

  Cursor file_;
  std::vector<RawNote>& notes_;
  std::vector<Run>& runs_;
  std::vector<RawTempo>& tempos_;
  std::string error_;
  std::int64_t lengthTicks_ = 0;
  // Pending note-ons per key, as a linked list through RawNote::next.
  std::array<int, kKeys> heads_;
  std::array<int, kKeys> tails_;
  std::vector<int> touched_;
};

// The runs merged by start tick; at one tick the earlier run (the earlier track) goes first. A
// heap of runs keeps many-track files cheap.
template <class Emit>
void MergeRuns(const std::vector<RawNote>& notes, std::vector<Run>& runs, std::vector<std::size_t>& heap, Emit emit) {
  // runs[r].begin is the run's next note; a run leaves the heap once it is used up.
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

struct MidiFile::Scratch {
  std::vector<RawTempo> tempos;
  std::vector<RawNote> raw;
  std::vector<Run> runs;
  std::vector<std::size_t> heap;
};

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
    std::vector<RawTempo>& tempos = scratch_->tempos;
    std::vector<RawNote>& raw = scratch_->raw;
    std::vector<Run>& runs = scratch_->runs;
    tempos.clear();
    raw.clear();
    runs.clear();
    // A note is two events of about four bytes each; a denser file only grows the buffer once more.
    raw.reserve(bytes.size() / 8);
    Reader reader(bytes, raw, runs, tempos);
    int format = 0, tracks = 0, ppq = 0;
    if (!reader.ReadHeader(format, tracks, ppq) || !reader.ReadTracks(tracks)) return Fail(reader.error());
    format_ = format;
    trackCount_ = tracks;
    ppq_ = ppq;
    lengthTicks_ = reader.lengthTicks();

    std::stable_sort(tempos.begin(), tempos.end(),
                     [](const RawTempo& a, const RawTempo& b) { return a.tick < b.tick; });
    tempoMap_.push_back({0, kDefaultTempo, 0.0});
    for (const RawTempo& t : tempos) {
      if (t.tick == tempoMap_.back().tick) {
        tempoMap_.back().microsecondsPerQuarter = t.microsecondsPerQuarter;  // the later one wins
      } else {
        tempoMap_.push_back({t.tick, t.microsecondsPerQuarter, TickToMs(t.tick)});
      }
    }
    // Tracks were read one after another; merge them by start tick and time each note on the way.
    notes_.reserve(raw.size());
    std::size_t segment = 0;
    MergeRuns(raw, runs, scratch_->heap, [&](const RawNote& r, int track) {
      while (segment + 1 < tempoMap_.size() && tempoMap_[segment + 1].tick <= r.startTick) ++segment;
      MidiNote& n = notes_.emplace_back();
      n.startTick = r.startTick;
      n.lengthTicks = r.lengthTicks;
      n.startMs = MsAt(tempoMap_[segment], r.startTick, ppq_);
      const std::int64_t endTick = r.startTick + r.lengthTicks;
      n.endMs = MsAt(tempoMap_[SegmentFrom(tempoMap_, segment, endTick)], endTick, ppq_);
      n.noteNumber = r.noteNumber;
      n.velocity = r.velocity;
      n.channel = r.channel;
      n.track = track;
    });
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
