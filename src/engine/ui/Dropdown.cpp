/*
 * Keeps a selected index into a list of options, mirrors it in a caption text and image, and
 * builds a pop-up list on demand. A click toggles Show and Hide; Show puts a blocker and then the
 * list under the root canvas, and a click on an item sets the value and hides both. The pop-up is
 * built anew at each opening, so options changed while it is open appear in it only the next time.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

RectTransform* NewRect(const std::string& name, GameObject* parent) {
  return GameObject::CreateWith<RectTransform>(name, parent)->GetTransform<RectTransform>();
}

}  // namespace

void Dropdown::OnDisable() {
  Selectable::OnDisable();
  // The pop-up hangs under the root canvas, not under this object, so it would stay on screen
  // without this.
  Hide();
}

void Dropdown::OnDestroy() {
  Hide();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (const auto& t : texts) options.push_back({t, {}});
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<OptionData>& more) {
  options.insert(options.end(), more.begin(), more.end());
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  options.clear();
  // Goes back to the first index without invoking onValueChanged.
  value_ = 0;
  RefreshShownValue();
}

void Dropdown::SetCaptionText(Text* t) {
  captionText_ = t;
  RefreshShownValue();
}

void Dropdown::SetCaptionImage(Image* i) {
  captionImage_ = i;
  RefreshShownValue();
}

void Dropdown::Set(int v, bool notify) {
  // With three options 7 becomes 2 and -1 becomes 0. An empty list is handled apart, since clamp
  // needs an upper bound not below the lower one.
  v = options.empty() ? 0 : std::clamp(v, 0, static_cast<int>(options.size()) - 1);
  if (v == value_) {
    // The index is the same but the option's text or image may have changed, so the caption is
    // refreshed without notifying.
    RefreshShownValue();
    return;
  }
  value_ = v;
  RefreshShownValue();
  // Comes last so that listeners find the new value and caption in place.
  if (notify) onValueChanged.Invoke(value_);
}

void Dropdown::RefreshShownValue() {
  // Stays null when the index points at no option, which empties the caption and disables the
  // image.
  const OptionData* o = value_ >= 0 && value_ < static_cast<int>(options.size()) ? &options[value_] : nullptr;
  if (Text* t = captionText_.Get()) t->SetText(o ? o->text : std::string());
  if (Image* i = captionImage_.Get()) {
    i->SetSprite(o ? o->image : SpriteRegion{});
    i->SetEnabled(o && !o->image.empty());
  }
}

void Dropdown::OnPointerClick(PointerEventData&) {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  if (IsExpanded()) {
    Hide();
  } else {
    Show();
  }
}

void Dropdown::Show() {
  if (IsExpanded() || options.empty()) return;
  auto* self = gameObject()->GetTransform<RectTransform>();
  Canvas* canvas = self ? self->canvas() : nullptr;
  if (!canvas) return;
  // Under the root canvas the list is free of the masks and layout around the dropdown.
  Canvas* root = canvas->rootCanvas();
  GameObject* rootGo = root->gameObject();
  // The blocker takes every tap outside the list.
  RectTransform* blocker = NewRect("Blocker", rootGo);
  blocker->StretchToParent();
  auto* blockerImage = blocker->gameObject()->AddComponent<Image>();
  // Invisible, yet the image remains a raycast target, which the button needs to get taps.
  blockerImage->SetColor(Color::Clear());
  auto* blockerButton = blocker->gameObject()->AddComponent<Button>();
  blockerButton->transition = Selectable::Transition::None;
  blockerButton->onClick += [this] { Hide(); };
  blocker_ = blocker->gameObject();

  // The list hangs below the dropdown, as wide as it.
  Vector3 corners[4];
  self->GetWorldCorners(corners);
  auto* rootRt = root->rectTransform();
  // In the root's local units positions and sizes can be used directly, whatever the canvas scale.
  // Corners 0, 1 and 3 serve as bottom left, top left and bottom right.
  Vector3 bottomLeft = rootRt->InverseTransformPoint(corners[0]);
  Vector3 bottomRight = rootRt->InverseTransformPoint(corners[3]);
  Rect rootRect = rootRt->rect();
  float count = static_cast<float>(options.size());
  // With items 40 high and a limit of 300, three options give 120 and ten give 300.
  float height = std::min(maxListHeight, itemHeight * count);
  RectTransform* list = NewRect("Dropdown List", rootGo);
  list->SetAnchors({0, 0}, {0, 0});
  list->SetSizeDelta({bottomRight.x - bottomLeft.x, height});
  // Where the screen has no room below, the list opens upwards from the top edge instead.
  const float roomBelow = bottomLeft.y - rootRect.y;
  const float top = rootRt->InverseTransformPoint(corners[1]).y;
  const float roomAbove = rootRect.y + rootRect.height - top;
  // Opens upwards only if that side has more room: for a height of 300 with 100 below, 500 above
  // flips it and 80 above does not.
  if (roomBelow < height && roomAbove > roomBelow) {
    list->SetPivot({0, 0});
    list->SetAnchoredPosition({bottomLeft.x - rootRect.x, top - rootRect.y});
  } else {
    list->SetPivot({0, 1});
    // Local points count from the root's pivot, anchored ones from its bottom left corner. With
    // rootRect.x at -500, a left edge at -200 becomes 300.
    list->SetAnchoredPosition({bottomLeft.x - rootRect.x, bottomLeft.y - rootRect.y});
  }
  list->gameObject()->AddComponent<Image>()->SetColor(Color(1, 1, 1, 1));
  list->gameObject()->AddComponent<RectMask2D>();
  list_ = list->gameObject();
  for (int i = 0; i < static_cast<int>(options.size()); ++i) {
    RectTransform* item = NewRect("Item " + std::to_string(i), list->gameObject());
    item->SetAnchors({0, 1}, {1, 1});
    item->SetPivot({0.5f, 1});
    item->SetSizeDelta({0, itemHeight});
    // Items hang from the top edge downwards: at a height of 40, item 2 sits at -80.
    item->SetAnchoredPosition({0, -itemHeight * static_cast<float>(i)});
    auto* background = item->gameObject()->AddComponent<Image>();
    background->SetColor(i == value_ ? Color(0.85f, 0.9f, 1, 1) : Color::White());
    auto* button = item->gameObject()->AddComponent<Button>();
    button->onClick += [this, i] {
      SetValue(i);
      Hide();
    };
    RectTransform* label = NewRect("Label", item->gameObject());
    label->StretchToParent({20, 0}, {20, 0});
    auto* text = label->gameObject()->AddComponent<Text>();
    text->SetText(options[i].text);
    text->SetFontSize(itemFontSize);
    text->SetAlignment(TextAlign::Left);
    text->SetColor(Color::Black());
    // Leaves the pointer to the item's background, which belongs to the button.
    text->SetRaycastTarget(false);
    if (!options[i].image.empty()) {
      RectTransform* icon = NewRect("Icon", item->gameObject());
      icon->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Right, 10, itemHeight - 20);
      auto* image = icon->gameObject()->AddComponent<Image>();
      image->SetSprite(options[i].image);
      image->SetPreserveAspect(true);
      image->SetRaycastTarget(false);
    }
    // Called once the item is complete, so the callback can alter anything built above.
    if (decorateItem) decorateItem(*item->gameObject(), i, options[i]);
  }
}

void Dropdown::Hide() {
  if (GameObject* l = list_.Get()) GameObject::Destroy(l);
  if (GameObject* b = blocker_.Get()) GameObject::Destroy(b);
  // Forgetting both objects makes a second call do nothing, as when OnDestroy follows OnDisable.
  list_.Reset();
  blocker_.Reset();
}

}  // namespace engine
