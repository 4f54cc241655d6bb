#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/render/DrawList.h"

namespace engine {

class Camera;
class CanvasScaler;
class Graphic;
class RectTransform;

// What a raycast into the UI found: the top-most raycast target under a screen point.
struct RaycastResult {
  Graphic* graphic = nullptr;
  GameObject* gameObject = nullptr;
  class Canvas* canvas = nullptr;
  Vector2 screenPosition;
  bool isValid() const { return gameObject != nullptr; }
};

// The root of a UI tree: it sizes its rect to the screen (through its scaler), draws every
// graphic below it in hierarchy order and answers raycasts. Screen-space overlay canvases draw
// above every camera; a camera-space canvas lies in front of its camera and draws in its pass.
// A canvas inside another canvas is part of it unless it overrides sorting.
class Canvas : public Component, public DrawSource {
 public:
  enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };

  ~Canvas() override;
  bool WantsUpdate() const override { return false; }
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  RenderMode renderMode() const { return renderMode_; }
  void SetRenderMode(RenderMode mode);
  Camera* worldCamera() const { return worldCamera_.Get(); }
  void SetWorldCamera(Camera* camera);
  // The camera pointer events see this canvas through: null for screen-space overlay.
  Camera* eventCamera() const;
  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }
  int sortingLayer() const { return sortingLayer_; }
  void SetSortingLayer(int layer) { sortingLayer_ = layer; }
  bool overrideSorting() const { return overrideSorting_; }
  void SetOverrideSorting(bool value) { overrideSorting_ = value; }
  // Distance in front of the camera of a camera-space canvas, in world units.
  float planeDistance = 100.0f;

  // Canvas units per screen pixel inverse: a scale of 2 draws every unit as two pixels.
  float scaleFactor() const { return scaleFactor_; }
  // Used when no scaler is attached.
  void SetScaleFactor(float factor);
  // The screen pixels it covers.
  Rect pixelRect() const;
  bool isRootCanvas() const;
  Canvas* rootCanvas();
  RectTransform* rectTransform() const;
  // Draws and raycasts by itself (a root, or a nested canvas overriding sorting).
  bool isDrawRoot() const { return isRootCanvas() || overrideSorting_; }

  // Resizes the root rect when the screen, the scaler or the camera changed.
  void UpdatePlacement();
  void CollectDraw(DrawList& list) override;
  void SkipDraw() override;
  // The top-most raycast target of this canvas under the screen point.
  bool Raycast(Vector2 screenPoint, RaycastResult& result);
  // Sort keys of its draw items; raycasts go through canvases in reverse of this order.
  int drawPass() const;

  // Every enabled drawing canvas, bottom first.
  static std::vector<Canvas*> ActiveCanvases();
  // The same into out, reusing its storage.
  static void ActiveCanvases(std::vector<Canvas*>& out);
  // Re-lays every canvas now: placement and pending layout.
  static void ForceUpdateCanvases();

  CanvasScaler* scaler_ = nullptr;

 private:
  friend class CanvasScaler;
  RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
  Ref<Camera> worldCamera_;
  int sortingOrder_ = 0;
  int sortingLayer_ = 0;
  bool overrideSorting_ = false;
  float scaleFactor_ = 1.0f;
  float ownScaleFactor_ = 1.0f;
  int registration_ = 0;
  // Placement last applied, to skip unchanged frames.
  float placedW_ = -1, placedH_ = -1, placedScale_ = -1;
  Vector3 placedCamera_;
  float placedUpp_ = -1;
  RenderMode placedMode_ = RenderMode::ScreenSpaceOverlay;
};

// Sets its canvas's scale factor: a constant, or from the screen size against a reference
// resolution, matching its width, its height or a logarithmic blend of the two.
class CanvasScaler : public Component {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
  enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

  bool WantsUpdate() const override { return false; }
  void Awake() override;
  void OnEnable() override { Refresh(); }
  void OnDisable() override { Refresh(); }
  void OnDestroy() override;

  ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  Vector2 referenceResolution{1080, 1920};
  // 0 matches the width, 1 the height.
  float matchWidthOrHeight = 0.0f;
  // The scale of ConstantPixelSize.
  float scaleFactor = 1.0f;

  void SetMatchWidthOrHeight(float match) {
    matchWidthOrHeight = mathf::Clamp01(match);
    Refresh();
  }
  void SetReferenceResolution(Vector2 r) {
    referenceResolution = r;
    Refresh();
  }
  void SetScaleMode(ScaleMode m) {
    uiScaleMode = m;
    Refresh();
  }
  void SetScaleFactor(float f) {
    scaleFactor = f;
    Refresh();
  }
  // The scale for a screen of this pixel size.
  float ComputeScale(Vector2 screenSize) const;
  void Refresh();

 private:
  // The last answer and what it was computed from: canvases ask every frame, and the screen and
  // the settings rarely change.
  struct Memo {
    Vector2 screen{-1, -1};
    Vector2 reference;
    float match = 0, factor = 0, scale = 1;
    ScaleMode mode = ScaleMode::ConstantPixelSize;
    ScreenMatchMode matchMode = ScreenMatchMode::MatchWidthOrHeight;
    bool valid = false;
  };
  mutable Memo memo_;
  float Compute(Vector2 screenSize) const;
};

// Fades and locks a subtree: alpha multiplies into every graphic below, interactable false
// makes controls below ignore input, blocksRaycasts false lets pointers through.
class CanvasGroup final : public Component {
 public:
  bool WantsUpdate() const override { return false; }
  void Awake() override;
  void OnDestroy() override;

  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  // Stops the effect of groups above.
  bool ignoreParentGroups = false;
  void SetAlpha(float a) { alpha = mathf::Clamp01(a); }

  // Combined state of every enabled group on the object and above it.
  static float EffectiveAlpha(const GameObject* object);
  static bool IsInteractable(const GameObject* object);
  static bool BlocksRaycasts(const GameObject* object);
};

// Clips everything below it to its rect (draw items carry the clip rect; raycasts outside miss).
class RectMask2D : public Component {
 public:
  bool WantsUpdate() const override { return false; }
  void Awake() override;
  void OnDestroy() override;
};

// Fits its rect to the screen's safe area (notches, rounded corners), re-fitting on change.
class SafeAreaFitter : public Component {
 public:
  void OnEnable() override { Fit(); }
  void Update() override { Fit(); }
  void Fit();

 private:
  Rect applied_{-1, -1, -1, -1};
  int appliedW_ = -1, appliedH_ = -1;
};

}  // namespace engine
