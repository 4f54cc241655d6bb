/*
 * Builds the object tree of a settings row in code and wires it to the component that runs the
 * row. For rows with a control, Card makes the row object and its backing, Title adds the text on
 * the left, RightBox places the control or icon at the right edge, and the row component gets
 * references to the pieces. Information adds no row component and hands its value text back
 * instead. Current values and dropdown options are not filled in here; the row components do that
 * from their key or record.
 */
#include "ui/SettingRowBuild.h"

#include "engine/GameObject.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "ui/PopupWidgets.h"
#include "ui/SettingButton.h"
#include "ui/SettingRows.h"
#include "ui/localization/LocalizedText.h"

namespace settingrows {

namespace {

using engine::Vector2;

constexpr engine::Color kCardColour = engine::Color::FromRgb(0xFFF6E6);
constexpr engine::Color kValueInk = engine::Color::FromRgb(0xB0562B);
// Split in halves above and below the card: a 150 high row shows a card 138 high, and two rows
// that touch leave 12 between their cards.
constexpr float kInset = 12.0f;
// Distance from the row's right edge to its control. The rightMargin given to Title has to clear
// this plus the control's width: a dropdown takes 40 + 420 = 460, inside the default 520.
constexpr float kControlRight = 40.0f;

// The row's object with its card, sized by its list.
engine::GameObject* Card(const std::string& name, engine::GameObject* parent, float height) {
  engine::RectTransform* rect = popupkit::Rect(name, parent, {0, 1}, {1, 1}, {0, 0}, {0, height});
  rect->SetPivot({0.5f, 1});
  rect->gameObject()->AddComponent<engine::LayoutElement>()->SetPreferredHeight(height);
  engine::RectTransform* back =
      popupkit::Inset("Card", rect->gameObject(), {0, 0}, {1, 1}, {0, kInset / 2}, {0, -kInset / 2});
  popupkit::Fill(back, kCardColour, "UI/Panel")->SetRaycastTarget(false);
  return rect->gameObject();
}

// The title on the left half of the row; translated when a key is given.
engine::Text* Title(engine::GameObject* row, const std::string& titleKey, float rightMargin = 520.0f) {
  engine::RectTransform* rect = popupkit::Inset("Title", row, {0, 0}, {1, 1}, {44, 22}, {-rightMargin, -22});
  auto* text = rect->gameObject()->AddComponent<engine::Text>();
  text->SetAlignment(engine::TextAlign::Left);
  text->SetColor(popupkit::kInk);
  text->SetBold(true);
  text->SetFontSize(46);
  text->SetResizeTextForBestFit(true);
  text->SetResizeTextMinSize(26);
  text->SetResizeTextMaxSize(46);
  text->SetRaycastTarget(false);
  // Without a key the text stays empty here, and SettingBase::UpdateTitle or SettingButton writes
  // it later. The LocalizedText also marks the label as translated, which makes UpdateTitle leave
  // it alone.
  if (!titleKey.empty()) {
    auto* localized = rect->gameObject()->AddComponent<LocalizedText>();
    localized->SetText(text);
    localized->ChangeTranslationKey(titleKey);
  }
  return text;
}

// A control box at the right edge of the row.
engine::RectTransform* RightBox(const std::string& name, engine::GameObject* row, Vector2 size) {
  engine::RectTransform* rect = popupkit::Rect(name, row, {1, 0.5f}, {1, 0.5f}, {0, 0}, size);
  // With the pivot on the right edge, the x position is the gap to the row's edge whatever the
  // width of the box.
  rect->SetPivot({1, 0.5f});
  rect->SetAnchoredPosition({-kControlRight, 0});
  return rect;
}

}  // namespace

SliderSetting* Slider(engine::GameObject* parent, SettingManager::SettingName key, float min, float max,
                      const std::string& titleKey) {
  engine::GameObject* row = Card("Slider_" + SettingManager::Key(key), parent, kSliderRowHeight);
  auto* setting = row->AddComponent<SliderSetting>();
  setting->key = key;
  // 560 is where the track begins: its right edge lies 40 + 220 = 260 from the row's edge and it
  // is 300 wide.
  setting->label = engine::Ref<engine::Text>(Title(row, titleKey, 560.0f));

  engine::RectTransform* track = RightBox("Slider", row, {300, 56});
  // Moves the track left of the value text, which takes 40 to 250 from the right edge, so 10 stay
  // free between them.
  track->SetAnchoredPosition({-kControlRight - 220, 0});
  engine::Image* trackImage = popupkit::Fill(track, engine::Color::White(), "UI/SliderTrack");
  // The track takes the pointer because it carries the Slider; the fill and the knob let it
  // through.
  trackImage->SetRaycastTarget(true);
  engine::RectTransform* fill = popupkit::Inset("Fill", track->gameObject(), {0, 0}, {0, 1}, {0, 0}, {0, 0});
  popupkit::Fill(fill, engine::Color::White(), "UI/SliderFill")->SetRaycastTarget(false);
  engine::RectTransform* knob = popupkit::Rect("Handle", track->gameObject(), {0, 0.5f}, {0, 0.5f}, {0, 0}, {96, 96});
  popupkit::Fill(knob, engine::Color::White(), "UI/SliderKnob")->SetRaycastTarget(false);
  auto* control = track->gameObject()->AddComponent<engine::Slider>();
  control->SetTargetGraphic(trackImage);
  control->SetFillRect(fill);
  control->SetHandleRect(knob);
  control->SetMinValue(min);
  control->SetMaxValue(max);
  setting->slider = engine::Ref<engine::Slider>(control);

  engine::RectTransform* valueRect = RightBox("Value", row, {210, 80});
  auto* valueText = valueRect->gameObject()->AddComponent<engine::Text>();
  valueText->SetAlignment(engine::TextAlign::Right);
  valueText->SetColor(kValueInk);
  valueText->SetBold(true);
  valueText->SetFontSize(38);
  valueText->SetResizeTextForBestFit(true);
  valueText->SetResizeTextMinSize(20);
  valueText->SetResizeTextMaxSize(38);
  valueText->SetRaycastTarget(false);
  setting->value = engine::Ref<engine::Text>(valueText);
  // isInt and format stay as the component has them. SliderSetting::CreateData copies both, and
  // the range from the control, into the record, so a caller changes them before that record is
  // made.
  return setting;
}

ToggleSetting* Toggle(engine::GameObject* parent, SettingManager::SettingName key, const std::string& titleKey) {
  engine::GameObject* row = Card("Toggle_" + SettingManager::Key(key), parent, kRowHeight);
  auto* setting = row->AddComponent<ToggleSetting>();
  setting->key = key;
  setting->label = engine::Ref<engine::Text>(Title(row, titleKey));

  engine::RectTransform* box = RightBox("Toggle", row, {180, 96});
  auto* hit = box->gameObject()->AddComponent<engine::Image>();
  // Alpha 0 keeps the box invisible while it still takes the pointer over its full 180 by 96.
  hit->SetColor(engine::Color(1, 1, 1, 0));
  hit->SetRaycastTarget(true);
  // Both pictures fill the same box; ToggleSetting::SetState shows one and hides the other through
  // groupOn and groupOff.
  engine::RectTransform* on = popupkit::Stretched("On", box->gameObject());
  popupkit::Fill(on, engine::Color::White(), "UI/ToggleOn")->SetRaycastTarget(false);
  engine::RectTransform* off = popupkit::Stretched("Off", box->gameObject());
  popupkit::Fill(off, engine::Color::White(), "UI/ToggleOff")->SetRaycastTarget(false);
  auto* control = box->gameObject()->AddComponent<engine::Toggle>();
  control->SetTargetGraphic(hit);
  setting->toggle = engine::Ref<engine::Toggle>(control);
  setting->groupOn = engine::Ref<engine::GameObject>(on->gameObject());
  setting->groupOff = engine::Ref<engine::GameObject>(off->gameObject());
  return setting;
}

namespace {

// Shared by the plain and the language dropdown, which differ in the row component and the flag.
// Row must have key, label and dropdown members. Pass null for flag when the row shows none;
// otherwise it receives the new picture.
template <class Row>
Row* DropdownRow(engine::GameObject* parent, SettingManager::SettingName key, const std::string& titleKey,
                 engine::Image** flag) {
  engine::GameObject* row = Card("Dropdown_" + SettingManager::Key(key), parent, kRowHeight);
  auto* setting = row->AddComponent<Row>();
  setting->key = key;
  setting->label = engine::Ref<engine::Text>(Title(row, titleKey));

  engine::RectTransform* box = RightBox("Dropdown", row, {420, 100});
  engine::Image* back = popupkit::Fill(box, engine::Color::White(), "UI/ButtonSecondary");
  back->SetRaycastTarget(true);
  // The caption keeps 40 free on the left and 90 on the right, where the arrow sits, so 420 - 130
  // = 290 remain for its text.
  engine::RectTransform* captionRect = popupkit::Inset("Label", box->gameObject(), {0, 0}, {1, 1}, {40, 0}, {-90, 0});
  auto* caption = captionRect->gameObject()->AddComponent<engine::Text>();
  caption->SetAlignment(engine::TextAlign::Center);
  caption->SetColor(popupkit::kInk);
  caption->SetBold(true);
  caption->SetFontSize(36);
  caption->SetResizeTextForBestFit(true);
  caption->SetResizeTextMinSize(18);
  caption->SetResizeTextMaxSize(36);
  caption->SetRaycastTarget(false);
  engine::RectTransform* arrowRect =
      popupkit::Rect("Arrow", box->gameObject(), {1, 0.5f}, {1, 0.5f}, {-60, 0}, {60, 60});
  auto* arrow = arrowRect->gameObject()->AddComponent<engine::Text>();
  arrow->SetText("\u25BC");
  arrow->SetAlignment(engine::TextAlign::Center);
  arrow->SetColor(popupkit::kInk);
  arrow->SetFontSize(34);
  arrow->SetRaycastTarget(false);
  auto* control = box->gameObject()->AddComponent<engine::Dropdown>();
  control->SetTargetGraphic(back);
  control->SetCaptionText(caption);
  // The picture starts with a check icon; LanguageDropdownSetting::UpdateCurrentValue later sets
  // the language's flag or hides the picture.
  if (flag) {
    *flag = popupkit::Picture("Flag", box->gameObject(), "UI/Icons/Check", {-150, 0}, {80, 60});
    (*flag)->SetPreserveAspect(true);
    (*flag)->SetRaycastTarget(false);
  }
  setting->dropdown = engine::Ref<engine::Dropdown>(control);
  return setting;
}

}  // namespace

DropdownSettings* Dropdown(engine::GameObject* parent, SettingManager::SettingName key, const std::string& titleKey) {
  return DropdownRow<DropdownSettings>(parent, key, titleKey, nullptr);
}

LanguageDropdownSetting* Language(engine::GameObject* parent, const std::string& titleKey) {
  engine::Image* flag = nullptr;
  auto* row = DropdownRow<LanguageDropdownSetting>(parent, SettingManager::SettingName::Language, titleKey, &flag);
  row->curOptionImage = engine::Ref<engine::Image>(flag);
  return row;
}

SettingButton* Button(engine::GameObject* parent, SettingButtonName name, const std::string& titleKey,
                      const std::string& icon) {
  engine::GameObject* row = Card("Button_" + ToText(name), parent, kRowHeight);
  // The row object itself takes the click through an invisible image, so a press counts across the
  // whole row and not just on the icon.
  auto* hit = row->AddComponent<engine::Image>();
  hit->SetColor(engine::Color(1, 1, 1, 0));
  hit->SetRaycastTarget(true);
  auto* control = row->AddComponent<engine::Button>();
  control->SetTargetGraphic(hit);
  auto* setting = row->AddComponent<SettingButton>();
  setting->buttonName = name;
  setting->button = engine::Ref<engine::Button>(control);
  engine::Text* title = Title(row, titleKey, 160.0f);
  setting->label = engine::Ref<engine::Text>(title);
  // Present only when titleKey was given. While localizedLabel is empty, SettingButton::OnEnable
  // writes the title from buttonName.
  if (auto* localized = title->GetComponent<LocalizedText>())
    setting->localizedLabel = engine::Ref<LocalizedText>(localized);
  engine::RectTransform* iconRect = RightBox("Icon", row, {72, 72});
  popupkit::Fill(iconRect, engine::Color::White(), icon)->SetRaycastTarget(false);
  return setting;
}

engine::GameObject* Information(engine::GameObject* parent, const std::string& title, engine::Text** valueText) {
  engine::GameObject* row = Card("Information_" + title, parent, kInformationRowHeight);
  // Title and value split the row at half height. Of 190 in all, each half has 95 and keeps 16 to
  // the outer edge, which leaves 79 per text.
  engine::RectTransform* titleRect = popupkit::Inset("Title", row, {0, 0.5f}, {1, 1}, {44, 0}, {-44, -16});
  auto* titleText = titleRect->gameObject()->AddComponent<engine::Text>();
  titleText->SetAlignment(engine::TextAlign::Left);
  titleText->SetColor(popupkit::kInk);
  titleText->SetBold(true);
  titleText->SetFontSize(40);
  titleText->SetText(title);
  titleText->SetRaycastTarget(false);
  engine::RectTransform* valueRect = popupkit::Inset("Value", row, {0, 0}, {1, 0.5f}, {44, 16}, {-44, 0});
  auto* value = valueRect->gameObject()->AddComponent<engine::Text>();
  value->SetAlignment(engine::TextAlign::Left);
  value->SetColor(kValueInk);
  value->SetFontSize(32);
  value->SetResizeTextForBestFit(true);
  value->SetResizeTextMinSize(16);
  value->SetResizeTextMaxSize(32);
  value->SetRaycastTarget(false);
  // The caller fills the value text through this pointer and may pass null when it does not need
  // it.
  if (valueText) *valueText = value;
  return row;
}

}  // namespace settingrows
