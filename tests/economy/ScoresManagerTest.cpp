/*
 * Checks how scores and stars are counted during a run, turned into stored bests and a running
 * total, and announced to listeners. Some tests call the static recording functions directly,
 * while others add to the component's running values and let game state events decide when they
 * are recorded. The results are read back through the getters, the saved preferences and the
 * values the listeners collected. The preferences and the song list are shared by ScoresManager's
 * static functions, so the order of calls inside a test matters.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "economy/ScoresManager.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "shell/SettingManager.h"
#include "shell/StatesManager.h"
#include "songs/SongManager.h"
#include "support/GameTest.h"

using GameState = StatesManager::GameState;

namespace {

SongRef MakeSong(const std::string& id, bool tutorial = false) {
  auto song = std::make_shared<SongInfo>();
  song->id = id;
  song->name = "Song " + id;
  song->tutorial = tutorial;
  return song;
}

// Adds the component after the base set-up and runs one frame, so it has had a first update before
// a test sends it state events. The game object owns it, and the pointer here is just a view.
class ScoresTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    scores = engine::GameObject::Create("Scores")->AddComponent<ScoresManager>();
    host->Step();
  }
  ScoresManager* scores = nullptr;
};

}  // namespace

// A first best of 2 adds 2, a best of 3 adds the 1 gained, and a 1 below the best adds nothing and
// raises no event. The total is therefore 3, not the sum 6.
TEST_F(ScoresTest, StarBestsAddOnlyTheirGainToTheTotal) {
  std::vector<std::pair<int, int>> totals;
  ScoresManager::OnTotalStarUpdated.Add([&](int from, int to) { totals.emplace_back(from, to); });
  for (int stars : {2, 3, 1}) ScoresManager::RecordStarHighScore("abc", stars);
  EXPECT_EQ(totals, (std::vector<std::pair<int, int>>{{0, 2}, {2, 3}}));
  EXPECT_EQ(engine::PlayerPrefs::GetInt("song_highSTARscore_abc"), 3);
  EXPECT_EQ(ScoresManager::GetTotalStar(), 3);
  // Holds the stars of the latest run, even when they did not beat the best.
  EXPECT_EQ(ScoresManager::tempRecordedStar, 1);
}

TEST_F(ScoresTest, TotalNeverGoesBelowZero) {
  EXPECT_EQ(ScoresManager::GetTotalStar(), 0);  // absent reads -1, shown as 0
  ScoresManager::AddTotalStar(4);
  std::vector<std::pair<int, int>> totals;
  ScoresManager::OnTotalStarUpdated.Add([&](int from, int to) { totals.emplace_back(from, to); });
  // 4 - 10 would be -6. The stored total stops at 0 and the event reports the clamped value.
  ScoresManager::AddTotalStar(-10);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("total_star"), 0);
  EXPECT_EQ(totals, (std::vector<std::pair<int, int>>{{4, 0}}));
}

TEST_F(ScoresTest, DisplayedTotalFollowsTheResultVariant) {
  std::vector<int> shown;
  ScoresManager::OnValueUpdated.Add([&](int v) { shown.push_back(v); });
  ScoresManager::AddTotalStar(5);
  EXPECT_EQ(shown, std::vector<int>{5});
  SettingManager::SetInt(SettingManager::SettingName::ResultAdsImprovement, 2);
  shown.clear();
  // With variant 2 the total rises from 5 to 7 without an announcement, leaving the label to
  // UpdateTextStar.
  ScoresManager::RecordStarHighScore("x", 2);
  EXPECT_TRUE(shown.empty());
  // The flying stars then count the label up one at a time.
  ScoresManager::UpdateTextStar(1);
  ScoresManager::UpdateTextStar(1);
  ScoresManager::UpdateTextStar(1);
  // Three stars arrive but the label stops at 7, the stored total, so the third call announces
  // nothing.
  EXPECT_EQ(shown, (std::vector<int>{6, 7}));
}

TEST_F(ScoresTest, RunningValuesRefuseNonPositiveAdditions) {
  std::vector<int> raised;
  ScoresManager::OnPlayerScoreThisSongChanged.Add([&](int v) { raised.push_back(v); });
  EXPECT_FALSE(scores->AddScoreCurrentSong(0));
  EXPECT_FALSE(scores->AddScoreCurrentSong(-3));
  EXPECT_TRUE(raised.empty());
  EXPECT_TRUE(scores->AddScoreCurrentSong(5));
  EXPECT_TRUE(scores->AddStarScoreCurrentSong(1));
  EXPECT_FALSE(scores->AddStarScoreCurrentSong(0));
  EXPECT_EQ(scores->Score(), 5);
  EXPECT_EQ(scores->StarScore(), 1);
  // One entry: the refused additions and the star addition do not raise the score event.
  EXPECT_EQ(raised, std::vector<int>{5});
}

TEST_F(ScoresTest, EndedRunsRecordBestsAndHomeLeavesUnplayedSongsUnplayed) {
  SongManager::ListSongData = {MakeSong("a"), MakeSong("b")};
  SongManager::currentSong = SongManager::ListSongData[0];
  // Going Home with nothing scored must not write a best, or the song would stop reading as -1,
  // the value for unplayed.
  StatesManager::OnGameStateChanged.Invoke(GameState::Home);
  EXPECT_EQ(ScoresManager::GetHighScore("a"), -1);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("song_highscore_a"));

  scores->AddScoreCurrentSong(40);
  scores->AddStarScoreCurrentSong(1);
  StatesManager::OnGameStateChanged.Invoke(GameState::Missed);
  StatesManager::OnGameStateChanged.Invoke(GameState::Continue);
  // Missed and Continue belong to the same run, so the score is kept until Failed records it.
  EXPECT_EQ(scores->Score(), 40);
  StatesManager::OnGameStateChanged.Invoke(GameState::Failed);
  EXPECT_EQ(ScoresManager::GetHighScore("a"), 40);
  EXPECT_EQ(ScoresManager::GetStarHighScore("a"), 1);
  EXPECT_EQ(ScoresManager::GetTotalStar(), 1);

  StatesManager::OnGameStateChanged.Invoke(GameState::Restart);
  EXPECT_EQ(scores->Score(), 0);
  // After Restart the run begins at 0 again, and its 10 points must not replace the best of 40.
  scores->AddScoreCurrentSong(10);
  StatesManager::OnGameStateChanged.Invoke(GameState::Complete);
  EXPECT_EQ(ScoresManager::GetHighScore("a"), 40);
  EXPECT_EQ(ScoresManager::GetHighScore("b"), -1);
}

// Ids are compared by whole parts between underscores, and several neighbouring parts may match
// together. "Twinkle" and "Cats_Tutorial" occur in the tutorial id as text but cut through a part,
// so they get nothing, and neither does "Song1" against "Song10".
TEST_F(ScoresTest, TutorialResultGoesToEverySongWhoseIdIsWholePartsOfTheTutorialId) {
  struct Case {
    std::string tutorial;
    std::vector<std::pair<std::string, bool>> songs;  // id, shares the result
  };
  const Case cases[] = {
      {"TwinkleTwinkle_WexoCats_Tutorial",
       {{"TwinkleTwinkle_WexoCats", true},
        {"WexoCats", true},
        {"Tutorial", true},
        {"TwinkleTwinkle_WexoCats_Tutorial", true},
        {"Twinkle", false},
        {"Cats_Tutorial", false},
        {"TwinkleTwinkle_WexoCats_Tutorial_2", false}}},
      {"Song10_Tutorial", {{"1", false}, {"10", false}, {"Song1", false}, {"Song10", true}}},
  };
  int expectedTotal = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tutorial);
    SongManager::ListSongData.clear();
    for (const auto& [id, shares] : c.songs) {
      SongManager::ListSongData.push_back(MakeSong(id));
      // Four songs share in the first case and one in the second, at 2 stars each, so the total
      // ends at 10.
      if (shares) expectedTotal += 2;
    }
    ScoresManager::RecordHighScore(*MakeSong(c.tutorial, true), 30);
    ScoresManager::RecordStarHighScore(*MakeSong(c.tutorial, true), 2);
    // The score is also stored under the tutorial's own id, even in the second case where that id
    // is not in the list.
    EXPECT_EQ(ScoresManager::GetHighScore(c.tutorial), 30);
    for (const auto& [id, shares] : c.songs) {
      EXPECT_EQ(ScoresManager::GetHighScore(id), shares ? 30 : -1) << id;
      // A missing star best reads as 0, while a missing score reads as -1.
      EXPECT_EQ(ScoresManager::GetStarHighScore(id), shares ? 2 : 0) << id;
    }
  }
  EXPECT_EQ(ScoresManager::GetTotalStar(), expectedTotal);
  // A tutorial song whose id holds no listed song records its score but no stars.
  ScoresManager::RecordStarHighScore(*MakeSong("tut_only", true), 3);
  EXPECT_EQ(ScoresManager::GetStarHighScore("tut_only"), 0);
  EXPECT_EQ(ScoresManager::GetTotalStar(), expectedTotal);
}

// Both values are cut down, not rounded: 12.9 s gives 12 and 0.299 gives 29. A negative time gives
// 0 and a fraction above 1 gives 100. NaN has to be caught before the conversion, because casting
// it to int is undefined in C++.
TEST_F(ScoresTest, PlayTimeAndProgressAreWholeSecondsAndPercentOfThePlayer) {
  EXPECT_EQ(scores->song_playtime(), 0);  // no song player
  EXPECT_EQ(scores->song_progress(), 0);
  struct Case {
    std::optional<float> played, fraction;
    int playtime, progress;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {std::nullopt, std::nullopt, 0, 0},
      {12.9f, 0.299f, 12, 29},
      {84.4f, 1.0f, 84, 100},
      {0.5f, 0.004f, 0, 0},
      {-1.0f, 1.5f, 0, 100},
      {nan, nan, 0, 0},
  };
  for (const Case& c : cases) {
    ScoresManager::songPlayedTimeSource = [&c] { return c.played; };
    ScoresManager::songProgressSource = [&c] { return c.fraction; };
    EXPECT_EQ(scores->song_playtime(), c.playtime) << c.played.value_or(-99);
    EXPECT_EQ(scores->song_progress(), c.progress) << c.fraction.value_or(-99);
  }
}

TEST_F(ScoresTest, LastPassedNoteFollowsTheSongTime) {
  for (int i = 0; i < 4; ++i) {
    NoteData note;
    note.index = i;
    note.timeSinceMidiPlayed = 1000.0 * i;
    scores->notes.push_back(note);
  }
  // The song time is in seconds and the notes are in milliseconds. 2.5 s is 2500, so the note at
  // 2000 has passed and the one at 3000 has not.
  scores->UpdateLastNoteDuringPlaying(2.5);
  ASSERT_TRUE(scores->song_last_note);
  EXPECT_EQ(scores->song_last_note->index, 2);
  EXPECT_EQ(scores->Get_Song_PlayTime_Midi(), 2);
  scores->song_last_note.reset();
  // The capture has to exist before the call, since the message is logged while GetLastNote finds
  // no note to return.
  engine::Log::Capture log;
  EXPECT_FALSE(scores->GetLastNote());
  EXPECT_TRUE(log.Contains("Missing case for last note. Current state = "));
}
