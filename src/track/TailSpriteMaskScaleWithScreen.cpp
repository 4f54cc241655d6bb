/*
 * Turns a share of the screen height into a world position and scale for a sprite mask, valid for
 * the camera and screen size at the time of the call.
 */
#include "track/TailSpriteMaskScaleWithScreen.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteMask.h"
#include "shell/GameSystem.h"

void TailSpriteMaskScaleWithScreen::SetPosition(float catScreenPercentage) {
  engine::Camera* camera = engine::Camera::main();
  engine::SpriteMask* mask = maskRenderer.Get();
  if (!camera || !mask) return;
  const auto& screen = engine::Engine::Current().screen();
  const engine::Vector3 p = camera->ScreenToWorldPoint(
      {static_cast<float>(screen.width), static_cast<float>(screen.height) * catScreenPercentage, 0.0f});
  // The two world points differ by the screen's width and by the height below the cats. A width of
  // 10 units and a shape 2 units wide give a scale of 10 / 2 * 1.5 = 7.5.
  const engine::Vector3 o = camera->ScreenToWorldPoint({0.0f, 0.0f, 0.0f});
  engine::Vector3 at = transform().position();
  at.y = p.y;
  transform().SetPosition(at);
  // The shape's own size: its sprite's, or its plain size; the scale makes it world-sized.
  const engine::Vector2 size = mask->sprite ? mask->sprite->WorldSize() : mask->size;
  // An axis on which the shape has no size keeps this scale, which avoids a division by zero.
  const engine::Vector3 scale = transform().localScale();
  transform().SetLocalScale({size.x > 0 ? (p.x - o.x) / size.x * kOversize : scale.x,
                             size.y > 0 ? (p.y - o.y) / size.y * kOversize : scale.y, scale.z});
  GameSystem::Log(name() + " Finish setting position", LogLevel::Debug);
}
