/*
 * Follows a pooled short note through its possible ends (falling below the floor line, being
 * disabled, being eaten, being cleared by a reset) and then checks where charts are read from. A
 * test takes a note from a pool, enters a game state, and either steps the host or calls the cat
 * collision directly. Results come back through static hooks and events that bump counters,
 * through the log, and through the pool's own counts. The chart test writes the same bytes to two
 * places and loads them by different routes, reusing one song record.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/audio/AudioDecoder.h"
#include "engine/io/Files.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/storage/Paths.h"
#include "shell/SettingManager.h"
#include "support/TrackTestKit.h"
#include "track/EatableCollection.h"
#include "track/EatableGenerator2.h"
#include "track/EatableObject.h"
#include "track/LastNoteHitSignifier.h"
#include "track/NoteThemeSO.h"
#include "track/ShortNote.h"
#include "track/ShortNotePool.h"
#include "track/chart/Wexo_MidiLoader.h"

using GameState = StatesManager::GameState;
using CatIndex = GameplaySceneTesterSetting::CatIndex;

namespace {

class EatableTest : public testsupport::TrackTest {
 protected:
  // Index 3 is relied on by the callers: it appears in the log line about note 3 and gives the
  // sorting order 999 - 3.
  ShortNote* Take(ShortNotePool& pool, float y) {
    ShortNote* note = pool.Get({0.0f, y, 0.0f});
    NoteData data;
    data.index = 3;
    data.noteLabel = "F8";
    note->InitNote(data, CatIndex::Left);
    return note;
  }
  int floorHandovers = 0;
  void SetUp() override {
    TrackTest::SetUp();
    // Assigned after the base setup so the counter has the last word. It counts and does nothing
    // else, so the tests release the note themselves.
    EatableObject::floorLineHandler = [this](EatableObject&) { ++floorHandovers; };
  }
};

TEST_F(EatableTest, FloorIsBelowMinusThreePointFiveAndHandedOverOnceOnlyInPlay) {
  struct Case {
    GameState state;
    float y;
    int handovers;
  };
  // The limit itself does not count: -3.5 gives no handover, -3.5001 gives one.
  const Case cases[] = {{GameState::Playing, -3.5f, 0},
                        {GameState::Playing, -3.5001f, 1},
                        {GameState::Paused, -3.6f, 0},
                        {GameState::Continue, -3.6f, 0}};
  for (const Case& c : cases) {
    Enter(c.state);
    // Stops the scrolling so that y stays as given; otherwise movement could carry the -3.5 note
    // over the line.
    rig.collection->isMoving = false;
    floorHandovers = 0;
    ShortNote* note = Take(*rig.shortPool.Get(), c.y);
    // Three frames instead of one, so a repeated handover of the same note would show in the
    // count.
    host->Step(3);
    EXPECT_EQ(floorHandovers, c.handovers) << c.y;
    // A note marked in a held state is not handed over later either.
    Enter(GameState::Playing);
    rig.collection->isMoving = false;
    host->Step(2);
    EXPECT_EQ(floorHandovers, c.handovers) << c.y;
    note->Release();
  }
}

TEST_F(EatableTest, DisablingTwiceOnlyLogsAndEnableStartsClean) {
  ShortNote* note = Take(*rig.shortPool.Get(), 5.0f);
  // Run before Disable so that the flag checked after Enable has had a chance to be set.
  note->CheckForEndSong();
  note->Disable();
  note->Disable();
  EXPECT_TRUE(host->log().Contains("Note 3 already Disabled"));
  EXPECT_FALSE(note->noteSprite->gameObject()->activeSelf());
  note->Enable();
  EXPECT_TRUE(note->isActive);
  EXPECT_FALSE(note->isCheckingEndSong);
  EXPECT_TRUE(note->noteSprite->gameObject()->activeSelf());
}

TEST_F(EatableTest, HeavyNoteOnAPinkLeftLaneShowsTheHeavyPinkPicture) {
  SettingManager::SetInt(SettingManager::SettingName::LeftObjectColor, 1);
  // The colour setting reaches the note through this call, so it has to sit between the change and
  // the Take.
  rig.tuning->ReadThemeSettings();
  ShortNote* note = Take(*rig.heavyPool.Get(), 5.0f);
  EXPECT_EQ(note->noteSprite->sprite, NoteThemeSO::Default().HeavyShortNoteSprites[1]);
  EXPECT_EQ(note->noteSprite->sortingOrder, 999 - 3);
}

TEST_F(EatableTest, TheLastValidNoteEatenRaisesOnLastNoteHitOnce) {
  // From 1000 to 3250 ms in steps of 250 makes ten notes, so the tenth hit is the last valid one;
  // the static eaten count is then back at 0.
  ASSERT_TRUE(LoadChart("a", testsupport::ChartAtMs(testsupport::EvenNotes(1000, 3250, 250))));
  ASSERT_EQ(rig.generator->GetActiveNoteList().size(), 10u);
  int hits = 0;
  EatableObject::OnLastNoteHit.Add([&] { ++hits; });
  for (int i = 0; i < 10; ++i) Take(*rig.shortPool.Get(), 5.0f)->OnCollidingWithCat(nullptr);
  EXPECT_EQ(hits, 1);
  EXPECT_EQ(EatableObject::noteEatenCount, 0);
}

TEST_F(EatableTest, EatenNoteWithTheSongEndMarkerIsDisabledNotPooled) {
  Enter(GameState::Playing);
  ShortNote* note = Take(*rig.shortPool.Get(), 5.0f);
  note->gameObject()->AddComponent<LastNoteHitSignifier>();
  host->Step();
  int signals = 0;
  LastNoteHitSignifier::OnLastNoteHitSignifierComponentHitCat.Add([&] { ++signals; });
  note->OnCollidingWithCat(nullptr);
  EXPECT_EQ(signals, 1);
  EXPECT_FALSE(note->isActive);
  EXPECT_EQ(rig.shortPool->CountInactive(), 0);
}

TEST_F(EatableTest, HomeResetsTheCollectionAndReportsTheResetLater) {
  // Taken so that the reset happens while a note is out of its pool.
  ShortNote* note = Take(*rig.shortPool.Get(), 5.0f);
  (void)note;
  rig.collection->SetLocalY(-40.0);
  int resets = 0;
  EatableCollection::OnFinishReset.Add([&] { ++resets; });
  Enter(GameState::Home);
  EXPECT_EQ(rig.collection->transform().localPosition().y, 0.0f);
  EXPECT_EQ(rig.collection->gameObject()->childCount(), 0);
  // Nothing is reported after 0.05 s; by 0.05 + 0.1 = 0.15 s the event has been raised once.
  host->StepSeconds(0.05);
  EXPECT_EQ(resets, 0);
  host->StepSeconds(0.1);
  EXPECT_EQ(resets, 1);
}

class ChartSourceTest : public testsupport::TrackTest {};

TEST_F(ChartSourceTest, ReadsImportedDownloadedAndBuiltInChartsAndFailsCleanly) {
  // Notes at 1000, 1500 and 2000 ms, hence the size of 3 expected below.
  const auto bytes = testsupport::ChartAtMs(testsupport::EvenNotes(1000, 2000, 500));
  const std::string imported = engine::Paths::persistentDataPath() + "/picked.mid";
  engine::Files::WriteBytesAtomic(imported, {bytes.begin(), bytes.end()});
  const std::string downloaded = *Wexo_MidiLoader::GetDataPath("dl");
  engine::Files::MakeFolder(engine::Files::Parent(downloaded));
  engine::Files::WriteBytesAtomic(downloaded, {bytes.begin(), bytes.end()});

  SongSource song;
  song.id = "imp";
  song.fileData = imported;
  // Only a song the player imported reads a chart where the player chose.
  EXPECT_FALSE(Wexo_MidiLoader::LoadSongMidi(song, false));
  EXPECT_TRUE(host->log().Contains("imp is not an imported song and names a chart outside the game's folders"));
  EXPECT_TRUE(Wexo_MidiLoader::GetNoteData().empty());
  song.imported = true;
  EXPECT_TRUE(Wexo_MidiLoader::LoadSongMidi(song, false));
  EXPECT_EQ(Wexo_MidiLoader::GetNoteData().size(), 3u);

  song.id = "dl";
  song.fileData = "dl.mid";
  EXPECT_TRUE(Wexo_MidiLoader::LoadSongMidi(song, false));
  EXPECT_EQ(Wexo_MidiLoader::loadedSongId(), "dl");

  song.id = "builtin";
  song.fileData = "NoSuchChart";
  song.offlineData = true;
  EXPECT_FALSE(Wexo_MidiLoader::LoadSongMidi(song, false));
  EXPECT_TRUE(host->log().Contains("Get Midi file from resources, path = Midi/NoSuchChart"));
  EXPECT_TRUE(host->log().Contains("Fail to read the midi file. NoSuchChart"));
  EXPECT_TRUE(Wexo_MidiLoader::GetNoteData().empty());
  // The dl chart was loaded just before, so an empty list and id show that a failed load clears
  // the earlier chart.
  EXPECT_TRUE(Wexo_MidiLoader::loadedSongId().empty());

  // A download that never arrived fails too, instead of reading on with the previous file.
  song.id = "missing";
  song.offlineData = false;
  EXPECT_FALSE(Wexo_MidiLoader::LoadSongMidi(song, false));
  EXPECT_TRUE(host->log().Contains("Can not load midi file:"));
  EXPECT_TRUE(rig.generator->GetActiveNoteList().empty());
}

}  // namespace
