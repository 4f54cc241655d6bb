#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/sdl/SdlAudioDevice.h"
#include "platform/sdl/SdlAudioDeviceEvents.h"

namespace {

using engine::AudioSystem;

std::shared_ptr<engine::AudioClip> Silence(double seconds) {
  engine::AudioPcm pcm;
  pcm.channels = 1;
  pcm.sampleRate = 48000;
  pcm.samples.assign(static_cast<size_t>(seconds * 48000), 0.0f);
  return engine::AudioClip::FromPcm("silence", std::move(pcm));
}

// A real device on a real clock, so this one test runs in real time (about 1.5 s).
TEST(SdlAudioDeviceTest, SongClockIsMonotonicAndStepsWithRealTime) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  engine::SteadyClock clock;
  engine::Engine engine(clock);
  auto& audio = engine.Get<AudioSystem>();
  audio.SetDeviceFactory(platform::SdlAudioDevice::Factory());
  // Without an SDL driver the system plays into its silent output instead.
  if (!audio.EnsureOpen() || !dynamic_cast<platform::SdlAudioDevice*>(audio.device())) {
    GTEST_SKIP() << "no SDL audio driver here";
  }
  EXPECT_GT(audio.outputLatency(), 0.0);
  EXPECT_FALSE(audio.device()->name().empty());

  constexpr float kPitch = 1.25f;
  auto* source = engine::GameObject::Create("Song")->AddComponent<engine::AudioSource>();
  source->SetClip(Silence(10.0));
  source->SetPitch(kPitch);
  engine.Tick();
  source->Play();
  const double start = engine.time().unscaledTime;
  double lastTime = source->time();
  double lastFrame = start;
  int checked = 0;
  double worst = 0.0;
  while (engine.time().unscaledTime - start < 1.5) {
    std::this_thread::sleep_for(std::chrono::milliseconds(7));
    engine.Tick();
    double now = engine.time().unscaledTime;
    double t = source->time();
    ASSERT_GE(t, lastTime) << "the clock went backwards";
    if (now - start > 1.0) {
      worst = std::max(worst, std::abs((t - lastTime) - (now - lastFrame) * kPitch));
      ++checked;
    }
    lastTime = t;
    lastFrame = now;
  }
  EXPECT_GT(checked, 10);
  EXPECT_LT(worst, 0.002);
  // It follows the device, not a timer of its own: within a few blocks of what the mixer consumed.
  // Between two late callbacks (a loaded machine) the prediction runs on for up to a block.
  // The device thread runs on meanwhile, so the position is bracketed by what was consumed just
  // before and just after it was read.
  const double block = static_cast<double>(audio.format().blockFrames) / audio.format().sampleRate;
  engine.Tick();
  const double consumedBefore = static_cast<double>(audio.framesRendered()) / audio.format().sampleRate;
  const double position = source->time();
  const double consumedAfter = static_cast<double>(audio.framesRendered()) / audio.format().sampleRate;
  EXPECT_LE(position, (consumedAfter + block) * kPitch);
  // A starved device thread catches up in bursts of several blocks, which the clock takes in
  // smoothly rather than in one jump.
  EXPECT_GE(position, (consumedBefore - 8 * block) * kPitch);
  EXPECT_TRUE(source->isPlaying());
  engine::GameObject::DestroyImmediate(source->gameObject());
}

TEST(SdlAudioDeviceTest, ListChangesBecomeConnectedAndDisconnectedNotices) {
  platform::HeadlessHost host;
  auto& audio = host.engine().Get<AudioSystem>();
  std::vector<std::string> seen;
  audio.OnOutputDeviceConnected.Add([&](const engine::AudioOutputDevice& d) { seen.push_back("+" + d.DeviceText()); });
  audio.OnOutputDeviceDisconnected.Add(
      [&](const engine::AudioOutputDevice& d) { seen.push_back("-" + d.DeviceText()); });

  platform::SdlAudioDeviceWatcher watcher;
  // The first list is what existed at start-up.
  watcher.Update({"Built-in Audio Analog Stereo", "HDMI 1"}, audio);
  host.Step();
  EXPECT_TRUE(seen.empty());
  watcher.Update({"Built-in Audio Analog Stereo", "WH-1000 Bluetooth"}, audio);
  host.Step();
  EXPECT_EQ(seen, (std::vector<std::string>{"+WH-1000 Bluetooth;TYPE_BLUETOOTH_A2DP", "-HDMI 1;TYPE_HDMI"}));

  seen.clear();
  watcher.Baseline({"Speaker"}, 7, "Speaker");
  watcher.Update({"Speaker"}, audio, 7);
  host.Step();
  EXPECT_EQ(seen, (std::vector<std::string>{"-Speaker;TYPE_BUILTIN_SPEAKER"}));
}

TEST(SdlAudioDeviceTest, GuessesRawTypesFromNames) {
  struct Case {
    const char* name;
    const char* rawType;
  };
  for (auto c : {Case{"USB Audio Device", "TYPE_USB_DEVICE"}, Case{"bluez_sink.A2DP", "TYPE_BLUETOOTH_A2DP"},
                 Case{"Headphones", "TYPE_WIRED_HEADPHONES"}, Case{"Internal Speaker", "TYPE_BUILTIN_SPEAKER"},
                 Case{"Dummy", "TYPE_UNKNOWN"}}) {
    EXPECT_EQ(platform::SdlAudioDeviceWatcher::GuessRawType(c.name), c.rawType) << c.name;
  }
}

TEST(SdlAudioDeviceTest, CaptureDeviceEventsAreIgnored) {
  platform::HeadlessHost host;
  auto& audio = host.engine().Get<AudioSystem>();
  int notices = 0;
  audio.OnOutputDeviceConnected.Add([&](const engine::AudioOutputDevice&) { ++notices; });
  audio.OnOutputDeviceDisconnected.Add([&](const engine::AudioOutputDevice&) { ++notices; });
  platform::HandleSdlAudioDeviceEvent(SDL_AUDIODEVICEADDED, 0, true);
  platform::HandleSdlAudioDeviceEvent(SDL_AUDIODEVICEREMOVED, 3, true);
  host.Step();
  EXPECT_EQ(notices, 0);
}

}  // namespace
