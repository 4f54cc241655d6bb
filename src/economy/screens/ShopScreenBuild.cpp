/*
 * Builds the shop's whole object tree in code and returns the ShopScreen component that runs it.
 * Build works under one inactive root, filling Content with the cats' band, the title band, the
 * shelf card and the tabs, and hands the parts the screen works with to its public fields. The
 * vertical constants are chained, so moving kCatAreaBottom also moves the tabs and the card. Lists
 * and tabs are both stored cats first, foods second, the page order the screen's index uses.
 * Turning the root on is the last step, with Content already off, so callers get a live but hidden
 * screen.
 */
#include <string>

#include "economy/screens/ShopCellBuild.h"
#include "economy/screens/ShopItemShelfView.h"
#include "economy/screens/ShopScreen.h"
#include "economy/screens/SwipeControl.h"
#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "ui/AnimatedUI.h"
#include "ui/PopupWidgets.h"
#include "ui/StateWidgets.h"
#include "ui/TabButton.h"
#include "ui/TabButtonManager.h"
#include "ui/audio/SoundManager.h"
#include "ui/localization/LocalizedText.h"

namespace {

using engine::Vector2;

// The screen's colours: an orange title band and a warm paper card under the shelves.
constexpr engine::Color kBand = engine::Color::FromRgb(0xFF8A3D);
constexpr engine::Color kBandShade = engine::Color::FromRgb(0xE2692A);
constexpr engine::Color kCard = engine::Color::FromRgb(0xFFE9CF);
constexpr engine::Color kCardEdge = engine::Color::FromRgb(0xE9B98C);
constexpr engine::Color kPill = engine::Color::FromRgb(0x4A2F3C, 0.55f);
constexpr engine::Color kPlate = engine::Color::FromRgb(0xFFF6E6, 0.92f);
constexpr engine::Color kTabInk = engine::Color::FromRgb(0x8A5A3C);
// Same value as kBandShade but a separate constant, so recolouring the band's stripe leaves the
// chosen tab's text as it was.
constexpr engine::Color kTabSelectedInk = engine::Color::FromRgb(0xE2692A);
constexpr engine::Color kClear = engine::Color(1, 1, 1, 0);
constexpr engine::Color kWhite = engine::Color::White();

// Sizes on the 1080x1920 reference canvas, from the top. The cats stand in the clear band between
// the title and the tabs.
// Slim: the cats stand just under it, high in the room.
constexpr float kBandHeight = 128.0f;
// Measured down from the top edge. With the band ending at 128, the cats get 860 - 128 = 732
// units.
constexpr float kCatAreaBottom = 860.0f;
constexpr float kTabsHeight = 140.0f;
constexpr float kTabsTop = kCatAreaBottom + 6.0f;
// Works out to 866 + 140 - 22 = 984. The tabs reach down to 866 + 140 = 1006, so they overlap the
// card by 22 units and look attached to it.
constexpr float kCardTop = kTabsTop + kTabsHeight - 22.0f;
constexpr float kTabWidth = 420.0f;
// Taken from the shelf builder so that the height given to the lists and the height of the rows
// drawn cannot drift apart.
constexpr float kRowHeight = shopcells::kShelfHeight;
constexpr Vector2 kPreviewBox{500, 380};

// One page tab: the tab picture with a toggle, an icon and a translated name.
TabButton* BuildTab(engine::GameObject* parent, float x, const std::string& icon, const std::string& key,
                    const std::string& literal) {
  // The picture is the tab's root and its only tap surface: icon and label have raycasts off, so a
  // tap on either still reaches the toggle. The literal serves twice, as the end of the object's
  // name and as the text passed with the translation key.
  engine::Image* back = popupkit::Picture("Tab_" + literal, parent, "UI/Tab", {x, 0}, {kTabWidth, 126});
  back->SetRaycastTarget(true);
  engine::GameObject* root = back->gameObject();
  auto* toggle = root->AddComponent<engine::Toggle>();
  toggle->SetTargetGraphic(back);
  // The chosen tab cannot be tapped again; it keeps its own colours meanwhile.
  toggle->colors.disabledColor = kWhite;
  auto* look = root->AddComponent<SpriteStates>();
  look->spriteActive = popupkit::Sprite("UI/TabSelected");
  look->spriteInActive = popupkit::Sprite("UI/Tab");
  look->_image = back;

  // Icon and label start at the unselected sizes, matching the unselected sprite above, so a new
  // tab looks consistent before a page is chosen.
  engine::Image* picture = popupkit::Picture("Icon", root, icon, {-kTabWidth / 2 + 80, 0},
                                             {TabButton::SIZE_IMAGE_UNSELECTED, TabButton::SIZE_IMAGE_UNSELECTED});
  picture->SetPreserveAspect(true);
  picture->SetRaycastTarget(false);

  // The negative width is relative to the stretched anchors: 420 - 170 = 250 units, centred 70
  // right of the middle. That leaves the left part of the tab to the icon, whose centre is 80 from
  // the left edge.
  engine::RectTransform* labelRect = popupkit::Rect("Label", root, {0, 0.5f}, {1, 0.5f}, {70, 0}, {-170, 60});
  auto* label = labelRect->gameObject()->AddComponent<engine::Text>();
  label->SetAlignment(engine::TextAlign::Center);
  label->SetBold(true);
  label->SetFontSize(TabButton::SIZE_TEXT_UNSELECTED);
  label->SetRaycastTarget(false);
  auto* localized = labelRect->gameObject()->AddComponent<LocalizedText>();
  localized->ChangeTranslationKeyWithNativeText(key, literal);

  auto* colors = root->AddComponent<ColorState>();
  colors->graphic = label;
  colors->colorActive = kTabSelectedInk;
  colors->colorInActive = kTabInk;
  colors->defaultInActiveColor = kTabInk;

  auto* tab = root->AddComponent<TabButton>();
  tab->spriteStates = {look};
  tab->tmpLabel = label;
  tab->icon = picture;
  return tab;
}

// A shelf list of one page on the card, hidden until its page is chosen.
engine::RecyclingListView* BuildList(const std::string& name, engine::GameObject* card) {
  // The 34 units at the top keep the shelves clear of the tabs: the card starts at 984, so the
  // list starts at 1018, 12 below the tabs' lower edge at 1006. Recheck this inset when
  // kTabsHeight or the overlap changes.
  engine::RectTransform* listRect = popupkit::Inset(name, card, {0, 0}, {1, 1}, {10, 12}, {-10, -34});
  // An invisible image still takes raycasts, so a drag that begins in a gap between items can
  // scroll the list. Without it only the items themselves would catch the pointer.
  auto* hit = listRect->gameObject()->AddComponent<engine::Image>();
  hit->SetColor(kClear);
  hit->SetRaycastTarget(true);
  // Clips rows to the list's rectangle; otherwise shelves scrolled upwards would show behind the
  // tabs and over the cats.
  listRect->gameObject()->AddComponent<engine::RectMask2D>();
  auto* list = listRect->gameObject()->AddComponent<engine::RecyclingListView>();
  list->padding.top = 6;
  list->padding.bottom = 24;
  listRect->gameObject()->SetActive(false);
  return list;
}

// An arrow hint beside a cat, bobbing towards the other cat.
engine::GameObject* BuildArrow(const std::string& name, engine::GameObject* parent, float x, bool pointsLeft) {
  engine::Image* arrow = popupkit::Picture(name, parent, "UI/Icons/Arrow", {x, 0}, {110, 110});
  arrow->SetRaycastTarget(false);
  arrow->SetPreserveAspect(true);
  auto* rect = arrow->gameObject()->GetTransform<engine::RectTransform>();
  // A negative x scale mirrors the one arrow sprite, which saves a second picture for the left
  // side.
  if (pointsLeft) rect->SetLocalScale({-1, 1, 1});
  arrow->gameObject()->SetActive(false);
  return arrow->gameObject();
}

}  // namespace

// The returned pointer refers to a component on the new root object, so it is good only while that
// object lives. Code that may run later should hold an engine::Ref, as the close button does.
ShopScreen* ShopScreen::Build(engine::GameObject* canvasParent) {
  engine::GameObject* parent = popupkit::CanvasUnless(canvasParent, "ShopScreenCanvas", 12);
  engine::RectTransform* rootRect = popupkit::Stretched("ShopScreen", parent);
  engine::GameObject* root = rootRect->gameObject();
  // Wired while inactive; the screen wakes with its parts in place.
  root->SetActive(false);
  auto* screen = root->AddComponent<ShopScreen>();
  screen->shopScreenRectTransform = engine::Ref<engine::RectTransform>(rootRect);
  // The close button's callback can outlive this call by far, so it captures a Ref and tests it on
  // each click instead of keeping the raw pointer.
  engine::Ref<ShopScreen> self(screen);

  engine::RectTransform* body = popupkit::Stretched("Content", root);
  screen->content = engine::Ref<engine::GameObject>(body->gameObject());
  engine::RectTransform* templates = popupkit::Stretched("Templates", root);
  screen->templatesHolder = engine::Ref<engine::GameObject>(templates->gameObject());

  // The page furniture in the cats' band: it stays when the swipe area is off on the foods page.
  engine::RectTransform* furniture =
      popupkit::Inset("PageFurniture", body->gameObject(), {0, 1}, {1, 1}, {0, -kCatAreaBottom}, {0, -kBandHeight});

  // The characters page's hint under the cats.
  engine::Image* hint = popupkit::Picture("SwipeHint", furniture->gameObject(), "UI/Panel", {0, 0}, {560, 80});
  hint->SetColor(kPill);
  hint->SetRaycastTarget(false);
  auto* hintRect = hint->gameObject()->GetTransform<engine::RectTransform>();
  // Anchored to the bottom middle of the band, so the position counts up from the band's lower
  // edge: centre at 56, height 80, which covers 16 to 96.
  hintRect->SetAnchors({0.5f, 0}, {0.5f, 0});
  hintRect->SetAnchoredPosition({0, 56});
  LocalizedText* hintLabel = popupkit::Label("Label", hint->gameObject(), {0, 0}, {520, 64}, 36, kWhite, true);
  hintLabel->ChangeTranslationKeyWithNativeText("shop_swipe_hint", "Swipe or tap a cat to dress it");
  screen->listAnimatedUICharacters.emplace_back(AddAnimatedUI<AnimatedUIFade>(hint->gameObject(), 0.1f));

  // The foods page shows the chosen food on a plate where the cats stand.
  engine::Image* plate = popupkit::Picture("FoodPlate", furniture->gameObject(), "UI/Panel", {0, -30}, {600, 470});
  // The plate is 470 high and centred 30 below the band's middle, so it spans 205 above to 265
  // below. The band reaches 366 each way, so the plate stays clear of title and tabs.
  plate->SetColor(kPlate);
  plate->SetRaycastTarget(false);
  engine::Image* food = popupkit::Picture("Preview", plate->gameObject(), "Food/Default/Dish", {0, 10}, kPreviewBox);
  food->SetPreserveAspect(true);
  food->SetRaycastTarget(false);
  screen->preview = engine::Ref<engine::Image>(food);
  // Same box as the picture built above, so a food chosen later is fitted to the area the first
  // dish occupies.
  screen->previewMaxSize = kPreviewBox;
  auto* zoom = AddAnimatedUI<AnimatedUIZoom>(plate->gameObject(), 0.05f);
  // Starts at 70 percent in x and y; OutBack easing carries the plate slightly past full size
  // before it settles. The z scale stays 1 because the plate is flat.
  zoom->startScale = {0.7f, 0.7f, 1};
  zoom->appearEasing = engine::Ease::OutBack;
  screen->listAnimatedUIFoods.emplace_back(zoom);

  // The cats' band stays clear: the swipe area over it takes the drags and taps.
  engine::RectTransform* catArea =
      popupkit::Inset("CatArea", body->gameObject(), {0, 1}, {1, 1}, {0, -kCatAreaBottom}, {0, -kBandHeight});
  auto* catHit = catArea->gameObject()->AddComponent<engine::Image>();
  catHit->SetColor(kClear);
  catHit->SetRaycastTarget(true);
  auto* swipe = catArea->gameObject()->AddComponent<SwipeControl>();
  swipe->clickSound = SoundManager::LoadClip("sfxClick");
  swipe->swipeSound = SoundManager::LoadClip("sfxClick");
  screen->swipeControl = engine::Ref<SwipeControl>(swipe);
  // The two halves are split by anchors, not widths, so they follow the canvas: 540 units each at
  // a width of 1080. They carry no graphic, so pointer input lands on the CatArea image and its
  // SwipeControl.
  engine::RectTransform* leftSide =
      popupkit::Inset("LeftCat", catArea->gameObject(), {0, 0}, {0.5f, 1}, {0, 0}, {0, 0});
  engine::RectTransform* rightSide =
      popupkit::Inset("RightCat", catArea->gameObject(), {0.5f, 0}, {1, 1}, {0, 0}, {0, 0});
  screen->leftTouchSide = engine::Ref<engine::RectTransform>(leftSide);
  screen->rightTouchSide = engine::Ref<engine::RectTransform>(rightSide);
  // Centred 440 from the middle and 110 wide, each arrow ends at 495, inside the half width of
  // 540. Both start hidden and ignore raycasts, so a swipe may begin on top of one.
  screen->leftArrowAnimator = BuildArrow("LeftArrow", catArea->gameObject(), -440, true);
  screen->rightArrowAnimator = BuildArrow("RightArrow", catArea->gameObject(), 440, false);

  // The title band: the shop's name and the close button.
  engine::RectTransform* band =
      popupkit::Inset("Header", body->gameObject(), {0, 1}, {1, 1}, {0, -kBandHeight}, {0, 0});
  popupkit::Fill(band, kBand);
  // Anchored to the band's bottom edge and 12 units high: a darker stripe along the foot of the
  // title band.
  popupkit::Fill(popupkit::Inset("Shade", band->gameObject(), {0, 0}, {1, 0}, {0, 0}, {0, 12}), kBandShade);
  // Refers to the whole band, so moving or scaling shopTitle also carries the icon, the name and
  // the close button.
  screen->shopTitle = engine::Ref<engine::Transform>(band);
  engine::Image* icon = popupkit::Picture("Icon", band->gameObject(), "UI/Icons/Shop", {-170, 4}, {80, 80});
  icon->SetRaycastTarget(false);
  LocalizedText* title = popupkit::Label("Title", band->gameObject(), {40, 4}, {420, 100}, 68, kWhite, true);
  title->Text()->SetOutlineColor(popupkit::kInk);
  title->Text()->SetOutlineWidth(6.0f);
  title->ChangeTranslationKeyWithNativeText("shop_title", "Shop");
  engine::Button* close =
      popupkit::IconButton("Close", band->gameObject(), "UI/ButtonClose", {0, 0}, {104, 104}, [self] {
        if (ShopScreen* s = self.Get()) s->GoBack();
      });
  // Created centred, then anchored to the band's right edge, so the button keeps its place on
  // wider canvases: its centre is 80 in from the edge, which leaves a 28 unit margin.
  auto* closeRect = close->gameObject()->GetTransform<engine::RectTransform>();
  closeRect->SetAnchors({1, 0.5f}, {1, 0.5f});
  closeRect->SetAnchoredPosition({-80, 4});
  // The slide distance equals the band's height, just enough to put it out of sight above the top
  // edge. Band, card and tabs go into the shared animations list; the hint and the plate belong to
  // one page and are kept in the page lists.
  screen->animations.emplace_back(AddSlide(band->gameObject(), 0.0f, {0, kBandHeight}));

  // The card under the tabs with both pages' lists.
  engine::RectTransform* edge =
      popupkit::Inset("CardEdge", body->gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, -kCardTop + 8});
  popupkit::Fill(edge, kCardEdge, "UI/Panel");
  // Inset by 8 at the left, right and top so the edge colour shows as a border. There is no inset
  // at the bottom, where the card runs to the end of the screen.
  engine::RectTransform* card = popupkit::Inset("Card", edge->gameObject(), {0, 0}, {1, 1}, {8, 0}, {-8, -8});
  popupkit::Fill(card, kCard, "UI/Panel")->SetRaycastTarget(true);
  engine::RecyclingListView* characters = BuildList("CharacterShelves", card->gameObject());
  engine::RecyclingListView* foods = BuildList("FoodShelves", card->gameObject());
  screen->listShelfItemShopContainCharacter = engine::Ref<engine::RecyclingListView>(characters);
  screen->listShelfItemShopContainFood = engine::Ref<engine::RecyclingListView>(foods);
  // The position in this vector is the page index, 0 for cats and 1 for foods. Keep the order the
  // same as in the tab manager's listButtons, or a tab would open the other page.
  screen->listShelfPages = {engine::Ref<engine::RecyclingListView>(characters),
                            engine::Ref<engine::RecyclingListView>(foods)};
  // The item sizes are whole numbers, so a fractional shelf height would be cut off here and rows
  // would be spaced slightly too tightly.
  screen->itemSizeCharacter = static_cast<int>(kRowHeight);
  screen->itemSizeFood = static_cast<int>(kRowHeight);
  // Stored for later calls; no row is built here. The pivot is moved to the top edge so that a row
  // hangs down from its position, and a null row is passed on untouched.
  screen->shelfTemplate = [](engine::GameObject* under) -> ShopItemShelfView* {
    ShopItemShelfView* row = shopcells::BuildShopShelfRow(under);
    if (row) row->gameObject()->GetTransform<engine::RectTransform>()->SetPivot({0.5f, 1});
    return row;
  };
  // On a 1920 high canvas the edge is 1920 - 976 = 944 units tall, so a shift of 1100 takes it
  // fully below the screen. The shift has to stay larger than that height.
  screen->animations.emplace_back(AddSlide(edge->gameObject(), 0.05f, {0, -1100}));

  // The page tabs on the card's top edge.
  engine::RectTransform* tabsArea = popupkit::Rect("Tabs", body->gameObject(), {0.5f, 1}, {0.5f, 1},
                                                   {0, -kTabsTop - kTabsHeight / 2}, {2 * kTabWidth + 40, kTabsHeight});
  auto* tabs = tabsArea->gameObject()->AddComponent<TabButtonManager>();
  tabs->sizeNormal = 118.0f;
  tabs->sizeActive = kTabsHeight - 4.0f;
  // The centres lie at -220 and 220 with a width of 420, which leaves a 20 unit gap between the
  // tabs and 10 units at each end of the 880 wide strip.
  tabs->listButtons = {engine::Ref<TabButton>(BuildTab(tabsArea->gameObject(), -kTabWidth / 2 - 10, "UI/Icons/Skin",
                                                       "shop_tab_cats", "Cats")),
                       engine::Ref<TabButton>(BuildTab(tabsArea->gameObject(), kTabWidth / 2 + 10, "Food/Default/Dish",
                                                       "shop_tab_foods", "Food"))};
  screen->tabButtonManager = engine::Ref<TabButtonManager>(tabs);
  screen->animations.emplace_back(AddAnimatedUI<AnimatedUIFade>(tabsArea->gameObject(), 0.1f));

  // Content goes off before the root goes on, so only the screen component wakes now and the
  // widgets below Content stay asleep until the shop is shown. In the opposite order they would
  // all be enabled for a moment.
  body->gameObject()->SetActive(false);
  root->SetActive(true);
  return screen;
}
