/*
 * Assembles the shared parts of dialogs from popupkit pieces and returns pointers to what the
 * caller goes on working with. MakeDialog comes first, since Message hangs its text on the panel
 * of the Dialog it returns; the buttons and the countdown take a plain parent object. The two
 * button makers differ in looks and share Clickable, which turns a picture into a control with an
 * id. Texts are given as translation keys, apart from the countdown's number, which the caller
 * writes.
 */
#include "run/screens/DialogKit.h"

#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIWindow.h"
#include "ui/ButtonBase.h"
#include "ui/PopupWidgets.h"
#include "ui/localization/LocalizedText.h"

namespace dialogkit {

namespace {

// The header band of the frame picture and where the title's middle sits below the frame's top.
constexpr float kTitleFromTop = 82.0f;
constexpr float kTitleHeight = 112.0f;
constexpr int kTitleSize = 78;
constexpr int kMessageSize = 48;
// The dim reaches past the screen so that it still covers it while the window grows in.
constexpr engine::Vector2 kDimOverscan{480, 800};

void Outline(LocalizedText* text, float width) {
  text->Text()->SetOutlineColor(popupkit::kInk);
  text->Text()->SetOutlineWidth(width);
}

// The picture is both what takes the tap and what the Button shows its states on. ButtonExtended
// on the same object carries the id.
ButtonExtended* Clickable(engine::Image* image, ButtonID id) {
  image->SetRaycastTarget(true);
  auto* control = image->gameObject()->AddComponent<engine::Button>();
  control->SetTargetGraphic(image);
  auto* button = image->gameObject()->AddComponent<ButtonExtended>();
  button->id = id;
  button->useNewSound = true;
  return button;
}

}  // namespace

Dialog MakeDialog(engine::GameObject* root, engine::Vector2 panelSize, engine::Vector2 panelPosition,
                  const std::string& titleKey, engine::GameObject* (*makeHolder)(engine::GameObject* window)) {
  Dialog dialog;
  dialog.panelSize = panelSize;
  engine::GameObject* window = popupkit::Stretched("Window", root)->gameObject();
  // Switched off before the dim, the panel and the UIWindow are added, so they join an inactive
  // window and nothing shows until it is opened.
  window->SetActive(false);
  auto* dimRect = popupkit::Stretched("Dim", window);
  // On a stretched rect the size is added to the parent's: the dim is 480 wider and 800 taller
  // than the window.
  dimRect->SetSizeDelta(kDimOverscan);
  auto* dim = dimRect->gameObject()->AddComponent<engine::Image>();
  dim->SetColor(popupkit::kDim);
  // Taps on the run behind the dialog go nowhere.
  dim->SetRaycastTarget(true);
  // Runs after the dim is made, so the holder and the panel in it come later among the window's
  // children and lie over the dim. The result is used unchecked, so makeHolder has to return an
  // object.
  engine::GameObject* holder = makeHolder ? makeHolder(window) : window;
  engine::Image* panel = popupkit::Picture("Panel", holder, "UI/Popup", panelPosition, panelSize);
  panel->SetRaycastTarget(true);
  dialog.window = window;
  dialog.uiWindow = window->AddComponent<engine::UIWindow>();
  dialog.panel = panel->gameObject();
  dialog.holder = holder;
  // Counted from the panel's middle: on a panel 1000 high the title sits at 500 - 82 = 418. The
  // width leaves 100 free on either side.
  dialog.title = popupkit::Label("Title", dialog.panel, {0, panelSize.y / 2 - kTitleFromTop},
                                 {panelSize.x - 200, kTitleHeight}, kTitleSize, engine::Color::White(), true);
  Outline(dialog.title, 6.0f);
  dialog.title->ChangeTranslationKey(titleKey);
  return dialog;
}

LocalizedText* Message(const Dialog& dialog, const std::string& key, engine::Vector2 position, engine::Vector2 size) {
  // As a child of the panel the message moves and scales with it, and its position is counted
  // within the panel.
  LocalizedText* text = popupkit::Label("Message", dialog.panel, position, size, kMessageSize, popupkit::kInk, false);
  text->Text()->SetLineSpacing(1.1f);
  text->ChangeTranslationKey(key);
  return text;
}

Countdown MakeCountdown(engine::GameObject* parent, engine::Vector2 position, float size) {
  Countdown countdown;
  engine::GameObject* ring =
      popupkit::Rect("Countdown", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, position, {size, size})->gameObject();
  // The order of the children makes the ring: the fill lies on the track, and the smaller face
  // covers the middle of both. Making the face earlier would hide it under the fill.
  popupkit::Picture("Track", ring, "UI/ButtonIcon", {0, 0}, {size, size})->SetColor(engine::Color::FromRgb(0xE9D6C4));
  engine::Image* fill = popupkit::Picture("Fill", ring, "UI/ButtonIcon", {0, 0}, {size, size});
  fill->SetColor(engine::Color::FromRgb(0xFF7F5E));
  fill->SetType(engine::Image::Type::Filled);
  fill->SetFillMethod(engine::Image::FillMethod::Radial360);
  fill->SetFillOrigin(engine::Image::FillOrigin::Top);
  // Starts full; the caller lowers the amount through countdown.fill as time runs out.
  fill->SetFillAmount(1.0f);
  // At a size of 200 the face is 148 wide, which leaves a visible band of 26 all round.
  const float face = size * 0.74f;
  popupkit::Picture("Face", ring, "UI/ButtonIcon", {0, 0}, {face, face});
  auto* labelRect = popupkit::Rect("Seconds", ring, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 4}, {face, face});
  auto* label = labelRect->gameObject()->AddComponent<engine::Text>();
  label->SetAlignment(engine::TextAlign::Center);
  label->SetColor(popupkit::kInk);
  label->SetBold(true);
  label->SetFontSize(static_cast<int>(size * 0.42f));
  label->SetHorizontalOverflow(engine::Text::HorizontalWrapMode::Overflow);
  label->SetRaycastTarget(false);
  countdown.fill = fill;
  countdown.label = label;
  return countdown;
}

ButtonExtended* MakeButton(const std::string& name, engine::GameObject* parent, const std::string& sprite,
                           engine::Vector2 position, engine::Vector2 size, const std::string& key, ButtonID id,
                           const std::string& icon) {
  engine::Image* image = popupkit::Picture(name, parent, sprite, position, size);
  ButtonExtended* button = Clickable(image, id);
  const float iconSize = size.y * 0.58f;
  // The label moves right by half the icon plus 6 and loses twice that in width, so its right edge
  // stays put and its left edge clears the icon. For a 500 by 150 button the icon is 87 wide and
  // ends at -123, and the label, shifted by 49.5, runs from -116 to 215. Without an icon it runs
  // from -215 to 215.
  const float labelShift = icon.empty() ? 0.0f : iconSize * 0.5f + 6.0f;
  if (!icon.empty()) {
    popupkit::Picture("Icon", image->gameObject(), icon, {-size.x / 2 + 40 + iconSize / 2, 8}, {iconSize, iconSize});
  }
  LocalizedText* label =
      popupkit::Label("Label", image->gameObject(), {labelShift, 8}, {size.x - 70 - 2 * labelShift, size.y - 60},
                      static_cast<int>(size.y * 0.36f), engine::Color::White(), true);
  Outline(label, 4.0f);
  label->ChangeTranslationKey(key);
  return button;
}

ButtonExtended* MakeTextButton(const std::string& name, engine::GameObject* parent, engine::Vector2 position,
                               engine::Vector2 size, const std::string& key, ButtonID id) {
  auto* rect = popupkit::Rect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
  auto* image = rect->gameObject()->AddComponent<engine::Image>();
  // Invisible, only there to take the tap.
  image->SetColor(engine::Color{1, 1, 1, 0});
  ButtonExtended* button = Clickable(image, id);
  // The label fills the whole tap area, and its font is half the height: 40 for a button 80 high.
  LocalizedText* label = popupkit::Label("Label", rect->gameObject(), {0, 0}, size, static_cast<int>(size.y * 0.5f),
                                         popupkit::kInk.WithAlpha(0.7f), true);
  label->ChangeTranslationKey(key);
  return button;
}

}  // namespace dialogkit
