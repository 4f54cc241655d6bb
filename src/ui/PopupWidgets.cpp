/*
 * Creates the UI objects that popups are assembled from, setting their anchors, pictures, text and
 * click handlers. Rect is the base: Picture and Label add components to the rects it makes, the
 * two button functions build on Picture, and Frame combines them into a background and a titled
 * window. Pictures get their borders through Sprite, which loads the sprite list on first use and
 * keeps it in state shared through the engine. Returned pointers refer to objects already attached
 * to their parent.
 */
#include "ui/PopupWidgets.h"

#include <map>
#include <optional>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Shared.h"
#include "engine/json/Json.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/localization/LocalizedText.h"

namespace {

constexpr const char* kSpriteList = "Sprites/Sprites";

// The header band of the frame picture, in canvas units.
constexpr float kHeader = 180.0f;
// Where the title's middle sits below the frame's top edge.
constexpr float kTitleFromTop = 80.0f;
// The upper limit for a title; through Label's best fit a long one can shrink to 38.
constexpr int kTitleSize = 76;

// The sprite list, read once per engine.
struct SpriteListState {
  // Means that reading was attempted, not that it succeeded.
  bool read = false;
  // Keyed by the full resource path, including the leading "Sprites/".
  std::map<std::string, engine::SpriteRegion> regions;
};

void ReadSpriteList(SpriteListState& state) {
  // Set before loading, so a missing or malformed list is reported once and not loaded again for
  // each picture.
  state.read = true;
  std::optional<engine::Json> list = engine::Resources::LoadJson(kSpriteList);
  if (!list || !list->is_object() || !list->contains("pictures") || !(*list)["pictures"].is_object()) {
    engine::Log::Error("Popup pictures: the sprite list cannot be read; borders are left out");
    return;
  }
  for (auto& [path, record] : (*list)["pictures"].items()) {
    engine::SpriteRegion region;
    region.texture = path;
    // Both properties are optional. A picture without a numeric value keeps the region's default.
    if (record.contains("pixelsPerUnit") && record["pixelsPerUnit"].is_number()) {
      region.pixelsPerUnit = record["pixelsPerUnit"].get<float>();
    }
    // A border counts only as an array of exactly four entries, copied in the list's order; with
    // any other shape the picture keeps the default border.
    const auto border = record.find("border");
    if (border != record.end() && border->is_array() && border->size() == 4) {
      region.border = {(*border)[0].get<float>(), (*border)[1].get<float>(), (*border)[2].get<float>(),
                       (*border)[3].get<float>()};
    }
    state.regions.emplace(path, region);
  }
}

}  // namespace

namespace popupkit {

// A picture absent from the list is not an error: the result still names its texture, with default
// border and scale. So "UI/Popup" is looked up as "Sprites/UI/Popup" and returned under that name
// either way.
engine::SpriteRegion Sprite(const std::string& path) {
  SpriteListState& state = engine::StateOf<SpriteListState>();
  if (!state.read) ReadSpriteList(state);
  const std::string key = "Sprites/" + path;
  auto it = state.regions.find(key);
  if (it != state.regions.end()) return it->second;
  engine::SpriteRegion region;
  region.texture = key;
  return region;
}

// The anchors are fractions of the parent. When they coincide, size is the rect's real size; when
// they differ, it is added to the span between them. Position and size are set after the anchors
// because they are read relative to them.
engine::RectTransform* Rect(const std::string& name, engine::GameObject* parent, engine::Vector2 anchorMin,
                            engine::Vector2 anchorMax, engine::Vector2 position, engine::Vector2 size) {
  auto* go = engine::GameObject::CreateWith<engine::RectTransform>(name, parent);
  auto* rt = go->GetTransform<engine::RectTransform>();
  rt->SetAnchors(anchorMin, anchorMax);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(position);
  return rt;
}

engine::RectTransform* Stretched(const std::string& name, engine::GameObject* parent) {
  // Anchors at opposite corners with no extra size make the rect follow its parent's bounds.
  return Rect(name, parent, {0, 0}, {1, 1}, {0, 0}, {0, 0});
}

engine::GameObject* CanvasUnless(engine::GameObject* parent, const std::string& canvasName, int sortingOrder) {
  // A given parent is returned untouched, and the name and sorting order are then ignored.
  if (parent) return parent;
  engine::GameObject* canvas = engine::GameObject::CreateWith<engine::RectTransform>(canvasName);
  canvas->AddComponent<engine::Canvas>()->SetSortingOrder(sortingOrder);
  canvas->AddComponent<engine::CanvasScaler>();
  return canvas;
}

engine::RectTransform* Inset(const std::string& name, engine::GameObject* parent, engine::Vector2 anchorMin,
                             engine::Vector2 anchorMax, engine::Vector2 offsetMin, engine::Vector2 offsetMax) {
  auto* rt = Rect(name, parent, anchorMin, anchorMax, {0, 0}, {0, 0});
  // The offsets replace the zero size and position passed to Rect. Moving inward takes a positive
  // minimum and a negative maximum: {40, 20} and {-40, -20} trim 40 from each side and 20 from top
  // and bottom.
  rt->SetOffsetMin(offsetMin);
  rt->SetOffsetMax(offsetMax);
  return rt;
}

engine::Image* Fill(engine::RectTransform* rect, engine::Color colour, const std::string& sprite) {
  auto* image = rect->gameObject()->AddComponent<engine::Image>();
  image->SetSprite(Sprite(sprite));
  // Unlike Picture, this slices every sprite but the plain square without looking at its border.
  if (sprite != "Square") image->SetType(engine::Image::Type::Sliced);
  image->SetColor(colour);
  return image;
}

engine::Image* Picture(const std::string& name, engine::GameObject* parent, const std::string& sprite,
                       engine::Vector2 position, engine::Vector2 size) {
  auto* rt = Rect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
  auto* image = rt->gameObject()->AddComponent<engine::Image>();
  const engine::SpriteRegion region = Sprite(sprite);
  image->SetSprite(region);
  if (!region.border.IsZero()) image->SetType(engine::Image::Type::Sliced);
  // Decoration lets touches through by default; callers that need clicks, such as the buttons,
  // turn this back on.
  image->SetRaycastTarget(false);
  return image;
}

LocalizedText* Label(const std::string& name, engine::GameObject* parent, engine::Vector2 position,
                     engine::Vector2 size, int fontSize, engine::Color color, bool bold) {
  auto* rt = Rect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
  auto* text = rt->gameObject()->AddComponent<engine::Text>();
  text->SetAlignment(engine::TextAlign::Center);
  text->SetColor(color);
  text->SetBold(bold);
  text->SetFontSize(fontSize);
  // Long translations shrink rather than spill out of the frame.
  text->SetResizeTextForBestFit(true);
  // The minimum uses integer division, so a size of 46 can shrink to 23 and 45 to 22.
  text->SetResizeTextMinSize(fontSize / 2);
  text->SetResizeTextMaxSize(fontSize);
  text->SetRaycastTarget(false);
  auto* localized = rt->gameObject()->AddComponent<LocalizedText>();
  // Links the two components, so that a later ChangeTranslationKey has a Text to write to.
  localized->SetText(text);
  return localized;
}

engine::Button* LabelButton(const std::string& name, engine::GameObject* parent, const std::string& sprite,
                            engine::Vector2 position, engine::Vector2 size, const std::string& key,
                            std::function<void()> onClick, LocalizedText** label) {
  engine::Image* image = Picture(name, parent, sprite, position, size);
  image->SetRaycastTarget(true);
  auto* button = image->gameObject()->AddComponent<engine::Button>();
  button->SetTargetGraphic(image);
  button->onClick.Add(std::move(onClick));
  // The label sits 6 units above the middle and stays inside the picture's edges. For a 330 by 150
  // button it is 270 by 110 with a font size of 54, the fraction being cut off by the cast.
  LocalizedText* text = Label("Label", image->gameObject(), {0, 6}, {size.x - 60, size.y - 40},
                              static_cast<int>(size.y * 0.36f), engine::Color::White(), true);
  text->Text()->SetOutlineColor(kInk);
  text->Text()->SetOutlineWidth(3.0f);
  text->ChangeTranslationKey(key);
  // Optional output for callers that want to change the label later; null skips it.
  if (label) *label = text;
  return button;
}

engine::Button* IconButton(const std::string& name, engine::GameObject* parent, const std::string& sprite,
                           engine::Vector2 position, engine::Vector2 size, std::function<void()> onClick) {
  engine::Image* image = Picture(name, parent, sprite, position, size);
  image->SetRaycastTarget(true);
  auto* button = image->gameObject()->AddComponent<engine::Button>();
  button->SetTargetGraphic(image);
  button->onClick.Add(std::move(onClick));
  return button;
}

PopupFrame Frame(const std::string& name, engine::GameObject* parent, engine::Vector2 size) {
  PopupFrame frame;
  frame.root = Stretched(name, parent)->gameObject();
  // A sibling under the window, so that clicks on the window do not reach it.
  engine::GameObject* backgroundObject = Stretched("Background", frame.root)->gameObject();
  backgroundObject->AddComponent<engine::Image>()->SetColor(kDim);
  // Its onClick is left empty, so background clicks do nothing until the caller assigns a handler.
  frame.background = backgroundObject->AddComponent<PopupBackground>();
  frame.window = Rect("Window", frame.root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size)->gameObject();
  // The window swallows clicks so that only the dimmed area around it counts as background.
  auto* frameImage = frame.window->AddComponent<engine::Image>();
  frameImage->SetSprite(Sprite("UI/Popup"));
  frameImage->SetType(engine::Image::Type::Sliced);
  // The title's height from the middle follows the window: for 880 by 700 it is 350 - 80 = 270,
  // and its width of 620 leaves 130 on each side, clear of the close button.
  frame.title = Label("Title", frame.window, {0, size.y / 2 - kTitleFromTop}, {size.x - 260, kHeader - 70}, kTitleSize,
                      engine::Color::White(), true);
  frame.title->Text()->SetOutlineColor(kInk);
  frame.title->Text()->SetOutlineWidth(5.0f);
  return frame;
}

engine::Button* CloseButton(const PopupFrame& frame, engine::Vector2 size, std::function<void()> onClick) {
  // The centre lies 40 units in from the top-right corner, while half the button is 62, so it
  // overhangs the window by 22 on both edges. A size other than the one given to Frame would
  // misplace it.
  return IconButton("ButtonClose", frame.window, "UI/ButtonClose", {size.x / 2 - 40, size.y / 2 - 40}, {124, 124},
                    std::move(onClick));
}

}  // namespace popupkit
