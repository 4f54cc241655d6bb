#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"

class ShopItemData;
namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

// The result screen's picture of a shop item that unlocks by progress: its preview fills toward
// the unlock, with the percentage beneath.
class ProgressionItem : public engine::Component {
 public:
  using CompleteCallback = std::function<void(bool)>;

  engine::Ref<engine::Image> itemPreview;
  engine::Ref<engine::Image> previewLocked;
  engine::Ref<engine::GameObject> shineFx;
  engine::Ref<engine::GameObject> collected;
  engine::Ref<engine::Text> label;

  const std::shared_ptr<ShopItemData>& ItemData() const { return _itemData; }

  void SetData(std::shared_ptr<ShopItemData> item);
  // Clamped to 0..1; the locked preview stays until it reaches 1.
  void SetProgress(float progress);
  // Stores the new count at once, then fills toward it over 0.5 s of game time; onComplete gets
  // whether the item is now complete.
  void IncreaseProgression(int amount, CompleteCallback onComplete, const std::string& tweenId);
  void Activate();
  void SetUnlocked();
  bool WantsUpdate() const override { return false; }

  // The progress of a count toward a price; a price of 0 or less counts as complete.
  static float ProgressOf(int count, int price);

 private:
  std::shared_ptr<ShopItemData> _itemData;
};
