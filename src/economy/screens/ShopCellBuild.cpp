/*
 * Builds the shop's cells and shelf rows as object trees in code. For a cell, CellRoot makes the
 * sized root with its view, BuildCell adds the shared parts, stores references to them on the view
 * and connects the taps, the caller puts its pictures under the holder it gets back, and
 * FinishCell sets the shared sprites. Creation order matters throughout, as later siblings are
 * drawn in front of earlier ones. A shelf row makes no cells itself but carries the three cell
 * builders as templates.
 */
#include "economy/screens/ShopCellBuild.h"

#include <string>

#include "economy/CurrencyManager.h"
#include "economy/screens/ShopItemShelfView.h"
#include "economy/screens/ShopItemView.h"
#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "run/CharacterAnimation.h"
#include "run/scene/AutoRotate.h"
#include "services/ButtonID.h"
#include "ui/ButtonBase.h"
#include "ui/PopupWidgets.h"
#include "ui/StateWidgets.h"
#include "ui/localization/LocalizedText.h"

namespace shopcells {

namespace {

using engine::Vector2;

constexpr engine::Color kCard = engine::Color::FromRgb(0xFFF6E6);
constexpr engine::Color kPictureBack = engine::Color::FromRgb(0xF4E2C8);
constexpr engine::Color kEquipped = engine::Color::FromRgb(0x5DBB46);
constexpr engine::Color kWhite = engine::Color::White();
// The cats' preview pictures are 520 x 600 pixels, the dishes 192 x 144, the rooms 360 x 640.
constexpr float kCatPictureScale = 0.40f;
constexpr float kDishPictureScale = 1.05f;
constexpr float kThemePictureScale = 0.58f;
constexpr float kSpinnerDegrees = -270.0f;

// Both anchors are at the parent's middle, so position is an offset from its centre and size does
// not follow the parent's size.
engine::GameObject* Group(const std::string& name, engine::GameObject* parent, Vector2 position, Vector2 size) {
  return popupkit::Rect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size)->gameObject();
}

// Makes a picture into a button; it must be a raycast target, or taps would pass through it.
engine::Button* Tappable(engine::Image* image) {
  image->SetRaycastTarget(true);
  auto* control = image->gameObject()->AddComponent<engine::Button>();
  control->SetTargetGraphic(image);
  return control;
}

engine::Text* Outlined(LocalizedText* label, float width) {
  engine::Text* text = label->Text();
  text->SetOutlineColor(popupkit::kInk);
  text->SetOutlineWidth(width);
  return text;
}

// The item's pictures sit under a holder scaled to the cell, as they are set at their native size.
engine::Image* ItemPicture(const std::string& name, engine::GameObject* holder) {
  auto* image = popupkit::Rect(name, holder, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100})
                    ->gameObject()
                    ->AddComponent<engine::Image>();
  image->SetPreserveAspect(true);
  // Taps go through the picture to the card behind it, which selects the item.
  image->SetRaycastTarget(false);
  return image;
}

// Positions are offsets from the cell's centre, with y upwards. pictureSize is the area on the
// cell after scaling, while pictureScale is the factor that brings a native-size picture down to
// it, so the two must be changed together.
struct CellLayout {
  float width;
  float height;
  // Centre and size of the picture area.
  Vector2 pictureAt;
  Vector2 pictureSize;
  float pictureScale;
  float nameY;
};

// Everything a cell has apart from its picture: the card, name, buttons, marks and badge.
// Returns the object the picture goes under.
engine::GameObject* BuildCell(ShopItemView* cell, const CellLayout& layout) {
  engine::GameObject* root = cell->gameObject();
  const float w = layout.width;
  const float h = layout.height;

  engine::Image* card = popupkit::Picture("Card", root, "UI/Panel", {0, 0}, {w, h});
  card->SetColor(kCard);
  // The tap handlers hold this reference and look it up on each tap, so a tap that comes after the
  // cell is gone does nothing.
  engine::Ref<ShopItemView> self(cell);
  Tappable(card)->onClick.Add(
      [self] {
        if (ShopItemView* c = self.Get()) c->OnSelectClick();
      },
      cell);

  // The backing is 20 units larger each way, which leaves a 10-unit rim around the picture: 228 by
  // 260 behind a cat's 208 by 240.
  engine::Image* back = popupkit::Picture("PictureBack", root, "UI/Panel", layout.pictureAt,
                                          {layout.pictureSize.x + 20, layout.pictureSize.y + 20});
  back->SetColor(kPictureBack);

  engine::GameObject* holder = Group("Picture", root, layout.pictureAt, layout.pictureSize);
  // Only this scale sets how big the pictures look: they are anchored to the holder's centre, so
  // the holder's own size does not stretch them. A cat 520 pixels wide shows 208 units wide.
  holder->transform().SetLocalScale({layout.pictureScale, layout.pictureScale, 1});

  // The name, one line that shrinks to fit.
  LocalizedText* name = popupkit::Label("Name", root, {0, layout.nameY}, {w - 36, 54}, 36, popupkit::kInk, true);
  cell->title = engine::Ref<engine::Text>(name->Text());
  cell->localizedTitle = engine::Ref<LocalizedText>(name);

  // The bottom slot holds one of: the unlock button, the select button, the in-use mark.
  const Vector2 slotAt{0, -h / 2 + 58};
  // In a 320 by 430 cell the slot is 276 by 84 and centred at y -157, so it spans -199 to -115 and
  // leaves 16 units below it and 22 at each side.
  const Vector2 slotSize{w - 44, 84};
  engine::Image* unlockImage = popupkit::Picture("Unlock", root, "UI/ButtonPrimary", slotAt, slotSize);
  Tappable(unlockImage);
  auto* unlock = unlockImage->gameObject()->AddComponent<ButtonExtended>();
  unlock->id = ButtonID::Unlock;
  unlock->button = engine::Ref<engine::Button>(unlockImage->gameObject()->GetComponent<engine::Button>());
  unlock->OnClick.Add(
      [self](ButtonID) {
        if (ShopItemView* c = self.Get()) c->OnUnlockClick();
      },
      cell);
  cell->buttonUnlock = engine::Ref<ButtonExtended>(unlock);
  auto* style = unlockImage->gameObject()->AddComponent<SpriteStates>();
  // The button was built with the same picture as the inactive state, so the two names must stay
  // in step.
  style->spriteActive = popupkit::Sprite("UI/ButtonSecondary");
  style->spriteInActive = popupkit::Sprite("UI/ButtonPrimary");
  style->_image = engine::Ref<engine::Image>(unlockImage);
  cell->unlockSprite = engine::Ref<SpriteStates>(style);

  // For a slot 276 wide this is -86: the 60-wide icon spans -116 to -56, and the label, 166 wide
  // and centred at 30, starts at -53, just clear of it.
  const float iconX = -slotSize.x / 2 + 52;
  engine::Image* icon = popupkit::Picture("Icon", unlockImage->gameObject(), "UI/Icons/Coin", {iconX, 4}, {60, 60});
  cell->buttonIcon = engine::Ref<engine::Image>(icon);
  LocalizedText* label =
      popupkit::Label("Label", unlockImage->gameObject(), {30, 4}, {slotSize.x - 110, 62}, 40, kWhite, true);
  Outlined(label, 3.0f);
  cell->buttonLabel = engine::Ref<LocalizedText>(label);
  // The spinner shares the icon's spot and starts hidden; the view reaches it through iconLoading.
  engine::Image* spinner =
      popupkit::Picture("Loading", unlockImage->gameObject(), "UI/SliderKnob", {iconX, 4}, {52, 52});
  auto* spin = spinner->gameObject()->AddComponent<AutoRotate>();
  spin->rotateVector = {0, 0, kSpinnerDegrees};
  spinner->gameObject()->SetActive(false);
  cell->iconLoading = engine::Ref<engine::GameObject>(spinner->gameObject());
  // The shade is the button's last child, so when shown it darkens the icon, label and spinner as
  // well as the button's face.
  unlock->onDisabledObjects.emplace_back(
      popupkit::Picture("Shade", unlockImage->gameObject(), "UI/ButtonPrimary", {0, 0}, slotSize)->gameObject());
  if (engine::GameObject* shade = unlock->onDisabledObjects.back().Get()) {
    shade->GetComponent<engine::Image>()->SetColor(engine::Color(0.35f, 0.35f, 0.35f, 0.55f));
    shade->SetActive(false);
  }

  LocalizedText* selectLabel = nullptr;
  // Sits in the same slot as the unlock button and does the same as a tap on the card: both end in
  // OnSelectClick.
  engine::Button* select = popupkit::LabelButton(
      "Select", root, "UI/ButtonSecondary", slotAt, slotSize, "button_equip",
      [self] {
        if (ShopItemView* c = self.Get()) c->OnSelectClick();
      },
      &selectLabel);
  cell->_buttonSelect = engine::Ref<engine::Button>(select);

  engine::Image* equipped = popupkit::Picture("Selected", root, "UI/Panel", slotAt, slotSize);
  equipped->SetColor(kEquipped);
  popupkit::Picture("Check", equipped->gameObject(), "UI/Icons/Check", {iconX, 2}, {58, 58});
  LocalizedText* equippedLabel =
      popupkit::Label("Label", equipped->gameObject(), {30, 2}, {slotSize.x - 110, 60}, 38, kWhite, true);
  Outlined(equippedLabel, 3.0f);
  equippedLabel->ChangeTranslationKey("button_equipped");
  // The in-use mark fills the whole slot and is drawn over both buttons, so it has to start
  // hidden.
  equipped->gameObject()->SetActive(false);
  cell->selectedUI = engine::Ref<engine::GameObject>(equipped->gameObject());

  // Marks over the picture's corners.
  const Vector2 corner{layout.pictureAt.x - layout.pictureSize.x / 2 + 20,
                       layout.pictureAt.y + layout.pictureSize.y / 2 - 20};
  // The corner is the picture area's top left, 20 units inwards; for a cat cell that is (-84,
  // 180).
  engine::Image* lock = popupkit::Picture("Lock", root, "UI/Icons/Lock", corner, {64, 64});
  cell->iconLock = engine::Ref<engine::GameObject>(lock->gameObject());
  // The badge belongs to the cell's top right corner, not the picture's: at 320 wide it is centred
  // at x 134 and ends at 159, one unit inside the edge.
  engine::Image* badge = popupkit::Picture("Badge", root, "UI/Badge", {w / 2 - 26, h / 2 - 26}, {50, 50});
  badge->gameObject()->SetActive(false);
  cell->notification = engine::Ref<engine::GameObject>(badge->gameObject());

  return holder;
}

// Sets what is the same for the three kinds of cell. It takes and returns the base view, so a
// caller with a more specific cell has to cast the result back.
ShopItemView* FinishCell(ShopItemView* cell) {
  cell->spriteCoin = popupkit::Sprite("UI/Icons/Coin");
  cell->spriteVideo = popupkit::Sprite("UI/Icons/Video");
  cell->spriteSong = popupkit::Sprite("UI/Icons/MusicNote");
  cell->spriteCalendar = popupkit::Sprite("UI/Icons/Calendar");
  cell->spriteThemeReward = popupkit::Sprite("UI/Icons/ThemeReward");
  cell->colorLocked = engine::Color(0.42f, 0.40f, 0.45f, 1.0f);
  return cell;
}

// Makes the root with the given view component on it. The size is given twice: the rectangle's own
// size, and the preferred size by which the row's layout group measures the cell. The position
// stays at zero because that group places it.
template <class Cell>
Cell* CellRoot(const std::string& name, engine::GameObject* parent, float width, float height) {
  auto* rect = popupkit::Rect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {width, height});
  auto* element = rect->gameObject()->AddComponent<engine::LayoutElement>();
  element->SetPreferredWidth(width);
  element->SetPreferredHeight(height);
  return rect->gameObject()->template AddComponent<Cell>();
}

}  // namespace

CharacterItemView* BuildCharacterItemCell(engine::GameObject* parent) {
  auto* cell = CellRoot<CharacterItemView>("CharacterItem", parent, kCellWidth, kCellHeight);
  cell->Location = CurrencySpendLocation::character_unlock;
  // The picture area is 208 by 240 around y 80, so its backing ends at -50. The name box, 54 high
  // around -84, spans -111 to -57 and so fits between the backing and the slot, whose top is at
  // -115.
  const CellLayout layout{kCellWidth,       kCellHeight, {0, 80}, {520 * kCatPictureScale, 600 * kCatPictureScale},
                          kCatPictureScale, -84};
  engine::GameObject* holder = BuildCell(cell, layout);

  // Centred at y -26, 14 units above the bottom of the picture area, so the shadow lies at the
  // cat's feet.
  engine::Image* shadow = popupkit::Picture("Shadow", cell->gameObject(), "UI/Badge",
                                            {0, layout.pictureAt.y - layout.pictureSize.y / 2 + 14}, {170, 34});
  shadow->SetColor(engine::Color(0.2f, 0.12f, 0.1f, 0.22f));
  // Behind the pictures, in front of the picture's backing.
  shadow->gameObject()->SetSiblingIndex(holder->GetSiblingIndex());
  cell->shadow = engine::Ref<engine::GameObject>(shadow->gameObject());

  // Made before the still picture and so drawn behind it: where the still is only partly filled,
  // the locked picture can show through the empty part.
  engine::Image* locked = ItemPicture("PreviewLocked", holder);
  cell->previewLocked = engine::Ref<engine::Image>(locked);
  engine::Image* still = ItemPicture("Preview", holder);
  // A progression cat fills up from its feet as its songs are played.
  still->SetType(engine::Image::Type::Filled);
  still->SetFillMethod(engine::Image::FillMethod::Vertical);
  still->SetFillOrigin(engine::Image::FillOrigin::Bottom);
  cell->previewImage = engine::Ref<engine::Image>(still);

  // Placed under the cell and not under the holder, so the holder's 0.40 scale does not shrink it.
  // It takes 95 percent of the picture area, 197.6 by 228 units.
  auto* catRect = popupkit::Rect("Cat", cell->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, layout.pictureAt,
                                 {layout.pictureSize.x * 0.95f, layout.pictureSize.y * 0.95f});
  // A new child would be drawn over the whole cell. This index puts the cat just in front of the
  // still pictures and behind the name, buttons and marks. It has to follow the shadow's move,
  // which shifts the holder up by one.
  catRect->gameObject()->SetSiblingIndex(holder->GetSiblingIndex() + 1);
  // Asleep until shown, so the figure wakes as a canvas cat.
  catRect->gameObject()->SetActive(false);
  auto* cat = catRect->gameObject()->AddComponent<CharacterAnimation>();
  cat->gameplay = false;
  cell->characterAnimation = engine::Ref<CharacterAnimation>(cat);
  // The cast is sound because FinishCell returns the pointer it was given, and CellRoot made that
  // object as a CharacterItemView.
  return static_cast<CharacterItemView*>(FinishCell(cell));
}

ShopItemView* BuildFoodItemCell(engine::GameObject* parent) {
  auto* cell = CellRoot<ShopItemView>("FoodItem", parent, kCellWidth, kCellHeight);
  cell->Location = CurrencySpendLocation::food_unlock;
  // Uses the cat cell's picture area, so foods and cats line up alike. A dish of 192 by 144 at
  // 1.05 becomes 201.6 by 151.2, inside the 208 by 240 area.
  const CellLayout layout{kCellWidth,        kCellHeight, {0, 80}, {520 * kCatPictureScale, 600 * kCatPictureScale},
                          kDishPictureScale, -84};
  engine::GameObject* holder = BuildCell(cell, layout);
  cell->previewImage = engine::Ref<engine::Image>(ItemPicture("Preview", holder));
  return FinishCell(cell);
}

ShopItemView* BuildThemeItemCell(engine::GameObject* parent) {
  auto* cell = CellRoot<ShopItemView>("ThemeItem", parent, kThemeCellWidth, kThemeCellHeight);
  // A room of 360 by 640 at 0.58 takes 208.8 by 371.2 units. The name is placed from the cell's
  // bottom edge: -280 + 136 gives -144, so its box ends at -171, above the slot's top at -180.
  const CellLayout layout{
      kThemeCellWidth,    kThemeCellHeight,           {0, 70}, {360 * kThemePictureScale, 640 * kThemePictureScale},
      kThemePictureScale, -kThemeCellHeight / 2 + 136};
  engine::GameObject* holder = BuildCell(cell, layout);
  cell->previewImage = engine::Ref<engine::Image>(ItemPicture("Preview", holder));
  return FinishCell(cell);
}

// The row hangs from its parent's top edge, and its preferred size lets a layout on the parent
// stack it with others. Only the plank and an empty holder are built here.
ShopItemShelfView* BuildShopShelfRow(engine::GameObject* parent, int cellsPerRow, bool themeRow) {
  const float height = themeRow ? kThemeShelfHeight : kShelfHeight;
  const float cellWidth = themeRow ? kThemeCellWidth : kCellWidth;
  auto* rect = popupkit::Rect("Shelf_" + ToText(ShelfType::Default), parent, {0.5f, 1}, {0.5f, 1}, {0, -height / 2},
                              {kShelfWidth, height});
  auto* element = rect->gameObject()->AddComponent<engine::LayoutElement>();
  element->SetPreferredWidth(kShelfWidth);
  element->SetPreferredHeight(height);
  auto* shelf = rect->gameObject()->AddComponent<ShopItemShelfView>();

  // The plank the cells stand on, drawn behind them.
  engine::Image* plank =
      popupkit::Picture("Plank", rect->gameObject(), "Themes/Default/Shelf", {0, -height / 2 + 40}, {kShelfWidth, 110});
  plank->SetRaycastTarget(false);

  auto* holderRect =
      popupkit::Rect("Items", rect->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 14}, {kShelfWidth, height - 30});
  auto* row = holderRect->gameObject()->AddComponent<engine::HorizontalLayoutGroup>();
  // A count below 1 is taken as 1, which also keeps the gap's divisor from being zero.
  const int count = cellsPerRow < 1 ? 1 : cellsPerRow;
  // Shares out what is left of the width after 20 units at each side. Three cells of 320 give
  // (1000 - 960) / 2 = 20, and two theme cells give 160. Four cells of 320 would give a negative
  // gap, so the floor of 8 applies and the cells run wider than the shelf.
  const float gap = (kShelfWidth - 40 - cellWidth * count) / (count > 1 ? count - 1 : 1);
  row->SetSpacing(gap > 8 ? gap : 8);
  // In an ordinary row, cells centred at y 14 reach down to -201, over the plank, which spans -250
  // to -140; this is what makes them stand on it.
  row->SetChildAlignment(engine::TextAnchor::MiddleCenter);
  shelf->itemHolder = engine::Ref<engine::Transform>(holderRect);
  // The same offset the holder was built with above, so change both together. The compact position
  // is 10 units lower.
  shelf->itemPositionDefault = {0, 14};
  shelf->itemPositionCompact = {0, 4};
  // The return type is spelled out so that the cat builder's more specific pointer is handed on as
  // the base view, as with the other two templates.
  shelf->characterTemplate = [](engine::GameObject* under) -> ShopItemView* { return BuildCharacterItemCell(under); };
  shelf->foodTemplate = [](engine::GameObject* under) { return BuildFoodItemCell(under); };
  shelf->themeTemplate = [](engine::GameObject* under) { return BuildThemeItemCell(under); };
  return shelf;
}

}  // namespace shopcells
