/*
 * Loads arbitrary bytes as a MIDI file and checks the state left behind. A refused load must leave
 * an error and no notes; an accepted one must give an ordered tempo map and notes that are within
 * MIDI ranges, inside the file's length and sorted by start tick.
 */
#include <cmath>
#include <span>

#include "FuzzSupport.h"
#include "engine/midi/MidiFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using fuzzsupport::Check;
  engine::MidiFile file;
  if (!file.Load(std::span<const std::uint8_t>(data, size))) {
    Check(!file.loaded() && !file.error().empty(), "a refused file says why and holds nothing");
    Check(file.notes().empty(), "a refused file holds no notes");
    return 0;
  }
  Check(file.ppq() > 0, "a loaded file has ticks per quarter");
  Check(!file.tempoMap().empty() && file.tempoMap().front().tick == 0, "the tempo map starts at tick 0");
  // Starts at 1 to compare each change with the one before it; equal ticks pass, as in 0, 480,
  // 480.
  for (std::size_t i = 1; i < file.tempoMap().size(); ++i) {
    Check(file.tempoMap()[i - 1].tick <= file.tempoMap()[i].tick, "the tempo map is ordered by tick");
    Check(file.tempoMap()[i - 1].ms <= file.tempoMap()[i].ms, "tempo changes do not go back in time");
  }
  const engine::MidiNote* previous = nullptr;
  for (const engine::MidiNote& note : file.notes()) {
    Check(note.noteNumber >= 0 && note.noteNumber <= 127, "note numbers are 0..127");
    // In MIDI a note-on with velocity 0 means note-off, so a sounded note starts at 1.
    Check(note.velocity >= 1 && note.velocity <= 127, "sounded notes have a velocity of 1..127");
    Check(note.channel >= 0 && note.channel <= 15, "channels are 0..15");
    Check(note.track >= 0 && note.track < file.trackCount(), "a note belongs to a track of the file");
    Check(note.startTick >= 0 && note.lengthTicks >= 0, "notes neither start before 0 nor run backwards");
    Check(std::isfinite(note.startMs) && std::isfinite(note.endMs), "note times are finite");
    Check(note.endMs >= note.startMs, "a note ends after it starts");
    Check(note.startTick + note.lengthTicks <= file.lengthTicks(), "notes end within the file");
    // Notes of a chord share a start tick, so equality passes.
    if (previous) Check(previous->startTick <= note.startTick, "notes are ordered by start tick");
    previous = &note;
  }
  Check(std::isfinite(file.lengthMs()), "the length is finite");
  return 0;
}
