#pragma once

#include <vector>

#include "engine/render/Sprite.h"

// A food theme: the note pictures per lane colour (index 0 Brown, 1 Pink).
struct NoteThemeSO {
  std::vector<engine::SpritePtr> ShortNoteSprites;
  std::vector<engine::SpritePtr> HeavyShortNoteSprites;

  // The game's built-in food pictures.
  static const NoteThemeSO& Default();
};
