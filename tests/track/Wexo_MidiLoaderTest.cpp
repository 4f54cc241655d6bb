/*
 * Checks how MIDI bytes become a song's chart: playable notes timed in milliseconds, with marker
 * notes turned into mini windows and special-effect times instead. Songs are built in memory with
 * MidiWriter and passed to the static LoadSongMidi or to ReadChart, which only returns its result.
 * The tests then compare the loader's chart, its two events, the captured log and the types
 * HelperNoteFormat gives the notes. The loaded chart and the events are static and outlive a test,
 * so the fixture unloads and detaches around its tests.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/midi/MidiFile.h"
#include "platform/headless/HeadlessHost.h"
#include "support/MidiWriter.h"
#include "track/chart/HelperNoteFormat.h"
#include "track/chart/Wexo_MidiLoader.h"

using NoteType = HelperNoteFormat::NoteType;
using testing_support::MidiWriter;
using Bytes = std::vector<std::uint8_t>;

namespace {

// MIDI note numbers with octave n starting at 12 * n, so C8 is 12 * 8 = 96 and D8 is 98; a
// trailing s is one semitone up. In the songs below A7, A7s and F8s are consumed as markers, the
// first two for mini windows and the third for special effects. The other five become chart notes.
constexpr int F8 = 101, E8 = 100, D8s = 99, D8 = 98, C8 = 96, A7 = 93, A7s = 94, F8s = 102;

class MidiLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Unloading comes before the handlers are attached, so nothing it does can reach the counters.
    Wexo_MidiLoader::UnloadChart();
    finished = Wexo_MidiLoader::OnFinishReadingMidi.Add([this](const std::vector<NoteData>& notes) {
      ++finishedCount;
      lastAnnounced = notes;
    });
    failed = Wexo_MidiLoader::OnFailReadingMidi.Add([this](const std::string& id) { failedIds.push_back(id); });
  }
  void TearDown() override {
    // Both handlers capture this fixture while the events are static, so one left attached would
    // be called on a destroyed fixture by a later load.
    Wexo_MidiLoader::OnFinishReadingMidi.Remove(finished);
    Wexo_MidiLoader::OnFailReadingMidi.Remove(failed);
    Wexo_MidiLoader::UnloadChart();
  }

  // Builds the song record from the id: "a" gives the title "Song a" and the file name "a.mid"
  // that the log checks expect. A song that is already loaded also returns true, with its bytes
  // ignored.
  bool Load(const std::string& id, const Bytes& bytes, bool announceIfLoaded = false) {
    return Wexo_MidiLoader::LoadSongMidi({id, "Song " + id, id + ".mid"}, bytes, announceIfLoaded);
  }
  // at() throws for an index past the chart, so a chart that came out too short fails the test
  // instead of reading beyond the vector.
  NoteType TypeOf(std::size_t i) const { return helper->GetNoteType(Wexo_MidiLoader::GetNoteData().at(i)); }

  // Declared first because members are built in order, and the next initializer already creates a
  // GameObject.
  platform::HeadlessHost host;
  HelperNoteFormat* helper = engine::GameObject::Create("Helper")->AddComponent<HelperNoteFormat>();
  engine::Log::Capture log;
  engine::EventHandle finished = 0, failed = 0;
  int finishedCount = 0;
  std::vector<NoteData> lastAnnounced;
  std::vector<std::string> failedIds;
};

// Two tracks of lane notes, so the merge order shows in the indices.
Bytes SongA() {
  MidiWriter w(1, 480);
  const int a = w.AddTrack();
  const int b = w.AddTrack();
  w.Note(a, 0, 120, F8, 90);
  // At the default 120 bpm a quarter of 480 ticks lasts 500 ms, so this note starts at 250 ms.
  // That puts it between the first track's two notes, at index 1.
  w.Note(b, 240, 120, D8, 40);
  w.Note(a, 480, 960, C8, 110);
  return w.Bytes();
}

// A mini window over the second beat and a special marker on the third.
Bytes SongB() {
  MidiWriter w(1, 480);
  const int t = w.AddTrack();
  // The window spans ticks 480 to 960, or 500 to 1000 ms. D8s at 625 ms lies inside it. D8 at 1000
  // ms sits on both the window's end and the special marker, which shows that Special outranks
  // Mini.
  w.Note(t, 480, 480, A7);
  w.Note(t, 960, 10, F8s);
  w.Note(t, 600, 60, D8s);
  w.Note(t, 960, 60, D8);
  return w.Bytes();
}

}  // namespace

TEST_F(MidiLoaderTest, ReadsNotesInTimeOrderWithTheirFields) {
  ASSERT_TRUE(Load("a", SongA()));
  const auto& notes = Wexo_MidiLoader::GetNoteData();
  ASSERT_EQ(notes.size(), 3u);
  const char* labels[] = {"F8", "D8", "C8"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(notes[static_cast<std::size_t>(i)].index, i);
    EXPECT_EQ(notes[static_cast<std::size_t>(i)].noteLabel, labels[i]);
  }
  EXPECT_DOUBLE_EQ(notes[1].timeSinceMidiPlayed, 250.0);
  EXPECT_DOUBLE_EQ(notes[2].durationMilliseconds, 1000.0);
  EXPECT_EQ(notes[1].velocity, 40);
  EXPECT_EQ(finishedCount, 1);
  EXPECT_EQ(lastAnnounced.size(), 3u);
  EXPECT_EQ(Wexo_MidiLoader::loadedSongId(), "a");
  EXPECT_TRUE(log.Contains(engine::Log::Level::Warning, "Wexo_MidiLoader load a.mid "));
  EXPECT_TRUE(log.Contains(engine::Log::Level::Warning, "MidiLoader:Load new song Song a successfully, notes = 3"));
  EXPECT_EQ(
      notes[2].ToString(),
      "Index = 2 Label = C8Duration = 1000 msVelocity = 110Time Midi = 500 msIs Long = TrueSpecial Effect = False");
}

// The bound is ppq / 2 in integer division: 479 / 2 is 239, so 239 ticks are long and 238 are not.
// At ppq 1 the bound is 0, and even a note of zero ticks is long. GetNoteLength must draw the same
// line, with Sixteenth for what falls below it.
TEST_F(MidiLoaderTest, LongFromHalfAQuarterNoteInTicks) {
  struct Case {
    int ppq;
    int ticks;
    bool isLong;
  };
  const Case cases[] = {{480, 239, false}, {480, 240, true}, {479, 238, false}, {479, 239, true},
                        {96, 1, false},    {1, 0, true},     {3, 0, false},     {3, 1, true},
                        {2, 1, true},      {480, 0, false},  {480, 7680, true}};
  for (const Case& c : cases) {
    MidiWriter w(0, c.ppq);
    w.Note(w.AddTrack(), 0, c.ticks, D8);
    const auto read = Wexo_MidiLoader::ReadChart(w.Bytes());
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.notes.at(0).isLong, c.isLong) << c.ppq << "/" << c.ticks;
    EXPECT_EQ(c.isLong, Wexo_MidiLoader::GetNoteLength(c.ticks, c.ppq) != Wexo_MidiLoader::NoteLength::Sixteenth)
        << c.ppq << "/" << c.ticks;
  }
  EXPECT_EQ(Wexo_MidiLoader::GetNoteLength(1920, 480), Wexo_MidiLoader::NoteLength::Whole);
  EXPECT_EQ(Wexo_MidiLoader::GetNoteLength(960, 480), Wexo_MidiLoader::NoteLength::Half);
  EXPECT_EQ(Wexo_MidiLoader::GetNoteLength(480, 480), Wexo_MidiLoader::NoteLength::Quarter);
  // Zero ticks per quarter must yield Sixteenth and not a division by zero.
  EXPECT_EQ(Wexo_MidiLoader::GetNoteLength(1000, 0), Wexo_MidiLoader::NoteLength::Sixteenth);
}

TEST(MidiChartRead, SpecialMarkersReachNotesAtTheirTimeOnEveryTrackBeforeAndAfterThem) {
  MidiWriter w(1, 480);
  const int first = w.AddTrack();
  const int second = w.AddTrack();
  w.Note(first, 0, 10, D8);
  w.Note(first, 0, 10, F8);
  w.Note(first, 240, 10, D8);
  w.Note(first, 480, 10, C8);
  w.Note(second, 0, 10, F8s);  // read after the first track's notes at its tick
  w.Note(second, 0, 10, E8);
  w.Note(second, 480, 10, F8s);
  w.Note(second, 480, 10, F8s);
  w.Note(second, 480, 10, E8);
  const Bytes bytes = w.Bytes();
  const Wexo_MidiLoader::ChartRead read = Wexo_MidiLoader::ReadChart(bytes);
  ASSERT_TRUE(read.ok) << read.error;
  std::vector<std::string> labels;
  std::vector<bool> special;
  for (const NoteData& n : read.notes) {
    labels.push_back(n.noteLabel.str());
    special.push_back(n.haveSpecialEffect);
  }
  // Notes at one tick stay in track order, then in written order. D8 and F8 are read before the
  // marker that flags them, so flags can be settled only after the tracks are merged.
  EXPECT_EQ(labels, (std::vector<std::string>{"D8", "F8", "E8", "D8", "C8", "E8"}));
  EXPECT_EQ(special, (std::vector<bool>{true, true, true, false, true, true}));
  // The two markers at tick 480 both stay in the list; equal times are not merged.
  EXPECT_EQ(read.specialEffectTimes, (std::vector<double>{0.0, 500.0, 500.0}));
}

TEST_F(MidiLoaderTest, SpecialMarkerAppliesAtTheExactMillisecondOnly) {
  // A tick is half a millisecond: 2000 ticks a quarter at one quarter a second.
  MidiWriter w(1, 2000);
  const int t = w.AddTrack();
  w.Tempo(t, 0, 1000000);
  w.Note(t, 2000, 10, F8s);
  w.Note(t, 2000, 10, D8);
  w.Note(t, 2001, 10, D8);
  // Written last but expected at index 1, since time decides the order. Its 4000 ticks exceed the
  // bound of 1000, so its type shows that Special outranks Long.
  w.Note(t, 2000, 4000, E8);  // long and special
  ASSERT_TRUE(Load("s", w.Bytes()));
  const auto& notes = Wexo_MidiLoader::GetNoteData();
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_DOUBLE_EQ(notes[0].timeSinceMidiPlayed, 1000.0);
  EXPECT_TRUE(notes[0].haveSpecialEffect);
  EXPECT_EQ(TypeOf(0), NoteType::Special);
  EXPECT_EQ(notes[1].noteLabel, "E8");
  EXPECT_EQ(TypeOf(1), NoteType::Special);
  // Cutting times to whole milliseconds would turn 1000.5 into 1000 and flag this note too.
  EXPECT_DOUBLE_EQ(notes[2].timeSinceMidiPlayed, 1000.5);
  EXPECT_FALSE(notes[2].haveSpecialEffect);
  EXPECT_EQ(TypeOf(2), NoteType::Short);
  EXPECT_EQ(Wexo_MidiLoader::specialEffectTimes(), (std::vector<double>{1000.0}));
}

TEST_F(MidiLoaderTest, MiniWindowHoldsNotesUpToTheMarkersEnd) {
  // 96 ticks a quarter at 120 bpm: a tick is 5.2083 ms, so the window's end is not a whole ms.
  MidiWriter w(0, 96);
  const int t = w.AddTrack();
  w.Note(t, 0, 100, A7s);
  w.Note(t, 0, 10, F8);
  // 60 ticks pass the bound of 96 / 2 = 48, and Long outranks Mini.
  w.Note(t, 50, 60, D8);   // long inside the window
  // Tick 100 is 520.833 ms, exactly the window's end, which is inclusive. An end cut to 520 ms
  // would lose this note, while tick 101, at about 526.04 ms, is outside either way.
  w.Note(t, 100, 10, C8);  // at the window's end
  w.Note(t, 101, 10, C8);
  ASSERT_TRUE(Load("m", w.Bytes()));
  ASSERT_EQ(Wexo_MidiLoader::GetNoteData().size(), 4u);
  EXPECT_EQ(TypeOf(0), NoteType::Mini);
  EXPECT_EQ(TypeOf(1), NoteType::Long);
  EXPECT_EQ(TypeOf(2), NoteType::Mini);
  EXPECT_EQ(TypeOf(3), NoteType::Short);
  ASSERT_EQ(helper->miniNoteTimes().size(), 1u);
  EXPECT_NEAR(helper->miniNoteTimes()[0].endMilliseconds, 520.833, 1e-3);
}

TEST_F(MidiLoaderTest, MarkersOnlyChartFailsAndLeavesAnEmptyChart) {
  MidiWriter w(0, 480);
  const int t = w.AddTrack();
  w.Note(t, 0, 480, A7);
  w.Note(t, 100, 10, F8s);
  // Both notes are markers, so no playable note remains and the load fails although the bytes are
  // well formed. The window and special time found on the way must not stay behind.
  EXPECT_FALSE(Load("markers", w.Bytes()));
  EXPECT_TRUE(log.Contains(engine::Log::Level::Error, "Fail to read the notes"));
  EXPECT_EQ(finishedCount, 0);
  EXPECT_EQ(failedIds, (std::vector<std::string>{"markers"}));
  EXPECT_TRUE(Wexo_MidiLoader::GetNoteData().empty());
  EXPECT_TRUE(helper->miniNoteTimes().empty());
  EXPECT_TRUE(Wexo_MidiLoader::specialEffectTimes().empty());
}

TEST_F(MidiLoaderTest, FailedLoadNeverKeepsThePreviousChart) {
  ASSERT_TRUE(Load("b", SongB()));
  ASSERT_FALSE(Wexo_MidiLoader::GetNoteData().empty());
  Bytes broken = SongA();
  broken.resize(broken.size() / 2);
  EXPECT_FALSE(Load("a", broken));
  EXPECT_TRUE(Wexo_MidiLoader::GetNoteData().empty());
  // An id kept after a failure would make the next request for that song count as already loaded,
  // leaving its chart empty.
  EXPECT_TRUE(Wexo_MidiLoader::loadedSongId().empty());
  EXPECT_TRUE(helper->miniNoteTimes().empty());
  EXPECT_TRUE(Wexo_MidiLoader::specialEffectTimes().empty());
  EXPECT_EQ(failedIds, (std::vector<std::string>{"a"}));
  EXPECT_TRUE(log.Contains(engine::Log::Level::Error, "Wexo_MidiLoader: MIDI: truncated"));
  // The song that loaded before is read again on its next request.
  finishedCount = 0;
  EXPECT_TRUE(Load("b", SongB()));
  EXPECT_EQ(finishedCount, 1);
  EXPECT_FALSE(log.Contains("song already loaded"));
}

TEST_F(MidiLoaderTest, AlreadyLoadedSongIsAnnouncedOnlyWhenAsked) {
  ASSERT_TRUE(Load("a", SongA()));
  const Bytes other = SongB();  // bytes are not read again for a loaded song
  EXPECT_TRUE(Load("a", other, false));
  EXPECT_EQ(finishedCount, 1);
  EXPECT_TRUE(log.Contains(engine::Log::Level::Warning, "MidiLoader: song already loaded:a"));
  EXPECT_TRUE(log.Contains(engine::Log::Level::Debug, "OnFinishReadingMidi fired."));
  EXPECT_TRUE(Load("a", other, true));
  EXPECT_EQ(finishedCount, 2);
  // SongB would give two notes, so three notes starting with F8 prove that the first read is what
  // gets announced.
  ASSERT_EQ(lastAnnounced.size(), 3u);
  EXPECT_EQ(lastAnnounced[0].noteLabel, "F8");
}

TEST_F(MidiLoaderTest, AnotherChartsWindowsAndSpecialsNeverApply) {
  ASSERT_TRUE(Load("a", SongA()));
  ASSERT_TRUE(Load("b", SongB()));
  EXPECT_EQ(helper->miniNoteTimes().size(), 1u);
  EXPECT_EQ(TypeOf(0), NoteType::Mini);
  EXPECT_EQ(TypeOf(1), NoteType::Special);
  ASSERT_TRUE(Load("a", SongA()));
  // Loading "b" replaced "a", so the third load is a real read and announces itself without being
  // asked to.
  EXPECT_EQ(finishedCount, 3);
  EXPECT_TRUE(helper->miniNoteTimes().empty());
  EXPECT_TRUE(Wexo_MidiLoader::specialEffectTimes().empty());
  for (std::size_t i = 0; i < 3; ++i) EXPECT_NE(TypeOf(i), NoteType::Mini);
  EXPECT_EQ(TypeOf(0), NoteType::Short);
}

TEST_F(MidiLoaderTest, ReadChartTouchesNoState) {
  ASSERT_TRUE(Load("a", SongA()));
  const auto read = Wexo_MidiLoader::ReadChart(SongB());
  ASSERT_TRUE(read.ok);
  // Two of SongB's four notes are markers, which leaves two notes and one window in the returned
  // value, while the loaded chart keeps SongA's three notes.
  EXPECT_EQ(read.notes.size(), 2u);
  EXPECT_EQ(read.miniWindows.size(), 1u);
  EXPECT_EQ(Wexo_MidiLoader::GetNoteData().size(), 3u);
  EXPECT_TRUE(helper->miniNoteTimes().empty());
  const auto broken = Wexo_MidiLoader::ReadChart(Bytes{1, 2, 3});
  EXPECT_FALSE(broken.ok);
  EXPECT_FALSE(broken.error.empty());
}

TEST_F(MidiLoaderTest, PrintInfoWritesOneDebugLine) {
  MidiWriter w(0, 480);
  w.Note(w.AddTrack(), 960, 240, D8s, 64, 2);
  engine::MidiFile file;
  ASSERT_TRUE(file.Load(w.Bytes()));
  // Tick 960 at 480 a quarter and 120 bpm is 1 second; 240 ticks are 250 ms, half a quarter, hence
  // Eighth.
  Wexo_MidiLoader::PrintInfo(file.notes()[0], file.ppq());
  EXPECT_TRUE(log.Contains(engine::Log::Level::Debug,
                           "Note On at 1 second  Channel:2 TickTime:960  Note:D8#  Note:99  Duration:250 millisecond  "
                           "Velocity:64 NoteLength:Eighth "));
}

TEST(MidiLoaderInstance, FirstLoaderIsKeptAcrossLoadsAndACopyDestroysItself) {
  platform::HeadlessHost host;
  engine::GameObject* first = engine::GameObject::Create("Loader");
  first->AddComponent<Wexo_MidiLoader>();
  engine::GameObject* copy = engine::GameObject::Create("Loader copy");
  copy->AddComponent<Wexo_MidiLoader>();
  // Taken before the step because, unlike the raw pointers, these can still be tested once an
  // object is gone.
  engine::Ref<engine::GameObject> firstRef(first), copyRef(copy);
  host.Step();
  EXPECT_TRUE(firstRef);
  EXPECT_FALSE(copyRef);
}
