/*
 * Builds the in-run HUD on its own canvas and holds the small components that keep its texts
 * current. GameplayHud::Build makes each piece with a helper, wraps most of them as fading
 * AnimatedUI elements and hands them to GameplayUI, which keeps them in its list. From then on
 * data arrives by events: ScoresManager reports scores and stars to ScoreText and StarText, while
 * StatesManager tells both when to start again from zero. TutorialMessage shows the bubble for the
 * TutorialManager made at the end. The order in Build matters, as later steps use references set
 * by earlier ones.
 */
#include "run/screens/GameplayHud.h"

#include "economy/ScoresManager.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "run/CatVFX.h"
#include "run/LifeManager.h"
#include "run/screens/GameplayUI.h"
#include "run/screens/SongProgressionBar.h"
#include "run/screens/TutorialManager.h"
#include "track/EatableGenerator2.h"
#include "ui/AnimatedUI.h"
#include "ui/ButtonBase.h"
#include "ui/PopupWidgets.h"
#include "ui/localization/LocalizationManager.h"
#include "ui/localization/LocalizedText.h"

#include "ui/StateWidgets.h"
#include "ui/base/CanvasUtil.h"
#include "ui/layout/RectTransformWithBanner.h"

using GameState = StatesManager::GameState;

namespace {

constexpr engine::Color kWhite = engine::Color::White();
constexpr engine::Color kGold = engine::Color::FromRgb(0xFFD23F);

// N0 groups the thousands and drops decimals, so 12500 reads 12,500.
std::string Grouped(int value) {
  return engine::FormatNumber(static_cast<double>(value), "N0");
}

engine::Text* PlainLabel(const std::string& name, engine::GameObject* parent, engine::Vector2 anchor,
                         engine::Vector2 position, engine::Vector2 size, int fontSize, engine::TextAlign align) {
  auto* rt = popupkit::Rect(name, parent, anchor, anchor, position, size);
  auto* text = rt->gameObject()->AddComponent<engine::Text>();
  text->SetAlignment(align);
  text->SetColor(kWhite);
  text->SetBold(true);
  text->SetFontSize(fontSize);
  text->SetOutlineColor(popupkit::kInk);
  // The outline grows with the font so that small and large labels look alike: about 7.7 for the
  // score at 108 and 2.3 for a plus at 32.
  text->SetOutlineWidth(fontSize / 14.0f);
  // A text wider than its box runs past it instead of wrapping, so a long score stays on one line.
  text->SetHorizontalOverflow(engine::Text::HorizontalWrapMode::Overflow);
  text->SetRaycastTarget(false);
  return text;
}

// Serves twice: Build calls it for the template and also gives it to LifeManager as
// lifeIconPrefab, so icons made later have the same parts. The three pictures are left switched on
// here; choosing among them is up to LifeIcon, which holds a Ref to each.
engine::GameObject* MakeLifeIcon(engine::GameObject* parent) {
  constexpr float kSize = 84.0f;
  auto* rt = popupkit::Rect("Life", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {kSize, kSize});
  engine::GameObject* root = rt->gameObject();
  auto* icon = root->AddComponent<LifeIcon>();
  icon->active = engine::Ref<engine::GameObject>(
      popupkit::Picture("Active", root, GameplayHud::kHeart, {0, 0}, {kSize, kSize})->gameObject());
  icon->inActive = engine::Ref<engine::GameObject>(
      popupkit::Picture("InActive", root, GameplayHud::kHeartEmpty, {0, 0}, {kSize, kSize})->gameObject());
  // The extra-heart mark: a small gold plus at the heart's lower right.
  engine::Image* badge = popupkit::Picture("Extra", root, "UI/Badge", {28, -28}, {40, 40});
  badge->SetColor(kGold);
  PlainLabel("Plus", badge->gameObject(), {0.5f, 0.5f}, {0, 2}, {40, 40}, 32, engine::TextAlign::Center)->SetText("+");
  icon->extra = engine::Ref<engine::GameObject>(badge->gameObject());
  return root;
}

// Makes an object one of the HUD's faded elements. Elements whose components must keep listening
// while hidden only fade; the others are switched off too.
AnimatedUI* MakeElement(engine::GameObject* object, bool deactivateOnDisappear) {
  // An object that already has a group keeps it, so there are never two on one object through this
  // helper.
  if (!object->GetComponent<engine::CanvasGroup>()) object->AddComponent<engine::CanvasGroup>();
  auto* fade = object->AddComponent<AnimatedUIFade>();
  fade->deactivateOnDisappear = deactivateOnDisappear;
  return fade;
}

// A top-anchored element moves down, both edges, while a banner shows.
void MakeRoomForBanner(engine::GameObject* object) {
  auto* withBanner = object->AddComponent<RectTransformWithBanner>();
  withBanner->property = RectTransformWithBanner::RectTransformProperty::Offset;
  withBanner->moveBottom = true;
}

engine::Color DarkPill() {
  return engine::Color::FromRgb(0x4A2F3C, 0.55f);
}

engine::Image* TopPicture(const std::string& name, engine::GameObject* parent, const std::string& sprite,
                          engine::Vector2 anchor, engine::Vector2 pivot, engine::Vector2 position,
                          engine::Vector2 size) {
  // Picture takes no anchor, so the image is made at zero and pinned afterwards. The position then
  // runs from the anchor to the pivot: with both at x = 1, an x of -kSideMargin leaves exactly
  // that margin at the right edge. A pivot at half height lines up pieces of different heights on
  // one row.
  engine::Image* image = popupkit::Picture(name, parent, sprite, {0, 0}, size);
  auto* rect = image->gameObject()->GetTransform<engine::RectTransform>();
  rect->SetAnchors(anchor, anchor);
  rect->SetPivot(pivot);
  rect->SetAnchoredPosition(position);
  return image;
}

// The song's progress along the top: a filled track with a mark at each star's place.
SongProgressionBar* MakeProgressBar(engine::GameObject* canvas) {
  // The anchors span the canvas from left to right, so the width given is a difference: the bar is
  // as wide as the canvas less one inset on either side.
  auto* root = popupkit::Rect("SongProgressionBar", canvas, {0, 1}, {1, 1}, {0, GameplayHud::kProgressBarY},
                              {-2.0f * GameplayHud::kProgressBarSideInset, GameplayHud::kStarMarkSize});
  engine::GameObject* object = root->gameObject();
  auto* track = popupkit::Rect("Track", object, {0, 0.5f}, {1, 0.5f}, {0, 0}, {0, GameplayHud::kProgressBarHeight});
  auto* trackImage = track->gameObject()->AddComponent<engine::Image>();
  trackImage->SetSprite(popupkit::Sprite("UI/ProgressTrack"));
  trackImage->SetType(engine::Image::Type::Sliced);
  trackImage->SetRaycastTarget(false);
  // The fill has the same rect as the track, so an amount of 0.5 ends halfway along it. It lies
  // over the track because it is made after it.
  auto* fillRect = popupkit::Rect("Fill", object, {0, 0.5f}, {1, 0.5f}, {0, 0}, {0, GameplayHud::kProgressBarHeight});
  auto* fill = fillRect->gameObject()->AddComponent<engine::Image>();
  fill->SetSprite(popupkit::Sprite(GameplayHud::kProgressFill));
  fill->SetType(engine::Image::Type::Filled);
  fill->SetFillMethod(engine::Image::FillMethod::Horizontal);
  fill->SetFillOrigin(engine::Image::FillOrigin::Left);
  fill->SetFillAmount(0.0f);
  fill->SetRaycastTarget(false);

  // The strip's pivot is its left end, so a mark's local x is its distance along the bar.
  auto* strip = popupkit::Rect("Stars", object, {0, 0.5f}, {1, 0.5f}, {0, 0}, {0, GameplayHud::kStarMarkSize});
  strip->SetPivot({0, 0.5f});
  auto* bar = object->AddComponent<SongProgressionBar>();
  bar->progressImage = engine::Ref<engine::Image>(fill);
  bar->starsGroup = engine::Ref<engine::RectTransform>(strip);
  // A place is a fraction of the bar and is used directly as the anchor: 0.5 stays in the middle
  // on a canvas of any width. The marks join bar->stars in the order of StarPositions and start
  // out empty.
  for (float position : EatableGenerator2::StarPositions) {
    // Anchored at the default star places until the song's own places arrive.
    auto* markRect = popupkit::Rect("Star", strip->gameObject(), {position, 0.5f}, {position, 0.5f}, {0, 0},
                                    {GameplayHud::kStarMarkSize, GameplayHud::kStarMarkSize});
    auto* image = markRect->gameObject()->AddComponent<engine::Image>();
    image->SetRaycastTarget(false);
    auto* mark = markRect->gameObject()->AddComponent<SpriteStates>();
    mark->spriteActive = popupkit::Sprite(GameplayHud::kStar);
    mark->spriteInActive = popupkit::Sprite(GameplayHud::kStarEmpty);
    mark->SetState(false);
    bar->stars.emplace_back(mark);
  }
  return bar;
}

// The pause button, top left, on a dark rounded pill like the stars'.
ButtonExtended* MakePauseButton(engine::GameObject* canvas) {
  // The pill itself is the control and the icon only a picture on it. No click handler is attached
  // here; Build adds it once GameplayUI is there to receive the tap.
  constexpr float kSize = GameplayHud::kPauseButtonSize;
  engine::Image* pill = TopPicture("PauseButton", canvas, "UI/Panel", {0, 1}, {0, 0.5f},
                                   {GameplayHud::kSideMargin, GameplayHud::kTopRowY}, {kSize, kSize});
  pill->SetColor(DarkPill());
  pill->SetRaycastTarget(true);
  popupkit::Picture("Icon", pill->gameObject(), GameplayHud::kPauseIcon, {0, 0}, {kSize * 0.62f, kSize * 0.62f});
  auto* control = pill->gameObject()->AddComponent<engine::Button>();
  control->SetTargetGraphic(pill);
  auto* button = pill->gameObject()->AddComponent<ButtonExtended>();
  button->id = ButtonID::Pause;
  button->useNewSound = true;
  return button;
}

// The extra-hearts booster's marker, top right under the stars: a heart with a gold plus.
engine::GameObject* MakeExtraHeart(engine::GameObject* canvas) {
  constexpr float kSize = 92.0f;
  // Anchor and pivot are both on the right, so the heart's right edge lines up with that of the
  // star pill above.
  engine::Image* heart = TopPicture("ExtraHeart", canvas, GameplayHud::kHeart, {1, 1}, {1, 0.5f},
                                    {-GameplayHud::kSideMargin, GameplayHud::kSecondRowY}, {kSize, kSize});
  engine::Image* badge = popupkit::Picture("Extra", heart->gameObject(), "UI/Badge", {30, -30}, {44, 44});
  badge->SetColor(kGold);
  PlainLabel("Plus", badge->gameObject(), {0.5f, 0.5f}, {0, 2}, {44, 44}, 36, engine::TextAlign::Center)->SetText("+");
  return heart->gameObject();
}

RandomText* MakePraiseWord(const std::string& name, engine::GameObject* canvas, float anchorX, bool left) {
  // A small object holds the place, a fraction across the canvas and 43 percent up, and the text
  // is its child, so the text's own position starts at zero.
  auto* anchor = popupkit::Rect(name, canvas, {anchorX, 0.43f}, {anchorX, 0.43f}, {0, 0}, {10, 10});
  engine::Text* text =
      PlainLabel("Word", anchor->gameObject(), {0.5f, 0.5f}, {0, 0}, {520, 120}, 88, engine::TextAlign::Center);
  // The word starts invisible by its alpha while its object stays switched on.
  text->SetAlpha(0.0f);
  auto* word = anchor->gameObject()->AddComponent<RandomText>();
  word->text = engine::Ref<engine::Text>(text);
  word->textLeft = left;
  // In canvas units: the word rises about a third of its height.
  word->moveRange = 60.0f;
  word->scaleMin = 0.8f;
  word->scaleMax = 1.15f;
  return word;
}

}  // namespace

std::string ScoreText::Formatted(int score) {
  return Grouped(score);
}

void ScoreText::Show(int score) {
  if (engine::Text* t = tmp.Get()) t->SetText(Formatted(score));
}

// Both events are tied to this component as owner, and OnDisable removes them by that owner. The
// handlers use this component directly, so they must not outlive it. Scores reported while it is
// disabled are missed, and ForceRead is the way to catch up.
void ScoreText::OnEnable() {
  ScoresManager::OnPlayerScoreThisSongChanged.Add([this](int v) { Show(v); }, this);
  StatesManager::OnGameStateChanged.Add(
      [this](GameState s) {
        // Home and Restart only clear the flag; the text is changed by the next Update.
        if (s == GameState::Home || s == GameState::Restart) isFirstRead = false;
      },
      this);
}

void ScoreText::OnDisable() {
  ScoresManager::OnPlayerScoreThisSongChanged.RemoveOwner(this);
  StatesManager::OnGameStateChanged.RemoveOwner(this);
}

// Writes 0 once after the flag was cleared, then stays idle until the next Home or Restart. A
// score reported between the state change and this Update is overwritten by the 0.
void ScoreText::Update() {
  if (isFirstRead) return;
  Show(0);
  isFirstRead = true;
}

// Takes the score from the manager instead of waiting for an event, and shows 0 when there is no
// manager. If the flag is still cleared, the next Update puts 0 over what this shows.
void ScoreText::ForceRead() {
  const ScoresManager* scores = ScoresManager::instance.Get();
  Show(scores ? scores->Score() : 0);
}

void StarText::Show(int stars) {
  if (engine::Text* t = tmp.Get()) t->SetText("Star: " + std::to_string(stars));
}

// Works as ScoreText does, with the star count as its value: events write the text, and a cleared
// flag makes Update show zero once.
void StarText::OnEnable() {
  ScoresManager::OnPlayerStarScoreThisSongChanged.Add([this](int v) { Show(v); }, this);
  StatesManager::OnGameStateChanged.Add(
      [this](GameState s) {
        if (s == GameState::Home || s == GameState::Restart) isFirstRead = false;
      },
      this);
}

void StarText::OnDisable() {
  ScoresManager::OnPlayerStarScoreThisSongChanged.RemoveOwner(this);
  StatesManager::OnGameStateChanged.RemoveOwner(this);
}

void StarText::Update() {
  if (isFirstRead) return;
  Show(0);
  isFirstRead = true;
}

// The star counterpart of the score's ForceRead, for changes that came while this was disabled.
void StarText::ForceRead() {
  const ScoresManager* scores = ScoresManager::instance.Get();
  Show(scores ? scores->StarScore() : 0);
}

void TutorialMessage::Show(const std::string& text, std::function<void()> callback) {
  if (LocalizedText* m = message.Get()) m->ChangeTranslationKey(text);
  if (AnimatedUI* a = animation.Get()) a->Appear();
  // The callback waits for appearDuration, not for the animation to report its end, so it comes
  // even when no animation is set. Having this component as its target lets the pending call be
  // killed by that target.
  if (callback) engine::Tweens::DelayedCall(appearDuration, std::move(callback), true).SetTarget(this);
}

// The callback is passed on to Disappear when there is an animation. Without one it runs at once,
// so a caller waiting for it still goes on; an empty callback is skipped.
void TutorialMessage::Hide(std::function<void()> callback) {
  if (AnimatedUI* a = animation.Get()) {
    a->Disappear(std::move(callback));
  } else if (callback) {
    callback();
  }
}

// Everything is created under the given parent, and the returned value gathers Refs to the pieces
// a caller needs. Copying it does not make a second HUD.
GameplayHud GameplayHud::Build(engine::GameObject* parent) {
  GameplayHud hud;
  auto* canvasObject = engine::GameObject::CreateWith<engine::RectTransform>("GameplayHud", parent);
  auto* canvas = canvasObject->AddComponent<engine::Canvas>();
  canvas->SetSortingOrder(kSortingOrder);
  canvasObject->AddComponent<engine::CanvasScaler>();
  // The banner-aware rows below read the canvas's scale from it.
  canvasObject->AddComponent<CanvasUtil>();
  // Before the HUD's component, which sets its alpha when it wakes.
  canvasObject->AddComponent<engine::CanvasGroup>();
  hud.canvas = engine::Ref<engine::Canvas>(canvas);
  auto* ui = canvasObject->AddComponent<GameplayUI>();
  hud.gameplayUI = engine::Ref<GameplayUI>(ui);

  SongProgressionBar* bar = MakeProgressBar(canvasObject);
  hud.progressionBar = engine::Ref<SongProgressionBar>(bar);
  // Switched off while hidden: shown again, it decides whether the run is a new one.
  ui->progressionBar = engine::Ref<AnimatedUI>(MakeElement(bar->gameObject(), true));

  ButtonExtended* pause = MakePauseButton(canvasObject);
  // The handler keeps a Ref and asks it at the tap, so it does nothing once the HUD component is
  // gone. Passing ui as the owner allows the handler to be removed by it.
  engine::Ref<GameplayUI> uiRef(ui);
  pause->OnClick.Add(
      [uiRef](ButtonID) {
        if (GameplayUI* owner = uiRef.Get()) owner->OnPauseButtonClick();
      },
      ui);
  ui->pauseAnimatedUI = engine::Ref<AnimatedUI>(MakeElement(pause->gameObject(), true));

  // The life row, under the pause button; the template stays hidden under it.
  auto* row = popupkit::Rect("Lives", canvasObject, {0, 1}, {0, 1}, {kSideMargin, kSecondRowY}, {400, 96});
  // With the pivot at the left end, the row starts at the same side margin as the pause button
  // above it.
  row->SetPivot({0, 0.5f});
  auto* layout = row->gameObject()->AddComponent<engine::HorizontalLayoutGroup>();
  layout->SetSpacing(10.0f);
  layout->SetChildAlignment(engine::TextAnchor::MiddleLeft);
  auto* lives = row->gameObject()->AddComponent<LifeManager>();
  // Made while the row is active and switched off only after LifeManager has its Ref. The template
  // is a child of the row, and being inactive it should take no place among the hearts.
  engine::GameObject* iconTemplate = MakeLifeIcon(row->gameObject());
  lives->lifeIcon = engine::Ref<LifeIcon>(iconTemplate->GetComponent<LifeIcon>());
  lives->lifeIconPrefab = MakeLifeIcon;
  iconTemplate->SetActive(false);
  hud.lives = engine::Ref<LifeManager>(lives);
  // Only fades, since LifeManager sits on this very object and would be switched off with it.
  AnimatedUI* livesElement = MakeElement(row->gameObject(), false);

  // The score, large in the middle of the top.
  engine::Text* scoreLabel =
      PlainLabel("Score", canvasObject, {0.5f, 1}, {0, kTopRowY}, {600, 140}, 108, engine::TextAlign::Center);
  scoreLabel->SetText("0");
  auto* score = scoreLabel->gameObject()->AddComponent<ScoreText>();
  score->tmp = engine::Ref<engine::Text>(scoreLabel);
  hud.score = engine::Ref<ScoreText>(score);
  ui->scoreText = hud.score;
  // Fades without switching off: ScoreText drops its events in OnDisable and would miss points
  // scored while the label is hidden.
  ui->scoreTextAnimatedUI = engine::Ref<AnimatedUI>(MakeElement(scoreLabel->gameObject(), false));

  // The song's stars, top right, on a pill.
  engine::Image* pill =
      TopPicture("StarPill", canvasObject, "UI/Panel", {1, 1}, {1, 0.5f}, {-kSideMargin, kTopRowY}, {300, 96});
  pill->SetColor(DarkPill());
  popupkit::Picture("StarIcon", pill->gameObject(), kStar, {-100, 2}, {76, 76});
  engine::Text* starLabel =
      PlainLabel("Stars", pill->gameObject(), {0.5f, 0.5f}, {34, 0}, {200, 80}, 48, engine::TextAlign::Center);
  // Matches what StarText writes for zero, so the label is right before the first event arrives.
  starLabel->SetText("Star: 0");
  auto* stars = starLabel->gameObject()->AddComponent<StarText>();
  stars->tmp = engine::Ref<engine::Text>(starLabel);
  hud.stars = engine::Ref<StarText>(stars);
  // StarText is on a child of the pill, so switching the pill off would disable it too and cut its
  // events.
  AnimatedUI* starsElement = MakeElement(pill->gameObject(), false);

  // Shown only while the booster is active, so it is not one of the HUD's own elements.
  AnimatedUI* extraHeart = MakeElement(MakeExtraHeart(canvasObject), true);
  extraHeart->SetDisappear();
  ui->extraHeartAnimatedUI = engine::Ref<AnimatedUI>(extraHeart);

  // Has to follow the creation of all five elements, since the Refs are read here. The second loop
  // goes on to dereference each pointer, the extra heart's included.
  for (AnimatedUI* element :
       {ui->progressionBar.Get(), ui->scoreTextAnimatedUI.Get(), ui->pauseAnimatedUI.Get(), livesElement, starsElement})
    ui->gameplayUI.emplace_back(element);
  // The top rows, the booster's marker among them, keep clear of a banner.
  for (AnimatedUI* element : {ui->progressionBar.Get(), ui->scoreTextAnimatedUI.Get(), ui->pauseAnimatedUI.Get(),
                              livesElement, starsElement, extraHeart})
    MakeRoomForBanner(element->gameObject());

  // The words stand at a quarter and three quarters of the canvas width, and the flag tells the
  // left one from the right one.
  hud.leftWord = engine::Ref<RandomText>(MakePraiseWord("LeftPraise", canvasObject, 0.25f, true));
  hud.rightWord = engine::Ref<RandomText>(MakePraiseWord("RightPraise", canvasObject, 0.75f, false));

  // The tutorial bubble, in the upper middle, hidden until the tutorial speaks.
  // A plain cream panel: the popup frame's title band would sit over a one-line message.
  engine::Image* bubble = popupkit::Picture("TutorialBubble", canvasObject, "UI/Panel", {0, 260}, {780, 160});
  bubble->gameObject()->AddComponent<engine::CanvasGroup>();
  LocalizedText* message =
      popupkit::Label("Message", bubble->gameObject(), {0, 4}, {720, 130}, 60, popupkit::kInk, true);
  // A first text for the bubble; TutorialMessage::Show replaces the key each time it speaks.
  message->ChangeTranslationKey(LocalizationManager::GUIDE_MSG_TITLE_TUTORIAL_LEFT_SWIPE);
  auto* fade = bubble->gameObject()->AddComponent<AnimatedUIFade>();
  auto* tutorial = bubble->gameObject()->AddComponent<TutorialMessage>();
  tutorial->animation = engine::Ref<AnimatedUI>(fade);
  tutorial->message = engine::Ref<LocalizedText>(message);
  // Hides the bubble last, when its text and its components are in place.
  fade->SetDisappear();
  hud.tutorial = engine::Ref<TutorialMessage>(tutorial);

  // Its own object: a second HUD's manager removes only itself.
  auto* managerObject = engine::GameObject::Create("TutorialManager", canvasObject);
  auto* manager = managerObject->AddComponent<TutorialManager>();
  // The manager speaks through the bubble, so hud.tutorial must already be set here.
  manager->message = hud.tutorial;
  hud.tutorialManager = engine::Ref<TutorialManager>(manager);
  return hud;
}
