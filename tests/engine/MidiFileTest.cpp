/*
 * Builds MIDI files in memory with a small writer, loads them and checks the notes, times and
 * errors the reader reports. Data flows from the writer's tracks to bytes, through Load, to one
 * note list merged from the tracks, with ticks turned into milliseconds by the tempo map. The
 * first cases trace timing, merging and note pairing by hand or against a reference sort. Later
 * ones feed damaged input and expect either a stated reason with no notes, or a result that is
 * still well formed. A MidiFile may be loaded again, so some cases check that nothing carries
 * over.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <tuple>
#include <vector>

#include "engine/midi/MidiFile.h"
#include "support/MidiWriter.h"

using engine::MidiFile;
using engine::MidiNote;
using testing_support::MidiWriter;

namespace {

using Bytes = std::vector<std::uint8_t>;

// A file that uses most of what the reader understands: three tracks, tempo changes, running
// status, velocity-0 note-offs, sysex, text, program changes and a chunk of an unknown type.
Bytes RichFile() {
  MidiWriter w(1, 96);
  const int tempo = w.AddTrack();
  const int a = w.AddTrack();
  const int b = w.AddTrack();
  w.Text(tempo, 0, "tempo");
  w.Tempo(tempo, 0, 400000);
  // At 96 ticks a quarter, tick 192 is two quarters in; a quarter lasts 400 ms before it and 750
  // ms from there on.
  w.Tempo(tempo, 192, 750000);
  w.Sysex(a, 0, {0x7E, 0x7F, 0x09, 0x01, 0xF7});
  w.ProgramChange(a, 0, 5, 2);
  for (int i = 0; i < 6; ++i) w.Note(a, i * 48, 40, 96 + i, 60 + i, 2);
  w.SetZeroVelocityNoteOffs(true);
  // Notes are 100 ticks long but start 96 apart, so neighbours overlap by 4 ticks, on different
  // keys.
  for (int i = 0; i < 4; ++i) w.Note(b, 24 + i * 96, 100, 93 + i, 100);
  return w.Bytes();
}

// Times are compared exactly, not within a tolerance: equal ticks under an equal tempo map must
// give identical doubles.
bool SameNote(const MidiNote& x, const MidiNote& y) {
  return x.startTick == y.startTick && x.lengthTicks == y.lengthTicks && x.noteNumber == y.noteNumber &&
         x.velocity == y.velocity && x.channel == y.channel && x.track == y.track && x.startMs == y.startMs &&
         x.endMs == y.endMs;
}

}  // namespace

TEST(MidiFile, ReadsFormatZeroNotesInMilliseconds) {
  MidiWriter w(0, 480);
  const int t = w.AddTrack();
  // With 480 ticks a quarter and 500 ms a quarter, 240 ticks last 250 ms. The second note runs
  // from tick 480 to 1440, which is 500 to 1500 ms, and its end is also the length of the file.
  w.Note(t, 0, 240, 60, 100);
  w.Note(t, 480, 960, 62, 90, 3);
  MidiFile file;
  ASSERT_TRUE(file.Load(w.Bytes())) << file.error();
  EXPECT_EQ(file.format(), 0);
  EXPECT_EQ(file.ppq(), 480);
  EXPECT_EQ(file.trackCount(), 1);
  ASSERT_EQ(file.notes().size(), 2u);
  const MidiNote& first = file.notes()[0];
  EXPECT_EQ(first.noteNumber, 60);
  EXPECT_EQ(first.velocity, 100);
  EXPECT_EQ(first.lengthTicks, 240);
  EXPECT_DOUBLE_EQ(first.startMs, 0.0);
  EXPECT_DOUBLE_EQ(first.durationMs(), 250.0);  // default 120 beats a minute
  const MidiNote& second = file.notes()[1];
  EXPECT_EQ(second.channel, 3);
  EXPECT_EQ(second.startTick, 480);
  EXPECT_DOUBLE_EQ(second.startMs, 500.0);
  EXPECT_DOUBLE_EQ(second.endMs, 1500.0);
  EXPECT_DOUBLE_EQ(file.lengthMs(), 1500.0);
}

TEST(MidiFile, MergesTracksByStartTickKeepingTrackOrderOnTies) {
  MidiWriter w(1, 480);
  const int t0 = w.AddTrack();
  const int t1 = w.AddTrack();
  const int t2 = w.AddTrack();
  w.Tempo(t0, 0, 500000);
  // Track t2 is written first at tick 0, yet 71 from t1 must lead, because ties go by track number
  // and not by the order of the calls. The same rule puts 73 before 74 at tick 200, while 75 at
  // tick 50 moves ahead of 72.
  w.Note(t2, 0, 10, 70);
  w.Note(t1, 0, 10, 71);
  w.Note(t2, 100, 10, 72);
  w.Note(t1, 200, 10, 73);
  w.Note(t2, 200, 10, 74);
  w.Note(t1, 50, 10, 75);
  MidiFile file;
  ASSERT_TRUE(file.Load(w.Bytes())) << file.error();
  std::vector<int> order;
  for (const MidiNote& n : file.notes()) order.push_back(n.noteNumber);
  EXPECT_EQ(order, (std::vector<int>{71, 70, 75, 72, 73, 74}));
}

// Every count of note tracks (the two-track merge, the scanned one and the heap) gives the notes as a
// sort by start tick, then track, with every time the one TickToMs gives for its tick.
TEST(MidiFile, MergesAnyNumberOfTracksAsASortByStartTickThenTrack) {
  for (const int trackCount : {1, 2, 3, 5, 8, 9, 14}) {
    SCOPED_TRACE(trackCount);
    // Seeding with the track count gives the same notes on every run, so a failure can be
    // repeated.
    std::mt19937 random(static_cast<unsigned>(trackCount));
    MidiWriter w(1, 480);
    const int tempo = w.AddTrack();
    // Note starts stay at or below tick 240 (40 steps of at most 6) and ends at or below 1140, so
    // some notes can run across the tempo change at tick 713.
    for (int i = 0; i < 6; ++i) w.TempoBpm(tempo, i * 700 + (i % 2) * 13, 80.0 + i * 23.5);
    struct Expected {
      std::int64_t tick;
      int track;
      std::int64_t length;
      int note;
    };
    std::vector<Expected> expected;
    for (int t = 0; t < trackCount; ++t) {
      const int track = w.AddTrack();
      std::int64_t tick = 0;
      for (int i = 0; i < 40; ++i) {
        // Small steps, so ticks often meet those of other tracks; no two notes of a track share one.
        tick += 1 + static_cast<std::int64_t>(random() % 6);
        const std::int64_t length = 1 + static_cast<std::int64_t>(random() % 900);
        // 37 is odd and so shares no factor with 128, which keeps the 40 pitches of a track
        // distinct.
        const int note = (i * 37 + t) % 128;  // no pitch twice in a track, so no note overlaps its own
        // Velocity starts at 1 because a note-on with velocity 0 means note-off. The channel wraps
        // at 16, the number MIDI has.
        w.Note(track, tick, length, note, 1 + static_cast<int>(random() % 127), t % 16);
        expected.push_back({tick, track, length, note});
      }
    }
    // Ticks rise strictly within a track, so no two entries share both tick and track and the
    // expected order is unambiguous.
    std::stable_sort(expected.begin(), expected.end(), [](const Expected& a, const Expected& b) {
      return std::tie(a.tick, a.track) < std::tie(b.tick, b.track);
    });
    MidiFile file;
    ASSERT_TRUE(file.Load(w.Bytes())) << file.error();
    ASSERT_EQ(file.notes().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      const MidiNote& n = file.notes()[i];
      const Expected& e = expected[i];
      ASSERT_EQ(std::tie(n.startTick, n.track, n.lengthTicks, n.noteNumber),
                std::tie(e.tick, e.track, e.length, e.note))
          << "note " << i;
      // Exact equality is intended: the merge must arrive at the very value TickToMs returns, not
      // merely a close one.
      ASSERT_EQ(n.startMs, file.TickToMs(e.tick)) << "note " << i;
      ASSERT_EQ(n.endMs, file.TickToMs(e.tick + e.length)) << "note " << i;
    }
  }
}

TEST(MidiFile, NoteStartsFollowTheTempoMap) {
  // 120 bpm for two bars, 90 bpm for one, then 200 bpm; the map's arithmetic done by hand.
  const int q = 480;
  MidiWriter w(1, q);
  const int tempo = w.AddTrack();
  const int notes = w.AddTrack();
  w.Tempo(tempo, 0, 500000);
  w.Tempo(tempo, 8 * q, 666667);
  w.Tempo(tempo, 12 * q, 300000);
  // The offset of 7 ticks keeps starts off the tempo changes, so each start lies clearly inside
  // one tempo span.
  for (int beat = 0; beat < 20; ++beat) w.Note(notes, beat * q + 7, q / 4, 98);
  // Adds up the full spans before the tick and then the part of the current one. The spans meet at
  // ticks 3840 and 5760.
  auto expectedMs = [&](double tick) {
    const double msPerTick1 = 500.0 / q, msPerTick2 = 666.667 / q, msPerTick3 = 300.0 / q;
    if (tick <= 8 * q) return tick * msPerTick1;
    if (tick <= 12 * q) return 8 * q * msPerTick1 + (tick - 8 * q) * msPerTick2;
    return 8 * q * msPerTick1 + 4 * q * msPerTick2 + (tick - 12 * q) * msPerTick3;
  };
  MidiFile file;
  ASSERT_TRUE(file.Load(w.Bytes())) << file.error();
  ASSERT_EQ(file.notes().size(), 20u);
  for (const MidiNote& n : file.notes()) {
    EXPECT_NEAR(n.startMs, expectedMs(static_cast<double>(n.startTick)), 1.0) << "tick " << n.startTick;
    EXPECT_NEAR(n.endMs, expectedMs(static_cast<double>(n.startTick + n.lengthTicks)), 1.0);
  }
  ASSERT_EQ(file.tempoMap().size(), 3u);
  // Eight quarters at 500 ms and four at 666.667 ms give 4000 + 2666.668 = 6666.668 ms.
  EXPECT_NEAR(file.tempoMap()[2].ms, 6666.668, 1e-6);
}

TEST(MidiFile, TemposFromEveryTrackCountAndTheLaterAtOneTickWins) {
  MidiWriter w(1, 100);
  const int a = w.AddTrack();
  const int b = w.AddTrack();
  // Up to tick 100 the default of 500 ms a quarter applies. Then track b's tempo gives 10 ms a
  // tick, so the note at tick 150 starts at 500 + 500 ms. Its end at tick 250 adds 1000 ms up to
  // tick 200 and 50 * 2.5 = 125 ms after it. Had track a's tempo won, the start would be 1500 ms.
  w.Tempo(a, 100, 2000000);
  w.Tempo(b, 100, 1000000);  // read after track a's, so it holds from tick 100
  w.Tempo(b, 200, 250000);
  w.Note(a, 150, 100, 96);
  MidiFile file;
  ASSERT_TRUE(file.Load(w.Bytes())) << file.error();
  ASSERT_EQ(file.notes().size(), 1u);
  EXPECT_DOUBLE_EQ(file.notes()[0].startMs, 500.0 + 500.0);
  EXPECT_DOUBLE_EQ(file.notes()[0].endMs, 500.0 + 1000.0 + 125.0);
  EXPECT_DOUBLE_EQ(file.TickToMs(200), 1500.0);
}

// The same eight notes are encoded in four ways, and the first result, with both options off, is
// the baseline for the others.
TEST(MidiFile, RunningStatusAndVelocityZeroOffsReadAlike) {
  struct Case {
    bool running;
    bool zeroVelocityOffs;
  };
  const Case cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  std::vector<std::vector<MidiNote>> results;
  std::vector<std::size_t> sizes;
  for (const Case& c : cases) {
    MidiWriter w(0, 96);
    const int t = w.AddTrack();
    w.SetRunningStatus(c.running);
    w.SetZeroVelocityNoteOffs(c.zeroVelocityOffs);
    for (int i = 0; i < 8; ++i) w.Note(t, i * 24, 12 + i, 96 + (i % 6), 20 + i * 10);
    const Bytes bytes = w.Bytes();
    sizes.push_back(bytes.size());
    MidiFile file;
    ASSERT_TRUE(file.Load(bytes)) << file.error();
    results.push_back(file.notes());
  }
  // Both files use velocity-0 offs and differ only in running status, so the smaller size proves
  // that the option took effect.
  EXPECT_LT(sizes[3], sizes[2]);  // the writer really left statuses out
  for (std::size_t i = 1; i < results.size(); ++i) {
    ASSERT_EQ(results[i].size(), results[0].size());
    for (std::size_t k = 0; k < results[0].size(); ++k) EXPECT_TRUE(SameNote(results[i][k], results[0][k]));
  }
  // Note 3 was written with a length of 12 + 3 = 15 ticks.
  EXPECT_EQ(results[0][3].lengthTicks, 15);
}

TEST(MidiFile, PairsOverlappingSamePitchNotesFirstInFirstOut) {
  MidiWriter w(0, 480);
  const int t = w.AddTrack();
  // Two notes on key 98 overlap. First in, first out pairs 0 with 200 and 100 with 300, so both
  // last 200 ticks; pairing the newest first would give 300 and 100.
  w.NoteOn(t, 0, 98, 100);
  w.NoteOn(t, 100, 98, 50);
  w.NoteOff(t, 200, 98);
  w.NoteOff(t, 300, 98);
  // Starts at the tick where channel 0 releases the same key, and ends at 420, hence 120 ticks.
  // Pairing by key alone would mix the two channels.
  w.NoteOn(t, 300, 98, 70, 1);  // same pitch on another channel stays apart
  w.NoteOff(t, 400, 99);        // an off with nothing sounding is ignored
  w.NoteOff(t, 420, 98, 1);
  w.NoteOn(t, 500, 97, 40);  // never ended: ends with the track
  // The text event carries the track on to tick 800, so the open note from tick 500 gets a length
  // of 300.
  w.Text(t, 800, "end");
  MidiFile file;
  ASSERT_TRUE(file.Load(w.Bytes())) << file.error();
  ASSERT_EQ(file.notes().size(), 4u);
  EXPECT_EQ(file.notes()[0].lengthTicks, 200);
  EXPECT_EQ(file.notes()[0].velocity, 100);
  EXPECT_EQ(file.notes()[1].lengthTicks, 200);
  EXPECT_EQ(file.notes()[1].velocity, 50);
  EXPECT_EQ(file.notes()[2].channel, 1);
  EXPECT_EQ(file.notes()[2].lengthTicks, 120);
  EXPECT_EQ(file.notes()[3].lengthTicks, 300);
}

TEST(MidiFile, SkipsMetaSysexAndOtherChannelEvents) {
  MidiWriter w(1, 480);
  const int t = w.AddTrack();
  w.Meta(t, 0, 0x03, {'L', 'e', 'a', 'd'});
  w.Meta(t, 0, 0x58, {4, 2, 24, 8});
  // A length byte carries 7 bits, so one byte reaches only 127 and 300 needs two.
  w.Meta(t, 0, 0x7F, Bytes(300, 0x55));  // long enough for a two-byte length
  w.Sysex(t, 10, Bytes(200, 0x11));
  w.Raw(t, 20, {0xE0, 0x00, 0x40});  // pitch bend
  w.Raw(t, 20, {0xD0, 0x30});        // channel pressure
  w.Raw(t, 20, {0xB0, 0x07, 0x64});  // controller
  // The 0xF7 form carries a length too, here 2, so its two data bytes must be skipped and not read
  // as events.
  w.Raw(t, 20, {0xF7, 0x02, 0x01, 0x02});
  w.Note(t, 30, 60, 101, 77);
  MidiFile file;
  ASSERT_TRUE(file.Load(w.Bytes())) << file.error();
  ASSERT_EQ(file.notes().size(), 1u);
  EXPECT_EQ(file.notes()[0].noteNumber, 101);
  EXPECT_EQ(file.notes()[0].velocity, 77);
  // The time before skipped events still counts, which is why the note is at tick 30; any length
  // misread on the way would shift or lose it.
  EXPECT_EQ(file.notes()[0].startTick, 30);
}

TEST(MidiFile, SkipsChunksOfUnknownTypeAndIgnoresTrailingBytes) {
  MidiWriter w(1, 480);
  w.Note(w.AddTrack(), 0, 240, 96);
  Bytes bytes = w.Bytes();
  const Bytes alien = {'X', 'f', 'I', 'h', 0, 0, 0, 3, 1, 2, 3};
  // The header chunk takes 14 bytes: 4 of type, 4 of length and 6 of data. The extra chunk, with
  // its length of 3, therefore lands between the header and the first track.
  bytes.insert(bytes.begin() + 14, alien.begin(), alien.end());
  // Three bytes are too few for another chunk header, and the declared track has already been read
  // by then.
  bytes.insert(bytes.end(), {0, 1, 2});
  MidiFile file;
  ASSERT_TRUE(file.Load(bytes)) << file.error();
  EXPECT_EQ(file.notes().size(), 1u);
}

TEST(MidiFile, RefusesWhatItCannotReadWithAReason) {
  struct Case {
    const char* name;
    Bytes bytes;
    const char* reason;
  };
  // Builds a one-track format 1 file and lets the case alter it through the writer, so each case
  // states only what is wrong with it.
  auto file = [](auto edit) {
    MidiWriter w(1, 480);
    const int t = w.AddTrack();
    edit(w, t);
    return w.Bytes();
  };
  auto format2 = [] {
    MidiWriter w(2, 480);
    w.Note(w.AddTrack(), 0, 10, 96);
    return w.Bytes();
  }();
  auto format0TwoTracks = [] {
    MidiWriter w(0, 480);
    w.AddTrack();
    w.AddTrack();
    return w.Bytes();
  }();
  Bytes wideLength = file([](MidiWriter& w, int t) { w.Note(t, 0, 10, 96); });
  // The track length follows the 14-byte header and the 4-byte track type, so it fills bytes 18 to
  // 21. Added to a 32-bit offset, such a length would wrap around.
  for (int i = 18; i < 22; ++i) wideLength[static_cast<std::size_t>(i)] = 0xFF;  // track length 4 GB
  const Case cases[] = {
      {"empty", {}, "not a MIDI file"},
      {"not midi", {'R', 'I', 'F', 'F', 0, 0, 0, 0}, "not a MIDI file"},
      {"format 2", format2, "format 2"},
      {"smpte", file([](MidiWriter& w, int) { w.SetDivisionWord(0xE728); }), "SMPTE"},
      {"zero division", file([](MidiWriter& w, int) { w.SetDivisionWord(0); }), "time division of 0"},
      {"format 0, two tracks", format0TwoTracks, "format 0 file declares 2 tracks"},
      {"missing tracks", file([](MidiWriter& w, int) { w.SetDeclaredTracks(65535); }), "1 of 65535 tracks"},
      {"track longer than the file", wideLength, "truncated chunk"},
      {"data without status", file([](MidiWriter& w, int t) {
         // Both bytes are below 0x80, so they are data, and no earlier event in the track has set
         // a status they could reuse.
         w.Raw(t, 0, {0x40, 0x40});
       }),
       "without a running"},
      {"system common status", file([](MidiWriter& w, int t) {
         w.Raw(t, 0, {0xF2, 0x00, 0x00});
       }),
       "0xF2"},
      {"status inside data", file([](MidiWriter& w, int t) {
         // The third byte has its high bit set where the velocity belongs, so it is a status byte
         // and not data.
         w.Raw(t, 0, {0x90, 0x40, 0x90});
       }),
       "where data"},
      {"huge meta length", file([](MidiWriter& w, int t) {
         // FF FF FF 7F is the largest four-byte quantity, 268435455, far more than the bytes left
         // in the track.
         w.Raw(t, 0, {0xFF, 0x01, 0xFF, 0xFF, 0xFF, 0x7F});
       }),
       "truncated meta"},
      {"huge sysex length", file([](MidiWriter& w, int t) {
         w.Raw(t, 0, {0xF0, 0xFF, 0xFF, 0xFF, 0x7F});
       }),
       "truncated system exclusive"},
      {"five-byte quantity", file([](MidiWriter& w, int t) {
         // A quantity may have at most four bytes. Here the fourth still has its continuation bit
         // set, and the reader reports this as a truncated event.
         w.Raw(t, 0, {0xFF, 0x01, 0x81, 0x81, 0x81, 0x81, 0x01});
       }),
       "truncated meta"},
  };
  for (const Case& c : cases) {
    MidiFile midi;
    EXPECT_FALSE(midi.Load(c.bytes)) << c.name;
    // Only part of the message is matched, so its wording may change as long as the reason stays
    // in it.
    EXPECT_NE(midi.error().find(c.reason), std::string::npos) << c.name << ": " << midi.error();
    EXPECT_FALSE(midi.loaded()) << c.name;
    EXPECT_TRUE(midi.notes().empty()) << c.name;
  }
}

TEST(MidiFile, FailedLoadLeavesNothingOfThePreviousFile) {
  MidiFile file;
  ASSERT_TRUE(file.Load(RichFile())) << file.error();
  ASSERT_FALSE(file.notes().empty());
  Bytes broken = RichFile();
  // The last chunk now declares more bytes than remain, so the load fails after much of the file
  // has been read.
  broken.resize(broken.size() - 3);
  EXPECT_FALSE(file.Load(broken));
  EXPECT_TRUE(file.notes().empty());
  EXPECT_TRUE(file.tempoMap().empty());
  EXPECT_EQ(file.ppq(), 0);
  // With no tempo map and a ppq of 0, the conversion must return 0 and not divide by the missing
  // resolution.
  EXPECT_DOUBLE_EQ(file.TickToMs(1000), 0.0);
}

TEST(MidiFile, ALoadThatFailsMidTrackLeavesNoPendingNoteForTheNext) {
  // Broken while a note still sounds on key 98, then a file whose first event ends key 98.
  MidiWriter broken(0, 480);
  const int b = broken.AddTrack();
  broken.NoteOn(b, 0, 98, 100);
  broken.NoteOn(b, 5, 97, 100);
  broken.Raw(b, 10, {0xF2, 0x00, 0x00});
  MidiWriter good(0, 480);
  const int g = good.AddTrack();
  // This off has nothing to end in its own file. If the failed load left key 98 pending, it would
  // close that note and add one the fresh reader does not have.
  good.NoteOff(g, 0, 98);
  good.Note(g, 100, 50, 98);
  good.Note(g, 120, 10, 97);
  MidiFile fresh;
  ASSERT_TRUE(fresh.Load(good.Bytes())) << fresh.error();
  MidiFile reused;
  EXPECT_FALSE(reused.Load(broken.Bytes()));
  ASSERT_TRUE(reused.Load(good.Bytes())) << reused.error();
  ASSERT_EQ(reused.notes().size(), fresh.notes().size());
  for (std::size_t i = 0; i < fresh.notes().size(); ++i) EXPECT_TRUE(SameNote(reused.notes()[i], fresh.notes()[i]));
  EXPECT_EQ(reused.notes()[0].lengthTicks, 50);
}

// A cut file may still load, but then its notes must match the start of the full list, index by
// index. A refused one must give a reason and leave no notes.
TEST(MidiFile, EveryTruncationFailsOrGivesAPrefix) {
  const Bytes whole = RichFile();
  MidiFile full;
  ASSERT_TRUE(full.Load(whole)) << full.error();
  for (std::size_t size = 0; size < whole.size(); ++size) {
    // An exact-size copy, so any read past the end shows under the address sanitizer.
    const Bytes prefix(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
    MidiFile file;
    if (!file.Load(prefix)) {
      EXPECT_FALSE(file.error().empty()) << size;
      EXPECT_TRUE(file.notes().empty()) << size;
      continue;
    }
    ASSERT_LE(file.notes().size(), full.notes().size()) << size;
    for (std::size_t i = 0; i < file.notes().size(); ++i) {
      EXPECT_EQ(file.notes()[i].noteNumber, full.notes()[i].noteNumber) << size;
    }
  }
}

TEST(MidiFile, SurvivesEveryByteReplaced) {
  const Bytes whole = RichFile();
  // These are the lowest and highest byte values with the high bit clear and with it set. That bit
  // marks a status byte, or a length that continues, so each position is tried on both sides of
  // it.
  for (std::uint8_t value : {std::uint8_t{0x00}, std::uint8_t{0x7F}, std::uint8_t{0x80}, std::uint8_t{0xFF}}) {
    for (std::size_t at = 0; at < whole.size(); ++at) {
      Bytes bytes = whole;
      bytes[at] = value;
      MidiFile file;
      if (!file.Load(bytes)) {
        EXPECT_FALSE(file.error().empty());
        continue;
      }
      for (const MidiNote& n : file.notes()) {
        // No particular result is expected from a changed byte, only notes that stay usable: zero
        // length is allowed, but a negative length, an end before the start or a key above 127 is
        // not.
        EXPECT_GE(n.lengthTicks, 0);
        EXPECT_GE(n.endMs, n.startMs);
        EXPECT_LT(n.noteNumber, 128);
      }
    }
  }
}
