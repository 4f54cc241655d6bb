/*
 * Keeps one background canvas alive and binds it to the main camera. The first to awake becomes
 * the shared instance; later ones destroy their object.
 */
#include "ui/layout/CanvasBackground.h"

#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"

void CanvasBackground::Awake() {
  if (CanvasBackground* first = instance.Get(); first && first != this) {
    engine::GameObject::Destroy(gameObject());
    return;
  }
  instance = engine::Ref<CanvasBackground>(this);
  auto* canvas = GetComponent<engine::Canvas>();
  engine::Camera* camera = engine::Camera::main();
  if (!canvas || !camera) return;
  // Drawn with the scene, behind every overlay canvas.
  canvas->SetRenderMode(engine::Canvas::RenderMode::ScreenSpaceCamera);
  canvas->SetWorldCamera(camera);
}

void CanvasBackground::OnDestroy() {
  // A destroyed duplicate gets here too and must leave the first one registered.
  if (instance.Get() == this) instance.value() = {};
}
