/*
 * Drives an engine frame by frame on a manual clock, with input, screen size and audio supplied by
 * code instead of devices. Stepping, key presses, taps and scene loading all end up in StepWith,
 * which moves the clock and then ticks the engine, so queued input is seen only once a frame runs.
 * Pictures need a renderer, which is attached on first demand and then stays until the host is
 * destroyed.
 */
#include "platform/headless/HeadlessHost.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Application.h"
#include "engine/Scene.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/Renderer.h"
#include "engine/routine/RoutineScheduler.h"
#include "platform/headless/HeadlessRenderer.h"
#include "platform/headless/VirtualAudioDevice.h"

namespace platform {

HeadlessHost::HeadlessHost() : HeadlessHost(Options{}) {}

HeadlessHost::HeadlessHost(const Options& options)
    : deltaTime_(options.deltaTime), waitForWorkers_(options.waitForWorkers) {
  // Start the virtual clock away from zero so "never happened" timestamps stay distinct.
  clock_.Advance(1.0);
  engine_ = std::make_unique<engine::Engine>(clock_);
  // Needs engine_ to exist already, since the size is stored in the engine's screen; renderer_ is
  // still null here, so only that is set.
  SetScreenSize(options.screenWidth, options.screenHeight);
  engine_->SetDrawWithoutBackend(options.drawWithoutRenderer);
  if (options.transfersOnMachineClock) engine_->SetTransferClock(&machineClock_);
  engine_->Get<engine::Input>();
  engine::Application::SetBackend(&application_);
  // Audio opens on first use; the virtual device consumes samples with the frame loop's real time.
  engine_->Get<engine::AudioSystem>().SetDeviceFactory([this] { return std::make_unique<VirtualAudioDevice>(clock_); });
}

VirtualAudioDevice* HeadlessHost::audioDevice() {
  auto* audio = engine_->Find<engine::AudioSystem>();
  // The cast holds because the factory set in the constructor makes only VirtualAudioDevice
  // objects.
  return audio && audio->isOpen() ? static_cast<VirtualAudioDevice*>(audio->device()) : nullptr;
}

HeadlessHost::~HeadlessHost() {
  // The engine was given a raw pointer to the renderer, so it goes first; default member
  // destruction would free renderer_ before engine_.
  engine_.reset();
  renderer_.reset();
}

void HeadlessHost::Step(int frames) {
  StepWith(deltaTime_, frames);
}

void HeadlessHost::StepWith(double dt, int frames) {
  for (int i = 0; i < frames && !engine_->quitRequested(); ++i) {
    if (waitForWorkers_) WaitForWorkers();
    clock_.Advance(dt);
    engine_->Tick();
    // A frame number already passed is taken after the next frame run. Clearing the path makes the
    // shot happen once, whether or not it succeeded.
    if (!pendingShot_.empty() && engine_->time().frameCount >= pendingShotFrame_) {
      shotFailed_ = !Screenshot(pendingShot_);
      pendingShot_.clear();
    }
  }
}

void HeadlessHost::WaitForWorkers() {
  auto* scheduler = engine_->Find<engine::RoutineScheduler>();
  if (scheduler && !scheduler->WaitForWorkers(kWorkerWaitSeconds)) {
    engine::Log::Warning("A worker job is still running after " + std::to_string(kWorkerWaitSeconds) +
                         " s; the frame goes on without it");
  }
}

void HeadlessHost::StepSeconds(double seconds) {
  // The small slack absorbs rounding in the division: 0.5 s at 1/60 s is 30 frames even if the
  // quotient lands a hair above 30, while 0.51 s gives 31.
  int frames = static_cast<int>(std::ceil(seconds / deltaTime_ - 1e-9));
  Step(std::max(frames, 0));
}

bool HeadlessHost::StepUntil(const std::function<bool()>& condition, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (condition()) return true;
    // After a quit request Step runs no frames, so further turns of the loop could not advance
    // anything.
    if (engine_->quitRequested()) return condition();
    Step();
  }
  return condition();
}

void HeadlessHost::SetScreenSize(int width, int height) {
  auto& s = engine_->screen();
  s.width = width;
  s.height = height;
  s.safeArea = {0, 0, static_cast<float>(width), static_cast<float>(height)};
  if (renderer_) renderer_->Resize(width, height);
}

HeadlessRenderer& HeadlessHost::AttachRenderer() {
  if (!renderer_) {
    const auto& s = engine_->screen();
    renderer_ = std::make_unique<HeadlessRenderer>(s.width, s.height);
    engine_->Get<engine::Renderer>();
    engine_->SetRenderBackend(renderer_.get());
  }
  return *renderer_;
}

bool HeadlessHost::Screenshot(const std::string& path) {
  // Must be read before AttachRenderer, which makes renderer_ non-null and would hide that earlier
  // frames had no list.
  const bool listBuilt = renderer_ || engine_->drawWithoutBackend();
  HeadlessRenderer& r = AttachRenderer();
  // Frames without a renderer built no list: the picture is of the scene as it stands.
  if (!listBuilt) engine_->Get<engine::Renderer>().BuildFrame();
  return r.WritePng(engine_->Get<engine::Renderer>().lastFrame(), path);
}

void HeadlessHost::ScreenshotAtFrame(const std::string& path, long long frame) {
  // Attached now, not at the shot, so the frames leading up to it already run with the renderer. A
  // second request replaces one still pending.
  AttachRenderer();
  pendingShot_ = path;
  pendingShotFrame_ = frame;
  shotFailed_ = false;
}

void HeadlessHost::PointerDown(int id, engine::Vector2 p) {
  engine::Input::Instance().QueuePointer(id, engine::PointerAction::Down, p);
}
void HeadlessHost::PointerMove(int id, engine::Vector2 p) {
  engine::Input::Instance().QueuePointer(id, engine::PointerAction::Move, p);
}
void HeadlessHost::PointerUp(int id, engine::Vector2 p) {
  engine::Input::Instance().QueuePointer(id, engine::PointerAction::Up, p);
}
void HeadlessHost::KeyDown(engine::KeyCode key) {
  engine::Input::Instance().QueueKey(key, true);
}
void HeadlessHost::KeyUp(engine::KeyCode key) {
  engine::Input::Instance().QueueKey(key, false);
}

void HeadlessHost::PressKey(engine::KeyCode key) {
  KeyDown(key);
  // The frame between down and up keeps the two events from reaching the engine in the same frame.
  Step();
  KeyUp(key);
  Step();
}

void HeadlessHost::Tap(engine::Vector2 position, int pointerId) {
  PointerDown(pointerId, position);
  Step();
  PointerUp(pointerId, position);
  Step();
}

bool HeadlessHost::LoadScene(const std::string& name) {
  auto op = engine_->scenes().LoadSceneAsync(name);
  // Gives up after 600 frames, 10 s of virtual time at the default 1/60 s step; a load that is
  // unfinished or failed returns false.
  return StepUntil([&] { return op->isDone(); }, 600) && op->succeeded();
}

}  // namespace platform
