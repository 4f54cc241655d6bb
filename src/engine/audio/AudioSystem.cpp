#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SilentAudioDevice.h"
#include "engine/routine/MainThread.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/routine/WorkerPool.h"

namespace engine {

struct AudioSystem::WorkerShare {
  std::atomic<bool> cancel{false};
  std::mutex mutex;
  std::condition_variable idle;
  int outstanding = 0;  // jobs handed to the pool whose closure is not gone yet
};

// Travels with one job: counts it in when made and out once its closure is gone, whether the job
// ran or the pool dropped it.
class AudioSystem::JobTicket {
 public:
  JobTicket(std::shared_ptr<WorkerShare> share, std::shared_ptr<std::atomic<bool>> done)
      : share_(std::move(share)), done_(std::move(done)) {
    std::lock_guard lock(share_->mutex);
    ++share_->outstanding;
  }
  ~JobTicket() {
    done_->store(true, std::memory_order_release);
    {
      std::lock_guard lock(share_->mutex);
      --share_->outstanding;
    }
    share_->idle.notify_all();
  }
  JobTicket(const JobTicket&) = delete;
  JobTicket& operator=(const JobTicket&) = delete;

  const std::atomic<bool>& cancel() const { return share_->cancel; }

 private:
  std::shared_ptr<WorkerShare> share_;
  std::shared_ptr<std::atomic<bool>> done_;
};

AudioSystem::AudioSystem(Engine& engine)
    : engine_(engine),
      mixer_(*this),
      sources_(AudioRenderer::kMaxSources, nullptr),
      workerShare_(std::make_shared<WorkerShare>()) {
  // Made first so that it goes last: its pool is joined only after this system has stopped its jobs.
  pool_ = &engine_.Get<RoutineScheduler>().workers();
  hook_ = engine_.AddHook(FramePhase::FrameStart, [this] { FrameStart(); });
}

AudioSystem::~AudioSystem() {
  engine_.RemoveHook(hook_);
  {
    // Jobs not begun end at once; running ones see the flag and return soon.
    std::unique_lock lock(workerShare_->mutex);
    workerShare_->cancel = true;
    workerShare_->idle.wait(lock, [this] { return workerShare_->outstanding == 0; });
  }
  workers_.clear();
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
  const AudioDevice::RenderCallback render = [this](float* out, int frames, double stamp) {
    if (!rendering_.load(std::memory_order_acquire)) {
      std::fill(out, out + static_cast<size_t>(frames) * static_cast<size_t>(std::max(1, format_.channels)), 0.0f);
      return;
    }
    renderer_.Render(out, frames, stamp);
  };
  bool ok = device_ && device_->Open(wanted_, render);
  if (!ok) {
    // Without a sound device the song clocks must still run, or a run would never start.
    Log::Error("[Audio] The audio device could not be opened; playing silently");
    device_ = std::make_unique<SilentAudioDevice>(engine_.clock());
    ok = device_->Open(wanted_, render);
  }
  if (!ok) {
    device_.reset();
    openFailed_ = true;
    return false;
  }
  format_ = device_->format();
  renderer_.Configure(format_);
  renderer_.SetWaitForDecode(device_->rendersOnFrameLoop());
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
  Submit(std::move(work), false);
}

void AudioSystem::RunBackgroundWorker(std::function<void(const std::atomic<bool>& cancel)> work) {
  Submit(std::move(work), true);
}

void AudioSystem::Submit(std::function<void(const std::atomic<bool>& cancel)> work, bool background) {
  auto done = std::make_shared<std::atomic<bool>>(false);
  // A job beside the frames is no load still in progress.
  if (!background) workers_.push_back({done});
  auto ticket = std::make_shared<JobTicket>(workerShare_, std::move(done));
  auto job = [ticket = std::move(ticket), work = std::move(work)]() mutable {
    // The work and what it holds go at the end of this call, before the ticket counts the job out.
    auto run = std::move(work);
    work = nullptr;
    if (!ticket->cancel().load()) run(ticket->cancel());
  };
  if (background) {
    pool_->SubmitBackground(std::move(job));
  } else {
    pool_->Submit(std::move(job));
  }
}

void AudioSystem::ForgetFinishedWorkers() {
  // A job seen done a frame ago has had its posted result run by now; one done since may have
  // posted after this frame's queue ran, so it counts until the next frame.
  std::erase_if(workers_, [](const Worker& w) { return w.seenDone; });
  for (Worker& w : workers_) w.seenDone = w.done->load(std::memory_order_acquire);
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
  ForgetFinishedWorkers();
  if (!frameChecks_.empty()) {
    // In place, so a check that waits costs no allocation a frame. A check may add another (after
    // `count`); those run from the next frame.
    const size_t count = frameChecks_.size();
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) {
      std::function<bool()> check = std::move(frameChecks_[i]);
      if (!check()) frameChecks_[kept++] = std::move(check);
    }
    frameChecks_.erase(frameChecks_.begin() + static_cast<std::ptrdiff_t>(kept),
                       frameChecks_.begin() + static_cast<std::ptrdiff_t>(count));
  }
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
