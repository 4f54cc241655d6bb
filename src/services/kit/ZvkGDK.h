#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Shared.h"
#include "services/kit/AdapterContext.h"
#include "services/kit/ConfigAsset.h"

namespace engine {
class Routine;
}

// The service kit's facade: a component of the first scene that starts the registered service
// adapters in their configured order (1.0 s each), fixes the user id, starts the kit's analytics and
// ad modules and then reports ready. It passes frame, pause, focus and quit on to the adapters.
class ZvkGDK : public engine::Component {
 public:
  // The kit's modules; each is defined in its own header.
  class Ads;
  class AdsData;
  class AdStat;
  class AdAdapterConfig;
  class Analytics;
  class RemoteConfig;
  enum class RemoteConfigSource;
  class UserProfile;

  // The adapter ids the kit knows by name.
  class AdapterID {
   public:
    static constexpr const char* FIREBASE_ANALYTICS = "FirebaseAnalytics";
    static constexpr const char* FIREBASE_REMOTE_CONFIG = "FirebaseRemoteConfig";
    static constexpr const char* APPSFLYER = "AppsFlyer";
    static constexpr const char* IRONSOURCE = "IronSource";
  };

  class Messsage {
   public:
    static constexpr const char* READY = "init success";
    static constexpr const char* SDK_INIT_CALLED = "init has been called!";
    static constexpr const char* MULTIPLE_INSTANCE = "multiple instance found!";
    static constexpr const char* CONFIG_NOT_FOUND = "ZvkGDKConfig not found in Resources!";
  };

  static constexpr const char* VERSION = "0.2.46-2";
  // How long the start-up waits for each adapter (real seconds).
  static constexpr float kAdapterInitTimeout = 1.0f;
  // How long the start-up waits for the user profile's routine.
  static constexpr float kUserProfileWait = 5.5f;

  ZvkGDK() = default;
  explicit ZvkGDK(bool autoInitOnWake) : autoInit(autoInitOnWake) {}

  // Per component: start as soon as it wakes; when false the start-up waits for Init.
  bool autoInit = true;

  // The configuration asset, loaded on first use (again on a later read while it is missing).
  static std::shared_ptr<const ConfigAsset> Config();
  // Puts a configuration in place of the built-in one (tools and tests); null forgets it.
  static void SetConfig(std::shared_ptr<const ConfigAsset> config);

  static bool isReady();
  static Status status();
  static bool firebaseResolved();
  static ZvkGDK* instance();

  // Manual start; onReady may be null.
  static void Init(std::function<void()> onReady = nullptr);
  static void SetOnReadyCallback(std::function<void()> callback);
  static void SetAdapterReadyCallback(std::function<void(const AdapterInfo&)> callback);
  // Null (logged) for a blank or unknown id.
  static const AdapterInfo* GetAdapterInfo(const std::string& id);

  static UserProfile& User();

  // The kit's component, on which its routines run (null before it woke).
  static engine::Component* routineHost();

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;
  void OnApplicationQuit() override;

 private:
  friend class Adapter;
  friend class Forbidden;

  engine::Routine StartUp();
  static void HookListeners(AdapterContext& adapter);
  static void RunReadyCallbacks();

  struct State {
    State();
    ~State();
    engine::Ref<ZvkGDK> instance;
    Status status = Status::None;
    bool allowInit = false;
    std::vector<std::function<void()>> onReadyCallback;
    std::vector<std::function<void(const AdapterInfo&)>> onAdapterReadyCallback;
    std::shared_ptr<const ConfigAsset> config;
    std::map<std::string, AdapterInfo> adapters;
    std::vector<std::string> firebaseServices{AdapterID::FIREBASE_REMOTE_CONFIG, AdapterID::FIREBASE_ANALYTICS};
    bool firebaseResolved = false;
    std::unique_ptr<UserProfile> user;
    engine::Event<> onFrameUpdate;
    engine::Event<> applicationQuit;
    engine::Event<bool> onApplicationPause;
    engine::Event<bool> applicationFocus;
    engine::Event<const std::string&> OnUserIdChanged;
  };
  static constexpr engine::Shared<&State::status> status_{};
  static constexpr engine::Shared<&State::allowInit> allowInit_{};
  static constexpr engine::Shared<&State::onReadyCallback> onReadyCallback_{};
  static constexpr engine::Shared<&State::onAdapterReadyCallback> onAdapterReadyCallback_{};
  static constexpr engine::Shared<&State::config> config_{};
  static constexpr engine::Shared<&State::adapters> adapters_{};
  static constexpr engine::Shared<&State::firebaseServices> firebaseServices_{};
  static constexpr engine::Shared<&State::firebaseResolved> firebaseResolved_{};
  static constexpr engine::Shared<&State::user> user_{};
  static constexpr engine::Shared<&State::instance> instance_{};

 public:
  // Raised by the user profile whenever the user id is set.
  static constexpr engine::Shared<&State::OnUserIdChanged> OnUserIdChanged{};
  // The kit's own listeners: the frame event runs only while the kit is ready.
  static constexpr engine::Shared<&State::onFrameUpdate> onFrameUpdate{};
  static constexpr engine::Shared<&State::onApplicationPause> onApplicationPause{};
  static constexpr engine::Shared<&State::applicationFocus> applicationFocus{};
  static constexpr engine::Shared<&State::applicationQuit> applicationQuit{};
};
