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
#include "engine/ui/Text.h"
#include "run/CatVFX.h"
#include "run/LifeManager.h"
#include "ui/AnimatedUI.h"
#include "ui/PopupWidgets.h"
#include "ui/localization/LocalizationManager.h"
#include "ui/localization/LocalizedText.h"

using GameState = StatesManager::GameState;

namespace {

constexpr engine::Color kWhite = engine::Color::White();
constexpr engine::Color kGold = engine::Color::FromRgb(0xFFD23F);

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
  text->SetOutlineWidth(fontSize / 14.0f);
  text->SetHorizontalOverflow(engine::Text::HorizontalWrapMode::Overflow);
  text->SetRaycastTarget(false);
  return text;
}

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

RandomText* MakePraiseWord(const std::string& name, engine::GameObject* canvas, float anchorX, bool left) {
  auto* anchor = popupkit::Rect(name, canvas, {anchorX, 0.43f}, {anchorX, 0.43f}, {0, 0}, {10, 10});
  engine::Text* text =
      PlainLabel("Word", anchor->gameObject(), {0.5f, 0.5f}, {0, 0}, {520, 120}, 88, engine::TextAlign::Center);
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

void ScoreText::OnEnable() {
  ScoresManager::OnPlayerScoreThisSongChanged.Add([this](int v) { Show(v); }, this);
  StatesManager::OnGameStateChanged.Add(
      [this](GameState s) {
        if (s == GameState::Home || s == GameState::Restart) isFirstRead = false;
      },
      this);
}

void ScoreText::OnDisable() {
  ScoresManager::OnPlayerScoreThisSongChanged.RemoveOwner(this);
  StatesManager::OnGameStateChanged.RemoveOwner(this);
}

void ScoreText::Update() {
  if (isFirstRead) return;
  Show(0);
  isFirstRead = true;
}

void ScoreText::ForceRead() {
  const ScoresManager* scores = ScoresManager::instance.Get();
  Show(scores ? scores->Score() : 0);
}

void StarText::Show(int stars) {
  if (engine::Text* t = tmp.Get()) t->SetText("Star: " + std::to_string(stars));
}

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

void StarText::ForceRead() {
  const ScoresManager* scores = ScoresManager::instance.Get();
  Show(scores ? scores->StarScore() : 0);
}

void TutorialMessage::Show(const std::string& text, std::function<void()> callback) {
  if (LocalizedText* m = message.Get()) m->ChangeTranslationKey(text);
  if (AnimatedUI* a = animation.Get()) a->Appear();
  if (callback) engine::Tweens::DelayedCall(appearDuration, std::move(callback), true).SetTarget(this);
}

void TutorialMessage::Hide(std::function<void()> callback) {
  if (AnimatedUI* a = animation.Get()) {
    a->Disappear(std::move(callback));
  } else if (callback) {
    callback();
  }
}

GameplayHud GameplayHud::Build(engine::GameObject* parent) {
  GameplayHud hud;
  auto* canvasObject = engine::GameObject::CreateWith<engine::RectTransform>("GameplayHud", parent);
  auto* canvas = canvasObject->AddComponent<engine::Canvas>();
  canvas->SetSortingOrder(kSortingOrder);
  canvasObject->AddComponent<engine::CanvasScaler>();
  hud.canvas = engine::Ref<engine::Canvas>(canvas);

  // The life row, top left; the template stays hidden under it.
  auto* row = popupkit::Rect("Lives", canvasObject, {0, 1}, {0, 1}, {48, -150}, {400, 96});
  row->SetPivot({0, 0.5f});
  auto* layout = row->gameObject()->AddComponent<engine::HorizontalLayoutGroup>();
  layout->SetSpacing(10.0f);
  layout->SetChildAlignment(engine::TextAnchor::MiddleLeft);
  auto* lives = row->gameObject()->AddComponent<LifeManager>();
  engine::GameObject* iconTemplate = MakeLifeIcon(row->gameObject());
  lives->lifeIcon = engine::Ref<LifeIcon>(iconTemplate->GetComponent<LifeIcon>());
  lives->lifeIconPrefab = MakeLifeIcon;
  iconTemplate->SetActive(false);
  hud.lives = engine::Ref<LifeManager>(lives);

  // The score, large in the middle of the top.
  engine::Text* scoreLabel =
      PlainLabel("Score", canvasObject, {0.5f, 1}, {0, -150}, {600, 140}, 108, engine::TextAlign::Center);
  scoreLabel->SetText("0");
  auto* score = scoreLabel->gameObject()->AddComponent<ScoreText>();
  score->tmp = engine::Ref<engine::Text>(scoreLabel);
  hud.score = engine::Ref<ScoreText>(score);

  // The song's stars, top right, on a pill.
  engine::Image* pill = popupkit::Picture("StarPill", canvasObject, "UI/Panel", {0, 0}, {300, 96});
  auto* pillRect = pill->gameObject()->GetTransform<engine::RectTransform>();
  pillRect->SetAnchors({1, 1}, {1, 1});
  pillRect->SetPivot({1, 0.5f});
  pillRect->SetAnchoredPosition({-40, -150});
  pill->SetColor(engine::Color::FromRgb(0x4A2F3C, 0.55f));
  popupkit::Picture("StarIcon", pill->gameObject(), kStar, {-100, 2}, {76, 76});
  engine::Text* starLabel =
      PlainLabel("Stars", pill->gameObject(), {0.5f, 0.5f}, {34, 0}, {200, 80}, 48, engine::TextAlign::Center);
  starLabel->SetText("Star: 0");
  auto* stars = starLabel->gameObject()->AddComponent<StarText>();
  stars->tmp = engine::Ref<engine::Text>(starLabel);
  hud.stars = engine::Ref<StarText>(stars);

  hud.leftWord = engine::Ref<RandomText>(MakePraiseWord("LeftPraise", canvasObject, 0.25f, true));
  hud.rightWord = engine::Ref<RandomText>(MakePraiseWord("RightPraise", canvasObject, 0.75f, false));

  // The tutorial bubble, in the upper middle, hidden until the tutorial speaks.
  engine::Image* bubble = popupkit::Picture("TutorialBubble", canvasObject, "UI/Popup", {0, 260}, {820, 200});
  bubble->gameObject()->AddComponent<engine::CanvasGroup>();
  LocalizedText* message =
      popupkit::Label("Message", bubble->gameObject(), {0, 0}, {740, 150}, 56, popupkit::kInk, true);
  message->ChangeTranslationKey(LocalizationManager::GUIDE_MSG_TITLE_TUTORIAL_LEFT_SWIPE);
  auto* fade = bubble->gameObject()->AddComponent<AnimatedUIFade>();
  auto* tutorial = bubble->gameObject()->AddComponent<TutorialMessage>();
  tutorial->animation = engine::Ref<AnimatedUI>(fade);
  tutorial->message = engine::Ref<LocalizedText>(message);
  fade->SetDisappear();
  hud.tutorial = engine::Ref<TutorialMessage>(tutorial);
  return hud;
}
