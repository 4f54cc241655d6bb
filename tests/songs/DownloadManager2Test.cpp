/*
 * Drives DownloadManager2 and DownloadProgressManager against a loopback HTTP server and checks
 * what reaches the callbacks, the log and the Songs folder. A transfer test registers the server's
 * answers, builds a song whose addresses point at them, hands it to Download, and steps frames
 * with Wait until a callback has been recorded in its Outcome. The callbacks write into that
 * Outcome by reference, so it has to outlive the transfer. The progress list test uses no network:
 * it changes the records itself and steps frames to let the list notice.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/io/Files.h"
#include "engine/net/Reachability.h"
#include "engine/net/WebRequest.h"
#include "engine/storage/Paths.h"
#include "songs/DownloadManager2.h"
#include "songs/DownloadProgressManager.h"
#include "songs/SongManager.h"
#include "support/GameTest.h"
#include "support/LoopbackHttpServer.h"

namespace {

namespace fs = std::filesystem;

// Counters instead of flags, so a callback that runs twice shows as 2 and fails a comparison with
// 1.
struct Outcome {
  int errors = 0;
  int completions = 0;
  int starts = 0;
  std::string loadedUrl;
  std::string body;
  std::vector<float> progress;
};

class DownloadManager2Test : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    manager = engine::GameObject::Create("DownloadManager2")->AddComponent<DownloadManager2>();
    // Popups are kept as "title/message" built from the untranslated keys, so a test can compare
    // the whole list and also catch a popup shown twice.
    SongManager::hooks->showErrorWithTranslation = [this](const std::string& title, const std::string& message) {
      popups.push_back(title + "/" + message);
    };
  }

  std::string Songs() const { return engine::Paths::persistentDataPath() + "/Songs"; }

  // The name serves as id, title and file stem: "tune" asks the server for /tune.mid and
  // /tune.mp3. It is not checked here, which lets a test pass "../../escape" through to the
  // manager.
  SongRef Song(const std::string& name) {
    auto song = std::make_shared<SongInfo>();
    song->id = name;
    song->name = name;
    song->fileData = server.Url("/" + name + ".mid");
    song->fileAudio = server.Url("/" + name + ".mp3");
    return song;
  }

  // The address and body are copied inside the completion callback, because the request is only
  // lent to it by reference.
  void Download(const SongRef& song, Outcome& outcome) {
    manager->DownloadMp3(
        song, [&outcome](float p) { outcome.progress.push_back(p); },
        [&outcome](engine::WebRequest& request, const SongInfo&) {
          ++outcome.completions;
          outcome.loadedUrl = request.url();
          outcome.body = request.text();
        },
        [&outcome] { ++outcome.errors; }, [&outcome] { ++outcome.starts; });
  }

  // Steps frames without letting the clock run until done holds, so no stall watchdog fires.
  bool Wait(const std::function<bool()>& done) {
    // The bound turns a callback that never comes into a failed assertion instead of a hang.
    // Yielding gives the network thread a turn between frames, and the check after the loop counts
    // what the last frame delivered.
    for (int i = 0; i < 2'000'000; ++i) {
      if (done()) return true;
      host->StepWith(0.0);
      std::this_thread::yield();
    }
    return done();
  }

  engine::Reachability::ScopedOverride online{engine::Reachability::Status::ViaLocalNetwork};
  testsupport::LoopbackHttpServer server;
  DownloadManager2* manager = nullptr;
  std::vector<std::string> popups;
};

// The clean-up removes "Songs" with everything in it and nothing else; without it, nothing.
TEST_F(DownloadManager2Test, DeleteDownloadedSongsEmptiesTheSongsFolderOnly) {
  fs::create_directories(Songs() + "/inner");
  std::ofstream(Songs() + "/a.mp3") << "x";
  std::ofstream(Songs() + "/inner/b.mid") << "x";
  std::ofstream(engine::Paths::persistentDataPath() + "/keep.json") << "{}";
  DownloadManager2::DeleteDownloadedSongs();
  EXPECT_TRUE(host->log().Contains("Delete all downloaded song"));
  EXPECT_FALSE(fs::exists(Songs()));
  EXPECT_TRUE(fs::exists(engine::Paths::persistentDataPath() + "/keep.json"));

  // The first call logged the same line, so without clearing, the check for the second call would
  // pass on the old entry.
  host->log().Clear();
  DownloadManager2::DeleteDownloadedSongs();
  EXPECT_TRUE(host->log().Contains("Delete all downloaded song"));
  EXPECT_FALSE(host->log().Contains("Can not delete"));
}

// Any failed answer (404 as the old code had it, or another) runs the error path and keeps nothing.
TEST_F(DownloadManager2Test, AFailedMp3AnswerRunsTheErrorPathAndKeepsNoFile) {
  for (const int status : {404, 500}) {
    SCOPED_TRACE(status);
    // Each status gets its own song name, so nothing left by the 404 round can affect the file
    // checks of the 500 round.
    const std::string name = "lost" + std::to_string(status);
    server.Serve("/" + name + ".mid", "not found", 404);
    server.Serve("/" + name + ".mp3", "an error page", status);
    host->log().Clear();
    popups.clear();
    Outcome outcome;
    Download(Song(name), outcome);
    ASSERT_TRUE(Wait([&] { return outcome.errors > 0; }));
    EXPECT_EQ(outcome.starts, 1);
    EXPECT_EQ(outcome.completions, 0);
    EXPECT_EQ(popups, std::vector<std::string>{"title_sorry/message_download_song_error"});
    EXPECT_TRUE(host->log().Contains("Download Mp3 Canceled."));
    // Extra frames give a late write the chance to show up before the files are declared absent.
    host->Step(3);
    EXPECT_FALSE(fs::exists(Songs() + "/" + name + ".mp3"));
    EXPECT_FALSE(fs::exists(Songs() + "/" + name + ".mid"));
  }
}

// A whole answer is kept under the song's name; the next ask loads it from there by a file address.
TEST_F(DownloadManager2Test, ADownloadedMp3IsKeptAndLoadedFromStorageNextTime) {
  server.Serve("/tune.mid", "chart bytes");
  server.Serve("/tune.mp3", "audio bytes");
  std::vector<std::string> finished;
  DownloadManager2::OnDownloadMp3FinishedEvent.Add([&](const SongInfo& song) { finished.push_back(song.id); });
  const SongRef song = Song("tune");
  Outcome first;
  Download(song, first);
  // Waiting for either outcome ends the wait at once on an error, and the next line then reports
  // it.
  ASSERT_TRUE(Wait([&] { return first.completions + first.errors > 0; }));
  EXPECT_EQ(first.errors, 0);
  EXPECT_EQ(first.starts, 1);
  EXPECT_EQ(finished, std::vector<std::string>{"tune"});
  ASSERT_FALSE(first.progress.empty());
  EXPECT_FLOAT_EQ(first.progress.back(), 1.0f);
  EXPECT_EQ(engine::Files::ReadText(Songs() + "/tune.mp3"), "audio bytes");
  // The chart is a separate file and may land after the MP3 has completed, so it needs a wait of
  // its own.
  ASSERT_TRUE(Wait([&] { return fs::exists(Songs() + "/tune.mid"); }));

  Outcome second;
  Download(song, second);
  ASSERT_TRUE(Wait([&] { return second.completions + second.errors > 0; }));
  EXPECT_EQ(second.starts, 0);
  EXPECT_EQ(second.loadedUrl, engine::WebRequest::FileUrl(Songs() + "/tune.mp3"));
  EXPECT_EQ(second.body, "audio bytes");
  EXPECT_TRUE(host->log().Contains("tune already exists in persistent data path. Loading it from storage..."));
  // Still one hit after two asks: the second body came from the disk.
  EXPECT_EQ(server.Hits("/tune.mp3"), 1);
}

// A name that is not a plain file name never becomes a path, and an offline song still hears back.
TEST_F(DownloadManager2Test, UnsafeNamesAndOfflineSongsEndInTheErrorCallback) {
  const SongRef escaping = Song("../../escape");
  Outcome refused;
  Download(escaping, refused);
  host->Step(3);
  EXPECT_EQ(refused.errors, 1);
  EXPECT_EQ(refused.starts, 0);
  EXPECT_EQ(server.Hits("/../../escape.mp3"), 0);
  EXPECT_FALSE(DownloadManager2::GetFilePathInPersistentDataPath("../x", DownloadManager2::MP3));
  EXPECT_FALSE(DownloadManager2::IsOfflineAvailable(*escaping, DownloadManager2::MP3));

  const SongRef offline = Song("offline");
  offline->offlineAudio = true;
  offline->offlineData = true;
  offline->fileData = "MaryLamb_WexoCats";
  Outcome heard;
  Download(offline, heard);
  // No frame is stepped before this check, so the error callback has to run inside the DownloadMp3
  // call itself.
  EXPECT_EQ(heard.errors, 1);
  EXPECT_TRUE(host->log().Contains("Loading mp3 offline, in side Download mp3."));
}

// The progress list hides the download popup once every record is done, and only finished,
// listed records can be taken out by hand.
TEST_F(DownloadManager2Test, TheProgressListHidesThePopupWhenEveryDownloadIsDone) {
  int hides = 0;
  SongManager::hooks->hideDownload = [&] { ++hides; };
  auto* progresses = engine::GameObject::Create("Progress")->AddComponent<DownloadProgressManager>();
  auto chart = std::make_shared<DownloadProgress>("chart", 0.0f, false);
  auto audio = std::make_shared<DownloadProgress>("audio", 0.2f, false);
  progresses->AddDownloadProgress(chart);
  progresses->AddDownloadProgress(audio);
  EXPECT_FALSE(progresses->RemoveFinishedDownloadProgress(chart));
  EXPECT_TRUE(host->log().Contains("Remove progress that is not finished."));
  // This record is finished but was never added, so only its absence from the list can be the
  // reason for the refusal.
  EXPECT_FALSE(progresses->RemoveFinishedDownloadProgress(std::make_shared<DownloadProgress>("x", 1.0f, true)));
  EXPECT_TRUE(host->log().Contains("Remove Progress that is not in the list."));

  chart->_finished = true;
  host->Step();
  EXPECT_EQ(progresses->_downloadProgresses.size(), 1u);
  EXPECT_EQ(hides, 0);
  // Either sign counts as done: the chart went by its finished flag with progress still 0, the
  // audio goes by progress 1.0 with the flag left unset by the test.
  audio->_progress = 1.0f;
  host->Step();
  EXPECT_TRUE(progresses->_downloadProgresses.empty());
  EXPECT_FALSE(progresses->_isCheckingProgress);
  EXPECT_EQ(hides, 1);
  // One more frame over the empty list shows that the popup is hidden once, not on every frame.
  host->Step();
  EXPECT_EQ(hides, 1);
}

}  // namespace
