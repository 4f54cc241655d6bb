/*
 * Lines sprites up with the edges of an orthographic camera's view and lends its own song-end wait
 * to a shared value. Start runs OnFirstFrame, which measures the view before UpdatePosition
 * because SetPosition works from the cached width and height; calling UpdatePosition alone does
 * not pick up a changed view. OnDisable hands the wait back.
 */
#include "run/BackgroundObjects.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "run/scene/CharacterStand.h"
#include "shell/GameSystem.h"
#include "track/LastNoteHitSignifier.h"

void BackgroundObjects::Start() {
  OnFirstFrame();
}

void BackgroundObjects::OnFirstFrame() {
  camera = engine::Ref<engine::Camera>(engine::Camera::main());
  if (engine::Camera* cam = camera.Get()) {
    // orthographicSize is half the view's height: size 5 with aspect 0.5 gives a view 10 high and
    // 5 wide.
    cameraHeight = 2.0f * cam->orthographicSize;
    cameraWidth = cameraHeight * cam->aspect();
  }
  UpdatePosition();
  if (!holdsSongEndTime_) {
    SwapSongEndTime();
    holdsSongEndTime_ = true;
  }
}

void BackgroundObjects::OnDisable() {
  // If the first frame never ran, nothing was taken, and a swap here would push this backdrop's
  // wait into the shared value.
  if (!holdsSongEndTime_) return;
  SwapSongEndTime();
  holdsSongEndTime_ = false;
}

// Calls must come in pairs. With 2.0 here and 1.0 shared, the first call leaves 1.0 in timeEndSong
// for safekeeping and the second restores both.
void BackgroundObjects::SwapSongEndTime() {
  std::swap(timeEndSong, LastNoteHitSignifier::SongEndTime.value());
}

void BackgroundObjects::UpdatePosition() {
  const std::pair<CameraPosition, engine::SpriteRenderer*> pinned[] = {
      {CameraPosition::BottomLeft, decorBottomLeft.Get()}, {CameraPosition::BottomRight, decorBottomRight.Get()},
      {CameraPosition::BottomCenter, floor.Get()},         {CameraPosition::Center, background.Get()},
      {CameraPosition::TopLeft, decorTopLeft.Get()},       {CameraPosition::TopRight, decorTopRight.Get()},
  };
  for (const auto& [where, sprite] : pinned) {
    if (sprite) SetPosition(where, sprite, {});
  }
  for (const SpriteRendererScreenSide& side : listDecorSideScreen) {
    SetPosition(side.cameraPosition, side.decorSpriteRenderer.Get(), side.offset);
  }
}

void BackgroundObjects::SetPosition(CameraPosition cameraPosition, engine::SpriteRenderer* sprite,
                                    engine::Vector2 ownOffset) {
  if (!sprite) return;
  if (static_cast<int>(cameraPosition) > static_cast<int>(CameraPosition::RightSideScreen) ||
      static_cast<int>(cameraPosition) < 0) {
    // A value from a newer scene must not stop the rest of the backdrop from being placed.
    GameSystem::Log(name() + ": cameraPosition " + std::to_string(static_cast<int>(cameraPosition)) +
                        " is out of range; placed as RightSideScreen",
                    LogLevel::Warning);
    cameraPosition = CameraPosition::RightSideScreen;
  }
  engine::Vector3 c;
  if (engine::Camera* cam = camera.Get()) c = cam->transform().position();
  const float W = cameraWidth;
  const float H = cameraHeight;
  const float ox = offset.x;
  const float oy = offset.y;
  const engine::Rect b = sprite->bounds();
  // Half sizes keep the whole sprite inside the edge, taking its position as the centre of its
  // bounds. For a 6 by 10 view centred on 0 with no offset, a 2 by 1 sprite at BottomLeft lands at
  // (-2, -4.5).
  const float w = b.width / 2.0f;
  const float h = b.height / 2.0f;
  // Starts from the current position because the side cases keep their y, as Shelf does when there
  // is no contact point.
  engine::Vector3 p = sprite->transform().position();
  switch (cameraPosition) {
    case CameraPosition::BottomLeft: p = {c.x - W / 2 + ox + w, c.y - H / 2 + oy + h, 0}; break;
    case CameraPosition::BottomRight: p = {c.x + W / 2 - ox - w, c.y - H / 2 + oy + h, 0}; break;
    case CameraPosition::TopLeft: p = {c.x - W / 2 + ox + w, c.y + H / 2 - oy - h, 0}; break;
    case CameraPosition::TopRight: p = {c.x + W / 2 - ox - w, c.y + H / 2 - oy - h, 0}; break;
    case CameraPosition::Center: p = {c.x, c.y, 0}; break;
    case CameraPosition::BottomCenter: p = {c.x, c.y - H / 2 + oy + h, 0}; break;
    case CameraPosition::Shelf: {
      const engine::Transform* contact = tableContact.Get();
      p = {0, contact ? contact->position().y : p.y, 0};
      break;
    }
    // The shared offset moves a side sprite inward, while its own offset moves it outward on
    // either side. Only the x of the own offset is used.
    case CameraPosition::LeftSideScreen: p = {c.x - W / 2 + ox + w - ownOffset.x, p.y, 0}; break;
    case CameraPosition::RightSideScreen: p = {c.x + W / 2 - ox - w + ownOffset.x, p.y, 0}; break;
    // These two values leave the sprite where the scene put it.
    case CameraPosition::MiddleLeft:
    case CameraPosition::MiddleRight: return;
  }
  sprite->transform().SetPosition(p);
}

void BackgroundObjects::SetPositionByCharacter(engine::Transform* contact) {
  if (CharacterStand* stand = characterStand.Get()) stand->UpdatePositionByCharacter(contact);
}
