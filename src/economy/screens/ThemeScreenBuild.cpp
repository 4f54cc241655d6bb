/*
 * Builds the theme screen's object tree in code and fills in the references that ThemeScreen works
 * with. Under an inactive root sit an empty template holder and the content: a title band with
 * four stacked covers, and below it a card holding the scrollable themes page. The band and the
 * card are added to the animations list, which ThemeScreen plays on Show and resets on closing.
 */
#include <string>

#include "economy/screens/ShopCellBuild.h"
#include "economy/screens/ShopItemPage.h"
#include "economy/screens/ThemeScreen.h"
#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/AnimatedUI.h"
#include "ui/PopupWidgets.h"
#include "ui/localization/LocalizedText.h"

namespace {

using engine::Vector2;

constexpr engine::Color kBand = engine::Color::FromRgb(0xFF8A3D);
constexpr engine::Color kBandShade = engine::Color::FromRgb(0xE2692A);
constexpr engine::Color kCard = engine::Color::FromRgb(0xFFF1DC, 0.96f);
constexpr engine::Color kWhite = engine::Color::White();

// Sizes on the 1080x1920 reference canvas. The cover is the title band's backdrop, so the
// room between the band and the page stays clear: that is where the live preview shows.
constexpr float kBandHeight = 200.0f;
// Measured from the top of the canvas: with the 200 high band, 700 units stay open for the
// preview. On the 1920 high reference the card runs from 24 to 1020 above the bottom edge.
constexpr float kPageTop = 900.0f;
// The strip of the portrait room picture the wide band shows (v from the top).
constexpr float kCoverV0 = 0.40f;
// A tenth of the picture's height. For a picture with the canvas's proportions that is a 1080 by
// 192 strip, close to the 188 high cover frame, so it is hardly stretched.
constexpr float kCoverV1 = 0.50f;

// One cover: the middle band of the theme's room picture across the frame.
engine::GameObject* Cover(const std::string& themeId, engine::GameObject* frame) {
  engine::RectTransform* rect = popupkit::Inset("Cover_" + themeId, frame, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  auto* picture = rect->gameObject()->AddComponent<engine::RawImage>();
  picture->SetTexture("Sprites/Themes/Previews/" + themeId);
  picture->uvRect = {0.0f, kCoverV0, 1.0f, kCoverV1};
  picture->SetRaycastTarget(false);
  // All covers start hidden and overlap in the same frame; ThemeScreen::SetCoverBackGround
  // switches on the one to show.
  rect->gameObject()->SetActive(false);
  return rect->gameObject();
}

}  // namespace

ThemeScreen* ThemeScreen::Build(engine::GameObject* canvasParent) {
  engine::GameObject* parent = popupkit::CanvasUnless(canvasParent, "ThemeScreenCanvas", 12);
  engine::RectTransform* rootRect = popupkit::Stretched("ThemeScreen", parent);
  engine::GameObject* root = rootRect->gameObject();
  // Switched off before the component is added, so the screen is put together while inactive and
  // its references are in place when Show activates it.
  root->SetActive(false);
  auto* screen = root->AddComponent<ThemeScreen>();
  engine::Ref<ThemeScreen> self(screen);

  engine::GameObject* templates =
      popupkit::Rect("Templates", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0})->gameObject();
  screen->templateHolder = engine::Ref<engine::GameObject>(templates);

  // Kept as a child of its own, apart from the root, because closing hides just this part.
  engine::GameObject* content = popupkit::Stretched("Content", root)->gameObject();
  screen->content = engine::Ref<engine::GameObject>(content);

  // The title band over the cover of the theme being looked at; back at the left.
  engine::RectTransform* band = popupkit::Inset("Header", content, {0, 1}, {1, 1}, {0, -kBandHeight}, {0, 0});
  popupkit::Fill(band, kBand)->SetRaycastTarget(true);
  engine::RectTransform* frame = popupkit::Inset("CoverFrame", band->gameObject(), {0, 0}, {1, 1}, {0, 12}, {0, 0});
  screen->springCover = engine::Ref<engine::GameObject>(Cover("Spring", frame->gameObject()));
  screen->winterCover = engine::Ref<engine::GameObject>(Cover("Winter", frame->gameObject()));
  screen->defaultCover = engine::Ref<engine::GameObject>(Cover("Default", frame->gameObject()));
  screen->beachCover = engine::Ref<engine::GameObject>(Cover("Beach", frame->gameObject()));
  // Added after the covers so that it draws over whichever one is on, darkening it behind the
  // white title. It takes no touches.
  popupkit::Fill(popupkit::Inset("Dim", frame->gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0}),
                 engine::Color(0, 0, 0, 0.18f))
      ->SetRaycastTarget(false);
  // This strip fills the 12 units left free under the cover frame; the two values have to match.
  popupkit::Fill(popupkit::Inset("Shade", band->gameObject(), {0, 0}, {1, 0}, {0, 0}, {0, 12}), kBandShade);
  LocalizedText* title = popupkit::Label("Title", band->gameObject(), {0, 0}, {620, 120}, 84, kWhite, true);
  title->Text()->SetOutlineColor(popupkit::kInk);
  title->Text()->SetOutlineWidth(7.0f);
  title->ChangeTranslationKey("theme_title");
  engine::Button* back = popupkit::IconButton("Back", band->gameObject(), "UI/ButtonBack", {0, 0}, {130, 130}, [self] {
    if (ThemeScreen* s = self.Get()) s->HideUI();
  });
  auto* backRect = back->gameObject()->GetTransform<engine::RectTransform>();
  backRect->SetAnchors({0, 0.5f}, {0, 0.5f});
  // Raised by 6 to sit in the middle of the area above the shade strip: 12 + 188 / 2 = 106,
  // against the band's own middle of 100.
  backRect->SetAnchoredPosition({100, 6});
  // The offset equals the band's height, enough to clear the top edge completely.
  screen->animations.emplace_back(AddSlide(band->gameObject(), 0.0f, {0, kBandHeight}));

  // The themes page: shelves of two theme cells in a vertical scroll view.
  engine::RectTransform* card = popupkit::Inset("PageCard", content, {0, 0}, {1, 1}, {8, 24}, {-8, -kPageTop});
  popupkit::Fill(card, kCard, "UI/Panel")->SetRaycastTarget(true);
  screen->animations.emplace_back(AddAnimatedUI<AnimatedUIFade>(card->gameObject(), 0.1f));

  engine::RectTransform* pageRect = popupkit::Stretched("ThemesPage", card->gameObject());
  auto* page = pageRect->gameObject()->AddComponent<ShopItemPage>();
  page->itemType = ListItemType::Theme;
  // Has to agree with the 2 passed to BuildShopShelfRow below and with ThemeScreen::FocusPosition,
  // which also counts two cells per row.
  page->itemPerRow = 2;
  engine::RectTransform* body = popupkit::Inset("Body", pageRect->gameObject(), {0, 0}, {1, 1}, {0, 12}, {0, -12});
  page->content = engine::Ref<engine::GameObject>(body->gameObject());
  // A fully transparent image that still receives touches, so a drag that starts in a gap between
  // cells can scroll the page.
  auto* hit = body->gameObject()->AddComponent<engine::Image>();
  hit->SetColor(engine::Color(1, 1, 1, 0));
  hit->SetRaycastTarget(true);
  auto* scroll = body->gameObject()->AddComponent<engine::ScrollRect>();
  scroll->horizontal = false;
  engine::RectTransform* shelves = popupkit::Rect("Shelves", body->gameObject(), {0, 1}, {1, 1}, {0, 0}, {0, 0});
  // Pivoted at the top edge, so the column grows downwards as shelves are added and the first
  // shelf stays in place.
  shelves->SetPivot({0.5f, 1});
  auto* column = shelves->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
  column->SetSpacing(6);
  column->SetPadding({0, 0, 6, 6});
  column->SetChildAlignment(engine::TextAnchor::UpperCenter);
  // The column is created with zero height; the fitter sets it from the shelves it holds, which
  // gives the scroll view its range. The width still follows the anchors.
  shelves->gameObject()->AddComponent<engine::ContentSizeFitter>()->SetVerticalFit(
      engine::ContentSizeFitter::FitMode::PreferredSize);
  scroll->SetContent(shelves);
  page->scrollRect = engine::Ref<engine::ScrollRect>(scroll);
  page->listShelfTransform = engine::Ref<engine::Transform>(shelves);
  page->shelfRowTemplate = [](engine::GameObject* under) { return shopcells::BuildShopShelfRow(under, 2, true); };

  screen->pagesTheme = engine::Ref<ShopItemPage>(page);
  // Publishes the instance right away, so the screen can be found while it is still hidden instead
  // of depending on Awake.
  screen->Register();
  return screen;
}
