/*
 * Plays an advertising network inside the process. Load answers after a real-time delay with an Ad
 * or a "No fill" error; showing that Ad hands it back to its owner, which draws a full-screen
 * overlay and starts a routine. The routine raises the opened, impression and paid events one
 * frame later, runs the countdown, then reveals the close button. Close removes the overlay before
 * raising the closed event. The owner keeps the shown ad by weak pointer, so events reach it only
 * while somebody else holds it, and DestroyView clears the view, routine and references together.
 */
#include "platform/sdk/StandInAppOpenAds.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/routine/MainThread.h"
#include "engine/routine/Routine.h"
#include "engine/routine/Waits.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/sdk/StandInView.h"

namespace platform {
namespace {

constexpr engine::Color kBackdrop{0.08f, 0.12f, 0.20f, 0.98f};
constexpr engine::Color kCard{0.93f, 0.97f, 1.0f, 1.0f};
constexpr engine::Color kAccent{0.30f, 0.72f, 0.52f, 1.0f};
constexpr engine::Color kInk{0.10f, 0.14f, 0.22f, 1.0f};
constexpr engine::Color kLight{1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace

// An ad keeps a plain reference to its owner, so the owner has to outlive it. It must be held by a
// shared_ptr, as Load creates it, because Show passes shared_from_this().
class StandInAppOpenAds::Ad : public engine::AppOpenAd, public std::enable_shared_from_this<Ad> {
 public:
  Ad(StandInAppOpenAds& owner, std::string unit) : owner_(owner), unit_(std::move(unit)) {}
  // An ad can be shown once: shown_ is never reset, so a show that fails uses it up too.
  bool CanShowAd() const override { return !destroyed_ && !shown_; }
  void Show() override {
    if (!CanShowAd()) return;
    shown_ = true;
    owner_.Show(shared_from_this());
  }
  void Destroy() override {
    destroyed_ = true;
    // Only the ad on screen may take the view down; destroying another one leaves the current view
    // alone. No closed event is raised on this path.
    if (owner_.showing_.lock().get() == this) owner_.DestroyView();
  }
  std::string ResponseInfo() const override {
    // With id 2 and unit "abc" this gives {"responseId":"standin-2","adUnit":"abc"}.
    return R"({"responseId":"standin-)" + std::to_string(id) + R"(","adUnit":")" + unit_ + R"("})";
  }
  std::string LoadedAdapterResponseInfo() const override { return "StandInOpenAds adapter, latency 0 ms"; }

  // Load sets this to its running count, so the first ad gets 1.
  int id = 0;

 private:
  StandInAppOpenAds& owner_;
  std::string unit_;
  bool shown_ = false;
  bool destroyed_ = false;
};

StandInAppOpenAds::StandInAppOpenAds(bool autoClose) : autoClose_(autoClose) {}

// DestroyView stops the countdown routine, which holds a raw pointer to this object. The backend
// is cleared only if it is still this one, so a replacement installed meanwhile stays.
StandInAppOpenAds::~StandInAppOpenAds() {
  DestroyView();
  if (engine::Engine::TryCurrent() && engine::AppOpenAdService::backend() == this) {
    engine::AppOpenAdService::SetBackend(nullptr);
  }
}

// Settings are read when the request is made, so changing them during the wait does not alter its
// answer. A negative delay counts as 0, and loads_ also counts requests that end without an ad.
void StandInAppOpenAds::Load(
    const std::string& adUnitId,
    std::function<void(std::shared_ptr<engine::AppOpenAd>, const engine::AppOpenAdError*)> done) {
  ++loads_;
  const float delay = static_cast<float>(std::max(0.0, settings_.Number("loadDelay", 0.5)));
  const bool fill = !settings_.Flag("noFill", false);
  auto ad = std::make_shared<Ad>(*this, adUnitId);
  ad->id = loads_;
  // Everything the coroutine needs comes in as parameters, which are kept in its frame. Captures
  // would live in this local lambda and be gone once Load returns, before the wait is over.
  auto answer = [](float after, bool filled, std::shared_ptr<Ad> made,
                   std::function<void(std::shared_ptr<engine::AppOpenAd>, const engine::AppOpenAdError*)> reply)
      -> engine::Routine {
    co_await engine::WaitForSecondsRealtime(after);
    if (filled) {
      reply(std::move(made), nullptr);
    } else {
      // The error lives only in the coroutine's frame, so a callback that needs it later must copy
      // it rather than keep the pointer.
      const engine::AppOpenAdError error{3, "No fill"};
      reply(nullptr, &error);
    }
  };
  engine::StartGlobalRoutine(answer(delay, fill, std::move(ad), std::move(done)));
}

bool StandInAppOpenAds::isShowing() const {
  return view_.Get() != nullptr;
}

// Any earlier view is removed first, without a closed event for its ad, so there is at most one
// overlay. A show that is set to fail ends before shows_ is raised and before anything is drawn.
void StandInAppOpenAds::Show(const std::shared_ptr<Ad>& ad) {
  DestroyView();
  if (settings_.Flag("showFails", false)) {
    // The weak pointer lets an ad that is dropped before the delayed call runs go away quietly,
    // without a failure event.
    std::weak_ptr<Ad> weak = ad;
    engine::DelayCall([weak] {
      if (auto a = weak.lock()) a->OnAdFullScreenContentFailed.Invoke({1, "stand-in show failed"});
    });
    return;
  }
  ++shows_;
  showing_ = ad;
  countdownDone_ = false;
  namespace v = standinview;
  engine::GameObject* root = v::OverlayCanvas("StandInOpenAdView");
  view_ = root;
  v::Block("Backdrop", root, {0, 0}, {1, 1}, {0, 0}, {0, 0}, kBackdrop)->SetRaycastTarget(true);
  engine::GameObject* card =
      v::Block("Card", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {820, 1000}, kCard)->gameObject();
  v::Block("Picture", card, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 160}, {620, 480}, kAccent);
  v::Label("Badge", card, {0, 160}, {600, 160}, "AD", 120, kLight);
  v::Label("Kind", card, {0, -220}, {700, 90}, "Welcome back", 64, kInk);
  v::Label("Hint", card, {0, -340}, {700, 70}, "App-open advertisement", 40, kInk, false);
  countdown_ = v::Label("Countdown", root, {0, 0}, {140, 140}, "", 72, kLight);
  auto* countdownRect = countdown_->gameObject()->GetTransform<engine::RectTransform>();
  // The countdown and the close button get the same anchors, offset and size, so the button
  // appears exactly where the number was.
  countdownRect->SetAnchors({1, 1}, {1, 1});
  countdownRect->SetAnchoredPosition({-110, -110});
  engine::GameObject* close = v::Button("Close", root, {0, 0}, {140, 140}, "X", kAccent, kLight, [this] { Close(); });
  auto* closeRect = close->GetTransform<engine::RectTransform>();
  closeRect->SetAnchors({1, 1}, {1, 1});
  closeRect->SetAnchoredPosition({-110, -110});
  close->SetActive(false);
  closeButton_ = close;

  // The floor of 0.05 keeps a zero or negative setting from giving an ad with no duration.
  const float duration = static_cast<float>(std::max(0.05, settings_.Number("duration", 3.0)));
  // The fraction is cut off, as the paid event carries whole micro-units: 25000 of them are 0.025
  // of the currency.
  const long long micros = static_cast<long long>(settings_.Number("valueMicros", 25000));
  const std::string currency = settings_.Text("currency", "USD");
  std::weak_ptr<Ad> weak = ad;
  // The raw self pointer holds because DestroyView, which the destructor also calls, stops this
  // routine.
  auto run = [](StandInAppOpenAds* self, std::weak_ptr<Ad> shown, float total, long long value,
                std::string code) -> engine::Routine {
    // The network reports the opening on the frame after the show, as a real one does.
    co_await engine::NextFrame();
    // The lock keeps the ad alive through all three events, even if a listener lets go of the last
    // other reference.
    if (auto a = shown.lock()) {
      a->OnAdFullScreenContentOpened.Invoke();
      a->OnAdImpressionRecorded.Invoke();
      a->OnAdPaid.Invoke({value, code});
    }
    const double started = engine::Time::realtimeSinceStartup();
    while (true) {
      // Time is measured from the real-time clock rather than summed per frame, so slow frames do
      // not stretch the countdown. Rounding up means that with a total of 3, 0.6 s in, 2.4 s are
      // left and "3" is shown.
      const double left = total - (engine::Time::realtimeSinceStartup() - started);
      if (engine::Text* text = self->countdown_.Get())
        text->SetText(std::to_string(static_cast<int>(std::ceil(std::max(0.0, left)))));
      if (left <= 0.0) break;
      co_await engine::NextFrame();
    }
    self->countdownDone_ = true;
    if (engine::Text* text = self->countdown_.Get()) text->gameObject()->SetActive(false);
    if (engine::GameObject* button = self->closeButton_.Get()) button->SetActive(true);
    // The handle is cleared before Close, since DestroyView would otherwise stop the very routine
    // that is calling it.
    self->routine_ = {};
    if (self->autoClose_) self->Close();
  };
  routine_ = engine::StartGlobalRoutine(run(this, weak, duration, micros, currency));
}

// Does nothing without a view, so a second call raises no second closed event. It does not wait
// for the countdown: a caller may close early.
void StandInAppOpenAds::Close() {
  if (!view_.Get()) return;
  // The ad is locked first because DestroyView resets showing_. The event comes last, so a
  // listener finds isShowing() false and can show another ad.
  std::shared_ptr<Ad> ad = showing_.lock();
  DestroyView();
  if (ad) ad->OnAdFullScreenContentClosed.Invoke();
}

// Can be called repeatedly, with or without a view, and raises no events; Close adds the closed
// event itself. Without a current engine the routine handle is just forgotten.
void StandInAppOpenAds::DestroyView() {
  if (routine_ && engine::Engine::TryCurrent()) engine::StopRoutine(routine_);
  routine_ = {};
  if (engine::GameObject* view = view_.Get()) engine::GameObject::Destroy(view);
  view_.Reset();
  closeButton_.Reset();
  countdown_.Reset();
  showing_.reset();
}

}  // namespace platform
