/*
 * Checks the rows of the song list and its play button by building them on a canvas, binding songs
 * to them and reading back what the widgets show. The common path is that MakeSong adds a song to
 * SongManager's static list, a test stores progress or scores for its id, a row is built, and
 * SetData then binds the song. Later changes reach the row through its own methods or through
 * events of the static managers. SongListPlayTest adds the way from a row's action button through
 * SongListPlay to a loaded song, with the cloud load replaced by a hook that succeeds at once.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "economy/CurrencyManager.h"
#include "economy/ScoresManager.h"
#include "engine/GameObject.h"
#include "engine/routine/Routine.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "run/scene/AutoRotate.h"
#include "services/AdsManager.h"
#include "shell/SettingManager.h"
#include "songs/DownloadManager.h"
#include "songs/PreviewManager.h"
#include "songs/SongDocuments.h"
#include "songs/SongManager.h"
#include "songs/screens/SongCellBuild.h"
#include "songs/screens/SongItemView.h"
#include "songs/screens/SongListPlay.h"
#include "support/FakeRemoteConfig.h"
#include "support/GameTest.h"
#include "support/UiTestKit.h"
#include "ui/ButtonBase.h"
#include "ui/ButtonManager.h"
#include "ui/StarWidgets.h"
#include "ui/base/NotificationCount.h"
#include "ui/localization/LocalizedText.h"

namespace {

// A null pointer counts as hidden in all three overloads, so EXPECT_FALSE(Shown(...)) also holds
// for a widget that was never set, while EXPECT_TRUE needs one that exists and is active.
bool Shown(const engine::GameObject* object) {
  return object && object->activeSelf();
}
bool Shown(const engine::Button* button) {
  return button && button->gameObject()->activeSelf();
}
bool Shown(const ButtonExtended* button) {
  return button && button->gameObject()->activeSelf();
}

class SongCellsTest : public testsupport::ShippedAssetsGameTest {
 protected:
  void SetUp() override {
    ShippedAssetsGameTest::SetUp();
    canvas = uitest::MakeCanvas();
  }

  // The song is shared between SongManager's list and the caller, so a field changed through the
  // returned reference, such as isNewSong, changes in the list too. The meaning of price follows
  // the unlock type: videos to watch for "Ads", coins for "Currency".
  SongRef MakeSong(const std::string& id, const std::string& unlock, int price, bool catSong = true) {
    auto song = std::make_shared<SongInfo>();
    song->id = id;
    song->name = "Song " + id;
    song->unlockType = unlock;
    song->price = price;
    song->catSong = catSong;
    song->level = "Medium";
    // A chart that ships with the game; the audio must be fetched.
    song->fileData = "MaryLamb_WexoCats";
    song->offlineData = true;
    song->fileAudio = "https://songs.dravonquil.invalid/" + id + ".mp3";
    SongManager::ListSongData->push_back(song);
    return song;
  }

  std::string WatchText(const SongItemView* row) const { return row->watchLabel->Text()->text(); }

  // Made anew in SetUp for each test; the parent under which the rows and buttons are built.
  engine::Canvas* canvas = nullptr;
};

TEST_F(SongCellsTest, TheActionButtonsFollowTheUnlockState) {
  struct Case {
    const char* name;
    const char* unlock;
    // watched is the count stored before the row is bound; 0 stores nothing.
    int price, watched;
    bool freeToPlayOnce;
    bool play, watch;
    const char* fraction;  // the watch label, or nullptr when it shows no fraction
  };
  // An "Ads" song offers watching until the count reaches the price: 1 of 3 gives "1/3" and the
  // watch button, 3 of 3 swaps it for play and drops the fraction. A price of 1 needs no fraction,
  // as one video is enough. The event song is at 0 of 2 but may be played once, so play shows
  // while the label text still reads "0/2". A coin song gets neither button.
  const Case cases[] = {
      {"free", "Free", 0, 0, false, true, false, nullptr},
      {"ads 1 of 3", "Ads", 3, 1, false, false, true, "1/3"},
      {"ads 3 of 3", "Ads", 3, 3, false, true, false, nullptr},
      {"ads price 1", "Ads", 1, 0, false, false, true, nullptr},
      {"free daily event", "Event", 2, 0, true, true, false, "0/2"},
      {"coins", "Currency", 200, 0, false, false, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Progress is stored by song id and the songs of earlier cases stay in the list, so each case
    // needs an id of its own.
    SongRef song = MakeSong(std::string("s_") + c.name, c.unlock, c.price);
    // Must come before SetData, which picks up the stored count: nothing else tells the row about
    // the 1 in "1/3".
    if (c.watched > 0) SongManager::SetUnlockProgress(song->id, c.watched);
    SongItemView* row = songcells::BuildSongItemTemplate(canvas->gameObject());
    // Set before the binding, because SetData is what decides which button shows.
    row->SetFreeToPlayOneTime(c.freeToPlayOnce);
    row->SetData(song);
    EXPECT_EQ(Shown(row->btnPlay.Get()), c.play);
    EXPECT_EQ(Shown(row->btnWatch.Get()), c.watch);
    if (c.fraction) {
      EXPECT_EQ(WatchText(row), c.fraction);
      EXPECT_EQ(row->unlockProgress, c.watched);
    } else {
      // The wording of a label without a fraction is left open; only the slash is ruled out, and
      // the label is printed on failure.
      EXPECT_EQ(WatchText(row).find('/'), std::string::npos) << WatchText(row);
    }
    EXPECT_FALSE(Shown(row->locked.Get()));
  }
}

// The test stores no count, so the row starts at "0/3" and is then handed each new total. The
// argument is the total watched so far, not an increment: 2 gives "2/3", and 3 meets the price,
// which removes the fraction.
TEST_F(SongCellsTest, AWatchedVideoShowsTheNewProgressUntilThePrice) {
  SongRef song = MakeSong("ads", "Ads", 3);
  SongItemView* row = songcells::BuildSongItemTemplate(canvas->gameObject());
  row->SetData(song);
  EXPECT_EQ(WatchText(row), "0/3");
  row->UpdateUnlockProgress(2);
  EXPECT_EQ(WatchText(row), "2/3");
  row->UpdateUnlockProgress(3);
  EXPECT_EQ(row->unlockProgress, 3);
  EXPECT_EQ(WatchText(row).find('/'), std::string::npos);
}

TEST_F(SongCellsTest, BestScoresAndStarsOfAPlayableSong) {
  struct Case {
    int best, stars;
    const char* shown;        // UpdateHighScore
    const char* highlighted;  // ShowHighscore
  };
  // A best of -1 means that no score is recorded at all. That differs from a recorded 0, which
  // UpdateHighScore shows as "0" but ShowHighscore treats like no score, giving "---".
  const Case cases[] = {{-1, 0, "---", "---"}, {0, 0, "0", "---"}, {1234, 2, "1234", "1234"}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.best);
    // The running number keeps the ids apart, so a score recorded for one case can't show up in
    // the next.
    SongRef song = MakeSong("score" + std::to_string(n++), "Free", 0);
    if (c.best >= 0) ScoresManager::RecordHighScore(song->id, c.best);
    if (c.stars > 0) ScoresManager::RecordStarHighScore(song->id, c.stars);
    SongItemView* row = songcells::BuildSongItemTemplate(canvas->gameObject());
    row->SetData(song);
    EXPECT_TRUE(Shown(row->recordGroup.Get()));
    EXPECT_EQ(row->highscoreTMP->text(), c.shown);
    // Stars light from the left: with 2 stars, indexes 0 and 1 are active and index 2 is not.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(row->_stars[i]->IsActive(), i < c.stars) << "star " << i;
    // Writes to the same label as the binding did, so the text from SetData has to be checked
    // before this call.
    row->ShowHighscore();
    EXPECT_EQ(row->highscoreTMP->text(), c.highlighted);
  }
  // No video has been watched for this song, so it isn't playable and its row shows no record.
  SongRef locked = MakeSong("locked", "Ads", 3);
  SongItemView* row = songcells::BuildSongItemTemplate(canvas->gameObject());
  row->SetData(locked);
  EXPECT_FALSE(Shown(row->recordGroup.Get()));
  // Changed after the binding, so the row is updated explicitly before the widgets are looked at
  // again.
  row->hideRecordAndNotification = true;
  row->UpdateHighScore(true);
  EXPECT_FALSE(Shown(row->recordGroup.Get()));
  EXPECT_FALSE(Shown(row->highScore.Get()));
}

TEST_F(SongCellsTest, TheNewBadgeShowsUntilTheRowClearsIt) {
  SongRef song = MakeSong("new", "Free", 0);
  // Has to be set before SetData, which decides whether the badge shows.
  song->isNewSong = true;
  SongItemView* row = songcells::BuildSongItemTemplate(canvas->gameObject());
  row->SetData(song);
  EXPECT_TRUE(Shown(row->badge.Get()));
  row->ClearNotification();
  EXPECT_FALSE(Shown(row->badge.Get()));
  // The clearing is kept by notification type and song id, outside the row, so it outlasts this
  // binding.
  EXPECT_TRUE(NotificationCount::IsNotificationCleared(NotificationType::NewSongs, "new"));
  // The test leaves isNewSong set, so a refresh that looked at the song alone would bring the
  // badge back; the stored clearing has to win.
  row->UpdateView(false);
  EXPECT_FALSE(Shown(row->badge.Get()));
}

TEST_F(SongCellsTest, TapsOnARowPassTheClickGuardOnce) {
  SongRef song = MakeSong("tap", "Free", 0);
  SongItemView* row = songcells::BuildSongItemTemplate(canvas->gameObject());
  // The guard is a component on the canvas, not on the row, and the row only uses it once it is
  // handed over.
  auto* guard = canvas->gameObject()->AddComponent<ButtonManager>();
  row->SetButtonManager(guard);
  row->SetData(song);
  int taps = 0;
  row->SetOnClick([&](SongItemView* tapped) {
    EXPECT_EQ(tapped, row);
    ++taps;
  });
  row->OnClick();
  row->OnClick();  // within the guard's re-arm time
  EXPECT_EQ(taps, 1);
  // The extra 0.1 seconds carries the clock clearly past the re-arm time instead of landing on its
  // edge.
  host->StepSeconds(ButtonManager::kRearmSeconds + 0.1);
  // A selected row drops the tap without using up the guard: the tap after deselecting counts,
  // from 1 to 2, although no time has passed in between.
  row->isSelected = true;
  row->OnClick();
  EXPECT_EQ(taps, 1);
  row->isSelected = false;
  row->OnClick();
  EXPECT_EQ(taps, 2);
}

TEST_F(SongCellsTest, SelectionAndEventsForOtherSongsAreIgnored) {
  SongRef song = MakeSong("mine", "Ads", 3);
  SongRef other = MakeSong("other", "Ads", 3);
  SongItemView* row = songcells::BuildSongItemTemplate(canvas->gameObject());
  row->SetData(song);
  host->Step(1);

  SongManager::InvokeSongSelectedAction(song);
  EXPECT_TRUE(row->isSelected);
  // Selecting another song is also what deselects this row, so one event serves both and no
  // separate deselect event is raised.
  SongManager::InvokeSongSelectedAction(other);
  EXPECT_FALSE(row->isSelected);

  // The preview download ring answers its own song's preview request only.
  DownloadManager::OnDownloadStart.Invoke(PreviewManager::GetPreviewId("other"));
  EXPECT_FALSE(Shown(row->progressGroup.Get()));
  DownloadManager::OnDownloadStart.Invoke(PreviewManager::GetPreviewId("mine"));
  EXPECT_TRUE(Shown(row->progressGroup.Get()));
  // The start of a download opens the group, but the ring itself stays hidden until the first
  // progress value arrives.
  EXPECT_FALSE(Shown(row->downloadProgress->gameObject()));
  // This key names the same song but isn't its preview id. Rows must compare the whole id, or a
  // full song download would drive the preview ring.
  DownloadManager::OnDownloadProgress.Invoke("songDownload.mine", 0.5f);
  EXPECT_FALSE(Shown(row->downloadProgress->gameObject()));
  DownloadManager::OnDownloadProgress.Invoke(PreviewManager::GetPreviewId("mine"), 0.4f);
  EXPECT_TRUE(Shown(row->downloadProgress->gameObject()));
  EXPECT_FLOAT_EQ(row->downloadProgress->fillAmount(), 0.4f);
  // The group closes on the matching id even though no audio comes with the event.
  DownloadManager::OnAudioDownloadComplete.Invoke(PreviewManager::GetPreviewId("mine"), nullptr);
  EXPECT_FALSE(Shown(row->progressGroup.Get()));

  // An advertisement loading for this song holds the watch button until it is over.
  AdsManager::OnAdLoadingStart.Invoke("other");
  EXPECT_TRUE(row->btnWatch->isEnabled);
  AdsManager::OnAdLoadingStart.Invoke("mine");
  EXPECT_FALSE(row->btnWatch->isEnabled);
  AdsManager::OnAdLoadingFinish.Invoke("mine");
  EXPECT_TRUE(row->btnWatch->isEnabled);

  // A parked row follows nothing.
  row->gameObject()->SetActive(false);
  SongManager::InvokeSongSelectedAction(song);
  EXPECT_FALSE(row->isSelected);
}

TEST_F(SongCellsTest, TheNewerRowHasNoLineFirstAndIgnoresSmallMarginChanges) {
  SongRef song = MakeSong("row", "Free", 0);
  // The index is given before SetData, and only index 0, the top of the list, goes without the
  // line.
  for (const int index : {0, 1, 4}) {
    NewSongItemView* row = songcells::BuildNewSongItemTemplate(canvas->gameObject());
    row->SetDataIndex(index);
    row->SetData(song);
    EXPECT_EQ(Shown(row->line.Get()), index > 0) << index;
  }
  NewSongItemView* row = songcells::BuildNewSongItemTemplate(canvas->gameObject());
  row->SetData(song);
  row->SetMargin(60.0f);
  EXPECT_FLOAT_EQ(row->Margin, 60.0f);
  // A margin insets both sides, so 60 becomes +60 on the left offset and -60 on the right one.
  EXPECT_FLOAT_EQ(row->rect->offsetMin().x, 60.0f);
  EXPECT_FLOAT_EQ(row->rect->offsetMax().x, -60.0f);
  // Both values lie within about 0.1 of the applied 60 and are dropped. Margin keeps the last
  // applied value, so the second is again compared with 60 and not with 60.1.
  for (const float small : {60.1f, 59.95f}) {
    row->SetMargin(small);
    EXPECT_FLOAT_EQ(row->Margin, 60.0f) << small;
    EXPECT_FLOAT_EQ(row->rect->offsetMin().x, 60.0f);
  }
  row->SetMargin(0.0f);
  EXPECT_FLOAT_EQ(row->rect->offsetMin().x, 0.0f);
  // The list cell's own margin slot stays apart from the row's.
  static_cast<ItemBaseView*>(row)->SetMargin(12.0f);
  EXPECT_FLOAT_EQ(row->margin, 12.0f);
  EXPECT_FLOAT_EQ(row->Margin, 0.0f);
}

TEST_F(SongCellsTest, TheThumbnailSpinsWhileItsSongsPreviewPlays) {
  SongRef song = MakeSong("spin", "Free", 0);
  SongRef other = MakeSong("still", "Free", 0);
  NewSongItemView* row = songcells::BuildNewSongItemTemplate(canvas->gameObject());
  row->SetData(song);
  host->Step(1);
  EXPECT_FALSE(row->thumbnailAutoRotate->enabled());
  PreviewManager::OnPreviewStart.Invoke(other);
  EXPECT_FALSE(row->thumbnailAutoRotate->enabled());
  PreviewManager::OnPreviewStart.Invoke(song);
  EXPECT_TRUE(row->thumbnailAutoRotate->enabled());
  EXPECT_TRUE(Shown(row->coverThumbnail.Get()));
  host->StepSeconds(0.5);
  EXPECT_NE(row->thumbnailAutoRotate->transform().localRotation(), 0.0f);
  // A stop that names no song leaves this row spinning; it has to name the row's own song.
  PreviewManager::OnPreviewStop.Invoke(nullptr);
  EXPECT_TRUE(row->thumbnailAutoRotate->enabled());
  PreviewManager::OnPreviewStop.Invoke(song);
  EXPECT_FALSE(row->thumbnailAutoRotate->enabled());
  EXPECT_FALSE(Shown(row->coverThumbnail.Get()));
  // The rotation component is off as soon as the preview stops, but the thumbnail still has to
  // turn back to zero, which may take up to kSpinStopSeconds.
  host->StepSeconds(NewSongItemView::kSpinStopSeconds + 0.1);
  EXPECT_NEAR(row->thumbnailAutoRotate->transform().localRotation(), 0.0f, 1e-3);
}

TEST_F(SongCellsTest, AParkedRowWaitsForOneLayoutAndADestroyedOneIsLeftAlone) {
  SongRef song = MakeSong("parked", "Free", 0);
  NewSongItemView* row = songcells::BuildNewSongItemTemplate(canvas->gameObject());
  row->gameObject()->SetActive(false);
  for (int i = 0; i < 10; ++i) row->SetData(song);
  // Keeping the first handle shows that later calls reuse the routine: ten bindings, three frames
  // and ten score updates must all leave the same one pending.
  const engine::RoutineHandle first = row->layoutRoutine();
  ASSERT_TRUE(row->IsLayoutPending());
  host->Step(3);
  for (int i = 0; i < 10; ++i) row->UpdateHighScore(true);
  EXPECT_EQ(row->layoutRoutine(), first) << "rebinding a parked row starts no second layout";

  // Once the row is active again, the waiting layout gets to run and must be over within three
  // frames.
  row->gameObject()->SetActive(true);
  host->Step(3);
  EXPECT_FALSE(row->IsLayoutPending());

  NewSongItemView* doomed = songcells::BuildNewSongItemTemplate(canvas->gameObject());
  doomed->gameObject()->SetActive(false);
  doomed->SetData(song);
  // Copied out before the row is destroyed, since the row can't be asked for its handle
  // afterwards. The routine has to end with its row, or it would go on to lay out an object that
  // is gone.
  const engine::RoutineHandle pending = doomed->layoutRoutine();
  ASSERT_TRUE(engine::IsRoutineRunning(pending));
  engine::GameObject::Destroy(doomed->gameObject());
  host->Step(3);
  EXPECT_FALSE(engine::IsRoutineRunning(pending));
}

TEST_F(SongCellsTest, ThePlayButtonShowsPlayOrUnlock) {
  PlayButton* button = songcells::BuildPlayButton(canvas->gameObject());
  SongRef free = MakeSong("free", "Free", 0);
  SongRef locked = MakeSong("locked", "Ads", 2);
  button->SetData(free);
  EXPECT_EQ(button->label->text(), "Play");
  EXPECT_TRUE(Shown(button->iconPlay.Get()));
  EXPECT_FALSE(Shown(button->iconVideo.Get()));
  button->SetData(locked);
  EXPECT_EQ(button->label->text(), "Unlock");
  EXPECT_FALSE(Shown(button->iconPlay.Get()));
  EXPECT_TRUE(Shown(button->iconVideo.Get()));
  // A null song is accepted and labelled like a locked one.
  button->SetData(nullptr);
  EXPECT_EQ(button->label->text(), "Unlock");
}

// The song list's path from a row's action button.
class SongListPlayTest : public SongCellsTest {
 protected:
  void SetUp() override {
    SongCellsTest::SetUp();
    // Stands in for the cloud load: it notes the reload flag and reports success before it
    // returns, so a play request gets its answer within the same call.
    SongManager::hooks->loadSongFromCloud = [this](const SongSource&, SongManager::Completion done, bool reload) {
      reloads.push_back(reload);
      done(true);
      return true;
    };
    play.onLoaded = [this](const SongRef& song) { loaded.push_back(song->id); };
    play.onUnlockProgress = [this](const SongRef& song, int progress) {
      // row is null until Bind, and progress for a song other than the bound one must not alter
      // its label. The comparison is by reference, not by id.
      if (row && row->songData == song) row->UpdateUnlockProgress(progress);
    };
  }
  void Bind(const SongRef& song) {
    row = songcells::BuildSongItemTemplate(canvas->gameObject());
    row->SetData(song);
    // Without this callback the row's action button has no way to reach SongListPlay, so Bind must
    // come before a tap.
    row->OnPlay = [this](const SongRef& s) { play.PlaySong(s); };
  }
  // Gives 0 both for a song never stored and for a stored 0.
  int Stored(const std::string& id) { return engine::PlayerPrefs::GetInt(SongManager::KEY_SONG_UNLOCKED + id, 0); }

  SongListPlay play;
  SongItemView* row = nullptr;
  // One entry for each cloud load, holding the reload flag it was asked with.
  std::vector<bool> reloads;
  std::vector<std::string> loaded;
};

// The price of 5 doesn't stand in the way of a "Free" song: the first play sets it to 0, stores 1
// as the unlock count and loads without a reload.
TEST_F(SongListPlayTest, AFreeSongsFirstPlayStoresItUnlocked) {
  SongRef song = MakeSong("free", "Free", 5);
  Bind(song);
  EXPECT_EQ(Stored("free"), 0);
  row->OnActionClick();
  host->Step(2);
  EXPECT_EQ(Stored("free"), 1);
  EXPECT_EQ(song->price, 0);
  EXPECT_EQ(reloads, std::vector<bool>{false});
  EXPECT_EQ(loaded, std::vector<std::string>{"free"});
}

TEST_F(SongListPlayTest, TheLastVideoOfAnAdvertisementSongUnlocksAndReloads) {
  testsupport::FakeRemoteConfig remote;
  ASSERT_TRUE(testsupport::ServeRemote(*host, remote, {{"wait_for_loading_ad", "true"}}));
  SettingManager::SetBool(SettingManager::SettingName::RemoveRewardAds, true);
  SongRef song = MakeSong("ads", "Ads", 3);
  // Two of three videos are already stored, so a single reward makes it 3 of 3, which unlocks the
  // song and loads it with the reload flag set.
  SongManager::SetUnlockProgress("ads", 2);
  Bind(song);
  host->Step(1);
  ASSERT_EQ(WatchText(row), "2/3");
  std::vector<std::string> loadingFor;
  AdsManager::OnAdLoadingStart.Add([&](const std::string& id) { loadingFor.push_back(id); });
  row->OnActionClick();
  EXPECT_EQ(AdsManager::CurrentReward(), RewardType::song_unlock);
  EXPECT_EQ(AdsManager::RewardItemId(), "ads");
  EXPECT_EQ(loadingFor, std::vector<std::string>{"ads"}) << "the request waits for its video";
  // The checks above see the request while it is still waiting; the reward, the unlock and the
  // load all happen within these frames.
  host->Step(5);
  EXPECT_EQ(Stored("ads"), 3);
  EXPECT_TRUE(song->IsPlayable());
  EXPECT_EQ(reloads, std::vector<bool>{true});
  EXPECT_EQ(loaded, std::vector<std::string>{"ads"});
  EXPECT_TRUE(row->btnWatch->isEnabled);
}

TEST_F(SongListPlayTest, ACoinSongBeyondTheBalanceChangesNothing) {
  CurrencyManager::Initialize();
  // AddCurrency takes a difference, so adding 150 minus the present balance ends at exactly 150
  // whatever the start: from 100 it adds 50, from 200 it takes 50 away.
  CurrencyManager::AddCurrency(CurrencyType::Coin, 150 - CurrencyManager::GetCurrencyValue(CurrencyType::Coin), false,
                               CurrencyEarnLocation::none);
  ASSERT_EQ(CurrencyManager::GetCurrencyValue(CurrencyType::Coin), 150);
  SongRef song = MakeSong("coins", "Currency", 200);
  Bind(song);
  // The song costs 200 against a balance of 150, so the request must stop before it takes coins,
  // stores an unlock or starts a load.
  row->OnPlay(song);
  host->Step(2);
  EXPECT_EQ(CurrencyManager::GetCurrencyValue(CurrencyType::Coin), 150);
  EXPECT_EQ(Stored("coins"), 0);
  EXPECT_FALSE(song->IsPlayable());
  EXPECT_TRUE(loaded.empty());
}

}  // namespace
