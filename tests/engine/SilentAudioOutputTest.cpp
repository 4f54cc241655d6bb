/*
 * Checks that audio goes on without a usable sound device. A factory supplies a device that
 * refuses to open, the audio system replaces it with a silent one, and a playing source is stepped
 * through two seconds of frames. The source's clock, the samples taken by the silent device and
 * the samples rendered then have to agree.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentAudioDevice.h"
#include "platform/headless/HeadlessHost.h"

namespace {

using engine::AudioSystem;

// A sound device that is there but cannot be opened (no driver, the card taken by another program).
class UnopenableDevice final : public engine::AudioDevice {
 public:
  bool Open(const engine::AudioFormat&, RenderCallback) override { return false; }
  void Close() override {}
  bool isOpen() const override { return false; }
  engine::AudioFormat format() const override { return {}; }
  double outputLatency() const override { return 0.0; }
  std::string name() const override { return "broken"; }
  double Now() const override { return 0.0; }
};

std::shared_ptr<engine::AudioClip> Silence(double seconds) {
  engine::AudioPcm pcm;
  pcm.channels = 1;
  pcm.sampleRate = 48000;
  // Mono, so samples equal frames: 10 s at 48000 Hz gives 480000 zeros.
  pcm.samples.assign(static_cast<size_t>(seconds * pcm.sampleRate), 0.0f);
  return engine::AudioClip::FromPcm("silence", std::move(pcm));
}

TEST(SilentAudioOutput, ADeviceThatCannotOpenGivesWayToASilentOneAndTheSongClockRuns) {
  platform::HeadlessHost host;
  auto& audio = host.engine().Get<AudioSystem>();
  // The factory has to be in place before the device is opened. The opening still reports success,
  // so only the cast below tells which device is in use.
  audio.SetDeviceFactory([] { return std::make_unique<UnopenableDevice>(); });
  ASSERT_TRUE(audio.EnsureOpen());
  auto* silent = dynamic_cast<engine::SilentAudioDevice*>(audio.device());
  ASSERT_NE(silent, nullptr);
  EXPECT_TRUE(host.log().Contains(engine::Log::Level::Error, "playing silently"));

  auto* source = engine::GameObject::Create("Song")->AddComponent<engine::AudioSource>();
  source->SetClip(Silence(10.0));
  source->Play();
  // 120 frames at 60 per second make 2 s, well inside the 10 s clip, so its end plays no part.
  host.Step(120);
  // The frames' real time, in samples at the output's rate, as a sound card would take them.
  EXPECT_NEAR(source->time(), 2.0, 2.0 / 48000);
  EXPECT_EQ(silent->framesConsumed(), static_cast<std::int64_t>(audio.framesRendered()));
  // Divided by the output's own rate, which need not be the clip's 48000.
  EXPECT_NEAR(static_cast<double>(silent->framesConsumed()) / audio.format().sampleRate, 2.0, 1e-3);
  engine::GameObject::DestroyImmediate(source->gameObject());
}

}  // namespace
