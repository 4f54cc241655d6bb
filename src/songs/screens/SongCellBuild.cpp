/*
 * Builds the song rows and a separate play button in code and stores references to the parts in
 * their view components. Both row builders create a root, add the view and let BuildRow fill in
 * the shared parts; the new-song builder then adds a thumbnail and a dividing line. Positions are
 * measured from the row's centre, so the left edge is -kRowWidth / 2. The view must exist before
 * BuildRow runs, because its fields and click handlers are set there.
 */
#include "songs/screens/SongCellBuild.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "run/scene/AutoRotate.h"
#include "services/ButtonID.h"
#include "songs/screens/SongItemView.h"
#include "ui/AnimatedText.h"
#include "ui/ButtonBase.h"
#include "ui/PopupWidgets.h"
#include "ui/StarWidgets.h"
#include "ui/StateWidgets.h"
#include "ui/localization/LocalizedText.h"

namespace songcells {

namespace {

using engine::Vector2;

constexpr engine::Color kRowNormal = engine::Color::FromRgb(0xFFF6E6);
// Also tints the note pattern on the row, so a change here shows on unselected rows too.
constexpr engine::Color kRowSelected = engine::Color::FromRgb(0xFFD8B4);
// Degrees per second of the thumbnail disc while its preview plays.
constexpr float kSpinDegrees = -90.0f;
constexpr float kLevelScale = 0.85f;

// A bare container anchored at its parent's centre: it draws nothing, and switching it off hides
// what is placed in it.
engine::GameObject* Group(const std::string& name, engine::GameObject* parent, Vector2 position, Vector2 size) {
  return popupkit::Rect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size)->gameObject();
}

engine::Button* Tappable(engine::Image* image) {
  // The image is what receives the touch, so it must be a raycast target for the button on the
  // same object to be pressed.
  image->SetRaycastTarget(true);
  auto* control = image->gameObject()->AddComponent<engine::Button>();
  control->SetTargetGraphic(image);
  return control;
}

// The parts both styles share; left is where the text column starts (after a thumbnail).
engine::GameObject* BuildRow(SongItemView* row, engine::GameObject* root, float left) {
  // The shared parts hang from this one stretched object, which is also returned so that a caller
  // can add more beside them.
  auto* content = popupkit::Stretched("Content", root);
  row->content = engine::Ref<engine::RectTransform>(content);
  engine::GameObject* c = content->gameObject();

  // Leaves 10 free at either side and 8 above and below. Stacked rows therefore show a gap of 16
  // even in a list with no spacing of its own.
  engine::Image* background = popupkit::Picture("Background", c, "UI/Panel", {0, 0}, {kRowWidth - 20, kRowHeight - 16});
  auto* colour = background->gameObject()->AddComponent<ColorState>();
  colour->graphic = engine::Ref<engine::Graphic>(background);
  colour->colorActive = kRowSelected;
  colour->colorInActive = kRowNormal;
  colour->defaultInActiveColor = kRowNormal;
  row->colorStateObjects.emplace_back(colour);
  engine::Button* tap = Tappable(background);
  // Holds the row as a bare pointer. The button sits below the row's own root, so the view must
  // not be removed while the button stays.
  tap->onClick.Add([row] { row->OnClick(); }, row);

  engine::Image* pattern = popupkit::Picture("Pattern", c, "UI/Icons/MusicNote", {kRowWidth / 2 - 300, 50}, {60, 60});
  pattern->SetColor(kRowSelected);
  row->pattern = engine::Ref<engine::GameObject>(pattern->gameObject());

  // The 420 wide name frame starts at left + 20 from the row's edge. With left at 0 that is 20;
  // with 170 it is 190, just past a thumbnail that ends at 185.
  const float textX = -kRowWidth / 2 + left + 230;
  auto* nameFrame = popupkit::Rect("SongName", c, {0.5f, 0.5f}, {0.5f, 0.5f}, {textX, 36}, {420, 64});
  // The mask is on the frame and the text on a child, so the text can slide while the frame stays
  // put and clips it.
  nameFrame->gameObject()->AddComponent<engine::RectMask2D>();
  auto* nameRect = popupkit::Rect("Text", nameFrame->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {420, 64});
  auto* nameText = nameRect->gameObject()->AddComponent<engine::Text>();
  nameText->SetFontSize(44);
  nameText->SetBold(true);
  // One line: a long name scrolls through its frame instead of wrapping out of it.
  nameText->SetHorizontalOverflow(engine::Text::HorizontalWrapMode::Overflow);
  nameText->SetColor(popupkit::kInk);
  auto* marquee = nameFrame->gameObject()->AddComponent<AnimatedText>();
  marquee->label = engine::Ref<engine::Text>(nameText);
  // This is the fixed, masked frame and not the text's own rectangle.
  marquee->rect = engine::Ref<engine::RectTransform>(nameFrame);
  row->songName = engine::Ref<AnimatedText>(marquee);

  // A small pill for the difficulty, clear of the cover and the score.
  engine::Image* level = popupkit::Picture("Level", c, "UI/SliderFill", {textX - 100, -40}, {160, 56});
  row->imgLevel = engine::Ref<engine::Image>(level);
  row->spriteEasyLevel = popupkit::Sprite("UI/SliderFill");
  // The three difficulties share one sprite, so the pill keeps its shape whichever the row picks.
  row->spriteMediumLevel = row->spriteEasyLevel;
  row->spriteHardLevel = row->spriteEasyLevel;
  LocalizedText* levelText = popupkit::Label("LevelText", c, {textX - 100, -40}, {150, 50}, 28, popupkit::kInk, true);
  row->textLevel = engine::Ref<LocalizedText>(levelText);
  // The pill and its text are siblings, so both need the scale; sharing a centre keeps them
  // aligned. The 160 wide pill shrinks to 136 and ends at textX - 32, which leaves 12 before the
  // record group at textX - 20.
  for (engine::GameObject* part : {level->gameObject(), levelText->gameObject()}) {
    part->transform().SetLocalScale({kLevelScale, kLevelScale, 1});
  }

  engine::GameObject* record = Group("Record", c, {textX + 110, -40}, {260, 60});
  row->recordGroup = engine::Ref<engine::GameObject>(record);
  engine::GameObject* best = Group("HighScore", record, {-70, 0}, {120, 56});
  row->highScore = engine::Ref<engine::GameObject>(best);
  auto* bestText = best->AddComponent<engine::Text>();
  bestText->SetFontSize(32);
  bestText->SetColor(popupkit::kInk);
  bestText->SetAlignment(engine::TextAlign::Center);
  row->highscoreTMP = engine::Ref<engine::Text>(bestText);
  engine::GameObject* stars = Group("Stars", record, {70, 0}, {150, 50});
  row->starsGroup = engine::Ref<engine::GameObject>(stars);
  // The stars sit at -50, 0 and 50; at 44 wide they have 6 between them.
  for (int i = 0; i < 3; ++i) row->_stars.emplace_back(MakeStarUI(stars, {-50.0f + 50.0f * i, 0}, 44));

  // Shares its centre with the record group, so it starts inactive to keep the ring from covering
  // the score and stars.
  engine::GameObject* progress = Group("Progress", c, {textX + 110, -40}, {60, 60});
  row->progressGroup = engine::Ref<engine::GameObject>(progress);
  engine::Image* ring = popupkit::Picture("Ring", progress, "UI/ButtonIcon", {0, 0}, {56, 56});
  ring->SetType(engine::Image::Type::Filled);
  ring->SetFillMethod(engine::Image::FillMethod::Radial360);
  ring->SetFillOrigin(engine::Image::FillOrigin::Top);
  // Starts empty; as the amount rises towards 1 the ring fills around from the top.
  ring->SetFillAmount(0.0f);
  row->downloadProgress = engine::Ref<engine::Image>(ring);
  progress->SetActive(false);

  // Centres the 220 wide buttons so that they end 40 short of the row's right edge.
  const float buttonX = kRowWidth / 2 - 150;
  engine::Image* playImage = popupkit::Picture("Play", c, "UI/ButtonPrimary", {buttonX, 0}, {220, 120});
  popupkit::Picture("Icon", playImage->gameObject(), "UI/Icons/Play", {0, 6}, {64, 64});
  engine::Button* play = Tappable(playImage);
  // Play and Watch occupy the same place and lead to the same action. Neither is switched off
  // here, so which one shows has to be settled after building.
  play->onClick.Add([row] { row->OnActionClick(); }, row);
  row->btnPlay = engine::Ref<engine::Button>(play);

  engine::Image* watchImage = popupkit::Picture("Watch", c, "UI/ButtonSecondary", {buttonX, 0}, {220, 120});
  popupkit::Picture("Icon", watchImage->gameObject(), "UI/Icons/Video", {-60, 6}, {56, 56});
  // The returned button gets no handler: the click is taken from the ButtonExtended added below,
  // and listening to both could run the action twice for one tap.
  Tappable(watchImage);
  auto* watch = watchImage->gameObject()->AddComponent<ButtonExtended>();
  watch->id = ButtonID::SongItem;
  watch->useNewSound = true;
  watch->OnClick.Add([row](ButtonID) { row->OnActionClick(); }, row);
  row->btnWatch = engine::Ref<ButtonExtended>(watch);
  LocalizedText* watchLabel =
      popupkit::Label("Label", watchImage->gameObject(), {30, 6}, {130, 60}, 32, engine::Color::White(), true);
  row->watchLabel = engine::Ref<LocalizedText>(watchLabel);

  engine::Image* lock = popupkit::Picture("Locked", c, "UI/Icons/Lock", {buttonX - 150, 0}, {56, 56});
  row->locked = engine::Ref<engine::GameObject>(lock->gameObject());
  engine::Image* select = popupkit::Picture("Selected", c, "UI/Icons/Play", {-kRowWidth / 2 + 30, 0}, {36, 36});
  row->selectIcon = engine::Ref<engine::GameObject>(select->gameObject());
  engine::Image* reward = popupkit::Picture("RoomReward", c, "UI/Icons/Tower", {buttonX - 150, 50}, {48, 48});
  row->iconRoomReward = engine::Ref<engine::GameObject>(reward->gameObject());
  engine::Image* badge = popupkit::Picture("Badge", c, "UI/Badge", {buttonX + 100, 50}, {40, 40});
  row->badge = engine::Ref<engine::GameObject>(badge->gameObject());
  return c;
}

engine::GameObject* RowRoot(const std::string& name, engine::GameObject* parent) {
  // Spans the parent's width at its top. The centre lies half a row height down, so the row's top
  // edge meets the parent's; code that moves the pivot to the top, as the popup's list does, has
  // to place the row itself.
  return popupkit::Rect(name, parent, {0, 1}, {1, 1}, {0, -kRowHeight / 2}, {0, kRowHeight})->gameObject();
}

}  // namespace

SongItemView* BuildSongItemTemplate(engine::GameObject* parent) {
  engine::GameObject* root = RowRoot("SongItem", parent);
  auto* row = root->AddComponent<SongItemView>();
  // No thumbnail in this style, so the text column starts at the row's left edge.
  BuildRow(row, root, 0.0f);
  return row;
}

NewSongItemView* BuildNewSongItemTemplate(engine::GameObject* parent) {
  engine::GameObject* root = RowRoot("NewSongItem", parent);
  auto* row = root->AddComponent<NewSongItemView>();
  row->rect = engine::Ref<engine::RectTransform>(root->GetTransform<engine::RectTransform>());
  // The 170 makes room for the thumbnail, which is centred at 110 and runs from 35 to 185.
  engine::GameObject* c = BuildRow(row, root, 170.0f);

  const float thumbX = -kRowWidth / 2 + 110;
  engine::Image* thumbnail = popupkit::Picture("Thumbnail", c, "Covers/Default_Vidovi_0", {thumbX, 0}, {150, 150});
  row->imgThumbnail = engine::Ref<engine::Image>(thumbnail);
  // The same sprite the image starts with, kept so that the row can return to it after showing
  // another cover.
  row->defaultThumbnail = popupkit::Sprite("Covers/Default_Vidovi_0");
  auto* rotator = thumbnail->gameObject()->AddComponent<AutoRotate>();
  rotator->rotateVector = {0, 0, kSpinDegrees};
  // Built standing still. Once enabled, -90 degrees a second makes a full turn in four seconds.
  rotator->SetEnabled(false);
  row->thumbnailAutoRotate = engine::Ref<AutoRotate>(rotator);
  engine::Image* cover = popupkit::Picture("Cover", c, "UI/Badge", {thumbX, 0}, {40, 40});
  cover->SetColor(popupkit::kInk);
  // Shares the thumbnail's centre and would cover its middle, so it stays off until the row turns
  // it on.
  cover->gameObject()->SetActive(false);
  row->coverThumbnail = engine::Ref<engine::GameObject>(cover->gameObject());

  // Hangs from the root, not from the content, so moving or scaling the content leaves the line in
  // place. Centred 1 below the top and 2 high, it touches the row's upper edge exactly.
  engine::Image* line = popupkit::Picture("Line", root, "Square", {0, kRowHeight / 2 - 1}, {kRowWidth - 80, 2});
  line->SetColor(popupkit::kInk.WithAlpha(0.2f));
  row->line = engine::Ref<engine::GameObject>(line->gameObject());
  return row;
}

PlayButton* BuildPlayButton(engine::GameObject* parent) {
  engine::Image* image = popupkit::Picture("PlayButton", parent, "UI/ButtonPrimary", {0, 0}, {520, 170});
  Tappable(image);
  auto* button = image->gameObject()->AddComponent<PlayButton>();
  engine::Image* play = popupkit::Picture("IconPlay", image->gameObject(), "UI/Icons/Play", {-170, 8}, {90, 90});
  // Lies exactly over the play icon, and both start active, so the button's user has to leave one
  // of them showing.
  engine::Image* video = popupkit::Picture("IconVideo", image->gameObject(), "UI/Icons/Video", {-170, 8}, {90, 90});
  button->iconPlay = engine::Ref<engine::GameObject>(play->gameObject());
  button->iconVideo = engine::Ref<engine::GameObject>(video->gameObject());
  LocalizedText* label =
      popupkit::Label("Label", image->gameObject(), {50, 8}, {320, 110}, 60, engine::Color::White(), true);
  button->_localizedText = engine::Ref<LocalizedText>(label);
  // Points at the text inside the same label, so writing through either reference changes the one
  // caption.
  button->label = engine::Ref<engine::Text>(label->Text());
  return button;
}

}  // namespace songcells
