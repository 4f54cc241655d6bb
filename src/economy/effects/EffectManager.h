#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Shared.h"
#include "engine/tween/AnimationCurve.h"

namespace engine {
class AudioClip;
class GameObject;
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace engine
class CurrencyManager;
class EffectTransition;
class TotalStarText;

// The reward overlay kept for the whole game: icons pop out of a source, scatter, fly one after
// another to a counter that bumps and counts up as each lands, then the caller hears the end. It
// also owns the full-screen input blocker (with a loading icon) and the zoom scene transition.
// What it counts is for show only: callers change the wallet and the star total themselves.
class EffectManager : public engine::Component {
 public:
  enum class EffectIcon { Coin = 0, Blossom = 1 };

  static constexpr float TIMEDELAY = 0.2f;
  static constexpr int COUNT = 1;
  static inline const std::string tweenIdCollectCoin = "tweenIdCollectCoin";

 private:
  struct State {
    engine::Ref<EffectManager> instance;
    engine::Event<bool> OnCoinCollecting;
  };

 public:
  static constexpr engine::Shared<&State::instance> instance{};
  // True when a coin flight starts, false when it ends.
  static constexpr engine::Shared<&State::OnCoinCollecting> OnCoinCollecting{};

  // Builds the overlay unless one exists; the existing or new one.
  static EffectManager* Create();

  std::string targetId = "CoinEffect";
  engine::Ref<engine::GameObject> background;
  engine::Ref<engine::RectTransform> center;
  engine::Ref<engine::RectTransform> source;
  engine::Ref<engine::RectTransform> target;
  // Icon templates: hidden pictures copied for each flying icon.
  engine::Ref<engine::Image> coin;
  engine::Ref<engine::Image> star;
  engine::Ref<engine::Image> diamond;
  std::shared_ptr<engine::AudioClip> sfxAppear;
  std::shared_ptr<engine::AudioClip> sfxCollect;
  std::shared_ptr<engine::AudioClip> sfxCoin;
  std::shared_ptr<engine::AudioClip> starSfx;
  engine::Ref<engine::GameObject> goFrameAddCurrency;
  engine::Ref<engine::Image> imgCurrency;
  engine::Ref<engine::Text> textAddCurrency;
  engine::Ref<CurrencyManager> coinManager;
  int coinEffectNumber = 5;
  float coinEffectDelay = 0.1f;
  float coinEffectScale = 0.5f;
  engine::Ref<EffectTransition> effectTransition;
  engine::Ref<engine::GameObject> iconLoading;
  engine::Ref<engine::Transform> starPosition;
  float _waitFlyIconsDelay = 0.2f;
  std::string idZoomInOutItem = "idZoomInOutItem";
  engine::AnimationCurve easeTypesX1;
  engine::AnimationCurve easeTypesY1;
  engine::Ref<engine::Image> blossom;
  // The home menu's counters, which it registers when it is built; result flights land on them
  // (on the overlay's own counters while there are none).
  engine::Ref<CurrencyManager> homeCoinCounter;
  engine::Ref<TotalStarText> homeStarCounter;

  void Awake() override;
  void OnDestroy() override;
  bool WantsUpdate() const override { return false; }

  // Home screen: coinEffectNumber coins fly to the overlay's counter, which counts from the current
  // value up to current + increased amount.
  void ShowCollectCoinEffect(engine::Transform& from, int currentValue, int increasedAmount,
                             std::function<void()> onComplete);
  // Result screen: coinCount coins fly to the home coin counter, without the blocker.
  void ShowCollectCoinEffectInResultScreen(engine::Transform& owner, int currentCoins, int increasedAmount,
                                           int coinCount, std::function<void()> onComplete);
  void ShowCollectStarEffectOnResultScreen(engine::Transform& from, std::function<void()> onUpdate,
                                           std::function<void()> onComplete, int count);
  void ShowCollectTokenEffect(engine::Transform& from, engine::Transform& to,
                              const std::shared_ptr<engine::AudioClip>& sound, std::function<void()> onUpdate,
                              std::function<void()> onComplete, int count);
  void ShowCollectEffect(engine::Transform& from, engine::Transform& to, std::function<void()> onUpdate,
                         std::function<void()> onComplete, int count, EffectIcon icon);
  void CreateBlossomIconReceiveToken(engine::Transform& at);
  void ZoomInOutItem(engine::Transform& item, float scale);

  // The blocker held on or off by a caller; flights add their own hold while icons fly.
  void SetBackground(bool active);
  void ShowLoading(bool active);
  bool IsBlocking() const;

  void TransitionSceneOn();
  void TransitionSceneOff();

  // One coin through the centre marker to a position; completes at once without an overlay.
  static void ClaimCoinWithPosition(engine::Vector3 targetPosition, std::function<void()> onComplete, float maxScale,
                                    float targetScale);
  static void ClaimWithPosition(engine::Vector3 targetPosition, std::function<void()> onComplete, float maxScale,
                                float targetScale);
  // The "+amount" frame and five gems flying from it to the target.
  void ClaimPremiumWithPosition(engine::Vector3 startPosition, engine::Vector3 targetPosition,
                                engine::Transform* targetObject, int amountEarned, std::function<void()> onComplete);
  void ShowFrameAddCurrency();
  void HideEffect() {}

  engine::RectTransform* Center() const;
  engine::RectTransform* Source() const;
  engine::RectTransform* Target() const;

  // Icons in the air now.
  int FlyingIconCount() const { return flyingIcons_; }

 private:
  struct Flight;
  struct ScatterStyle;

  // Copies flight's count icons at from (overlay space), pops them out and flies them to to.
  void Scatter(const std::shared_ptr<Flight>& flight, const engine::Image& icon, engine::Vector2 from,
               engine::Vector2 to, const ScatterStyle& style);
  void FlyCoin(engine::GameObject& icon, engine::Vector2 to, float delay, std::function<void()> onArrive);
  // Fading after-images that follow a flying icon along its curve, so the flight reads as motion.
  void Trail(engine::GameObject& icon, engine::Vector2 to);
  engine::GameObject* CopyIcon(const engine::Image& icon, engine::Vector2 at, float scale);
  engine::Vector2 LocalOf(engine::Vector3 world) const;
  void HoldBlocker(bool hold);
  void RefreshBlocker();
  // The token and collect flights: behind the blocker, a pick-up per arrival, onUpdate on all
  // but the last, onComplete TIMEDELAY after it.
  void FlyToTarget(engine::Transform& from, engine::Transform& to, const engine::Image* icon,
                   std::function<void()> onUpdate, std::function<void()> onComplete, int count);
  CurrencyManager* ResultCoinCounter() const;

  static constexpr int kTrailImages = 2;
  static constexpr float kTrailAlpha = 0.45f;
  static constexpr float kTrailLag = 0.035f;
  static constexpr float kTrailTaper = 0.18f;

  bool backgroundHeld_ = false;
  int flightsHoldingBlocker_ = 0;
  int flyingIcons_ = 0;
};
