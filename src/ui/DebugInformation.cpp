/*
 * Shows small diagnostic texts on panels and copies the full text to the clipboard on a tap.
 * Refresh has GetInformation fill the information field and then passes it to SetInformation for
 * display; each kind of panel overrides the steps it needs, so the label can differ from what is
 * copied. The ads panel also follows impression events while it is enabled. AttachDebugInformation
 * adds a panel to an existing view, and BuildDebugInformation creates a view and attaches to it in
 * the same way.
 */
#include "ui/DebugInformation.h"

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/services/AdNetworkService.h"
#include "engine/services/DeviceInfo.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "services/AdsManager.h"
#include "shell/AppOpenAdController.h"
#include "shell/RemoteConfig.h"
#include "ui/DebugPanelWidgets.h"
#include "ui/PopupWidgets.h"

// The first fill waits for Start because Attach sets the label only after the component has been
// added.
void DebugInformation::Start() {
  Refresh();
}

void DebugInformation::Refresh() {
  GetInformation();
  SetInformation(information);
}

void DebugInformation::SetInformation(const std::string& text) {
  // Without a label the text is not drawn, but information keeps its value and can still be
  // copied.
  if (engine::Text* shown = label.Get()) shown->SetText(text);
  // Rebuilds the layout at once, so the panel's size follows the new text without waiting for a
  // later layout pass.
  if (auto* rect = gameObject()->GetTransform<engine::RectTransform>())
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
}

// Copies the information field, not the label, which matters for the panels that display a prompt
// or a short form.
void DebugInformation::CopyToClipboard() {
  engine::Application::SetClipboard(information);
  engine::Log::Info("Copied to the clipboard: " + information);
}

void DeviceInformation::GetInformation() {
  information = engine::DeviceInfo::uniqueIdentifier();
}

void VariantInformation::GetInformation() {
  information = RemoteConfig::GetStringConfig(RemoteConfig::VARIANT_NAME);
  // The placeholder goes into information itself, so it is also what a tap copies.
  if (information.empty()) information = kNoVariant;
}

// Ignores the text it is given and displays the prompt instead. The stored data stays in
// information and is seen only once it is copied.
void OpenAdsInformation::SetInformation(const std::string&) {
  DebugInformation::SetInformation(kTapToCopy);
}

void OpenAdsInformation::GetInformation() {
  information = engine::PlayerPrefs::GetString(AppOpenAdController::OPEN_AD_DATA, kNoData);
}

// Skips the base sequence, because Show sets both the full and the short text from one impression.
void AdsInformation::Refresh() {
  Show(AdsManager::ImpressionData.value());
}

void AdsInformation::OnEnable() {
  engine::Ref<AdsInformation> self(this);
  // The handle is kept so that OnDisable can remove exactly this listener. Without that pairing,
  // each new enable would add another one.
  impressionHandle_ = AdsManager::OnImpressionDataUpdate.Add([self](const engine::AdImpression& impression) {
    if (AdsInformation* panel = self.Get()) panel->Show(impression);
  });
}

void AdsInformation::OnDisable() {
  AdsManager::OnImpressionDataUpdate.Remove(impressionHandle_);
  impressionHandle_ = 0;
}

void AdsInformation::GetInformation() {
  const std::optional<engine::AdImpression>& impression = AdsManager::ImpressionData.value();
  // With no impression yet the result is an empty string, while the label shows kNone.
  information = impression ? impression->ToJson() : std::string();
}

// A network "abc" with an instance "main" gives "abc : main".
std::string AdsInformation::ShortForm(const std::optional<engine::AdImpression>& impression) {
  if (!impression) return kNone;
  return impression->adNetwork + " : " + impression->instanceName;
}

// The JSON for the clipboard and the short label are set together, so a tap copies the same
// impression that is on display.
void AdsInformation::Show(const std::optional<engine::AdImpression>& impression) {
  information = impression ? impression->ToJson() : std::string();
  DebugInformation::SetInformation(ShortForm(impression));
}

namespace {

constexpr float kPadding = 24.0f;
constexpr int kFontSize = 38;

const char* Name(DebugInformationKind kind) {
  switch (kind) {
    case DebugInformationKind::Device: return "DeviceInformation";
    case DebugInformationKind::Variant: return "VariantInformation";
    case DebugInformationKind::OpenAds: return "OpenAdsInformation";
    case DebugInformationKind::Ads: return "AdsInformation";
  }
  // Reached only by a value outside the enum; the switch covers each named kind.
  return "DebugInformation";
}

// Adds a panel of type T to the view and makes the view tappable. An existing button is kept and
// merely gains the copy action. Otherwise a button is created, using the view's own image as its
// tap area or a new transparent one if it has none.
template <class T>
DebugInformation* Attach(engine::GameObject* view, engine::Text* label) {
  T* panel = view->AddComponent<T>();
  panel->label = engine::Ref<engine::Text>(label);
  engine::Button* button = view->GetComponent<engine::Button>();
  if (!button) {
    engine::Image* hitArea = view->GetComponent<engine::Image>();
    if (!hitArea) {
      hitArea = view->AddComponent<engine::Image>();
      hitArea->SetColor(engine::Color::Clear());
    }
    // An image already on the view may have been ignoring taps, so this is switched on for the old
    // and the new image alike.
    hitArea->SetRaycastTarget(true);
    button = view->AddComponent<engine::Button>();
    button->SetTargetGraphic(hitArea);
  }
  // Held as the base type, since CopyToClipboard works the same way for each kind.
  engine::Ref<DebugInformation> self(panel);
  button->onClick.Add([self] {
    if (DebugInformation* p = self.Get()) p->CopyToClipboard();
  });
  return panel;
}

}  // namespace

DebugInformation* AttachDebugInformation(engine::GameObject* view, DebugInformationKind kind, engine::Text* label) {
  switch (kind) {
    case DebugInformationKind::Device: return Attach<DeviceInformation>(view, label);
    case DebugInformationKind::Variant: return Attach<VariantInformation>(view, label);
    case DebugInformationKind::OpenAds: return Attach<OpenAdsInformation>(view, label);
    case DebugInformationKind::Ads: return Attach<AdsInformation>(view, label);
  }
  // An unknown kind returns null and leaves the view untouched.
  return nullptr;
}

DebugInformation* BuildDebugInformation(engine::GameObject* parent, DebugInformationKind kind, float width) {
  auto* rect = popupkit::Rect(std::string(Name(kind)), parent, {0.5f, 1.0f}, {0.5f, 1.0f}, {0, 0}, {width, 80});
  // With anchor and pivot at the top centre, the panel grows downwards as its text gets taller.
  // The height of 80 is only a starting value.
  rect->SetPivot({0.5f, 1.0f});
  engine::GameObject* root = rect->gameObject();
  popupkit::Fill(rect, debugkit::kPaper, "UI/Panel")->SetRaycastTarget(true);
  auto* layout = root->AddComponent<engine::VerticalLayoutGroup>();
  layout->SetPadding({kPadding, kPadding, kPadding, kPadding});
  layout->SetChildControl(true, true);
  // Only the height follows the content. The width stays as given, leaving the text the width
  // minus 48 for the padding on both sides.
  root->AddComponent<engine::ContentSizeFitter>()->SetVerticalFit(engine::ContentSizeFitter::FitMode::PreferredSize);
  auto* labelObject = engine::GameObject::CreateWith<engine::RectTransform>("Label", root);
  auto* text = labelObject->AddComponent<engine::Text>();
  text->SetFontSize(kFontSize);
  text->SetColor(debugkit::kInk);
  text->SetAlignment(engine::TextAlign::Center);
  // Taps pass through the label to the panel, where Attach puts the button.
  text->SetRaycastTarget(false);
  return AttachDebugInformation(root, kind, text);
}
