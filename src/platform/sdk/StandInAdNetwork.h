#pragma once

#include <array>
#include <optional>
#include <string>

#include "engine/Object.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/services/AdNetworkService.h"

namespace engine {
class Engine;
class Routine;
class GameObject;
class Text;
class Image;
}  // namespace engine

namespace platform {

// What the stand-in ad network does, from its settings.
struct StandInAdSettings {
  // Real seconds from a load request to its answer.
  float loadDelay = 1.0f;
  // Loads answer with an error / with no fill.
  bool loadFails = false;
  bool noFill = false;
  // A show of a loaded ad fails.
  bool showFails = false;
  // Real seconds of the countdown of a full-screen ad.
  float duration = 5.0f;
};

// The ad network of a desktop build. A load answers after a delay (filled, failed or without
// fill, as the settings say); a show puts a full-screen ad view with a countdown over the game.
// In the window the player closes it with its close button once the countdown ends (a rewarded
// video pays when the countdown ends); headless it closes itself when the countdown ends. Every
// answer reaches the game on a later frame.
//
// Settings come from the section "standin_ad_network" of the remote-configuration file and, over
// those, from the stored preferences "StandInAds.<name>" (numbers; 0 or 1 for switches), read at
// each load and show.
class StandInAdNetwork : public engine::AdNetworkBackend {
 public:
  static constexpr const char* kSection = "standin_ad_network";
  static constexpr const char* kPrefPrefix = "StandInAds.";
  static constexpr int kSortingOrder = 32000;

  using Settings = StandInAdSettings;

  // autoClose: the ad view closes itself at the end of its countdown (headless runs).
  explicit StandInAdNetwork(Settings settings = {}, bool autoClose = false);
  ~StandInAdNetwork() override;
  StandInAdNetwork(const StandInAdNetwork&) = delete;
  StandInAdNetwork& operator=(const StandInAdNetwork&) = delete;

  // The settings of the file's section over base; a missing file or section keeps base, a bad one
  // is logged and keeps base.
  static Settings FromRemoteConfigFile(const std::string& file, Settings base = {});
  // The settings now: the constructor's, with the stored preferences over them.
  Settings CurrentSettings() const;

  void Init(const std::string& appKey, engine::AdUnit unit) override;
  void Load(engine::AdUnit unit) override;
  bool IsReady(engine::AdUnit unit) const override;
  void Show(engine::AdUnit unit, const std::string& placement) override;
  void ShowBanner(bool top) override;
  void HideBanner() override;
  bool IsBannerVisible() const override { return bannerVisible_; }
  void SetUserId(const std::string& id) override { userId_ = id; }
  void SetConsent(bool consent) override { consent_ = consent; }
  void OnApplicationPause(bool paused) override { paused_ = paused; }

  // What a test or the window's player does with the ad on screen.
  bool isShowing() const { return showing_.has_value(); }
  std::optional<engine::AdUnit> showingUnit() const { return showing_; }
  // Ends the countdown now (a rewarded video pays).
  void FinishCountdown();
  // The close button; an early close of a rewarded video pays nothing.
  void CloseAd();
  void ClickAd();
  bool initialized(engine::AdUnit unit) const { return initialized_[Index(unit)]; }
  // How often a unit was started, and the consent flag as it stood at its last start.
  int initCalls(engine::AdUnit unit) const { return initCalls_[Index(unit)]; }
  bool consentAtInit(engine::AdUnit unit) const { return consentAtInit_[Index(unit)]; }
  const std::string& userId() const { return userId_; }
  bool consent() const { return consent_; }
  float secondsLeft() const { return secondsLeft_; }
  engine::GameObject* view() const { return view_.Get(); }

 private:
  static std::size_t Index(engine::AdUnit unit) { return static_cast<std::size_t>(unit); }
  void StartLoad(engine::AdUnit unit);
  void BuildView(engine::AdUnit unit);
  void UpdateView();
  void DestroyView();
  void StopRoutines();
  engine::RoutineHandle Run(engine::Routine routine);

  Settings settings_;
  bool autoClose_;
  std::array<bool, 3> initialized_{};
  std::array<int, 3> initCalls_{};
  std::array<bool, 3> consentAtInit_{};
  std::array<bool, 3> ready_{};
  std::array<bool, 3> loading_{};
  std::array<engine::RoutineHandle, 3> loadRoutines_{};
  std::optional<engine::AdUnit> showing_;
  bool countdownDone_ = false;
  bool rewarded_ = false;
  float secondsLeft_ = 0.0f;
  engine::RoutineHandle showRoutine_{};
  // The engine the routines run on: handles of an engine that is gone mean nothing to the next.
  const engine::Engine* routineEngine_ = nullptr;
  bool bannerVisible_ = false;
  std::string userId_;
  bool consent_ = false;
  bool paused_ = false;
  engine::Ref<engine::GameObject> view_;
  engine::Ref<engine::GameObject> banner_;
  engine::Ref<engine::GameObject> closeButton_;
  engine::Ref<engine::Text> countdown_;
  engine::Ref<engine::Image> progress_;
};

}  // namespace platform
