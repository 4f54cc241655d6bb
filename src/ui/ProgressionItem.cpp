/*
 * Shows how far a shop item's stored count has come toward its price, as an image fill, a
 * percentage and a locked picture. SetData takes the item and draws its current progress.
 * IncreaseProgression needs that item: it stores the new count through ShopManager, then tweens
 * the display by passing the values in between to SetProgress. Activate and SetUnlocked only
 * switch objects on or off.
 */
#include "ui/ProgressionItem.h"

#include <cmath>
#include <utility>

#include "economy/ShopItemData.h"
#include "economy/ShopManager.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace {

void Show(engine::GameObject* object, bool shown) {
  if (object) object->SetActive(shown);
}

template <class C>
void Show(const engine::Ref<C>& component, bool shown) {
  if (C* c = component.Get()) c->gameObject()->SetActive(shown);
}

}  // namespace

float ProgressionItem::ProgressOf(int count, int price) {
  // An item with no price has nothing left to collect; dividing would give NaN or infinity.
  if (price <= 0) return 1.0f;
  return static_cast<float>(count) / static_cast<float>(price);
}

void ProgressionItem::SetData(std::shared_ptr<ShopItemData> item) {
  _itemData = std::move(item);
  if (!_itemData) {
    engine::Log::Error("ProgressionItem: SetData without an item");
    return;
  }
  if (engine::Image* preview = itemPreview.Get()) preview->SetSprite(_itemData->previewImage);
  if (engine::Image* locked = previewLocked.Get()) locked->SetSprite(_itemData->previewLocked);
  // Undoes what Activate and SetUnlocked switched, so the same view can take another item; the
  // locked picture is decided by SetProgress below.
  Show(collected.Get(), false);
  Show(shineFx.Get(), false);
  Show(label, true);
  SetProgress(ProgressOf(ShopManager::GetProgression(*_itemData), _itemData->price));
}

void ProgressionItem::SetProgress(float progress) {
  // NaN fails both comparisons of the clamp below and would come through unchanged, and its cast
  // to int has no defined result.
  if (std::isnan(progress)) {
    engine::Log::Error("ProgressionItem: progress is not a number; showing 0");
    progress = 0.0f;
  }
  const float p = progress < 0.0f ? 0.0f : (progress > 1.0f ? 1.0f : progress);
  if (engine::Image* preview = itemPreview.Get()) preview->SetFillAmount(p);
  if (engine::Text* text = label.Get()) {
    // The small nudge keeps 29 of 100 (0.28999999 as a float) from reading "28%".
    const int percent = static_cast<int>(std::floor(static_cast<double>(p) * 100.0 + 1e-4));
    text->SetText(std::to_string(percent) + "%");
  }
  Show(previewLocked, p < 1.0f);
}

void ProgressionItem::IncreaseProgression(int amount, CompleteCallback onComplete, const std::string& tweenId) {
  if (!_itemData) {
    engine::Log::Error("ProgressionItem: IncreaseProgression without an item");
    if (onComplete) onComplete(false);
    return;
  }
  const int old = ShopManager::GetProgression(*_itemData);
  const int now = old + amount;
  ShopManager::SetProgression(*_itemData, now);
  const float from = ProgressOf(old, _itemData->price);
  // Left unclamped: with price 50, a count going from 45 to 55 tweens from 0.9 to 1.1, so the item
  // counts as complete and the display stays at 100% for the last part.
  const float to = ProgressOf(now, _itemData->price);
  const bool complete = to >= 1.0f;
  engine::Tweens::Value(
      from, to, 0.5f, [this](float value) { SetProgress(value); }, this)
      .SetId(engine::TweenId(tweenId))
      .OnComplete([onComplete = std::move(onComplete), complete] {
        if (onComplete) onComplete(complete);
      });
}

void ProgressionItem::Activate() {
  Show(previewLocked, false);
  Show(label, false);
  Show(shineFx.Get(), true);
}

void ProgressionItem::SetUnlocked() {
  Show(collected.Get(), true);
}
