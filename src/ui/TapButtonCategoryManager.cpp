/*
 * Builds a scrolling bar with one tab for each song category and reports the chosen category by
 * name. BuildSongCategoryBar sets up the objects and the tab template, but tabs appear only when
 * ReloadCategories runs; it replaces the old ones, hides advanced categories outside admin mode
 * and fits the bar's width. Taps and SelectButton meet in OnTabSelected, which unselects the other
 * categories, scrolls and raises OnSelectedChange. Tabs are matched by category text throughout,
 * not by position.
 */
#include "ui/TapButtonCategoryManager.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/routine/Routine.h"
#include "engine/routine/Waits.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "shell/GameSystem.h"
#include "shell/LogLevel.h"
#include "shell/SettingManager.h"
#include "songs/SongManager.h"
#include "ui/PopupWidgets.h"
#include "ui/StateWidgets.h"
#include "ui/TabButton.h"
#include "ui/base/NotificationCount.h"

std::string ToText(CategorySong category) {
  switch (category) {
    case CategorySong::Wexocats: return "Wexocats";
    case CategorySong::Instrumental: return "Instrumental";
    case CategorySong::Test: return "Test";
  }
  // A value outside the enum becomes its number as text.
  return std::to_string(static_cast<int>(category));
}

void TapButtonCategoryManager::Awake() {
  // A list that was already filled in is kept; the defaults serve only an empty one.
  if (advancedCategories.empty()) {
    advancedCategories = {SongManager::CATEGORY_TEST.value(), SongManager::CATEGORY_LOCAL.value(), CATEGORY_TUTORIAL};
  }
}

void TapButtonCategoryManager::Start() {
  listCategories = SongManager::GetListSongCategory();
}

void TapButtonCategoryManager::OnDestroy() {
  for (const auto& ref : listButtonsCategory) {
    if (TabButton* tab = ref.Get()) tab->onSelected.RemoveOwner(this);
  }
}

bool TapButtonCategoryManager::IsAdvancedCategory(const std::string& category) const {
  return std::find(advancedCategories.begin(), advancedCategories.end(), category) != advancedCategories.end();
}

void TapButtonCategoryManager::RemoveTabs() {
  for (auto it = listButtonsCategory.rbegin(); it != listButtonsCategory.rend(); ++it) {
    TabButton* tab = it->Get();
    if (!tab) continue;
    // The listener goes before the object does, so a tab on its way out can no longer report a
    // selection here.
    tab->onSelected.RemoveOwner(this);
    engine::GameObject::Destroy(tab->gameObject());
  }
  listButtonsCategory.clear();
}

// Rebuilds the bar from the current category list. The new tabs all start unselected, so a caller
// that wants one chosen must call SelectButton afterwards.
bool TapButtonCategoryManager::ReloadCategories() {
  listCategories = SongManager::GetListSongCategory();
  RemoveTabs();
  // Without a scroll content the tabs go directly under this object.
  engine::GameObject* content = contentScrollView ? contentScrollView->gameObject() : gameObject();
  const bool admin = SettingManager::IsAdmin();
  for (const std::string& name : listCategories) {
    engine::GameObject* made = templateTab ? templateTab(content) : nullptr;
    TabButton* tab = made ? made->GetComponent<TabButton>() : nullptr;
    if (!tab) {
      GameSystem::Log("TapButtonCategoryManager: the template makes no tab for " + name, LogLevel::Error);
      // An object without a TabButton is thrown away and its category skipped; the other tabs are
      // still made.
      if (made) engine::GameObject::Destroy(made);
      continue;
    }
    made->SetActive(true);
    tab->UpdateSize(sizeNormal);
    tab->UnSelect();
    tab->onSelected.Add([this](TabButton* selected) { OnTabSelected(selected); }, this);
    tab->category = name;
    SetIcon(*tab);
    tab->SetLabelName(name);
    if (NotificationCount* badge = tab->notificationCount.Get()) badge->SetSongCategoryNotificationCount(name);
    // The tab stays in the list even when hidden, so UpdateCategoriesVisibility can show it later
    // without a rebuild.
    if (IsAdvancedCategory(name)) made->SetActive(admin);
    listButtonsCategory.push_back(tab);
  }
  // The wait for the layout is a routine on this component, so it is used only while the component
  // is active; otherwise the widths are taken as they stand.
  if (isActiveAndEnabled()) {
    engine::StartRoutine(this, FitWidthNextFrame());
  } else {
    FitWidth();
  }
  return true;
}

void TapButtonCategoryManager::SetIcon(TabButton& tab) const {
  for (const SongCategorySongImageControl& entry : listImageCategorySong) {
    // The texts must match exactly. A category without an entry keeps the icon its template gave
    // it.
    if (tab.category == ToText(entry.categorySong)) tab.SetImage(entry.imgActive);
  }
}

// The tabs' widths are known once the layout has run.
engine::Routine TapButtonCategoryManager::FitWidthNextFrame() {
  co_await engine::NextFrame();
  FitWidth();
}

// Makes the bar as wide as its shown tabs, up to the full width. Four shown tabs of 300 need 1200,
// so a full width of 1080 limits the bar to 1080, while two give 600.
void TapButtonCategoryManager::FitWidth() {
  float width = 0.0f;
  for (const auto& ref : listButtonsCategory) {
    TabButton* tab = ref.Get();
    if (tab && tab->gameObject()->activeSelf()) width += tab->Rect()->width();
  }
  if (engine::RectTransform* full = fullSizeRect.Get()) width = std::min(width, full->width());
  if (auto* own = gameObject()->GetTransform<engine::RectTransform>()) {
    own->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, width);
  }
}

void TapButtonCategoryManager::OnTabSelected(TabButton* tab) {
  if (!tab) return;
  for (const auto& ref : listButtonsCategory) {
    TabButton* other = ref.Get();
    // Compared by category and not by object, so several tabs of one category can stay selected
    // together.
    if (!other || other->category == tab->category) continue;
    other->UnSelect();
    other->UpdateSize(sizeNormal);
  }
  // Only height and scroll are handled here; the tab has its selected look from TabButton itself.
  tab->UpdateSize(sizeActive);
  ScrollTo(tab->category);
  OnSelectedChange.Invoke(tab->category);
}

// Scrolls by the tab's place in the list, from 0 for the first to 1 for the last: the third of
// five tabs has index 2 and goes to 2 / 4 = 0.5. An unknown category leaves the scroll alone.
void TapButtonCategoryManager::ScrollTo(const std::string& category) {
  engine::ScrollRect* scroll = scrollRect.Get();
  if (!scroll) return;
  const size_t count = listButtonsCategory.size();
  size_t index = 0;
  while (index < count && !(listButtonsCategory[index] && listButtonsCategory[index]->category == category)) ++index;
  if (index == count) return;
  // A single tab has nowhere to scroll.
  const float position = count > 1 ? static_cast<float>(index) / static_cast<float>(count - 1) : 0.0f;
  scroll->SetHorizontalNormalizedPosition(position);
}

void TapButtonCategoryManager::SelectButton(const std::string& categoryName) {
  std::string name = categoryName;
  // An empty name asks for the category of the last selected song, or the default category when
  // there is no such song.
  if (name.empty()) {
    const std::vector<SongRef>& selected = SongManager::listSelectedSong;
    name = selected.empty() || !selected.back() ? SongManager::CATEGORY_DEFAULT.value() : selected.back()->category;
  }
  std::vector<TabButton*> matches;
  for (const auto& ref : listButtonsCategory) {
    if (ref && ref->category == name) matches.push_back(ref.Get());
  }
  if (matches.empty()) {
    // The remembered category may be gone (or hidden from the list); an empty song list helps no one.
    for (const auto& ref : listButtonsCategory) {
      if (ref && ref->gameObject()->activeSelf()) {
        matches.push_back(ref.Get());
        break;
      }
    }
    if (matches.empty()) {
      GameSystem::Log("TapButtonCategoryManager: no tab to select for " + name, LogLevel::Warning);
      return;
    }
    GameSystem::Log("TapButtonCategoryManager: no tab for " + name + ", selecting " + matches.front()->category,
                    LogLevel::Warning);
  }
  for (TabButton* tab : matches) {
    // The tab's own event stays silent and OnTabSelected is called by hand, so there is no click
    // sound but OnSelectedChange is still raised, once for each matching tab.
    tab->Select(false);
    OnTabSelected(tab);
  }
}

void TapButtonCategoryManager::UpdateCategoriesVisibility(bool isAdmin) {
  for (const auto& ref : listButtonsCategory) {
    if (ref && IsAdvancedCategory(ref->category)) ref->gameObject()->SetActive(isAdmin);
  }
}

void TapButtonCategoryManager::CheckEnableScrolling() {
  engine::ScrollRect* scroll = scrollRect.Get();
  if (!scroll) return;
  // Counts tabs that are active together with all their parents, so under a hidden bar the count
  // is 0 and scrolling is turned off. Call this while the bar is showing.
  const auto shown =
      std::count_if(listButtonsCategory.begin(), listButtonsCategory.end(),
                    [](const engine::Ref<TabButton>& t) { return t && t->gameObject()->activeInHierarchy(); });
  // Two tabs stay fixed; the third makes the bar scroll.
  scroll->horizontal = shown > 2;
  scroll->vertical = false;
}

bool TapButtonCategoryManager::IsDataChanged(const std::vector<std::string>& categories) const {
  // Order counts too: the same names in another order are a change. The comparison is with the
  // list last read by Start or ReloadCategories.
  return categories != listCategories;
}

namespace {

constexpr float kTabWidth = kSongCategoryTabWidth;
constexpr engine::Color kTabInk = popupkit::kInk;
constexpr engine::Color kTabSelectedInk = engine::Color::White();

// One tab as the scene's template holds it: the tab picture with a toggle, an icon above a label,
// and a song-category badge in the corner.
engine::GameObject* BuildCategoryTab(engine::GameObject* parent, float height) {
  engine::Image* back = popupkit::Picture("CategoryTab", parent, "UI/Tab", {0, 0}, {kTabWidth, height});
  // The back picture takes the taps for the whole tab.
  back->SetRaycastTarget(true);
  engine::GameObject* root = back->gameObject();
  auto* toggle = root->AddComponent<engine::Toggle>();
  toggle->SetTargetGraphic(back);

  auto* look = root->AddComponent<SpriteStates>();
  look->spriteActive = popupkit::Sprite("UI/TabSelected");
  look->spriteInActive = popupkit::Sprite("UI/Tab");
  look->_image = back;

  // The icon on the left, the name beside it: the two never overlap at either size.
  engine::Image* icon = popupkit::Picture("Icon", root, "UI/Icons/MusicNote", {-kTabWidth / 2 + 75, 0},
                                          {TabButton::SIZE_IMAGE_UNSELECTED, TabButton::SIZE_IMAGE_UNSELECTED});
  icon->SetPreserveAspect(true);

  // One line high, so a long name shrinks instead of wrapping.
  engine::RectTransform* labelRect = popupkit::Rect("Label", root, {0, 0.5f}, {1, 0.5f}, {66, 0}, {-164, 56});
  // The label begins 148 from the tab's left edge and ends 16 before the right one. The icon's
  // centre is 75 from the left, so even at the selected size of 130 it ends at 140, 8 short of the
  // label.
  auto* label = labelRect->gameObject()->AddComponent<engine::Text>();
  label->SetAlignment(engine::TextAlign::Center);
  label->SetBold(true);
  label->SetFontSize(TabButton::SIZE_TEXT_UNSELECTED);
  label->SetResizeTextForBestFit(true);
  label->SetResizeTextMinSize(24);
  label->SetResizeTextMaxSize(TabButton::SIZE_TEXT_SELECTED);
  // Off, so a tap on the text reaches the back picture and its toggle.
  label->SetRaycastTarget(false);

  auto* colors = root->AddComponent<ColorState>();
  colors->graphic = label;
  colors->colorActive = kTabSelectedInk;
  colors->colorInActive = kTabInk;
  // The same ink as the inactive colour, so a restore without an earlier swap changes nothing.
  colors->defaultInActiveColor = kTabInk;

  engine::Image* badge = popupkit::Picture("Badge", root, "UI/Badge", {kTabWidth / 2 - 30, height / 2 - 24}, {56, 56});
  engine::RectTransform* numberRect = popupkit::Stretched("Number", badge->gameObject());
  auto* number = numberRect->gameObject()->AddComponent<engine::Text>();
  number->SetAlignment(engine::TextAlign::Center);
  number->SetBold(true);
  number->SetFontSize(30);
  number->SetRaycastTarget(false);
  // On the tab, not the badge, so a hidden badge still hears the recounts.
  auto* count = root->AddComponent<NotificationCount>();
  count->type = NotificationType::SongCategory;
  count->badge = badge->gameObject();
  count->number = number;
  badge->gameObject()->SetActive(false);

  // Added last, when the Toggle and the ColorState that TabButton looks up on its own object are
  // already there.
  auto* tab = root->AddComponent<TabButton>();
  tab->spriteStates = {look};
  tab->tmpLabel = label;
  tab->icon = icon;
  tab->notificationCount = count;
  return root;
}

}  // namespace

TapButtonCategoryManager* BuildSongCategoryBar(engine::GameObject* parent, float height) {
  auto* parentRect = parent ? parent->GetTransform<engine::RectTransform>() : nullptr;
  // Without a parent rect the bar falls back to 1080 units.
  const float fullWidth = parentRect ? parentRect->width() : 1080.0f;
  engine::RectTransform* barRect =
      popupkit::Rect("SongCategoryBar", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {fullWidth, height});
  engine::GameObject* bar = barRect->gameObject();
  // The scroll view's hit area.
  auto* hit = bar->AddComponent<engine::Image>();
  // Fully transparent: it is there to be hit, not seen.
  hit->SetColor(engine::Color(1, 1, 1, 0));

  engine::RectTransform* content = popupkit::Rect("Content", bar, {0, 0}, {0, 1}, {0, 0}, {0, 0});
  // The content starts with no width and is widened by the fitter as tabs arrive; the pivot on its
  // left edge makes it grow to the right.
  content->SetPivot({0, 0.5f});
  auto* row = content->gameObject()->AddComponent<engine::HorizontalLayoutGroup>();
  row->SetChildAlignment(engine::TextAnchor::MiddleLeft);
  auto* fitter = content->gameObject()->AddComponent<engine::ContentSizeFitter>();
  fitter->SetHorizontalFit(engine::ContentSizeFitter::FitMode::PreferredSize);

  auto* scroll = bar->AddComponent<engine::ScrollRect>();
  scroll->SetContent(content);
  scroll->vertical = false;
  scroll->movementType = engine::ScrollRect::MovementType::Clamped;

  auto* manager = bar->AddComponent<TapButtonCategoryManager>();
  manager->scrollRect = scroll;
  manager->contentScrollView = content;
  manager->fullSizeRect = parentRect ? parentRect : barRect;
  // The height is read at each call, so a changed sizeNormal applies to tabs made afterwards. The
  // plain pointer is held by the manager's own member.
  manager->templateTab = [manager](engine::GameObject* under) { return BuildCategoryTab(under, manager->sizeNormal); };
  manager->listImageCategorySong = {
      {CategorySong::Wexocats, popupkit::Sprite("UI/Icons/Songs")},
      {CategorySong::Instrumental, popupkit::Sprite("UI/Icons/MusicNote")},
      {CategorySong::Test, popupkit::Sprite("UI/Icons/Settings")},
  };
  return manager;
}
