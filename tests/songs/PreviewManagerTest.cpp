/*
 * Tests song previews from request to sound: built-in files and downloads, fading, switching off,
 * and pauses for app-open advertisements. The previewer is wired to real workers and a loopback
 * server, and its start and stop events are written to one log whose exact order the tests
 * compare. Waiting for workers is kept apart from running the game clock, so that fades and
 * positions can be checked at known times. The previewer's state is static, and many checks read
 * it directly.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/io/Files.h"
#include "engine/net/Reachability.h"
#include "engine/routine/Routine.h"
#include "shell/AppOpenAdController.h"
#include "shell/startup/PreviewWiring.h"
#include "songs/CatalogueFixture.h"
#include "songs/DownloadManager.h"
#include "songs/PreviewManager.h"
#include "support/LoopbackHttpServer.h"
#include "support/WorkerWait.h"

using engine::Reachability;

namespace {

// A preview as the game ships them: long enough to hold a position across a pause.
std::string PreviewBytes() {
  // Gives an empty string when the file cannot be read; SetUp stops the test in that case, so the
  // tests can count on real audio.
  auto bytes = engine::Files::ReadBytes(std::string(DRAVONQUIL_SOURCE_DIR) +
                                        "/assets/StreamingAssets/FrereJacques_WexoCats_preview.mp3");
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

class PreviewTest : public catalogue_test::CatalogueTest {
 protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    preview = PreviewBytes();
    ASSERT_FALSE(preview.empty());
    // The wiring has to come before the instance is used, and the listeners are added last. Each
    // event becomes "start:" or "stop:" plus the song id, so one vector shows both the kinds and
    // their order.
    WirePreviews();
    ASSERT_NE(PreviewManager::instance.Get(), nullptr);
    PreviewManager::OnPreviewStart.Add([this](const SongRef& s) { events.push_back("start:" + s->id); });
    PreviewManager::OnPreviewStop.Add([this](const SongRef& s) { events.push_back("stop:" + s->id); });
    DownloadManager::OnDownloadStart.Add([this](const std::string& id) { downloadStarts.push_back(id); });
  }

  SongRef BuiltIn(const std::string& id) {
    auto song = std::make_shared<SongInfo>();
    song->id = id;
    song->offlineAudio = true;
    song->filePreview = id + "_preview.mp3";
    // EXPECT and not ASSERT, since a fatal assertion can only be used in a function that returns
    // void.
    EXPECT_TRUE(engine::Files::WriteTextAtomic(assets / ("StreamingAssets/" + song->filePreview), preview));
    return song;
  }
  // A song whose preview is served at /<id>_preview.mp3 (or not at all).
  SongRef Remote(const std::string& id) {
    // Builds only the record. Whether a request succeeds depends on what the test has told the
    // server to serve under that path.
    auto song = std::make_shared<SongInfo>();
    song->id = id;
    song->filePreview = server.Url("/" + id + "_preview.mp3");
    return song;
  }

  // Dereferences the instance and its source without a check, so it may be used only after SetUp
  // has passed.
  engine::AudioSource& source() { return *PreviewManager::instance->audioSource.Get(); }
  bool WaitFor(const std::function<bool()>& done) { return testsupport::StepUntilWorkersDone(*host, done); }
  // Waits for the network and decoding workers without letting the clock run.
  bool WaitStill(const std::function<bool()>& done) {
    // Each step advances time by zero, so a fade that begins during the wait is still at volume 0
    // when the wait ends. The large bound keeps a lost result from hanging the test, and the yield
    // lets the workers run. The last call after the loop gives the condition one more chance.
    for (int i = 0; i < 2'000'000; ++i) {
      if (done()) return true;
      host->StepWith(0.0);
      std::this_thread::yield();
    }
    return done();
  }
  bool Started(const std::string& id) {
    // Looks through the whole log, so an old start of the same song counts too. Tests that play a
    // song a second time clear the log first or wait for the number of events instead.
    for (const auto& e : events) {
      if (e == "start:" + id) return true;
    }
    return false;
  }
  // Starts the built-in preview of id and waits until it plays.
  SongRef Playing(const std::string& id) {
    // Each call makes a fresh record with the given id and writes its preview file again. It
    // returns with the clock where it was, so the fade has started but not moved.
    SongRef song = BuiltIn(id);
    PreviewManager::RequestPreview(song, false);
    EXPECT_TRUE(WaitStill([&] { return Started(id); }));
    return song;
  }
  std::shared_ptr<const SongAudioClip> Clip() {
    auto clip = std::make_shared<SongAudioClip>();
    clip->clip = engine::AudioClip::LoadFromMemory("clip", std::vector<unsigned char>(preview.begin(), preview.end()));
    return clip;
  }

  // Held as a member so that the network counts as reachable for the whole test, whatever the
  // state of the machine it runs on.
  Reachability::ScopedOverride online{Reachability::Status::ViaLocalNetwork};
  testsupport::LoopbackHttpServer server;
  std::string preview;
  std::vector<std::string> events;
  std::vector<std::string> downloadStarts;
};

// Playing and fading

TEST_F(PreviewTest, BuiltInPreviewLoopsAndFadesInOverTwoSeconds) {
  SongRef song = Playing("a");
  EXPECT_EQ(events, std::vector<std::string>{"start:a"});
  EXPECT_TRUE(PreviewManager::isPreviewRunning);
  EXPECT_TRUE(PreviewManager::IsSongPreview(song));
  EXPECT_FALSE(PreviewManager::IsSongPreview(BuiltIn("b")));
  EXPECT_TRUE(source().isPlaying());
  EXPECT_TRUE(source().loop());
  // No time has passed since the start, so the fade is still at zero. One second of two gives
  // about 0.5, and at 2.1 seconds the volume is full and the fade routine has ended.
  EXPECT_FLOAT_EQ(source().volume(), 0.0f);
  host->StepSeconds(1.0);
  EXPECT_NEAR(source().volume(), 0.5f, 0.05f);
  host->StepSeconds(1.1);
  EXPECT_FLOAT_EQ(source().volume(), 1.0f);
  EXPECT_FALSE(engine::IsRoutineRunning(PreviewManager::fadingCoroutine));
  EXPECT_TRUE(downloadStarts.empty());
}

TEST_F(PreviewTest, OnlyTheLatestRequestPlaysAndAStopCancelsALoadOnItsWay) {
  PreviewManager::RequestPreview(BuiltIn("a"), false);
  PreviewManager::RequestPreview(BuiltIn("b"), false);
  ASSERT_TRUE(WaitStill([&] { return Started("b"); }));
  host->Step(5);
  EXPECT_EQ(events, std::vector<std::string>{"start:b"});

  // A song starts playing before its preview has loaded.
  PreviewManager::RequestPreview(BuiltIn("c"), false);
  // The stop arrives while "c" is still loading and "b" is playing. It ends "b" and also drops the
  // pending load, so the log gains "stop:b" and no "start:c".
  PreviewManager::StopPreview(false, 0.5f);
  // Lets downloads and workers finish and then runs ten more steps, so that a late result for "c"
  // would have had its chance to start. Without this the check could pass merely because it came
  // too early.
  ASSERT_TRUE(WaitFor([&] { return DownloadManager::ActiveDownloadCount() == 0; }));
  host->WaitForWorkers();
  host->Step(10);
  EXPECT_EQ(events, (std::vector<std::string>{"start:b", "stop:b"}));
  EXPECT_FALSE(PreviewManager::isPreviewRunning);
  EXPECT_EQ(source().clip(), nullptr);
}

TEST_F(PreviewTest, SwitchingOffStopsAtOnceAndKeepsPreviewsOffUntilSwitchedOn) {
  Playing("a");
  PreviewManager::SetEnable(false);
  EXPECT_EQ(events, (std::vector<std::string>{"start:a", "stop:a"}));
  EXPECT_FALSE(source().isPlaying());
  EXPECT_EQ(source().clip(), nullptr);
  EXPECT_FALSE(engine::IsRoutineRunning(PreviewManager::fadingCoroutine));
  EXPECT_EQ(PreviewManager::previewSongInfo.value(), nullptr);

  // Asking while switched off must leave the log at its two entries; the request is not kept for
  // later either, as the log is cleared and "a" is asked for anew after switching on.
  PreviewManager::RequestPreview(BuiltIn("a"), false);
  host->WaitForWorkers();
  host->Step(10);
  EXPECT_EQ(events.size(), 2u);

  PreviewManager::SetEnable(true);
  events.clear();
  Playing("a");
  EXPECT_EQ(events, std::vector<std::string>{"start:a"});
}

// Downloads

TEST_F(PreviewTest, MissingPreviewDownloadsOnceAndPlaysWhenItArrives) {
  // The response is split at half its size and completed by Release, which leaves time to look at
  // the state while the download is under way.
  server.ServePaced("/r_preview.mp3", preview, {preview.size() / 2});
  SongRef song = Remote("r");
  EXPECT_FALSE(PreviewManager::IsPreviewAudioAvailable(song));
  PreviewManager::RequestPreview(song, false);
  // The second request for the same song joins the download already running: one start is reported
  // and the server sees one hit.
  PreviewManager::RequestPreview(song, false);
  EXPECT_EQ(downloadStarts, std::vector<std::string>{"songPreview.r"});
  EXPECT_EQ(PreviewManager::_downloadingSongInfo.value(), song);
  server.Release();
  ASSERT_TRUE(WaitStill([&] { return Started("r"); }));
  EXPECT_EQ(server.Hits("/r_preview.mp3"), 1);
  EXPECT_TRUE(PreviewManager::IsSongPreview(song));
  EXPECT_FLOAT_EQ(source().volume(), 0.0f);
  EXPECT_TRUE(engine::Files::Exists(engine::Paths::persistentDataPath() + "/Songs/r_preview.mp3"));
  EXPECT_TRUE(PreviewManager::IsPreviewAudioAvailable(song));

  // Downloaded once, it plays from the device.
  PreviewManager::RequestPreview(song, false);
  // Waits for three events because the log already holds "start:r", so Started would be true at
  // once. Asking for the song that is playing stops it and starts it again.
  ASSERT_TRUE(WaitStill([&] { return events.size() == 3; }));
  EXPECT_EQ(events, (std::vector<std::string>{"start:r", "stop:r", "start:r"}));
  EXPECT_EQ(downloadStarts.size(), 1u);
}

TEST_F(PreviewTest, CompletionsOfOtherRequestsAndWhileSwitchedOffAreIgnored) {
  server.ServePaced("/r_preview.mp3", preview, {preview.size() / 2});
  PreviewManager::RequestPreview(Remote("r"), false);
  // Another song, another prefix and the bare id: none of them equals "songPreview.r", the id the
  // pending request is waiting for. Each comes with a playable clip, so only the id can be the
  // reason for ignoring it.
  for (const char* id : {"songPreview.other", "songDownload.r", "r"}) {
    SCOPED_TRACE(id);
    DownloadManager::OnAudioDownloadComplete.Invoke(id, Clip());
    host->Step(2);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(PreviewManager::isPreviewRunning);
  }
  // Sets the flag directly and does not call SetEnable, which would also stop the preview and
  // forget its song. The request for "r" therefore stays pending and still plays when its real
  // download arrives.
  PreviewManager::previewEnabled = false;
  DownloadManager::OnAudioDownloadComplete.Invoke("songPreview.r", Clip());
  EXPECT_TRUE(events.empty());
  PreviewManager::previewEnabled = true;

  server.Release();
  ASSERT_TRUE(WaitStill([&] { return Started("r"); }));
  EXPECT_EQ(events, std::vector<std::string>{"start:r"});
}

TEST_F(PreviewTest, FailedDownloadIsForgottenSoAskingAgainRetries) {
  server.Serve("/gone.mp3", "missing", 404);
  server.Serve("/r_preview.mp3", preview);
  SongRef song = Remote("r");
  song->filePreview = server.Url("/gone.mp3");
  PreviewManager::RequestPreview(song, false);
  ASSERT_TRUE(WaitStill([&] { return DownloadManager::ActiveDownloadCount() == 0; }));
  host->Step(2);
  // The pending song has to be cleared after a failure. If it stayed, the next request for the
  // same song would look like one already on its way and no second download would begin.
  EXPECT_EQ(PreviewManager::_downloadingSongInfo.value(), nullptr);
  EXPECT_TRUE(events.empty());

  // The record now points at a preview that is there.
  song->filePreview = server.Url("/r_preview.mp3");
  PreviewManager::RequestPreview(song, false);
  EXPECT_EQ(downloadStarts, (std::vector<std::string>{"songPreview.r", "songPreview.r"}));
  ASSERT_TRUE(WaitStill([&] { return Started("r"); }));
  EXPECT_EQ(server.Hits("/gone.mp3"), 1);
  EXPECT_EQ(server.Hits("/r_preview.mp3"), 1);
}

TEST_F(PreviewTest, ArrivingDownloadStopsThePreviewThatPlayedMeanwhileAndItsFade) {
  server.ServePaced("/r_preview.mp3", preview, {preview.size() / 2});
  PreviewManager::RequestPreview(Remote("r"), false);
  Playing("a");
  // Copies the handle because the static one is replaced when the fade of "r" begins; the copy
  // still tells whether the fade of "a" has ended.
  const engine::RoutineHandle oldFade = PreviewManager::fadingCoroutine;
  ASSERT_TRUE(engine::IsRoutineRunning(oldFade));
  // Brings the volume of "a" above zero, so that the later check for exactly zero shows a new fade
  // and not the remains of the old one.
  host->StepSeconds(0.5);

  server.Release();
  ASSERT_TRUE(WaitStill([&] { return Started("r"); }));
  EXPECT_EQ(events, (std::vector<std::string>{"start:a", "stop:a", "start:r"}));
  EXPECT_FALSE(engine::IsRoutineRunning(oldFade));
  EXPECT_FLOAT_EQ(source().volume(), 0.0f);
  host->StepSeconds(1.0);
  EXPECT_NEAR(source().volume(), 0.5f, 0.05f);
}

TEST_F(PreviewTest, WithoutNetworkNothingDownloadsAndOnlyAnAskingCallerSeesTheError) {
  // Overrides the fixture's reachable status for this test only, until it goes out of scope.
  Reachability::ScopedOverride offline(Reachability::Status::None);
  std::vector<std::string> popups;
  SongManager::hooks->showErrorWithTranslation = [&](const std::string& title, const std::string& message) {
    popups.push_back(title + "/" + message);
  };
  // The two requests differ only in the second argument: with false the failure is silent, with
  // true it reaches the error hook once. Neither leaves a pending song behind.
  PreviewManager::RequestPreview(Remote("r"), false);
  EXPECT_TRUE(popups.empty());
  PreviewManager::RequestPreview(Remote("r"), true);
  EXPECT_EQ(popups, std::vector<std::string>{"title_error/message_download_song_error"});
  EXPECT_TRUE(downloadStarts.empty());
  EXPECT_EQ(PreviewManager::_downloadingSongInfo.value(), nullptr);
}

TEST_F(PreviewTest, BadRequestsAreLoggedAndPlayNothing) {
  engine::Log::Capture log;
  PreviewManager::RequestPreview(nullptr, false);
  // An id that steps to a parent folder is refused: its preview counts as not available, and the
  // request starts no download.
  SongRef unsafe = Remote("../escape");
  EXPECT_FALSE(PreviewManager::IsPreviewAudioAvailable(unsafe));
  PreviewManager::RequestPreview(unsafe, false);
  SongRef noPreview = Remote("n");
  noPreview->filePreview.clear();
  PreviewManager::RequestPreview(noPreview, false);
  host->Step(5);
  EXPECT_TRUE(downloadStarts.empty());
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(log.Contains("without a song"));
  EXPECT_TRUE(log.Contains("has no preview"));
  EXPECT_EQ(PreviewManager::GetPreviewId("abc"), "songPreview.abc");
}

// App-open advertisements

TEST_F(PreviewTest, AppOpenAdPausesThePreviewAndItsEndResumesAtTheSamePosition) {
  Playing("a");
  host->StepSeconds(2.5);
  const double position = source().time();
  ASSERT_GT(position, 1.0);

  AppOpenAdController::OpenAdStart.Invoke();
  // Listeners see the pause as a stop and the resumption as a start; only isPreviewPaused tells a
  // pause from a real stop.
  EXPECT_EQ(events, (std::vector<std::string>{"start:a", "stop:a"}));
  EXPECT_TRUE(source().isPaused());
  EXPECT_FALSE(PreviewManager::isPreviewRunning);
  EXPECT_TRUE(PreviewManager::isPreviewPaused);
  host->StepSeconds(3.0);
  // Compared exactly, since a paused source must not move at all during three seconds of game
  // time.
  EXPECT_DOUBLE_EQ(source().time(), position);

  AppOpenAdController::OpenAdFinish.Invoke();
  // No step lies between the event and this check, so playing is resumed inside the event itself,
  // without loading the clip again.
  EXPECT_EQ(events, (std::vector<std::string>{"start:a", "stop:a", "start:a"}));
  EXPECT_TRUE(source().isPlaying());
  EXPECT_NEAR(source().time(), position, 0.05);
  EXPECT_TRUE(PreviewManager::isPreviewRunning);
  EXPECT_FALSE(PreviewManager::isPreviewPaused);
  host->StepSeconds(0.5);
  EXPECT_GT(source().time(), position + 0.3);
}

TEST_F(PreviewTest, PreviewStoppedOrSwitchedOffDuringAnAdStaysOffAfterIt) {
  struct Case {
    const char* name;
    std::function<void()> stop;
  };
  const std::vector<Case> cases{{"stop", [] { PreviewManager::StopPreview(false, 0.5f); }},
                                {"switch off", [] { PreviewManager::SetEnable(false); }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts enabled and with an empty log, so their order does not matter. A "start:a"
    // left from the case before would end the wait in Playing too early.
    PreviewManager::SetEnable(true);
    events.clear();
    Playing("a");
    AppOpenAdController::OpenAdStart.Invoke();
    c.stop();
    // The stop must also drop the pause, or the end of the advertisement would resume the preview.
    // It adds no second "stop:a", because the pause has already reported one.
    EXPECT_FALSE(PreviewManager::isPreviewPaused);
    EXPECT_EQ(PreviewManager::previewSongInfo.value(), nullptr);
    AppOpenAdController::OpenAdFinish.Invoke();
    host->Step(5);
    EXPECT_EQ(events, (std::vector<std::string>{"start:a", "stop:a"}));
    EXPECT_FALSE(source().isPlaying());
    EXPECT_EQ(source().clip(), nullptr);
    EXPECT_FALSE(PreviewManager::isPreviewRunning);
  }
}

// The paused flag must stay off when nothing was playing, so that the end of the advertisement
// finds nothing to resume.
TEST_F(PreviewTest, AdEventsWithoutAPreviewDoNothing) {
  AppOpenAdController::OpenAdStart.Invoke();
  AppOpenAdController::OpenAdFinish.Invoke();
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(PreviewManager::isPreviewPaused);
  EXPECT_FALSE(PreviewManager::isPreviewRunning);
}

}  // namespace

namespace {

TEST_F(PreviewTest, ALaterPreviewerRemovesItselfAndTheFirstKeepsPlaying) {
  PreviewManager* first = PreviewManager::instance.Get();
  engine::GameObject* copy = engine::GameObject::Create("Copy");
  copy->AddComponent<PreviewManager>();
  // Gives the copy's removal time to take effect before its object is looked up by name.
  host->Step();
  EXPECT_EQ(PreviewManager::instance.Get(), first);
  EXPECT_EQ(engine::GameObject::Find("Copy"), nullptr);
  Playing("a");
  // A single start shows that the copy left no second set of listeners that would play the song as
  // well.
  EXPECT_EQ(events, std::vector<std::string>{"start:a"});
}

}  // namespace
