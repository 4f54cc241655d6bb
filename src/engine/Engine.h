#pragma once

#include <functional>
#include <map>
#include <memory>
#include <typeindex>
#include <vector>

#include "engine/Clock.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Time.h"

namespace engine {

class Component;
class Object;
class SceneManager;
class RenderBackend;

// The steps of one frame, in order. Systems hook into them; components get Start, Update and
// LateUpdate between them.
enum class FramePhase {
  FrameStart,  // work posted from other threads, finished asynchronous operations
  Input,       // platform events and input state
  // components: Start, Update
  AfterUpdate,  // routines
  Tweens,       // tweens and delayed calls
  Animation,    // skeletons and frame animators
  // components: LateUpdate
  Physics,     // trigger detection
  Draw,        // draw list and presentation
  EndOfFrame,  // routines waiting for the end of the frame
  // deferred destruction
  Count
};

struct ScreenState {
  int width = 1080;
  int height = 1920;
  float dpi = 320.0f;
  Rect safeArea{0, 0, 1080, 1920};
};

// The screen as the game sees it: the window's pixel size (or the headless canvas).
class Screen {
 public:
  static int width();
  static int height();
  static float dpi();
  static Rect safeArea();
};

// A number per service type, the same for every engine; handed out once, on first use.
std::size_t NextServiceId();
template <class T>
std::size_t ServiceId() {
  static const std::size_t id = NextServiceId();
  return id;
}

// One engine per process (tests make a fresh one per test through the headless host). It owns
// the scenes, the clock state, the per-phase hooks and the engine services.
class Engine {
 public:
  explicit Engine(Clock& clock);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static Engine* TryCurrent();

  // Runs one frame at the clock's current time.
  void Tick();

  TimeState& time() { return time_; }
  const Clock& clock() const { return clock_; }
  double RealNow() const { return clock_.Now() - time_.startRealTime; }
  // The clock outside transfers (downloads, web requests) time out on: the frame loop's clock
  // unless the host gives one that follows the machine's, so a headless run that steps faster
  // than real time does not give up on a transfer that is still in time.
  void SetTransferClock(const Clock* clock) { transferClock_ = clock; }
  double TransferNow() const { return (transferClock_ ? *transferClock_ : clock_).Now(); }
  SceneManager& scenes() { return *scenes_; }
  ScreenState& screen() { return screen_; }

  // Engine services are created on first use and live as long as the engine; a service may hook
  // itself into the frame phases from its constructor.
  template <class T>
  T& Get() {
    const std::size_t key = ServiceId<T>();
    if (key < services_.size() && services_[key]) return *static_cast<T*>(services_[key].get());
    std::unique_ptr<T> created;
    if constexpr (std::is_constructible_v<T, Engine&>) {
      created = std::make_unique<T>(*this);
    } else {
      created = std::make_unique<T>();
    }
    T* raw = created.get();
    if (key >= services_.size()) services_.resize(key + 1);
    services_[key] = std::shared_ptr<void>(created.release(), [](void* p) { delete static_cast<T*>(p); });
    serviceOrder_.push_back(key);
    return *raw;
  }
  template <class T>
  T* Find() {
    const std::size_t key = ServiceId<T>();
    return key < services_.size() ? static_cast<T*>(services_[key].get()) : nullptr;
  }

  using Hook = std::function<void()>;
  int AddHook(FramePhase phase, Hook hook);
  void RemoveHook(int id);

  void SetApplicationFocus(bool focused);
  void SetApplicationPause(bool paused);
  bool applicationFocused() const { return focused_; }
  void Quit();
  bool quitRequested() const { return quitRequested_; }
  // Raised after the components have heard; services that keep unsaved state listen.
  Event<bool> applicationPaused;
  Event<> applicationQuitting;

  RenderBackend* renderBackend() const { return renderBackend_; }
  void SetRenderBackend(RenderBackend* backend) { renderBackend_ = backend; }
  // Whether the draw list is built on frames no backend presents (tests read it); a headless run
  // that takes no picture turns it off.
  bool drawWithoutBackend() const { return drawWithoutBackend_; }
  void SetDrawWithoutBackend(bool draw) { drawWithoutBackend_ = draw; }

  // Called by components and game objects.
  void RegisterComponent(Component* component);
  void UnregisterComponent(Component* component);
  // A component came to be active and enabled: a waiting Start may be due.
  void NoteEnabled() { startsDue_ = true; }
  void QueueDestroy(Object* object);
  void OnSceneLoaded();

 private:
  void RunHooks(FramePhase phase);
  void RunStarts();
  void RunUpdates(bool late);
  void FlushDestroyQueue();
  void Compact();
  void ForEachAwoken(const std::function<void(Component&)>& fn);

  struct HookEntry {
    int id;
    Hook hook;
  };

  Clock& clock_;
  const Clock* transferClock_ = nullptr;
  TimeState time_;
  ScreenState screen_;
  std::unique_ptr<SceneManager> scenes_;
  // Services by their type's number: the game reaches its state through here every frame.
  std::vector<std::shared_ptr<void>> services_;
  std::vector<std::size_t> serviceOrder_;
  std::vector<HookEntry> hooks_[static_cast<int>(FramePhase::Count)];
  int nextHookId_ = 1;
  std::vector<Component*> components_;  // awoken components, in wake order; null when deleted
  std::vector<Component*> updaters_;    // those of them that want the update calls, in wake order
  std::vector<Component*> pendingStart_;
  std::vector<Component*> startBatch_;
  std::vector<Ref<Component>> startRefs_;
  // Set when a part was registered or enabled since the last start pass; a waiting part cannot
  // be due before then.
  bool startsDue_ = false;
  std::vector<Ref<Object>> destroyQueue_;
  int nullSlots_ = 0;
  int nullUpdaterSlots_ = 0;
  bool focused_ = true;
  bool quitRequested_ = false;
  RenderBackend* renderBackend_ = nullptr;
  bool drawWithoutBackend_ = true;
};

}  // namespace engine
