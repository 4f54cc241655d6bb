/*
 * Runs the shop from opening to closing: it builds the rows of the cat and food pages, feeds them
 * to the recycling lists and passes taps on to the cats in the scene. Show starts FirstPage, which
 * opens page 0 through OnPageChanged; SelectedPage then rebuilds the item lists and rows before
 * the list reloads and asks for cells through GetCellView. BindRow leads taps in those cells back
 * to OnItemSelect. A chosen cat is only a preview, held for the left or right side, until HideUI
 * saves the owned ones and undoes the locked ones.
 */
#include "economy/screens/ShopScreen.h"

#include <algorithm>
#include <cmath>

#include "economy/ShopManager.h"
#include "economy/screens/ShopItemPage.h"
#include "economy/screens/SwipeControl.h"
#include "engine/GameObject.h"
#include "engine/routine/Waits.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/system/Random.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "run/CatCharacter.h"
#include "run/CatSkinSetup.h"
#include "run/CharacterAnimation.h"
#include "run/GameplaySceneManager.h"
#include "services/AdsManager.h"
#include "services/AnalyticsManager.h"
#include "shell/DeepLinkManager.h"
#include "shell/GameSystem.h"
#include "shell/RemoteConfig.h"
#include "shell/StatesManager.h"
#include "songs/SongInfo.h"
#include "songs/SongManager.h"
#include "ui/AnimatedUI.h"
#include "ui/PopupManager.h"
#include "ui/TabButtonManager.h"
#include "ui/audio/SoundManager.h"
#include "ui/base/NotificationCount.h"

using GameState = StatesManager::GameState;

namespace {

void Debug(const std::string& line) {
  GameSystem::Log(line, LogLevel::Debug);
}

void Error(const std::string& line) {
  GameSystem::Log(line, LogLevel::Error);
}

// Adds the id with its position, or replaces the position of an id already there.
void SetPosition(std::vector<std::pair<std::string, int>>& registry, const std::string& id, int index) {
  for (auto& entry : registry) {
    if (entry.first == id) {
      entry.second = index;
      return;
    }
  }
  registry.emplace_back(id, index);
}

// Moves the item of each registered id to its position. An id that names no item, or a position
// outside the list, is logged and skipped, so the item stays where the catalogue puts it.
template <class T, class Lookup>
void ApplyPositions(std::vector<std::shared_ptr<T>>& items, const std::vector<std::pair<std::string, int>>& registry,
                    Lookup lookup, const char* what) {
  // Entries are applied in registry order, each to the list the earlier ones left behind, so a
  // later insertion can push an earlier item along.
  for (const auto& [id, index] : registry) {
    // -1 means the item keeps its catalogue place.
    if (index == -1) continue;
    std::shared_ptr<T> item = lookup(id);
    if (!item) {
      Error(std::string("ShopScreen: ") + what + " " + id + " is not in the catalogue; its position is skipped");
      continue;
    }
    const std::string& wanted = id;
    // The item may be in the catalogue but not in this list, as when event items were left out. It
    // is then inserted instead of moved.
    auto at = std::find_if(items.begin(), items.end(),
                           [&wanted](const std::shared_ptr<T>& i) { return i && i->id == wanted; });
    // The range is checked against the list without the item. With 10 items including this one,
    // positions 0 to 9 are valid; if it is not among them, 0 to 10 are, and 10 appends it.
    const int sizeWithout = static_cast<int>(items.size()) - (at != items.end() ? 1 : 0);
    if (index < 0 || index > sizeWithout) {
      Error(std::string("ShopScreen: position ") + std::to_string(index) + " of " + what + " " + id +
            " is outside the list of " + std::to_string(sizeWithout) + "; skipped");
      continue;
    }
    // Erased first, so the index counts places in the shortened list.
    if (at != items.end()) items.erase(at);
    items.insert(items.begin() + index, item);
  }
}

// Fills the last row with the coming-soon record, when the catalogue has one.
template <class T>
void PadLastRow(std::vector<std::shared_ptr<T>>& items, int perRow, const std::shared_ptr<T>& filler,
                const char* what) {
  // With 10 items and 3 per row, 1 is left over and two fillers are added. An empty list or a full
  // last row gets none. perRow must be at least 1, which the callers ensure.
  const int rest = static_cast<int>(items.size()) % perRow;
  if (rest == 0) return;
  if (!filler) {
    GameSystem::Log(std::string("ShopScreen: no coming-soon ") + what + "; the last row stays short",
                    LogLevel::Warning);
    return;
  }
  // Each added place points to the same filler record.
  for (int i = rest; i < perRow; ++i) items.push_back(filler);
}

// Rounds up: 10 items at 3 per row give (10 + 2) / 3 = 4 rows, 9 give 3 and none give 0. perRow
// must not be 0.
int RowsOf(size_t count, int perRow) {
  return static_cast<int>((count + static_cast<size_t>(perRow) - 1) / static_cast<size_t>(perRow));
}

// A row record carries only its kind. The items in it are found later from the row's position, so
// rows of one kind can share an id.
std::shared_ptr<ItemBaseData> Row(ShelfType kind, ListItemType type) {
  auto row = std::make_shared<ItemBaseData>();
  row->id = "Shelf_" + ToText(kind);
  row->itemType = type;
  return row;
}

bool IsEventRow(const std::shared_ptr<ItemBaseData>& row) {
  return row && (row->itemType == ListItemType::ShelfEventCharacter || row->itemType == ListItemType::ShelfEventFood);
}

}  // namespace

// ---- Life ----

void ShopScreen::Awake() {
  // The first screen stays the instance; a second one returns before it changes anything.
  if (instance && instance.Get() != this) {
    Error("ShopScreen: a second shop screen is ignored");
    return;
  }
  instance = engine::Ref<ShopScreen>(this);
  if (engine::GameObject* holder = templatesHolder.Get()) holder->SetActive(false);
  HideArrowAnimation();
  SetDisappear(animations);
}

void ShopScreen::Start() {
  // Done before any page is built, since the number of rows depends on this count.
  ReadCharactersPerRow();
  FindSceneCats();
  RegisterTemplates();
  UpdateListShelfItemSize();
}

void ShopScreen::OnDestroy() {
  // Kills the tweens tagged with this screen, such as the pending automatic switch.
  engine::Tweens::Kill(this);
  // An ignored second screen must not clear the reference to the first.
  if (instance.Get() == this) instance.Reset();
}

// Every handler is added with this screen as its owner. OnDisable removes them by that owner, so
// enabling the screen again does not double them.
void ShopScreen::OnEnable() {
  if (TabButtonManager* tabs = tabButtonManager.Get()) {
    tabs->OnSelectedChange.Add([this](int index, bool logEvent) { OnPageChanged(index, logEvent); }, this);
  }
  DeepLinkManager::onDeepLinkSong.Add([this](std::shared_ptr<SongInfo> song) { OnDeepLinkSong(song); }, this);
  DeepLinkManager::onDeepLinkNavigate.Add([this](DeeplinkScreen target) { OnDeepLinkNavigate(target); }, this);
  if (SwipeControl* swipe = swipeControl.Get()) {
    swipe->onClick.Add([this](engine::Vector2 point) { OnCharacterClick(point); }, this);
    swipe->onMove.Add([this](float delta) { InvokeCharacterMove(delta); }, this);
    swipe->onStart.Add([this] { InvokeSwipeStart(); }, this);
    swipe->onStop.Add([this] { InvokeSwipeStop(); }, this);
    // A swipe to the left brings in what lies on the right, so the directions are crossed.
    swipe->onSwipeLeft.Add([this] { SelectRight(); }, this);
    swipe->onSwipeRight.Add([this] { SelectLeft(); }, this);
  }
}

void ShopScreen::OnDisable() {
  if (TabButtonManager* tabs = tabButtonManager.Get()) tabs->OnSelectedChange.RemoveOwner(this);
  DeepLinkManager::onDeepLinkSong.RemoveOwner(this);
  DeepLinkManager::onDeepLinkNavigate.RemoveOwner(this);
  if (SwipeControl* swipe = swipeControl.Get()) {
    swipe->onClick.RemoveOwner(this);
    swipe->onMove.RemoveOwner(this);
    swipe->onStart.RemoveOwner(this);
    swipe->onStop.RemoveOwner(this);
    swipe->onSwipeLeft.RemoveOwner(this);
    swipe->onSwipeRight.RemoveOwner(this);
  }
  // The listener is added in Show, not in OnEnable; removing it here covers a screen disabled
  // without going through HideUI.
  BackPressHandler::RemoveListener(this);
}

void ShopScreen::ReadCharactersPerRow() {
  const int perRow = RemoteConfig::GetIntConfig(RemoteConfig::CHARACTER_PER_ROW);
  // A row cannot hold fewer than one cat, so such a value is logged and the present count stays.
  if (perRow < 1) {
    Error("ShopScreen: character_per_row " + std::to_string(perRow) + " is not a count; " +
          std::to_string(numberCharactersPerRow) + " per row stay");
    return;
  }
  numberCharactersPerRow = perRow;
}

// Called from both Start and Show, because the gameplay scene may not exist yet at the first call.
// References already found are kept.
void ShopScreen::FindSceneCats() {
  GameplaySceneManager* scene = GameplaySceneManager::instance.Get();
  if (!scene) return;
  if (!_leftCatSkin) {
    if (CatCharacter* cat = scene->LeftCharacter()) _leftCatSkin = cat->skinSetup;
  }
  if (!_rightCatSkin) {
    if (CatCharacter* cat = scene->RightCharacter()) _rightCatSkin = cat->skinSetup;
  }
}

CatSkinSetup* ShopScreen::CatSkin(bool isLeft) const {
  return (isLeft ? _leftCatSkin : _rightCatSkin).Get();
}

void ShopScreen::RegisterTemplates() {
  // A second call would register the templates again.
  if (templatesRegistered_) return;
  templatesRegistered_ = true;
  engine::Ref<ShopScreen> self(this);
  const auto ordinary = [self](engine::GameObject* parent) -> engine::RecyclingListViewCell* {
    ShopScreen* screen = self.Get();
    if (!screen || !screen->shelfTemplate) {
      Error("ShopScreen: no shelf row template");
      return nullptr;
    }
    return screen->shelfTemplate(parent);
  };
  // The event templates are read when a row is made: event code sets them while the lists live.
  const auto eventRow = [](bool isCharacter) {
    return [isCharacter](engine::GameObject* parent) -> engine::RecyclingListViewCell* {
      // The shared template is looked up at this moment, so one set after registration is still
      // used.
      const auto& make = isCharacter ? eventShelfCharacterTemplate.value() : eventShelfFoodTemplate.value();
      if (!make) {
        Error(std::string("ShopScreen: no event ") + (isCharacter ? "character" : "food") + " shelf template");
        return nullptr;
      }
      return make(parent);
    };
  };
  // Both lists get all three templates. The data source is set last, so a list cannot ask for rows
  // before their templates are known.
  for (engine::RecyclingListView* list :
       {listShelfItemShopContainCharacter.Get(), listShelfItemShopContainFood.Get()}) {
    if (!list) continue;
    list->RegisterTemplate(kShelfKey, ordinary);
    list->RegisterTemplate(kEventCharacterKey, eventRow(true));
    list->RegisterTemplate(kEventFoodKey, eventRow(false));
    list->SetDataSource(this);
  }
}

// ---- Opening and closing ----

void ShopScreen::ShowAdsShopScreen(std::function<void()> callback) {
  // Stored before the interstitial, because the Show() that follows takes no argument and leaves
  // the stored callback alone. The shop opens whatever result the interstitial reports.
  closeCallback = std::move(callback);
  engine::Ref<ShopScreen> self(this);
  AdsManager::ShowInterstitial(
      [self](bool) {
        if (ShopScreen* screen = self.Get()) screen->Show();
      },
      false);
}

void ShopScreen::Show(std::function<void()> callback) {
  closeCallback = std::move(callback);
  Show();
}

void ShopScreen::Show() {
  AdsManager::ResetLastFsImpressionFromScreen();
  BackPressHandler::AddListener(this);
  gameObject()->SetActive(true);
  AnalyticsManager::SetAdLocation(AdsLocation::shop);
  // Set before FirstPage and the automatic switch are started, as both check it after their delay.
  isOpen_ = true;
  closePending_ = false;
  FindSceneCats();

  // Starts from the saved choice, so previews left from an earlier visit are dropped.
  currentCharacterLeft = ShopManager::GetCurrentCharacter(true);
  currentCharacterRight = ShopManager::GetCurrentCharacter(false);
  currentFoodId = ShopManager::GetCurrentFoodId();

  HideArrowAnimation();
  if (engine::GameObject* body = content.Get()) body->SetActive(true);
  OnShopOpen->Invoke();

  PlayAppear(animations);
  // The parts of both pages stay hidden until FirstPage opens a page and makes its own parts
  // appear.
  SetDisappear(listAnimatedUICharacters);
  SetDisappear(listAnimatedUIFoods);

  // Stops a loop left from an earlier opening, so that only one picks actions at a time.
  engine::StopRoutine(currentCoroutine);
  currentCoroutine = engine::StartRoutine(this, RandomCatActions());

  // Shows once that there is a second cat, by switching to the right side after a short delay. The
  // flag is saved before the delay starts, so the switch is not scheduled again even if the shop
  // closes early.
  if (engine::PlayerPrefs::GetInt(SHOP_AUTO_SWITCH, 0) == 0) {
    engine::PlayerPrefs::SetInt(SHOP_AUTO_SWITCH, 1);
    engine::PlayerPrefs::Save();
    engine::Ref<ShopScreen> self(this);
    // Tagged with this screen, so HideUI and OnDestroy can cancel it.
    engine::Tweens::DelayedCall(
        kAutoSwitchDelay,
        [self] {
          if (ShopScreen* screen = self.Get(); screen && screen->isOpen_) screen->SelectRight();
        },
        true)
        .SetId(this);
  }

  engine::StartRoutine(this, FirstPage());
  NotificationCount::UpdateAll();
}

// Opens page 0 after a short wait in real time, which a changed game speed does not stretch.
engine::Routine ShopScreen::FirstPage() {
  co_await engine::WaitForSecondsRealtime(kFirstPageDelay);
  // The shop may have been closed during the wait.
  if (!isOpen_) co_return;
  if (TabButtonManager* tabs = tabButtonManager.Get()) tabs->SelectButton(0);
  // Called directly as well, so the page is filled even without a tab manager. The false keeps
  // this automatic opening out of the click analytics.
  OnPageChanged(0, false);
}

// Starts the close, while HideUI finishes it after the interstitial. Until then isOpen_ stays true
// and closePending_ turns further calls away.
void ShopScreen::Hide() {
  // One close at a time: a second tap while the interstitial is pending changes nothing.
  if (!isOpen_ || closePending_) return;
  closePending_ = true;
  DisappearAllAnimatedUI();
  engine::Ref<ShopScreen> self(this);
  AdsManager::ShowInterstitial(
      [self](bool) {
        if (ShopScreen* screen = self.Get()) screen->HideUI();
      },
      false);
}

void ShopScreen::DisappearAllAnimatedUI() {
  for (const auto* list : {&listAnimatedUICharacters, &listAnimatedUIFoods}) {
    for (const auto& part : *list) {
      if (AnimatedUI* a = part.Get()) a->Disappear();
    }
  }
}

// Finishes the close in one go: callbacks first, then the body is hidden and its activity stopped,
// then both sides are settled, and the change to home comes last so that the cats are already
// right there.
void ShopScreen::HideUI() {
  if (!isOpen_) {
    Debug("ShopScreen.HideUI: the shop is not open");
    return;
  }
  // Cleared before the callbacks run, so a Hide or HideUI called from one of them returns at once.
  isOpen_ = false;
  closePending_ = false;
  engine::Tweens::Kill(this);
  if (closeCallback) closeCallback();
  BackPressHandler::RemoveListener(this);
  OnShopClose->Invoke();

  if (engine::GameObject* body = content.Get()) body->SetActive(false);
  if (GameplaySceneManager* scene = GameplaySceneManager::instance.Get()) scene->TurnOffShelfHighlights();
  SetDisappear(animations);
  engine::StopRoutine(currentCoroutine);
  currentCoroutine = {};
  // A drag cut short by the close would otherwise leave this set.
  characterMoving = false;
  if (SwipeControl* swipe = swipeControl.Get()) swipe->SetEnabled(false);

  CommitSide(true);
  CommitSide(false);

  // The next opening then starts on the left, since ShowCharacterPage treats None as Left.
  _selectedCat = CatIndex::None;
  if (StatesManager* machine = StatesManager::instance.Get()) machine->ChangeToHome(false);
}

// Settles one side when the shop closes. An owned preview becomes the saved cat; a locked or
// missing one is replaced on the figure by the saved cat, so a cat that was only tried on never
// leaves the shop.
void ShopScreen::CommitSide(bool isLeft) {
  const CharacterDataPtr pending = isLeft ? currentCharacterLeft.value() : currentCharacterRight.value();
  if (pending && ShopManager::IsItemUnlocked(*pending, false)) {
    ShopManager::SetCurrentCharacter(pending, isLeft);
    return;
  }
  // A locked preview is undone quietly.
  if (CatSkinSetup* skin = CatSkin(isLeft)) skin->SetCatSkin(ShopManager::GetCurrentCharacter(isLeft), true);
}

void ShopScreen::GoBack() {
  AnalyticsManager::LogHomeButtonEvent(HomeButtonLocation::shop, nullptr, nullptr);
  Hide();
}

// The back key takes the same path as the home button, including its analytics event.
bool ShopScreen::OnBackPress() {
  GoBack();
  return false;
}

void ShopScreen::PlayAppear(const std::vector<engine::Ref<AnimatedUI>>& list) {
  for (const auto& part : list) {
    if (AnimatedUI* a = part.Get()) a->Appear();
  }
}

void ShopScreen::SetDisappear(const std::vector<engine::Ref<AnimatedUI>>& list) {
  for (const auto& part : list) {
    if (AnimatedUI* a = part.Get()) a->SetDisappear();
  }
}

// Endless by design; Show and HideUI stop it through currentCoroutine. The first action comes at
// once and the next after actionInterval seconds of real time.
engine::Routine ShopScreen::RandomCatActions() {
  while (true) {
    // Gathered anew each round, because rows are recycled and cells change their cat while the
    // player scrolls.
    std::vector<CharacterItemView*> shown;
    for (const auto& row : listShopItemShelfItemView) {
      ShopItemShelfView* shelf = row.Get();
      if (!shelf) continue;
      for (const auto& cell : shelf->GetListItemOnShelf()) {
        auto* cat = dynamic_cast<CharacterItemView*>(cell.Get());
        if (cat && cat->isActiveAndEnabled() && cat->gameObject()->activeInHierarchy() && cat->showAnimationPreview)
          shown.push_back(cat);
      }
    }
    // The upper bound is exclusive: with 4 cats shown the index runs from 0 to 3. With none shown
    // the round is skipped.
    if (!shown.empty()) shown[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(shown.size())))]->Action();
    co_await engine::WaitForSecondsRealtime(actionInterval);
  }
}

// ---- Pages ----

void ShopScreen::OnPageChanged(int shopIndex, bool logEvent) {
  for (size_t i = 0; i < listShelfPages.size(); ++i) {
    if (engine::RecyclingListView* list = listShelfPages[i].Get())
      list->gameObject()->SetActive(static_cast<int>(i) == shopIndex);
  }
  // Must be set before SelectedPage, because RowsFor and GetCellViewSize read it to tell the pages
  // apart.
  currentPageIndex = shopIndex;
  SelectedPage(shopIndex, logEvent);
  if (shopIndex != 0) HideArrowAnimation();
  OnShopIndexChanged->Invoke(shopIndex);
}

void ShopScreen::SelectedPage(int pageIndex, bool logEvent) {
  SwipeControl* swipe = swipeControl.Get();
  if (pageIndex == 0) {
    if (swipe) {
      swipe->SetEnabled(true);
      swipe->gameObject()->SetActive(true);
    }
    // Counting also rebuilds listCharacterData, so it has to run even when the rows turn out the
    // same.
    ReloadDataShelf(CountingShelfToShowCharacter());
    // Reads the row kinds that ReloadDataShelf has just stored, so it must follow it.
    CheckSpecialShelf();
    ShowCharacterPage();
  } else {
    if (swipe) {
      swipe->SetEnabled(false);
      swipe->gameObject()->SetActive(false);
    }
    // With the swipe control switched off, the end of a running drag may never be reported.
    characterMoving = false;
    ReloadDataShelf(CountingShelfToShowFood());
    ShowFoodPage();
  }
  if (logEvent) AnalyticsManager::LogShopClickEvent(pageIndex == 0 ? "character" : "food");
}

void ShopScreen::CheckAnalyticsPageOpen(const ShopItemPage& listPage) {
  const ListItemType pageItemType = listPage.GetPageItemType();
  const auto& pages = PageWithAnalyticEvents;
  if (std::find(pages.begin(), pages.end(), pageItemType) == pages.end()) return;
  AnalyticsManager::LogShopClickEvent(pageItemType == ListItemType::Food ? "food" : "character");
}

void ShopScreen::ShowCharacterPage() {
  PlayAppear(listAnimatedUICharacters);
  SetDisappear(listAnimatedUIFoods);
  FoodItemDataPtr food;
  // listFoodData stays empty until the food page has been counted once; the saved food stands in
  // for it then.
  GetFoodItemIndex(currentFoodId.value(), food);
  if (!food) food = ShopManager::CurrentFood();
  // This marks the food in all known rows and so takes the mark off the cats. SwitchCharacter at
  // the end puts the cat's mark back, which is why it comes later.
  if (food) SetSelectedFood(food);
  if (engine::RecyclingListView* list = listShelfItemShopContainCharacter.Get()) list->ReloadData();
  // When an event row heads the page, the list does not jump to the chosen cat, so the event row
  // stays in view.
  const bool headRow = !listItemShelfData.empty() && IsEventRow(listItemShelfData.front());
  SwitchCharacter(_selectedCat == CatIndex::Right ? CatIndex::Right : CatIndex::Left, !headRow);
}

void ShopScreen::ShowFoodPage() {
  PlayAppear(listAnimatedUIFoods);
  SetDisappear(listAnimatedUICharacters);
  if (engine::RecyclingListView* list = listShelfItemShopContainFood.Get()) list->ReloadData();
  FoodItemDataPtr food;
  GetFoodItemIndex(currentFoodId.value(), food);
  // Waits for the end of the frame so the reloaded rows have their cells. A food that is not in
  // the list comes back null and clears the marks.
  RestartDelayedSelectionRefresh(food);
  // Only a page headed by an event row keeps its top in view.
  const bool headRow = !listItemShelfData.empty() && IsEventRow(listItemShelfData.front());
  if (!headRow) FocusFoodItem(currentFoodId.value());
}

// ---- Choosing the cat ----

void ShopScreen::SwitchToLeft(bool isSnapping) {
  if (_selectedCat != CatIndex::Left) {
    SwitchCharacter(CatIndex::Left, true);
    return;
  }
  ShowArrowAnimation(true);
  if (!isSnapping) return;
  engine::Ref<ShopScreen> self(this);
  OnCharacterSwitch->Invoke(CatIndex::Left, [self](bool isLeft) {
    if (ShopScreen* screen = self.Get()) screen->ShowArrowAnimation(isLeft);
  });
}

// The mirror of SwitchToLeft; the callback it passes lets the listener show the arrows for the
// side it reports.
void ShopScreen::SwitchToRight(bool isSnapping) {
  if (_selectedCat != CatIndex::Right) {
    SwitchCharacter(CatIndex::Right, true);
    return;
  }
  ShowArrowAnimation(false);
  if (!isSnapping) return;
  engine::Ref<ShopScreen> self(this);
  OnCharacterSwitch->Invoke(CatIndex::Right, [self](bool isLeft) {
    if (ShopScreen* screen = self.Get()) screen->ShowArrowAnimation(isLeft);
  });
}

void ShopScreen::SelectLeft() {
  SwitchToLeft(false);
}

void ShopScreen::SelectRight() {
  SwitchToRight(false);
}

// Makes one side current: the list moves to that side's cat if asked, and OnCharacterSwitch tells
// the scene. The arrows are not shown here but through the callback, when the listener calls it.
void ShopScreen::SwitchCharacter(CatIndex catIndex, bool isJumpToDataIndex) {
  // Set before the focus step, because rows made during the scroll ask GetSelectedItemData for the
  // cat of the current side.
  _selectedCat = catIndex;
  FocusCharacter(catIndex == CatIndex::Left ? currentCharacterLeft.value() : currentCharacterRight.value(),
                 isJumpToDataIndex);
  engine::Ref<ShopScreen> self(this);
  OnCharacterSwitch->Invoke(_selectedCat, [self](bool isLeft) {
    if (ShopScreen* screen = self.Get()) screen->ShowArrowAnimation(isLeft);
  });
  ShopManager::CurrentCatIndex = _selectedCat;
}

void ShopScreen::OnCharacterClick(engine::Vector2 screenPoint) {
  // Left is tested first and wins where the areas overlap. A tap outside both does nothing.
  if (const engine::RectTransform* left = leftTouchSide.Get(); left && left->ContainsScreenPoint(screenPoint)) {
    SwitchToLeft(false);
  } else if (const engine::RectTransform* right = rightTouchSide.Get();
             right && right->ContainsScreenPoint(screenPoint)) {
    SwitchToRight(false);
  }
}

void ShopScreen::InvokeSwipeStart() {
  OnSwipeStartEvent->Invoke();
  HideArrowAnimation();
}

void ShopScreen::InvokeCharacterMove(float delta) {
  characterMoving = true;
  OnSwipeMoveEvent->Invoke(delta);
}

// Ends a drag by choosing the side from where the cat group came to rest. A position of -0.4 picks
// the right cat; 0, a positive value or a missing scene picks the left. Passing true makes the
// cats settle even if the side did not change.
void ShopScreen::InvokeSwipeStop() {
  OnSwipeStopEvent->Invoke();
  characterMoving = false;
  const GameplaySceneManager* scene = GameplaySceneManager::instance.Get();
  const float x = scene ? scene->GetCharacterGroupPositionX() : 0.0f;
  if (x < 0.0f) {
    SwitchToRight(true);
  } else {
    SwitchToLeft(true);
  }
}

// The visible arrow points to the other cat: on the left side the right arrow shows, and the
// reverse.
void ShopScreen::ShowArrowAnimation(bool isLeft) {
  if (engine::GameObject* left = leftArrowAnimator.Get()) left->SetActive(!isLeft);
  if (engine::GameObject* right = rightArrowAnimator.Get()) right->SetActive(isLeft);
}

void ShopScreen::HideArrowAnimation() {
  if (engine::GameObject* left = leftArrowAnimator.Get()) left->SetActive(false);
  if (engine::GameObject* right = rightArrowAnimator.Get()) right->SetActive(false);
}

void ShopScreen::OnCharacterSelect(const CharacterDataPtr& characterData, CatIndex catIndex) {
  if (!characterData) return;
  // None stands for the side chosen at the moment. If no side is chosen either, the right one is
  // used.
  const bool isLeft = catIndex == CatIndex::Left || (catIndex == CatIndex::None && _selectedCat == CatIndex::Left);
  (isLeft ? currentCharacterLeft.value() : currentCharacterRight.value()) = characterData;
  CatSkinSetup* skin = CatSkin(isLeft);
  // The preview is already stored above, so a missing scene cat loses only the visible change.
  if (!skin) return;
  const CharacterAnimation* figure = skin->CharacterAnim();
  const auto& worn = figure ? figure->CatSkinData() : nullptr;
  // The figure is dressed only when it wears a different id, so tapping the same cat again does
  // not reload its skin. Nothing is saved here; CommitSide does that at closing.
  if (!worn || worn->id != characterData->id) skin->SetCatSkin(characterData, false);
}

// ---- Items ----

void ShopScreen::OnItemSelect(ShopItemView* itemView) {
  const ShopItemDataPtr data = itemView ? itemView->GetData() : nullptr;
  if (!data || data->unlockType == ItemUnlockType::NotAvailable) return;
  // The mark moves first, whatever the type; then the record's own type decides what is tried on.
  // A record that is neither cat nor food gets only the mark.
  UpdateSelectedItem(data);
  if (std::dynamic_pointer_cast<CharacterData>(data)) {
    OnCharacterSelected(itemView);
  } else if (std::dynamic_pointer_cast<FoodItemData>(data)) {
    OnFoodSelected(itemView);
  }
}

void ShopScreen::OnCharacterSelected(ShopItemView* itemView) {
  auto character = itemView ? std::dynamic_pointer_cast<CharacterData>(itemView->GetData()) : nullptr;
  if (!character || character->unlockType == ItemUnlockType::NotAvailable) return;
  UpdateSelectedItem(character);
  auto* cell = dynamic_cast<CharacterItemView*>(itemView);
  if (!cell) return;
  // A cat shown only as a still picture, such as a progression item not yet complete, can be
  // marked but not tried on.
  if (!cell->showAnimationPreview) {
    SoundManager::PlayClickSfx();
    return;
  }
  OnCharacterSelect(character, CatIndex::None);
  cell->Action();
}

void ShopScreen::OnFoodSelected(ShopItemView* itemView) {
  auto food = itemView ? std::dynamic_pointer_cast<FoodItemData>(itemView->GetData()) : nullptr;
  if (!food) return;
  // Also set for a locked food, which makes it the preview. Only an owned one is saved below, and
  // the next Show reads the saved id again.
  currentFoodId = food->id;
  SetSelectedFood(food);
  if (ShopManager::IsItemUnlocked(*food, false)) {
    ShopManager::SetCurrentFood(food);
    SoundManager::PlayEquipSfx();
  } else {
    SoundManager::PlayClickSfx();
  }
  Debug("Food selected = " + food->id);
  OnFoodSelectedEvent->Invoke();
}

void ShopScreen::SetSelectedFood(const FoodItemDataPtr& food) {
  if (!food) return;
  if (engine::Image* image = preview.Get()) {
    image->SetSprite(food->previewImage);
    // Native size comes first because the scaling below starts from the picture's own size.
    image->SetNativeSize();
    engine::RectTransform* rect = image->gameObject()->GetTransform<engine::RectTransform>();
    const engine::Vector2 size = rect ? rect->sizeDelta() : engine::Vector2{};
    // Without a rect the size is zero, so this test also keeps the null rect from being used. A
    // maximum of 0 turns the scaling off.
    if (previewMaxSize.x > 0 && previewMaxSize.y > 0 && size.x > 0 && size.y > 0) {
      // The smaller ratio keeps the proportions and fits both sides. For a limit of 200 by 200, a
      // picture of 400 by 100 gets min(0.5, 2) = 0.5 and becomes 200 by 50; one of 50 by 40 gets 4
      // and grows to 200 by 160.
      const float scale = std::min(previewMaxSize.x / size.x, previewMaxSize.y / size.y);
      rect->SetSizeDelta(size * scale);
    }
  }
  UpdateSelectedItem(food);
}

void ShopScreen::OnItemUnlock(const ShopItemDataPtr& itemData) {
  UpdateSelectedItem(itemData);
}

void ShopScreen::OnItemUnlockFailed(const ShopItemDataPtr& itemData) {
  if (!itemData) return;
  AnalyticsManager::SendEventOnShopItemUnlockFailed(*itemData);
  // Coins are earned by playing: offer the way to the songs.
  if (itemData->unlockType == ItemUnlockType::Currency) PopupManager::ShowPopupNavigationToSongScreen();
}

void ShopScreen::onCharacterUnlock(const ShopItemDataPtr& itemData) {
  UpdateSelectedItem(itemData);
  auto character = std::dynamic_pointer_cast<CharacterData>(itemData);
  if (!character) return;
  if (CatSkinSetup* skin = CatSkin(_selectedCat == CatIndex::Left)) skin->SetCatSkin(character, false);
}

void ShopScreen::OnCharacterUnlockFailed(const ShopItemDataPtr& itemData) {
  OnItemUnlockFailed(itemData);
}

void ShopScreen::OnSelectItem(ShopItemView* itemView) {
  if (const ShopItemDataPtr data = itemView ? itemView->GetData() : nullptr)
    AnalyticsManager::SendEventOnShopItemPreview(*data);
}

void ShopScreen::InvokeShopReady() {
  OnShopReady->Invoke();
}

// ---- Deep links ----

void ShopScreen::OnDeepLinkSong(const std::shared_ptr<SongInfo>& songInfo) {
  StatesManager* machine = StatesManager::instance.Get();
  // Outside the Shop state the link is ignored here.
  if (!machine || !songInfo || machine->gameState != GameState::Shop) return;
  // A free song that was never claimed is unlocked first, so that the check below lets it through.
  if (songInfo->unlockType == "Free" && !SongManager::IsSongUnlocked(*songInfo)) {
    songInfo->price = 0;
    SongManager::UnlockSong(songInfo, true, true);
  }
  if (!songInfo->IsPlayable()) {
    GameSystem::Log("ShopScreen: the linked song " + songInfo->id + " is locked; the current song stays",
                    LogLevel::Warning);
    return;
  }
  // The song is set before the change to home, so home opens with it already chosen. Hide follows
  // and may still wait for its interstitial.
  SongManager::SetCurrentSong(songInfo, true);
  machine->ChangeToHome(true);
  Hide();
}

void ShopScreen::OnDeepLinkNavigate(DeeplinkScreen) {}

// ---- The registries ----

void ShopScreen::SetSpecialShelf(ShelfType shelfType, bool isShow) {
  auto& registry = handleShowSpecialShelf.value();
  for (auto& entry : registry) {
    if (entry.first == shelfType) {
      entry.second = isShow;
      return;
    }
  }
  registry.emplace_back(shelfType, isShow);
}

// Only records the wish; ApplyPositions carries it out when the cat page is next built.
void ShopScreen::SetShowCharacterDataEventUnlockByAds(const std::string& characterDataID, int indexToShow) {
  SetPosition(listCharacterDataIDsEventUnlockByAds.value(), characterDataID, indexToShow);
}

void ShopScreen::ChangeNormalCharacterShowIndexOnEvent(const std::string& characterDataID, int indexToShow) {
  SetPosition(listCharacterDataIDsChangePriority.value(), characterDataID, indexToShow);
}

void ShopScreen::SetShowFoodDataEvent(const std::string& foodId, int indexToShow) {
  SetPosition(listFoodDataIDsEvent.value(), foodId, indexToShow);
}

void ShopScreen::SetItemSizeEventShelfCharacter(int size) {
  itemSizeEventShelfCharacter = size;
}

void ShopScreen::SetItemSizeEventShelfFood(int size) {
  itemSizeEventShelfFood = size;
}

// ---- The shelf grid ----

std::vector<ShelfType> ShopScreen::CountingShelfToShowCharacter() {
  std::vector<ShelfType> rows;
  for (const auto& [kind, on] : handleShowSpecialShelf.value()) {
    if (kind == ShelfType::EventShelfCharacter && on) {
      rows.push_back(ShelfType::EventShelfCharacter);
      isSpecialShelf = true;
    }
  }
  // With an event row on the page, the ordinary rows use the list without event characters.
  listCharacterData = isSpecialShelf ? ShopManager::GetListCharacterDataShopScreenWithoutEventCharacter()
                                     : ShopManager::GetListCharacterDataShopScreen();
  const auto lookup = [](const std::string& id) { return ShopManager::GetCharacterData(id); };
  ApplyPositions(listCharacterData, listCharacterDataIDsEventUnlockByAds.value(), lookup, "event cat");
  // Runs after the event positions, so where two entries compete for a place this registry has the
  // last word.
  ApplyPositions(listCharacterData, listCharacterDataIDsChangePriority.value(), lookup, "cat");
  // Removal comes after the positions, so those count places in the full list. A cat put at 3 with
  // one unavailable cat before it ends up at 2.
  listCharacterData.erase(
      std::remove_if(listCharacterData.begin(), listCharacterData.end(),
                     [](const CharacterDataPtr& c) { return !c || c->unlockType == ItemUnlockType::NotAvailable; }),
      listCharacterData.end());
  // A divisor below, so it must never be 0.
  const int perRow = std::max(1, numberCharactersPerRow);
  // Counted before padding, which only completes the last row: 10 cats at 3 per row give 4 rows
  // either way.
  rows.insert(rows.end(), static_cast<size_t>(RowsOf(listCharacterData.size(), perRow)), ShelfType::Default);
  // Added after the removal above, so the fillers are not filtered out themselves.
  PadLastRow(listCharacterData, perRow, ShopManager::GetComingSoonCharacterData(), "cat");
  return rows;
}

std::vector<ShelfType> ShopScreen::CountingShelfToShowFood() {
  std::vector<ShelfType> rows;
  for (const auto& [kind, on] : handleShowSpecialShelf.value()) {
    if (!on) continue;
    // Any kind that is switched on selects the list without event food, but only EventShelfFood
    // adds a row to this page.
    isSpecialShelf = true;
    if (kind == ShelfType::EventShelfFood) rows.push_back(ShelfType::EventShelfFood);
  }
  listFoodData =
      isSpecialShelf ? ShopManager::GetListFoodItemDataWithoutEventData() : ShopManager::GetListFoodItemData();
  ApplyPositions(
      listFoodData, listFoodDataIDsEvent.value(),
      [](const std::string& id) { return ShopManager::GetFoodItemById(id); }, "food");
  listFoodData.erase(std::remove(listFoodData.begin(), listFoodData.end(), nullptr), listFoodData.end());
  const int perRow = std::max(1, numberFoodsPerRow);
  rows.insert(rows.end(), static_cast<size_t>(RowsOf(listFoodData.size(), perRow)), ShelfType::Default);
  PadLastRow(listFoodData, perRow, ShopManager::GetComingSoonFoodData(), "food");
  return rows;
}

// Turns the kinds into row records for the current page. Kinds that do not belong to the page are
// dropped, so the result can be shorter than the input and its indices need not match.
std::vector<std::shared_ptr<ItemBaseData>> ShopScreen::RowsFor(const std::vector<ShelfType>& newListShelf) const {
  std::vector<std::shared_ptr<ItemBaseData>> rows;
  const bool characters = currentPageIndex == 0;
  for (ShelfType kind : newListShelf) {
    switch (kind) {
      case ShelfType::Default:
        rows.push_back(Row(kind, characters ? ListItemType::ShelfItemShopCharacter : ListItemType::ShelfItemShopFood));
        break;
      case ShelfType::EventShelfCharacter:
        if (characters) rows.push_back(Row(kind, ListItemType::ShelfEventCharacter));
        break;
      case ShelfType::EventShelfFood:
        if (currentPageIndex == 1) rows.push_back(Row(kind, ListItemType::ShelfEventFood));
        break;
      default: break;
    }
  }
  return rows;
}

// Compares only the number and the types of the rows, not the items in them.
bool ShopScreen::CheckShelfDataChange(const std::vector<ShelfType>& newListShelf) const {
  const auto rows = RowsFor(newListShelf);
  if (rows.size() != listItemShelfData.size()) return true;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (!listItemShelfData[i] || rows[i]->itemType != listItemShelfData[i]->itemType) return true;
  }
  return false;
}

void ShopScreen::ReloadDataShelf(const std::vector<ShelfType>& newListShelf) {
  // Equal rows may stay even if their items changed: cells look the items up by index in the lists
  // that counting has just rebuilt.
  if (!CheckShelfDataChange(newListShelf)) return;
  listItemShelfTypes = newListShelf;
  listItemShelfData = RowsFor(newListShelf);
}

void ShopScreen::CheckSpecialShelf() {
  isSpecialShelf = std::any_of(listItemShelfTypes.begin(), listItemShelfTypes.end(),
                               [](ShelfType kind) { return kind != ShelfType::Default; });
}

int ShopScreen::GetNumberOfCells(engine::RecyclingListView&) {
  return static_cast<int>(listItemShelfData.size());
}

// An event row takes the size set by event code; other rows, and an index out of range, take the
// ordinary size of the current page.
float ShopScreen::GetCellViewSize(engine::RecyclingListView&, int dataIndex) {
  const auto row = dataIndex >= 0 && dataIndex < static_cast<int>(listItemShelfData.size())
                       ? listItemShelfData[static_cast<size_t>(dataIndex)]
                       : nullptr;
  if (row && row->itemType == ListItemType::ShelfEventCharacter)
    return static_cast<float>(itemSizeEventShelfCharacter.value());
  if (row && row->itemType == ListItemType::ShelfEventFood) return static_cast<float>(itemSizeEventShelfFood.value());
  return static_cast<float>(currentPageIndex != 0 ? itemSizeFood : itemSizeCharacter);
}

// Called by the list for each row it needs. An ordinary row is filled here from the item lists; an
// event row is only named and wired. A null result means the index, the row or its template is not
// usable.
engine::RecyclingListViewCell* ShopScreen::GetCellView(engine::RecyclingListView& list, int dataIndex, int) {
  Debug("ShopScreen.GetCellView: dataIndex = " + std::to_string(dataIndex));
  if (dataIndex < 0 || dataIndex >= static_cast<int>(listItemShelfData.size())) return nullptr;
  const std::shared_ptr<ItemBaseData>& row = listItemShelfData[static_cast<size_t>(dataIndex)];
  if (!row) return nullptr;
  switch (row->itemType) {
    case ListItemType::ShelfItemShopCharacter:
    case ListItemType::ShelfItemShopFood: {
      engine::RecyclingListViewCell* made = list.GetCellView(kShelfKey);
      if (!made) return nullptr;
      made->gameObject()->SetName(row->id);
      const bool characters = row->itemType == ListItemType::ShelfItemShopCharacter;
      const int perRow = std::max(1, characters ? numberCharactersPerRow : numberFoodsPerRow);
      // Ordinary rows follow the event row that heads the page, when there is one.
      const bool headRow = !listItemShelfData.empty() && IsEventRow(listItemShelfData.front());
      // Turns the row's position into its first item. At 3 per row, row 2 starts at item 6, or at
      // item 3 when an event row takes position 0. That event row goes to the other case, so
      // dataIndex - 1 does not fall below 0 here.
      const size_t first = static_cast<size_t>(perRow) * static_cast<size_t>(headRow ? dataIndex - 1 : dataIndex);
      std::vector<ShopItemDataPtr> items;
      const size_t count = characters ? listCharacterData.size() : listFoodData.size();
      // The second test ends a short last row early when no filler was there to complete it.
      for (size_t i = first; i < first + static_cast<size_t>(perRow) && i < count; ++i) {
        if (characters) {
          items.push_back(listCharacterData[i]);
        } else {
          items.push_back(listFoodData[i]);
        }
      }
      if (auto* shelf = dynamic_cast<ShopItemShelfView*>(made)) {
        // Four or more cells in a row need the compact layout.
        shelf->SetCompactMode(perRow > 3);
        shelf->UpdateItems(items, GetSelectedItemData(row->itemType));
        BindRow(*shelf);
      }
      return made;
    }
    case ListItemType::ShelfEventCharacter:
    case ListItemType::ShelfEventFood: {
      const bool characters = row->itemType == ListItemType::ShelfEventCharacter;
      engine::RecyclingListViewCell* made = list.GetCellView(characters ? kEventCharacterKey : kEventFoodKey);
      if (!made) return nullptr;
      made->gameObject()->SetName(row->id);
      if (auto* shelf = dynamic_cast<ShopItemShelfView*>(made)) BindRow(*shelf);
      return made;
    }
    default: return nullptr;
  }
}

// Runs each time a row is handed out. The callbacks are assigned, not added, so a recycled row
// still reports a tap only once.
void ShopScreen::BindRow(ShopItemShelfView& row) {
  engine::Ref<ShopScreen> self(this);
  row.OnItemSelect = [self](ShopItemView* view) {
    if (ShopScreen* screen = self.Get()) screen->OnItemSelect(view);
  };
  row.OnItemUnlock = [self](const ShopItemDataPtr& item) {
    if (ShopScreen* screen = self.Get()) screen->OnItemUnlock(item);
  };
  row.OnItemUnlockFailed = [self](const ShopItemDataPtr& item) {
    if (ShopScreen* screen = self.Get()) screen->OnItemUnlockFailed(item);
  };
  // A recycled row is already in the list; adding it again would refresh its cells twice and let
  // RandomCatActions count its cats twice.
  const bool known = std::any_of(listShopItemShelfItemView.begin(), listShopItemShelfItemView.end(),
                                 [&row](const engine::Ref<ShopItemShelfView>& r) { return r.Get() == &row; });
  if (!known) listShopItemShelfItemView.emplace_back(&row);
}

ShopItemDataPtr ShopScreen::GetSelectedItemData(ListItemType listItemType) const {
  if (listItemType == ListItemType::ShelfItemShopFood) {
    for (const FoodItemDataPtr& food : listFoodData) {
      // Searches by id in the list now shown, so a food missing from it gives null and no mark.
      if (food && food->id == currentFoodId.value()) return food;
    }
    return nullptr;
  }
  if (listItemType == ListItemType::ShelfItemShopCharacter) {
    // A side not yet chosen counts as left, as it does in ShowCharacterPage.
    return _selectedCat != CatIndex::Right ? currentCharacterLeft.value() : currentCharacterRight.value();
  }
  return nullptr;
}

// Tells each cell of every known row, so the old mark goes as the new one comes. The false lets
// locked cells take part, which a preview needs. Rows that no longer exist are skipped.
void ShopScreen::UpdateSelectedItem(const ShopItemDataPtr& itemData) {
  for (const auto& row : listShopItemShelfItemView) {
    ShopItemShelfView* shelf = row.Get();
    if (!shelf) continue;
    for (const auto& cell : shelf->GetListItemOnShelf()) {
      if (ShopItemView* view = cell.Get()) view->UpdateSelected(itemData, false);
    }
  }
}

void ShopScreen::UpdateSelectedItemWithDelay(const ShopItemDataPtr& character) {
  RestartDelayedSelectionRefresh(character);
}

// Puts the mark on again at the end of the frame. A newer request stops the one still waiting, so
// only the last item is marked.
void ShopScreen::RestartDelayedSelectionRefresh(const ShopItemDataPtr& item) {
  engine::StopRoutine(delaySelectedUpdate);
  delaySelectedUpdate = {};
  // An inactive screen cannot run the routine, so the marks are set at once.
  if (!isActiveAndEnabled()) {
    UpdateSelectedItem(item);
    return;
  }
  delaySelectedUpdate = engine::StartRoutine(this, DelayedSelectionRefresh(item));
}

// The item is taken by value because the routine goes on after the caller's reference may have
// ended.
engine::Routine ShopScreen::DelayedSelectionRefresh(ShopItemDataPtr item) {
  co_await engine::EndOfFrame();
  UpdateSelectedItem(item);
  delaySelectedUpdate = {};
}

void ShopScreen::FocusCharacter(const CharacterDataPtr& character, bool isJumpToDataIndex) {
  const int index = GetCharacterIndex(character);
  // Turns the item's place into its row: item 7 at 3 per row lies in row 2.
  const int endIndex = index / std::max(1, numberCharactersPerRow);
  engine::RecyclingListView* list = listShelfItemShopContainCharacter.Get();
  // Without a jump only the mark is refreshed, and the list stays where it is.
  if (!isJumpToDataIndex || !list) {
    RestartDelayedSelectionRefresh(character);
    return;
  }
  // Clamped keeps the elastic pull at the ends from working against the jump; ResetListMovement
  // restores it afterwards.
  if (engine::ScrollRect* scroll = list->scrollRect()) scroll->movementType = engine::ScrollRect::MovementType::Clamped;
  using Tween = engine::RecyclingListView::TweenType;
  engine::Ref<ShopScreen> self(this);
  engine::Ref<engine::RecyclingListView> listRef(list);
  // Moves in two steps, so the glide is short however far away the row is. For row 6 the list
  // first jumps to row 4 and then eases to 6; near the top the first step stops at 0.
  list->JumpToDataIndex(
      std::max(0, endIndex - 2), 0.0f, 0.0f, true, Tween::Immediate, 0.0f, [self, listRef, endIndex, character] {
        engine::RecyclingListView* l = listRef.Get();
        if (!l) return;
        l->JumpToDataIndex(endIndex, 0.0f, kFocusCellOffset, true, Tween::OutQuad, kFocusSeconds, [self, character] {
          ShopScreen* screen = self.Get();
          if (!screen) return;
          // Marked after the scroll, because the target's cell may have been made or reused on the
          // way.
          screen->RestartDelayedSelectionRefresh(character);
          screen->ResetListMovement();
        });
      });
}

void ShopScreen::FocusFoodItem(const std::string& foodItemId) {
  FoodItemDataPtr food;
  const int index = GetFoodItemIndex(foodItemId, food);
  const int target = index / 2;
  engine::RecyclingListView* list = listShelfItemShopContainFood.Get();
  if (!list) return;
  if (engine::ScrollRect* scroll = list->scrollRect()) scroll->movementType = engine::ScrollRect::MovementType::Clamped;
  using Tween = engine::RecyclingListView::TweenType;
  engine::Ref<ShopScreen> self(this);
  engine::Ref<engine::RecyclingListView> listRef(list);
  // The same two steps as in FocusCharacter: an instant jump to just before the target, then a
  // short glide.
  list->JumpToDataIndex(
      std::max(0, target - 2), 0.0f, 0.0f, true, Tween::Immediate, 0.0f, [self, listRef, target, food] {
        engine::RecyclingListView* l = listRef.Get();
        if (!l) return;
        l->JumpToDataIndex(target, 0.0f, kFocusCellOffset, true, Tween::OutQuad, kFocusSeconds, [self, food] {
          ShopScreen* screen = self.Get();
          if (!screen) return;
          // An unknown food leaves the marks alone, but the list still gets its elastic movement
          // back.
          if (food) screen->RestartDelayedSelectionRefresh(food);
          screen->ResetListMovement();
        });
      });
}

void ShopScreen::ResetListMovement() {
  if (isActiveAndEnabled()) engine::StartRoutine(this, ResetMovement());
}

// Waits for the end of the frame, so the last step of the jump still runs clamped. Both lists are
// reset, whichever one was moved.
engine::Routine ShopScreen::ResetMovement() {
  co_await engine::EndOfFrame();
  for (engine::RecyclingListView* list :
       {listShelfItemShopContainCharacter.Get(), listShelfItemShopContainFood.Get()}) {
    if (engine::ScrollRect* scroll = list ? list->scrollRect() : nullptr)
      scroll->movementType = engine::ScrollRect::MovementType::Elastic;
  }
}

// Matches by id and returns the first place, or -1 for a null cat or one not in the current list.
int ShopScreen::GetCharacterIndex(const CharacterDataPtr& characterData) const {
  if (!characterData) return -1;
  for (size_t i = 0; i < listCharacterData.size(); ++i) {
    if (listCharacterData[i] && listCharacterData[i]->id == characterData->id) return static_cast<int>(i);
  }
  return -1;
}

int ShopScreen::GetFoodItemIndex(const std::string& foodItemId, FoodItemDataPtr& foodItemData) const {
  for (size_t i = 0; i < listFoodData.size(); ++i) {
    if (listFoodData[i] && listFoodData[i]->id == foodItemId) {
      foodItemData = listFoodData[i];
      return static_cast<int>(i);
    }
  }
  // The output is written on a miss too, so callers can test it for null without clearing it
  // first.
  foodItemData = nullptr;
  return -1;
}

// Keeps the rows at their reference width on wider screens by splitting the extra space between
// both sides: 201 units more give an inset of 100 each. Screens at or below the reference width
// keep their padding.
void ShopScreen::UpdateListShelfItemSize() {
  const engine::RectTransform* rect = shopScreenRectTransform.Get();
  if (!rect) return;
  const float width = rect->width();
  if (width <= kReferenceWidth) return;
  const int inset = static_cast<int>(std::floor((width - kReferenceWidth) * 0.5f));
  for (engine::RecyclingListView* list :
       {listShelfItemShopContainCharacter.Get(), listShelfItemShopContainFood.Get()}) {
    if (!list) continue;
    list->padding.left = inset;
    list->padding.right = inset;
  }
}
