/*
 * Plays clips through a headless host whose virtual device consumes samples as the host is
 * stepped, so clock and sound can be checked without hardware. The helpers build mono clips: sine
 * tones for timing, filtering and pitch, and constant levels for gain, where the mean of the
 * captured output can be compared directly with the expected product. A typical test sets up a
 * source, steps the host, then reads the source's clock or the device's capture. Changes to the
 * sound get a few steps to settle before they are measured.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

#include "engine/GameObject.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioFilters.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/headless/VirtualAudioDevice.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::AudioSystem;

// Used as the default clip rate and also as the output rate when captured samples are turned into
// seconds, so it has to agree with the device.
constexpr int kRate = 48000;

std::shared_ptr<AudioClip> Tone(double frequency, double seconds, int rate = kRate, float amplitude = 0.5f) {
  engine::AudioPcm pcm;
  pcm.channels = 1;
  pcm.sampleRate = rate;
  auto frames = static_cast<size_t>(seconds * rate);
  pcm.samples.resize(frames);
  for (size_t i = 0; i < frames; ++i) {
    // The phase comes from the index rather than a running sum, so long tones do not drift.
    pcm.samples[i] = amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * frequency * i / rate));
  }
  return AudioClip::FromPcm("tone", std::move(pcm));
}

// A constant survives interpolation unchanged, so whatever differs at the output is gain.
std::shared_ptr<AudioClip> Level(float value, double seconds, int rate = kRate) {
  engine::AudioPcm pcm;
  pcm.channels = 1;
  pcm.sampleRate = rate;
  pcm.samples.assign(static_cast<size_t>(seconds * rate), value);
  return AudioClip::FromPcm("level", std::move(pcm));
}

// The mean of the left channel over the last frames the device took this frame.
float RecentMean(const platform::VirtualAudioDevice& device, int frames = 200) {
  const auto& c = device.captured();
  double sum = 0;
  // Captured samples are interleaved stereo, so half their number is the frame count. At least
  // `frames` of them must be there, as the unsigned subtraction below would wrap otherwise.
  size_t count = c.size() / 2;
  for (size_t i = count - frames; i < count; ++i) sum += c[i * 2];
  return static_cast<float>(sum / frames);
}

// Mean square of one channel. `from` indexes interleaved samples, so an even value selects the
// left channel; the maximum keeps an empty range from dividing by zero.
double Energy(const std::vector<float>& samples, size_t from) {
  double sum = 0;
  for (size_t i = from; i < samples.size(); i += 2) sum += samples[i] * samples[i];
  return sum / std::max<size_t>(1, (samples.size() - from) / 2);
}

// A sine changes sign twice per period, hence the final halving: 500 crossings in 24000 frames, or
// 0.5 s, give 500 Hz. `from` counts interleaved samples, not frames.
double Frequency(const std::vector<float>& samples, size_t from) {
  int crossings = 0;
  for (size_t i = from + 2; i < samples.size(); i += 2) {
    if ((samples[i - 2] < 0.0f) != (samples[i] < 0.0f)) ++crossings;
  }
  return crossings / ((samples.size() - from) / 2.0 / kRate) / 2.0;
}

class AudioSourceTest : public ::testing::Test {
 protected:
  // Puts every source on an object of its own, so a test can run several side by side or destroy
  // one without touching the others.
  AudioSource& MakeSource(std::shared_ptr<AudioClip> clip) {
    auto* go = engine::GameObject::Create("Speaker");
    auto* source = go->AddComponent<AudioSource>();
    source->SetClip(std::move(clip));
    return *source;
  }
  platform::VirtualAudioDevice& Device() { return *host.audioDevice(); }

  platform::HeadlessHost host;
};

TEST_F(AudioSourceTest, TimeIsTheConsumedSamplesAtEveryFrame) {
  auto& source = MakeSource(Tone(440, 60.0));
  source.Play();
  ASSERT_NE(host.audioDevice(), nullptr);
  // The device may have consumed frames before this source began, so the count is taken relative
  // to this point.
  const std::int64_t start = Device().framesConsumed();
  // 59 s of frames at 60 per second stay inside the 60 s clip, so isPlaying must hold throughout.
  for (int frame = 0; frame < 59 * 60; ++frame) {
    host.Step();
    std::int64_t consumed = Device().framesConsumed() - start;
    ASSERT_EQ(source.timeSamples(), consumed) << "frame " << frame;
    ASSERT_DOUBLE_EQ(source.time(), static_cast<double>(consumed) / kRate) << "frame " << frame;
    ASSERT_TRUE(source.isPlaying());
  }
  // Whole seconds of frames add up to whole seconds of samples: nothing is lost to rounding.
  EXPECT_NEAR(source.time(), 59.0, 1.0 / kRate);
}

TEST_F(AudioSourceTest, PitchMovesTheClockByPitchTimesFrameTime) {
  struct Case {
    float pitch;
    int clipRate;
  };
  for (auto c : {Case{1.2f, kRate}, Case{0.5f, kRate}, Case{3.5f, kRate}, Case{1.2f, 44100}}) {
    SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " clip rate " << c.clipRate);
    auto& source = MakeSource(Tone(440, 30.0, c.clipRate));
    source.SetPitch(c.pitch);
    source.Play();
    // One step before the first reading leaves the start itself out of the measurement.
    host.Step();
    double before = source.time();
    const float dt = host.deltaTime();
    for (int frame = 0; frame < 240; ++frame) {
      double last = source.time();
      host.Step();
      // The allowance is one and a half output samples, scaled by pitch. At pitch 1.2 a frame
      // moves the clock 0.02 s, give or take 0.0000375 s.
      ASSERT_NEAR(source.time() - last, c.pitch * dt, 1.5 * c.pitch / kRate);
    }
    // Over 240 frames the error may hardly exceed that of one frame, so rounding must not add up.
    EXPECT_NEAR(source.time() - before, c.pitch * dt * 240, 2.0 * c.pitch / kRate);
    // The object outlives this pass of the loop, so the source is silenced before the next case.
    source.Stop();
  }
}

TEST_F(AudioSourceTest, PitchChangeReanchorsTheClock) {
  auto& source = MakeSource(Tone(440, 30.0));
  source.Play();
  host.StepSeconds(1.0);
  double at = source.time();
  source.SetPitch(2.0f);
  host.StepSeconds(1.0);
  // One second at pitch 2 adds 2 s to the first second, making 3. Applying the new pitch to all
  // the time since Play would give 4.
  EXPECT_NEAR(source.time() - at, 2.0, 0.001);
  // Pitch 0 freezes the clock, yet the source still counts as playing, unlike one that is paused.
  source.SetPitch(0.0f);
  at = source.time();
  host.Step(30);
  EXPECT_DOUBLE_EQ(source.time(), at);
  EXPECT_TRUE(source.isPlaying());
}

TEST_F(AudioSourceTest, SeekPauseUnpauseAndStop) {
  auto& source = MakeSource(Tone(440, 30.0));
  source.Play();
  host.Step(10);
  source.SetTime(12.5);
  // A seek shows in the clock at once, before any step.
  EXPECT_DOUBLE_EQ(source.time(), 12.5);
  host.Step();
  EXPECT_NEAR(source.time(), 12.5 + host.deltaTime(), 1.0 / kRate);

  source.Pause();
  EXPECT_FALSE(source.isPlaying());
  double held = source.time();
  host.Step(20);
  EXPECT_DOUBLE_EQ(source.time(), held);
  // Seeking while paused moves the held position without resuming; UnPause then carries on from
  // 3.0, and 60 steps bring it to 4.0.
  source.SetTime(3.0);
  host.Step(5);
  EXPECT_DOUBLE_EQ(source.time(), 3.0);
  source.UnPause();
  EXPECT_TRUE(source.isPlaying());
  host.Step(60);
  EXPECT_NEAR(source.time(), 4.0, 2.0 / kRate);

  source.SetTimeSamples(48000 * 7);
  EXPECT_EQ(source.timeSamples(), 48000 * 7);
  // A time past the end is pulled back to just before it, as the two bounds below require.
  source.SetTime(100.0);
  EXPECT_LT(source.time(), 30.0);
  EXPECT_GT(source.time(), 29.99);

  source.Stop();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(source.time(), 0.0);
  host.Step(5);
  EXPECT_EQ(source.time(), 0.0);
  // After Stop there is nothing to resume, so UnPause must not start the clip.
  source.UnPause();
  EXPECT_FALSE(source.isPlaying());
  // Play always starts from the start.
  source.SetTime(5.0);
  source.Play();
  EXPECT_EQ(source.time(), 0.0);
}

TEST_F(AudioSourceTest, LoopWrapsAndAnEndedClipStops) {
  auto& looped = MakeSource(Tone(440, 1.0));
  looped.SetLoop(true);
  auto& once = MakeSource(Tone(440, 1.0));
  looped.Play();
  once.Play();
  host.StepSeconds(1.5);
  EXPECT_TRUE(looped.isPlaying());
  // 1.5 s into a 1 s loop is 0.5 s; the tolerance is a little over one 60 Hz frame.
  EXPECT_NEAR(looped.time(), 0.5, 0.02);
  EXPECT_FALSE(once.isPlaying());
  // A clip that ran out reads 0, not its length.
  EXPECT_EQ(once.time(), 0.0);
}

TEST_F(AudioSourceTest, OneShotsVolumeMuteAndTheListenerShapeTheOutput) {
  auto& source = MakeSource(Level(0.2f, 10.0));
  source.Play();
  Device().SetCapture(true);
  host.Step(3);
  EXPECT_NEAR(RecentMean(Device()), 0.2f, 1e-4f);

  // Adds 0.2 * 0.5 to the source's 0.2, making 0.3. It lasts 0.25 s: three steps fall well inside
  // it, and 30 more go past its end.
  source.PlayOneShot(Level(0.2f, 0.25), 0.5f);
  host.Step(3);
  EXPECT_NEAR(RecentMean(Device()), 0.3f, 1e-4f);
  host.Step(30);
  EXPECT_NEAR(RecentMean(Device()), 0.2f, 1e-4f);

  struct Case {
    float volume;
    bool mute;
    float listener;
    float expected;
  };
  // Expected is 0.2 times source volume times listener volume, or 0 when muted. The last row puts
  // everything back to neutral, which the checks after the loop depend on.
  for (auto c : {Case{0.5f, false, 1.0f, 0.1f}, Case{1.0f, true, 1.0f, 0.0f}, Case{1.0f, false, 0.25f, 0.05f},
                 Case{1.0f, false, 1.0f, 0.2f}}) {
    source.SetVolume(c.volume);
    source.SetMute(c.mute);
    engine::AudioListener::SetVolume(c.listener);
    host.Step(2);
    EXPECT_NEAR(RecentMean(Device()), c.expected, 1e-4f) << c.volume << " " << c.mute << " " << c.listener;
  }

  engine::AudioListener::SetPause(true);
  // The pause gets one step to take effect before the held time is read.
  host.Step();
  double held = source.time();
  host.Step(10);
  EXPECT_EQ(source.time(), held);
  EXPECT_EQ(RecentMean(Device()), 0.0f);
  engine::AudioListener::SetPause(false);
  host.Step(10);
  EXPECT_NEAR(source.time(), held + 10 * host.deltaTime(), 2.0 / kRate);
  EXPECT_NEAR(RecentMean(Device()), 0.2f, 1e-4f);

  source.Stop();
  source.PlayOneShot(Level(0.2f, 1.0), 1.0f);
  host.Step(2);
  // The one-shot would last 1 s and only two steps have passed, so the silence below comes from
  // Stop.
  source.Stop();
  host.Step(2);
  EXPECT_EQ(RecentMean(Device()), 0.0f);
}

TEST_F(AudioSourceTest, FiltersCutTheirBandAndSwitchOff) {
  struct Case {
    double tone;
    bool lowPass;
    float cutoff;
  };
  for (auto c : {Case{8000, true, 500}, Case{100, false, 5000}}) {
    SCOPED_TRACE(c.tone);
    auto& source = MakeSource(Tone(c.tone, 5.0));
    source.SetLoop(true);
    source.Play();
    Device().SetCapture(true);
    host.Step(6);
    // Capture from before the clear holds the start-up and is thrown away; the same pattern
    // follows each filter change.
    Device().ClearCapture();
    host.Step(6);
    double open = Energy(Device().captured(), 0);

    auto* go = source.gameObject();
    engine::Component* filter = nullptr;
    if (c.lowPass) {
      auto* f = go->AddComponent<engine::AudioLowPassFilter>();
      f->SetCutoffFrequency(c.cutoff);
      filter = f;
    } else {
      auto* f = go->AddComponent<engine::AudioHighPassFilter>();
      f->SetCutoffFrequency(c.cutoff);
      filter = f;
    }
    host.Step(6);
    Device().ClearCapture();
    host.Step(6);
    double filtered = Energy(Device().captured(), 0);
    // Five percent of the energy is about 22 percent of the amplitude.
    EXPECT_LT(filtered, open * 0.05);

    filter->SetEnabled(false);
    host.Step(6);
    Device().ClearCapture();
    host.Step(6);
    EXPECT_NEAR(Energy(Device().captured(), 0), open, open * 0.02);
    // The tone loops, so it must be gone before the next case measures its own.
    engine::GameObject::DestroyImmediate(go);
    Device().SetCapture(false);
  }
}

TEST_F(AudioSourceTest, PitchShiftParameterChangesToneButNotTheClock) {
  auto& audio = host.engine().Get<AudioSystem>();
  ASSERT_TRUE(
      audio.mixer().ExposeParameter("EndlessModePitch", "Music", engine::AudioMixer::ParameterKind::PitchShift));
  auto& source = MakeSource(Tone(1000, 10.0));
  source.SetOutputGroup("Music");
  source.Play();
  EXPECT_TRUE(audio.mixer().SetFloat("EndlessModePitch", 0.5f));
  float value = 0;
  ASSERT_TRUE(audio.mixer().GetFloat("EndlessModePitch", value));
  EXPECT_FLOAT_EQ(value, 0.5f);
  Device().SetCapture(true);
  host.Step(30);
  // Half the interleaved samples of the first 30 steps, so measuring starts about 0.25 s in, past
  // the beginning of the shifted sound.
  size_t settled = Device().captured().size() / 2;
  host.Step(30);
  EXPECT_NEAR(Frequency(Device().captured(), settled), 500, 25);
  // All 60 steps count at normal speed: the shift halves the tone from 1000 to 500 Hz but leaves
  // the clock alone.
  EXPECT_NEAR(source.time(), 60 * host.deltaTime(), 2.0 / kRate);

  EXPECT_FALSE(audio.mixer().SetFloat("NoSuchParameter", 1.0f));
  EXPECT_TRUE(host.log().Contains("NoSuchParameter"));
  EXPECT_FALSE(audio.mixer().GetFloat("NoSuchParameter", value));
}

TEST_F(AudioSourceTest, ResetStopsSourcesAndKeepsClips) {
  auto clip = Tone(440, 5.0);
  auto& source = MakeSource(clip);
  source.Play();
  host.Step(30);
  auto& audio = host.engine().Get<AudioSystem>();
  audio.Reset();
  EXPECT_TRUE(audio.isOpen());
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(source.clip(), clip);
  EXPECT_TRUE(clip->isLoaded());
  // Stepping on shows that the source stays stopped at 0 and does not resume by itself after the
  // reset.
  host.Step(5);
  EXPECT_EQ(source.time(), 0.0);
  source.Play();
  host.Step(60);
  EXPECT_NEAR(source.time(), 1.0, 2.0 / kRate);
}

TEST_F(AudioSourceTest, OutputLatencyAndDeviceNoticesReachTheFrameLoop) {
  auto& audio = host.engine().Get<AudioSystem>();
  // Installed before EnsureOpen, so the device that gets opened is the one reporting 0.045 s.
  audio.SetDeviceFactory([this] { return std::make_unique<platform::VirtualAudioDevice>(host.clock(), 0.045); });
  ASSERT_TRUE(audio.EnsureOpen());
  EXPECT_DOUBLE_EQ(audio.outputLatency(), 0.045);
  EXPECT_EQ(audio.currentOutput().DeviceText(), "Virtual output;TYPE_BUILTIN_SPEAKER");

  std::vector<std::string> seen;
  audio.OnOutputDeviceConnected.Add([&](const engine::AudioOutputDevice& d) { seen.push_back("+" + d.DeviceText()); });
  audio.OnOutputDeviceDisconnected.Add([&](const engine::AudioOutputDevice& d) { seen.push_back("-" + d.name); });
  std::thread platformThread([&] {
    audio.PostOutputDeviceEvent(true, {"USB Headset", "TYPE_USB_HEADSET"});
    audio.PostOutputDeviceEvent(false, {"USB Headset", "TYPE_USB_HEADSET"});
  });
  platformThread.join();
  // Both events are posted by now, yet no handler has run. They are delivered inside Step, on the
  // test's own thread, so `seen` needs no lock.
  EXPECT_TRUE(seen.empty());
  host.Step();
  EXPECT_EQ(seen, (std::vector<std::string>{"+USB Headset;TYPE_USB_HEADSET", "-USB Headset"}));
}

}  // namespace

TEST_F(AudioSourceTest, CountsStartsAndOneShotsThatWentOut) {
  auto& source = MakeSource(Level(0.2f, 1.0));
  auto shot = Level(0.1f, 0.1);
  source.Play();
  source.Play();
  source.Pause();
  source.UnPause();
  source.PlayOneShot(shot);
  source.PlayOneShot(nullptr);
  // Each Play counts, even on a source already playing; UnPause and a one-shot without a clip do
  // not.
  EXPECT_EQ(source.playCount(), 2);
  EXPECT_EQ(source.oneShotCount(), 1);
  EXPECT_EQ(source.lastOneShotClip(), shot);
  // Without a clip nothing starts, so nothing is counted.
  source.SetClip(nullptr);
  source.Play();
  EXPECT_EQ(source.playCount(), 2);
}
