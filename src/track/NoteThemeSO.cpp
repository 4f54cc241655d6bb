#include "track/NoteThemeSO.h"

#include <string>

namespace {

template <class List>
bool Has(const List& list, std::size_t index) {
  return index < list.size() && list[index] != nullptr;
}

}  // namespace

std::vector<engine::SpritePtr> NoteThemeSO::GetRightSprites() {
  std::vector<engine::SpritePtr> out;
  const std::size_t j = static_cast<std::size_t>(i % 3);
  if (Has(BaseLayerSprites, j)) out.push_back(BaseLayerSprites[j]);
  if (Has(BrownMidLayerSprites, j)) out.push_back(BrownMidLayerSprites[j]);
  ++i;
  return out;
}

std::vector<engine::SpritePtr> NoteThemeSO::GetLeftSprites() {
  std::vector<engine::SpritePtr> out;
  const std::size_t j = static_cast<std::size_t>(i % 3);
  if (Has(BaseLayerSprites, j) && Has(BaseLayerSprites, j + 3)) out.push_back(BaseLayerSprites[j + 3]);
  if (Has(PinkMidLayerSprites, j)) out.push_back(PinkMidLayerSprites[j]);
  ++i;
  return out;
}

const NoteThemeSO& NoteThemeSO::Default() {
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
    for (const char* colour : {"Brown", "Pink"}) {
      for (const char* kind : {"BrokenShort", "BrokenLong", "BrokenHeavy"}) {
        t.BrokenSprites.push_back(picture(std::string(kind) + colour));
      }
    }
    return t;
  }();
  return theme;
}
