/*
 * Drives the kit from a single component through state shared by static accessors. Awake registers
 * the component and starts the StartUp routine, which needs a configuration, waits for the user
 * profile and for permission to go on, then brings up the adapters one after another. Only then
 * are the user id chosen, analytics and ads started, the status set to Ready and the queued
 * callbacks run. Engine events such as pause and quit are passed on to listeners that adapters
 * were hooked to.
 */
#include "services/kit/ZvkGDK.h"

#include <algorithm>
#include <cmath>

#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/resources/Resources.h"
#include "engine/routine/Routine.h"
#include "engine/routine/Waits.h"
#include "services/kit/Adapter.h"
#include "services/kit/Ads.h"
#include "services/kit/Analytics.h"
#include "services/kit/Logging.h"
#include "services/kit/UserProfile.h"

// Constructor and destructor are defined here because the unique pointer needs the complete
// UserProfile type, which the header only declares.
ZvkGDK::State::State() : user(std::make_unique<UserProfile>()) {}
ZvkGDK::State::~State() = default;

std::shared_ptr<const ConfigAsset> ZvkGDK::Config() {
  // A value from SetConfig is found here first, so it hides the asset; after SetConfig(null) the
  // next call loads the asset again.
  if (config_.value()) return config_.value();
  // Looked up quietly: a missing asset is reported by the start-up, not by every log line.
  if (!engine::Resources::Exists(ConfigAsset::kResourceName)) return nullptr;
  std::optional<engine::Json> document = engine::Resources::LoadJson(ConfigAsset::kResourceName);
  if (!document) return nullptr;
  config_ = std::shared_ptr<const ConfigAsset>(ConfigAsset::FromDocument(*document));
  return config_.value();
}

void ZvkGDK::SetConfig(std::shared_ptr<const ConfigAsset> config) {
  config_ = std::move(config);
}

bool ZvkGDK::isReady() {
  return status_ == Status::Ready;
}

Status ZvkGDK::status() {
  return status_;
}

bool ZvkGDK::firebaseResolved() {
  return firebaseResolved_;
}

ZvkGDK* ZvkGDK::instance() {
  return instance_.Get();
}

engine::Component* ZvkGDK::routineHost() {
  return instance_.Get();
}

ZvkGDK::UserProfile& ZvkGDK::User() {
  return *user_.value();
}

void ZvkGDK::Init(std::function<void()> onReady) {
  if (isReady()) {
    Logging::LogWarning(Messsage::SDK_INIT_CALLED);
    if (onReady) onReady();
    return;
  }
  // Queued before the check below, so a repeated call during start-up still gets its callback run.
  if (onReady) onReadyCallback_.push_back(std::move(onReady));
  if (allowInit_) {
    Logging::Log(Messsage::SDK_INIT_CALLED);
    return;
  }
  allowInit_ = true;
  // An existing component is already waiting in StartUp, and the flag alone releases it.
  if (!instance_.Get()) engine::GameObject::Create("ZvkGDK")->AddComponent<ZvkGDK>();
}

void ZvkGDK::SetOnReadyCallback(std::function<void()> callback) {
  if (!callback) {
    Logging::LogWarning("Cannot add a null callback!");
    return;
  }
  if (isReady()) {
    callback();
    return;
  }
  onReadyCallback_.push_back(std::move(callback));
}

// A callback hears only of adapters that finish after it was added; earlier results can be read
// with GetAdapterInfo.
void ZvkGDK::SetAdapterReadyCallback(std::function<void(const AdapterInfo&)> callback) {
  if (!callback) {
    Logging::LogWarning("Cannot add a null callback!");
    return;
  }
  onAdapterReadyCallback_.push_back(std::move(callback));
}

const AdapterInfo* ZvkGDK::GetAdapterInfo(const std::string& id) {
  if (id.find_first_not_of(" \t\r\n") == std::string::npos) {
    Logging::LogWarning("Please provide Adapter ID to get the info.");
    return nullptr;
  }
  auto found = adapters_.find(id);
  if (found == adapters_.end()) {
    Logging::LogWarning("Adapter " + id + " is not found.");
    return nullptr;
  }
  // Points into the map itself. Adding other adapters does not move the entry, as std::map keeps
  // its nodes in place.
  return &found->second;
}

void ZvkGDK::Awake() {
  ZvkGDK* current = instance_.Get();
  // The first component to wake wins; a later one removes its own game object and starts nothing.
  if (current && current != this) {
    Logging::LogWarning(Messsage::MULTIPLE_INSTANCE);
    engine::GameObject::Destroy(gameObject());
    return;
  }
  instance_ = engine::Ref<ZvkGDK>(this);
  engine::GameObject::DontDestroyOnLoad(gameObject());
  // The "or" keeps permission given by an earlier Init() when this component has autoInit off.
  allowInit_ = allowInit_ || autoInit;
  engine::StartRoutine(this, StartUp());
}

void ZvkGDK::OnDestroy() {
  // A duplicate being destroyed must not clear the registration of the real instance.
  if (instance_.Get() == this) instance_.Reset();
}

void ZvkGDK::Update() {
  if (isReady()) onFrameUpdate.Invoke();
}

// Unlike the frame event, pause, focus and quit are passed on even before the kit is ready.
void ZvkGDK::OnApplicationPause(bool paused) {
  onApplicationPause.Invoke(paused);
}

void ZvkGDK::OnApplicationFocus(bool focused) {
  applicationFocus.Invoke(focused);
}

void ZvkGDK::OnApplicationQuit() {
  applicationQuit.Invoke();
}

// The adapter's address is the owner key, and removing it before adding keeps one subscription if
// the adapter is hooked again. The lambdas hold plain pointers, so the adapter must outlive its
// subscription.
void ZvkGDK::HookListeners(AdapterContext& adapter) {
  const void* owner = &adapter;
  if (auto* frame = dynamic_cast<IOnFrameUpdate*>(&adapter)) {
    onFrameUpdate.RemoveOwner(owner);
    onFrameUpdate.Add([frame] { frame->OnFrameUpdate(); }, owner);
  } else if (auto* pause = dynamic_cast<IOnApplicationPause*>(&adapter)) {
    onApplicationPause.RemoveOwner(owner);
    onApplicationPause.Add([pause](bool paused) { pause->OnApplicationPause(paused); }, owner);
  } else if (auto* focus = dynamic_cast<IOnApplicationFocus*>(&adapter)) {
    applicationFocus.RemoveOwner(owner);
    applicationFocus.Add([focus](bool focused) { focus->OnApplicationFocus(focused); }, owner);
  } else if (auto* quit = dynamic_cast<IOnApplicationQuit*>(&adapter)) {
    applicationQuit.RemoveOwner(owner);
    applicationQuit.Add([quit] { quit->OnApplicationQuit(); }, owner);
  }
}

void ZvkGDK::RunReadyCallbacks() {
  // Taken out first: a callback may add another, which then runs at once (the kit is ready).
  std::vector<std::function<void()>> callbacks = std::move(onReadyCallback_.value());
  // A moved-from vector has no promised content, so it is emptied explicitly.
  onReadyCallback_.clear();
  for (auto& callback : callbacks) {
    if (callback) callback();
  }
}

engine::Routine ZvkGDK::StartUp() {
  // Without a configuration the status is left as it was and the queued ready callbacks do not
  // run.
  if (!Config()) {
    engine::Log::Error(std::string("[ZvkGDK] ") + Messsage::CONFIG_NOT_FOUND);
    co_return;
  }

  co_await User().Init();

  for (int frames = 0; !allowInit_; ++frames) {
    // Counts frames, taking 60 as a second: the first warning comes at frame 601 (about 10 s), the
    // next at 901 (about 15 s).
    if (frames > 600 && frames % 300 == 1) {
      const long seconds = std::lrint(frames / 60.0);
      Logging::LogWarning("Waiting for manual Init() call (~ " + std::to_string(seconds) + "s passed!)");
    }
    co_await engine::NextFrame();
  }

  status_ = Status::Initialize;
  const double startTime = engine::Time::realtimeSinceStartup();
  std::string announcement;

  auto& adapters = Adapter::listAdapters.value();
  // Sorts the shared list itself; adapters with equal initOrder keep their existing order.
  std::stable_sort(adapters.begin(), adapters.end(),
                   [](const auto& a, const auto& b) { return a->initOrder < b->initOrder; });

  for (size_t i = 0; i < adapters.size(); ++i) {
    AdapterContext& adapter = *adapters[i];
    Logging::Log("Initiating " + adapter.adapterId + " --> initOrder: " + std::to_string(adapter.initOrder));
    adapter.Init();
    // Hooked before the wait, so an adapter can get pause or focus events while it is still
    // initialising.
    HookListeners(adapter);

    // Real time: a time scale of 0 (an ad on screen, a paused game) must not stall the start-up.
    float timer = 0.0f;
    while (adapter.status == Status::None || adapter.status == Status::Initialize) {
      timer += engine::Time::unscaledDeltaTime();
      co_await engine::NextFrame();
      // With frames of 0.25 s the sum is exactly 1.0 on the fourth turn, which is not over the
      // limit, so the wait ends on the fifth at 1.25.
      if (timer > kAdapterInitTimeout) {
        Logging::LogWarning(adapter.adapterId + " init time out: " + engine::ToText(kAdapterInitTimeout));
        break;
      }
    }

    // Read after the loop, so an adapter that became ready during the last awaited frame counts as
    // ready even though a time-out was logged. A slow or failed adapter does not stop the ones
    // after it.
    const bool ready = adapter.status == Status::Ready;
    if (ready &&
        std::find(firebaseServices_.begin(), firebaseServices_.end(), adapter.adapterId) != firebaseServices_.end()) {
      // One ready service from the list is enough.
      firebaseResolved_ = true;
    }
    AdapterInfo info{adapter.adapterId, adapter.adapterVersion, ready, adapter.refObj};
    adapters_[adapter.adapterId] = info;
    // Works on a copy, since a callback may register another; the new one is first called for the
    // next adapter.
    const auto callbacks = onAdapterReadyCallback_.value();
    for (const auto& callback : callbacks) {
      if (callback) callback(info);
    }
    announcement += "[" + std::string(ready ? "OK" : "FAIL") + "] " + adapter.adapterId + " (adapter v" +
                    adapter.adapterVersion + ")\n";
    co_await engine::NextFrame();
  }
  onAdapterReadyCallback_.clear();

  // Comes after the adapters so that ids set on the profile while they started can be chosen. This
  // picks again even when a user id was loaded from the file.
  User().UpdateUserId();
  Analytics::Init();
  Ads::Init();

  // Set before the callbacks run, so isReady() is already true inside them.
  status_ = Status::Ready;
  RunReadyCallbacks();
  // The time covers adapters, modules and ready callbacks, but not the waits for the profile or
  // for Init().
  const double seconds = engine::Time::realtimeSinceStartup() - startTime;
  Logging::Log(std::string("ZvkGDK v") + VERSION + " | " + Messsage::READY + " in " +
               engine::FormatNumber(seconds, "0.000") + "s\n\n" + announcement);
}
