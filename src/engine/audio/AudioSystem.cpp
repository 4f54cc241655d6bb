#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/audio/AudioSource.h"
#include "engine/routine/MainThread.h"

namespace engine {

AudioSystem::AudioSystem(Engine& engine)
    : engine_(engine), mixer_(*this), sources_(AudioRenderer::kMaxSources, nullptr) {
  hook_ = engine_.AddHook(FramePhase::FrameStart, [this] { FrameStart(); });
}

AudioSystem::~AudioSystem() {
  engine_.RemoveHook(hook_);
  cancelWorkers_ = true;
  JoinFinishedWorkers(true);
  Close();
  for (AudioSource* s : sources_) {
    if (s) {
      s->slot_ = -1;
      s->system_ = nullptr;
    }
  }
  renderer_.DrainRetired();
}

AudioSystem* AudioSystem::Find() {
  Engine* engine = Engine::TryCurrent();
  return engine ? engine->Find<AudioSystem>() : nullptr;
}

void AudioSystem::SetDeviceFactory(DeviceFactory factory) {
  bool wasOpen = open_;
  Close();
  factory_ = std::move(factory);
  device_.reset();
  openFailed_ = false;
  if (wasOpen) Open();
}

bool AudioSystem::EnsureOpen() {
  if (open_) return true;
  if (openFailed_) return false;
  return Open();
}

bool AudioSystem::Open() {
  if (open_) return true;
  if (!factory_) {
    if (!openFailed_) Log::Warning("[Audio] No audio device is set up; sounds are silent");
    openFailed_ = true;
    return false;
  }
  device_ = factory_();
  rendering_ = false;
  bool ok = device_ && device_->Open(wanted_, [this](float* out, int frames, double stamp) {
    if (!rendering_.load(std::memory_order_acquire)) {
      std::fill(out, out + static_cast<size_t>(frames) * static_cast<size_t>(std::max(1, format_.channels)), 0.0f);
      return;
    }
    renderer_.Render(out, frames, stamp);
  });
  if (!ok) {
    Log::Error("[Audio] The audio device could not be opened");
    device_.reset();
    openFailed_ = true;
    return false;
  }
  format_ = device_->format();
  renderer_.Configure(format_);
  rendering_.store(true, std::memory_order_release);
  open_ = true;
  lastFrameTime_ = engine_.time().unscaledTime;
  Log::Debug("[Audio] Opened " + device_->name() + " at " + std::to_string(format_.sampleRate) + " Hz, " +
             std::to_string(format_.channels) + " channels");
  SendGlobal();
  mixer_.Resend();
  for (AudioSource* s : sources_) {
    if (s) s->OnDeviceReset();
  }
  return true;
}

void AudioSystem::Close() {
  if (!device_) return;
  device_->Close();
  rendering_ = false;
  open_ = false;
  renderer_.DrainRetired();
}

void AudioSystem::Reset() {
  Log::Info("[Audio] Resetting the audio system");
  Close();
  device_.reset();
  openFailed_ = false;
  Open();
}

AudioOutputDevice AudioSystem::currentOutput() const {
  return open_ ? device_->output() : AudioOutputDevice{};
}

void AudioSystem::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  SendGlobal();
}

void AudioSystem::SetPaused(bool paused) {
  paused_ = paused;
  SendGlobal();
}

void AudioSystem::SendGlobal() {
  AudioCommand c;
  c.type = AudioCommand::Type::Global;
  c.value0 = volume_;
  c.flag = paused_;
  Send(std::move(c));
}

void AudioSystem::PostOutputDeviceEvent(bool connected, AudioOutputDevice device) {
  PostToFrameLoop([this, connected, device = std::move(device)] {
    Log::Info(std::string("[Audio] Output ") + (connected ? "connected: " : "disconnected: ") + device.DeviceText());
    if (connected) {
      OnOutputDeviceConnected.Invoke(device);
    } else {
      OnOutputDeviceDisconnected.Invoke(device);
    }
  });
}

void AudioSystem::RunWorker(std::function<void(const std::atomic<bool>& cancel)> work) {
  auto done = std::make_shared<std::atomic<bool>>(false);
  Worker w;
  w.done = done;
  w.thread = std::thread([this, work = std::move(work), done] {
    work(cancelWorkers_);
    done->store(true, std::memory_order_release);
  });
  workers_.push_back(std::move(w));
}

void AudioSystem::JoinFinishedWorkers(bool all) {
  for (auto it = workers_.begin(); it != workers_.end();) {
    if (all || it->done->load(std::memory_order_acquire)) {
      if (it->thread.joinable()) it->thread.join();
      it = workers_.erase(it);
    } else {
      ++it;
    }
  }
}

int AudioSystem::RegisterSource(AudioSource* source) {
  for (size_t i = 0; i < sources_.size(); ++i) {
    if (!sources_[i]) {
      sources_[i] = source;
      return static_cast<int>(i);
    }
  }
  Log::Error("[Audio] Too many audio sources; this one stays silent");
  return -1;
}

void AudioSystem::UnregisterSource(int slot) {
  if (slot < 0 || slot >= static_cast<int>(sources_.size())) return;
  sources_[slot] = nullptr;
  AudioCommand c;
  c.type = AudioCommand::Type::Release;
  c.slot = slot;
  Send(std::move(c));
}

std::uint64_t AudioSystem::Send(AudioCommand command) {
  command.seq = nextSeq_++;
  std::uint64_t seq = command.seq;
  // While no device is open the mixer has nothing to keep; sources send their state when it opens.
  if (open_) renderer_.Push(std::move(command));
  return seq;
}

// Decoders and device notices finish on the frame loop through the engine's main-thread queue.
void AudioSystem::PostToFrameLoop(std::function<void()> work) {
  MainThread::Post(std::move(work));
}

void AudioSystem::FrameStart() {
  renderer_.DrainRetired();
  JoinFinishedWorkers(false);
  double now = engine_.time().unscaledTime;
  double realDelta = std::max(0.0, now - lastFrameTime_);
  lastFrameTime_ = now;
  if (!open_) return;
  device_->FrameUpdate(realDelta);
  double deviceTime = device_->Now();
  for (AudioSource* s : sources_) {
    if (s) s->UpdateClock(deviceTime, realDelta);
  }
}

}  // namespace engine
