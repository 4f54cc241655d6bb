/*
 * Drives the shared popups with stepped frames, taps and key presses, and checks which callbacks
 * run and when. A test shows a popup through the manager, steps the host, then reads counters that
 * the callbacks raise. IsVisible changes at once on a hide, but the closed callback comes four
 * frames of 0.05 s later, which is why many checks follow a Step(5). The manager reuses its popup
 * objects from one call to the next, so what one call leaves behind can reach the following one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Log.h"
#include "engine/Prefabs.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shell/RemoteConfig.h"
#include "songs/DownloadManager.h"
#include "songs/SongInfo.h"
#include "track/SongPlayer.h"
#include "ui/BackPressHandler.h"
#include "ui/DailyRewardPopup.h"
#include "ui/DownloadPopup.h"
#include "ui/DownloadPopupGeneral.h"
#include "ui/NavigationPopup.h"
#include "ui/NoticePopup.h"
#include "ui/PopupTestKit.h"
#include "ui/localization/LocalizedText.h"

namespace {

// The id given here is the one to pass to SongPlayer::GetDownloadId when a test raises a download
// event for this song.
std::shared_ptr<SongInfo> MakeSong(const std::string& id) {
  auto song = std::make_shared<SongInfo>();
  song->id = id;
  song->name = "Song " + id;
  return song;
}

// Gives an empty string when the reference or its inner text is unset, so a popup with an unwired
// label fails the comparison instead of crashing the test run.
std::string TextOf(const engine::Ref<LocalizedText>& text) {
  return text.Get() && text->Text() ? text->Text()->text() : std::string();
}

}  // namespace

// The appear wait ends on the fourth frame: nothing after three frames (0.15 s), both the callback
// and the event after one more (0.2 s). The pass at scale 0 is the telling one, since a wait
// counted in scaled time would never end there.
TEST_F(PopupGameTest, ShowCallbackRunsAfterTheAppearWaitOfRealTimeAtAnyTimeScale) {
  for (float scale : {1.0f, 0.0f}) {
    SCOPED_TRACE(scale);
    engine::Time::SetTimeScale(scale);
    Popup* popup = manager->tutorialEnding.Get();
    int shown = 0, appeared = 0;
    const auto handle = popup->onAppearedEvent.Add([&] { ++appeared; });
    popup->Show([&] { ++shown; });
    host->Step(3);
    EXPECT_EQ(shown, 0);
    host->Step(1);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(appeared, 1);
    // The handler refers to a counter local to this pass, while the popup lives on into the next
    // one, so it has to be removed before the counter goes out of scope.
    popup->onAppearedEvent.Remove(handle);
    popup->Hide();
    host->Step(5);
  }
  // The last pass leaves the scale at 0, and it is set through a static call rather than on an
  // object of this test.
  engine::Time::SetTimeScale(1.0f);
}

// There is nothing to fade out, so the callback runs inside Hide itself, before any frame is
// stepped. The ten frames afterwards outlast the usual four-frame wait and show that no
// disappeared event arrives late.
TEST_F(PopupGameTest, HideOnAnInactivePopupCallsBackAtOnceWithoutDisappearing) {
  Popup* popup = manager->tutorialEnding.Get();
  ASSERT_FALSE(popup->gameObject()->activeSelf());
  int closed = 0, disappeared = 0;
  popup->onDisappearedEvent.Add([&] { ++disappeared; });
  popup->Hide([&] { ++closed; });
  EXPECT_EQ(closed, 1);
  host->Step(10);
  EXPECT_EQ(disappeared, 0);
  EXPECT_FALSE(popup->gameObject()->activeSelf());
}

TEST_F(PopupGameTest, HideWaitsThenClosesThenDeactivatesThenDisappears) {
  Popup* popup = manager->tutorialEnding.Get();
  std::vector<std::string> order;
  popup->onDisappearedEvent.Add([&] { order.push_back("disappeared"); });
  // The closed callback is handed over at Show, not at Hide, and notes whether the object is still
  // active when it runs. Code in such a callback may therefore still use the active popup.
  popup->Show(nullptr, [&] {
    order.push_back(popup->gameObject()->activeSelf() ? "closed while active" : "closed while inactive");
  });
  host->Step(5);
  popup->Hide();
  // IsVisible reports the intent to close and drops at once, while the callbacks wait for the
  // fourth frame. A check for a finished close needs activeSelf instead.
  EXPECT_FALSE(popup->IsVisible());
  host->Step(3);
  EXPECT_TRUE(order.empty());
  host->Step(1);
  EXPECT_EQ(order, (std::vector<std::string>{"closed while active", "disappeared"}));
  EXPECT_FALSE(popup->gameObject()->activeSelf());
}

// Listeners act as a stack: the confirm popup was shown last, so the first Escape runs its closed
// callback and leaves the notice open. The second Escape reaches the notice. The static listener
// list must be empty in the end, or a closed popup would go on taking key presses.
TEST_F(PopupGameTest, BackKeyClosesTheLastPopupShownThenTheOther) {
  // The fixture's SetUp builds just the popup manager, so a test that presses Escape adds the
  // handler itself.
  engine::GameObject::Create("BackPressHandler")->AddComponent<BackPressHandler>();
  int firstClosed = 0, secondClosed = 0;
  PopupManager::ShowErrorWithTranslation("title_error", "message_load_song_error", [&] { ++firstClosed; });
  PopupManager::ShowConfirmWithTranslation("confirm_title", "confirm_question", nullptr, [&] { ++secondClosed; });
  host->Step(5);
  host->PressKey(engine::KeyCode::Escape);
  host->Step(5);
  EXPECT_EQ(secondClosed, 1);
  EXPECT_EQ(firstClosed, 0);
  EXPECT_TRUE(manager->noticePopup->IsVisible());
  host->PressKey(engine::KeyCode::Escape);
  host->Step(5);
  EXPECT_EQ(firstClosed, 1);
  EXPECT_FALSE(manager->noticePopup->IsVisible());
  EXPECT_TRUE(BackPressHandler::listeners.empty());
}

// With hideOnBackPress false, OnBackPress returns false and the popup stays. The same flag goes
// with a background that does not close on a tap, so both ways are tried before the one check.
TEST_F(PopupGameTest, APopupThatMayNotBeClosedIgnoresTheBackKeyAndItsBackground) {
  engine::GameObject::Create("BackPressHandler")->AddComponent<BackPressHandler>();
  DownloadPopup* popup = PopupManager::ShowDownloadSong(MakeSong("s"));
  ASSERT_TRUE(popup && !popup->hideOnBackPress);
  host->Step(5);
  EXPECT_FALSE(popup->OnBackPress());
  host->PressKey(engine::KeyCode::Escape);
  host->Tap({20, 20});
  host->Step(5);
  EXPECT_TRUE(popup->IsVisible());
}

TEST_F(PopupGameTest, BackgroundClickClosesAPopupThatMayBeClosed) {
  int closed = 0;
  PopupManager::ShowNoticeWithTranslation("title_error", "message_load_song_error", [&] { ++closed; });
  host->Step(5);
  // The point (20, 20) lies outside the popup's window, so the tap lands on the background.
  host->Tap({20, 20});
  host->Step(5);
  EXPECT_EQ(closed, 1);
  // A tap on the window itself is no background click.
  PopupManager::ShowNoticeWithTranslation("title_error", "message_load_song_error", [&] { ++closed; });
  host->Step(5);
  TapOn(manager->noticePopup->gameObject(), "Window/Message");
  host->Step(5);
  EXPECT_EQ(closed, 1);
}

// Exactly one of the two callbacks runs for each way of closing. Yes gives confirmed 1 and closed
// 0; the other four give 0 and 1, so a caller must not expect onClosed after a confirmation.
TEST_F(PopupGameTest, ConfirmRunsOnConfirmAndEveryOtherCloseRunsOnClosed) {
  engine::GameObject::Create("BackPressHandler")->AddComponent<BackPressHandler>();
  enum class Close { YesButton, NoButton, CloseButton, BackKey, Background };
  struct Case {
    Close close;
    int confirmed;
    int closed;
  };
  const Case cases[] = {{Close::YesButton, 1, 0},
                        {Close::NoButton, 0, 1},
                        {Close::CloseButton, 0, 1},
                        {Close::BackKey, 0, 1},
                        {Close::Background, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.close));
    int confirmed = 0, closed = 0;
    PopupManager::ShowConfirmWithTranslation(
        "confirm_title", "confirm_question", [&] { ++confirmed; }, [&] { ++closed; });
    host->Step(5);
    engine::GameObject* root = manager->confirmPopup->gameObject();
    switch (c.close) {
      case Close::YesButton: TapOn(root, "Window/Positive/ButtonYes"); break;
      case Close::NoButton: TapOn(root, "Window/Positive/ButtonNo"); break;
      case Close::CloseButton: TapOn(root, "Window/ButtonClose"); break;
      case Close::BackKey: host->PressKey(engine::KeyCode::Escape); break;
      case Close::Background: host->Tap({20, 20}); break;
    }
    // Six frames cover the four-frame disappear wait. The same confirm popup serves the next pass,
    // so it has to be inactive again by then.
    host->Step(6);
    EXPECT_EQ(confirmed, c.confirmed);
    EXPECT_EQ(closed, c.closed);
    EXPECT_FALSE(manager->confirmPopup->gameObject()->activeSelf());
  }
}

TEST_F(PopupGameTest, ErrorStyleShowsTheNegativeButtonsAndNoticeStyleThePositive) {
  NoticePopup* notice = manager->noticePopup.Get();
  PopupManager::ShowErrorWithTranslation("title_error", "message_download_song_error");
  EXPECT_TRUE(notice->negative[0]->activeSelf());
  EXPECT_FALSE(notice->positive[0]->activeSelf());
  EXPECT_EQ(notice->title->translationKey(), "title_error");
  EXPECT_EQ(notice->message->translationKey(), "message_download_song_error");
  // A notice asked for while another is open is queued instead of shown, so the error has to be
  // closed completely before the notice style can be checked.
  notice->Hide();
  host->Step(5);
  PopupManager::ShowNoticeWithoutTranslation("Hello", "World");
  EXPECT_FALSE(notice->negative[0]->activeSelf());
  EXPECT_TRUE(notice->positive[0]->activeSelf());
  EXPECT_EQ(TextOf(notice->title), "Hello");
}

// Both calls share one popup object, so the second is held back with its own text and callback.
// The title stays "title_error" until the first has closed; then the second opens by itself,
// without a further call.
TEST_F(PopupGameTest, ASecondNoticeWaitsForTheFirstAndEveryCallerIsToldOnce) {
  int first = 0, second = 0;
  PopupManager::ShowErrorWithTranslation("title_error", "message_download_song_error", [&] { ++first; });
  PopupManager::ShowNoticeWithoutTranslation("Second", "notice", [&] { ++second; });
  EXPECT_EQ(PopupManager::pendingNoticeCount(), 1);
  EXPECT_EQ(manager->noticePopup->title->translationKey(), "title_error");
  host->Step(5);
  manager->noticePopup->OnCancel();
  host->Step(5);
  EXPECT_EQ(first, 1);
  // The second callback belongs to the second notice's own close. Running it when the first closes
  // would tell its caller too early.
  EXPECT_EQ(second, 0);
  ASSERT_TRUE(manager->noticePopup->IsVisible());
  EXPECT_EQ(TextOf(manager->noticePopup->title), "Second");
  host->Step(5);
  manager->noticePopup->OnCancel();
  // Ten frames leave room for a repeated callback or a third opening to show up before the counts
  // are checked.
  host->Step(10);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(PopupManager::pendingNoticeCount(), 0);
}

// When song data is loaded as well, it makes up a fifth of the bar and the audio the rest: data
// 1.0 with audio 0.0 gives 20%, and 0.5 with 0.5 gives 0.2 * 0.5 + 0.8 * 0.5 = 50%. Without data
// the audio counts alone, and 0.999 is floored to 99% so that 100% is not shown early.
TEST_F(PopupGameTest, DownloadProgressShowsTheWholePercent) {
  struct Case {
    bool downloadData;
    float data;
    float audio;
    const char* shown;
  };
  const Case cases[] = {{true, 0.5f, 0.5f, "50%"}, {false, 0.0f, 0.999f, "99%"}, {true, 1.0f, 0.0f, "20%"}};
  for (const Case& c : cases) {
    DownloadPopup* popup = PopupManager::ShowDownloadSong(MakeSong("s"));
    popup->downloadData = c.downloadData;
    popup->SetDataDownloadProgress(c.data);
    DownloadManager::OnDownloadProgress.Invoke(SongPlayer::GetDownloadId("s"), c.audio);
    EXPECT_EQ(TextOf(popup->_percentageText), c.shown);
    // The circle follows the unrounded progress, so it stands at 0.999 while the text says 99%.
    EXPECT_NEAR(popup->_percentageCircle->fillAmount(), popup->progress(), 1e-6);
  }
}

TEST_F(PopupGameTest, ProgressOfAnotherDownloadIsIgnored) {
  DownloadPopup* popup = PopupManager::ShowDownloadSong(MakeSong("s"));
  DownloadManager::OnDownloadProgress.Invoke(SongPlayer::GetDownloadId("other"), 0.7f);
  DownloadManager::OnAudioDownloadComplete.Invoke(SongPlayer::GetDownloadId("other"), nullptr);
  EXPECT_EQ(TextOf(popup->_percentageText), "0%");
  EXPECT_TRUE(popup->IsVisible());
}

TEST_F(PopupGameTest, ADownloadThatEndsWithoutAClipClosesAndSaysItFailed) {
  int closed = 0;
  DownloadPopup* popup = PopupManager::ShowDownloadSong(MakeSong("s"), [&] { ++closed; });
  host->Step(5);
  // A completion event with a null clip is how a failed download is told apart from a good one.
  // The failed flag and IsVisible change inside the call; the closed callback waits for the
  // disappear time.
  DownloadManager::OnAudioDownloadComplete.Invoke(SongPlayer::GetDownloadId("s"), nullptr);
  EXPECT_TRUE(popup->failed());
  EXPECT_FALSE(popup->IsVisible());
  host->Step(5);
  EXPECT_EQ(closed, 1);
  PopupManager::ShowDownloadSong(MakeSong("t"));
  // The same popup object serves the next song, so showing it must clear the failure of the
  // previous one.
  EXPECT_FALSE(popup->failed());
  // The first popup has closed by now, so 2 means that the count adds up openings and is not
  // lowered on a close.
  EXPECT_EQ(PopupManager::downloadPopupOpenCount(), 2);
}

// A duration of 0.5 or -2 skips the overlay and completes inside the call. A duration of 3 is used
// as it is, and 12 is cut to 5 seconds.
TEST_F(PopupGameTest, IncomingAdsNoticeFollowsItsRemoteDuration) {
  struct Case {
    const char* duration;
    bool shown;
    double completeAt;
  };
  const Case cases[] = {{"0.5", false, 0.0}, {"-2", false, 0.0}, {"3", true, 3.0}, {"12", true, 5.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.duration);
    RemoteConfig::config_defaults.value() = {{"ads_notice_duration", RemoteConfig::Value(std::string(c.duration))}};
    int completed = 0;
    PopupManager::ShowIncomingAds([&] { ++completed; });
    engine::GameObject* overlay = manager->incomingAds.Get();
    if (!c.shown) {
      EXPECT_EQ(completed, 1);
      EXPECT_FALSE(overlay->activeSelf());
      continue;
    }
    EXPECT_TRUE(overlay->activeSelf());
    // The steps bracket two moments. Completion falls between 0.1 s before and 0.05 s after the
    // expected time, and the overlay goes off between 0.95 s and 1.1 s after it, so it still
    // covers the screen for about a second once the caller has been told.
    host->StepSeconds(c.completeAt - 0.1);
    EXPECT_EQ(completed, 0);
    host->StepSeconds(0.15);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(overlay->activeSelf());
    host->StepSeconds(0.9);
    EXPECT_TRUE(overlay->activeSelf());
    host->StepSeconds(0.15);
    EXPECT_FALSE(overlay->activeSelf());
  }
}

TEST_F(PopupGameTest, GeneralDownloadTitleHoldsItsTextWhileOpen) {
  DownloadPopupGeneral* popup = PopupManager::ShowDownloadGeneral("", "Fetching the new songs");
  ASSERT_TRUE(popup);
  EXPECT_TRUE(popup->messageHolder->activeSelf());
  host->Step(5);
  // The flag keeps a translation update from replacing the text given by the caller. It has to be
  // released on close, or the title would stay cut off from translations.
  EXPECT_TRUE(popup->localizedPopupTitle->IgnoreUpdateTranslation);
  int finished = 0;
  PopupManager::HideDownloadGeneralPopup([&] { ++finished; });
  host->Step(5);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(popup->localizedPopupTitle->IgnoreUpdateTranslation);
  PopupManager::ShowDownloadGeneral("Title", "");
  EXPECT_FALSE(popup->messageHolder->activeSelf());
  EXPECT_EQ(TextOf(popup->title), "Title");
}

// Only the shop and the building state lead anywhere: there the click logs the location and asks
// for the song screen. In Home it does neither, yet the popup still closes.
TEST_F(PopupGameTest, NavigationLeavesTheShopOrTheTowerForTheSongList) {
  struct Case {
    StatesManager::GameState state;
    const char* location;
  };
  const Case cases[] = {{StatesManager::GameState::Shop, "shop"},
                        {StatesManager::GameState::Building, "building"},
                        {StatesManager::GameState::Home, ""}};
  for (const Case& c : cases) {
    SetGameState(c.state);
    std::string logged;
    NavigationToScreen target = NavigationToScreen::None;
    // These hooks refer to variables of the current pass, so they are set anew before each click.
    NavigationPopup::hooks = NavigationPopup::Hooks{
        [&](NavigationToScreen t) { target = t; }, [&](const std::string& where) { logged = where; }, nullptr, nullptr};
    PopupManager::ShowPopupNavigationToSongScreen();
    host->Step(5);
    manager->navigationPopup->OnClickButtonNavigate();
    EXPECT_EQ(logged, c.location);
    // The first character of an empty location is the terminating zero, which selects the case
    // where no navigation is expected.
    EXPECT_EQ(target, *c.location ? NavigationToScreen::SongScreen : NavigationToScreen::None);
    EXPECT_FALSE(manager->navigationPopup->IsVisible());
    host->Step(5);
  }
}

TEST_F(PopupGameTest, ShowPopupWithoutATargetSaysSo) {
  engine::Log::Capture log;
  PopupManager::ShowPopup(nullptr);
  EXPECT_TRUE(log.Contains(engine::Log::Level::Error, "ShowPopup: target is null"));
  PopupManager::ShowRate(nullptr);
  EXPECT_TRUE(log.Contains("ShowPopup:RatePopup:RatePopup"));
}

// A bare engine, as before the splash builds the manager.
class NoPopupManagerTest : public testsupport::GameTest {};

// Without a manager, the show calls return null where they return a popup and drop their
// callbacks, even after ten frames. HideDownloadGeneralPopup is the exception: it calls back at
// once, so a caller that continues after the hide is not left stuck.
TEST_F(NoPopupManagerTest, StaticCallsDoNothingButTheGeneralHideStillCallsBack) {
  engine::Log::Capture log;
  int called = 0;
  PopupManager::ShowErrorWithTranslation("title_error", "message_load_song_error", [&] { ++called; });
  PopupManager::ShowConfirmWithTranslation(
      "a", "b", [&] { ++called; }, [&] { ++called; });
  EXPECT_EQ(PopupManager::ShowDownloadSong(MakeSong("s")), nullptr);
  EXPECT_EQ(PopupManager::ShowLoadingScreen([&] { ++called; }), nullptr);
  EXPECT_EQ(PopupManager::ShowLoadingPopup("loading"), nullptr);
  PopupManager::ShowIncomingAds([&] { ++called; });
  host->Step(10);
  EXPECT_EQ(called, 0);
  PopupManager::HideDownloadGeneralPopup([&] { ++called; });
  EXPECT_EQ(called, 1);
  PopupManager::ShowDailyReward();
  PopupManager::HideDailyReward();
  EXPECT_TRUE(log.Contains(engine::Log::Level::Warning, "Instance is null"));
  EXPECT_TRUE(log.Contains(engine::Log::Level::Error, "Instance is null"));
}

// Create hands back the existing manager, so a second one has to come straight from the prefab.
// One frame later the copy is gone and the static instance still points to the first, which keeps
// popup references held elsewhere valid.
TEST_F(PopupGameTest, ALaterManagerRemovesItselfAndTheFirstStays) {
  EXPECT_EQ(PopupManager::Create(), manager);
  engine::GameObject* copy = engine::Prefabs::Instantiate(PopupManager::kPrefabPath);
  ASSERT_TRUE(copy);
  host->Step();
  EXPECT_EQ(PopupManager::instance.Get(), manager);
  EXPECT_EQ(engine::GameObject::FindObjectsOfType<PopupManager>(true).size(), 1u);
}
