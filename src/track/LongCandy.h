#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/render/Sprite.h"

namespace engine {
class LineRenderer;
class SpriteRenderer;
class Transform;
}  // namespace engine

class LongNote;

// A long note's body drawn as one scrolling textured line between two ends, with optional end
// caps; while a mouth is on the note the start end follows the sync bar, so the body is eaten.
class LongCandy : public engine::Component {
 public:
  static constexpr const char* textureOffsetId = "_MainTex_ST";

  engine::Ref<engine::LineRenderer> line;
  float scrollSpeed = 0.5f;
  float textureLengthScale = 3.0f;
  engine::Ref<engine::Transform> start;
  engine::Ref<engine::Transform> end;
  bool test = false;
  engine::Ref<engine::SpriteRenderer> startSprite;
  engine::Ref<engine::SpriteRenderer> endSprite;
  engine::SpritePtr topSprite;
  engine::SpritePtr botSprite;
  bool isShowBotTopSpriteRenderer = false;
  float currentOffsetX = 0.0f;
  bool isActive = true;
  bool isHittingCat = false;
  // The line's texture for each lane colour (0 Brown, 1 Pink); empty keeps the current one.
  std::string brownTexture;
  std::string pinkTexture;

  void OnEnable() override;
  void OnDestroy() override;
  void Update() override;

  void SetShowStartEndSprite(bool show);
  void SetPointsLocalPosition(engine::Vector3 startLocalPosition, engine::Vector3 endLocalPosition, bool isHittingCat);
  // Cuts the start at the sync bar while the note is eaten.
  void SetPointWorldPosition();
  engine::SpriteRenderer* GetStartSprite() const;
  engine::SpriteRenderer* GetEndSprite() const;
  engine::Vector3 LocalStartPos() const;
  engine::Vector3 LocalEndPos() const;
  void SetLaneColour(int colour);

  // The line bodies of the three themed foods and the noodles' toppings, as "Track/..." templates.
  static void RegisterTemplates();
  static constexpr const char* kSourCandyBody = "Track/SourCandyBody";
  static constexpr const char* kWormCandyBodyLeft = "Track/WormCandyBodyLeft";
  static constexpr const char* kWormCandyBodyRight = "Track/WormCandyBodyRight";
  static constexpr const char* kNoodlesBodyLeft = "Track/NoodlesBodyLeft";
  static constexpr const char* kNoodlesBodyRight = "Track/NoodlesBodyRight";
  // World width of a line body: about a note's width, so the strip reads as the same food.
  static constexpr float kLineWidth = 0.46f;
  static constexpr float kPixelsPerUnit = 200.0f;

 private:
  float CapHeight(const engine::SpriteRenderer* cap) const;
  engine::Ref<LongNote> subscribedTo_;
};
