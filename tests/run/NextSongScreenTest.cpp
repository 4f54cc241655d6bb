/*
 * Checks the screen offered after a completed song: which buttons it shows, and where playing,
 * going home, skipping or a deep link leads. OnNextSong takes the machine through Complete into
 * NextSong, Click presses a button by its id, and the tests then compare the machine's state, the
 * current song and whether the screen is still up. Song, state and lock live outside the screen,
 * so loops that reuse the fixture put them back before every pass. The last test renders the
 * screen and looks at its pixels.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/storage/PlayerPrefs.h"
#include "run/ResultFlowFixture.h"
#include "services/AnalyticsManager.h"
#include "shell/DeepLinkManager.h"
#include "songs/PreviewManager.h"
#include "songs/screens/SongItemView.h"
#include "support/Screenshot.h"
#include "support/TempFolder.h"
#include "support/UiTestKit.h"
#include "ui/ButtonManager.h"
#include "ui/PopupWidgets.h"
#include "ui/localization/LocalizationManager.h"
#include "ui/localization/LocalizedText.h"

namespace {

class NextSongScreenTest : public ResultFlowTest {
 protected:
  void SetUp() override {
    ResultFlowTest::SetUp();
    other = MakeSong("second", "Second Song");
    // The second song is both in the song list and set as NextSong, so the screen can offer it;
    // the first one comes from the base fixture.
    SongManager::ListSongData = {song, other};
    SongManager::NextSong = other;
  }
  // The completed song's result has gone on to NextSong.
  void OnNextSong() {
    Enter(GameState::Complete);
    // The change goes through the machine's own method instead of Enter, so a refused change ends
    // the helper here.
    ASSERT_TRUE(machine->ChangeToNextSongState());
    ASSERT_TRUE(next->IsShown());
  }
  void Click(ButtonID id) {
    // The button manager takes a click again only after its re-arm time, so the wait plus a small
    // margin lets several clicks follow each other in one test.
    host->StepSeconds(ButtonManager::kRearmSeconds + 0.05);
    // The click is addressed by id and not by a visible button, which lets a test also try choices
    // whose button is hidden.
    ASSERT_TRUE(next->buttonManager->PublicButtonClicked(id)) << ButtonIdName(id);
    host->Step(2);
  }
  int Sent(const std::string& name) const {
    auto it = AnalyticsManager::sentCounts().find(name);
    // An event that was never sent has no entry, which counts as 0.
    return it == AnalyticsManager::sentCounts().end() ? 0 : it->second;
  }

  std::shared_ptr<SongInfo> other;
};

TEST_F(NextSongScreenTest, TheHomeButtonsFollowShowMoreSongsAndTheTutorial) {
  struct Case {
    bool showMoreSongs, tutorial;
    bool more, home, skip;
  };
  // The tutorial takes away the more-songs button but keeps home. With more songs off, skip is the
  // one way out.
  const Case cases[] = {
      {true, false, true, true, false}, {true, true, false, true, false}, {false, false, false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.showMoreSongs ? "more songs on" : "more songs off") + (c.tutorial ? ", tutorial" : ""));
    SettingManager::SetBool(SettingManager::SettingName::ShowMoreSongs, c.showMoreSongs);
    // Hide clears this static flag, as checked at the end of the pass, so it has to be set before
    // each Show.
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
  // The count is taken before the click and compared as a difference, so unlocks sent earlier do
  // not matter.
  const int unlocks = Sent("song_unlock");
  Click(ButtonID::PlayNext);
  // The price drops from 3 to 0, which is what makes the unlock cost nothing.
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
    // RemoveRewardAds stands in for the video: with it on, the unlock is granted; with it off, the
    // click leaves the song locked and the screen open.
    SettingManager::SetBool(SettingManager::SettingName::RemoveRewardAds, watched);
    // The refused first pass leaves the screen up, so the second pass clicks again on the same
    // screen.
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
    // Both passes use the price 50, so the unlock type alone decides whether the song counts as
    // playable.
    other->unlockType = playable ? "Free" : "Coin";
    other->price = 50;
    // The first pass ends in Home with the other song current. Song, state and lock are put back
    // so that the second pass starts from a completed run again.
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
    if (playable) {
      // The choice is also written to the preferences under the song's id, not just held in
      // memory.
      EXPECT_EQ(engine::PlayerPrefs::GetString(SongManager::KEY_CURRENT_SONG, ""), "second");
    }
  }
}

TEST_F(NextSongScreenTest, ShowsTheNextSongsRowAndPreviewUntilHidden) {
  // The preview checks below read PreviewManager's static state, so the manager is created before
  // the screen is shown.
  engine::GameObject::Create("Previews")->AddComponent<PreviewManager>();
  other->offlineAudio = true;
  other->unlockType = "Ads";
  other->price = 2;
  OnNextSong();
  // Asserted because the next lines go through this pointer.
  ASSERT_NE(next->songCell.Get(), nullptr);
  EXPECT_TRUE(next->songCell->gameObject()->activeInHierarchy());
  EXPECT_EQ(next->songCell->songData, other);
  EXPECT_EQ(PreviewManager::previewSongInfo.value(), other);
  EXPECT_TRUE(PreviewManager::previewEnabled);
  // A locked song offers its unlock.
  EXPECT_EQ(next->playButton->_localizedText->translationKey(), "button_unlock_general");
  // Being shown here also marks the song as suggested.
  EXPECT_TRUE(SongManager::IsSongSuggested(*other));
  next->Hide();
  EXPECT_FALSE(PreviewManager::previewEnabled);
}

TEST_F(NextSongScreenTest, WithoutANextSongOnlySkipLeadsHomeWithTheCurrentSong) {
  // The setting is on, yet the more-songs and home buttons must stay hidden: a missing next song
  // outweighs it.
  SettingManager::SetBool(SettingManager::SettingName::ShowMoreSongs, true);
  SongManager::NextSong = nullptr;
  // Three of these four buttons are hidden. Their ids are pressed all the same, to show that none
  // of them can start a song that is not there.
  for (const ButtonID id : {ButtonID::PlayNext, ButtonID::MoreSong, ButtonID::Home, ButtonID::Skip}) {
    SCOPED_TRACE(ButtonIdName(id));
    SongManager::currentSong = song;
    machine->gameState = GameState::Complete;
    machine->stateLocked = false;
    host->StepSeconds(1.0);
    OnNextSong();
    host->StepSeconds(1.0);
    EXPECT_FALSE(Visible(next->playButtonAnimatedUI.Get()));
    EXPECT_FALSE(Visible(next->btnMoreSongs.Get()));
    EXPECT_FALSE(Visible(next->btnNewHome.Get()));
    EXPECT_TRUE(Visible(next->btnSkip.Get()));
    Click(id);
    host->Step(3);
    // Play has nothing to start: the screen stays; every other way goes home with the current song.
    const bool stays = id == ButtonID::PlayNext;
    EXPECT_EQ(machine->gameState, stays ? GameState::NextSong : GameState::Home);
    EXPECT_EQ(next->IsShown(), stays);
    EXPECT_EQ(SongManager::GetCurrentSong(), song);
    // Only the PlayNext pass leaves the screen open, so it is closed by hand before the next one.
    if (stays) next->Hide();
  }
}

TEST_F(NextSongScreenTest, ADeepLinkedSongReplacesTheCurrentOneOnlyWhenThePlayerMayPlayIt) {
  struct Case {
    const char* name;
    const char* unlock;
    bool takesOver;
  };
  // Both songs cost 40. The one of type Free is unlocked by the link and taken home, while the
  // other leaves the song, the state and the screen as they were.
  const Case cases[] = {{"locked free", "Free", true}, {"locked by coins", "Currency", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The unlock type is part of the id, so unlocking the first linked song cannot carry over to
    // the second.
    auto linked = MakeSong(std::string("linked-") + c.unlock, "Linked");
    linked->unlockType = c.unlock;
    linked->price = 40;
    SongManager::currentSong = song;
    machine->gameState = GameState::Complete;
    machine->stateLocked = false;
    host->StepSeconds(1.0);
    OnNextSong();
    DeepLinkManager::onDeepLinkSong->Invoke(linked);
    host->Step(2);
    EXPECT_EQ(SongManager::GetCurrentSong(), c.takesOver ? linked : song);
    EXPECT_EQ(SongManager::IsSongUnlocked(*linked), c.takesOver);
    EXPECT_EQ(machine->gameState, c.takesOver ? GameState::Home : GameState::NextSong);
    EXPECT_EQ(next->IsShown(), !c.takesOver);
    if (!c.takesOver) next->Hide();
  }
  // Outside NextSong the screen leaves links to others.
  machine->gameState = GameState::Home;
  DeepLinkManager::onDeepLinkSong->Invoke(other);
  // The refused link of the last pass left the first song current, and the link to the other song
  // must not change that in Home.
  EXPECT_EQ(SongManager::GetCurrentSong(), song);
}

// As the player sees it after a completed song: over the room, the next song's row and its buttons.
TEST_F(NextSongScreenTest, TheScreenDrawsTheNextSongsRowOverTheDimmedRoom) {
  LocalizationManager::Create();
  host->AttachRenderer();
  engine::GameObject* room = uitest::MakeCanvas(0.0f, -10, "Room")->gameObject();
  // The pictures are added from back to front, backdrop first and cats last.
  popupkit::Picture("Backdrop", room, "Themes/Default/Background", {0, 0}, {1080, 1920});
  popupkit::Picture("Shelf", room, "Themes/Default/Shelf", {0, -470}, {1080, 192});
  popupkit::Picture("LeftCat", room, "Cats/Previews/Brown_Cat", {-270, -230}, {400, 462});
  popupkit::Picture("RightCat", room, "Cats/Previews/White_Cat", {270, -230}, {400, 462});
  other->name = "Frere Jacques";
  other->level = "Medium";
  other->catSong = true;
  SettingManager::SetBool(SettingManager::SettingName::ShowMoreSongs, true);
  OnNextSong();
  host->StepSeconds(1.0);
  TempFolder dir;
  const std::string shot = dir / "next-song.png";
  ASSERT_TRUE(host->Screenshot(shot));
  // The picture normally goes away with the temporary folder; when the environment variable names
  // a folder, a second copy is kept there.
  if (const char* keep = std::getenv("DRAVONQUIL_SCREENSHOT_DIR")) {
    host->Screenshot(std::string(keep) + "/next-song.png");
  }
  testsupport::Shot picture(shot);
  ASSERT_NE(picture.surface, nullptr);
  // The room is dimmed at the corners; the card's cream face is lit in the middle.
  const testsupport::Rgb corner = picture.At(20, 1900);
  // The three channels together must stay under 480, an average of 160 each.
  EXPECT_LT(corner.r + corner.g + corner.b, 3 * 160);
  // Matches are counted over a region instead of probing one point, so text or artwork may cover
  // part of the card.
  EXPECT_GT(picture.Count(200, 500, 680, 300, {0xFF, 0xF6, 0xE6}, 30, 4), 500);
}

}  // namespace
