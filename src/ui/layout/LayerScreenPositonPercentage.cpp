/*
 * Fits a background layer between the bottom of the screen and the lower edge of the gameplay
 * scene's left shelf. Start makes one attempt: it finds the shelf's sprite, projects its lowest
 * point through the main camera and turns the pixel height into a fraction, which becomes the
 * layer's top anchor. SetPosition writes the same catScreenPercentage field without touching the
 * rect, so its value lasts only until TrySetPosition next finds a shelf and a camera.
 */
#include "ui/layout/LayerScreenPositonPercentage.h"

#include <string>

#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/RectTransform.h"
#include "run/CatScreenPercentage.h"
#include "run/GameplaySceneManager.h"
#include "shell/GameSystem.h"

namespace {

std::string PositionText(engine::Vector2 v) {
  return "(" + engine::FormatNumber(v.x, "F2") + ", " + engine::FormatNumber(v.y, "F2") + ")";
}

// Prefers a renderer on the shelf itself to one on a child. Null without a manager, shelf or
// renderer, and then TrySetPosition leaves everything as it was.
engine::SpriteRenderer* ShelfRenderer() {
  GameplaySceneManager* manager = GameplaySceneManager::instance.Get();
  Shelf* shelf = manager ? manager->leftShelf.Get() : nullptr;
  if (!shelf) return nullptr;
  if (auto* own = shelf->GetComponent<engine::SpriteRenderer>()) return own;
  return shelf->GetComponentInChildren<engine::SpriteRenderer>();
}

}  // namespace

void LayerScreenPositonPercentage::Start() {
  TrySetPosition();
}

void LayerScreenPositonPercentage::SetPosition(float percentage) {
  catScreenPercentage = percentage;
  GameSystem::Log(engine::Format("Screen Percentage {0}", percentage), LogLevel::Debug);
  percentageLoaded = true;
}

void LayerScreenPositonPercentage::TrySetPosition() {
  engine::SpriteRenderer* shelf = ShelfRenderer();
  engine::Camera* camera = engine::Camera::main();
  if (!shelf || !camera) return;
  positionSet = true;
  // The lowest point of the picture, wherever its pivot sits.
  const float lowest = shelf->bounds().yMin();
  const float pixelHeight = static_cast<float>(engine::Screen::height());
  const engine::Vector3 screen = camera->WorldToScreenPoint({shelf->transform().position().x, lowest, 0.0f});
  // An edge at pixel 480 of a 1920 pixel high screen gives 0.25, the bottom quarter; a height of 0
  // gives 0 instead of dividing by it.
  catScreenPercentage = pixelHeight > 0.0f ? screen.y / pixelHeight : 0.0f;
  engine::RectTransform* layer = imageRect.Get();
  if (!layer) layer = gameObject()->GetTransform<engine::RectTransform>();
  if (!layer) return;
  layer->SetAnchors({0.0f, 0.0f}, {1.0f, catScreenPercentage});
  layer->SetAnchoredPosition({0.0f, 0.0f});
  GameSystem::Log(name() + " Finish setting position\nanchor max " + PositionText(layer->anchorMax()) +
                      "\nanchor min " + PositionText(layer->anchorMin()),
                  LogLevel::Debug);
}
