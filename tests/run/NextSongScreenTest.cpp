#include <gtest/gtest.h>

#include "run/ResultFlowFixture.h"
#include "services/AnalyticsManager.h"
#include "ui/ButtonManager.h"

namespace {

class NextSongScreenTest : public ResultFlowTest {
 protected:
  void SetUp() override {
    ResultFlowTest::SetUp();
    other = MakeSong("second", "Second Song");
    SongManager::ListSongData = {song, other};
    SongManager::NextSong = other;
  }
  // The completed song's result has gone on to NextSong.
  void OnNextSong() {
    Enter(GameState::Complete);
    ASSERT_TRUE(machine->ChangeToNextSongState());
    ASSERT_TRUE(next->IsShown());
  }
  void Click(ButtonID id) {
    host->StepSeconds(ButtonManager::kRearmSeconds + 0.05);
    ASSERT_TRUE(next->buttonManager->PublicButtonClicked(id)) << ButtonIdName(id);
    host->Step(2);
  }
  int Sent(const std::string& name) const {
    auto it = AnalyticsManager::sentCounts().find(name);
    return it == AnalyticsManager::sentCounts().end() ? 0 : it->second;
  }

  std::shared_ptr<SongInfo> other;
};

TEST_F(NextSongScreenTest, TheHomeButtonsFollowShowMoreSongsAndTheTutorial) {
  struct Case {
    bool showMoreSongs, tutorial;
    bool more, home, skip;
  };
  const Case cases[] = {
      {true, false, true, true, false}, {true, true, false, true, false}, {false, false, false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.showMoreSongs ? "more songs on" : "more songs off") + (c.tutorial ? ", tutorial" : ""));
    SettingManager::SetBool(SettingManager::SettingName::ShowMoreSongs, c.showMoreSongs);
    NextSongScreen::IsTutorialSong = c.tutorial;
    next->Show();
    host->StepSeconds(1.0);
    EXPECT_EQ(Visible(next->btnMoreSongs.Get()), c.more);
    EXPECT_EQ(Visible(next->btnNewHome.Get()), c.home);
    EXPECT_EQ(Visible(next->btnSkip.Get()), c.skip);
    next->Hide();
    EXPECT_FALSE(NextSongScreen::IsTutorialSong);
  }
}

TEST_F(NextSongScreenTest, PlayingAFreeLockedSongUnlocksItAtNoPriceAndRestartsWithIt) {
  other->price = 3;
  ASSERT_FALSE(SongManager::IsSongUnlocked(*other));
  OnNextSong();
  const int unlocks = Sent("song_unlock");
  Click(ButtonID::PlayNext);
  EXPECT_EQ(other->price, 0);
  EXPECT_TRUE(SongManager::IsSongUnlocked(*other));
  EXPECT_EQ(Sent("song_unlock"), unlocks + 1);
  EXPECT_EQ(machine->gameState, GameState::Restart);
  EXPECT_EQ(SongManager::GetCurrentSong(), other);
  EXPECT_FALSE(next->IsShown());
}

TEST_F(NextSongScreenTest, ALockedSongStartsOnlyAfterAWatchedVideo) {
  other->unlockType = "Ads";
  other->price = 1;
  for (const bool watched : {false, true}) {
    SCOPED_TRACE(watched ? "watched" : "not watched");
    SettingManager::SetBool(SettingManager::SettingName::RemoveRewardAds, watched);
    if (!next->IsShown()) OnNextSong();
    Click(ButtonID::PlayNext);
    host->Step(3);
    EXPECT_EQ(SongManager::IsSongUnlocked(*other), watched);
    EXPECT_EQ(machine->gameState, watched ? GameState::Restart : GameState::NextSong);
    EXPECT_EQ(next->IsShown(), !watched);
    EXPECT_EQ(SongManager::GetCurrentSong(), watched ? other : song);
  }
}

TEST_F(NextSongScreenTest, HomeTakesAPlayableNextSongAlongAndLeavesALockedOne) {
  for (const bool playable : {true, false}) {
    SCOPED_TRACE(playable ? "playable" : "locked");
    other->unlockType = playable ? "Free" : "Coin";
    other->price = 50;
    SongManager::currentSong = song;
    machine->gameState = GameState::Complete;
    machine->stateLocked = false;
    host->StepSeconds(1.0);
    OnNextSong();
    Click(ButtonID::Home);
    host->Step(3);
    EXPECT_EQ(machine->gameState, GameState::Home);
    EXPECT_FALSE(next->IsShown());
    EXPECT_EQ(SongManager::GetCurrentSong(), playable ? other : song);
  }
}

}  // namespace
