/*
 * Exercises DownloadManager's static path, download and load functions against a loopback server
 * that can answer in full, cut an answer short, or hold it at given byte counts until Release.
 * Tests set up answers and listeners first, start a call, then step frames through Wait until its
 * callback has run. Time is kept apart from network progress: Wait lets none pass, while
 * AdvanceRealTime moves the clock that the stall watchdog reads, unless a transfer clock has been
 * set in its place. Failure reaches an audio caller as a null clip and a file caller as false, and
 * the tests then check that no file stays behind.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/audio/AudioClip.h"
#include "engine/io/Files.h"
#include "engine/net/Reachability.h"
#include "engine/storage/Paths.h"
#include "songs/CatalogueFixture.h"
#include "songs/DownloadManager.h"
#include "support/GameTest.h"
#include "support/LoopbackHttpServer.h"
#include "support/MidiWriter.h"

using catalogue_test::FakeMp3Bytes;
using catalogue_test::Mp3Bytes;
using engine::Reachability;

namespace {

// A failed load also calls back, with a null clip, so the count is what tells a failure from a
// callback that has not come yet.
struct AudioOutcome {
  int calls = 0;
  SongAudioClipPtr clip;
};

class DownloadTest : public testsupport::GameTest {
 protected:
  // Only for ids that are plain names: a refused id gives an empty optional, which must not be
  // dereferenced.
  std::string Target(const std::string& id) { return *DownloadManager::GetAudioPath(id); }
  // Waits for the network worker without letting the clock run, so no watchdog fires meanwhile.
  bool Wait(const std::function<bool()>& done) {
    for (int i = 0; i < 2'000'000; ++i) {
      if (done()) return true;
      host->StepWith(0.0);
      std::this_thread::yield();
    }
    return done();
  }

  // Makes the manager see a network whatever the machine has. A test that needs none puts a second
  // override over it for its own scope.
  Reachability::ScopedOverride online{Reachability::Status::ViaLocalNetwork};
  testsupport::LoopbackHttpServer server;
};

// A chart the game reads, padded with a text event to exactly size bytes, so that a downloaded
// chart is checked as one and still takes long enough to pause in.
std::string PaddedChartBytes(size_t size) {
  auto build = [](size_t filler) {
    testing_support::MidiWriter w(1, 480);
    const int t = w.AddTrack();
    w.Meta(t, 0, 0x01, std::vector<std::uint8_t>(filler, 'x'));
    w.Note(t, 0, 120, 96, 90);
    w.Note(t, 480, 120, 98, 90);
    const auto bytes = w.Bytes();
    return std::string(bytes.begin(), bytes.end());
  };
  // The overhead is all that is not filler. If it were 60 bytes for a size of 100000, the second
  // build would use 99940 bytes of filler and come out at exactly 100000. The filler's length is
  // stored in a field that grows with its value, so measuring with a filler close to the final one
  // keeps that field equally wide. The size must be larger than the overhead, or the unsigned
  // subtraction wraps.
  const size_t overhead = build(size).size() - size;
  return build(size - overhead);
}

}  // namespace

TEST_F(DownloadTest, SongFilesLiveUnderSongsOfTheDataFolder) {
  const std::string songs = engine::Paths::persistentDataPath() + "/Songs/";
  EXPECT_EQ(DownloadManager::GetDataPath("abc"), songs + "abc.mid");
  EXPECT_EQ(DownloadManager::GetAudioPath("abc"), songs + "abc.mp3");
  EXPECT_EQ(DownloadManager::GetPreviewPath("abc"), songs + "abc_preview.mp3");
  EXPECT_EQ(DownloadManager::GetAudioPathForLoading("abc"), "file://" + songs + "abc.mp3");
}

TEST_F(DownloadTest, RefusesIdsThatAreNotPlainNames) {
  // A step to the parent, a separator inside the name, the bare parent and the empty name. The log
  // is captured anew for each, so every id has to cause its own refusal line.
  for (const char* id : {"../escape", "a/b", "..", ""}) {
    SCOPED_TRACE(id);
    engine::Log::Capture log;
    EXPECT_FALSE(DownloadManager::GetDataPath(id));
    EXPECT_FALSE(DownloadManager::GetAudioPath(id));
    EXPECT_FALSE(DownloadManager::CheckDownloadedData(id));
    EXPECT_TRUE(log.Contains("Refused"));
  }
}

TEST_F(DownloadTest, WithoutNetworkNothingStartsAndFailureComesAtOnce) {
  Reachability::ScopedOverride offline(Reachability::Status::None);
  int starts = 0, completes = 0;
  std::vector<bool> fileEvents;
  DownloadManager::OnDownloadStart.Add([&](const std::string&) { ++starts; });
  DownloadManager::OnAudioDownloadComplete.Add([&](const std::string&, SongAudioClipPtr) { ++completes; });
  DownloadManager::OnFileDownloadComplete.Add([&](const std::string&, bool ok) { fileEvents.push_back(ok); });
  AudioOutcome audio;
  DownloadManager::DownloadAudio(server.Url("/a.mp3"), Target("a"), "songDownload.a", [&](SongAudioClipPtr clip) {
    ++audio.calls;
    audio.clip = clip;
  });
  std::optional<bool> file;
  DownloadManager::DownloadFile(server.Url("/a.mid"), *DownloadManager::GetDataPath("a"), nullptr,
                                [&](bool ok) { file = ok; });
  // No frame has been stepped since the calls, so both callbacks ran inside them. The file
  // download also raised its completion event with false, while the failed audio raised neither
  // start nor completion.
  EXPECT_EQ(audio.calls, 1);
  EXPECT_EQ(audio.clip, nullptr);
  EXPECT_EQ(file, false);
  EXPECT_EQ(starts, 0);
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(fileEvents, std::vector<bool>{false});
  EXPECT_EQ(server.Hits("/a.mp3"), 0);
}

TEST_F(DownloadTest, AudioDownloadCallsBackFirstThenRaisesCompletionWithTheSameClip) {
  const std::string mp3 = Mp3Bytes();
  ASSERT_FALSE(mp3.empty());
  server.Serve("/a.mp3", mp3);
  std::vector<std::string> order;
  SongAudioClipPtr fromEvent, fromCallback;
  std::vector<float> progress;
  // The event is shared by all downloads, so the id picks out this one.
  DownloadManager::OnDownloadProgress.Add([&](const std::string& id, float p) {
    if (id == "songDownload.a") progress.push_back(p);
  });
  DownloadManager::OnAudioDownloadComplete.Add([&](const std::string& id, SongAudioClipPtr clip) {
    order.push_back("event:" + id);
    fromEvent = clip;
  });
  DownloadManager::DownloadAudio(server.Url("/a.mp3"), Target("a"), "songDownload.a", [&](SongAudioClipPtr clip) {
    order.push_back("callback");
    fromCallback = clip;
  });
  // Waits for both entries, since stopping at the callback could miss the event that follows it.
  ASSERT_TRUE(Wait([&] { return order.size() == 2; }));
  EXPECT_EQ(order, (std::vector<std::string>{"callback", "event:songDownload.a"}));
  ASSERT_TRUE(fromCallback);
  // The same pointer, not merely equal audio: listener and caller share one decoded clip.
  EXPECT_EQ(fromCallback, fromEvent);
  // The clip is decoded already, so the song player gets playable audio.
  ASSERT_TRUE(fromCallback->clip);
  EXPECT_GT(fromCallback->clip->samples(), 0);
  EXPECT_GT(fromCallback->clip->length(), 0.0);
  EXPECT_EQ(fromCallback->path, Target("a"));
  EXPECT_EQ(engine::Files::FileSize(Target("a")), mp3.size());
  EXPECT_FALSE(progress.empty());
  EXPECT_EQ(DownloadManager::ActiveDownloadCount(), 0);
}

TEST_F(DownloadTest, ErrorAnswersCutTransfersAndNonAudioLeaveNoFile) {
  server.Serve("/missing", "<html>not here</html>", 404, "text/html");
  server.ServeCut("/cut", FakeMp3Bytes(100000), 40000);
  server.Serve("/page", "<html>an error page with status 200</html>", 200, "text/html");
  server.Serve("/empty", "", 200);
  // Looks like MP3 at the start but holds no audio frame: only decoding tells.
  server.Serve("/fake.mp3", FakeMp3Bytes(100000));
  // Every round uses the same target path, so a file left by one bad answer would be caught by the
  // check in that round. Some answers fail as transfers and others only when the saved file is
  // loaded, hence the two accepted log lines.
  for (const char* path : {"/missing", "/cut", "/page", "/empty", "/fake.mp3"}) {
    SCOPED_TRACE(path);
    engine::Log::Capture log;
    AudioOutcome audio;
    DownloadManager::DownloadAudio(server.Url(path), Target("a"), "songDownload.a", [&](SongAudioClipPtr clip) {
      ++audio.calls;
      audio.clip = clip;
    });
    ASSERT_TRUE(Wait([&] { return audio.calls > 0; }));
    EXPECT_EQ(audio.calls, 1);
    EXPECT_EQ(audio.clip, nullptr);
    EXPECT_FALSE(engine::Files::Exists(Target("a")));
    EXPECT_TRUE(log.Contains("Download error: ") || log.Contains("Can not load downloaded file, will be deleted: "));
  }
  std::optional<bool> file;
  DownloadManager::DownloadFile(server.Url("/missing"), *DownloadManager::GetDataPath("a"), nullptr,
                                [&](bool ok) { file = ok; });
  ASSERT_TRUE(Wait([&] { return file.has_value(); }));
  EXPECT_FALSE(*file);
  EXPECT_FALSE(engine::Files::Exists(*DownloadManager::GetDataPath("a")));
}

TEST_F(DownloadTest, StalledDownloadFailsAfterTenSecondsOfRealTimeEvenAtTimeScaleZero) {
  const std::string body = FakeMp3Bytes(100000);
  server.ServePaced("/slow.mid", body, {40000});
  // With game time frozen, a watchdog that counted scaled time would never fire.
  engine::Time::SetTimeScale(0.0f);
  std::vector<float> seen;
  std::optional<bool> first, second;
  const std::string target = *DownloadManager::GetDataPath("slow");
  DownloadManager::DownloadFile(
      server.Url("/slow.mid"), target, [&](float p) { seen.push_back(p); }, [&](bool ok) { first = ok; });
  // A second caller for the same file waits on the same transfer and hears the same outcome.
  DownloadManager::DownloadFile(server.Url("/slow.mid"), target, nullptr, [&](bool ok) { second = ok; });
  // The server holds at 40000 of 100000 bytes, so 0.4 is as far as progress gets. Waiting for it
  // makes sure the last bytes have arrived before the clock is moved.
  ASSERT_TRUE(Wait([&] { return !seen.empty() && seen.back() >= 0.4f; }));
  engine::Log::Capture log;
  host->AdvanceRealTime(9.0);
  host->Step();
  EXPECT_FALSE(first.has_value());
  // 9.0 seconds were still under the limit of ten; with these 1.5 the silence reaches 10.5 and the
  // transfer fails for both callers.
  host->AdvanceRealTime(1.5);
  host->Step();
  ASSERT_TRUE(first.has_value());
  EXPECT_FALSE(*first);
  EXPECT_EQ(second, false);
  EXPECT_TRUE(log.Contains(engine::Log::Level::Error, "Download timeout"));
  EXPECT_FALSE(engine::Files::Exists(target));
  // The rest of the body is let go after the failure, and thirty frames show that late bytes do
  // not bring the file back.
  server.Release();
  for (int i = 0; i < 30; ++i) host->Step();
  EXPECT_FALSE(engine::Files::Exists(target));
  engine::Time::SetTimeScale(1.0f);
}

// A run stepping far faster than real time (the headless executable) times transfers on the
// machine's clock: a download paused for a moment of real time is not a stall, however many
// virtual seconds the frames counted meanwhile.
TEST_F(DownloadTest, TransfersOnTheMachineClockOutlastAFastVirtualClock) {
  const std::string body = PaddedChartBytes(100000);
  server.ServePaced("/paused.mid", body, {40000});
  // The engine is given a pointer to this local clock, so the pointer is reset to null before the
  // test ends.
  engine::SteadyClock machine;
  host->engine().SetTransferClock(&machine);
  std::vector<float> seen;
  std::optional<bool> done;
  const std::string target = *DownloadManager::GetDataPath("paused");
  DownloadManager::DownloadFile(
      server.Url("/paused.mid"), target, [&](float p) { seen.push_back(p); }, [&](bool ok) { done = ok; });
  ASSERT_TRUE(Wait([&] { return !seen.empty() && seen.back() >= 0.4f; }));
  // Forty virtual seconds, four times the stall limit, pass in a moment of machine time. The
  // download must still be pending afterwards.
  for (int i = 0; i < 4; ++i) {
    host->AdvanceRealTime(10.0);
    host->Step();
  }
  EXPECT_FALSE(done.has_value());
  server.Release();
  ASSERT_TRUE(Wait([&] { return done.has_value(); }));
  EXPECT_TRUE(*done);
  host->engine().SetTransferClock(nullptr);
}

TEST_F(DownloadTest, ProgressingDownloadIsNeverStoppedByTheWatchdog) {
  const std::string body = PaddedChartBytes(120000);
  ASSERT_EQ(body.size(), 120000u);
  server.ServePaced("/steady.mid", body, {30000, 60000, 90000});
  std::optional<bool> done;
  std::vector<float> seen;
  DownloadManager::DownloadFile(
      server.Url("/steady.mid"), *DownloadManager::GetDataPath("steady"), [&](float p) { seen.push_back(p); },
      [&](bool ok) { done = ok; });
  // The marks match the pauses: 30000, 60000 and 90000 of 120000 bytes are 0.25, 0.5 and 0.75.
  // Each pause lasts 8 seconds, below the limit of ten, but together they make 24, so the download
  // survives only if arriving bytes restart the count. One Release ends one pause.
  for (float mark : {0.25f, 0.5f, 0.75f}) {
    ASSERT_TRUE(Wait([&] { return !seen.empty() && seen.back() >= mark; }));
    host->AdvanceRealTime(8.0);
    host->Step();
    EXPECT_FALSE(done.has_value());
    server.Release();
  }
  ASSERT_TRUE(Wait([&] { return done.has_value(); }));
  EXPECT_TRUE(*done);
  EXPECT_EQ(engine::Files::FileSize(*DownloadManager::GetDataPath("steady")), body.size());
}

TEST_F(DownloadTest, DeviceAudioLoadsDecodedOnALaterFrameAndBrokenFilesGiveNone) {
  const std::string fixtures = std::string(DRAVONQUIL_SOURCE_DIR) + "/tests/fixtures/audio/";
  ASSERT_TRUE(engine::Files::WriteTextAtomic(data / "fake.mp3", FakeMp3Bytes(50000)));
  struct Case {
    std::string address;
    bool loads;
    std::string shown;  // in the log line: from the data folder, else the name alone
  };
  // Plain paths and file addresses are mixed on purpose, as LoadAudio has to take both. The two
  // failures differ: one file exists but cannot be decoded, the other is absent.
  const Case cases[] = {
      {fixtures + "tone1k_stereo_48k.mp3", true, "tone1k_stereo_48k.mp3"},
      {"file://" + fixtures + "tone440_16bit_stereo.wav", true, "tone440_16bit_stereo.wav"},
      {data / "fake.mp3", false, "fake.mp3"},
      {"file://" + (data / "absent.mp3"), false, "absent.mp3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    engine::Log::Capture log;
    AudioOutcome audio;
    DownloadManager::LoadAudio(c.address, [&](SongAudioClipPtr clip) {
      ++audio.calls;
      audio.clip = clip;
    });
    EXPECT_EQ(audio.calls, 0);  // decoded off the frame
    ASSERT_TRUE(Wait([&] { return audio.calls > 0; }));
    EXPECT_EQ(audio.calls, 1);
    EXPECT_EQ(audio.clip != nullptr, c.loads);
    if (c.loads) {
      ASSERT_TRUE(audio.clip->clip);
      EXPECT_GT(audio.clip->clip->samples(), 0);
      EXPECT_TRUE(log.Contains("Load audio " + c.shown + " result=SongAudioClip(" + c.shown));
    } else {
      EXPECT_TRUE(log.Contains("Load audio failed: " + c.shown + " error:"));
    }
    // The log may carry the short name only, never the folder in front of it.
    EXPECT_FALSE(log.Contains(fixtures));
    EXPECT_FALSE(log.Contains(data.path()));
  }
}
