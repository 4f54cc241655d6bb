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
    NoteThemeSO t;
    t.ShortNoteSprites = {engine::Sprite::Create("Sprites/Food/ShortBrown"),
                          engine::Sprite::Create("Sprites/Food/ShortPink")};
    t.HeavyShortNoteSprites = {engine::Sprite::Create("Sprites/Food/HeavyBrown"),
                               engine::Sprite::Create("Sprites/Food/HeavyPink")};
    // Long food and broken food are drawn from the short pictures until they get their own.
    const auto slice = [](const char* texture, float y, float h) {
      return engine::Sprite::Create(texture, engine::Rect(0.0f, y, 64.0f, h), {0.5f, 0.5f}, 64.0f);
    };
    t.BaseLayerSprites = {slice("Sprites/Food/ShortBrown", 32.0f, 32.0f),
                          slice("Sprites/Food/ShortPink", 32.0f, 32.0f)};
    t.baseOffset = 0.5f;
    t.BrownMidLayerSprites = {slice("Sprites/Food/ShortBrown", 16.0f, 32.0f)};
    t.PinkMidLayerSprites = {slice("Sprites/Food/ShortPink", 16.0f, 32.0f)};
    for (const char* colour : {"Brown", "Pink"}) {
      const std::string s = std::string("Sprites/Food/Short") + colour;
      const std::string h = std::string("Sprites/Food/Heavy") + colour;
      t.BrokenSprites.push_back(slice(s.c_str(), 0.0f, 32.0f));
      t.BrokenSprites.push_back(slice(s.c_str(), 32.0f, 32.0f));
      t.BrokenSprites.push_back(slice(h.c_str(), 32.0f, 32.0f));
    }
    return t;
  }();
  return theme;
}
