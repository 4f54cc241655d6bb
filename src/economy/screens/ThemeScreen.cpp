/*
 * Runs the theme screen from opening to the return home. Show puts up the content and the themes
 * page; the page then reports back through its events, a tap changing the cover and raising
 * OnThemSelected, and readiness scrolling to the current theme. Leaving goes through GoHome, which
 * asks StatesManager before it closes anything. Closing hides the content child and leaves the
 * root object active.
 */
#include "economy/screens/ThemeScreen.h"

#include <algorithm>
#include <utility>

#include "economy/ThemeManager.h"
#include "engine/GameObject.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/ScrollRect.h"
#include "run/GameplaySceneManager.h"
#include "services/AdsManager.h"
#include "services/AnalyticsManager.h"
#include "shell/GameSystem.h"
#include "shell/StatesManager.h"
#include "ui/AnimatedUI.h"
#include "ui/audio/SoundManager.h"

namespace {

void SetShown(const engine::Ref<engine::GameObject>& part, bool shown) {
  if (engine::GameObject* go = part.Get()) go->SetActive(shown);
}

}  // namespace

void ThemeScreen::Register() {
  instance = engine::Ref<ThemeScreen>(this);
}

void ThemeScreen::Awake() {
  Register();
  SetShown(templateHolder, false);
  for (const auto& part : animations) {
    if (part) part->SetDisappear();
  }
}

void ThemeScreen::OnEnable() {
  // These handlers capture a plain this, so OnDisable has to remove them by owner before the
  // screen goes away.
  if (ShopItemPage* page = pagesTheme.Get()) {
    page->onItemSelectEvent.Add([this](ShopItemView* cell) { OnSelectThemItem(cell); }, this);
    page->onShopReady.Add([this] { OnShopReady(); }, this);
  }
}

void ThemeScreen::OnDisable() {
  if (ShopItemPage* page = pagesTheme.Get()) {
    page->onItemSelectEvent.RemoveOwner(this);
    page->onShopReady.RemoveOwner(this);
  }
  BackPressHandler::RemoveListener(this);
}

void ThemeScreen::OnDestroy() {
  // Cleared only if it still points here, so destroying an old screen does not unregister a newer
  // one.
  if (instance.Get() == this) instance = engine::Ref<ThemeScreen>();
}

void ThemeScreen::Show(std::function<void()> closeCallbackThemeScreen) {
  closeCallback = std::move(closeCallbackThemeScreen);
  AdsManager::ResetLastFsImpressionFromScreen();
  BackPressHandler::AddListener(this);
  gameObject()->SetActive(true);
  AnalyticsManager::SetAdLocation(AdsLocation::theme);
  // The cover starts from the saved theme, so a theme merely previewed on an earlier visit is not
  // kept.
  SetCoverBackGround(engine::PlayerPrefs::GetString(ThemeManager::CURRENT_THEME, ""));
  SetShown(content, true);
  OnThemeOpen.Invoke();
  for (const auto& part : animations) {
    if (part) part->Appear();
  }
  OnShowPage();
}

void ThemeScreen::OnShowPage() {
  if (ShopItemPage* page = pagesTheme.Get()) page->Show();
  OnThemeIndexChanged.Invoke();
}

void ThemeScreen::HideUI() {
  SoundManager::PlayClickSfx();
  AnalyticsManager::LogHomeButtonEvent(HomeButtonLocation::theme, nullptr, nullptr);
  GoHome();
}

bool ThemeScreen::OnBackPress() {
  HideUI();
  return false;
}

void ThemeScreen::GoHome() {
  // Closing first and then being refused would leave the Theme state with no screen to leave it.
  StatesManager* machine = StatesManager::instance.Get();
  if (!machine || !machine->ChangeToHome(false, nullptr)) {
    GameSystem::Log("ThemeScreen: Home was refused; the theme screen stays open", LogLevel::Warning);
    return;
  }
  if (ShopItemPage* page = pagesTheme.Get()) page->Hide();
  // The callback is taken out of the field before it runs, so it fires once per Show and a new one
  // set during the call is not wiped afterwards.
  if (std::function<void()> callback = std::exchange(closeCallback, nullptr)) callback();
  // Needed here as well as in OnDisable, because closing does not deactivate the root object.
  BackPressHandler::RemoveListener(this);
  OnThemeClose.Invoke();
  SetShown(content, false);
  if (GameplaySceneManager* scene = GameplaySceneManager::instance.Get()) scene->TurnOffShelfHighlights();
  for (const auto& part : animations) {
    if (part) part->SetDisappear();
  }
}

// Exactly one cover is on after this call. Any id other than the three named ones shows the
// default cover.
void ThemeScreen::SetCoverBackGround(const std::string& theme) {
  const bool spring = theme == "Spring";
  const bool winter = theme == "Winter";
  const bool beach = theme == "Beach";
  SetShown(springCover, spring);
  SetShown(winterCover, winter);
  SetShown(beachCover, beach);
  SetShown(defaultCover, !spring && !winter && !beach);
}

void ThemeScreen::OnSelectThemItem(ShopItemView* itemView) {
  if (!itemView || !itemView->GetData()) return;
  auto theme = std::dynamic_pointer_cast<ThemeItemData>(itemView->GetData());
  // Only NotAvailable themes are ignored here; other themes that are not yet owned still change
  // the cover and raise the event.
  if (!theme || theme->unlockType == ItemUnlockType::NotAvailable) return;
  SetCoverBackGround(theme->id);
  OnThemSelected.Invoke(false, theme->id);
}

void ThemeScreen::OnShopReady() {
  FocusSelectedTheme(ThemeManager::CurrentTheme());
}

// Assumes two cells per row. With 10 cells, index 4 gives row 3 and 1 - 3 / 5 = 0.4. With 9 cells,
// index 8 gives row 5 and 1 - 5 / 4.5, which is below zero and is clamped to 0. Index 0, 1 or a
// negative one stays at the top, as does a page without cells.
float ThemeScreen::FocusPosition(int index, int cellCount) {
  if (cellCount <= 0) return 1.0f;
  const int row = index <= 1 ? 0 : index / 2 + 1;
  // A short last row can ask for a little past the bottom.
  return std::clamp(1.0f - static_cast<float>(row) / (static_cast<float>(cellCount) * 0.5f), 0.0f, 1.0f);
}

void ThemeScreen::FocusSelectedTheme(const ShopItemDataPtr& selectedTheme) {
  ShopItemPage* page = pagesTheme.Get();
  engine::ScrollRect* scroll = page ? page->GetScrollReact() : nullptr;
  // Rows that fit the view have nowhere to scroll to.
  if (!scroll || !page->IsTallerThanView()) return;
  scroll->SetVerticalNormalizedPosition(
      FocusPosition(page->GetIndexOfShopItemData(selectedTheme), page->CountBuiltCells()));
}

// Both are checked because after GoHome the root can be active while the content is hidden.
bool ThemeScreen::IsShown() const {
  engine::GameObject* body = content.Get();
  return gameObject()->activeInHierarchy() && body && body->activeInHierarchy();
}

void ThemeScreen::SetSpecialShelf(ShelfType shelfType, bool isShow) {
  ShopItemPage::SetSpecialShelf(shelfType, isShow);
}

void ThemeScreen::SetEventShelfThemeTemplate(ShopItemPage::ShelfTemplate shelfTemplate) {
  ShopItemPage::SetEventShelfThemeTemplate(std::move(shelfTemplate));
}

void ThemeScreen::SetThemeEvent(const std::string& id, int indexShow) {
  ShopItemPage::SetThemeEventData(id, indexShow);
}
