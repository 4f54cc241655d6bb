/*
 * Assembles the daily reward popup in code and stores a reference to each part in the component
 * field that will drive it. BuildDailyRewardPopup makes the frame first, then the clock, the four
 * coin cells, the special cell, the two status texts and the buttons. Small helpers create the
 * labels, glows and buttons, and switch off tap handling on decoration. Taps come back through
 * callbacks that hold a reference and look the target up on each call. Order matters in one place:
 * the special cell is built before its claim button, and the two are linked near the end.
 */
#include <string>

#include "economy/DailyRewardManager.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "run/CharacterAnimation.h"
#include "run/scene/AutoRotate.h"
#include "ui/ButtonBase.h"
#include "ui/DailyRewardCells.h"
#include "ui/DailyRewardPopup.h"
#include "ui/PopupWidgets.h"
#include "ui/StateWidgets.h"
#include "ui/localization/LocalizedFormat.h"
#include "ui/localization/LocalizedText.h"

namespace {

using engine::GameObject;
using engine::Vector2;
namespace kit = popupkit;

// Positions in the window are offsets from its centre, with y growing upwards, so 1500 of height
// gives a range of -750 to 750. With centred pivots the coin cells cover y 195 to 465, the special
// cell -270 to 130 and the buttons -665 to -515. The countdown and status texts sit in the gap
// between the special cell and the buttons, so changing one of these values means checking its
// neighbours.
constexpr Vector2 kWindow{960, 1500};
constexpr Vector2 kCell{195, 270};
constexpr float kCellsY = 330;
// Cells are 195 wide, so this step leaves a gap of 27. The outer edges of the row fall at 430.5 on
// either side, inside the window's half width of 480.
constexpr float kCellStep = 222;
constexpr Vector2 kSpecial{890, 400};
constexpr float kSpecialY = -70;
constexpr float kButtonsY = -590;
constexpr float kButtonHeight = 150;
// The cat pictures are drawn at 520 x 600; the special cell shows them smaller.
constexpr float kCatPictureScale = 0.55f;

// The first two are the active and inactive backgrounds of a coin cell. The last two are
// translucent, so whatever lies under the glow or the cover still shows through.
constexpr engine::Color kOpen = engine::Color::FromRgb(0xFFD66B);
constexpr engine::Color kShut = engine::Color::FromRgb(0xF1DEC6);
constexpr engine::Color kGlow = engine::Color::FromRgb(0xFFFFFF, 0.45f);
constexpr engine::Color kCover = engine::Color::FromRgb(0xFFF6E6, 0.5f);

// Deduces the type from the pointer. Name it explicitly when the field holds a base type, as with
// the day label that is a LocalizedFormat but is stored as a LocalizedText.
template <class T>
engine::Ref<T> RefOf(T* t) {
  return engine::Ref<T>(t);
}

// Decoration must not catch taps, or a picture lying over a cell or button would take the tap
// meant for the control. Returns the same image so that calls can be nested.
engine::Image* Quiet(engine::Image* image) {
  image->SetRaycastTarget(false);
  return image;
}

// A kit label that lets taps through to whatever is beneath it, which is needed for the texts
// inside the tappable coin cells.
LocalizedText* Text(const std::string& name, GameObject* parent, Vector2 at, Vector2 size, int fontSize,
                    engine::Color colour, bool bold) {
  LocalizedText* text = kit::Label(name, parent, at, size, fontSize, colour, bold);
  text->Text()->SetRaycastTarget(false);
  return text;
}

// A label whose text is a translation with one number in it ("Day {0}").
LocalizedFormat* FormatText(const std::string& name, GameObject* parent, Vector2 at, Vector2 size, int fontSize,
                            engine::Color colour) {
  LocalizedText* plain = Text(name, parent, at, size, fontSize, colour, true);
  // The owner is read before the plain label is destroyed, because that pointer can't be used
  // afterwards. Destroying at once means the two localizing components never sit on the object
  // together; the engine text stays and is handed to the new one.
  GameObject* object = plain->gameObject();
  GameObject::DestroyImmediate(plain);
  auto* text = object->AddComponent<LocalizedFormat>();
  text->SetText(object->GetComponent<engine::Text>());
  return text;
}

// Both inactive colours start out equal, so the state has the same fallback as its current
// inactive colour.
ColorState* Colours(GameObject* on, engine::Graphic* graphic, engine::Color active, engine::Color inactive) {
  auto* state = on->AddComponent<ColorState>();
  state->graphic = RefOf(graphic);
  state->colorActive = active;
  state->colorInActive = inactive;
  state->defaultInActiveColor = inactive;
  return state;
}

// Returns the spinner rather than the image so the caller can set its speed. The special cell does
// so for its two glows, while the coin cells leave the component's own value in place.
AutoRotate* Glow(GameObject* parent, Vector2 at, float size) {
  engine::Image* glow = Quiet(kit::Picture("Glow", parent, "UI/Icons/Star", at, {size, size}));
  glow->SetColor(kGlow);
  auto* spin = glow->gameObject()->AddComponent<AutoRotate>();
  glow->gameObject()->SetActive(false);
  return spin;
}

// A kit button driven through the game's button component, with a grey cover for its disabled look.
ButtonExtended* ClaimButton(const std::string& name, GameObject* parent, const std::string& sprite, Vector2 at,
                            Vector2 size, const std::string& key, LocalizedText** label = nullptr) {
  // The kit button gets an empty callback because the real action is attached later to
  // ButtonExtended::OnClick through Bind.
  engine::Button* control = kit::LabelButton(
      name, parent, sprite, at, size, key, [] {}, label);
  GameObject* object = control->gameObject();
  auto* button = object->AddComponent<ButtonExtended>();
  button->button = RefOf(control);
  engine::Image* cover = Quiet(
      kit::Fill(kit::Stretched("Disabled", object), engine::Color(0.45f, 0.4f, 0.42f, 0.55f), "UI/ButtonSecondary"));
  // The cover starts hidden and is registered with the button as one of its disabled-look objects.
  // It ignores taps like other decoration.
  cover->gameObject()->SetActive(false);
  button->onDisabledObjects.push_back(RefOf(cover->gameObject()));
  return button;
}

// Connects a button to a popup method given as a member pointer. The reference is resolved when
// the tap arrives, so a tap that comes after the popup is gone does nothing. The button's id is
// dropped, since each button has a handler of its own.
template <class Action>
void Bind(ButtonExtended* button, DailyRewardPopup* popup, Action action) {
  engine::Ref<DailyRewardPopup> self(popup);
  button->OnClick.Add(
      [self, action](ButtonID) {
        if (DailyRewardPopup* p = self.Get()) (p->*action)();
      },
      popup);
}

RewardUI* BuildCoinCell(GameObject* parent, int slot) {
  // Centres the row of four around zero: slots 0, 1, 2 and 3 land at -333, -111, 111 and 333. The
  // 1.5 is the middle of 0 to 3 and has to change if the number of cells does.
  const float x = (slot - 1.5f) * kCellStep;
  auto* rect = kit::Rect("Day" + std::to_string(slot + 1), parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {x, kCellsY}, kCell);
  GameObject* root = rect->gameObject();
  auto* background = root->AddComponent<engine::Image>();
  background->SetSprite(kit::Sprite("UI/Panel"));
  background->SetType(engine::Image::Type::Sliced);
  background->SetColor(kShut);
  auto* control = root->AddComponent<engine::Button>();
  control->SetTargetGraphic(background);
  auto* cell = root->AddComponent<RewardUI>();
  // The slot is zero-based while the object name is one-based, so slot 0 belongs to the object
  // "Day1".
  cell->dayProcessRewardUI = slot;
  cell->button = RefOf(control);
  cell->_backgroundColorState = RefOf(Colours(root, background, kOpen, kShut));
  engine::Ref<RewardUI> self(cell);
  control->onClick.Add([self] {
    if (RewardUI* c = self.Get()) c->OnClick();
  });

  // The glow shares its centre with the coin picture and is 176 wide against 112, so it reaches 32
  // past the coin on each side.
  cell->_effectAutoRotate = RefOf(Glow(root, {0, 4}, 176));
  LocalizedFormat* day = FormatText("DayText", root, {0, 100}, {kCell.x - 20, 52}, 38, kit::kInk);
  cell->_dayCountText = RefOf<LocalizedText>(day);
  cell->titleColor = RefOf(Colours(day->gameObject(), day->Text(), engine::Color::White(), kit::kInk));
  cell->_rewardImage = RefOf(Quiet(kit::Picture("Coin", root, "UI/Icons/Coin", {0, 4}, {112, 112})));
  cell->_rewardAmountText = RefOf(Text("Amount", root, {0, -96}, {kCell.x - 20, 56}, 44, kit::kInk, true));
  engine::Image* cover = Quiet(kit::Fill(kit::Stretched("Unavailable", root), kCover, "UI/Panel"));
  cell->_unavailableCover = RefOf(cover->gameObject());
  engine::Image* tick = Quiet(kit::Picture("Claimed", root, "UI/Icons/Check", {0, 4}, {120, 120}));
  tick->gameObject()->SetActive(false);
  cell->_rewardedOverlay = RefOf(tick->gameObject());
  engine::Image* missed = Quiet(kit::Picture("Missed", root, "UI/Badge", {0, 4}, {150, 60}));
  missed->gameObject()->SetActive(false);
  cell->_missedImage = RefOf(missed->gameObject());
  engine::Image* ad = Quiet(kit::Picture("IconAd", root, "UI/Icons/Video", {64, 100}, {56, 56}));
  ad->gameObject()->SetActive(false);
  cell->iconAd = RefOf(ad->gameObject());
  // Comes last so that the references above are filled in before the first state change.
  cell->ChangeToLocked();
  return cell;
}

SpecialRewardUI* BuildSpecialCell(GameObject* parent) {
  auto* rect = kit::Rect("Day5", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, kSpecialY}, kSpecial);
  GameObject* root = rect->gameObject();
  auto* background = root->AddComponent<engine::Image>();
  background->SetType(engine::Image::Type::Sliced);
  background->SetRaycastTarget(false);
  auto* cell = root->AddComponent<SpecialRewardUI>();
  cell->_inactiveBackgroundSprite = kit::Sprite("UI/Panel");
  cell->_activeBackgroundSprite = kit::Sprite("UI/Panel");
  background->SetSprite(cell->_inactiveBackgroundSprite);
  cell->_specialRewardBackgroundImage = RefOf(background);

  // The picture area is centred at -445 + 200 = -245 and is 340 wide, so it spans -415 to -75. The
  // texts are centred at 170 with a width of 480 and start at -70, which leaves only 5 between the
  // columns.
  const Vector2 pictureAt{-kSpecial.x / 2 + 200, 0};
  engine::Image* shadow = Quiet(kit::Picture("Shadow", root, "UI/Badge", {pictureAt.x, -150}, {220, 40}));
  shadow->SetColor(engine::Color(0.2f, 0.12f, 0.1f, 0.22f));
  cell->shadow = RefOf(shadow->gameObject());

  GameObject* catUI = kit::Rect("CatUI", root, {0.5f, 0.5f}, {0.5f, 0.5f}, pictureAt, {340, 380})->gameObject();
  cell->_catUI = RefOf(catUI);
  AutoRotate* catGlow = Glow(catUI, {0, 10}, 360);
  catGlow->rotateVector = {0, 0, RewardUI::kGlowSpin};
  cell->_effectCat = RefOf(catGlow->gameObject());
  GameObject* pictures = kit::Rect("Pictures", catUI, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {520, 600})->gameObject();
  // Scaling the holder shrinks both pictures together: 520 x 600 becomes 286 x 330, which fits the
  // 340 x 380 cat area.
  pictures->transform().SetLocalScale({kCatPictureScale, kCatPictureScale, 1});
  cell->_catLocked = RefOf(Quiet(kit::Picture("CatLocked", pictures, "UI/Icons/Lock", {0, 0}, {520, 600})));
  cell->_catImage = RefOf(Quiet(kit::Picture("CatImage", pictures, "UI/Icons/Lock", {0, 0}, {520, 600})));
  // The lock and the cat picture occupy the same spot, so the cat picture begins hidden.
  cell->_catImage->gameObject()->SetActive(false);
  auto* catRect = kit::Rect("Cat", catUI, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 340});
  // Asleep until claimed, so the figure wakes as a canvas cat.
  catRect->gameObject()->SetActive(false);
  auto* cat = catRect->gameObject()->AddComponent<CharacterAnimation>();
  cat->gameplay = false;
  cell->character = RefOf(cat);

  // The coin variant of the special reward takes exactly the same place as the cat one, so only
  // one of the two groups should be active at a time.
  GameObject* coinUI = kit::Rect("CoinUI", root, {0.5f, 0.5f}, {0.5f, 0.5f}, pictureAt, {340, 380})->gameObject();
  cell->_coinUI = RefOf(coinUI);
  AutoRotate* coinGlow = Glow(coinUI, {0, 0}, 330);
  coinGlow->rotateVector = {0, 0, RewardUI::kGlowSpin};
  cell->_effectCoin = RefOf(coinGlow->gameObject());
  cell->_coinImage = RefOf(Quiet(kit::Picture("Coin", coinUI, "UI/Icons/Coin", {0, 0}, {210, 210})));
  coinUI->SetActive(false);

  const float textX = 170;
  LocalizedFormat* day = FormatText("DayText", root, {textX, 140}, {480, 56}, 40, kit::kInk);
  // The day number is fixed here because this cell stands for the last day of the track. The
  // number is given before the translation key that it is formatted into.
  day->SetFormatNumber(DailyRewardManager::MAX_DAY);
  day->ChangeTranslationKey("daily_reward_day", true);
  cell->title = RefOf(Text("Title", root, {textX, 60}, {480, 90}, 58, kit::kInk, true));
  LocalizedText* description = Text("Description", root, {textX, -70}, {480, 150}, 38, kit::kInk, false);
  description->Text()->SetLineSpacing(1.1f);
  cell->description = RefOf(description);
  // Lands at (375, 130) from the cell's centre, which is its upper right corner with a margin of
  // 20 around the tick.
  engine::Image* tick =
      Quiet(kit::Picture("Tick", root, "UI/Icons/Check", {kSpecial.x / 2 - 70, kSpecial.y / 2 - 70}, {100, 100}));
  tick->gameObject()->SetActive(false);
  cell->_tick = RefOf(tick->gameObject());
  cell->ChangeToLocked();
  return cell;
}

}  // namespace

DailyRewardPopup* BuildDailyRewardPopup(GameObject* parent) {
  const kit::PopupFrame frame = kit::Frame("DailyRewardPopup", parent, kWindow);
  GameObject* window = frame.window;
  auto* popup = frame.root->AddComponent<DailyRewardPopup>();
  popup->window = RefOf(window);
  engine::Ref<DailyRewardPopup> self(popup);
  // The background, the cross and the ok button each call a different popup method, so a change to
  // one way out does not carry over to the others.
  frame.background->onClick = [self] {
    if (DailyRewardPopup* p = self.Get()) p->OnBackgroundClick();
  };
  frame.title->ChangeTranslationKey("daily_reward_title");
  popup->title = RefOf(frame.title);
  kit::CloseButton(frame, kWindow, [self] {
    if (DailyRewardPopup* p = self.Get()) p->OnCloseButtonClicked();
  });

  GameObject* clock = kit::Rect("TimeLeft", window, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 530}, {420, 64})->gameObject();
  Quiet(kit::Picture("Clock", clock, "UI/Icons/Calendar", {-150, 0}, {56, 56}));
  popup->_timeLeftText = RefOf(Text("Text", clock, {40, 0}, {300, 60}, 44, kit::kInk, true));

  // Cells are pushed in slot order, so an index into _rewardUIs equals the dayProcessRewardUI of
  // the cell found there.
  for (int slot = 0; slot < 4; ++slot) popup->_rewardUIs.push_back(RefOf(BuildCoinCell(window, slot)));
  popup->_specialReward = RefOf(BuildSpecialCell(window));

  // The label rides on the time, so the two show and hide together.
  LocalizedText* time = Text("CountDownTime", window, {0, -390}, {700, 80}, 68, kit::kInk, true);
  Text("Label", time->gameObject(), {0, 66}, {700, 56}, 40, kit::kInk, false)
      ->ChangeTranslationKey("daily_reward_next");
  popup->countDownTime = RefOf(time);
  time->gameObject()->SetActive(false);

  LocalizedText* status = Text("Status", window, {0, -455}, {820, 60}, 40, kit::kInk, true);
  status->ChangeTranslationKey("daily_reward_status_claimed");
  status->gameObject()->SetActive(false);
  popup->_statusText = RefOf(status->gameObject());

  // Positions below are relative to this group. The claim button spans -415 to -15 and the double
  // button 15 to 415; the special button, centred and 520 wide, overlaps both and therefore starts
  // hidden.
  GameObject* buttons =
      kit::Rect("Buttons", window, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, kButtonsY}, {kWindow.x, 170})->gameObject();
  popup->_buttons = RefOf(buttons);
  ButtonExtended* claim = ClaimButton("ButtonClaim", buttons, "UI/ButtonPrimary", {-215, 0}, {400, kButtonHeight},
                                      "button_claim_available");
  Bind(claim, popup, &DailyRewardPopup::OnClaimCoinClicked);
  popup->_claimCoinBtn = RefOf(claim);
  LocalizedText* doubleLabel = nullptr;
  ButtonExtended* ads = ClaimButton("ButtonDouble", buttons, "UI/ButtonSecondary", {215, 0}, {400, kButtonHeight},
                                    "button_claim_double", &doubleLabel);
  // The label is passed back through an out pointer that starts null, hence the check. Moving it
  // right makes room for the icon, which spans -178 to -102.
  if (doubleLabel) doubleLabel->gameObject()->transform().SetLocalPosition({36, 6, 0});
  Bind(ads, popup, &DailyRewardPopup::OnAdsBtnClicked);
  popup->_adsBtn = RefOf(ads);
  engine::Image* video = Quiet(kit::Picture("IconVideo", ads->gameObject(), "UI/Icons/Video", {-140, 4}, {76, 76}));
  popup->iconVideo = RefOf(video->gameObject());
  // The loading star sits where the video icon is, so showing one means hiding the other.
  engine::Image* loading = Quiet(kit::Picture("IconLoading", ads->gameObject(), "UI/Icons/Star", {-140, 4}, {70, 70}));
  loading->gameObject()->AddComponent<AutoRotate>()->rotateVector = {0, 0, -240};
  loading->gameObject()->SetActive(false);
  popup->iconLoading = RefOf(loading->gameObject());

  LocalizedText* specialLabel = nullptr;
  ButtonExtended* special = ClaimButton("ButtonSpecial", buttons, "UI/ButtonPrimary", {0, 0}, {520, kButtonHeight},
                                        "button_claim_available", &specialLabel);
  if (specialLabel) specialLabel->gameObject()->transform().SetLocalPosition({40, 6, 0});
  Bind(special, popup, &DailyRewardPopup::OnClaimCatBtnClicked);
  auto* collect = special->gameObject()->AddComponent<ButtonCollectSpecialReward>();
  collect->buttonExtended = RefOf(special);
  collect->iconMeow =
      RefOf(Quiet(kit::Picture("IconMeow", special->gameObject(), "UI/Icons/Skin", {-170, 4}, {80, 80}))->gameObject());
  collect->iconCoin =
      RefOf(Quiet(kit::Picture("IconCoin", special->gameObject(), "UI/Icons/Coin", {-170, 4}, {80, 80}))->gameObject());
  // The cat icon is the visible one at first, matching the special cell, where the coin group is
  // the one switched off.
  collect->iconCoin->SetActive(false);
  popup->_claimCatBtn = RefOf(special);
  // The special cell has no button until this point. Its ChangeToLocked call has already run by
  // now, so that method has to cope with an unset buttonSpecialReward.
  popup->_specialReward->buttonSpecialReward = RefOf(collect);
  special->gameObject()->SetActive(false);

  // Hangs on the window rather than on the button group, so it can be shown while the group is
  // hidden. Its centre is the same as the group's, so it appears in the same place.
  engine::Button* ok = kit::LabelButton("ButtonOk", window, "UI/ButtonPrimary", {0, kButtonsY}, {420, kButtonHeight},
                                        "button_ok", [self] {
                                          if (DailyRewardPopup* p = self.Get()) p->OnXBtnClicked();
                                        });
  popup->confirmButton = RefOf(ok->gameObject());
  ok->gameObject()->SetActive(false);
  return popup;
}
