/*
 * Collects events per track in the order of the calls and turns them into a whole MIDI file in
 * memory. The event methods encode status and data and pass them, directly or through one another,
 * to Add, which numbers them. Bytes then sorts each track, turns absolute ticks into delta times
 * and leaves out repeated channel statuses. It changes nothing in the writer, so more events can
 * be added and Bytes called again.
 */
#include "support/MidiWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace testing_support {

namespace {

// Writes seven bits per byte, highest group first, with the top bit set on all bytes but the last.
// 480 is 3 * 128 + 96, so it becomes 0x83 0x60. Five groups are enough for 32 bits, and 0 still
// gives one byte.
void PutVarLen(std::vector<std::uint8_t>& out, std::uint32_t value) {
  std::uint8_t groups[5];
  int count = 0;
  do {
    groups[count++] = value & 0x7F;
    value >>= 7;
  } while (value > 0);
  while (count > 1) out.push_back(groups[--count] | 0x80);
  out.push_back(groups[0]);
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void PutU16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

}  // namespace

MidiWriter::MidiWriter(int format, int ppq) : format_(format), division_(static_cast<std::uint16_t>(ppq)) {}

int MidiWriter::AddTrack() {
  tracks_.emplace_back();
  return static_cast<int>(tracks_.size()) - 1;
}

void MidiWriter::Add(int track, std::int64_t tick, Kind kind, std::vector<std::uint8_t> bytes, bool channelEvent) {
  // at throws for a track index that AddTrack has not returned.
  tracks_.at(static_cast<std::size_t>(track)).push_back({tick, kind, nextOrder_++, std::move(bytes), channelEvent});
}

void MidiWriter::Tempo(int track, std::int64_t tick, std::uint32_t us) {
  // The tempo takes three bytes, highest first: 480000 becomes 07 53 00. Bits above the 24th are
  // dropped.
  Meta(track, tick, 0x51,
       {static_cast<std::uint8_t>(us >> 16), static_cast<std::uint8_t>(us >> 8), static_cast<std::uint8_t>(us)});
}

void MidiWriter::TempoBpm(int track, std::int64_t tick, double bpm) {
  // 120 beats per minute give 500000 microseconds per quarter.
  Tempo(track, tick, static_cast<std::uint32_t>(std::lround(60000000.0 / bpm)));
}

// The channel fills the low four bits of the status byte, so it has to be 0 to 15.
void MidiWriter::NoteOn(int track, std::int64_t tick, int note, int velocity, int channel) {
  Add(track, tick, Kind::Other,
      {static_cast<std::uint8_t>(0x90 | channel), static_cast<std::uint8_t>(note), static_cast<std::uint8_t>(velocity)},
      true);
}

void MidiWriter::NoteOff(int track, std::int64_t tick, int note, int channel) {
  if (zeroVelocityOffs_) {
    // The kind stays Off although the status is a note-on, so it still sorts ahead of a new note
    // at the same tick and a repeated pitch ends before it starts again.
    Add(track, tick, Kind::Off, {static_cast<std::uint8_t>(0x90 | channel), static_cast<std::uint8_t>(note), 0}, true);
  } else {
    Add(track, tick, Kind::Off, {static_cast<std::uint8_t>(0x80 | channel), static_cast<std::uint8_t>(note), 64}, true);
  }
}

void MidiWriter::Note(int track, std::int64_t tick, std::int64_t lengthTicks, int note, int velocity, int channel) {
  NoteOn(track, tick, note, velocity, channel);
  // With a length of 0 the note-off is written ahead of its own note-on, since offs sort first.
  NoteOff(track, tick + lengthTicks, note, channel);
}

void MidiWriter::ProgramChange(int track, std::int64_t tick, int program, int channel) {
  Add(track, tick, Kind::Other, {static_cast<std::uint8_t>(0xC0 | channel), static_cast<std::uint8_t>(program)}, true);
}

void MidiWriter::Sysex(int track, std::int64_t tick, const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> bytes{0xF0};
  // The length counts the data alone, without the 0xF0; no closing 0xF7 is added to what the
  // caller gives.
  PutVarLen(bytes, static_cast<std::uint32_t>(data.size()));
  bytes.insert(bytes.end(), data.begin(), data.end());
  Add(track, tick, Kind::Other, std::move(bytes), false);
}

void MidiWriter::Meta(int track, std::int64_t tick, int type, const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> bytes{0xFF, static_cast<std::uint8_t>(type)};
  PutVarLen(bytes, static_cast<std::uint32_t>(data.size()));
  bytes.insert(bytes.end(), data.begin(), data.end());
  Add(track, tick, Kind::Meta, std::move(bytes), false);
}

void MidiWriter::Text(int track, std::int64_t tick, const char* text) {
  Meta(track, tick, 0x01, std::vector<std::uint8_t>(text, text + std::strlen(text)));
}

void MidiWriter::Raw(int track, std::int64_t tick, const std::vector<std::uint8_t>& bytes) {
  // Not marked as a channel event, so no byte is left out even when the first repeats the running
  // status.
  Add(track, tick, Kind::Other, bytes, false);
}

std::vector<std::uint8_t> MidiWriter::Bytes() const {
  std::vector<std::uint8_t> out{'M', 'T', 'h', 'd'};
  PutU32(out, 6);
  PutU16(out, static_cast<std::uint32_t>(format_));
  // A negative count means none was declared; 0 is a real override.
  PutU16(out, static_cast<std::uint32_t>(declaredTracks_ >= 0 ? declaredTracks_ : static_cast<int>(tracks_.size())));
  PutU16(out, division_);
  for (const auto& items : tracks_) {
    std::vector<const Item*> sorted;
    for (const Item& item : items) sorted.push_back(&item);
    std::stable_sort(sorted.begin(), sorted.end(), [](const Item* a, const Item* b) {
      if (a->tick != b->tick) return a->tick < b->tick;
      if (a->kind != b->kind) return a->kind < b->kind;
      return a->order < b->order;
    });
    std::vector<std::uint8_t> body;
    std::int64_t tick = 0;
    std::uint8_t running = 0;
    for (const Item* item : sorted) {
      // Ticks 480, 480 and 960 are written as deltas 480, 0 and 480.
      PutVarLen(body, static_cast<std::uint32_t>(item->tick - tick));
      tick = item->tick;
      auto from = item->bytes.begin();
      // running starts at 0, which no channel status equals, so a track's first channel event
      // keeps its status byte. channelEvent is tested first, so empty raw bytes are not read here.
      if (item->channelEvent && runningStatus_ && item->bytes[0] == running) ++from;
      // Meta, sysex and raw events clear the running status, so the next channel event is written
      // in full.
      running = item->channelEvent ? item->bytes[0] : 0;
      body.insert(body.end(), from, item->bytes.end());
    }
    body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    // The length comes before the data and includes the end-of-track event, which is why the body
    // is built separately first.
    PutU32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
  }
  return out;
}

}  // namespace testing_support
