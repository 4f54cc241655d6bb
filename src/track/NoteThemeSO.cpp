/*
 * Builds food themes, either the built-in one or one read from a shop food's record, and deals out
 * the layer pictures of long notes. Both builders turn picture names into sprites and fill the
 * same lists, so the code that draws notes need not know where a theme came from. The right and
 * left getters share one counter, so a call to either moves the other on as well.
 */
#include "track/NoteThemeSO.h"

#include <string>

#include "economy/ShopItemData.h"

namespace {

template <class List>
bool Has(const List& list, std::size_t index) {
  return index < list.size() && list[index] != nullptr;
}

}  // namespace

std::vector<engine::SpritePtr> NoteThemeSO::GetRightSprites() {
  std::vector<engine::SpritePtr> out;
  // The counter picks one of three variants: with i = 4, j is 1, and the result holds base picture
  // 1, then brown middle picture 1. A missing picture is skipped, so the result can have zero, one
  // or two entries.
  const std::size_t j = static_cast<std::size_t>(i % 3);
  if (Has(BaseLayerSprites, j)) out.push_back(BaseLayerSprites[j]);
  if (Has(BrownMidLayerSprites, j)) out.push_back(BrownMidLayerSprites[j]);
  ++i;
  return out;
}

std::vector<engine::SpritePtr> NoteThemeSO::GetLeftSprites() {
  std::vector<engine::SpritePtr> out;
  const std::size_t j = static_cast<std::size_t>(i % 3);
  // The left side's base pictures sit three places after the right side's: with i = 4 this takes
  // base picture 4 beside pink middle picture 1.
  if (Has(BaseLayerSprites, j) && Has(BaseLayerSprites, j + 3)) out.push_back(BaseLayerSprites[j + 3]);
  if (Has(PinkMidLayerSprites, j)) out.push_back(PinkMidLayerSprites[j]);
  ++i;
  return out;
}

const NoteThemeSO& NoteThemeSO::Default() {
  // Built on the first call and shared from then on, so the references handed out stay valid.
  static const NoteThemeSO theme = [] {
    const auto picture = [](const std::string& name) {
      return engine::Sprite::Create(std::string(kDefaultFoodFolder) + name, {}, {0.5f, 0.5f},
                                    kDefaultFoodPixelsPerUnit);
    };
    NoteThemeSO t;
    t.ShortNoteSprites = {picture("ShortBrown"), picture("ShortPink")};
    t.HeavyShortNoteSprites = {picture("HeavyBrown"), picture("HeavyPink")};
    t.BaseLayerSprites = {picture("BaseLayerBrown"), picture("BaseLayerPink")};
    t.BrownMidLayerSprites = {picture("MidLayerBrown")};
    t.PinkMidLayerSprites = {picture("MidLayerPink")};
    t.TopLayerSprites = {picture("TopLayerBrown"), picture("TopLayerPink")};
    // The pancakes sit on each other, one picture height apart, so a long note reads as one stack.
    t.StackingLayersOverlap = true;
    t.baseOffset = kDefaultStackStep;
    // Colour must be the outer loop to give the order colour x 3 + kind: the pink long picture
    // lands at 1 x 3 + 1 = 4.
    for (const char* colour : {"Brown", "Pink"}) {
      for (const char* kind : {"BrokenShort", "BrokenLong", "BrokenHeavy"}) {
        t.BrokenSprites.push_back(picture(std::string(kind) + colour));
      }
    }
    return t;
  }();
  return theme;
}

NoteThemeSO NoteThemeSO::FromFood(const FoodNoteThemeData& food) {
  const auto pictures = [](const std::vector<std::string>& names) {
    std::vector<engine::SpritePtr> out;
    out.reserve(names.size());
    for (const std::string& name : names) {
      // Each name adds an entry, loaded or not, so positions still match the record's.
      out.push_back(engine::Sprite::Create(name, {}, {0.5f, 0.5f}, kDefaultFoodPixelsPerUnit));
    }
    return out;
  };
  const auto colour = [](const ItemColor& c) { return engine::Color{c.r, c.g, c.b, c.a}; };
  NoteThemeSO t;
  t.ShortNoteSprites = pictures(food.ShortNoteSprites);
  t.HeavyShortNoteSprites = pictures(food.HeavyShortNoteSprites);
  t.haveBaseLayer = food.haveBaseLayer;
  t.baseOffset = food.baseOffset;
  t.BaseLayerSprites = pictures(food.BaseLayerSprites);
  t.PinkMidLayerSprites = pictures(food.PinkMidLayerSprites);
  t.BrownMidLayerSprites = pictures(food.BrownMidLayerSprites);
  t.haveTopLayer = food.haveTopLayer;
  t.topOffset = food.topOffset;
  t.TopLayerSprites = pictures(food.TopLayerSprites);
  // A record's number outside 0 to 2, such as 3, falls back to stacking instead of becoming an
  // enum value without a name.
  t.midLayerMode = food.midLayerMode >= 0 && food.midLayerMode <= 2
                       ? static_cast<MidLayerGenerateMode>(food.midLayerMode)
                       : MidLayerGenerateMode::StackingLayers;
  t.numberBaseLayerSprite = food.numberBaseLayerSprite;
  t.BrokenSprites = pictures(food.BrokenSprites);
  t.BrownTextColor = colour(food.BrownTextColor);
  t.PinkTextColor = colour(food.PinkTextColor);
  t.StackingLayersOverlap = food.StackingLayersOverlap;
  return t;
}
