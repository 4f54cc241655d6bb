#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {
class Camera;
class GameObject;
class SpriteRenderer;
class Transform;
}  // namespace engine

class CharacterStand;

// Where a decor sprite is pinned in the camera's view.
enum class CameraPosition {
  BottomLeft = 0,
  BottomRight = 1,
  TopLeft = 2,
  TopRight = 3,
  Center = 4,
  MiddleLeft = 5,
  MiddleRight = 6,
  BottomCenter = 7,
  Shelf = 8,
  LeftSideScreen = 9,
  RightSideScreen = 10,
};

struct SpriteRendererScreenSide {
  engine::Ref<engine::SpriteRenderer> decorSpriteRenderer;
  engine::Vector2 offset;
  CameraPosition cameraPosition = CameraPosition::LeftSideScreen;
};

// One gameplay backdrop: pins its decor to the edges of the camera's view, so one backdrop fits
// every screen shape, and holds the wait between the last note and the song's end while it lives.
class BackgroundObjects : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> objects;
  engine::Ref<CharacterStand> characterStand;
  engine::Ref<engine::SpriteRenderer> decorBottomLeft;
  engine::Ref<engine::SpriteRenderer> decorBottomRight;
  engine::Ref<engine::SpriteRenderer> floor;
  engine::Ref<engine::SpriteRenderer> decorTopLeft;
  engine::Ref<engine::SpriteRenderer> decorTopRight;
  engine::Ref<engine::SpriteRenderer> background;
  engine::Ref<engine::SpriteRenderer> shelf;
  engine::Vector2 offset;
  std::vector<SpriteRendererScreenSide> listDecorSideScreen;
  float cameraHeight = 0.0f;
  float cameraWidth = 0.0f;
  engine::Ref<engine::Camera> camera;
  float timeEndSong = 2.0f;
  engine::Ref<engine::Transform> floorPosition;
  // The left cat's table contact point, for the Shelf rule.
  engine::Ref<engine::Transform> tableContact;

  bool WantsUpdate() const override { return false; }
  void Start() override;
  void OnDisable() override;

  void UpdatePosition();
  void SetPosition(CameraPosition cameraPosition, engine::SpriteRenderer* sprite, engine::Vector2 ownOffset);
  void SetPositionByCharacter(engine::Transform* contact);

 protected:
  // Virtual so that a scenery with its own first frame can extend it.
  virtual void OnFirstFrame();

 private:
  void SwapSongEndTime();
  // The song-end wait is exchanged once in and once out, whatever order enable and disable come in.
  bool holdsSongEndTime_ = false;
};
