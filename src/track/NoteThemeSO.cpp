#include "track/NoteThemeSO.h"

const NoteThemeSO& NoteThemeSO::Default() {
  static const NoteThemeSO theme = [] {
    NoteThemeSO t;
    t.ShortNoteSprites = {engine::Sprite::Create("Sprites/Food/ShortBrown"),
                          engine::Sprite::Create("Sprites/Food/ShortPink")};
    t.HeavyShortNoteSprites = {engine::Sprite::Create("Sprites/Food/HeavyBrown"),
                               engine::Sprite::Create("Sprites/Food/HeavyPink")};
    return t;
  }();
  return theme;
}
