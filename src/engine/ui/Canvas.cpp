/*
 * Places UI trees on the screen, walks them to emit draw items and answer raycasts, and works out
 * their scale, fading and clipping. An enabled canvas registers with the engine's CanvasList and
 * the renderer; drawing runs pending layout, places the root rect, then descends the hierarchy
 * handing a WalkState down by value. Raycasts descend the same way but run neither layout nor
 * canvas placement, so CollectDraw or SkipDraw must have run before them. Groups, masks and
 * canvases store themselves on their RectTransform in Awake, which spares both walks a component
 * search.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDraw.h"

namespace engine {
namespace {

struct CanvasList {
  std::vector<Canvas*> canvases;
  int nextRegistration = 0;
  GeometryBuffer scratch;
  // Spare storage lent to ForceUpdateCanvases and empty between calls; the enabled canvases are in
  // the list above.
  std::vector<Canvas*> active;
};

// What a node inherits from its ancestors: m maps local units to screen pixels, and clipRect is in
// screen pixels and means something only while clip is true.
struct WalkState {
  Affine2 m;
  float alpha = 1.0f;
  bool clip = false;
  Rect clipRect;
  bool blocked = false;
};

// A disabled nested canvas does not count, so its content is then walked as part of the canvas
// around it.
bool IsSeparateCanvas(const RectTransform* rt) {
  return rt && rt->canvas_ && rt->canvas_->overrideSorting() && rt->canvas_->isActiveAndEnabled();
}

// Works on a copy of the parent's state, so siblings cannot affect each other. Placement comes
// first because the matrix and the rect are read after it.
WalkState Enter(GameObject& g, RectTransform* rt, const WalkState& parent) {
  if (rt) rt->EnsurePlaced();
  WalkState s = parent;
  s.m = parent.m * Affine2::Local(g.transform());
  if (!rt) return s;
  if (CanvasGroup* group = rt->group_; group && group->isActiveAndEnabled()) {
    // A group at 0.5 under an inherited 0.5 gives 0.25, or 0.5 when it ignores its parents.
    s.alpha = group->ignoreParentGroups ? group->alpha : s.alpha * group->alpha;
    s.blocked = group->ignoreParentGroups ? !group->blocksRaycasts : (s.blocked || !group->blocksRaycasts);
  }
  if (RectMask2D* mask = rt->mask_; mask && mask->isActiveAndEnabled()) {
    Rect r = s.m.MapRect(rt->rect());
    // Intersecting means that a nested mask can narrow the visible area but never widen it.
    s.clipRect = s.clip ? Intersect(s.clipRect, r) : r;
    s.clip = true;
  }
  return s;
}

// Parents draw before children and siblings in order, so later ones land on top. isRoot lets the
// starting canvas through the check that would otherwise turn away a nested canvas overriding
// sorting.
void DrawWalk(GameObject& g, const WalkState& parent, UiDrawContext& ctx, DrawList& list, bool isRoot) {
  auto* rt = g.GetTransform<RectTransform>();
  if (!isRoot && IsSeparateCanvas(rt)) return;
  WalkState s = Enter(g, rt, parent);
  // Nothing below can widen an empty clip, so the whole subtree is dropped.
  if (s.clip && (s.clipRect.width <= 0 || s.clipRect.height <= 0)) return;
  // Zero alpha skips this graphic only; a group further down that ignores its parents can be
  // visible again.
  if (rt && rt->graphic_ && rt->graphic_->isActiveAndEnabled() && s.alpha > 0.0f) {
    ctx.toScreen = s.m;
    ctx.alpha = s.alpha;
    ctx.clip = s.clip;
    ctx.clipRect = s.clipRect;
    rt->graphic_->Populate(list, ctx);
  }
  for (auto& child : g.children()) {
    if (child->activeSelf() && !child->IsDestroying()) DrawWalk(*child, s, ctx, list, false);
  }
}

// Visits nodes in the order of DrawWalk and overwrites best on each hit, so the one left at the
// end is the one drawn last, on top. The two orders must stay the same.
void RayWalk(GameObject& g, const WalkState& parent, Vector2 screen, RaycastResult& best, bool isRoot) {
  auto* rt = g.GetTransform<RectTransform>();
  if (!isRoot && IsSeparateCanvas(rt)) return;
  WalkState s = Enter(g, rt, parent);
  if (s.clip && !s.clipRect.Contains(screen)) return;
  // Alpha is not tested: a group faded to zero still takes hits unless its blocksRaycasts is
  // false. A blocked node is passed over but its children are visited, since a group there may
  // ignore its parents.
  if (rt && !s.blocked && rt->graphic_ && rt->graphic_->isActiveAndEnabled() && rt->graphic_->raycastTarget()) {
    Vector2 local = s.m.Inverse().Apply(screen);
    if (rt->rect().Contains(local) && rt->graphic_->IsRaycastLocationValid(local)) {
      best.graphic = rt->graphic_;
      best.gameObject = &g;
    }
  }
  for (auto& child : g.children()) {
    if (child->activeSelf() && !child->IsDestroying()) RayWalk(*child, s, screen, best, false);
  }
}

// World to screen for a canvas's render mode.
Affine2 WorldToScreen(const Canvas& root) {
  // Without a camera, world units already are screen pixels, as UpdatePlacement lays overlays out
  // that way.
  Camera* cam = root.eventCamera();
  if (!cam) return {};
  float upp = cam->UnitsPerPixel();
  Vector3 c = cam->transform().position();
  float inv = upp != 0 ? 1.0f / upp : 1.0f;
  // Puts the camera's position at the screen centre. With 0.5 units per pixel, an 800 pixel width
  // and the camera at x 10, inv is 2 and the offset 400 - 20 = 380, so world x 10 maps to 400.
  return {inv, 0, 0, inv, Screen::width() * 0.5f - c.x * inv, Screen::height() * 0.5f - c.y * inv};
}

// Rebuilds what a walk from the top would have inherited, since a nested canvas starts its own.
// Masks above are not carried over, so they do not clip such a canvas.
WalkState RootState(Canvas& canvas) {
  WalkState s;
  Canvas* root = canvas.rootCanvas();
  Affine2 parentWorld;
  if (Transform* up = canvas.transform().parent()) parentWorld = Affine2::World(*up);
  s.m = WorldToScreen(*root) * parentWorld;
  // Starts at the parent because Enter applies the canvas's own group; starting here would turn
  // its alpha of 0.5 into 0.25.
  if (canvas.gameObject()->parent()) {
    s.alpha = CanvasGroup::EffectiveAlpha(canvas.gameObject()->parent());
    s.blocked = !CanvasGroup::BlocksRaycasts(canvas.gameObject()->parent());
  }
  return s;
}

}  // namespace

// Either lookup may give null and is tested. Removing a canvas that OnDisable already took out
// changes nothing.
Canvas::~Canvas() {
  if (Engine* e = Engine::TryCurrent()) {
    if (auto* list = e->Find<CanvasList>()) {
      list->canvases.erase(std::remove(list->canvases.begin(), list->canvases.end(), this), list->canvases.end());
    }
    if (auto* r = e->Find<Renderer>()) r->RemoveSource(this);
  }
}

void Canvas::Awake() {
  if (auto* rt = rectTransform()) rt->canvas_ = this;
  // The scaler's Awake sets the same link from its side, so it does not matter which of the two
  // wakes first.
  if (!scaler_) scaler_ = GetComponent<CanvasScaler>();
}

void Canvas::OnEnable() {
  Engine& e = Engine::Current();
  e.Get<EventSystem>();
  auto& list = e.Get<CanvasList>();
  // A fresh number at every enable puts a canvas enabled again above others with equal sort keys.
  registration_ = list.nextRegistration++;
  list.canvases.push_back(this);
  e.Get<Renderer>().AddSource(this);
  // No screen width equals -1, so the placement below is applied even if nothing changed while
  // disabled.
  placedW_ = -1;
  UpdatePlacement();
}

void Canvas::OnDisable() {
  Engine& e = Engine::Current();
  auto& list = e.Get<CanvasList>().canvases;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  e.Get<Renderer>().RemoveSource(this);
}

void Canvas::OnDestroy() {
  // Clears the link only if it is still this canvas's, so another canvas that took it over keeps
  // it.
  if (auto* rt = rectTransform(); rt && rt->canvas_ == this) rt->canvas_ = nullptr;
}

void Canvas::SetRenderMode(RenderMode mode) {
  renderMode_ = mode;
  // Does nothing while the canvas is disabled; OnEnable places it then.
  UpdatePlacement();
}

void Canvas::SetWorldCamera(Camera* camera) {
  worldCamera_ = camera;
  UpdatePlacement();
}

// The root's mode and camera decide for the whole tree; those set on a nested canvas are not
// looked at.
Camera* Canvas::eventCamera() const {
  const Canvas* root = const_cast<Canvas*>(this)->rootCanvas();
  if (root->renderMode_ != RenderMode::ScreenSpaceCamera) return nullptr;
  // A camera-space canvas without a camera behaves as an overlay.
  return root->worldCamera_.Get();
}

void Canvas::SetScaleFactor(float factor) {
  // The lower bound keeps the screen size divided by the scale finite.
  ownScaleFactor_ = std::max(0.0001f, factor);
  UpdatePlacement();
}

Rect Canvas::pixelRect() const {
  return {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

// Only enabled canvases above count, so disabling the outer one makes an inner one a root.
bool Canvas::isRootCanvas() const {
  for (GameObject* g = gameObject()->parent(); g; g = g->parent()) {
    auto* rt = g->GetTransform<RectTransform>();
    if (rt && rt->canvas_ && rt->canvas_->isActiveAndEnabled()) return false;
  }
  return true;
}

Canvas* Canvas::rootCanvas() {
  Canvas* root = this;
  for (GameObject* g = gameObject()->parent(); g; g = g->parent()) {
    auto* rt = g->GetTransform<RectTransform>();
    // Keeps climbing after a match, so the outermost enabled canvas wins.
    if (rt && rt->canvas_ && rt->canvas_->isActiveAndEnabled()) root = rt->canvas_;
  }
  return root;
}

RectTransform* Canvas::rectTransform() const {
  return gameObject()->GetTransform<RectTransform>();
}

void Canvas::UpdatePlacement() {
  if (!isActiveAndEnabled() || !isRootCanvas()) return;
  RectTransform* rt = rectTransform();
  if (!rt) return;
  float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  float s = (scaler_ && scaler_->isActiveAndEnabled()) ? scaler_->ComputeScale({w, h}) : ownScaleFactor_;
  // Written as a negated comparison so that NaN is caught along with zero and negative scales.
  if (!(s > 0.0f) || !std::isfinite(s)) s = 1.0f;
  Camera* cam = eventCamera();
  Vector3 camPos = cam ? cam->transform().position() : Vector3{};
  float upp = cam ? cam->UnitsPerPixel() : 1.0f;
  RenderMode mode = cam ? RenderMode::ScreenSpaceCamera : RenderMode::ScreenSpaceOverlay;
  // Every input of the placement compared here is stored below; a new one needs both, or a change
  // to it would be missed.
  if (w == placedW_ && h == placedH_ && s == placedScale_ && mode == placedMode_ && camPos == placedCamera_ &&
      upp == placedUpp_) {
    return;
  }
  placedW_ = w;
  placedH_ = h;
  placedScale_ = s;
  placedMode_ = mode;
  placedCamera_ = camPos;
  placedUpp_ = upp;
  scaleFactor_ = s;
  rt->SetAnchors({0, 0}, {0, 0});
  rt->SetPivot({0.5f, 0.5f});
  // The rect is in canvas units: a 1080 by 1920 screen at scale 2 gives 540 by 960, which the
  // local scale of 2 brings back to the full screen.
  rt->SetSizeDelta({w / s, h / s});
  if (cam) {
    // One canvas unit covers s pixels, and each pixel upp world units.
    rt->SetLocalScale({s * upp, s * upp, 1});
    rt->SetAnchoredPosition(camPos.xy());
    // Read back after the anchored position is set, so that changing z keeps the x and y just
    // placed.
    Vector3 lp = rt->localPosition();
    rt->SetLocalPosition({lp.x, lp.y, camPos.z + planeDistance});
  } else {
    rt->SetLocalScale({s, s, 1});
    rt->SetAnchoredPosition({w * 0.5f, h * 0.5f});
  }
}

int Canvas::drawPass() const {
  Canvas* root = const_cast<Canvas*>(this)->rootCanvas();
  if (Camera* cam = root->eventCamera()) return cam->depth;
  // An overlay's sorting order is part of its pass, so CollectDraw leaves layer and order at 0 for
  // it.
  return DrawItem::kOverlayPass + sortingOrder_;
}

void Canvas::CollectDraw(DrawList& list) {
  if (!isDrawRoot()) return;
  // Layout and placement must both be done before the walk, which reads the resulting rects and
  // transforms.
  LayoutRebuilder::RebuildPending();
  UpdatePlacement();
  auto& shared = Engine::Current().Get<CanvasList>();
  UiDrawContext ctx;
  ctx.scratch = &shared.scratch;
  ctx.pass = drawPass();
  bool cameraSpace = rootCanvas()->eventCamera() != nullptr;
  ctx.layer = cameraSpace ? sortingLayer_ : 0;
  ctx.order = cameraSpace ? sortingOrder_ : 0;
  DrawWalk(*gameObject(), RootState(*this), ctx, list, true);
}

void Canvas::SkipDraw() {
  // Raycasts read the layout and placement, so they stay as a drawn frame leaves them.
  if (!isDrawRoot()) return;
  LayoutRebuilder::RebuildPending();
  UpdatePlacement();
}

bool Canvas::Raycast(Vector2 screenPoint, RaycastResult& result) {
  if (!isDrawRoot()) return false;
  RaycastResult best;
  RayWalk(*gameObject(), RootState(*this), screenPoint, best, true);
  // On a miss the caller's result is left untouched.
  if (!best.isValid()) return false;
  best.canvas = this;
  best.screenPosition = screenPoint;
  result = best;
  return true;
}

std::vector<Canvas*> Canvas::ActiveCanvases() {
  std::vector<Canvas*> out;
  ActiveCanvases(out);
  return out;
}

void Canvas::ActiveCanvases(std::vector<Canvas*>& out) {
  out.clear();
  Engine* e = Engine::TryCurrent();
  if (!e) return;
  for (Canvas* c : e->Get<CanvasList>().canvases) {
    if (c->isDrawRoot()) out.push_back(c);
  }
  // Registration numbers are distinct, so this order is the stable one, without a buffer.
  std::sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) {
    // Overlays with orders 0 and 5 already differ in pass; two with order 0 fall through to the
    // registration number, the later enabled on top.
    int pa = a->drawPass(), pb = b->drawPass();
    if (pa != pb) return pa < pb;
    bool ca = a->rootCanvas()->eventCamera() != nullptr;
    int la = ca ? a->sortingLayer_ : 0, lb = ca ? b->sortingLayer_ : 0;
    if (la != lb) return la < lb;
    int oa = ca ? a->sortingOrder_ : 0, ob = ca ? b->sortingOrder_ : 0;
    if (oa != ob) return oa < ob;
    return a->registration_ < b->registration_;
  });
}

void Canvas::ForceUpdateCanvases() {
  if (Engine* e = Engine::TryCurrent()) {
    // Borrowed from the shared list for the walk, so a nested call gets a list of its own.
    // Placing one root touches no other, so the draw order (a sort that walks every canvas's
    // parents) does not matter here: placement skips any canvas that is not a root itself.
    CanvasList& list = e->Get<CanvasList>();
    std::vector<Canvas*> canvases;
    canvases.swap(list.active);
    // Walks a copy, so a change to the registered list meanwhile cannot invalidate the loop.
    canvases.assign(list.canvases.begin(), list.canvases.end());
    for (Canvas* c : canvases) c->UpdatePlacement();
    canvases.clear();
    canvases.swap(e->Get<CanvasList>().active);
  }
  // Runs after placement so that layout sees the new root sizes.
  LayoutRebuilder::RebuildPending();
}

void CanvasScaler::Awake() {
  if (auto* c = GetComponent<Canvas>()) c->scaler_ = this;
}

void CanvasScaler::OnDestroy() {
  if (auto* c = GetComponent<Canvas>(); c && c->scaler_ == this) c->scaler_ = nullptr;
}

float CanvasScaler::ComputeScale(Vector2 screen) const {
  Memo& m = memo_;
  // Compares everything Compute reads, so public fields written directly take effect without
  // Refresh. A new input of Compute must be added here and to Memo.
  if (m.valid && m.screen == screen && m.reference == referenceResolution && m.match == matchWidthOrHeight &&
      m.factor == scaleFactor && m.mode == uiScaleMode && m.matchMode == screenMatchMode) {
    return m.scale;
  }
  const float scale = Compute(screen);
  // Filled by position, so it must follow the order of Memo's fields; swapped floats would still
  // compile.
  m = {screen, referenceResolution, matchWidthOrHeight, scaleFactor, scale, uiScaleMode, screenMatchMode, true};
  return scale;
}

float CanvasScaler::Compute(Vector2 screen) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
  // Returns before the divisions and logarithms that a zero or negative size would spoil.
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
  float sx = screen.x / referenceResolution.x, sy = screen.y / referenceResolution.y;
  switch (screenMatchMode) {
    // For 1080 by 2400 against 1080 by 1920 the ratios are 1 and 1.25: Expand takes 1, Shrink
    // 1.25.
    case ScreenMatchMode::Expand: return std::min(sx, sy);
    case ScreenMatchMode::Shrink: return std::max(sx, sy);
    case ScreenMatchMode::MatchWidthOrHeight: break;
  }
  // Blend in log space so that doubling one side and halving the other cancel out.
  float logW = std::log2(sx), logH = std::log2(sy);
  // Ratios 2 and 0.5 have logarithms 1 and -1; a match of 0.5 blends them to 0, a scale of 1,
  // where a plain average would give 1.25.
  return std::exp2(mathf::LerpUnclamped(logW, logH, mathf::Clamp01(matchWidthOrHeight)));
}

void CanvasScaler::Refresh() {
  if (auto* c = GetComponent<Canvas>()) {
    // Forces the placement through even if the screen and the scale are unchanged.
    c->placedW_ = -1;
    c->UpdatePlacement();
  }
}

void CanvasGroup::Awake() {
  if (auto* rt = gameObject()->GetTransform<RectTransform>()) rt->group_ = this;
}

void CanvasGroup::OnDestroy() {
  if (auto* rt = gameObject()->GetTransform<RectTransform>(); rt && rt->group_ == this) rt->group_ = nullptr;
}

namespace {

// Calls fn on each working group from the object up to the root, until fn says to stop. It reads
// the components in place: these run for every element drawn or hit.
template <class Fn>
void EachGroupUp(const GameObject* object, Fn fn) {
  for (const GameObject* g = object; g; g = g->parent()) {
    for (const auto& c : g->components()) {
      auto* group = GameObject::CastTo<CanvasGroup>(c.get());
      if (!group || group->IsDestroying() || !group->isActiveAndEnabled()) continue;
      // Ends the whole climb, including further groups on the same object.
      if (!fn(*group)) return;
    }
  }
}

}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject* object) {
  float a = 1.0f;
  EachGroupUp(object, [&a](const CanvasGroup& group) {
    // Multiplies before the stop is decided, so a group ignoring its parents still counts itself:
    // 0.5 inside 0.8 gives 0.4, or 0.5 if the inner one ignores.
    a *= group.alpha;
    return !group.ignoreParentGroups;
  });
  return a;
}

bool CanvasGroup::IsInteractable(const GameObject* object) {
  bool interactable = true;
  EachGroupUp(object, [&interactable](const CanvasGroup& group) {
    // Overwriting is enough, as the climb goes on only while the value is true; with no group the
    // answer is true.
    interactable = group.interactable;
    return interactable && !group.ignoreParentGroups;
  });
  return interactable;
}

bool CanvasGroup::BlocksRaycasts(const GameObject* object) {
  bool blocks = true;
  EachGroupUp(object, [&blocks](const CanvasGroup& group) {
    blocks = group.blocksRaycasts;
    return blocks && !group.ignoreParentGroups;
  });
  return blocks;
}

void RectMask2D::Awake() {
  if (auto* rt = gameObject()->GetTransform<RectTransform>()) rt->mask_ = this;
}

void RectMask2D::OnDestroy() {
  if (auto* rt = gameObject()->GetTransform<RectTransform>(); rt && rt->mask_ == this) rt->mask_ = nullptr;
}

void SafeAreaFitter::Fit() {
  auto* rt = gameObject()->GetTransform<RectTransform>();
  if (!rt) return;
  Rect safe = Screen::safeArea();
  int w = Screen::width(), h = Screen::height();
  // Update calls this every frame, so unchanged input must stop here.
  if (safe == applied_ && w == appliedW_ && h == appliedH_) return;
  applied_ = safe;
  appliedW_ = w;
  appliedH_ = h;
  if (w <= 0 || h <= 0) return;
  float fw = static_cast<float>(w), fh = static_cast<float>(h);
  // Anchors are fractions of the screen: a safe area from y 100 to 1900 on a height of 2000 gives
  // 0.05 to 0.95. The zero size delta below puts the edges exactly on them.
  rt->SetAnchors({safe.x / fw, safe.y / fh}, {safe.xMax() / fw, safe.yMax() / fh});
  rt->SetSizeDelta({0, 0});
  rt->SetAnchoredPosition({0, 0});
}

}  // namespace engine
