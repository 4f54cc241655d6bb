/*
 * Runs a tutorial overlay that darkens the screen except for a spotlight over one control. Build
 * creates the objects and Prepare puts them in their hidden state; Show then places the spotlight,
 * shrinks it onto the control and starts the tapping hand. A tap in the hole goes through
 * SpotlightTapArea to OnTargetClick, which stores the pass flag, runs the caller's action and
 * hides the overlay. isActive refuses a second Show while one is up, and the overlay's tweens
 * share its TweenId so that one Kill stops them together. The cover, hand and ring are drawn as
 * generated triangles rather than pictures.
 */
#include "ui/TutorialUI.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/render/SpriteGeometry.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "shell/GameSystem.h"
#include "ui/AnimatedUI.h"
#include "ui/PopupWidgets.h"
#include "ui/localization/LocalizedText.h"

namespace {

// Formats a point for the log lines in Show, with two decimals for each coordinate.
std::string VectorText(engine::Vector3 v) {
  return "(" + engine::FormatNumber(v.x, "0.00") + ", " + engine::FormatNumber(v.y, "0.00") + ", " +
         engine::FormatNumber(v.z, "0.00") + ")";
}

// An unset or destroyed reference is skipped, so an overlay with parts missing can still be
// prepared and hidden.
template <class C>
void SetShown(const engine::Ref<C>& component, bool shown) {
  if (C* c = component.Get()) c->gameObject()->SetActive(shown);
}

}  // namespace

std::string ToText(TutorialID id) {
  switch (id) {
    case TutorialID::None: return "None";
    case TutorialID::Skins: return "Skins";
    case TutorialID::Songs: return "Songs";
    case TutorialID::Building: return "Building";
    case TutorialID::DecorationSlot: return "DecorationSlot";
    case TutorialID::CharacterSlot: return "CharacterSlot";
    case TutorialID::BuildingReward: return "BuildingReward";
    case TutorialID::SelectCharacter: return "SelectCharacter";
    case TutorialID::SelectDecoration: return "SelectDecoration";
    case TutorialID::FinishBuildingTutorial: return "FinishBuildingTutorial";
    case TutorialID::Theme: return "Theme";
  }
  // Reached for a value outside the enum, for instance one cast from a number.
  return "None";
}

// ---- GuideImage ----

AnimatedUI* GuideImage::Element() {
  // Looked up on first use and kept. Without an AnimatedUI the result is null, and Show, Hide and
  // HideNow switch the object on or off directly.
  if (!animatedUI) animatedUI = GetComponent<AnimatedUI>();
  return animatedUI.Get();
}

void GuideImage::Show() {
  if (AnimatedUI* element = Element()) {
    element->Appear();
  } else {
    gameObject()->SetActive(true);
  }
}

void GuideImage::Hide() {
  if (AnimatedUI* element = Element()) {
    element->Disappear();
  } else {
    gameObject()->SetActive(false);
  }
}

// Prepare uses this one to set the starting state, while closing the overlay goes through Hide.
void GuideImage::HideNow() {
  if (AnimatedUI* element = Element()) {
    element->SetDisappear();
  } else {
    gameObject()->SetActive(false);
  }
}

void GuideImage::OnDestroy() {
  // Reads the stored reference instead of calling Element, so no component lookup happens during
  // destruction.
  if (AnimatedUI* element = animatedUI.Get()) engine::Tweens::Kill(engine::TweenId(element));
}

// ---- pass flags ----

bool TutorialUI::IsTutorialPassed(TutorialID id) {
  // Exactly 1 means passed; a key that was never written reads as 0.
  return engine::PlayerPrefs::GetInt(Key(id), 0) == 1;
}

void TutorialUI::SetPassTutorial(TutorialID id) {
  // Skips a needless write and save when the flag is already set.
  if (IsTutorialPassed(id)) return;
  engine::PlayerPrefs::SetInt(Key(id), 1);
  engine::PlayerPrefs::Save();
}

void TutorialUI::SetDefaultTutorial(TutorialID id) {
  // Stores 0 rather than deleting the key; IsTutorialPassed reads both the same way.
  engine::PlayerPrefs::SetInt(Key(id), 0);
  engine::PlayerPrefs::Save();
}

// ---- overlay ----

void TutorialUI::Log(std::string_view text) const {
  GameSystem::Log("TutorialUI:" + std::string(text), LogLevel::Warning);
}

void TutorialUI::Start() {
  Prepare();
}

// Reached from Start, Build and Show, whichever comes first. The guard matters because a later
// Start would otherwise switch off a spotlight that is already showing.
void TutorialUI::Prepare() {
  if (prepared_) return;
  prepared_ = true;
  SetShown(screen, false);
  SetShown(mask, false);
  SetShown(message, false);
  SetShown(pointer, false);
  if (engine::Image* c = cover.Get()) {
    engine::Color color = coverColor;
    // Keeps the cover's colour and clears just its alpha, which is the part that Show fades in.
    color.a = 0.0f;
    c->SetColor(color);
  }
  // Screen pixels per canvas unit, taken from the widths: a 1440 screen with a 1080 reference
  // gives about 1.33. Without a scaler, or with a zero reference width, it stays 1.
  scaleFactor = 1.0f;
  if (engine::CanvasScaler* scaler = canvasScaler.Get()) {
    if (scaler->referenceResolution.x > 0.0f) {
      scaleFactor = static_cast<float>(engine::Screen::width()) / scaler->referenceResolution.x;
    }
  }
  isActive = false;
  for (const auto& guide : guideImages) {
    if (GuideImage* g = guide.Get()) g->HideNow();
  }
}

void TutorialUI::OnDestroy() {
  // The tweens' completion callback captures this overlay, so they must not outlive it.
  engine::Tweens::Kill(engine::TweenId(this));
  // A spotlight torn down while showing must not leave the back key and later tutorials blocked.
  if (showing_) isActive = false;
}

// The margin is added once to the whole width and height, not to each side. With a margin of 40
// and limits of 100 and 600, a target 300 wide gives 340, one of 20 gives 100 and one of 900 gives
// 600. The inner max keeps the upper bound from falling below the lower one, which std::clamp does
// not allow.
engine::Vector2 TutorialUI::SpotlightSize(engine::Vector2 targetSize) const {
  const float w = std::clamp(targetSize.x + margin, minWidth, std::max(minWidth, maxWidth));
  const float h = std::clamp(targetSize.y + margin, minHeight, std::max(minHeight, maxHeight));
  return {w, h};
}

// Gives a step of -1, 0 or 1 on each axis, with y pointing up. Show multiplies it by the distance
// from the spotlight's centre, so ScreenCenter puts the pointer in the middle of the spotlight,
// wherever that is.
engine::Vector2 TutorialUI::PointerDirection(MessagePosition position) {
  switch (position) {
    case MessagePosition::ScreenCenter: return {0, 0};
    case MessagePosition::TopLeft: return {-1, 1};
    case MessagePosition::TopRight: return {1, 1};
    case MessagePosition::BottomLeft: return {-1, -1};
    case MessagePosition::BottomRight: return {1, -1};
    case MessagePosition::Left: return {-1, 0};
    case MessagePosition::Right: return {1, 0};
    case MessagePosition::Above: return {0, 1};
    case MessagePosition::Below: return {0, -1};
  }
  return {0, 0};
}

// The checks come before any change, so a refused call leaves the overlay as it was. A passed
// tutorial or a spotlight already up returns silently, while a missing target or missing parts are
// logged. The action's result later tells OnTargetClick whether the tutorial counts as passed.
void TutorialUI::Show(TutorialID id, engine::RectTransform* target, TargetAction action,
                      const std::string& /*messageText*/, MessagePosition pointerPosition, float coverAlpha) {
  Prepare();
  if (IsTutorialPassed(id) || isActive.value()) return;
  if (!target) {
    engine::Log::Error("TutorialUI: Show without a target control; tutorial " + ToText(id) + " is not shown");
    return;
  }
  // An overlay without its spotlight could never be tapped away, and would block every later one.
  if (!screen || !mask) {
    engine::Log::Error("TutorialUI: the overlay has no screen or spotlight; tutorial " + ToText(id) + " is not shown");
    return;
  }

  currentId = id;
  // Cleared first so that Hide does not act on the guide of an earlier tutorial. When several
  // guides share the id, the first in the list is used, and having none is allowed.
  currentGuide.Reset();
  for (const auto& guide : guideImages) {
    if (GuideImage* g = guide.Get(); g && g->id == id) {
      currentGuide = g;
      break;
    }
  }
  Log("currentGuide:" + (currentGuide ? currentGuide->name() : std::string("null")));
  if (GuideImage* g = currentGuide.Get()) g->Show();

  SetShown(screen, true);
  if (engine::Image* c = cover.Get()) c->SetAlpha(0.0f);
  isActive = true;
  showing_ = true;
  onTargetClick = std::move(action);
  // Clears out this overlay's earlier tweens before new ones are added under the same id.
  engine::Tweens::Kill(engine::TweenId(this));
  SetShown(mask, true);

  // Where the control is on screen, brought into the overlay's own space (the control may sit
  // on a canvas of another kind).
  const engine::Vector3 targetWorld = target->WorldPointAt({0.5f, 0.5f});
  const engine::Vector2 screenPoint = engine::RectTransform::WorldToScreenPoint(target->eventCamera(), targetWorld);
  // Starts as the control's world point, which is also what gets used when the overlay has no rect
  // to convert into.
  engine::Vector3 targetPoint = targetWorld;
  if (engine::RectTransform* area = rect.Get()) {
    engine::RectTransform::ScreenPointToWorldPointInRectangle(*area, screenPoint, area->eventCamera(), targetPoint);
  }
  Log("screenPoint:" + VectorText({screenPoint.x, screenPoint.y, 0.0f}));
  Log("targetPosition:" + VectorText(targetPoint));
  engine::RectTransform* spot = mask.Get();
  if (spot) spot->SetPosition(targetPoint);
  // The cover is a child of the mask and has just moved with it. Putting it back on the screen's
  // centre keeps the darkening in place while the hole moves, so this must follow the mask's
  // SetPosition.
  if (engine::Image* c = cover.Get(); c && screen) c->transform().SetPosition(screen->position());

  const engine::Vector2 size = SpotlightSize({target->width(), target->height()});
  // The hole is square, sized by the longer side: a spotlight of 340 by 180 becomes 340 by 340.
  const float side = std::max(size.x, size.y);
  if (spot) {
    // Starts at the largest size so that the tween closes in on the control.
    spot->SetSizeDelta({maxWidth, maxHeight});
    engine::UiTweens::SizeDelta(*spot, {side, side}, tweenDuration)
        .SetEase(tweenEasing)
        .SetId(engine::TweenId(this))
        .OnComplete([this] {
          // The pointer appears once the spotlight has settled. Its looping tweens are created at
          // this point, under the same id, so the Kill in Hide or OnDestroy ends them too.
          SetShown(pointer, true);
          if (engine::Text* m = message.Get()) {
            engine::UiTweens::Fade(*m, 1.0f, tweenDuration).SetId(engine::TweenId(this));
          }
          StartPointerTap();
        });
  }
  if (engine::Image* c = cover.Get()) {
    // Runs alongside the shrink, with the same duration and easing.
    engine::UiTweens::Fade(*c, coverAlpha, tweenDuration).SetEase(tweenEasing).SetId(engine::TweenId(this));
  }

  const engine::Vector2 direction = PointerDirection(pointerPosition);
  // Moves from the centre to where the pointer's box touches the inside of the spotlight's edge.
  // With a width of 340, a pointer of 120 and a scale of 1, a step to the right is (340 - 120) / 2
  // = 110, and the pointer's half width of 60 then ends at 170. The distance is in canvas units,
  // so scaleFactor turns it into pixels. It uses the size before squaring.
  const engine::Vector3 pointerPoint{targetPoint.x + (size.x - pointerSize) / 2.0f * direction.x * scaleFactor,
                                     targetPoint.y + (size.y - pointerSize) / 2.0f * direction.y * scaleFactor,
                                     targetPoint.z};
  if (engine::RectTransform* p = pointer.Get()) p->SetPosition(pointerPoint);

  // Raised last, when the spotlight and pointer already have their positions.
  OnTutorialShow->Invoke();
  Log("pointerPosition:" + VectorText(pointerPoint));
}

void TutorialUI::StartPointerTap() {
  if (!pointerTap) return;
  engine::RectTransform* hand = pointerTap.Get();
  const engine::Vector2 rest = hand->anchoredPosition();
  // A small press toward the spotlight and back, over and over, until the overlay closes.
  engine::Sequence& tap = engine::Tweens::CreateSequence();
  // Up and to the left, the way the drawn finger points. The press and the return take 0.45 each,
  // so one loop lasts 0.9, the same as the ripple below, and the two stay in step.
  tap.Append(engine::UiTweens::AnchorPos(*hand, rest + engine::Vector2{-14.0f, 14.0f}, 0.45f)
                 .SetEase(engine::Ease::InOutQuad));
  tap.Append(engine::UiTweens::AnchorPos(*hand, rest, 0.45f).SetEase(engine::Ease::InOutQuad));
  // Loops without end; it stops when the overlay's id is killed.
  tap.SetLoops(-1);
  tap.SetId(engine::TweenId(this));
  if (engine::RectTransform* ring = tapRing.Get()) {
    // The ring starts small so that each ripple grows from 0.4 to 1.4 of its size.
    ring->SetLocalScale({0.4f, 0.4f, 1.0f});
    engine::Sequence& ripple = engine::Tweens::CreateSequence();
    ripple.Append(engine::Tweens::Scale(*ring, engine::Vector3{1.4f, 1.4f, 1.0f}, 0.9f).SetEase(engine::Ease::OutQuad));
    if (auto* shape = ring->gameObject()->GetComponent<engine::Graphic>()) {
      shape->SetAlpha(0.9f);
      // Join runs the fade together with the growth, so the ring is gone by the time it is
      // largest.
      ripple.Join(engine::UiTweens::Fade(*shape, 0.0f, 0.9f));
    }
    ripple.SetLoops(-1);
    ripple.SetId(engine::TweenId(this));
  }
}

void TutorialUI::OnTargetClick() {
  // A tap that arrives after the overlay has closed is ignored, so the action is not repeated.
  if (!isActive.value()) return;
  // Copied before the action runs, so the flag that may be reset afterwards belongs to the
  // tutorial that was tapped.
  const TutorialID id = currentId;
  // Stored before the action runs: what the action opens may unlock on this very flag.
  engine::PlayerPrefs::SetInt(Key(id), 1);
  engine::PlayerPrefs::Save();
  // Moved out and cleared before the call, so a nested click cannot run the same action twice.
  // isActive remains set until Hide, so a Show made directly by the action is normally turned
  // away.
  TargetAction action = std::move(onTargetClick);
  onTargetClick = nullptr;
  // With no action the tap itself counts as accepted.
  bool accepted = true;
  if (action) accepted = action();
  if (!accepted) {
    // The tap did not get through (a refused state change): the feature was not reached, so the
    // tutorial is not passed and shows again the next time it is asked for.
    Log("target action refused; " + ToText(id) + " stays unpassed");
    SetDefaultTutorial(id);
  }
  Hide();
  // Raised after Hide and for refused taps as well. Listeners find isActive already cleared, so
  // one of them can show the next tutorial.
  OnTutorialHide->Invoke();
}

// Closes the overlay without touching the pass flag or raising OnTutorialHide; OnTargetClick does
// both. It does nothing harmful when no spotlight is up, since the parts are simply switched off
// again.
void TutorialUI::Hide() {
  isActive = false;
  showing_ = false;
  SetShown(screen, false);
  if (GuideImage* g = currentGuide.Get()) g->Hide();
  // Also cancels a shrink still in progress, whose completion would switch the pointer back on.
  engine::Tweens::Kill(engine::TweenId(this));
  SetShown(mask, false);
  SetShown(message, false);
  SetShown(pointer, false);
  // Drops whatever the action had captured.
  onTargetClick = nullptr;
}

// ---- pictures ----

engine::Rect SpotlightCover::HoleRect() const {
  // The hole is the parent's rectangle expressed in the cover's own space, so it follows the mask
  // as Show moves and shrinks it. Without a parent the result is an empty rectangle, which the
  // callers treat as having no hole.
  engine::RectTransform* own = rectTransform();
  engine::GameObject* up = gameObject()->parent();
  auto* spot = up ? up->GetTransform<engine::RectTransform>() : nullptr;
  if (!own || !spot) return {};
  engine::Vector3 corners[4];
  spot->GetWorldCorners(corners);
  const engine::Affine2 toLocal = engine::Affine2::World(*own).Inverse();
  const engine::Vector2 a = toLocal.Apply({corners[0].x, corners[0].y});
  const engine::Vector2 b = toLocal.Apply({corners[2].x, corners[2].y});
  // The two points are opposite corners; min and fabs give a valid rectangle whichever way the
  // axes run.
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

// False inside the hole, which lets a tap pass the cover and reach the mask's tap area behind it.
// Elsewhere the cover takes the hit, and with an empty hole that is its whole surface.
bool SpotlightCover::IsRaycastLocationValid(engine::Vector2 localPoint) const {
  const engine::Rect hole = HoleRect();
  return !(hole.width > 0 && hole.height > 0 && hole.Contains(localPoint));
}

void SpotlightCover::Populate(engine::DrawList& list, const engine::UiDrawContext& context) {
  engine::RectTransform* own = rectTransform();
  if (!own) return;
  const engine::Rect r = own->rect();
  const engine::Rect hole = HoleRect();
  engine::GeometryBuffer& buf = *context.scratch;
  // The scratch buffer comes from the drawing context, so earlier geometry must be dropped before
  // this shape is added.
  buf.Clear();
  const engine::Color c = drawColor();
  engine::Color clear = c;
  clear.a = 0.0f;
  const engine::UvRect uv;
  // No hole to cut, so one plain quad darkens everything.
  if (hole.width <= 0 || hole.height <= 0) {
    engine::SpriteGeometry::AddQuad(buf, r, uv, c);
    context.Emit(list, buf, "");
    return;
  }
  // The hole has rounded corners and a soft rim that fades in just outside it.
  const float radius = std::min({cornerRadius, hole.width / 2.0f, hole.height / 2.0f});
  // A negative feather would turn the rim inside out, so it counts as 0.
  const float f = std::max(0.0f, feather);
  const engine::Rect box{hole.x - f, hole.y - f, hole.width + 2 * f, hole.height + 2 * f};
  // Trims a band to the cover and drops it when nothing is left, as happens when the hole lies at
  // or beyond an edge.
  auto band = [&](float x0, float y0, float x1, float y1) {
    x0 = std::max(x0, r.xMin());
    y0 = std::max(y0, r.yMin());
    x1 = std::min(x1, r.xMax());
    y1 = std::min(y1, r.yMax());
    if (x1 > x0 && y1 > y0) engine::SpriteGeometry::AddQuad(buf, {x0, y0, x1 - x0, y1 - y0}, uv, c);
  };
  // Four bands around the rim's box: below, above, then left and right of it.
  band(r.xMin(), r.yMin(), r.xMax(), box.yMin());
  band(r.xMin(), box.yMax(), r.xMax(), r.yMax());
  band(r.xMin(), box.yMin(), box.xMin(), box.yMax());
  band(box.xMax(), box.yMin(), r.xMax(), box.yMax());
  // The rim: a strip from the hole's rounded outline (clear) to the same outline grown by the
  // feather (dark), and in each corner of the box a fan from the corner point to the outer arc.
  constexpr int kSteps = 8;
  // Lower right, upper right, upper left, lower left. boxCorners uses the same order, and it
  // matches the angles in the loop below, where k = 0 sweeps from -90 to 0 degrees; the three must
  // change together.
  const engine::Vector2 centres[4] = {{hole.xMax() - radius, hole.yMin() + radius},
                                      {hole.xMax() - radius, hole.yMax() - radius},
                                      {hole.xMin() + radius, hole.yMax() - radius},
                                      {hole.xMin() + radius, hole.yMin() + radius}};
  const engine::Vector2 boxCorners[4] = {
      {box.xMax(), box.yMin()}, {box.xMax(), box.yMax()}, {box.xMin(), box.yMax()}, {box.xMin(), box.yMin()}};
  const int ringStart = static_cast<int>(buf.vertices.size());
  for (int k = 0; k < 4; ++k) {
    const float from = -engine::mathf::Pi / 2.0f + engine::mathf::Pi / 2.0f * static_cast<float>(k);
    for (int i = 0; i <= kSteps; ++i) {
      const float t = from + engine::mathf::Pi / 2.0f * static_cast<float>(i) / kSteps;
      const engine::Vector2 dir{std::cos(t), std::sin(t)};
      // Vertices go in pairs, the clear inner one at an even offset and the dark outer one at the
      // next. The index code below relies on this. Four corners of nine points make 36 pairs.
      buf.vertices.push_back({centres[k] + dir * radius, clear, {0.5f, 0.5f}});
      buf.vertices.push_back({centres[k] + dir * (radius + f), c, {0.5f, 0.5f}});
    }
  }
  const int ringCount = 4 * (kSteps + 1);
  // Joins each pair to the next, and the modulo closes the ring. The step from the last point of
  // one corner to the first of the next forms a straight side.
  for (int i = 0; i < ringCount; ++i) {
    const int a = ringStart + 2 * i, b = ringStart + 2 * ((i + 1) % ringCount);
    buf.indices.insert(buf.indices.end(), {a, b, b + 1, a, b + 1, a + 1});
  }
  for (int k = 0; k < 4; ++k) {
    const int corner = static_cast<int>(buf.vertices.size());
    buf.vertices.push_back({boxCorners[k], c, {0.5f, 0.5f}});
    // The first outer vertex of this corner's arc. For k = 1 it is ringStart + 2 * 9 + 1 =
    // ringStart + 19, and steps of 2 then stay on outer vertices.
    const int arc = ringStart + 2 * k * (kSteps + 1) + 1;
    for (int i = 0; i < kSteps; ++i) {
      buf.indices.insert(buf.indices.end(), {corner, arc + 2 * i, arc + 2 * (i + 1)});
    }
  }
  context.Emit(list, buf, "");
}

void SpotlightTapArea::OnPointerClick(engine::PointerEventData& /*eventData*/) {
  // The overlay this area belongs to comes first; the shared instance is a fallback for an area
  // placed outside one.
  TutorialUI* overlay = GetComponentInParent<TutorialUI>();
  if (!overlay) overlay = TutorialUI::instance.value().Get();
  if (overlay) overlay->OnTargetClick();
}

namespace {

using engine::Color;
using engine::GeometryBuffer;
using engine::Vector2;

// A convex outline filled from its centre, with a fringe that fades to clear so the edge is soft.
void AddConvex(GeometryBuffer& buf, const std::vector<Vector2>& points, Color color, float feather) {
  // Fewer than three points enclose nothing. The outline must be convex because it is filled as a
  // fan from its average point.
  if (points.size() < 3) return;
  Vector2 centre;
  for (Vector2 p : points) centre = centre + p;
  centre = centre * (1.0f / static_cast<float>(points.size()));
  const int base = static_cast<int>(buf.vertices.size());
  const int n = static_cast<int>(points.size());
  Color clear = color;
  clear.a = 0.0f;
  // The layout is the centre at base, then n outline points, then n fringe points. The index loop
  // depends on this order.
  buf.vertices.push_back({centre, color, {0.5f, 0.5f}});
  for (Vector2 p : points) buf.vertices.push_back({p, color, {0.5f, 0.5f}});
  for (Vector2 p : points) {
    Vector2 out = p - centre;
    const float length = std::sqrt(out.x * out.x + out.y * out.y);
    // A point lying on the centre has no outward direction and is left in place, which avoids
    // dividing by zero.
    if (length > 0.0f) out = out * (feather / length);
    buf.vertices.push_back({p + out, clear, {0.5f, 0.5f}});
  }
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n;
    buf.indices.insert(buf.indices.end(), {base, base + 1 + i, base + 1 + j});
    // Two triangles from the solid edge to its clear copy, pushed out by feather.
    buf.indices.insert(buf.indices.end(), {base + 1 + i, base + 1 + n + i, base + 1 + n + j, base + 1 + i,
                                           base + 1 + n + j, base + 1 + j});
  }
}

// A stadium from a to b (a disc when they meet), counter-clockwise.
std::vector<Vector2> Capsule(Vector2 a, Vector2 b, float radius) {
  constexpr int kSteps = 12;
  // When a and b meet, atan2(0, 0) gives 0 and the two half circles close into a disc.
  const float axis = std::atan2(b.y - a.y, b.x - a.x);
  std::vector<Vector2> points;
  for (int end = 0; end < 2; ++end) {
    // The half circle around b runs from 90 degrees before the axis to 90 after it, and the one
    // around a covers the rest. Each has 13 points, 26 in all, and the straight sides come from
    // joining the two ends.
    const Vector2 c = end == 0 ? b : a;
    const float from = axis - engine::mathf::Pi / 2.0f + (end == 0 ? 0.0f : engine::mathf::Pi);
    for (int i = 0; i <= kSteps; ++i) {
      const float t = from + engine::mathf::Pi * static_cast<float>(i) / kSteps;
      points.push_back({c.x + radius * std::cos(t), c.y + radius * std::sin(t)});
    }
  }
  return points;
}

// A rectangle with rounded corners, counter-clockwise.
std::vector<Vector2> RoundedBox(float x0, float y0, float x1, float y1, float radius) {
  // The radius is not limited here, so it must be at most half the shorter side. The hand's parts
  // keep to this even when grown: the strip 14 high with radius 7 becomes 26 high with radius 13.
  constexpr int kSteps = 6;
  const Vector2 corners[4] = {
      {x1 - radius, y0 + radius}, {x1 - radius, y1 - radius}, {x0 + radius, y1 - radius}, {x0 + radius, y0 + radius}};
  std::vector<Vector2> points;
  for (int k = 0; k < 4; ++k) {
    const float from = -engine::mathf::Pi / 2.0f + engine::mathf::Pi / 2.0f * static_cast<float>(k);
    for (int i = 0; i <= kSteps; ++i) {
      const float t = from + engine::mathf::Pi / 2.0f * static_cast<float>(i) / kSteps;
      points.push_back({corners[k].x + radius * std::cos(t), corners[k].y + radius * std::sin(t)});
    }
  }
  return points;
}

// One part of the hand in its drawing space (fingertip at the origin, pointing up).
struct HandPart {
  // Returns the outline pushed outward by grow, which lets one definition serve the fill at 0 and
  // the wider outline and shadow.
  std::vector<Vector2> (*shape)(float grow);
  Color fill;
};

const Color kInk = Color::FromRgb(0x2B1E2F);
const Color kSkin = Color::FromRgb(0xFFFFFF);
const Color kShade = Color::FromRgb(0xE6DDF0);
const Color kCuff = Color::FromRgb(0x5AB4FF);

// Drawn in array order, so later parts lie over earlier ones: the cuff is under the palm, and the
// shaded strip comes last.
const HandPart kHand[] = {
    {[](float g) { return RoundedBox(-12 - g, -196 - g, 70 + g, -160 + g, 10 + g); }, kCuff},
    {[](float g) { return RoundedBox(-10 - g, -168 - g, 66 + g, -72 + g, 26 + g); }, kSkin},
    {[](float g) {
       return Capsule({60, -92}, {60, -112}, 13 + g);
     },
     kSkin},
    {[](float g) {
       return Capsule({40, -86}, {40, -108}, 14 + g);
     },
     kSkin},
    {[](float g) {
       return Capsule({19, -84}, {19, -104}, 14 + g);
     },
     kSkin},
    {[](float g) {
       // The pointing finger. Its upper end is at -15 with radius 15, so the tip lands on y = 0,
       // the origin that the lean and scaling leave fixed.
       return Capsule({0, -15}, {0, -96}, 15 + g);
     },
     kSkin},
    {[](float g) {
       return Capsule({-6, -140}, {-30, -108}, 13 + g);
     },
     kSkin},
    {[](float g) { return RoundedBox(-6 - g, -160 - g, 60 + g, -146 + g, 7 + g); }, kShade},
};

}  // namespace

void PointerShape::Populate(engine::DrawList& list, const engine::UiDrawContext& context) {
  engine::RectTransform* own = rectTransform();
  if (!own) return;
  GeometryBuffer& buf = *context.scratch;
  buf.Clear();
  // Just the alpha of the graphic's colour is used, so fades work on the whole picture while the
  // parts keep their own colours.
  const float alpha = drawColor().a;
  auto tinted = [alpha](Color c) {
    c.a *= alpha;
    return c;
  };
  if (kind == Kind::Ring) {
    // A soft ring: a clear centre, a bright band, a clear rim.
    const engine::Rect r = own->rect();
    const Vector2 centre = r.center();
    const float outer = std::min(r.width, r.height) * 0.5f;
    // For a box of 130 the outer radius is 65 and the inner about 50.7, so the four circles lie at
    // 47.7, 50.7, 63 and 66. The outermost goes one unit past the box.
    const float inner = outer * 0.78f;
    constexpr int kSteps = 48;
    const int base = static_cast<int>(buf.vertices.size());
    Color band = tinted(Color::White());
    Color clear = band;
    clear.a = 0.0f;
    const float radii[4] = {inner - 3.0f, inner, outer - 2.0f, outer + 1.0f};
    const Color colors[4] = {clear, band, band, clear};
    for (int i = 0; i < kSteps; ++i) {
      const float t = 2.0f * engine::mathf::Pi * static_cast<float>(i) / kSteps;
      for (int k = 0; k < 4; ++k) {
        buf.vertices.push_back(
            {{centre.x + radii[k] * std::cos(t), centre.y + radii[k] * std::sin(t)}, colors[k], {0.5f, 0.5f}});
      }
    }
    for (int i = 0; i < kSteps; ++i) {
      // Each step owns four vertices, one per circle. The three strips between the circles join it
      // to the next step, and the modulo joins the last step to the first.
      const int a = base + i * 4, b = base + ((i + 1) % kSteps) * 4;
      for (int k = 0; k < 3; ++k) {
        buf.indices.insert(buf.indices.end(), {a + k, b + k, b + k + 1, a + k, b + k + 1, a + k + 1});
      }
    }
    context.Emit(list, buf, "");
    return;
  }
  // The hand leans so the finger points up and to the left, the way a right hand reaches in.
  const float scale = own->rect().height / 200.0f;
  // A positive angle turns counter-clockwise, which carries the upward finger to the left.
  const float turn = 28.0f * engine::mathf::Deg2Rad;
  const float cs = std::cos(turn), sn = std::sin(turn);
  // Works on its own copy of the points, turning them around the origin before scaling. The
  // fingertip therefore stays at the object's local origin, and a hand 170 high is drawn at 170 /
  // 200 = 0.85.
  auto place = [&](std::vector<Vector2> points) {
    for (Vector2& p : points) p = {(p.x * cs - p.y * sn) * scale, (p.x * sn + p.y * cs) * scale};
    return points;
  };
  constexpr float kOutline = 6.0f;
  // A soft drop shadow, then the dark outline of every part, then the fills over it.
  for (const HandPart& part : kHand) {
    std::vector<Vector2> shadow = place(part.shape(kOutline));
    // Shifted right and down, in proportion to the hand's size.
    for (Vector2& p : shadow) p = p + Vector2{6.0f * scale, -8.0f * scale};
    AddConvex(buf, shadow, tinted(Color{0, 0, 0, 0.25f}), 6.0f * scale);
  }
  // All outlines are laid down before any fill. Drawing each part complete would leave a later
  // part's dark edge across the skin of an earlier one.
  for (const HandPart& part : kHand) AddConvex(buf, place(part.shape(kOutline)), tinted(kInk), 1.5f);
  for (const HandPart& part : kHand) AddConvex(buf, place(part.shape(0.0f)), tinted(part.fill), 1.0f);
  context.Emit(list, buf, "");
}

// Creates the whole overlay under canvasParent, which may be null, and returns it hidden. Sibling
// order matters: the mask with its cover comes first, then the guides, then the pointer, so the
// later ones are drawn over the darkening.
TutorialUI* TutorialUI::Build(engine::GameObject* canvasParent) {
  using engine::GameObject;
  using engine::RectTransform;
  constexpr int kSortingOrder = 400;
  const Vector2 kReference{1080, 1920};

  auto* root = GameObject::CreateWith<RectTransform>("TutorialUI", canvasParent);
  // Built switched off so the overlay wakes with every reference in place.
  root->SetActive(false);
  auto* rootRect = root->GetTransform<RectTransform>();
  engine::Canvas* outer = canvasParent ? canvasParent->GetComponentInParent<engine::Canvas>() : nullptr;
  auto* canvas = root->AddComponent<engine::Canvas>();
  canvas->SetSortingOrder(kSortingOrder);
  engine::CanvasScaler* scaler = nullptr;
  if (outer) {
    // Inside a menu canvas: stretch over it and draw above it on its own.
    rootRect->StretchToParent();
    canvas->SetOverrideSorting(true);
    // The scaler belongs to the root canvas and may be missing; Prepare then leaves scaleFactor at
    // 1.
    scaler = outer->rootCanvas()->GetComponent<engine::CanvasScaler>();
  } else {
    // With no canvas around it the overlay scales itself, weighing width and height equally.
    scaler = root->AddComponent<engine::CanvasScaler>();
    scaler->SetReferenceResolution(kReference);
    scaler->SetMatchWidthOrHeight(0.5f);
  }
  auto* overlay = root->AddComponent<TutorialUI>();
  overlay->canvasScaler = scaler;
  // The first overlay built becomes the shared instance; a later one takes over only when that
  // reference is empty.
  if (!instance.value()) instance = engine::Ref<TutorialUI>(overlay);

  auto* screenObject = GameObject::CreateWith<RectTransform>("Screen", root);
  auto* screenRect = screenObject->GetTransform<RectTransform>();
  screenRect->StretchToParent();
  overlay->screen = screenRect;
  // The same rectangle serves as the part to switch on and as the plane into which Show converts
  // the control's position.
  overlay->rect = screenRect;

  auto* maskObject = GameObject::CreateWith<RectTransform>("Mask", screenObject);
  auto* maskRect = maskObject->GetTransform<RectTransform>();
  maskRect->SetSizeDelta({overlay->maxWidth, overlay->maxHeight});
  // Clear, but a raycast target: the tap area of the spotlight.
  auto* tapArea = maskObject->AddComponent<engine::Image>();
  tapArea->SetColor(Color::Clear());
  maskObject->AddComponent<SpotlightTapArea>();
  overlay->mask = maskRect;

  // Must be a child of the mask, since HoleRect takes the parent's rectangle as the hole.
  auto* coverObject = GameObject::CreateWith<RectTransform>("Cover", maskObject);
  // Far larger than any screen, so the darkening reaches every edge wherever the hole is.
  coverObject->GetTransform<RectTransform>()->SetSizeDelta(kReference * 6.0f);
  auto* cover = coverObject->AddComponent<SpotlightCover>();
  overlay->cover = cover;

  // The explaining captions of the home menu's introductions, in the middle of the screen where
  // the menu has no controls; the other tutorials bring their own pictures.
  const std::pair<TutorialID, const char*> guides[] = {{TutorialID::Songs, "tutorial_guide_songs"},
                                                       {TutorialID::Skins, "tutorial_guide_skins"},
                                                       {TutorialID::Theme, "tutorial_guide_theme"},
                                                       {TutorialID::Building, "tutorial_guide_building"}};
  for (const auto& [id, key] : guides) {
    engine::Image* bubble = popupkit::Picture("Guide" + ToText(id), screenObject, "UI/Panel", {0, -40}, {620, 200});
    // The bubble is drawn over the mask, so it must let taps through to a spotlight beneath it.
    bubble->SetRaycastTarget(false);
    LocalizedText* caption =
        popupkit::Label("Caption", bubble->gameObject(), {0, 4}, {540, 150}, 56, popupkit::kInk, true);
    caption->ChangeTranslationKey(key);
    bubble->gameObject()->AddComponent<engine::CanvasGroup>();
    auto* zoom = bubble->gameObject()->AddComponent<AnimatedUIZoom>();
    zoom->startScale = {0.7f, 0.7f, 1};
    zoom->appearEasing = engine::Ease::OutBack;
    // Delayed by the time the spotlight takes to shrink, so the caption follows it.
    zoom->appearDelay = overlay->tweenDuration;
    auto* guide = bubble->gameObject()->AddComponent<GuideImage>();
    guide->id = id;
    // Set here so that Element has no lookup to do.
    guide->animatedUI = engine::Ref<AnimatedUI>(zoom);
    overlay->guideImages.emplace_back(guide);
  }

  auto* pointerObject = GameObject::CreateWith<RectTransform>("Pointer", screenObject);
  auto* pointerRect = pointerObject->GetTransform<RectTransform>();
  pointerRect->SetSizeDelta({overlay->pointerSize, overlay->pointerSize});
  overlay->pointer = pointerRect;
  // Created before the hand so that the ripple is drawn beneath it.
  auto* ringObject = GameObject::CreateWith<RectTransform>("TapRing", pointerObject);
  ringObject->GetTransform<RectTransform>()->SetSizeDelta({130, 130});
  auto* ring = ringObject->AddComponent<PointerShape>();
  ring->kind = PointerShape::Kind::Ring;
  // The pointer sits on top of the spotlight, so neither the ring nor the hand may catch the tap
  // meant for it.
  ring->SetRaycastTarget(false);
  overlay->tapRing = ringObject->GetTransform<RectTransform>();
  auto* handObject = GameObject::CreateWith<RectTransform>("Hand", pointerObject);
  handObject->GetTransform<RectTransform>()->SetSizeDelta({170, 170});
  auto* hand = handObject->AddComponent<PointerShape>();
  hand->kind = PointerShape::Kind::Hand;
  hand->SetRaycastTarget(false);
  // The hand moves inside the pointer object, so the tapping motion leaves the position set by
  // Show untouched.
  overlay->pointerTap = handObject->GetTransform<RectTransform>();

  auto* messageObject = GameObject::CreateWith<RectTransform>("Message", screenObject);
  auto* messageRect = messageObject->GetTransform<RectTransform>();
  messageRect->SetSizeDelta({900, 200});
  auto* message = messageObject->AddComponent<engine::Text>();
  message->SetAlignment(engine::TextAlign::Center);
  // Starts with zero alpha, the value from which Show's fade raises it.
  message->SetColor(Color{1, 1, 1, 0});
  message->SetRaycastTarget(false);
  overlay->message = message;

  root->SetActive(true);
  // Hidden from the first frame drawn.
  overlay->Prepare();
  return overlay;
}
