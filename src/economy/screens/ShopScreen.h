#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "economy/ShopItemData.h"
#include "economy/screens/ShopItemShelfView.h"
#include "economy/screens/ShopItemView.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Shared.h"
#include "engine/routine/Routine.h"
#include "engine/ui/RecyclingListView.h"
#include "run/tuning/GameplaySceneTesterSetting.h"
#include "ui/BackPressHandler.h"

class AnimatedUI;
class CatSkinSetup;
class ShopItemPage;
class SongInfo;
class SwipeControl;
class TabButtonManager;
enum class DeeplinkScreen;
namespace engine {
class GameObject;
class Image;
class RectTransform;
class Transform;
}  // namespace engine

// The shop: the characters page and the foods page, each a recycling list of shelf rows, with
// the scene's two cats standing above the shelves. Cat choices stay pending until the shop
// closes; a food is chosen at once. The screen is also the data source of both shelf lists.
class ShopScreen : public engine::Component, public engine::IRecyclingListViewDataSource, public IBackPressListener {
 public:
  using CatIndex = GameplaySceneTesterSetting::CatIndex;

  static inline const std::string SHOP_AUTO_SWITCH = "shop_auto_switch";
  static inline const std::vector<ListItemType> PageWithAnalyticEvents{ListItemType::Food, ListItemType::Character};

 private:
  struct State {
    engine::Ref<ShopScreen> instance;
    // The pending cat of each side while the shop is open.
    CharacterDataPtr currentCharacterLeft;
    CharacterDataPtr currentCharacterRight;
    std::string currentFoodId;
    engine::Event<> OnShopOpen;
    engine::Event<> OnShopClose;
    engine::Event<> OnShopReady;
    engine::Event<> OnFoodSelectedEvent;
    engine::Event<int> OnShopIndexChanged;
    engine::Event<> OnSwipeStartEvent;
    engine::Event<float> OnSwipeMoveEvent;
    engine::Event<> OnSwipeStopEvent;
    engine::Event<CatIndex, std::function<void(bool)>> OnCharacterSwitch;
    engine::Event<const ShopItemDataPtr&> OnItemSelected;
    // The event shelves' registries; event code fills them, the next page selection applies them.
    std::vector<std::pair<ShelfType, bool>> handleShowSpecialShelf{{ShelfType::HalloweenEvent, false},
                                                                   {ShelfType::SummerEvent, false}};
    std::vector<std::pair<std::string, int>> listCharacterDataIDsEventUnlockByAds;
    std::vector<std::pair<std::string, int>> listCharacterDataIDsChangePriority;
    std::vector<std::pair<std::string, int>> listFoodDataIDsEvent;
    int itemSizeEventShelfCharacter = 0;
    int itemSizeEventShelfFood = 0;
    // Builders of the event rows (usually an event shelf) under the given list content.
    std::function<ShopItemShelfView*(engine::GameObject* parent)> eventShelfCharacterTemplate;
    std::function<ShopItemShelfView*(engine::GameObject* parent)> eventShelfFoodTemplate;
  };

 public:
  static constexpr engine::Shared<&State::instance> instance{};
  static constexpr engine::Shared<&State::currentCharacterLeft> currentCharacterLeft{};
  static constexpr engine::Shared<&State::currentCharacterRight> currentCharacterRight{};
  static constexpr engine::Shared<&State::currentFoodId> currentFoodId{};
  static constexpr engine::Shared<&State::OnShopOpen> OnShopOpen{};
  static constexpr engine::Shared<&State::OnShopClose> OnShopClose{};
  static constexpr engine::Shared<&State::OnShopReady> OnShopReady{};
  static constexpr engine::Shared<&State::OnFoodSelectedEvent> OnFoodSelectedEvent{};
  // Page 0 cats, 1 foods.
  static constexpr engine::Shared<&State::OnShopIndexChanged> OnShopIndexChanged{};
  static constexpr engine::Shared<&State::OnSwipeStartEvent> OnSwipeStartEvent{};
  // Horizontal distance of the pointer from where it went down, in screen pixels.
  static constexpr engine::Shared<&State::OnSwipeMoveEvent> OnSwipeMoveEvent{};
  static constexpr engine::Shared<&State::OnSwipeStopEvent> OnSwipeStopEvent{};
  // The chosen cat changed (or a swipe snaps back): the side and what to run once it is there.
  static constexpr engine::Shared<&State::OnCharacterSwitch> OnCharacterSwitch{};
  static constexpr engine::Shared<&State::OnItemSelected> OnItemSelected{};
  static constexpr engine::Shared<&State::handleShowSpecialShelf> handleShowSpecialShelf{};
  static constexpr engine::Shared<&State::listCharacterDataIDsEventUnlockByAds> listCharacterDataIDsEventUnlockByAds{};
  static constexpr engine::Shared<&State::listCharacterDataIDsChangePriority> listCharacterDataIDsChangePriority{};
  static constexpr engine::Shared<&State::listFoodDataIDsEvent> listFoodDataIDsEvent{};
  static constexpr engine::Shared<&State::itemSizeEventShelfCharacter> itemSizeEventShelfCharacter{};
  static constexpr engine::Shared<&State::itemSizeEventShelfFood> itemSizeEventShelfFood{};
  static constexpr engine::Shared<&State::eventShelfCharacterTemplate> eventShelfCharacterTemplate{};
  static constexpr engine::Shared<&State::eventShelfFoodTemplate> eventShelfFoodTemplate{};

  // The list views' template keys.
  static inline const std::string kShelfKey = "ShopItemShelf";
  static inline const std::string kEventCharacterKey = "ShelfEventCharacter";
  static inline const std::string kEventFoodKey = "ShelfEventFood";
  static constexpr float kAutoSwitchDelay = 1.0f;
  static constexpr float kFirstPageDelay = 0.2f;
  static constexpr float kFocusSeconds = 0.2f;
  static constexpr float kFocusCellOffset = -0.25f;
  static constexpr float kReferenceWidth = 1080.0f;

  // The whole screen under the hub's canvas (a canvas of its own without one), hidden.
  static ShopScreen* Build(engine::GameObject* canvasParent);

  // Scene data.
  engine::Ref<engine::GameObject> content;
  engine::Ref<engine::Transform> shopTitle;
  engine::Ref<engine::GameObject> templatesHolder;
  std::vector<engine::Ref<AnimatedUI>> animations;
  std::vector<engine::Ref<engine::RecyclingListView>> listShelfPages;
  std::vector<engine::Ref<AnimatedUI>> listAnimatedUICharacters;
  std::vector<engine::Ref<AnimatedUI>> listAnimatedUIFoods;
  engine::Ref<TabButtonManager> tabButtonManager;
  engine::Ref<engine::Image> preview;
  // The box the native-size preview is scaled to fit, keeping its shape; zero keeps the native size.
  engine::Vector2 previewMaxSize{0, 0};
  engine::Ref<engine::RecyclingListView> listShelfItemShopContainCharacter;
  engine::Ref<engine::RecyclingListView> listShelfItemShopContainFood;
  int itemSizeCharacter = 420;
  int itemSizeFood = 420;
  // Builds an ordinary shelf row under the list's content.
  std::function<ShopItemShelfView*(engine::GameObject* parent)> shelfTemplate;
  // Found through the scene manager when the screen first runs, unless set.
  engine::Ref<CatSkinSetup> _leftCatSkin;
  engine::Ref<CatSkinSetup> _rightCatSkin;
  engine::Ref<engine::GameObject> leftArrowAnimator;
  engine::Ref<engine::GameObject> rightArrowAnimator;
  engine::Ref<SwipeControl> swipeControl;
  engine::Ref<engine::RectTransform> leftTouchSide;
  engine::Ref<engine::RectTransform> rightTouchSide;
  engine::Ref<engine::RectTransform> shopScreenRectTransform;

  // Run-time state.
  std::function<void()> closeCallback;
  int currentPageIndex = -1;
  CatIndex _selectedCat = CatIndex::None;
  int numberCharactersPerRow = 3;
  int numberFoodsPerRow = 2;
  bool characterMoving = false;
  float actionInterval = 5.0f;
  engine::RoutineHandle currentCoroutine;

  // The shelf grid.
  std::vector<CharacterDataPtr> listCharacterData;
  std::vector<FoodItemDataPtr> listFoodData;
  std::vector<ShelfType> listItemShelfTypes;
  std::vector<std::shared_ptr<ItemBaseData>> listItemShelfData;
  std::vector<engine::Ref<ShopItemShelfView>> listShopItemShelfItemView;
  engine::RoutineHandle delaySelectedUpdate;
  bool isSpecialShelf = false;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  bool WantsUpdate() const override { return false; }

  // Opening and closing.
  void ShowAdsShopScreen(std::function<void()> callback);
  void Show(std::function<void()> callback);
  void Show();
  void HideUI();
  void Hide();
  void GoBack();
  bool OnBackPress() override;
  bool IsOpen() const { return isOpen_; }
  void DisappearAllAnimatedUI();

  // Pages.
  void OnPageChanged(int shopIndex, bool logEvent);
  void SelectedPage(int pageIndex, bool logEvent);
  void CheckAnalyticsPageOpen(const ShopItemPage& listPage);
  void ShowCharacterPage();
  void ShowFoodPage();

  // Choosing the cat.
  void SwitchToLeft(bool isSnapping);
  void SwitchToRight(bool isSnapping);
  void SelectLeft();
  void SelectRight();
  void SwitchCharacter(CatIndex catIndex, bool isJumpToDataIndex);
  void OnCharacterClick(engine::Vector2 screenPoint);
  void InvokeSwipeStart();
  void InvokeCharacterMove(float delta);
  void InvokeSwipeStop();
  void ShowArrowAnimation(bool isLeft);
  void HideArrowAnimation();
  void OnCharacterSelect(const CharacterDataPtr& characterData, CatIndex catIndex);

  // Items.
  void OnItemSelect(ShopItemView* itemView);
  void OnCharacterSelected(ShopItemView* itemView);
  void OnFoodSelected(ShopItemView* itemView);
  void SetSelectedFood(const FoodItemDataPtr& food);
  void OnItemUnlock(const ShopItemDataPtr& itemData);
  void OnItemUnlockFailed(const ShopItemDataPtr& itemData);
  void onCharacterUnlock(const ShopItemDataPtr& itemData);
  void OnCharacterUnlockFailed(const ShopItemDataPtr& itemData);
  void OnSelectItem(ShopItemView* itemView);
  void InvokeShopReady();

  // Deep links.
  void OnDeepLinkSong(const std::shared_ptr<SongInfo>& songInfo);
  void OnDeepLinkNavigate(DeeplinkScreen target);

  // The registries, for seasonal event code.
  static void SetSpecialShelf(ShelfType shelfType, bool isShow);
  static void SetShowCharacterDataEventUnlockByAds(const std::string& characterDataID, int indexToShow);
  static void ChangeNormalCharacterShowIndexOnEvent(const std::string& characterDataID, int indexToShow);
  static void SetShowFoodDataEvent(const std::string& foodId, int indexToShow);
  static void SetItemSizeEventShelfCharacter(int size);
  static void SetItemSizeEventShelfFood(int size);

  // The shelf grid.
  std::vector<ShelfType> CountingShelfToShowCharacter();
  std::vector<ShelfType> CountingShelfToShowFood();
  void ReloadDataShelf(const std::vector<ShelfType>& newListShelf);
  bool CheckShelfDataChange(const std::vector<ShelfType>& newListShelf) const;
  void CheckSpecialShelf();
  int GetNumberOfCells(engine::RecyclingListView& list) override;
  float GetCellViewSize(engine::RecyclingListView& list, int dataIndex) override;
  engine::RecyclingListViewCell* GetCellView(engine::RecyclingListView& list, int dataIndex, int cellIndex) override;
  ShopItemDataPtr GetSelectedItemData(ListItemType listItemType) const;
  void UpdateSelectedItem(const ShopItemDataPtr& itemData);
  void UpdateSelectedItemWithDelay(const ShopItemDataPtr& character);
  void FocusCharacter(const CharacterDataPtr& character, bool isJumpToDataIndex);
  void FocusFoodItem(const std::string& foodItemId);
  int GetCharacterIndex(const CharacterDataPtr& characterData) const;
  int GetFoodItemIndex(const std::string& foodItemId, FoodItemDataPtr& foodItemData) const;
  void UpdateListShelfItemSize();
  // Reads "character_per_row"; a value below 1 keeps the current count.
  void ReadCharactersPerRow();

  // The skin applier of a side (null when the scene has no cat there).
  CatSkinSetup* CatSkin(bool isLeft) const;

 private:
  void FindSceneCats();
  void RegisterTemplates();
  void RestartDelayedSelectionRefresh(const ShopItemDataPtr& item);
  void ResetListMovement();
  void PlayAppear(const std::vector<engine::Ref<AnimatedUI>>& list);
  void SetDisappear(const std::vector<engine::Ref<AnimatedUI>>& list);
  void BindRow(ShopItemShelfView& row);
  // The row rows would come from newListShelf on the page shown.
  std::vector<std::shared_ptr<ItemBaseData>> RowsFor(const std::vector<ShelfType>& newListShelf) const;
  engine::Routine RandomCatActions();
  engine::Routine FirstPage();
  engine::Routine DelayedSelectionRefresh(ShopItemDataPtr item);
  engine::Routine ResetMovement();
  void CommitSide(bool isLeft);

  bool isOpen_ = false;
  bool closePending_ = false;
  bool templatesRegistered_ = false;
};
