/*
 * Flies reward icons across an overlay canvas, from a source to a counter or target, while a
 * full-screen blocker can hold off touches. The collect methods check their input, fill a Flight
 * and a ScatterStyle and hand both to Scatter, which pops copies of an icon and passes them to
 * FlyCoin; that adds the Trail and reports each landing. The last landing starts a delayed closing
 * step, which runs the caller's completion. The two claim animations build their own tweens
 * instead. Overlapping effects share one counted hold on the blocker, so each hold needs its own
 * release.
 */
#include "economy/effects/EffectManager.h"

#include <utility>

#include "economy/CurrencyManager.h"
#include "economy/effects/EffectTransition.h"
#include "economy/effects/TotalStarText.h"
#include "engine/GameObject.h"
#include "engine/Singleton.h"
#include "engine/Transform.h"
#include "engine/system/Random.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "ui/PopupWidgets.h"
#include "ui/audio/SoundManager.h"

namespace {

using engine::GameObject;
using engine::Vector2;
namespace kit = popupkit;

// Above the shared popups: rewards claimed in a popup fly over it.
constexpr int kSortingOrder = 600;
// Sizes and offsets in the overlay are units of this portrait canvas: the 210-unit coin takes a
// little under a fifth of the 1080-unit width.
constexpr Vector2 kReference{1080, 1920};
constexpr engine::Color kBlockerColour = engine::Color::FromRgb(0x1E1420, 0.3f);

// Builds an icon that is never shown itself. It stays inactive and serves as the pattern from
// which CopyIcon reads size, sprite, colour and aspect.
engine::Image* Template(const std::string& name, GameObject* parent, const std::string& sprite, float size) {
  engine::Image* image = kit::Picture(name, parent, sprite, {0, 0}, {size, size});
  image->SetPreserveAspect(true);
  image->SetRaycastTarget(false);
  image->gameObject()->SetActive(false);
  return image;
}

// An inactive object that only stands for a position. Its transform can still be read and moved
// while it is switched off.
engine::RectTransform* Marker(const std::string& name, GameObject* parent) {
  engine::RectTransform* rect = kit::Rect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
  rect->gameObject()->SetActive(false);
  return rect;
}

// The font size is an upper limit: best fit may shrink the text to half of it so that long amounts
// stay inside the box. A size of 64, for example, can go down to 32.
engine::Text* Number(GameObject* parent, Vector2 position, Vector2 size, int fontSize) {
  auto* rect = kit::Rect("Number", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
  auto* text = rect->gameObject()->AddComponent<engine::Text>();
  text->SetAlignment(engine::TextAlign::Center);
  text->SetColor(engine::Color::White());
  text->SetBold(true);
  text->SetFontSize(fontSize);
  text->SetResizeTextForBestFit(true);
  text->SetResizeTextMinSize(fontSize / 2);
  text->SetResizeTextMaxSize(fontSize);
  text->SetOutlineColor(kit::kInk);
  text->SetOutlineWidth(5.0f);
  text->SetRaycastTarget(false);
  return text;
}

// The overlay's coin counter, top right: a pill with the coin overlapping its left end.
CurrencyManager* BuildCoinCounter(GameObject* parent) {
  auto* rect = kit::Rect("CoinCounter", parent, {1, 1}, {1, 1}, {-250, -150}, {380, 116});
  GameObject* root = rect->gameObject();
  root->SetActive(false);
  kit::Picture("Frame", root, "UI/ProgressTrack", {20, 0}, {340, 96});
  engine::Image* icon = kit::Picture("Icon", root, "UI/Icons/Coin", {-150, 0}, {132, 132});
  icon->SetRaycastTarget(false);
  auto* counter = root->AddComponent<CurrencyManager>();
  counter->type = CurrencyType::Coin;
  counter->icon = engine::Ref<engine::Image>(icon);
  counter->number = engine::Ref<engine::Text>(Number(root, {40, 2}, {260, 90}, 64));
  return counter;
}

// Takes a pointer to member, so one null check on the SoundManager serves all the clips. Without a
// SoundManager the result is null, which PlayClip treats as silence.
std::shared_ptr<engine::AudioClip> BuiltInClip(std::shared_ptr<engine::AudioClip> SoundManager::*clip) {
  SoundManager* sounds = SoundManager::instance.Get();
  return sounds ? sounds->*clip : nullptr;
}

// A clip left out of the scene stays silent rather than warning on every flight.
void PlayClip(const std::shared_ptr<engine::AudioClip>& clip) {
  if (clip) SoundManager::PlaySound(clip);
}

}  // namespace

// Progress shared by the icons of one burst. Their callbacks hold it through a shared_ptr, so it
// lives until the last of them is gone. onArrive must not capture its own Flight, or the two would
// keep each other alive.
struct EffectManager::Flight {
  int count = 0;
  int arrived = 0;
  // Called with the arrivals so far and whether this one is the last.
  std::function<void(int, bool)> onArrive;
};

// How icons pop out of their source before they fly.
struct EffectManager::ScatterStyle {
  // Half the width of the burst: each axis gets its own random offset, from -150 to 150 with the
  // default.
  float spread = 150.0f;
  // Seconds before the pop; random up to this when randomPop.
  float popDelay = 0.1f;
  bool randomPop = true;
  float startScale = 1.0f;
  float popScale = 1.0f;
  engine::Ease popEase = engine::Ease::OutQuad;
  // Counted from the end of the icon's pop. Icon i waits flyDelay + stagger * i, so with 0.5 and
  // 0.1 the third icon (i = 2) sets off after 0.7 seconds.
  float flyDelay = 0.0f;
  float stagger = 0.1f;
};

// Returns the existing manager if there is one, so repeated calls build nothing new. Otherwise it
// assembles the whole overlay in code and lets Awake claim the instance.
EffectManager* EffectManager::Create() {
  if (EffectManager* existing = instance.Get()) return existing;
  auto* root = GameObject::CreateWith<engine::RectTransform>("EffectManager");
  // Built switched off, so that the overlay wakes with every reference in place.
  root->SetActive(false);
  auto* canvas = root->AddComponent<engine::Canvas>();
  canvas->SetSortingOrder(kSortingOrder);
  auto* scaler = root->AddComponent<engine::CanvasScaler>();
  scaler->SetReferenceResolution(kReference);
  scaler->SetMatchWidthOrHeight(0.5f);
  auto* manager = root->AddComponent<EffectManager>();

  // A full-screen raycast target: while it shows, no touch reaches the screens below.
  GameObject* blocker = kit::Stretched("Background", root)->gameObject();
  blocker->AddComponent<engine::Image>()->SetColor(kBlockerColour);
  engine::Image* loading = kit::Picture("IconLoading", blocker, "UI/Icons/MusicNote", {0, 0}, {160, 160});
  loading->SetRaycastTarget(false);
  loading->gameObject()->SetActive(false);
  blocker->SetActive(false);
  manager->background = engine::Ref<GameObject>(blocker);
  manager->iconLoading = engine::Ref<GameObject>(loading->gameObject());

  // This counter is the fallback for result-screen flights too, when no home counter is set; see
  // ResultCoinCounter.
  manager->coinManager = engine::Ref<CurrencyManager>(BuildCoinCounter(root));

  engine::Image* frame = kit::Picture("FrameAddCurrency", root, "UI/Panel", {0, 0}, {440, 170});
  frame->SetRaycastTarget(false);
  engine::Image* currency = kit::Picture("Currency", frame->gameObject(), "UI/Icons/Gem", {-130, 0}, {120, 120});
  manager->goFrameAddCurrency = engine::Ref<GameObject>(frame->gameObject());
  manager->imgCurrency = engine::Ref<engine::Image>(currency);
  engine::Text* amount = Number(frame->gameObject(), {50, 0}, {260, 110}, 72);
  manager->textAddCurrency = engine::Ref<engine::Text>(amount);
  frame->gameObject()->SetActive(false);

  manager->coin = engine::Ref<engine::Image>(Template("Coin", root, "UI/Icons/Coin", 210));
  manager->star = engine::Ref<engine::Image>(Template("Star", root, "UI/Icons/Star", 150));
  manager->diamond = engine::Ref<engine::Image>(Template("Diamond", root, "UI/Icons/Gem", 150));
  manager->blossom = engine::Ref<engine::Image>(Template("Blossom", root, "UI/Icons/Token", 210));
  manager->center = engine::Ref<engine::RectTransform>(Marker("Center", root));
  manager->source = engine::Ref<engine::RectTransform>(Marker("Source", root));
  manager->target = engine::Ref<engine::RectTransform>(Marker("Target", root));
  manager->starPosition = engine::Ref<engine::Transform>(Marker("StarPosition", root));

  GameObject* zoom = kit::Stretched("EffectTransition", root)->gameObject();
  engine::Image* paw = kit::Picture("Zoom", zoom, "UI/Icons/Coin", {0, 0}, {320, 320});
  paw->SetRaycastTarget(false);
  auto* transition = zoom->AddComponent<EffectTransition>();
  transition->background = engine::Ref<engine::Image>(paw);
  zoom->SetActive(false);
  manager->effectTransition = engine::Ref<EffectTransition>(transition);

  // The clips are looked up once, here. If the SoundManager does not exist yet, these three stay
  // null and their effects play without sound.
  manager->sfxCoin = BuiltInClip(&SoundManager::sfxGetBonus);
  manager->sfxAppear = BuiltInClip(&SoundManager::sfxNewItem);
  manager->sfxCollect = BuiltInClip(&SoundManager::sfxPickup);

  // Switching the root on is what lets Awake run, so the references above must be set before this
  // line. The return value is whichever manager holds the instance afterwards, which need not be
  // the one just built.
  root->SetActive(true);
  return instance.Get() == manager ? manager : instance.Get();
}

// A manager that fails to claim the instance stops at once and leaves its children as they are.
// The winner hides its helper objects, so a scene in which they were left visible starts the same
// way as an overlay built by Create.
void EffectManager::Awake() {
  if (!engine::ClaimSingleton(instance, this, true, true)) return;
  if (GameObject* blocker = background.Get()) blocker->SetActive(false);
  for (engine::RectTransform* marker : {center.Get(), source.Get(), target.Get()}) {
    if (marker) marker->gameObject()->SetActive(false);
  }
  if (GameObject* frame = goFrameAddCurrency.Get()) frame->SetActive(false);
  if (EffectTransition* transition = effectTransition.Get()) transition->gameObject()->SetActive(false);
}

void EffectManager::OnDestroy() {
  // Only the holder clears the instance. A duplicate that lost the claim must not wipe out the
  // manager in use when it is destroyed.
  if (instance.Get() == this) instance.Reset();
}

// Flying icons are children of this object and are moved with local tweens, so world positions
// have to pass through here first. The result is a snapshot: a target that moves later is not
// followed.
engine::Vector2 EffectManager::LocalOf(engine::Vector3 world) const {
  return transform().InverseTransformPoint(world).xy();
}

// Builds a fresh object rather than cloning the template, so the template's inactive state is not
// carried over. Callers that want the copy hidden at first, such as Scatter, must switch it off
// themselves.
engine::GameObject* EffectManager::CopyIcon(const engine::Image& icon, engine::Vector2 at, float scale) {
  auto* rect = kit::Rect(icon.gameObject()->name(), gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                         icon.rectTransform()->sizeDelta());
  auto* image = rect->gameObject()->AddComponent<engine::Image>();
  image->SetSprite(icon.sprite());
  image->SetColor(icon.color());
  image->SetPreserveAspect(icon.preserveAspect());
  image->SetRaycastTarget(false);
  // Set after the rect is built, because the position is given in the manager's local space and
  // replaces the zero offset passed above.
  rect->SetLocalPosition({at.x, at.y, 0});
  rect->SetLocalScale({scale, scale, 1});
  return rect->gameObject();
}

// Holds are counted because effects overlap: with two flights running, the first to end brings the
// count from 2 to 1 and the blocker stays up. Call with true once at the start and with false once
// at the end.
void EffectManager::HoldBlocker(bool hold) {
  flightsHoldingBlocker_ += hold ? 1 : -1;
  // A surplus release must not leave a debt. At -1, the next hold would only bring the count back
  // to 0 and the blocker would not show.
  if (flightsHoldingBlocker_ < 0) flightsHoldingBlocker_ = 0;
  RefreshBlocker();
}

void EffectManager::RefreshBlocker() {
  if (GameObject* blocker = background.Get()) blocker->SetActive(IsBlocking());
}

// Two independent reasons keep the blocker up: the flag set through SetBackground and the count of
// flights. Clearing one does not hide it while the other remains.
bool EffectManager::IsBlocking() const {
  return backgroundHeld_ || flightsHoldingBlocker_ > 0;
}

void EffectManager::SetBackground(bool active) {
  backgroundHeld_ = active;
  RefreshBlocker();
}

// Uses the same flag as SetBackground, so ending the loading display also ends a background that
// was requested directly. Create places the icon under the blocker, so there it is visible only
// while the blocker is.
void EffectManager::ShowLoading(bool active) {
  if (GameObject* icon = iconLoading.Get()) icon->SetActive(active);
  SetBackground(active);
}

// Sends one icon to its landing point in a quarter of a second, shrinking it to half of
// coinEffectScale. Three tweens share the same delay and duration, and the vertical one alone
// carries the start and finish callbacks, so an arrival is reported once. The shared id also marks
// the pops, trails and closing calls, so stopping tweens by that id reaches all of them.
void EffectManager::FlyCoin(engine::GameObject& icon, engine::Vector2 to, float delay, std::function<void()> onArrive) {
  engine::Transform& t = icon.transform();
  engine::Tweens::Scale(t, coinEffectScale * 0.5f, 0.25f).SetDelay(delay).SetId(tweenIdCollectCoin);
  engine::Tweens::LocalMoveX(t, to.x, 0.25f).SetDelay(delay).SetEase(engine::Ease::OutQuad).SetId(tweenIdCollectCoin);
  // The callbacks run later, when the icon or the manager may be gone, so each looks them up again
  // and tests for null.
  engine::Ref<GameObject> flying(&icon);
  engine::Ref<EffectManager> self(this);
  // The vertical move eases in while the horizontal one eases out, so the icon curves in.
  engine::Tweens::LocalMoveY(t, to.y, 0.25f)
      .SetDelay(delay)
      .SetEase(engine::Ease::InQuad)
      .SetId(tweenIdCollectCoin)
      .OnStart([self, flying, to] {
        EffectManager* m = self.Get();
        GameObject* go = flying.Get();
        if (m && go) m->Trail(*go, to);
      })
      .OnComplete([flying, self, onArrive = std::move(onArrive)] {
        if (GameObject* go = flying.Get()) GameObject::Destroy(go);
        if (EffectManager* m = self.Get()) --m->flyingIcons_;
        // Runs even if the icon or manager is gone by now, so the landing still counts towards the
        // end of the flight.
        if (onArrive) onArrive();
      });
}

// Leaves kTrailImages copies at the icon's current place and sends them along the same curve, each
// starting kTrailLag later than the one before. They are decoration: they destroy themselves on
// landing and are counted neither in flyingIcons_ nor in the Flight.
void EffectManager::Trail(engine::GameObject& icon, engine::Vector2 to) {
  const auto* image = icon.GetComponent<engine::Image>();
  if (!image) return;
  engine::Transform& t = icon.transform();
  for (int k = 1; k <= kTrailImages; ++k) {
    // Each after-image a little smaller and fainter, so the trail tapers.
    const float taper = 1.0f - kTrailTaper * static_cast<float>(k);
    GameObject* ghost = CopyIcon(*image, t.localPosition().xy(), t.localScale().x * taper);
    // Behind the coin it follows.
    ghost->transform().SetSiblingIndex(t.GetSiblingIndex());
    auto* picture = ghost->GetComponent<engine::Image>();
    // Opacity falls with the index: the second image has half the alpha of the first, and the
    // third has a third of it.
    picture->SetAlpha(image->alpha() * kTrailAlpha / static_cast<float>(k));
    const float lag = kTrailLag * static_cast<float>(k);
    engine::Transform& g = ghost->transform();
    // Ends at the coin's own final size times the taper, so the proportions of the trail hold all
    // the way to the target.
    engine::Tweens::Scale(g, coinEffectScale * 0.5f * taper, 0.25f).SetDelay(lag).SetId(tweenIdCollectCoin);
    engine::Tweens::LocalMoveX(g, to.x, 0.25f).SetDelay(lag).SetEase(engine::Ease::OutQuad).SetId(tweenIdCollectCoin);
    engine::Ref<GameObject> shown(ghost);
    engine::Tweens::LocalMoveY(g, to.y, 0.25f)
        .SetDelay(lag)
        .SetEase(engine::Ease::InQuad)
        .SetId(tweenIdCollectCoin)
        .OnComplete([shown] {
          if (GameObject* go = shown.Get()) GameObject::Destroy(go);
        });
  }
}

// Creates flight->count hidden copies at the source. Each one pops to a random nearby spot over
// 0.1 seconds and then goes to FlyCoin with a delay that grows with its index. The caller must
// have checked that count is above zero: with no icons there are no landings, and so no
// completion.
void EffectManager::Scatter(const std::shared_ptr<Flight>& flight, const engine::Image& icon, engine::Vector2 from,
                            engine::Vector2 to, const ScatterStyle& style) {
  engine::Ref<EffectManager> self(this);
  for (int i = 0; i < flight->count; ++i) {
    GameObject* copy = CopyIcon(icon, from, style.startScale);
    // Hidden until its pop begins, as otherwise the whole stack would sit on the source during the
    // pop delay.
    copy->SetActive(false);
    ++flyingIcons_;
    const Vector2 offset{engine::Random::Range(-style.spread, style.spread),
                         engine::Random::Range(-style.spread, style.spread)};
    // Drawn once per icon and used for both tweens below, so that growing and moving outwards
    // start together.
    const float popDelay = style.randomPop ? engine::Random::Range(0.0f, style.popDelay) : style.popDelay;
    engine::Transform& t = copy->transform();
    engine::Ref<GameObject> shown(copy);
    engine::Tweens::Scale(t, style.popScale, 0.1f)
        .SetDelay(popDelay)
        .SetEase(style.popEase)
        .SetId(tweenIdCollectCoin)
        .OnStart([shown] {
          if (GameObject* go = shown.Get()) go->SetActive(true);
        });
    // Worked out here and captured by value, since the flight is only started once the pop has
    // ended.
    const float flyDelay = style.flyDelay + style.stagger * static_cast<float>(i);
    engine::Tweens::LocalMove(t, from + offset, 0.1f)
        .SetDelay(popDelay)
        .SetId(tweenIdCollectCoin)
        .OnComplete([self, shown, flight, to, flyDelay] {
          EffectManager* m = self.Get();
          GameObject* go = shown.Get();
          if (!m || !go) return;
          // The count goes up before the callback, so three icons report (1, false), (2, false)
          // and (3, true). The order of landing does not matter: whichever comes in third is the
          // last.
          m->FlyCoin(*go, to, flyDelay, [flight] {
            ++flight->arrived;
            if (flight->onArrive) flight->onArrive(flight->arrived, flight->arrived == flight->count);
          });
        });
  }
}

// Flies coinEffectNumber coins to the overlay's own counter, which is shown just for this effect
// and starts from currentValue. The blocker is held and OnCoinCollecting is true from here until
// TIMEDELAY after the last landing; then both are released before onComplete runs.
void EffectManager::ShowCollectCoinEffect(engine::Transform& from, int currentValue, int increasedAmount,
                                          std::function<void()> onComplete) {
  const int count = coinEffectNumber;
  CurrencyManager* counter = coinManager.Get();
  const engine::Image* icon = coin.Get();
  // Nothing to fly: the reward is still over, once.
  if (count <= 0 || !counter || !icon) {
    if (onComplete) onComplete();
    return;
  }
  HoldBlocker(true);
  OnCoinCollecting.Invoke(true);
  counter->gameObject()->SetActive(true);
  counter->SetValue(currentValue);
  PlayClip(sfxCoin);
  // Integer division drops the remainder, so the last landing sets the exact total instead of
  // adding a step. With 50 coins, 100 more and 8 icons, the step is 12: the seventh landing shows
  // 134 and the eighth 150. If the increase is smaller than the icon count, the number stands
  // still until the last one.
  const int step = increasedAmount / count;
  auto flight = std::make_shared<Flight>();
  flight->count = count;
  engine::Ref<EffectManager> self(this);
  engine::Ref<CurrencyManager> shown(counter);
  flight->onArrive = [self, shown, currentValue, increasedAmount, step, onComplete = std::move(onComplete)](int arrived,
                                                                                                            bool last) {
    EffectManager* m = self.Get();
    CurrencyManager* c = shown.Get();
    SoundManager::PlayPickUpSound();
    if (m && c) m->ZoomInOutItem(c->transform(), 1.1f);
    if (c) c->SetValue(last ? currentValue + increasedAmount : currentValue + arrived * step);
    if (!last) return;
    engine::Tweens::DelayedCall(TIMEDELAY, [self, shown, onComplete] {
      if (EffectManager* m = self.Get()) m->HoldBlocker(false);
      if (CurrencyManager* c = shown.Get()) c->gameObject()->SetActive(false);
      OnCoinCollecting.Invoke(false);
      if (onComplete) onComplete();
    }).SetId(tweenIdCollectCoin);
  };
  ScatterStyle style;
  style.startScale = coinEffectScale * 0.75f;
  style.popScale = coinEffectScale;
  style.stagger = coinEffectDelay;
  Scatter(flight, *icon, LocalOf(from.position()), LocalOf(counter->IconPos()), style);
}

// Like ShowCollectCoinEffect, but the caller picks the number of icons, the home counter is
// preferred as the target, and the blocker is not held, so input stays open unless something else
// blocks it.
void EffectManager::ShowCollectCoinEffectInResultScreen(engine::Transform& owner, int currentCoins, int increasedAmount,
                                                        int coinCount, std::function<void()> onComplete) {
  CurrencyManager* counter = ResultCoinCounter();
  const engine::Image* icon = coin.Get();
  if (coinCount <= 0 || !counter || !icon) {
    // With nothing to fly, the counter still has to end on the new total.
    if (counter) counter->SetValue(currentCoins + increasedAmount);
    if (onComplete) onComplete();
    return;
  }
  OnCoinCollecting.Invoke(true);
  PlayClip(sfxCoin);
  // The overlay's own counter stands in while the home menu has none; it shows for the flight.
  const bool ownCounter = counter == coinManager.Get();
  // Only the overlay's counter is shown and reset here. A home counter keeps its present number
  // until the first landing writes to it.
  if (ownCounter) {
    counter->gameObject()->SetActive(true);
    counter->SetValue(currentCoins);
  }
  const int step = increasedAmount / coinCount;
  // What the division leaves over is added by the last icon. For 100 coins and 8 icons the step is
  // 12 and the remainder 4: seven landings add 84 and the last adds 16.
  const int remainder = increasedAmount % coinCount;
  auto flight = std::make_shared<Flight>();
  flight->count = coinCount;
  engine::Ref<EffectManager> self(this);
  engine::Ref<CurrencyManager> shown(counter);
  // The running total lives behind a pointer because a lambda that is not mutable cannot change
  // its own captures, and so that copies of the callback add to the same number.
  auto tally = std::make_shared<int>(currentCoins);
  flight->onArrive = [self, shown, tally, step, remainder, ownCounter, onComplete = std::move(onComplete)](int,
                                                                                                           bool last) {
    EffectManager* m = self.Get();
    CurrencyManager* c = shown.Get();
    if (m && c) m->ZoomInOutItem(c->transform(), 1.1f);
    SoundManager::PlayPickUpSound();
    *tally += step + (last ? remainder : 0);
    if (c) c->SetValue(*tally);
    if (!last) return;
    engine::Tweens::DelayedCall(TIMEDELAY, [shown, ownCounter, onComplete] {
      CurrencyManager* c = shown.Get();
      // Hides the counter only if this effect showed it; the home menu's counter stays visible.
      if (c && ownCounter) c->gameObject()->SetActive(false);
      OnCoinCollecting.Invoke(false);
      if (onComplete) onComplete();
    }).SetId(tweenIdCollectCoin);
  };
  // Every counter catches up with the wallet as the last coins come in.
  engine::Tweens::DelayedCall(coinEffectDelay * static_cast<float>(coinCount) + 0.25f,
                              [] { CurrencyManager::UpdateCurrency(CurrencyType::Coin); });
  ScatterStyle style;
  style.popDelay = 0.1f;
  style.randomPop = false;
  style.startScale = coinEffectScale * 0.75f;
  style.popScale = coinEffectScale;
  style.stagger = coinEffectDelay;
  Scatter(flight, *icon, LocalOf(owner.position()), LocalOf(counter->IconPos()), style);
}

// Flies stars to the home star counter or, without one, to the starPosition marker. onUpdate runs
// for each landing but the last and onComplete runs TIMEDELAY after the last, so a single star
// triggers onComplete alone.
void EffectManager::ShowCollectStarEffectOnResultScreen(engine::Transform& from, std::function<void()> onUpdate,
                                                        std::function<void()> onComplete, int count) {
  const engine::Image* icon = star.Get();
  if (count <= 0 || !icon) {
    if (onComplete) onComplete();
    return;
  }
  TotalStarText* counter = homeStarCounter.Get();
  engine::Transform* landing = counter ? &counter->transform() : starPosition.Get();
  // The counter's icon comes first, then the marker's position, and with neither the stars head
  // for a default Vector2.
  const Vector2 to = counter ? LocalOf(counter->IconPos()) : (landing ? LocalOf(landing->position()) : Vector2{});
  auto flight = std::make_shared<Flight>();
  flight->count = count;
  engine::Ref<EffectManager> self(this);
  engine::Ref<TotalStarText> label(counter);
  flight->onArrive = [self, label, onUpdate = std::move(onUpdate), onComplete = std::move(onComplete)](int, bool last) {
    EffectManager* m = self.Get();
    if (TotalStarText* l = label.Get(); m && l) m->ZoomInOutItem(l->transform(), 1.1f);
    if (!last) {
      if (onUpdate) onUpdate();
      return;
    }
    engine::Tweens::DelayedCall(TIMEDELAY, [self, onComplete] {
      // This effect took no hold, so it only brings the blocker back in line with the current
      // state and must not lower the count.
      if (EffectManager* m = self.Get()) m->RefreshBlocker();
      if (onComplete) onComplete();
    }).SetId(tweenIdCollectCoin);
  };
  // A tighter burst than the coins, with an overshooting pop to 1.3 and a half-second pause before
  // the first star leaves, so the stars are seen before they move.
  ScatterStyle style;
  style.spread = 50.0f;
  style.popDelay = 0.1f;
  style.randomPop = false;
  style.startScale = 1.0f;
  style.popScale = 1.3f;
  style.popEase = engine::Ease::OutBack;
  style.flyDelay = 0.5f;
  style.stagger = 0.1f;
  Scatter(flight, *icon, LocalOf(from.position()), to, style);
}

// The shared path behind the token and general collect effects. It holds the blocker for the whole
// flight and calls onUpdate for each landing but the last; onComplete follows TIMEDELAY after the
// last. With no icon or a count of zero or less, onComplete runs at once and the blocker is not
// touched.
void EffectManager::FlyToTarget(engine::Transform& from, engine::Transform& to, const engine::Image* icon,
                                std::function<void()> onUpdate, std::function<void()> onComplete, int count) {
  if (count <= 0 || !icon) {
    if (onComplete) onComplete();
    return;
  }
  HoldBlocker(true);
  auto flight = std::make_shared<Flight>();
  flight->count = count;
  engine::Ref<EffectManager> self(this);
  flight->onArrive = [self, onUpdate = std::move(onUpdate), onComplete = std::move(onComplete)](int, bool last) {
    SoundManager::PlayPickUpSound();
    if (!last) {
      if (onUpdate) onUpdate();
      return;
    }
    // The last icon lets go of the blocker, so input comes back with the end.
    engine::Tweens::DelayedCall(TIMEDELAY, [self, onComplete] {
      if (EffectManager* m = self.Get()) m->HoldBlocker(false);
      if (onComplete) onComplete();
    }).SetId(tweenIdCollectCoin);
  };
  ScatterStyle style;
  style.startScale = coinEffectScale * 0.75f;
  style.popScale = coinEffectScale;
  style.stagger = coinEffectDelay;
  Scatter(flight, *icon, LocalOf(from.position()), LocalOf(to.position()), style);
}

void EffectManager::ShowCollectTokenEffect(engine::Transform& from, engine::Transform& to,
                                           const std::shared_ptr<engine::AudioClip>& sound,
                                           std::function<void()> onUpdate, std::function<void()> onComplete,
                                           int count) {
  // FlyToTarget still completes an empty request, but nothing flies then, so no sound should
  // announce it.
  if (count > 0) PlayClip(sound);
  FlyToTarget(from, to, blossom.Get(), std::move(onUpdate), std::move(onComplete), count);
}

void EffectManager::ShowCollectEffect(engine::Transform& from, engine::Transform& to, std::function<void()> onUpdate,
                                      std::function<void()> onComplete, int count, EffectIcon icon) {
  if (count > 0) PlayClip(sfxCoin);
  // Coin is the only value tested; any other EffectIcon value gets the blossom picture.
  const engine::Image* picture = icon == EffectIcon::Coin ? coin.Get() : blossom.Get();
  FlyToTarget(from, to, picture, std::move(onUpdate), std::move(onComplete), count);
}

// Shows one still icon at the given place for a second. It takes no hold on the blocker and is not
// counted as a flying icon.
void EffectManager::CreateBlossomIconReceiveToken(engine::Transform& at) {
  const engine::Image* icon = blossom.Get();
  if (!icon) return;
  GameObject* copy = CopyIcon(*icon, LocalOf(at.position()), 1.0f);
  engine::Ref<GameObject> shown(copy);
  engine::Tweens::DelayedCall(1.0f, [shown] {
    if (GameObject* go = shown.Get()) GameObject::Destroy(go);
  });
}

// A short pulse, 0.1 seconds to the given scale and 0.05 back to 1. The return goes to 1 and not
// to the earlier scale, so it suits items that rest at scale 1.
void EffectManager::ZoomInOutItem(engine::Transform& item, float scale) {
  // Landings can follow each other faster than a pulse lasts. Stopping the running one first keeps
  // two tweens from pulling at the same scale.
  engine::Tweens::Kill(idZoomInOutItem);
  engine::Transform* t = &item;
  // Copied so that the return tween can be tagged without reaching back into the manager.
  const std::string id = idZoomInOutItem;
  engine::Tweens::Scale(item, scale, 0.1f).SetId(id).OnComplete([t, id] {
    engine::Tweens::Scale(*t, 1.0f, 0.05f).SetId(id);
  });
}

void EffectManager::TransitionSceneOn() {
  if (EffectTransition* transition = effectTransition.Get()) transition->ZoomInEffect();
}

void EffectManager::TransitionSceneOff() {
  if (EffectTransition* transition = effectTransition.Get()) transition->ZoomOutEffect();
}

void EffectManager::ClaimCoinWithPosition(engine::Vector3 targetPosition, std::function<void()> onComplete,
                                          float maxScale, float targetScale) {
  ClaimWithPosition(targetPosition, std::move(onComplete), maxScale, targetScale);
}

// Waits _waitFlyIconsDelay and then flies a single coin from the source marker through the centre
// to a world position. Without a manager, or if a template or marker is missing once the wait is
// over, onComplete runs at once, so callers can rely on it to continue.
void EffectManager::ClaimWithPosition(engine::Vector3 targetPosition, std::function<void()> onComplete, float maxScale,
                                      float targetScale) {
  EffectManager* m = instance.Get();
  if (!m) {
    if (onComplete) onComplete();
    return;
  }
  engine::Ref<EffectManager> self(m);
  // References are looked up only after the wait, so the coin starts from where the markers are
  // then. The blocker is not held during the wait, only from the moment the coin exists.
  engine::Tweens::DelayedCall(
      m->_waitFlyIconsDelay,
      [self, targetPosition, onComplete = std::move(onComplete), maxScale, targetScale] {
        EffectManager* m = self.Get();
        const engine::Image* icon = m ? m->coin.Get() : nullptr;
        engine::RectTransform* from = m ? m->source.Get() : nullptr;
        engine::RectTransform* mid = m ? m->center.Get() : nullptr;
        engine::RectTransform* to = m ? m->target.Get() : nullptr;
        if (!icon || !from || !mid || !to) {
          if (onComplete) onComplete();
          return;
        }
        to->SetPosition(targetPosition);
        const Vector2 end = m->LocalOf(targetPosition);
        GameObject* copy = m->CopyIcon(*icon, m->LocalOf(from->position()), 1.0f);
        m->HoldBlocker(true);
        engine::Transform& t = copy->transform();
        // The scale the coin was created with, to which it returns on the second leg after
        // swelling to maxScale at the centre.
        const engine::Vector3 remembered = t.localScale();
        auto* image = copy->GetComponent<engine::Image>();
        // Append starts a new stage and Join runs alongside it: 0.2 seconds to the centre, a 0.2
        // pause, 0.4 to the target and 0.2 to fade out there, one second in all. Cleanup and
        // onComplete come after the fade.
        engine::Sequence& seq = engine::Tweens::CreateSequence();
        seq.Append(engine::Tweens::Scale(t, maxScale, 0.2f));
        seq.Join(engine::Tweens::LocalMove(t, m->LocalOf(mid->position()), 0.2f));
        seq.AppendInterval(0.2f);
        seq.Append(engine::Tweens::LocalMoveX(t, end.x, 0.4f).SetEase(engine::Ease::Linear));
        seq.Join(engine::Tweens::LocalMoveY(t, end.y, 0.4f));
        seq.Join(engine::Tweens::Scale(t, remembered, 0.4f));
        seq.Append(engine::Tweens::Scale(t, targetScale, 0.2f));
        seq.Join(engine::UiTweens::Fade(*image, 0.0f, 0.2f));
        engine::Ref<GameObject> flying(copy);
        seq.AppendCallback([self, flying, onComplete] {
          if (GameObject* go = flying.Get()) GameObject::Destroy(go);
          if (EffectManager* m = self.Get()) m->HoldBlocker(false);
          if (onComplete) onComplete();
        });
        seq.SetId(m->targetId + "0");
      },
      true);
}

// Pops the frame open wherever it stands and with the text it already has. It does not close the
// frame again.
void EffectManager::ShowFrameAddCurrency() {
  GameObject* frame = goFrameAddCurrency.Get();
  if (!frame) return;
  frame->SetActive(true);
  frame->transform().SetLocalScale({0, 0, 1});
  engine::Tweens::Scale(frame->transform(), 1.0f, 0.3f);
}

// Opens the amount frame at startPosition, slides it to the middle of the overlay and then sends
// five gems from it to targetPosition. targetObject may be null; it is only the thing that pulses
// on each landing. If the frame or the gem template is missing, onComplete runs at once.
void EffectManager::ClaimPremiumWithPosition(engine::Vector3 startPosition, engine::Vector3 targetPosition,
                                             engine::Transform* targetObject, int amountEarned,
                                             std::function<void()> onComplete) {
  GameObject* frame = goFrameAddCurrency.Get();
  const engine::Image* gem = diamond.Get();
  if (!frame || !gem) {
    if (onComplete) onComplete();
    return;
  }
  if (engine::Text* text = textAddCurrency.Get()) text->SetText("+" + std::to_string(amountEarned));
  frame->SetActive(true);
  engine::Transform& f = frame->transform();
  f.SetLocalScale({0, 0, 1});
  f.SetPosition(startPosition);
  // The slide takes 0.25 seconds and the scaling 0.3, so the frame is in place before the gems,
  // which start when the scaling ends.
  engine::Tweens::LocalMove(f, {0, 0}, 0.25f);
  engine::Ref<EffectManager> self(this);
  engine::Ref<engine::Transform> landing(targetObject);
  engine::Tweens::Scale(f, 1.0f, 0.3f).OnComplete([self, targetPosition, landing, onComplete] {
    constexpr int kGems = 5;
    float wait = 0.0f;
    for (int k = 0; k < kGems; ++k) {
      // The gaps add up and widen: the five gems start at 0, 0.05, 0.15, 0.3 and 0.5 seconds.
      wait += 0.05f * static_cast<float>(k);
      const bool last = k == kGems - 1;
      engine::Tweens::DelayedCall(
          wait,
          [self, targetPosition, landing, onComplete, last] {
            EffectManager* m = self.Get();
            const engine::Image* gem = m ? m->diamond.Get() : nullptr;
            const engine::Image* from = m ? m->imgCurrency.Get() : nullptr;
            if (!gem || !from) return;
            // Created at scale zero. It grows during the 0.1 seconds before the move begins, so it
            // appears on the frame's currency icon first.
            GameObject* copy = m->CopyIcon(*gem, m->LocalOf(from->transform().position()), 0.0f);
            // Each gem takes its own hold and releases it on landing, so the blocker stays up
            // while any of them is still under way.
            m->HoldBlocker(true);
            PlayClip(m->sfxAppear);
            engine::Transform& t = copy->transform();
            const Vector2 end = m->LocalOf(targetPosition);
            auto& moveX = engine::Tweens::LocalMoveX(t, end.x, 0.5f).SetDelay(0.1f);
            auto& moveY = engine::Tweens::LocalMoveY(t, end.y, 0.5f).SetDelay(0.1f);
            // The curves are optional and separate for each axis, which lets the path bend. A
            // tween whose setting is blank keeps its default ease.
            if (m->easeTypesX1.length() > 0) moveX.SetEase(m->easeTypesX1);
            if (m->easeTypesY1.length() > 0) moveY.SetEase(m->easeTypesY1);
            engine::Tweens::Scale(t, 1.0f, 0.1f);
            engine::Ref<GameObject> flying(copy);
            // Both axes take equally long, so the vertical move can stand for the landing. As the
            // gems have the same flight time, the last one launched is also the last to land.
            moveY.OnComplete([self, flying, landing, onComplete, last] {
              if (GameObject* go = flying.Get()) GameObject::Destroy(go);
              EffectManager* m = self.Get();
              if (engine::Transform* l = landing.Get()) {
                // With a target object the collect sound waits for the top of its pulse, 0.075
                // seconds after the landing; without one it plays at once.
                engine::Tweens::Scale(*l, 1.2f, 0.075f).OnComplete([landing, self] {
                  if (engine::Transform* l = landing.Get()) engine::Tweens::Scale(*l, 1.0f, 0.05f);
                  if (EffectManager* m = self.Get()) PlayClip(m->sfxCollect);
                });
              } else if (m) {
                PlayClip(m->sfxCollect);
              }
              if (m) m->HoldBlocker(false);
              if (!last) return;
              // The caller continues before the frame has gone: it stays for another 0.5 seconds,
              // shrinks for 0.2 and is then switched off, ready for the next claim.
              if (onComplete) onComplete();
              if (GameObject* frame = m ? m->goFrameAddCurrency.Get() : nullptr) {
                engine::Ref<GameObject> shownFrame(frame);
                engine::Tweens::Scale(frame->transform(), 0.0f, 0.2f).SetDelay(0.5f).OnComplete([shownFrame] {
                  if (GameObject* go = shownFrame.Get()) go->SetActive(false);
                });
              }
            });
          },
          true);
    }
  });
}

// May return null when neither counter is set, so callers have to test the result.
CurrencyManager* EffectManager::ResultCoinCounter() const {
  if (CurrencyManager* home = homeCoinCounter.Get()) return home;
  return coinManager.Get();
}

engine::RectTransform* EffectManager::Center() const {
  return center.Get();
}
engine::RectTransform* EffectManager::Source() const {
  return source.Get();
}
engine::RectTransform* EffectManager::Target() const {
  return target.Get();
}
