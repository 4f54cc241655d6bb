/*
 * Builds the cat skin selection window, with a panel of skin buttons for each of the two cats, and
 * the menu button that leads to it. SkinSelectScreen::Build lays a dim layer, both panels and the
 * OK and shop buttons under one root and stores them on the screen. The panels start without
 * items; each receives a function that makes a button and the grid object to put it in. The root
 * is left inactive, so the window stays hidden until other code opens it. BuildSelectSkinButton
 * comes after Build, since it copies the window and panel references from the finished screen.
 */
#include <string>

#include "economy/screens/SkinSelectScreen.h"
#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIWindow.h"
#include "ui/AnimatedUI.h"
#include "ui/PopupWidgets.h"

namespace {

// With centres at 265 either side of the middle, the panels span 25 to 505 units outwards, leaving
// 50 between them. Widening a panel means moving kPanelX too.
constexpr float kPanelWidth = 480.0f;
// Two columns of 200 take 400 of these 440 units, which leaves 20 on each side of the centred
// grid.
constexpr float kGridWidth = 440.0f;
constexpr float kPanelX = 265.0f;
constexpr float kPanelY = 120.0f;
constexpr engine::Vector2 kCellSize{200.0f, 160.0f};
constexpr engine::Color kSelectedFrame = engine::Color::FromRgb(0xFFD98A);

// Makes one skin button and matches the signature SkinPanel::itemTemplate expects. No click action
// is attached here; the button is exposed through the item instead.
SkinBtn* BuildSkinButton(engine::GameObject* parent) {
  engine::Image* face = popupkit::Picture("SkinBtn", parent, "UI/ButtonIcon", {0, 0}, {184, 150});
  face->SetRaycastTarget(true);
  engine::GameObject* root = face->gameObject();
  auto* button = root->AddComponent<engine::Button>();
  button->SetTargetGraphic(face);
  // The worn cat's button is not pressable, but it must not look faded.
  button->colors.disabledColor = engine::Color::White();

  // Smaller than the 184 by 150 face by 6 units on every side, so the button's rim stays visible
  // around the highlight.
  engine::Image* frame = popupkit::Picture("SelectBackground", root, "UI/Badge", {0, 0}, {172, 138});
  frame->SetColor(kSelectedFrame);
  engine::Image* preview = popupkit::Picture("Preview", root, "Cats/Previews/Brown_Cat", {0, -4}, {118, 136});
  engine::Image* check = popupkit::Picture("Check", root, "UI/Icons/Check", {62, 48}, {56, 56});

  auto* item = root->AddComponent<SkinBtn>();
  item->button = engine::Ref<engine::Button>(button);
  item->selectBackground = engine::Ref<engine::GameObject>(frame->gameObject());
  item->SelectImage = engine::Ref<engine::GameObject>(check->gameObject());
  item->preview = engine::Ref<engine::Image>(preview);
  // Called after the references are set, because the selected look is made of the frame and check
  // objects assigned just above.
  item->SetSelected(false);
  return item;
}

SkinPanel* BuildPanel(engine::GameObject* parent, bool isLeft) {
  engine::RectTransform* rootRect =
      popupkit::Rect(isLeft ? "LeftPanel" : "RightPanel", parent, {0.5f, 0.5f}, {0.5f, 0.5f},
                     {isLeft ? -kPanelX : kPanelX, kPanelY}, {kPanelWidth, 1100.0f});
  engine::GameObject* root = rootRect->gameObject();
  auto* animated = AddAnimatedUI<AnimatedUIZoom>(root, isLeft ? 0.05f : 0.1f);
  // The SkinPanel component sits on this same object, so letting the animation switch it off after
  // disappearing would switch the panel off as well.
  animated->deactivateOnDisappear = false;

  // The background is 896 high and the scroll view 800, both centred, so 48 units of panel remain
  // above and below the items.
  engine::Image* back = popupkit::Picture("Background", root, "UI/Panel", {0, 0}, {kPanelWidth, 896.0f});

  engine::RectTransform* viewRect =
      popupkit::Rect("ScrollView", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {kGridWidth, 800.0f});
  // The drag area of the scroll view.
  auto* hit = viewRect->gameObject()->AddComponent<engine::Image>();
  hit->SetColor(engine::Color(1, 1, 1, 0));

  // Pinned to the top of the view with its pivot on the top edge, so the list grows downwards as
  // items are added. Its width follows the view and its height comes from the fitter: five items
  // make three rows, 3 x 160 = 480 units before padding.
  engine::RectTransform* content = popupkit::Rect("Items", viewRect->gameObject(), {0, 1}, {1, 1}, {0, 0}, {0, 0});
  content->SetPivot({0.5f, 1.0f});
  auto* grid = content->gameObject()->AddComponent<engine::GridLayoutGroup>();
  grid->SetCellSize(kCellSize);
  grid->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
  grid->constraintCount = 2;
  grid->SetChildAlignment(engine::TextAnchor::UpperCenter);
  auto* fitter = content->gameObject()->AddComponent<engine::ContentSizeFitter>();
  fitter->SetVerticalFit(engine::ContentSizeFitter::FitMode::PreferredSize);

  auto* scroll = viewRect->gameObject()->AddComponent<engine::ScrollRect>();
  scroll->SetContent(content);
  scroll->horizontal = false;
  // Clamped stops the list dead at its ends instead of letting it be pulled past them and spring
  // back.
  scroll->movementType = engine::ScrollRect::MovementType::Clamped;

  // Has to exist before the grid's padding is set, because the margin is read from the panel's own
  // itemMargin.
  auto* panel = root->AddComponent<SkinPanel>();
  panel->isLeft = isLeft;
  panel->animated = engine::Ref<AnimatedUI>(animated);
  panel->background = engine::Ref<engine::RectTransform>(back->gameObject()->GetTransform<engine::RectTransform>());
  panel->scrollView = engine::Ref<engine::ScrollRect>(scroll);
  panel->itemGroup = engine::Ref<engine::GameObject>(content->gameObject());
  panel->itemTemplate = &BuildSkinButton;
  // The rows sit inside the grid's margins above and below.
  grid->SetPadding(engine::RectOffset{0, 0, panel->itemMargin, panel->itemMargin});
  return panel;
}

}  // namespace

// Unlike the shop's builder, this one never turns the root back on, so the returned screen has yet
// to wake when the caller gets it.
SkinSelectScreen* SkinSelectScreen::Build(engine::GameObject* canvasParent) {
  engine::GameObject* parent = popupkit::CanvasUnless(canvasParent, "SkinSelectCanvas", 15);
  engine::GameObject* root = popupkit::Stretched("SkinSelectScreen", parent)->gameObject();
  root->SetActive(false);
  auto* screen = root->AddComponent<SkinSelectScreen>();
  root->AddComponent<engine::CanvasGroup>();
  screen->window = engine::Ref<engine::UIWindow>(root->AddComponent<engine::UIWindow>());

  // A dim over the room that takes the taps the panels do not.
  engine::Image* dim = popupkit::Picture("Background", root, "Square", {0, 0}, {10, 10});
  auto* dimRect = dim->gameObject()->GetTransform<engine::RectTransform>();
  // Anchors in opposite corners with a zero size delta stretch the dim over the whole root; the 10
  // by 10 size given at creation no longer counts.
  dimRect->SetAnchors({0, 0}, {1, 1});
  dimRect->SetSizeDelta({0, 0});
  dim->SetType(engine::Image::Type::Simple);
  dim->SetColor(popupkit::kDim);
  dim->SetRaycastTarget(true);
  screen->background = engine::Ref<AnimatedUI>(AddAnimatedUI<AnimatedUIFade>(dim->gameObject(), 0.0f));

  screen->leftPanel = engine::Ref<SkinPanel>(BuildPanel(root, true));
  screen->rightPanel = engine::Ref<SkinPanel>(BuildPanel(root, false));

  engine::Ref<SkinSelectScreen> self(screen);
  // OK spans -295 to 125 and the shop button 155 to 305, so the pair sits roughly centred with a
  // 30 unit gap. Both callbacks go through the Ref and do nothing once the screen is gone.
  engine::Button* ok =
      popupkit::LabelButton("ButtonOK", root, "UI/ButtonPrimary", {-85, -620}, {420, 150}, "button_ok", [self] {
        if (SkinSelectScreen* s = self.Get()) s->OnSaveClick();
      });
  screen->btnOK = engine::Ref<AnimatedUI>(AddAnimatedUI<AnimatedUIZoom>(ok->gameObject(), 0.15f));
  engine::Button* shop = popupkit::IconButton("ButtonShop", root, "UI/ButtonIcon", {230, -620}, {150, 150}, [self] {
    if (SkinSelectScreen* s = self.Get()) s->OnShopClick();
  });
  popupkit::Picture("Icon", shop->gameObject(), "UI/Icons/Shop", {0, 4}, {96, 96});
  screen->btnShop = engine::Ref<AnimatedUI>(AddAnimatedUI<AnimatedUIZoom>(shop->gameObject(), 0.2f));
  return screen;
}

SelectSkinBtn* BuildSelectSkinButton(engine::GameObject* parent, SkinSelectScreen* screen,
                                     engine::UIWindow* menuWindow) {
  // The handler passed here is empty; SelectSkinBtn gets the button itself through btn.
  engine::Button* button = popupkit::IconButton("SelectSkinBtn", parent, "UI/ButtonIcon", {0, 0}, {150, 150}, [] {});
  popupkit::Picture("Icon", button->gameObject(), "UI/Icons/Skin", {0, 4}, {96, 96});
  auto* opener = button->gameObject()->AddComponent<SelectSkinBtn>();
  opener->btn = engine::Ref<engine::Button>(button);
  opener->ownWindow = engine::Ref<engine::UIWindow>(menuWindow);
  // Without a screen the button is still built, but its window and panel references stay empty.
  if (screen) {
    opener->skinWindow = screen->window;
    opener->leftSkinPanel = screen->leftPanel;
    opener->rightSkinPanel = screen->rightPanel;
  }
  return opener;
}
