#pragma once

#include <vector>

#include "engine/Math.h"
#include "engine/Prefabs.h"
#include "engine/render/Sprite.h"

struct FoodNoteThemeData;

// A food theme: how food looks on the track. Lists are indexed by lane colour (0 Brown, 1 Pink)
// unless said otherwise.
struct NoteThemeSO {
  enum class MidLayerGenerateMode { StackingLayers = 0, Texture = 1, TextureWithoutBaseLayer = 2 };

  std::vector<engine::SpritePtr> ShortNoteSprites;
  std::vector<engine::SpritePtr> HeavyShortNoteSprites;
  bool haveBaseLayer = true;
  float baseOffset = 0.0f;
  std::vector<engine::SpritePtr> BaseLayerSprites;
  std::vector<engine::SpritePtr> PinkMidLayerSprites;
  std::vector<engine::SpritePtr> BrownMidLayerSprites;
  bool haveTopLayer = false;
  float topOffset = 0.0f;
  std::vector<engine::SpritePtr> TopLayerSprites;
  MidLayerGenerateMode midLayerMode = MidLayerGenerateMode::StackingLayers;
  float numberBaseLayerSprite = 0.0f;
  std::vector<engine::Prefabs::Builder> EatVFXShot;
  std::vector<engine::Prefabs::Builder> EatVFXLong;
  std::vector<engine::Prefabs::Builder> EatVFXStrong;
  // Three per lane colour: colour x 3 short, + 1 long, + 2 heavy.
  std::vector<engine::SpritePtr> BrokenSprites;
  engine::Color BrownTextColor{0.45f, 0.27f, 0.13f, 1.0f};
  engine::Color PinkTextColor{0.95f, 0.45f, 0.65f, 1.0f};
  bool StackingLayersOverlap = false;
  int i = 0;

  std::vector<engine::SpritePtr> GetRightSprites();
  std::vector<engine::SpritePtr> GetLeftSprites();

  static constexpr const char* kDefaultFoodFolder = "Sprites/Food/Default/";
  static constexpr float kDefaultFoodPixelsPerUnit = 200.0f;
  // World units between the default food's stacked long-note layers: one layer picture, so the
  // stack spans the note's length.
  static constexpr float kDefaultStackStep = 0.32f;

  // The game's built-in food pictures.
  static const NoteThemeSO& Default();
  // The look a shop food's record names; pictures that do not load stay empty.
  static NoteThemeSO FromFood(const FoodNoteThemeData& food);
};
