/*
 * Drives the new songs popup with the shipped assets: which songs it lists, which one it selects,
 * and what happens to the game state, the preview and the song when a row is used or the popup
 * closes. The song list, the badge marks, the preview state and the hooks are shared statics, so a
 * test fills them first and then calls Open, which moves the state machine before showing the
 * popup. Clicks on rows then lead to a load, whose outcome the fixture decides, or to a rewarded
 * video. Results are read after stepping the host, since showing and closing take game time.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "services/AdsManager.h"
#include "shell/SettingManager.h"
#include "shell/StatesManager.h"
#include "songs/PreviewManager.h"
#include "songs/SongManager.h"
#include "songs/screens/NewSongsPopup.h"
#include "songs/screens/SongItemView.h"
#include "support/FakeRemoteConfig.h"
#include "support/GameTest.h"
#include "ui/NoticePopup.h"
#include "ui/PopupManager.h"
#include "ui/base/NotificationCount.h"

namespace {

using GameState = StatesManager::GameState;

// The managers are created before the popup is built, and the load hook is replaced before any row
// can be clicked. Tests steer a load through loadSucceeds and count loads and closings through
// loads and closed.
class NewSongsPopupTest : public testsupport::ShippedAssetsGameTest {
 protected:
  void SetUp() override {
    ShippedAssetsGameTest::SetUp();
    PopupManager::Create();
    auto* core = engine::GameObject::Create("Core");
    machine = core->AddComponent<StatesManager>();
    // A previewer with no song player: a request shows as the song it is for.
    engine::GameObject::Create("Previews")->AddComponent<PreviewManager>();
    // Completes inside the call: done runs before the hook returns, so there is no pending load to
    // wait for. The value of loadSucceeds at the moment of the click decides the outcome.
    SongManager::hooks->loadSongFromCloud = [this](const SongSource&, SongManager::Completion done, bool) {
      ++loads;
      done(loadSucceeds);
      return true;
    };
    popup = NewSongsPopup::Build(nullptr);
    host->Step();
  }

  // The returned song is the same object that sits in the shared list, so a test can still change
  // it afterwards. Changes that affect which songs are listed, such as enabled or isNewSong, are
  // made before Open.
  SongRef MakeSong(const std::string& id, const std::string& unlock = "Free", int price = 0) {
    auto song = std::make_shared<SongInfo>();
    song->id = id;
    song->name = "Song " + id;
    song->unlockType = unlock;
    song->price = price;
    song->isNewSong = true;
    song->level = "Easy";
    // A chart and audio that ship with the game.
    song->fileData = "MaryLamb_WexoCats";
    song->offlineData = true;
    song->offlineAudio = true;
    song->fileAudio = "https://songs.dravonquil.invalid/" + id + ".mp3";
    SongManager::ListSongData->push_back(song);
    return song;
  }
  // The home step's way in: the state first, then the popup.
  void Open() {
    // The change to the new songs state is asked for from an unlocked Home state. A failed
    // assertion here leaves only this helper and not the test that called it, so later failures in
    // a test may stem from this line.
    machine->gameState = GameState::Home;
    machine->stateLocked = false;
    ASSERT_TRUE(machine->ChangeToNewSongs());
    popup->Show(nullptr, [this] { ++closed; });
    host->StepSeconds(0.6);
  }
  SongItemView* Cell(const std::string& id) const {
    // Skips empty references, rows without a song and inactive rows, because a row object can
    // exist without being on show. The result is null when the song has no visible row, and most
    // callers use it unchecked.
    for (const auto& ref : popup->listSongItemViews) {
      if (ref && ref->songData && ref->songData->id == id && ref->gameObject()->activeSelf()) return ref.Get();
    }
    return nullptr;
  }
  static bool Cleared(const std::string& id) {
    return NotificationCount::IsNotificationCleared(NotificationType::NewSongs, id);
  }

  StatesManager* machine = nullptr;
  NewSongsPopup* popup = nullptr;
  bool loadSucceeds = true;
  int loads = 0;
  int closed = 0;
};

TEST_F(NewSongsPopupTest, ListsTheVisibleNewSongsAndFocusesTheFirstStillMarkedOne) {
  // Five songs go in and three come out: "hidden" is disabled and "old" is not new. "seen" is
  // listed but its badge is already cleared, so the selection passes over it to "fresh". Selecting
  // clears the badge of "fresh" alone, and "later" keeps its own until it is tapped.
  MakeSong("seen");
  SongRef hidden = MakeSong("hidden");
  hidden->enabled = false;
  SongRef fresh = MakeSong("fresh");
  MakeSong("later");
  SongRef old = MakeSong("old");
  old->isNewSong = false;
  NotificationCount::ClearNotification(NotificationType::NewSongs, "seen");
  Open();

  std::vector<std::string> rows;
  for (const auto& record : popup->listItemData) rows.push_back(record->id);
  EXPECT_EQ(rows, (std::vector<std::string>{"seen", "fresh", "later"}));
  ASSERT_EQ(popup->selectedSong, fresh);
  EXPECT_TRUE(Cleared("fresh"));
  EXPECT_FALSE(Cleared("later"));
  // The rows ask the popup which song is selected.
  ASSERT_NE(Cell("fresh"), nullptr);
  EXPECT_TRUE(Cell("fresh")->isSelected);
  EXPECT_FALSE(Cell("later")->isSelected);
  EXPECT_TRUE(SongItemView::hooks->newSongsPopupSelected("fresh"));

  // A tap on another row selects it and previews it.
  Cell("later")->OnClick();
  EXPECT_EQ(popup->selectedSong->id, "later");
  EXPECT_EQ(PreviewManager::previewSongInfo.value()->id, "later");
  EXPECT_TRUE(Cleared("later"));
  EXPECT_FALSE(Cell("fresh")->isSelected);
}

TEST_F(NewSongsPopupTest, WithEveryBadgeClearedNothingIsSelectedAndNoPreviewStarts) {
  for (const char* id : {"a", "b"}) {
    MakeSong(id);
    NotificationCount::ClearNotification(NotificationType::NewSongs, id);
  }
  Open();
  EXPECT_EQ(popup->listItemData.size(), 2u);
  EXPECT_EQ(popup->selectedSong, nullptr);
  EXPECT_EQ(PreviewManager::previewSongInfo.value(), nullptr);
}

TEST_F(NewSongsPopupTest, RowsOfOtherKindsGetNoCell) {
  MakeSong("song");
  Open();
  auto import = std::make_shared<ItemBaseData>();
  import->id = "import";
  import->itemType = ListItemType::ImportSong;
  popup->listItemData.push_back(import);
  // Index 1 is the import record just appended behind the song at index 0, and index 7 lies past
  // the two records. Both give null rather than a cell, while index 0 still gets one.
  EXPECT_EQ(popup->GetCellView(*popup->listSong, 1, 1), nullptr);
  EXPECT_EQ(popup->GetCellView(*popup->listSong, 7, 7), nullptr);
  EXPECT_NE(popup->GetCellView(*popup->listSong, 0, 0), nullptr);
}

TEST_F(NewSongsPopupTest, HidingAPopupNotShownChangesNothingWhileClosingGoesHomeAndStopsThePreview) {
  SongRef song = MakeSong("song");
  // Sets the state by hand without showing the popup, so that Hide meets a popup that was never
  // opened. A Hide that acted anyway would send the game home and stop a preview that belongs to
  // another screen.
  machine->gameState = GameState::NewSongs;
  // A preview playing from elsewhere.
  PreviewManager::previewSongInfo = song;
  PreviewManager::isPreviewRunning = true;
  int stops = 0;
  PreviewManager::OnPreviewStop.Add([&](const SongRef&) { ++stops; });

  popup->Hide();
  host->Step(2);
  EXPECT_EQ(machine->gameState, GameState::NewSongs);
  EXPECT_EQ(stops, 0);
  EXPECT_TRUE(PreviewManager::isPreviewRunning);

  machine->gameState = GameState::Home;
  Open();
  // Starts the count again so that only the closing is measured, whatever the opening did to the
  // preview. The running flag is set by hand because no player is there to set it.
  stops = 0;
  PreviewManager::isPreviewRunning = true;
  popup->UserClose();
  // Past the closing, before Home moves on to the action phase.
  host->StepSeconds(0.3);
  EXPECT_EQ(machine->gameState, GameState::Home);
  EXPECT_EQ(stops, 1);
  EXPECT_FALSE(PreviewManager::isPreviewRunning);
  EXPECT_FALSE(popup->IsVisible());
  EXPECT_EQ(closed, 1);
}

TEST_F(NewSongsPopupTest, AFreeSongPlaysAtOnceAndGoesHomeWithoutTheMenuAndTheNextShowingIsSeen) {
  // The unlock word decides, not the price: a "Free" song with a price of 5 still unlocks and
  // plays on one click.
  SongRef song = MakeSong("free", "Free", 5);
  Open();
  // Its audio has to be fetched; meanwhile the popup is transparent.
  song->offlineAudio = false;
  popup->SetInvisible();
  Cell("free")->OnActionClick();
  host->StepSeconds(0.3);
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(SongManager::GetCurrentSong(), song);
  EXPECT_EQ(engine::PlayerPrefs::GetString(SongManager::KEY_CURRENT_SONG, ""), "free");
  EXPECT_TRUE(SongManager::IsSongUnlocked(*song));
  EXPECT_EQ(machine->gameState, GameState::Home);
  EXPECT_FALSE(popup->IsVisible());
  // Closing also takes back the transparency and lets the canvas group receive touches again. If
  // it stayed, the next showing would be open but could not be seen or used.
  EXPECT_FALSE(popup->IsInvisible());
  EXPECT_TRUE(popup->canvasGroup->blocksRaycasts);

  machine->stateLocked = false;
  Open();
  EXPECT_TRUE(popup->IsVisible());
  EXPECT_FALSE(popup->IsInvisible());
}

TEST_F(NewSongsPopupTest, AFailedLoadShowsTheErrorAndTheErrorsCloseBringsThePopupBack) {
  SongRef song = MakeSong("free");
  // Read by the load hook at the click below, so the load reports failure before the click
  // returns.
  loadSucceeds = false;
  Open();
  song->offlineAudio = false;
  popup->SetInvisible();
  EXPECT_FALSE(popup->canvasGroup->blocksRaycasts);
  Cell("free")->OnActionClick();
  host->StepSeconds(0.5);
  NoticePopup* error = PopupManager::instance->noticePopup.Get();
  ASSERT_TRUE(error && error->IsVisible());
  // The popup stays transparent under the error, still in its own state. Cancelling the error is
  // what makes it visible again, without a new Show.
  EXPECT_TRUE(popup->IsInvisible());
  error->OnCancel();
  host->StepSeconds(0.5);
  EXPECT_FALSE(popup->IsInvisible());
  EXPECT_TRUE(popup->IsVisible());
  EXPECT_EQ(machine->gameState, GameState::NewSongs);
}

// The cases share one song and one opened popup, so the unlock progress adds up from case to case.
TEST_F(NewSongsPopupTest, AnAdvertisementSongAsksItsVideoWithTheRemoteWaitingTime) {
  struct Case {
    const char* name;
    std::optional<std::string> waitingTime;
    bool waits;
  };
  const Case cases[] = {{"default", std::nullopt, false}, {"zero", "0", false}, {"three seconds", "3", true}};
  // Set before the clicks; in this setup each request is rewarded within the second that is
  // stepped below.
  SettingManager::SetBool(SettingManager::SettingName::RemoveRewardAds, true);
  testsupport::FakeRemoteConfig remote;
  std::vector<std::string> waitingFor;
  AdsManager::OnAdLoadingStart.Add([&](const std::string& id) { waitingFor.push_back(id); });
  SongRef song = MakeSong("ads", "Ads", 5);
  Open();
  int progress = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Waiting is switched on in every case, so the waiting time alone makes the difference. A
    // missing value and "0" report no waiting, while "3" reports it once with the song's id.
    std::map<std::string, std::string> values{{"wait_for_loading_ad", "true"}};
    if (c.waitingTime) values["ad_waiting_time"] = *c.waitingTime;
    ASSERT_TRUE(testsupport::ServeRemote(*host, remote, values));
    waitingFor.clear();
    Cell("ads")->OnActionClick();
    // Checked before the host is stepped: the click itself records what the reward is for and
    // which song it belongs to.
    EXPECT_EQ(AdsManager::CurrentReward(), RewardType::song_unlock);
    EXPECT_EQ(AdsManager::RewardItemId(), "ads");
    EXPECT_EQ(waitingFor, c.waits ? std::vector<std::string>{"ads"} : std::vector<std::string>{});
    host->StepSeconds(1.0);
    ++progress;
    // Progress goes 1, 2, 3 over the three cases and stays below the price of 5, which is why the
    // song is still not playable and nothing was loaded at the end. The visible row has to show
    // the same number as the stored progress.
    EXPECT_EQ(SongManager::GetUnlockProgress("ads"), progress);
    EXPECT_EQ(Cell("ads")->unlockProgress, progress);
  }
  // Below its price the song only counts the videos.
  EXPECT_FALSE(song->IsPlayable());
  EXPECT_EQ(loads, 0);
  EXPECT_TRUE(popup->IsVisible());
}

}  // namespace
