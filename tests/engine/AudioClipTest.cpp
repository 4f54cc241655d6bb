/*
 * Exercises audio clips from loading to playback: whole loads, unloading and reloading, loads on
 * worker threads, and streamed MP3 files that decode piece by piece. Workers do the decoding, but
 * a load is completed by the host's frame loop, so tests step the host until a condition holds. A
 * whole decode of the same file is the usual reference, compared sample for sample. Several tests
 * destroy the host on purpose while work is pending, and whatever they inspect or let a worker
 * write afterwards is declared outside the host's scope.
 */
#include <gtest/gtest.h>

#include "support/WorkerWait.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/GameObject.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/io/Files.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/headless/VirtualAudioDevice.h"
#include "support/TempFolder.h"

namespace {

using engine::AudioClip;
using engine::AudioFileType;

std::string FixturePath(const std::string& name) {
  return std::string(DRAVONQUIL_SOURCE_DIR) + "/tests/fixtures/audio/" + name;
}

// An unreadable fixture gives an empty vector with no failure here; it shows up later, in the
// checks on the clip.
std::vector<unsigned char> Fixture(const std::string& name) {
  return engine::Files::ReadBytes(FixturePath(name)).value_or(std::vector<unsigned char>{});
}

// A load finishes during a host step, so waiting without stepping would not end. Callers assert
// the result before they look at the clip.
bool StepUntilDone(platform::HeadlessHost& host, const engine::AsyncOperation& op) {
  return testsupport::StepUntilWorkersDone(host, [&] { return op.isDone(); });
}

TEST(AudioClipTest, LoadsFromPathAddressAndMemory) {
  platform::HeadlessHost host;
  auto fromPath = AudioClip::LoadFromFile(FixturePath("tone440_mono_44k.mp3"));
  auto fromAddress = AudioClip::LoadFromFile("file://" + FixturePath("tone440_mono_44k.mp3"), AudioFileType::Mpeg);
  auto fromMemory = AudioClip::LoadFromMemory("download", Fixture("tone440_mono_44k.mp3"), AudioFileType::Mpeg);
  for (const auto& clip : {fromPath, fromAddress, fromMemory}) {
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->frequency(), 44100);
    // MP3 data comes in frames of 1152 samples, about 0.026 s at 44.1 kHz, so the tolerance leaves
    // room for one frame of padding.
    EXPECT_NEAR(clip->length(), 1.0, 0.03);
    EXPECT_EQ(clip->samples(), clip->pcm()->frames());
    EXPECT_DOUBLE_EQ(clip->length(), static_cast<double>(clip->samples()) / 44100);
  }
  // A clip from a file is named after the file without folder and extension; one from memory takes
  // the name it was given.
  EXPECT_EQ(fromPath->name(), "tone440_mono_44k");
  EXPECT_EQ(fromMemory->name(), "download");
  // The encoded bytes stay available beside the decoded samples, at their original size.
  ASSERT_NE(fromMemory->rawBytes(), nullptr);
  EXPECT_EQ(fromMemory->rawBytes()->size(), Fixture("tone440_mono_44k.mp3").size());
  // Identity: the same clip compares equal through every handle, another load of the same file does not.
  std::shared_ptr<AudioClip> again = fromPath;
  EXPECT_EQ(again, fromPath);
  EXPECT_NE(fromPath, fromAddress);
}

TEST(AudioClipTest, AddressesBecomePaths) {
  // Percent escapes are decoded, the scheme is matched in either case, a localhost host part is
  // dropped, and a plain path passes through unchanged.
  EXPECT_EQ(AudioClip::PathFromAddress("file:///tmp/a%20b.mp3"), "/tmp/a b.mp3");
  EXPECT_EQ(AudioClip::PathFromAddress("FILE://localhost/x/y.wav"), "/x/y.wav");
  EXPECT_EQ(AudioClip::PathFromAddress("/plain/path.mp3"), "/plain/path.mp3");
}

TEST(AudioClipTest, UnloadsAndReloadsItsData) {
  platform::HeadlessHost host;
  auto fromFile = AudioClip::LoadFromFile(FixturePath("tone440_16bit_stereo.wav"));
  auto fromBytes = AudioClip::LoadFromMemory("wav", Fixture("tone440_16bit_stereo.wav"));
  engine::AudioPcm pcm;
  pcm.samples = {0.1f, 0.2f};
  pcm.channels = 1;
  pcm.sampleRate = 8000;
  auto made = AudioClip::FromPcm("made", pcm);
  for (const auto& clip : {fromFile, fromBytes, made}) {
    ASSERT_NE(clip, nullptr);
    auto samples = clip->samples();
    EXPECT_TRUE(clip->UnloadAudioData());
    EXPECT_FALSE(clip->isLoaded());
    EXPECT_EQ(clip->loadState(), AudioClip::LoadState::Unloaded);
    // The length must survive unloading, so callers can still ask for it while the samples are
    // gone.
    EXPECT_EQ(clip->samples(), samples);
    // The clip made from raw samples has no encoded source to decode again, so its reload has to
    // report failure; the other two come back in full.
    EXPECT_EQ(clip->LoadAudioData(), clip != made);
    if (clip != made) {
      EXPECT_EQ(clip->pcm()->frames(), samples);
    }
  }
}

TEST(AudioClipTest, AWavClipIsCheckedAtLoadAndItsSamplesConvertedWhenFirstAskedFor) {
  platform::HeadlessHost host;
  for (const char* name :
       {"tone440_16bit_stereo.wav", "tone440_24bit_mono.wav", "tone440_8bit_mono.wav", "tone440_float_mono.wav"}) {
    SCOPED_TRACE(name);
    const auto bytes = Fixture(name);
    // Decoded directly, as the reference for both the format known up front and the samples
    // delivered later.
    const auto whole = engine::AudioDecoder::DecodeWav(bytes.data(), bytes.size());
    ASSERT_TRUE(whole.ok()) << whole.error;
    auto clip = AudioClip::LoadFromFile(FixturePath(name));
    ASSERT_NE(clip, nullptr);
    // Length and format are known, and the clip counts as loaded, before any sample is converted.
    EXPECT_TRUE(clip->isLoaded());
    EXPECT_EQ(clip->samples(), whole.pcm->frames());
    EXPECT_EQ(clip->channels(), whole.pcm->channels);
    EXPECT_EQ(clip->frequency(), whole.pcm->sampleRate);
    const auto pcm = clip->pcm();
    ASSERT_NE(pcm, nullptr);
    // An exact comparison: the deferred conversion has to give the same floats as the direct one,
    // not merely close ones.
    EXPECT_TRUE(pcm->samples == whole.pcm->samples);
    EXPECT_EQ(clip->pcm(), pcm) << "converted once";
  }
  // A WAV file that is cut short is still refused at load, with the reason.
  auto wav = Fixture("tone440_16bit_stereo.wav");
  std::string error;
  // Half the bytes leave the header announcing more data than there is, which can be noticed
  // without converting samples.
  EXPECT_EQ(AudioClip::LoadFromMemory("cut", {wav.begin(), wav.begin() + wav.size() / 2}, AudioFileType::Auto, &error),
            nullptr);
  EXPECT_NE(error.find("truncated"), std::string::npos) << error;
}

TEST(AudioClipTest, BrokenFilesGiveNoClipAndALoggedReason) {
  platform::HeadlessHost host;
  auto mp3 = Fixture("tone440_mono_44k.mp3");
  std::string error;
  EXPECT_EQ(AudioClip::LoadFromMemory("cut", {mp3.begin(), mp3.begin() + mp3.size() / 3}, AudioFileType::Mpeg, &error),
            nullptr);
  EXPECT_NE(error.find("truncated"), std::string::npos);
  EXPECT_TRUE(host.log().Contains(engine::Log::Level::Error, "cut"));
  // A file that cannot be read gets its own reason, distinct from one that was read but is cut
  // short.
  EXPECT_EQ(AudioClip::LoadFromFile(FixturePath("missing.mp3"), AudioFileType::Auto, &error), nullptr);
  EXPECT_NE(error.find("cannot read"), std::string::npos);
}

TEST(AudioClipTest, DecodesOnAWorkerAndFinishesOnTheFrameLoop) {
  platform::HeadlessHost host;
  auto load = AudioClip::LoadFromFileAsync("file://" + FixturePath("tone1k_stereo_48k.mp3"));
  int completions = 0;
  load->OnCompleted([&](engine::AsyncOperation&) { ++completions; });
  // Holds even if the worker is already through, because no frame has run yet to complete the
  // load.
  EXPECT_FALSE(load->isDone());
  ASSERT_TRUE(StepUntilDone(host, *load));
  ASSERT_TRUE(load->succeeded()) << load->error();
  EXPECT_FLOAT_EQ(load->progress(), 1.0f);
  ASSERT_NE(load->clip(), nullptr);
  EXPECT_EQ(load->clip()->channels(), 2);
  EXPECT_NEAR(load->clip()->length(), 0.5, 0.03);
  EXPECT_EQ(completions, 1);

  auto wav = Fixture("tone440_24bit_mono.wav");
  auto broken = AudioClip::LoadFromMemoryAsync("broken", {wav.begin(), wav.begin() + wav.size() / 2});
  int failures = 0;
  // Counts failed completions only, so the final 1 means that the callback ran and was told of the
  // failure.
  broken->OnCompleted([&](engine::AsyncOperation& op) { failures += op.succeeded() ? 0 : 1; });
  ASSERT_TRUE(StepUntilDone(host, *broken));
  EXPECT_EQ(broken->clip(), nullptr);
  EXPECT_NE(broken->error().find("truncated"), std::string::npos);
  // Extra frames after the end would expose a completion that is reported more than once.
  host.Step(3);
  EXPECT_EQ(failures, 1);
}

TEST(AudioClipTest, WorkersStillRunningAtShutdownAreJoined) {
  auto mp3 = Fixture("tone1k_stereo_48k.mp3");
  // Kept outside the block so that the load outlives the engine and can still be asked for its
  // state.
  std::shared_ptr<engine::AudioClipLoad> load;
  {
    platform::HeadlessHost host;
    load = AudioClip::LoadFromMemoryAsync("late", mp3);
  }
  // Nothing drained the queue, so the load is left unfinished, but nothing crashed.
  EXPECT_FALSE(load->isDone());
}

TEST(AudioClipTest, ALoadIsDoneByTheFrameItsJobStopsCounting) {
  platform::HeadlessHost host;
  auto& audio = host.engine().Get<engine::AudioSystem>();
  auto load = AudioClip::LoadFromFileAsync(FixturePath("tone440_mono_44k.mp3"));
  // The job counts from the moment it is requested, before any frame has run.
  EXPECT_TRUE(audio.HasWorkers());
  // Waits for the job count, not for the load. A job that stopped counting before its result was
  // handed over would leave the load unfinished at the next check.
  ASSERT_TRUE(testsupport::StepUntilWorkersDone(host, [&] { return !audio.HasWorkers(); }));
  EXPECT_TRUE(load->isDone());
  EXPECT_TRUE(load->succeeded()) << load->error();
}

TEST(AudioClipTest, DecodeJobsRunOnTheEnginesFewWorkerThreads) {
  platform::HeadlessHost host;
  auto& audio = host.engine().Get<engine::AudioSystem>();
  std::mutex mutex;
  std::set<std::thread::id> threads;
  int ran = 0;
  for (int i = 0; i < 8; ++i) {
    audio.RunWorker([&](const std::atomic<bool>&) {
      // The set and the counter are shared by jobs on different threads, hence the lock here and
      // again around the final checks.
      std::lock_guard lock(mutex);
      threads.insert(std::this_thread::get_id());
      ++ran;
    });
  }
  ASSERT_TRUE(testsupport::StepUntilWorkersDone(host, [&] { return !audio.HasWorkers(); }));
  std::lock_guard lock(mutex);
  EXPECT_EQ(ran, 8);
  EXPECT_LE(threads.size(), 2u);
  // No job may run on the thread that steps the frames, where a decode would hold up the loop.
  EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
}

TEST(AudioClipTest, ShutdownCancelsARunningJobAndWaitsForItToEnd) {
  struct Held {
    // Raises a flag when destroyed, which makes visible when the job's captured state is let go.
    explicit Held(bool* released) : released(released) {}
    ~Held() { *released = true; }
    bool* released;
  };
  // These are written by the worker while the host is being torn down, so they must outlive the
  // block that holds the host.
  std::atomic<bool> started{false};
  bool sawCancel = false;
  float volumeAfterCancel = -1.0f;
  bool released = false;
  {
    platform::HeadlessHost host;
    auto& audio = host.engine().Get<engine::AudioSystem>();
    auto held = std::make_shared<Held>(&released);
    audio.RunWorker([&, held](const std::atomic<bool>& cancel) {
      started = true;
      while (!cancel.load()) std::this_thread::yield();
      sawCancel = true;
      // The system waits for its jobs, so a cancelled job may still use it. The yields give a system
      // that did not wait the time to go, so the address sanitizer sees the use.
      for (int i = 0; i < 1000; ++i) std::this_thread::yield();
      volumeAfterCancel = audio.volume();
    });
    // Leaves the job's own copy as the last owner. The flag can then turn true only when the job
    // and its captures are destroyed.
    held.reset();
    // Shutdown must meet a job that is running, not one that is still queued, so the block is left
    // only after the job has reported its start.
    ASSERT_TRUE(testsupport::StepUntilWorkersDone(host, [&] { return started.load(); }));
  }
  // All were written on the worker; the teardown waited for them.
  EXPECT_TRUE(sawCancel);
  // The starting value was -1, so a 1 proves that the cancelled job did read the volume from the
  // system.
  EXPECT_FLOAT_EQ(volumeAfterCancel, 1.0f);
  EXPECT_TRUE(released);
}

TEST(AudioClipTest, LoadsQueuedAtShutdownAreLeftUnfinished) {
  auto mp3 = Fixture("tone1k_stereo_48k.mp3");
  std::vector<std::shared_ptr<engine::AudioClipLoad>> loads;
  {
    platform::HeadlessHost host;
    // More than the workers take at once, so some are still queued when the engine goes.
    for (int i = 0; i < 6; ++i) loads.push_back(AudioClip::LoadFromMemoryAsync("queued", mp3));
  }
  // Whether a worker had begun on a load or not, completing it takes a frame, and none was run.
  for (const auto& load : loads) EXPECT_FALSE(load->isDone());
}

std::string SongPath(const std::string& name) {
  return std::string(DRAVONQUIL_SOURCE_DIR) + "/assets/StreamingAssets/" + name;
}

TEST(AudioClipTest, AStreamedMp3IsReadyAfterItsFirstPieceAndDecodesTheRestOnceFirstPlayed) {
  for (const std::string& path :
       {FixturePath("tone440_mono_44k.mp3"), FixturePath("tone1k_stereo_48k.mp3"), SongPath("MaryLamb_WexoCats.mp3"),
        SongPath("TwinkleTwinkle_WexoCats.mp3"), SongPath("TwinkleTwinkle_WexoCats_preview.mp3")}) {
    SCOPED_TRACE(path);
    // Frames wait for their worker jobs, as in the headless executable, so every piece comes in
    // on a known frame.
    platform::HeadlessHost::Options options;
    options.waitForWorkers = true;
    platform::HeadlessHost host(options);
    // The reference for this path: the streamed clip must end up with the same format, length and
    // samples.
    auto whole = AudioClip::LoadFromFile(path);
    ASSERT_NE(whole, nullptr);
    auto load = AudioClip::StreamFromFileAsync("file://" + path);
    ASSERT_TRUE(StepUntilDone(host, *load));
    ASSERT_TRUE(load->succeeded()) << load->error();
    auto clip = load->clip();
    // The full length is known as soon as the load completes, although only the first piece has
    // been decoded.
    EXPECT_EQ(clip->samples(), whole->samples());
    EXPECT_EQ(clip->frequency(), whole->frequency());
    EXPECT_EQ(clip->channels(), whole->channels());
    EXPECT_TRUE(clip->isLoaded());
    const auto pcm = clip->pcm();
    ASSERT_NE(pcm->fill, nullptr);
    // Short tones may fit largely or wholly into the first piece, so the limit of a tenth applies
    // only to files longer than ten seconds.
    if (whole->length() > 10.0) {
      EXPECT_LT(pcm->fill->ready.load(), clip->samples() / 10) << "a song plays before most of it is decoded";
    }
    // Loaded but never played (a song waiting on the home screen): the rest waits.
    const std::int64_t firstPiece = pcm->fill->ready.load();
    host.Step(30);
    // Frames wait for their worker jobs here, so a decode started without playback would have
    // moved this count within the thirty steps.
    EXPECT_EQ(pcm->fill->ready.load(), firstPiece);
    // Played, even muted, it decodes to the end.
    auto* source = engine::GameObject::Create("Song")->AddComponent<engine::AudioSource>();
    source->SetClip(clip);
    source->SetMute(true);
    source->Play();
    ASSERT_TRUE(
        testsupport::StepUntilWorkersDone(host, [&] { return pcm->fill->ready.load() >= pcm->playableFrames(); }));
    EXPECT_EQ(pcm->fill->ready.load(), whole->samples());
    EXPECT_EQ(pcm->playableFrames(), whole->samples());
    EXPECT_EQ(clip->samples(), whole->samples());
    // Compares the 16-bit samples one for one, so a fault where two pieces meet would show.
    EXPECT_TRUE(pcm->samples16 == whole->pcm()->samples16);
  }
}

TEST(AudioClipTest, AStreamedSongSoundsAsTheWholeDecodeFromItsFirstFrame) {
  const std::string path = SongPath("MaryLamb_WexoCats.mp3");
  // Each run gets a host of its own, so the two captures start from the same state and differ only
  // in how the clip was loaded.
  auto listen = [&](bool streamed) {
    platform::HeadlessHost::Options options;
    options.waitForWorkers = true;
    platform::HeadlessHost host(options);
    std::shared_ptr<AudioClip> clip;
    if (streamed) {
      auto load = AudioClip::StreamFromFileAsync(path);
      EXPECT_TRUE(StepUntilDone(host, *load));
      clip = load->clip();
    } else {
      clip = AudioClip::LoadFromFile(path);
    }
    // Returns an empty capture instead of playing a null clip; the size check after both runs then
    // fails.
    if (!clip) return std::vector<float>{};
    auto* source = engine::GameObject::Create("Song")->AddComponent<engine::AudioSource>();
    source->SetClip(clip);
    source->Play();
    // Capture is switched on before the first step after Play, so the opening samples are
    // included.
    host.audioDevice()->SetCapture(true);
    // Play right away: the pieces must keep ahead of it.
    host.StepSeconds(3.0);
    EXPECT_FALSE(host.log().Contains("ran ahead of its decode"));
    return host.audioDevice()->captured();
  };
  const std::vector<float> whole = listen(false);
  const std::vector<float> streamed = listen(true);
  // Two empty captures would have equal sizes, so a minimum of 192,000 values is required first.
  ASSERT_GT(whole.size(), 48000u * 2u * 2u);
  ASSERT_EQ(streamed.size(), whole.size());
  double energy = 0.0;
  for (size_t k = 0; k < whole.size(); ++k) {
    ASSERT_EQ(streamed[k], whole[k]) << "sample " << k;
    // Two silent captures would also match sample for sample. The summed squares show that there
    // was sound to compare.
    energy += whole[k] * whole[k];
  }
  EXPECT_GT(energy, 1.0) << "the song was heard";
}

TEST(AudioClipTest, AStreamedLoadOfABrokenOrMissingFileFailsWithItsReasonAndAWavLoadsWhole) {
  TempFolder dir;
  auto mp3 = Fixture("tone440_mono_44k.mp3");
  const std::string cut = dir / "cut.mp3";
  ASSERT_TRUE(engine::Files::WriteBytesAtomic(cut, {mp3.begin(), mp3.begin() + mp3.size() / 3}));
  struct Case {
    std::string path;
    const char* error;  // null: loads
  };
  const Case cases[] = {
      {cut, "truncated"},
      {dir / "missing.mp3", "cannot read"},
      {FixturePath("tone440_16bit_stereo.wav"), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // A fresh host for each case keeps its log free of errors from the case before.
    platform::HeadlessHost host;
    auto load = AudioClip::StreamFromFileAsync(c.path);
    ASSERT_TRUE(StepUntilDone(host, *load));
    if (!c.error) {
      ASSERT_TRUE(load->succeeded()) << load->error();
      // A WAV file goes through the same streaming call but has to arrive complete, with the
      // samples of an ordinary load.
      auto whole = AudioClip::LoadFromFile(c.path);
      EXPECT_TRUE(load->clip()->pcm()->samples == whole->pcm()->samples);
      continue;
    }
    EXPECT_FALSE(load->succeeded());
    EXPECT_EQ(load->clip(), nullptr);
    EXPECT_NE(load->error().find(c.error), std::string::npos) << load->error();
    EXPECT_TRUE(host.log().Contains(engine::Log::Level::Error, c.error));
  }
}

}  // namespace
