/*
 * Drives the game frame by frame and keeps the lists it runs over. Tick advances the time state,
 * then runs hooks, starts and updates in a fixed order, and ends by deleting queued objects and
 * closing gaps in the lists. Components enter those lists when they wake; on removal their slots
 * are only set to null, so loops in progress keep valid indexes until Compact. The static Screen
 * and Time calls read the current engine, so one must exist before they are used.
 */
#include "engine/Engine.h"

#include <algorithm>
#include <atomic>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/routine/MainThread.h"

namespace engine {
namespace {
Engine* current = nullptr;
}

int Screen::width() {
  return Engine::Current().screen().width;
}
int Screen::height() {
  return Engine::Current().screen().height;
}
float Screen::dpi() {
  return Engine::Current().screen().dpi;
}
Rect Screen::safeArea() {
  return Engine::Current().screen().safeArea;
}

Engine::Engine(Clock& clock) : clock_(clock) {
  if (current) Log::Warning("A second engine was created; the newest one is current");
  current = this;
  time_.startRealTime = clock_.Now();
  time_.frameRealTime = time_.startRealTime;
  scenes_ = std::make_unique<SceneManager>();
  // Worker threads post to the frame loop before any main-thread code may have asked for the queue.
  Get<MainThreadQueue>();
}

Engine::~Engine() {
  // Scenes are emptied while the services still exist, so components can reach them as they are
  // torn down.
  scenes_->DestroyAll();
  FlushDestroyQueue();
  // Services go in the reverse order of their creation: later ones may use earlier ones.
  // A service that asks for another while going is given a fresh one, which goes in its turn.
  while (!serviceOrder_.empty()) {
    const std::size_t key = serviceOrder_.back();
    serviceOrder_.pop_back();
    // Moved out first, so the slot reads empty while the destructor runs and Get builds a new
    // service instead of returning the dying one.
    std::shared_ptr<void> going = std::move(services_[key]);
    going.reset();
  }
  scenes_.reset();
  for (Component* c : components_) {
    if (c) {
      // Components that outlive the engine lose their slots, so their destructors do not
      // unregister from an engine that never held them.
      c->engineSlot_ = -1;
      c->updateSlot_ = -1;
    }
  }
  // A newer engine may have taken over; it stays current.
  if (current == this) current = nullptr;
}

std::size_t NextServiceId() {
  static std::atomic<std::size_t> next{0};
  return next++;
}

// Needs a live engine, as the pointer is not checked; code that may run without one uses
// TryCurrent.
Engine& Engine::Current() {
  return *current;
}
Engine* Engine::TryCurrent() {
  return current;
}

int Engine::AddHook(FramePhase phase, Hook hook) {
  int id = nextHookId_++;
  hooks_[static_cast<int>(phase)].push_back({id, std::move(hook)});
  return id;
}

void Engine::RemoveHook(int id) {
  for (auto& list : hooks_) {
    for (auto& h : list) {
      // Only blanked here, since the list may be running; RunHooks erases the entry after its next
      // pass over that phase.
      if (h.id == id) h.hook = nullptr;
    }
  }
}

void Engine::RunHooks(FramePhase phase) {
  auto& list = hooks_[static_cast<int>(phase)];
  // The size is read again at each step, so a hook added to this phase during the pass is still
  // called in it.
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].hook) {
      Hook hook = list[i].hook;  // a hook may add hooks while it runs
      hook();
    }
  }
  list.erase(std::remove_if(list.begin(), list.end(), [](const HookEntry& h) { return !h.hook; }), list.end());
}

void Engine::Tick() {
  double now = clock_.Now();
  double unscaled = std::max(0.0, now - time_.frameRealTime);
  time_.frameRealTime = now;
  time_.unscaledDeltaTime = static_cast<float>(unscaled);
  time_.unscaledTime = now - time_.startRealTime;
  // Game time adds up in double so long runs do not drift from frames x dt.
  double scaled = std::min(unscaled, static_cast<double>(time_.maximumDeltaTime)) * time_.timeScale;
  time_.deltaTime = static_cast<float>(scaled);
  time_.time += scaled;
  // The first frame seeds the average with its own delta. After that a fifth of each new delta
  // goes in: 0.02 followed by a frame of 0.07 gives 0.016 + 0.014 = 0.03.
  time_.smoothDeltaTime =
      time_.frameCount == 0 ? time_.deltaTime : time_.smoothDeltaTime * 0.8f + time_.deltaTime * 0.2f;
  ++time_.frameCount;

  scenes_->ProcessLoads();
  RunHooks(FramePhase::FrameStart);
  RunHooks(FramePhase::Input);
  // Starts come before updates, so a component started here gets its first Update in the same
  // frame.
  RunStarts();
  RunUpdates(false);
  RunHooks(FramePhase::AfterUpdate);
  RunHooks(FramePhase::Tweens);
  RunHooks(FramePhase::Animation);
  RunUpdates(true);
  RunHooks(FramePhase::Physics);
  RunHooks(FramePhase::Draw);
  RunHooks(FramePhase::EndOfFrame);
  FlushDestroyQueue();
  // Runs last, when no pass is walking the lists by index and the flush has left its null slots.
  Compact();
}

void Engine::RunStarts() {
  // Nothing registered or enabled since the last pass: every part waiting then waits on.
  if (!startsDue_) return;
  // Cleared before any Start runs, so a part registered by one of them sets it again for the next
  // frame.
  startsDue_ = false;
  // Starts may create objects whose own Start runs next frame.
  // The buffers are kept between frames; a Start cannot run another frame's starts.
  startBatch_.clear();
  startBatch_.swap(pendingStart_);
  // Most frames start nothing: the batch holds only parts waiting to be enabled. Nothing runs
  // before this pass, so the pointers are good and those parts wait on in the same order.
  const bool anyToStart = std::any_of(startBatch_.begin(), startBatch_.end(), [](const Component* c) {
    return c && !c->started_ && !c->IsDestroying() && c->isActiveAndEnabled();
  });
  if (!anyToStart) {
    for (Component* c : startBatch_) {
      if (c && !c->started_ && !c->IsDestroying()) pendingStart_.push_back(c);
    }
    return;
  }
  std::vector<Ref<Component>>& refs = startRefs_;
  // A Start may delete a part further on in the batch. UnregisterComponent blanks pendingStart_
  // but not this batch, so the loop goes through references instead of raw pointers.
  refs.assign(startBatch_.begin(), startBatch_.end());
  for (auto& ref : refs) {
    Component* c = ref.Get();
    if (!c || c->started_ || c->IsDestroying()) continue;
    if (!c->isActiveAndEnabled()) {
      pendingStart_.push_back(c);
      continue;
    }
    c->started_ = true;
    c->Start();
  }
  refs.clear();
}

void Engine::RunUpdates(bool late) {
  // The count is fixed up front: components that wake during the pass are appended behind it and
  // wait for their Start anyway. Each slot is read afresh, so one deleted by an earlier callback
  // is skipped as null.
  const size_t count = updaters_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = updaters_[i];
    if (!c || !c->started_ || !c->enabledState_) continue;
    if (late) {
      c->LateUpdate();
    } else {
      c->Update();
    }
  }
}

void Engine::RegisterComponent(Component* component) {
  if (component->engineSlot_ >= 0) return;
  // The slot is the component's index in the list, which lets it be removed without a search.
  component->engineSlot_ = static_cast<int>(components_.size());
  components_.push_back(component);
  pendingStart_.push_back(component);
  startsDue_ = true;
  if (component->WantsUpdate()) {
    component->updateSlot_ = static_cast<int>(updaters_.size());
    updaters_.push_back(component);
  }
}

void Engine::UnregisterComponent(Component* component) {
  int slot = component->engineSlot_;
  // The index is used only if the slot still holds this very component, so a stale one cannot
  // blank another's entry.
  if (slot >= 0 && slot < static_cast<int>(components_.size()) && components_[slot] == component) {
    components_[slot] = nullptr;
    ++nullSlots_;
  }
  component->engineSlot_ = -1;
  const int updateSlot = component->updateSlot_;
  if (updateSlot >= 0 && updateSlot < static_cast<int>(updaters_.size()) && updaters_[updateSlot] == component) {
    updaters_[updateSlot] = nullptr;
    ++nullUpdaterSlots_;
  }
  component->updateSlot_ = -1;
  auto it = std::find(pendingStart_.begin(), pendingStart_.end(), component);
  // Blanked as well, or the next start pass would read a deleted component.
  if (it != pendingStart_.end()) *it = nullptr;
}

void Engine::Compact() {
  if (nullSlots_ == 0) return;
  size_t w = 0;
  for (size_t r = 0; r < components_.size(); ++r) {
    if (components_[r]) {
      // Survivors slide down in wake order and learn their new index: in a list of A, null, C, the
      // last moves from slot 2 to slot 1 and the size becomes 2.
      components_[r]->engineSlot_ = static_cast<int>(w);
      components_[w++] = components_[r];
    }
  }
  components_.resize(w);
  pendingStart_.erase(std::remove(pendingStart_.begin(), pendingStart_.end(), nullptr), pendingStart_.end());
  nullSlots_ = 0;
  if (nullUpdaterSlots_ == 0) return;
  w = 0;
  for (size_t r = 0; r < updaters_.size(); ++r) {
    if (updaters_[r]) {
      updaters_[r]->updateSlot_ = static_cast<int>(w);
      updaters_[w++] = updaters_[r];
    }
  }
  updaters_.resize(w);
  nullUpdaterSlots_ = 0;
}

void Engine::QueueDestroy(Object* object) {
  // Held as a reference, so an object deleted by other means before the flush is simply skipped.
  destroyQueue_.emplace_back(object);
}

void Engine::FlushDestroyQueue() {
  // Destruction can queue more destruction (OnDestroy of one object destroying another).
  for (int round = 0; round < 16 && !destroyQueue_.empty(); ++round) {
    std::vector<Ref<Object>> batch;
    batch.swap(destroyQueue_);
    for (auto& ref : batch) {
      if (Object* o = ref.Get()) GameObject::DestroyImmediate(o);
    }
    // The emptied buffer goes back, so the next frame's destroys reuse its room.
    if (destroyQueue_.empty()) {
      batch.clear();
      destroyQueue_.swap(batch);
    }
  }
}

void Engine::ForEachAwoken(const std::function<void(Component&)>& fn) {
  // Works on a snapshot, because a callback may wake components, which grows the list, or delete
  // some that are still to be called.
  std::vector<Ref<Component>> refs;
  refs.reserve(components_.size());
  for (Component* c : components_) {
    if (c) refs.emplace_back(c);
  }
  for (auto& r : refs) {
    if (Component* c = r.Get()) fn(*c);
  }
}

void Engine::SetApplicationFocus(bool focused) {
  if (focused_ == focused) return;
  focused_ = focused;
  ForEachAwoken([focused](Component& c) { c.OnApplicationFocus(focused); });
}

void Engine::SetApplicationPause(bool paused) {
  // Unlike focus, pause is not compared with an earlier value: each call notifies the components
  // and then the listeners.
  ForEachAwoken([paused](Component& c) { c.OnApplicationPause(paused); });
  applicationPaused.Invoke(paused);
}

void Engine::Quit() {
  if (quitRequested_) return;
  // Set before the callbacks, so a component that calls Quit from its own quit handler returns at
  // once.
  quitRequested_ = true;
  ForEachAwoken([](Component& c) { c.OnApplicationQuit(); });
  applicationQuitting.Invoke();
}

void Engine::OnSceneLoaded() {
  time_.levelLoadTime = time_.time;
}

double Time::time() {
  return Engine::Current().time().time;
}
float Time::deltaTime() {
  return Engine::Current().time().deltaTime;
}
double Time::unscaledTime() {
  return Engine::Current().time().unscaledTime;
}
float Time::unscaledDeltaTime() {
  return Engine::Current().time().unscaledDeltaTime;
}
double Time::realtimeSinceStartup() {
  // Reads the clock at the moment of the call, so it moves within a frame, whereas unscaledTime
  // holds still until the next Tick.
  return Engine::Current().RealNow();
}
double Time::transferTime() {
  return Engine::Current().TransferNow();
}
double Time::timeSinceLevelLoad() {
  auto& t = Engine::Current().time();
  // Measured in game time, so it stands still while the time scale is zero.
  return t.time - t.levelLoadTime;
}
float Time::smoothDeltaTime() {
  return Engine::Current().time().smoothDeltaTime;
}
float Time::timeScale() {
  return Engine::Current().time().timeScale;
}
void Time::SetTimeScale(float scale) {
  // A negative scale becomes zero, which keeps game time from running backwards.
  Engine::Current().time().timeScale = std::max(0.0f, scale);
}
float Time::maximumDeltaTime() {
  return Engine::Current().time().maximumDeltaTime;
}
void Time::SetMaximumDeltaTime(float seconds) {
  Engine::Current().time().maximumDeltaTime = seconds;
}
std::int64_t Time::frameCount() {
  return Engine::Current().time().frameCount;
}
int Time::targetFrameRate() {
  return Engine::Current().time().targetFrameRate;
}
void Time::SetTargetFrameRate(int fps) {
  Engine::Current().time().targetFrameRate = fps;
}

}  // namespace engine
