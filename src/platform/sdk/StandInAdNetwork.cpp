/*
 * Simulates ad loading and display with timed routines and answers through AdNetworkService
 * events. Init marks a unit as started, StartLoad waits out the delay and sets ready_, and Show
 * uses that readiness up, builds the view and runs the countdown. The countdown ends in
 * FinishCountdown, and CloseAd takes the view down. State per unit lives in arrays indexed by the
 * AdUnit value, while showing_ lets one full-screen ad run at a time. Banners go a separate way,
 * without load or countdown.
 */
#include "platform/sdk/StandInAdNetwork.h"

#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/io/Files.h"
#include "engine/json/Json.h"
#include "engine/routine/Routine.h"
#include "engine/routine/Waits.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "platform/sdk/StandInView.h"

namespace platform {
namespace {

using standinview::Block;
using standinview::Label;
using standinview::Rect;

using engine::AdNetworkEvent;
using engine::AdNetworkService;
using engine::AdUnit;
using Kind = AdNetworkEvent::Kind;

constexpr engine::Color kBackdrop{0.10f, 0.08f, 0.20f, 0.97f};
constexpr engine::Color kCard{0.98f, 0.93f, 0.80f, 1.0f};
constexpr engine::Color kAccent{0.95f, 0.45f, 0.35f, 1.0f};
constexpr engine::Color kInk{0.15f, 0.12f, 0.25f, 1.0f};
constexpr engine::Color kLight{1.0f, 1.0f, 1.0f, 1.0f};
constexpr engine::Color kBarBack{0.15f, 0.12f, 0.25f, 0.18f};
constexpr engine::Color kPlate{1.0f, 1.0f, 1.0f, 0.12f};
constexpr engine::Color kBannerColor{0.20f, 0.20f, 0.26f, 1.0f};

void Report(Kind kind, AdUnit unit, std::string message = {}) {
  AdNetworkService::Report({kind, unit, std::move(message)});
}

// Every shown ad makes an impression with a small revenue, as a mediation network reports it.
void ReportImpression(AdUnit unit) {
  engine::AdImpression record;
  record.adNetwork = "standin";
  record.adUnit = unit == AdUnit::Interstitial    ? "interstitial"
                  : unit == AdUnit::RewardedVideo ? "rewarded_video"
                                                  : "banner";
  // Built from adUnit, which must be set before it: a banner gives "standin_banner".
  record.instanceName = "standin_" + record.adUnit;
  record.revenue = unit == AdUnit::Banner ? 0.0002 : 0.002;
  record.auctionId = "standin-auction";
  record.country = "ZZ";
  record.placement = "DefaultPlacement";
  record.precision = "estimated";
  AdNetworkEvent event{Kind::ImpressionDataReady, unit, {}, record};
  AdNetworkService::Report(std::move(event));
}

// A stored number, whether written as a whole number or with a fraction.
std::optional<float> PrefNumber(const std::string& key) {
  // Without a current engine no preference is read, and CurrentSettings keeps the constructor's
  // values.
  if (!engine::Engine::TryCurrent() || !engine::PlayerPrefs::HasKey(key)) return std::nullopt;
  // The NaN default tells a key that yields no float apart from a stored 0. The integer read that
  // follows uses the smallest int as its marker in the same way, so that one value counts as not a
  // number.
  const float asFloat = engine::PlayerPrefs::GetFloat(key, std::numeric_limits<float>::quiet_NaN());
  if (!std::isnan(asFloat)) return asFloat;
  constexpr int kMissing = std::numeric_limits<int>::min();
  const int asInt = engine::PlayerPrefs::GetInt(key, kMissing);
  if (asInt != kMissing) return static_cast<float>(asInt);
  engine::Log::Warning("Stand-in ad network: the preference " + key + " is not a number; ignored");
  return std::nullopt;
}

engine::GameObject* OverlayCanvas(const std::string& name) {
  return standinview::OverlayCanvas(name, StandInAdNetwork::kSortingOrder);
}

}  // namespace

StandInAdNetwork::StandInAdNetwork(Settings settings, bool autoClose) : settings_(settings), autoClose_(autoClose) {}

StandInAdNetwork::~StandInAdNetwork() {
  // The routines hold a raw pointer to this object, so they are stopped before anything else goes.
  StopRoutines();
  DestroyView();
  if (engine::GameObject* banner = banner_.Get()) engine::GameObject::Destroy(banner);
  // Only a backend that is still installed is removed; one set in its place stays.
  if (AdNetworkService::backend() == this) AdNetworkService::SetBackend(nullptr);
}

void StandInAdNetwork::StopRoutines() {
  // Handles that belong to another engine are only cleared, not passed to StopRoutine.
  const bool sameEngine = routineEngine_ && engine::Engine::TryCurrent() == routineEngine_;
  for (engine::RoutineHandle& handle : loadRoutines_) {
    if (handle && sameEngine) engine::StopRoutine(handle);
    handle = {};
  }
  if (showRoutine_ && sameEngine) engine::StopRoutine(showRoutine_);
  showRoutine_ = {};
}

engine::RoutineHandle StandInAdNetwork::Run(engine::Routine routine) {
  // A new engine (a relaunch) starts with nothing loading and nothing on screen.
  if (routineEngine_ != engine::Engine::TryCurrent()) {
    routineEngine_ = engine::Engine::TryCurrent();
    loadRoutines_ = {};
    loading_ = {};
    showRoutine_ = {};
  }
  return engine::StartGlobalRoutine(std::move(routine));
}

StandInAdNetwork::Settings StandInAdNetwork::FromRemoteConfigFile(const std::string& file, Settings base) {
  if (file.empty()) return base;
  std::optional<std::string> text = engine::Files::ReadText(file);
  if (!text) return base;
  std::optional<engine::Json> json = engine::ParseJson(*text, file);
  if (!json || !json->is_object() || !json->contains(kSection)) return base;
  engine::Json section = (*json)[kSection];
  // The section may also be written as the text of an object, as other remote values are.
  if (section.is_string()) section = engine::ParseJson(section.get<std::string>(), kSection).value_or(engine::Json());
  if (!section.is_object()) {
    engine::Log::Warning(std::string("Stand-in ad network: \"") + kSection + "\" is not an object; using the defaults");
    return base;
  }
  // A missing key silently keeps the value of base; a key of the wrong type keeps it too, but with
  // a warning.
  const auto number = [&](const char* key, float& out) {
    if (!section.contains(key)) return;
    if (section[key].is_number()) {
      out = section[key].get<float>();
    } else {
      engine::Log::Warning(std::string("Stand-in ad network: ") + kSection + "." + key + " is not a number; ignored");
    }
  };
  const auto flag = [&](const char* key, bool& out) {
    if (!section.contains(key)) return;
    if (section[key].is_boolean()) {
      out = section[key].get<bool>();
    } else if (section[key].is_number()) {
      // Numbers work as switches as well: 0 is off, and anything else, such as 1, is on.
      out = section[key].get<double>() != 0.0;
    } else {
      engine::Log::Warning(std::string("Stand-in ad network: ") + kSection + "." + key + " is not a switch; ignored");
    }
  };
  // Ranges are not checked here. A negative delay or a zero duration passes through and is
  // replaced in CurrentSettings.
  number("loadDelay", base.loadDelay);
  flag("loadFails", base.loadFails);
  flag("noFill", base.noFill);
  flag("showFails", base.showFails);
  number("duration", base.duration);
  return base;
}

StandInAdNetwork::Settings StandInAdNetwork::CurrentSettings() const {
  Settings s = settings_;
  const std::string prefix = kPrefPrefix;
  if (auto v = PrefNumber(prefix + "loadDelay")) s.loadDelay = *v;
  if (auto v = PrefNumber(prefix + "loadFails")) s.loadFails = *v != 0.0f;
  if (auto v = PrefNumber(prefix + "noFill")) s.noFill = *v != 0.0f;
  if (auto v = PrefNumber(prefix + "showFails")) s.showFails = *v != 0.0f;
  if (auto v = PrefNumber(prefix + "duration")) s.duration = *v;
  // Bad values fall back to sane ones rather than an ad that never ends or answers at once.
  if (!(s.loadDelay >= 0.0f)) s.loadDelay = Settings{}.loadDelay;
  // Both checks are negated comparisons so that NaN, which compares false with everything, is
  // caught too. A duration of 0 or -3 becomes 5 and a delay of -1 becomes 1, while a delay of 0 is
  // kept.
  if (!(s.duration > 0.0f)) s.duration = Settings{}.duration;
  return s;
}

void StandInAdNetwork::Init(const std::string& appKey, AdUnit unit) {
  (void)appKey;
  // Read before the flag is set: a repeated Init counts and reports again but does not ask for
  // another load.
  const bool first = !initialized_[Index(unit)];
  initialized_[Index(unit)] = true;
  ++initCalls_[Index(unit)];
  // Takes the consent as it stands now, so SetConsent has to come before Init to be seen here.
  consentAtInit_[Index(unit)] = consent_;
  Report(Kind::Initialized, unit);
  // Rewarded videos keep themselves loaded once their unit is started.
  if (first && unit == AdUnit::RewardedVideo) StartLoad(unit);
}

void StandInAdNetwork::Load(AdUnit unit) {
  // Banners have no load step; ShowBanner reports BannerLoaded itself.
  if (unit == AdUnit::Banner) return;
  if (!initialized_[Index(unit)]) {
    Report(Kind::LoadFailed, unit, "the " + engine::ToText(unit) + " unit is not started");
    return;
  }
  StartLoad(unit);
}

void StandInAdNetwork::StartLoad(AdUnit unit) {
  const std::size_t i = Index(unit);
  if (ready_[i] || loading_[i]) {
    // A unit that already holds an ad answers at once, without the delay, and keeps that ad.
    if (ready_[i]) Report(Kind::LoadSucceeded, unit);
    return;
  }
  loading_[i] = true;
  // The routine gets its own copy, so a preference changed during the delay does not alter this
  // load.
  const Settings s = CurrentSettings();
  // The lambda captures nothing and takes all it needs as parameters. Parameters are copied into
  // the coroutine's frame, whereas captures would live in the lambda object, which is gone once
  // this method returns.
  auto routine = [](StandInAdNetwork* self, AdUnit unit, Settings s) -> engine::Routine {
    co_await engine::WaitForSecondsRealtime(s.loadDelay);
    const std::size_t i = Index(unit);
    self->loading_[i] = false;
    self->loadRoutines_[i] = {};
    // An error wins over no fill when both switches are on.
    if (s.loadFails) {
      Report(Kind::LoadFailed, unit, "stand-in load error");
    } else if (s.noFill) {
      Report(Kind::LoadFailed, unit, "No Fill");
    } else {
      self->ready_[i] = true;
      Report(Kind::LoadSucceeded, unit);
    }
  };
  loadRoutines_[i] = Run(routine(this, unit, s));
}

bool StandInAdNetwork::IsReady(AdUnit unit) const {
  return ready_[Index(unit)];
}

void StandInAdNetwork::Show(AdUnit unit, const std::string& placement) {
  (void)placement;
  if (unit == AdUnit::Banner) return;
  const std::size_t i = Index(unit);
  const Settings s = CurrentSettings();
  // A failed show leaves a loaded ad ready for the next try. When several causes hold, the message
  // names the first in this order. A visible banner does not count as an ad on screen, since it
  // does not set showing_.
  if (showing_ || !ready_[i] || s.showFails) {
    Report(Kind::ShowFailed, unit,
           showing_     ? "another ad is on screen"
           : !ready_[i] ? "no ad loaded"
                        : "stand-in show error");
    return;
  }
  // The ad is used up by being shown. A rewarded video is loaded anew in CloseAd; an interstitial
  // needs another Load.
  ready_[i] = false;
  showing_ = unit;
  // The countdown state is reset before BuildView, which ends in UpdateView and reads it.
  countdownDone_ = false;
  rewarded_ = false;
  secondsLeft_ = s.duration;
  BuildView(unit);
  Report(Kind::Opened, unit);
  ReportImpression(unit);
  // A rewarded video has no such event here; its Rewarded event comes from FinishCountdown.
  if (unit == AdUnit::Interstitial) Report(Kind::ShowSucceeded, unit);
  auto routine = [](StandInAdNetwork* self, float duration) -> engine::Routine {
    const double start = engine::Time::realtimeSinceStartup();
    // Ends as well when CloseAd or FinishCountdown is called from outside the routine.
    while (self->showing_ && !self->countdownDone_) {
      // Measured from a fixed start instead of summed over frames, so errors do not pile up: with
      // a duration of 5, 1.5 seconds after the start leave 3.5.
      const double left = duration - (engine::Time::realtimeSinceStartup() - start);
      self->secondsLeft_ = static_cast<float>(std::max(0.0, left));
      self->UpdateView();
      // The small tolerance keeps a rounding remainder from costing one more frame.
      if (left <= 1e-6) {
        self->FinishCountdown();
        break;
      }
      co_await engine::NextFrame();
    }
    self->showRoutine_ = {};
  };
  showRoutine_ = Run(routine(this, s.duration));
}

void StandInAdNetwork::FinishCountdown() {
  // The guard makes a rewarded video pay at most once per show, however often this is called.
  if (!showing_ || countdownDone_) return;
  countdownDone_ = true;
  secondsLeft_ = 0.0f;
  if (*showing_ == AdUnit::RewardedVideo) {
    rewarded_ = true;
    Report(Kind::Rewarded, *showing_);
  }
  // Brings out the close button; without autoClose_ the ad now stays up until CloseAd is called.
  UpdateView();
  if (autoClose_) CloseAd();
}

void StandInAdNetwork::CloseAd() {
  if (!showing_) return;
  // Kept in a local, because showing_ is emptied before the Closed report and the reload need the
  // unit.
  const AdUnit unit = *showing_;
  showing_.reset();
  if (showRoutine_ && engine::Engine::TryCurrent() == routineEngine_) engine::StopRoutine(showRoutine_);
  showRoutine_ = {};
  DestroyView();
  Report(Kind::Closed, unit);
  // Keep the next ad coming, as the network does for both formats once one was shown.
  if (unit == AdUnit::RewardedVideo) StartLoad(unit);
}

void StandInAdNetwork::ClickAd() {
  // A click is only reported; the ad stays open and its countdown runs on.
  if (showing_) Report(Kind::Clicked, *showing_);
}

void StandInAdNetwork::BuildView(AdUnit unit) {
  DestroyView();
  // Without an engine view_ stays empty, and UpdateView returns at once.
  if (!engine::Engine::TryCurrent()) return;
  engine::GameObject* root = OverlayCanvas("StandInAdView");
  view_ = root;
  // The backdrop takes every tap, so the game behind the ad cannot be touched.
  auto* backdrop = Block("Backdrop", root, {0, 0}, {1, 1}, {0, 0}, {0, 0}, kBackdrop);
  backdrop->SetRaycastTarget(true);

  const bool rewarded = unit == AdUnit::RewardedVideo;
  engine::GameObject* card = Block("Card", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 60}, {820, 1100}, kCard)->gameObject();
  Block("Picture", card, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 170}, {640, 560}, kAccent);
  // A plain cat face on the picture: two ears, two eyes.
  Block("EarLeft", card, {0.5f, 0.5f}, {0.5f, 0.5f}, {-170, 420}, {120, 120}, kInk);
  Block("EarRight", card, {0.5f, 0.5f}, {0.5f, 0.5f}, {170, 420}, {120, 120}, kInk);
  Block("EyeLeft", card, {0.5f, 0.5f}, {0.5f, 0.5f}, {-120, 200}, {70, 90}, kInk);
  Block("EyeRight", card, {0.5f, 0.5f}, {0.5f, 0.5f}, {120, 200}, {70, 90}, kInk);
  Label("Badge", card, {0, -200}, {700, 120}, rewarded ? "AD  \xE2\x96\xB6" : "AD", 96, kInk);
  Label("Kind", card, {0, -330}, {700, 80}, rewarded ? "Rewarded video" : "Interstitial", 52, kInk);

  // The countdown bar along the card's foot.
  Block("BarBack", card, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -470}, {640, 36}, kBarBack);
  auto* bar = Block("Bar", card, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -470}, {640, 36}, kAccent);
  // The bar lies exactly over BarBack and shows progress by its fill alone, empty at first and
  // full at the end.
  bar->SetType(engine::Image::Type::Filled);
  bar->SetFillMethod(engine::Image::FillMethod::Horizontal);
  bar->SetFillAmount(0.0f);
  progress_ = bar;

  Block("CountdownPlate", root, {1, 1}, {1, 1}, {-110, -110}, {140, 140}, kPlate);
  countdown_ = Label("Countdown", root, {0, 0}, {140, 140}, "", 72, kLight);
  auto* countdownRect = countdown_->gameObject()->GetTransform<engine::RectTransform>();
  // Moves the number onto the plate in the top right corner.
  countdownRect->SetAnchors({1, 1}, {1, 1});
  countdownRect->SetAnchoredPosition({-110, -110});

  // Takes the same place as the countdown number; UpdateView shows one of the two at a time.
  auto* closeRect = Rect("Close", root, {1, 1}, {1, 1}, {-110, -110}, {140, 140});
  engine::GameObject* close = closeRect->gameObject();
  auto* closeImage = close->AddComponent<engine::Image>();
  closeImage->SetColor(kAccent);
  closeImage->SetRaycastTarget(true);
  auto* button = close->AddComponent<engine::Button>();
  button->SetTargetGraphic(closeImage);
  // The handler holds this object's raw pointer, so the view must not outlive it; the destructor
  // destroys the view.
  button->onClick.Add([this] { CloseAd(); });
  Label("X", close, {0, 0}, {140, 140}, "X", 80, kLight);
  closeButton_ = close;
  // Sets the first state, with the number shown and the close button hidden.
  UpdateView();
}

void StandInAdNetwork::UpdateView() {
  if (!view_) return;
  const Settings s = CurrentSettings();
  const float total = std::max(s.duration, 0.001f);
  // With a total of 5 and 2 seconds left the fill is 1 - 2/5 = 0.6.
  if (engine::Image* bar = progress_.Get()) bar->SetFillAmount(1.0f - secondsLeft_ / total);
  if (engine::Text* text = countdown_.Get()) {
    // Rounded up, so 4.2 shows as 5 and the last second as 1.
    text->SetText(std::to_string(static_cast<int>(std::ceil(secondsLeft_))));
    text->gameObject()->SetActive(!countdownDone_);
  }
  // The close button comes when the countdown is over.
  if (engine::GameObject* close = closeButton_.Get()) close->SetActive(countdownDone_);
}

void StandInAdNetwork::DestroyView() {
  if (engine::GameObject* view = view_.Get()) engine::GameObject::Destroy(view);
  // This and the other references point into the tree under the root, so only the root is
  // destroyed and they are just cleared.
  view_.Reset();
  countdown_.Reset();
  progress_.Reset();
  closeButton_.Reset();
}

void StandInAdNetwork::ShowBanner(bool top) {
  // A second call does nothing, even when it asks for the other edge; HideBanner must come first
  // to move the banner.
  if (bannerVisible_) return;
  bannerVisible_ = true;
  // Without an engine nothing is drawn, yet the banner counts as visible and its events are
  // reported.
  if (engine::Engine::TryCurrent()) {
    engine::GameObject* root = OverlayCanvas("StandInAdBanner");
    banner_ = root;
    const engine::Vector2 anchor = top ? engine::Vector2{0.5f, 1.0f} : engine::Vector2{0.5f, 0.0f};
    engine::GameObject* strip =
        Block("Banner", root, anchor, anchor, {0, top ? -75.0f : 75.0f}, {960, 150}, kBannerColor)->gameObject();
    // With the pivot on the same edge as the anchor, offset 0 lays the strip flush against the
    // screen edge, in place of the offset of 75, half its height of 150, given to Block.
    strip->GetTransform<engine::RectTransform>()->SetPivot(anchor);
    strip->GetTransform<engine::RectTransform>()->SetAnchoredPosition({0, 0});
    Label("Text", strip, {0, 0}, {900, 120}, "AD  banner", 56, kLight);
  }
  Report(Kind::BannerLoaded, AdUnit::Banner);
  ReportImpression(AdUnit::Banner);
}

void StandInAdNetwork::HideBanner() {
  // Harmless when no banner is up, and reports no event.
  bannerVisible_ = false;
  if (engine::GameObject* banner = banner_.Get()) engine::GameObject::Destroy(banner);
  banner_.Reset();
}

}  // namespace platform
