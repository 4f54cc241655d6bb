#pragma once

#include <cstdint>
#include <vector>

namespace testing_support {

// Writes standard MIDI files for test fixtures. Events are kept per track and written in tick
// order; at one tick, tempo and other meta events come first, then note-offs, then the rest, each
// group in the order it was added. Every track ends with an end-of-track event at its last tick.
class MidiWriter {
 public:
  explicit MidiWriter(int format = 1, int ppq = 480);

  // Adds a track and returns its index; format 0 files hold exactly one.
  int AddTrack();

  void Tempo(int track, std::int64_t tick, std::uint32_t microsecondsPerQuarter);
  // A tempo as beats per minute (rounded to whole microseconds per quarter).
  void TempoBpm(int track, std::int64_t tick, double bpm);
  void NoteOn(int track, std::int64_t tick, int note, int velocity, int channel = 0);
  void NoteOff(int track, std::int64_t tick, int note, int channel = 0);
  // A note-on and its note-off lengthTicks later.
  void Note(int track, std::int64_t tick, std::int64_t lengthTicks, int note, int velocity = 100, int channel = 0);
  void ProgramChange(int track, std::int64_t tick, int program, int channel = 0);
  void Sysex(int track, std::int64_t tick, const std::vector<std::uint8_t>& data);
  void Meta(int track, std::int64_t tick, int type, const std::vector<std::uint8_t>& data);
  void Text(int track, std::int64_t tick, const char* text);
  // Bytes written as they are after the event's delta time (for broken events).
  void Raw(int track, std::int64_t tick, const std::vector<std::uint8_t>& bytes);

  // Repeated channel statuses are left out (default true).
  void SetRunningStatus(bool on) { runningStatus_ = on; }
  // Note-offs are written as note-ons of velocity 0 (default false).
  void SetZeroVelocityNoteOffs(bool on) { zeroVelocityOffs_ = on; }
  // The header's time-division word as written (for SMPTE or zero divisions).
  void SetDivisionWord(std::uint16_t word) { division_ = word; }
  // The header's track count, when it must differ from the tracks added.
  void SetDeclaredTracks(int count) { declaredTracks_ = count; }

  std::vector<std::uint8_t> Bytes() const;

 private:
  enum class Kind { Meta, Off, Other };
  struct Item {
    std::int64_t tick;
    Kind kind;
    int order;
    std::vector<std::uint8_t> bytes;  // status and data
    bool channelEvent;
  };

  void Add(int track, std::int64_t tick, Kind kind, std::vector<std::uint8_t> bytes, bool channelEvent);

  int format_;
  std::uint16_t division_;
  int declaredTracks_ = -1;
  bool runningStatus_ = true;
  bool zeroVelocityOffs_ = false;
  int nextOrder_ = 0;
  std::vector<std::vector<Item>> tracks_;
};

}  // namespace testing_support
