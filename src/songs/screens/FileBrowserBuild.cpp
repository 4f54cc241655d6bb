/*
 * Builds the browser's object tree in code and hands the component the references it works with
 * later. Build makes the root, backdrop, title band and list, then stores the list, the templates
 * container and a row builder in the browser. FileBrowser registers that builder with the list,
 * which calls BuildRow when it needs a new cell. Button callbacks hold a Ref and test it at the
 * click, so they do nothing once their target is gone.
 */
#include <string>

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "songs/screens/FileBrowser.h"
#include "songs/screens/ItemFileView.h"
#include "ui/PopupWidgets.h"
#include "ui/localization/LocalizedText.h"

namespace {

using engine::Vector2;

// The song list's colours, so the browser reads as its page.
constexpr engine::Color kBackdrop = engine::Color::FromRgb(0xFFE9CF);
constexpr engine::Color kBand = engine::Color::FromRgb(0xFF8A3D);
constexpr engine::Color kBandShade = engine::Color::FromRgb(0xE2692A);
constexpr engine::Color kListCard = engine::Color::FromRgb(0xFFF8EE);
constexpr engine::Color kRowCard = engine::Color::FromRgb(0xFFFFFF);
constexpr engine::Color kWhite = engine::Color::White();

// The list card's top is derived from this as well: 230 plus a gap of 24 puts it 254 below the top
// of the root, so a change here moves both.
constexpr float kBandHeight = 230.0f;
// The card in a row is 40 narrower, 960, so it reaches 480 to each side of its centre. The icon
// covers -448 to -352 and the title -320 to 460, which leaves 32 between them and 20 at the right.
constexpr float kRowWidth = 1000.0f;

// Makes a centre-anchored text with no content yet. It takes no raycasts, so a tap on the words
// goes to the button beneath.
engine::Text* PlainText(engine::GameObject* parent, const std::string& name, Vector2 position, Vector2 size,
                        int fontSize, engine::Color color, engine::TextAlign align) {
  auto* rect = popupkit::Rect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
  auto* text = rect->gameObject()->AddComponent<engine::Text>();
  text->SetAlignment(align);
  text->SetFontSize(fontSize);
  text->SetColor(color);
  text->SetRaycastTarget(false);
  return text;
}

// One row: a white card with the kind's icon and the name; the whole card is the button.
engine::GameObject* BuildRow(engine::GameObject* parent, float height) {
  auto* root = popupkit::Rect("ItemFileView", parent, {0, 1}, {1, 1}, {0, -height / 2}, {0, height});
  root->SetPivot({0.5f, 1});
  auto* view = root->gameObject()->AddComponent<ItemFileView>();
  engine::Ref<ItemFileView> self(view);
  // The card is 24 lower than its row: with the default height of 172 it is 148, and the
  // difference shows as the gap between neighbouring cards.
  engine::Button* card =
      popupkit::IconButton("Button", root->gameObject(), "UI/Panel", {0, 0}, {kRowWidth - 40, height - 24}, [self] {
        if (ItemFileView* v = self.Get()) v->OnClick();
      });
  if (auto* image = card->gameObject()->GetComponent<engine::Image>()) image->SetColor(kRowCard);
  engine::Image* icon = popupkit::Picture("Icon", card->gameObject(), view->spriteFile, {-400, 0}, {96, 96});
  // As with the title, a tap on the icon must reach the card, which is the button.
  icon->SetRaycastTarget(false);
  view->icon = engine::Ref<engine::Image>(icon);
  engine::Text* title =
      PlainText(card->gameObject(), "Title", {70, 0}, {780, 110}, 46, view->colorFile, engine::TextAlign::Left);
  title->SetBold(true);
  view->title = engine::Ref<engine::Text>(title);
  return root->gameObject();
}

}  // namespace

FileBrowser* FileBrowser::Build(engine::GameObject* canvasParent) {
  engine::GameObject* parent = popupkit::CanvasUnless(canvasParent, "FileBrowserCanvas", 13);
  engine::RectTransform* rootRect = popupkit::Stretched("FileBrowser", parent);
  engine::GameObject* root = rootRect->gameObject();
  // Switched off before the component is added, so the browser starts hidden and its references
  // are filled in before Show can reveal it.
  root->SetActive(false);
  auto* browser = root->AddComponent<FileBrowser>();
  engine::Ref<FileBrowser> self(browser);
  // Reachable while hidden: the hub shows it through the instance.
  if (!instance) instance = self;

  // The backdrop takes every tap the list does not, so nothing reaches the song list beneath.
  popupkit::Fill(popupkit::Stretched("Backdrop", root), kBackdrop)->SetRaycastTarget(true);

  // The title band: back at the left, the storage roots at the right.
  engine::RectTransform* band = popupkit::Inset("Header", root, {0, 1}, {1, 1}, {0, -kBandHeight}, {0, 0});
  popupkit::Fill(band, kBand);
  popupkit::Fill(popupkit::Inset("Shade", band->gameObject(), {0, 0}, {1, 0}, {0, 0}, {0, 14}), kBandShade);
  LocalizedText* title = popupkit::Label("Title", band->gameObject(), {0, -6}, {640, 120}, 72, kWhite, true);
  title->Text()->SetOutlineColor(popupkit::kInk);
  title->Text()->SetOutlineWidth(6.0f);
  title->ChangeTranslationKey("import_song");
  engine::Button* back = popupkit::IconButton("Back", band->gameObject(), "UI/ButtonBack", {0, 0}, {130, 130}, [self] {
    if (FileBrowser* b = self.Get()) b->onBackPress();
  });
  auto* backRect = back->gameObject()->GetTransform<engine::RectTransform>();
  // The button is made at {0, 0} and then tied to the middle of the band's left edge, so it keeps
  // its distance from that edge at any band width. Home mirrors this at the right with x -100.
  backRect->SetAnchors({0, 0.5f}, {0, 0.5f});
  backRect->SetAnchoredPosition({100, -4});
  engine::Button* home = popupkit::IconButton("Home", band->gameObject(), "UI/ButtonIcon", {0, 0}, {130, 130}, [self] {
    if (FileBrowser* b = self.Get()) b->OnHomeClick();
  });
  popupkit::Picture("Icon", home->gameObject(), "UI/Icons/Home", {0, 4}, {80, 80})->SetRaycastTarget(false);
  auto* homeRect = home->gameObject()->GetTransform<engine::RectTransform>();
  homeRect->SetAnchors({1, 0.5f}, {1, 0.5f});
  homeRect->SetAnchoredPosition({-100, -4});

  // The rows on a light card under the band.
  engine::RectTransform* card = popupkit::Inset("ListCard", root, {0, 0}, {1, 1}, {24, 40}, {-24, -kBandHeight - 24});
  popupkit::Fill(card, kListCard, "UI/Panel");
  engine::RectTransform* listRect = popupkit::Inset("List", card->gameObject(), {0, 0}, {1, 1}, {16, 16}, {-16, -16});
  auto* hit = listRect->gameObject()->AddComponent<engine::Image>();
  // Alpha 0 draws nothing, but the image is still a raycast target, so touches between the rows
  // and below the last one land on the list.
  hit->SetColor(engine::Color(1, 1, 1, 0));
  hit->SetRaycastTarget(true);
  // Clips rows that are scrolled partly out of the list, which would otherwise be drawn over the
  // card's edge and the title band.
  listRect->gameObject()->AddComponent<engine::RectMask2D>();
  auto* list = listRect->gameObject()->AddComponent<engine::RecyclingListView>();
  list->padding.top = 10;
  list->padding.bottom = 10;
  browser->listItems = engine::Ref<engine::RecyclingListView>(list);

  // The row template's container, hidden as the browser starts.
  engine::RectTransform* templates = popupkit::Rect("Templates", root, {0, 0}, {0, 0}, {0, 0}, {0, 0});
  browser->templatesContainer = engine::Ref<engine::GameObject>(templates->gameObject());
  templates->gameObject()->SetActive(false);
  // The height is copied now, while GetCellViewSize reads itemSize at each call. A later change to
  // itemSize alters the spacing of the rows but not the height of the cards built here.
  const float height = browser->itemSize;
  browser->rowTemplate = [height](engine::GameObject* under) { return BuildRow(under, height); };
  return browser;
}
