/*
 * Checks how DownloadManager ends downloads that are too slow, stop midway or arrive incomplete,
 * for charts and for audio. A loopback server sends the bytes in wall time while the test moves
 * the host's clock by hand, so limits of many seconds pass quickly and only when wanted. Tests
 * wait for network activity with the clock held still, then advance it and look at the callbacks,
 * the log and the files left on disk.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/io/Files.h"
#include "engine/net/Reachability.h"
#include "songs/CatalogueFixture.h"
#include "songs/DownloadManager.h"
#include "support/GameTest.h"
#include "support/LoopbackHttpServer.h"

using catalogue_test::ChartBytes;
using catalogue_test::FakeMp3Bytes;
using catalogue_test::Mp3Bytes;
using engine::Reachability;

namespace {

// One download of either kind, seen the same way: its progress and how it ended.
struct Outcome {
  // Counted so that a download reporting its end twice is caught.
  int calls = 0;
  bool ok = false;
  float progress = 0.0f;
  // Audio progress arrives through a shared event that outlives this object, so the handler
  // registered under its address must go with it. The guard covers an engine that has already been
  // taken down.
  ~Outcome() {
    if (engine::Engine::TryCurrent()) DownloadManager::OnDownloadProgress->RemoveOwner(this);
  }
};

class DownloadLimitsTest : public testsupport::GameTest {
 protected:
  // Waits for the network worker without letting the clock run, so no watchdog fires meanwhile.
  bool Wait(const std::function<bool()>& done) {
    // Bounded by a count of passes, since the host's clock stands still here. Yielding gives the
    // server and worker threads a chance to run, and the last check catches a result from the
    // final step.
    for (int i = 0; i < 2'000'000; ++i) {
      if (done()) return true;
      host->StepWith(0.0);
      std::this_thread::yield();
    }
    return done();
  }

  // Hides the difference between the two kinds: audio reports progress through the shared event,
  // filtered by id, and charts through their own callback. The callbacks keep a reference to out,
  // which must outlive the download.
  void Start(bool audio, const std::string& url, const std::string& target, Outcome& out) {
    if (audio) {
      DownloadManager::OnDownloadProgress.Add(
          [&out](const std::string& id, float p) {
            if (id == "songDownload.limits") out.progress = p;
          },
          &out);
      DownloadManager::DownloadAudio(url, target, "songDownload.limits", [&out](SongAudioClipPtr clip) {
        ++out.calls;
        out.ok = clip != nullptr;
      });
    } else {
      DownloadManager::DownloadFile(
          url, target, [&out](float p) { out.progress = p; },
          [&out](bool ok) {
            ++out.calls;
            out.ok = ok;
          });
    }
  }

  // The path is dereferenced unchecked, so the id must be one for which the manager has a path.
  static std::string Target(bool audio, const std::string& id) {
    return audio ? *DownloadManager::GetAudioPath(id) : *DownloadManager::GetDataPath(id);
  }

  // The id "x" serves only to find the folder. The check waits because the partial file may be
  // removed a little after the failure is reported.
  bool NoUnfinishedFile() {
    const std::string folder = engine::Files::Parent(Target(false, "x"));
    return Wait([&] { return engine::Files::ListFiles(folder, ".part").empty(); });
  }

  // Reports a working connection while the fixture lives, whatever network the machine has.
  Reachability::ScopedOverride online{Reachability::Status::ViaLocalNetwork};
};

// Data keeps coming, so the stall watchdog stays quiet and only the limit on the whole download
// can end it.
TEST_F(DownloadLimitsTest, TricklingDownloadFailsOnceAtItsOverallLimit) {
  struct Case {
    bool audio;
    const char* path;
    double limit;
  };
  const Case cases[] = {
      {false, "/trickle.mid", DownloadManager::kChartLimitSeconds},
      {true, "/trickle.mp3", DownloadManager::kAudioLimitSeconds},
  };
  // Under the stall limit, so only the overall limit can end the download.
  constexpr double kStep = 8.0;
  // Stops the build if the stall limit is ever lowered so far that one step could trigger it.
  static_assert(kStep + 0.5 < DownloadManager::kStallSeconds);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    testsupport::LoopbackHttpServer server;
    server.ServeTrickle(c.path, FakeMp3Bytes(3000), std::chrono::milliseconds(5));
    const std::string target = Target(c.audio, "trickle");
    engine::Log::Capture log;
    Outcome out;
    const double start = host->clock().Now();
    Start(c.audio, server.Url(c.path), target, out);
    // Each step waits for a byte, then moves real time on by less than the stall limit.
    while (host->clock().Now() - start + kStep < c.limit) {
      const float seen = out.progress;
      // New data has to be seen before each jump of the clock, or the silent stretches would add
      // up to a stall.
      ASSERT_TRUE(Wait([&] { return out.progress > seen; }));
      host->AdvanceRealTime(kStep);
      host->Step();
      ASSERT_EQ(out.calls, 0) << "ended after " << host->clock().Now() - start << " s";
    }
    const float seen = out.progress;
    ASSERT_TRUE(Wait([&] { return out.progress > seen; }));
    // Covers what is left and 0.1 s more. With a limit of 60 s, for example, steps of 8 s stop at
    // 56, since another would reach 64, and this adds 4.1.
    host->AdvanceRealTime(c.limit - (host->clock().Now() - start) + 0.1);
    host->Step();
    EXPECT_EQ(out.calls, 1);
    EXPECT_FALSE(out.ok);
    // The limit is cast to a whole number because the message prints it without decimals.
    const std::string line = "Download error: Download took longer than " +
                             std::to_string(static_cast<long long>(c.limit)) + " s url = " + server.Url(c.path);
    EXPECT_TRUE(log.Contains(line)) << line;
    EXPECT_FALSE(log.Contains("Download timeout"));
    EXPECT_TRUE(NoUnfinishedFile());
    // Further steps would reveal a second completion or a file written late.
    host->Step(30);
    EXPECT_EQ(out.calls, 1);
    EXPECT_FALSE(engine::Files::Exists(target));
    EXPECT_EQ(DownloadManager::ActiveDownloadCount(), 0);
  }
}

// Stall time is measured in real time, so a paused or sped-up game neither delays nor hastens the
// report.
TEST_F(DownloadLimitsTest, StallIsReportedAtTenSecondsOfRealTimeWhateverGameTimeDoes) {
  struct Case {
    float timeScale;
  };
  // At 25 the game's clock passes ten seconds after 0.4 s of real time.
  const Case cases[] = {{0.0f}, {1.0f}, {25.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timeScale);
    testsupport::LoopbackHttpServer server;
    // Sends 40000 of 100000 bytes and then holds, so progress stops at 0.4. Waiting for that value
    // makes the measured time begin after the last byte.
    server.ServePaced("/stall.mid", FakeMp3Bytes(100000), {40000});
    engine::Time::SetTimeScale(c.timeScale);
    Outcome out;
    Start(false, server.Url("/stall.mid"), Target(false, "stall"), out);
    ASSERT_TRUE(Wait([&] { return out.progress >= 0.4f; }));
    engine::Log::Capture log;
    const double stalledAt = host->clock().Now();
    const double gameStart = engine::Time::time();
    // Stops one step short of the limit, so every step up to there must pass without a report.
    while (host->clock().Now() - stalledAt + host->deltaTime() < DownloadManager::kStallSeconds) {
      host->Step();
      ASSERT_EQ(out.calls, 0) << "reported after " << host->clock().Now() - stalledAt << " s of real time";
    }
    const double gameElapsed = engine::Time::time() - gameStart;
    // Only the fast case outruns the limit in game time, which shows that the game's clock is not
    // the one used.
    if (c.timeScale > 1.0f) {
      EXPECT_GT(gameElapsed, DownloadManager::kStallSeconds);
    }
    ASSERT_TRUE(host->StepUntil([&] { return out.calls > 0; }, 3));
    EXPECT_GE(host->clock().Now() - stalledAt, DownloadManager::kStallSeconds);
    EXPECT_FALSE(out.ok);
    EXPECT_TRUE(log.Contains(engine::Log::Level::Error, "Download timeout"));
    EXPECT_FALSE(engine::Files::Exists(Target(false, "stall")));
    // The time scale is shared by the whole engine, so it is put back before the next case.
    engine::Time::SetTimeScale(1.0f);
  }
}

// Half a file is refused whether or not the transfer looked complete, because the content has to
// decode before it counts.
TEST_F(DownloadLimitsTest, CutChartsAndCutAudioAreRefusedDeletedAndFetchedAgain) {
  const auto chart = ChartBytes();
  const std::string chartText(chart.begin(), chart.end());
  const std::string mp3 = Mp3Bytes();
  ASSERT_FALSE(mp3.empty());
  struct Case {
    const char* path;
    bool audio;
    bool announcesLength;
    std::string body;
  };
  const Case cases[] = {
      {"/cut.mid", false, false, chartText},
      {"/short.mid", false, true, chartText},
      {"/cut.mp3", true, false, mp3},
      {"/short.mp3", true, true, mp3},
      // Fetched by the plain file download, audio is still decoded before it counts.
      {"/cut-file.mp3", false, false, mp3},
  };
  testsupport::LoopbackHttpServer server;
  for (const Case& c : cases) {
    const size_t cut = c.body.size() / 2;
    if (c.announcesLength) {
      // The length told matches the bytes sent, so the transfer itself looks whole.
      server.Serve(c.path, c.body.substr(0, cut));
    } else {
      server.ServeCutWithoutLength(c.path, c.body, cut);
    }
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Takes the text between the slash and the dot: in "/cut-file.mp3" the dot is at index 9,
    // which leaves "cut-file".
    const std::string id = std::string(c.path + 1, c.path + std::string(c.path).find('.'));
    // The extension decides as well as the flag, so audio fetched as a plain file still gets an
    // audio path.
    const std::string target = Target(c.audio || std::string(c.path).ends_with(".mp3"), id);
    // The second attempt shows that the first left nothing behind: hits add up to 1 and then 2,
    // which a kept file would prevent.
    for (int attempt = 1; attempt <= 2; ++attempt) {
      engine::Log::Capture log;
      Outcome out;
      if (c.audio) {
        Start(true, server.Url(c.path), target, out);
      } else {
        DownloadManager::DownloadFile(server.Url(c.path), target, nullptr, [&out](bool ok) {
          ++out.calls;
          out.ok = ok;
        });
      }
      ASSERT_TRUE(Wait([&] { return out.calls > 0; }));
      EXPECT_EQ(out.calls, 1);
      EXPECT_FALSE(out.ok);
      EXPECT_TRUE(
          log.Contains("Can not load downloaded file, will be deleted: Songs/" + engine::Files::FileName(target)));
      EXPECT_FALSE(engine::Files::Exists(target));
      EXPECT_FALSE(DownloadManager::CheckDownloadedData(id));
      EXPECT_FALSE(DownloadManager::CheckDownloadedAudio(id));
      // Nothing kept, so the next try goes to the network again.
      EXPECT_EQ(server.Hits(c.path), attempt);
    }
  }
}

// The counterpart to the cut files: the cut is placed at the full size, so nothing is missing but
// the length header, and that alone is no reason to refuse.
TEST_F(DownloadLimitsTest, WholeChartDownloadedWithoutLengthCounts) {
  const auto chart = ChartBytes();
  const std::string body(chart.begin(), chart.end());
  testsupport::LoopbackHttpServer server;
  server.ServeCutWithoutLength("/whole.mid", body, body.size());
  // Empty until the callback runs, so a failure is not mistaken for a download still under way.
  std::optional<bool> done;
  DownloadManager::DownloadFile(server.Url("/whole.mid"), Target(false, "whole"), nullptr, [&](bool ok) { done = ok; });
  ASSERT_TRUE(Wait([&] { return done.has_value(); }));
  EXPECT_TRUE(*done);
  EXPECT_TRUE(DownloadManager::CheckDownloadedData("whole"));
  EXPECT_EQ(engine::Files::FileSize(Target(false, "whole")), body.size());
}

}  // namespace
