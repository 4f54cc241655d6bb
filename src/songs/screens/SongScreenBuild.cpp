/*
 * Assembles the song list screen's object tree in code and hands back its component, with the root
 * inactive. Build lays the parts out from top to bottom: backdrop, title band, category tabs, list
 * card and play button. Along the way it stores the ones the screen needs later in that
 * component's fields. Rows are not made here: the screen receives builder functions that produce
 * one under a given parent when called. Button handlers hold a Ref to the screen and check it
 * before use. Hiding the animated parts and registering the hooks come last, since both rely on
 * the finished set of parts.
 */
#include <string>

#include "economy/effects/TotalStarText.h"
#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "songs/ItemBaseView.h"
#include "songs/screens/SongCellBuild.h"
#include "songs/screens/SongItemView.h"
#include "songs/screens/SongScreen.h"
#include "ui/AnimatedUI.h"
#include "ui/ButtonManager.h"
#include "ui/PopupWidgets.h"
#include "ui/TapButtonCategoryManager.h"
#include "ui/localization/LocalizedText.h"

namespace {

using engine::Vector2;

// The screen's colours: a warm paper backdrop under an orange title band.
constexpr engine::Color kBackdrop = engine::Color::FromRgb(0xFFE9CF);
constexpr engine::Color kBand = engine::Color::FromRgb(0xFF8A3D);
constexpr engine::Color kBandShade = engine::Color::FromRgb(0xE2692A);
constexpr engine::Color kListCard = engine::Color::FromRgb(0xFFF8EE);
constexpr engine::Color kPill = engine::Color::FromRgb(0x4A2F3C, 0.62f);
constexpr engine::Color kWhite = engine::Color::White();

// Sizes on the 1080x1920 reference canvas.
constexpr float kBandHeight = 230.0f;
constexpr float kTabsHeight = 150.0f;
// Each offset builds on the one before, measured down from the canvas top: the tabs start at 230 +
// 12 = 242.
constexpr float kTabsTop = kBandHeight + 12.0f;
// 242 + 150 + 18 = 410. With the 290 footer, a canvas 1920 high leaves the list card 1920 - 410 -
// 290 = 1220 units. Making the band or tabs taller therefore shrinks the list and moves nothing at
// the foot.
constexpr float kListTop = kTabsTop + kTabsHeight + 18.0f;
constexpr float kFooterHeight = 290.0f;

// The local category's first row: a wide button that opens the song picker.
engine::GameObject* BuildImportRow(SongScreen* screen, engine::GameObject* parent) {
  auto* root =
      popupkit::Rect("ImportSong", parent, {0, 1}, {1, 1}, {0, -songcells::kRowHeight / 2}, {0, songcells::kRowHeight});
  // Hung from its top edge as the list places it, before it has parts.
  root->SetPivot({0.5f, 1});
  root->gameObject()->AddComponent<ItemBaseView>();
  // The handler keeps a Ref, not the raw pointer, so a press does nothing once the Ref no longer
  // yields a screen.
  engine::Ref<SongScreen> self(screen);
  // Centred in the row and 50 units shorter than it, which leaves a gap of 25 above and below the
  // button.
  engine::Button* button = popupkit::IconButton("Button", root->gameObject(), "UI/ButtonSecondary", {0, 0},
                                                {songcells::kRowWidth - 80, songcells::kRowHeight - 50}, [self] {
                                                  if (SongScreen* s = self.Get()) s->ShowFileBrowser();
                                                });
  popupkit::Picture("Icon", button->gameObject(), "UI/Icons/MusicNote", {-300, 4}, {80, 80})->SetRaycastTarget(false);
  LocalizedText* label = popupkit::Label("Label", button->gameObject(), {60, 4}, {560, 90}, 48, kWhite, true);
  label->ChangeTranslationKey("import_song");
  return root->gameObject();
}

// A row as this list shows it: the list hangs rows from their top edge.
engine::GameObject* ListRow(SongItemView* row) {
  // Changes only the pivot, so the shared cell builders need not know how this list places its
  // rows.
  row->gameObject()->GetTransform<engine::RectTransform>()->SetPivot({0.5f, 1});
  return row->gameObject();
}

}  // namespace

SongScreen* SongScreen::Build(engine::GameObject* canvasParent) {
  engine::GameObject* parent = popupkit::CanvasUnless(canvasParent, "SongScreenCanvas", 12);
  engine::RectTransform* rootRect = popupkit::Stretched("SongScreen", parent);
  engine::GameObject* root = rootRect->gameObject();
  // Switched off before any component or part is added and never switched on here, so the caller
  // gets a hidden screen and must show it.
  root->SetActive(false);
  auto* screen = root->AddComponent<SongScreen>();
  auto* guard = root->AddComponent<ButtonManager>();
  screen->_buttonManager = engine::Ref<ButtonManager>(guard);
  screen->songScreenRectTransform = engine::Ref<engine::RectTransform>(rootRect);
  // Replaces the header's default of 204 with the constant the import row is also built from,
  // keeping the two heights in step.
  screen->itemSize = songcells::kRowHeight;

  // The backdrop takes every tap the list does not, so nothing reaches the menu beneath.
  engine::RectTransform* backdropRect = popupkit::Stretched("Backdrop", root);
  popupkit::Fill(backdropRect, kBackdrop)->SetRaycastTarget(true);
  screen->animations.emplace_back(AddAnimatedUI<AnimatedUIFade>(backdropRect->gameObject(), 0.0f));

  // The title band: back at the left, the star total at the right.
  engine::RectTransform* band = popupkit::Inset("Header", root, {0, 1}, {1, 1}, {0, -kBandHeight}, {0, 0});
  popupkit::Fill(band, kBand);
  engine::RectTransform* shade = popupkit::Inset("Shade", band->gameObject(), {0, 0}, {1, 0}, {0, 0}, {0, 14});
  popupkit::Fill(shade, kBandShade);
  LocalizedText* title = popupkit::Label("Title", band->gameObject(), {0, -6}, {620, 120}, 84, kWhite, true);
  title->Text()->SetOutlineColor(popupkit::kInk);
  title->Text()->SetOutlineWidth(7.0f);
  title->ChangeTranslationKey("songs_title");
  engine::Image* disc = popupkit::Picture("Decor", band->gameObject(), "UI/Icons/MusicNote", {-250, -4}, {84, 84});
  disc->SetRaycastTarget(false);
  screen->listDecorNewSongItem.emplace_back(disc->gameObject());
  // Copied into the back, import and play callbacks below, each of which tests Get() before
  // touching the screen.
  engine::Ref<SongScreen> self(screen);
  engine::Button* back = popupkit::IconButton("Back", band->gameObject(), "UI/ButtonBack", {0, 0}, {130, 130}, [self] {
    if (SongScreen* s = self.Get()) s->OnBack();
  });
  auto* backRect = back->gameObject()->GetTransform<engine::RectTransform>();
  // The button is created at the band's centre and then re-anchored to its left edge. Anchors go
  // first because the position is measured from them.
  backRect->SetAnchors({0, 0.5f}, {0, 0.5f});
  backRect->SetAnchoredPosition({100, -4});

  engine::Image* pill = popupkit::Picture("Stars", band->gameObject(), "UI/Panel", {0, 0}, {250, 96});
  auto* pillRect = pill->gameObject()->GetTransform<engine::RectTransform>();
  pillRect->SetAnchors({1, 0.5f}, {1, 0.5f});
  // With a centred pivot the 250-wide pill ends 160 - 125 = 35 units from the right edge, matching
  // the back button's 100 - 65 = 35 on the left.
  pillRect->SetAnchoredPosition({-160, -4});
  pill->SetColor(kPill);
  engine::Image* starIcon = popupkit::Picture("Icon", pill->gameObject(), "UI/Icons/Star", {-80, 2}, {84, 84});
  auto* numberRect = popupkit::Rect("Number", pill->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {30, 0}, {150, 76});
  auto* number = numberRect->gameObject()->AddComponent<engine::Text>();
  number->SetAlignment(engine::TextAlign::Center);
  number->SetFontSize(50);
  number->SetBold(true);
  number->SetColor(kWhite);
  number->SetText("0");
  auto* stars = pill->gameObject()->AddComponent<TotalStarText>();
  stars->icon = engine::Ref<engine::Image>(starIcon);
  stars->number = engine::Ref<engine::Text>(number);
  screen->_totalStarText = engine::Ref<TotalStarText>(stars);
  // The offset equals the band's own height, so at that offset the band sits just above the top of
  // the canvas.
  screen->animations.emplace_back(AddSlide(band->gameObject(), 0.0f, {0, kBandHeight}));

  // The category tabs under the band.
  engine::RectTransform* tabsArea =
      popupkit::Rect("Categories", root, {0.5f, 1}, {0.5f, 1}, {0, -kTabsTop - kTabsHeight / 2}, {1040, kTabsHeight});
  TapButtonCategoryManager* tabs = BuildSongCategoryBar(tabsArea->gameObject(), kTabsHeight);
  // Both tab sizes stay inside the 150-unit strip: 126 normally and 150 - 6 = 144 for the active
  // one.
  tabs->sizeNormal = 126.0f;
  tabs->sizeActive = kTabsHeight - 6.0f;
  screen->tapButtonCategoryManager = engine::Ref<TapButtonCategoryManager>(tabs);
  screen->animations.emplace_back(AddAnimatedUI<AnimatedUIFade>(tabsArea->gameObject(), 0.05f));

  // The rows on a light card between the tabs and the play button.
  engine::RectTransform* card =
      popupkit::Inset("ListCard", root, {0, 0}, {1, 1}, {24, kFooterHeight}, {-24, -kListTop});
  popupkit::Fill(card, kListCard, "UI/Panel");
  engine::RectTransform* listRect = popupkit::Inset("List", card->gameObject(), {0, 0}, {1, 1}, {16, 16}, {-16, -16});
  auto* hit = listRect->gameObject()->AddComponent<engine::Image>();
  // Fully transparent but still a raycast target, so touches in the gaps between rows land on the
  // list.
  hit->SetColor(engine::Color(1, 1, 1, 0));
  hit->SetRaycastTarget(true);
  // Clips rows to the list's rectangle, so those partly scrolled out do not draw over the tabs or
  // the footer.
  listRect->gameObject()->AddComponent<engine::RectMask2D>();
  auto* list = listRect->gameObject()->AddComponent<engine::RecyclingListView>();
  list->padding.top = 10;
  list->padding.bottom = 10;
  screen->listSong = engine::Ref<engine::RecyclingListView>(list);
  screen->animations.emplace_back(AddAnimatedUI<AnimatedUIFade>(card->gameObject(), 0.1f));

  screen->songItemTemplate = [](engine::GameObject* under) { return ListRow(songcells::BuildSongItemTemplate(under)); };
  screen->newSongItemTemplate = [](engine::GameObject* under) {
    return ListRow(songcells::BuildNewSongItemTemplate(under));
  };
  // Unlike the two song templates, this row needs the screen for its button. It returns null when
  // the screen is gone, so callers must be ready for that.
  screen->itemImportSong = [self](engine::GameObject* under) -> engine::GameObject* {
    SongScreen* s = self.Get();
    return s ? BuildImportRow(s, under) : nullptr;
  };

  // The play button of the selected song, at the foot.
  engine::RectTransform* footer = popupkit::Inset("Footer", root, {0, 0}, {1, 0}, {0, 0}, {0, kFooterHeight});
  PlayButton* play = songcells::BuildPlayButton(footer->gameObject());
  // The click is wired only if the play object carries a Button; otherwise the screen is still
  // built, without that handler.
  if (auto* control = play->gameObject()->GetComponent<engine::Button>()) {
    control->onClick.Add(
        [self] {
          if (SongScreen* s = self.Get()) s->OnPlay();
        },
        screen);
  }
  screen->btnPlay = engine::Ref<PlayButton>(play);
  auto* zoom = AddAnimatedUI<AnimatedUIZoom>(play->gameObject(), 0.15f);
  zoom->startScale = {0.6f, 0.6f, 1};
  // OutBack overshoots before settling, so the button grows from 0.6 to slightly past full size
  // and then eases back.
  zoom->appearEasing = engine::Ease::OutBack;
  // Parts must join this list before the loop below, which puts each one into its disappeared
  // state.
  screen->animations.emplace_back(zoom);

  // The first show animates the parts in.
  for (const auto& part : screen->animations) part->SetDisappear();
  // Registered last, so that whoever reaches the screen through the hooks finds its fields already
  // filled.
  screen->RegisterHooks();
  return screen;
}
