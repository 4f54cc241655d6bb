#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One sounded note: a note-on paired with its note-off (or the end of its track).
struct MidiNote {
  std::int64_t startTick = 0;
  std::int64_t lengthTicks = 0;
  double startMs = 0.0;  // from the start of the file, following the tempo map
  double endMs = 0.0;
  int noteNumber = 0;  // 0..127
  int velocity = 0;    // 1..127; a velocity-0 note-on ends a note instead
  int channel = 0;     // 0..15
  int track = 0;       // index of the track chunk, from 0

  double durationMs() const { return endMs - startMs; }
};

// A tempo in force from `tick` on; `ms` is the time at which it takes effect.
struct MidiTempo {
  std::int64_t tick = 0;
  std::uint32_t microsecondsPerQuarter = 500000;
  double ms = 0.0;
};

// A standard MIDI file reader (formats 0 and 1, ticks-per-quarter time division). Every read is
// bounds-checked: a broken or truncated file yields an error text and an empty file, never a read
// outside the given bytes, and memory grows only with what the bytes really hold.
class MidiFile {
 public:
  MidiFile();
  ~MidiFile();
  MidiFile(MidiFile&&) noexcept;
  MidiFile& operator=(MidiFile&&) noexcept;

  static constexpr std::uint32_t kDefaultTempo = 500000;  // 120 beats a minute until a tempo event

  // Reads a whole file. On failure the previous contents are gone and error() says why.
  bool Load(std::span<const std::uint8_t> bytes);
  bool Load(std::string_view bytes);
  void Clear();

  bool loaded() const { return loaded_; }
  const std::string& error() const { return error_; }

  int format() const { return format_; }
  int ppq() const { return ppq_; }  // ticks per quarter note
  int trackCount() const { return trackCount_; }
  // Every note of every track, ordered by start tick; notes that start together keep track order,
  // then file order.
  const std::vector<MidiNote>& notes() const { return notes_; }
  // Ordered by tick; the first entry is at tick 0 (the default tempo unless the file sets one).
  const std::vector<MidiTempo>& tempoMap() const { return tempoMap_; }
  // The tick of the last event of the longest track.
  std::int64_t lengthTicks() const { return lengthTicks_; }
  double lengthMs() const { return TickToMs(lengthTicks_); }

  double TickToMs(std::int64_t tick) const;

 private:
  bool Fail(std::string message);

  bool loaded_ = false;
  std::string error_;
  int format_ = 0;
  int ppq_ = 0;
  int trackCount_ = 0;
  std::int64_t lengthTicks_ = 0;
  std::vector<MidiNote> notes_;
  std::vector<MidiTempo> tempoMap_;
  // What a load works in, kept so that a reader used again allocates nothing new.
  struct Scratch;
  std::unique_ptr<Scratch> scratch_;
};

}  // namespace engine
