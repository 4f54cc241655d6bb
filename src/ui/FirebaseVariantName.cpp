/*
 * Shows the name of the remote-configuration variant on a label that hidden taps switch on and
 * off. Build creates the objects and connects the tap area to OnButtonClick. The text comes from
 * RemoteConfig, either in Start when it is ready or later through its ready event. Visibility is
 * separate: the label shows when the stored choice or isEnabled is true.
 */
#include "ui/FirebaseVariantName.h"

#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "shell/RemoteConfig.h"
#include "ui/DebugPanelWidgets.h"
#include "ui/PopupWidgets.h"

void FirebaseVariantName::Awake() {
  if (engine::GameObject* b = button.Get()) b->SetActive(true);
  // The stored choice is read only in Start, so until then isEnabled alone decides.
  ShowLabel(isEnabled);
}

void FirebaseVariantName::OnEnable() {
  engine::Ref<FirebaseVariantName> self(this);
  // Covers a configuration that becomes ready after Start. The checked reference makes a late call
  // harmless once the component has gone.
  readyHandle_ = RemoteConfig::OnRemoteConfigReady.Add([self] {
    if (FirebaseVariantName* v = self.Get()) v->UpdateVariantName();
  });
}

void FirebaseVariantName::OnDisable() {
  RemoteConfig::OnRemoteConfigReady.Remove(readyHandle_);
  readyHandle_ = 0;
}

void FirebaseVariantName::Start() {
  // A missing key reads as 0, so the label starts hidden unless a tester has turned it on or
  // isEnabled is set.
  showVariantName = engine::PlayerPrefs::GetInt(KEY_SHOW_VARIANT_NAME, 0) == 1;
  ShowLabel(showVariantName || isEnabled);
  const bool ready = RemoteConfig::IsReady;
  // The ready event may have fired before this component was listening, so the state is checked
  // here too.
  if (ready) UpdateVariantName();
  engine::Log::Info(engine::Format("showVariantName:{0} RemoteConfig Ready = {1}", engine::ToText(showVariantName),
                                   engine::ToText(ready)));
}

void FirebaseVariantName::OnButtonClick() {
  // Taps 1 to 9 stop here; the tenth flips the choice and the count starts again from 0. There is
  // no time limit between taps.
  if (++count < kTapsToFlip) return;
  count = 0;
  showVariantName = !showVariantName;
  // With isEnabled set the label stays visible even when the choice turns off, though the choice
  // is still stored.
  ShowLabel(showVariantName || isEnabled);
  UpdateVariantName();
  engine::PlayerPrefs::SetInt(KEY_SHOW_VARIANT_NAME, showVariantName ? 1 : 0);
  engine::PlayerPrefs::Save();
}

// The placeholder goes only to the label; the log line keeps the empty value as it is.
void FirebaseVariantName::UpdateVariantName() {
  const std::string variant = RemoteConfig::GetStringConfig(RemoteConfig::VARIANT_NAME);
  if (engine::Text* text = label.Get()) text->SetText(variant.empty() ? kNoVariant : variant);
  engine::Log::Info("UpdateVariantName:" + variant);
}

void FirebaseVariantName::ShowLabel(bool shown) {
  if (engine::Text* text = label.Get()) text->gameObject()->SetActive(shown);
}

FirebaseVariantName* FirebaseVariantName::Build(engine::GameObject* parent, engine::Vector2 position) {
  auto* root = popupkit::Rect("FirebaseVariantName", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, position, {360, 200});
  // Nothing shows of the button: the taps are a tester's secret.
  auto* buttonRect = popupkit::Rect("Button", root->gameObject(), {0.5f, 1.0f}, {0.5f, 1.0f}, {0, -60}, {360, 120});
  engine::Image* hitArea = popupkit::Fill(buttonRect, engine::Color::Clear());
  // The image is fully transparent but must still receive touches, because it is the button's
  // whole tap area.
  hitArea->SetRaycastTarget(true);
  auto* tap = buttonRect->gameObject()->AddComponent<engine::Button>();
  tap->SetTargetGraphic(hitArea);
  // The text starts empty and is filled by UpdateVariantName.
  engine::Text* text = debugkit::PlainText("Label", root->gameObject(), {0, -60}, {360, 60}, 34, debugkit::kInk, "");
  text->SetBold(true);
  text->SetOutlineColor(engine::Color::White());
  text->SetOutlineWidth(3.0f);
  // Made inactive so that the scene's fields are set before it wakes.
  root->gameObject()->SetActive(false);
  auto* variant = root->gameObject()->AddComponent<FirebaseVariantName>();
  variant->button = engine::Ref<engine::GameObject>(buttonRect->gameObject());
  variant->label = engine::Ref<engine::Text>(text);
  engine::Ref<FirebaseVariantName> self(variant);
  // The button is a separate object, so its handler checks that the component still exists.
  tap->onClick.Add([self] {
    if (FirebaseVariantName* v = self.Get()) v->OnButtonClick();
  });
  root->gameObject()->SetActive(true);
  return variant;
}
