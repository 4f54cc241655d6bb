#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/input/Input.h"
#include "platform/headless/HeadlessApplication.h"

namespace platform {

class HeadlessRenderer;
class VirtualAudioDevice;

// Runs the engine without a window on a virtual clock. Tests and the headless executable drive
// it frame by frame; real time and game time can be advanced apart.
class HeadlessHost {
 public:
  struct Options {
    double deltaTime = 1.0 / 60.0;
    int screenWidth = 1080;
    int screenHeight = 1920;
    // Each frame starts once the worker jobs submitted before it have ended, so their results
    // arrive on that frame however fast the machine is (the executable's runs repeat exactly).
    // Tests that hold a worker back step without it.
    bool waitForWorkers = false;
    // Builds the draw list on frames with no renderer attached, for tests that read it; a run that
    // takes no picture saves the work.
    bool drawWithoutRenderer = true;
    // Downloads and web requests time out on the machine's clock instead of the virtual one: a
    // run stepping faster than real time must not give up on a transfer that is still in time.
    // Tests keep the virtual clock, so they can stall a transfer by advancing it.
    bool transfersOnMachineClock = false;
  };

  // How long a frame waits for its worker jobs before it goes on without them (and says so).
  static constexpr double kWorkerWaitSeconds = 60.0;

  HeadlessHost();
  explicit HeadlessHost(const Options& options);
  ~HeadlessHost();
  HeadlessHost(const HeadlessHost&) = delete;
  HeadlessHost& operator=(const HeadlessHost&) = delete;

  engine::Engine& engine() { return *engine_; }
  engine::ManualClock& clock() { return clock_; }
  double deltaTime() const { return deltaTime_; }
  void SetDeltaTime(double dt) { deltaTime_ = dt; }

  // Advances the clock by the frame time and runs a frame, frames times.
  void Step(int frames = 1);
  void StepWith(double dt, int frames = 1);
  // Runs frames until at least this much real time has passed.
  void StepSeconds(double seconds);
  // Moves real time on without running a frame (the app was suspended, a long stall); the next
  // frame sees it in its unscaled delta.
  void AdvanceRealTime(double seconds) { clock_.Advance(seconds); }
  // Runs frames until the condition holds or maxFrames ran; returns whether it holds.
  bool StepUntil(const std::function<bool()>& condition, int maxFrames = 100000);

  void SetScreenSize(int width, int height);
  // Blocks until the worker jobs submitted so far have ended (see Options::waitForWorkers).
  void WaitForWorkers();

  // Input arrives at the start of the next frame, as from a device.
  void PointerDown(int pointerId, engine::Vector2 position);
  void PointerMove(int pointerId, engine::Vector2 position);
  void PointerUp(int pointerId, engine::Vector2 position);
  void KeyDown(engine::KeyCode key);
  void KeyUp(engine::KeyCode key);
  // Down, one frame, up, one frame.
  void PressKey(engine::KeyCode key);
  void Tap(engine::Vector2 position, int pointerId = 0);

  void SetFocus(bool focused) { engine_->SetApplicationFocus(focused); }
  void SetPause(bool paused) { engine_->SetApplicationPause(paused); }

  // Loads a registered scene and runs frames until it is active.
  bool LoadScene(const std::string& name);

  // Draws frames with the window's drawing code on a software canvas of the screen's size;
  // only hosts that take pictures attach it, so logic tests stay fast. Texture sizes and text
  // measures then come from real images and fonts.
  HeadlessRenderer& AttachRenderer();
  HeadlessRenderer* renderer() { return renderer_.get(); }
  // Writes a PNG of the last frame drawn (attaching the renderer if needed).
  bool Screenshot(const std::string& path);
  // Writes a PNG at the end of that frame (Time::frameCount); false once written if it failed.
  void ScreenshotAtFrame(const std::string& path, long long frame);
  bool screenshotPending() const { return !pendingShot_.empty(); }
  bool screenshotFailed() const { return shotFailed_; }

  // Records the application's calls (addresses opened, clipboard).
  HeadlessApplication& application() { return application_; }
  // The virtual audio output, once the audio system has opened it (null before).
  VirtualAudioDevice* audioDevice();

  const engine::Log::Capture& log() const { return log_; }
  engine::Log::Capture& log() { return log_; }

 private:
  engine::ManualClock clock_;
  engine::SteadyClock machineClock_;
  engine::Log::Capture log_;
  std::unique_ptr<engine::Engine> engine_;
  double deltaTime_;
  bool waitForWorkers_;
  HeadlessApplication application_;
  std::unique_ptr<HeadlessRenderer> renderer_;
  std::string pendingShot_;
  long long pendingShotFrame_ = 0;
  bool shotFailed_ = false;
};

}  // namespace platform
