/*
 * Shows zero to three lives as a row of hearts that empties from the left, and passes a lost life
 * or a song death on to StatesManager after a delay. The life count is read by whichever comes
 * first of OnFinishReadingValues and Update, and isSetup blocks a second read. Home and Restart
 * clear that flag, so the next Update reads the count again. isReset records that ResetLives has
 * been used, which decides whether a death leads to revive or to failure.
 */
#include "run/Health.h"

#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Singleton.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTweens.h"
#include "run/tuning/GameplaySceneTesterSetting.h"
#include "shell/GameSystem.h"
#include "shell/StatesManager.h"
#include "track/SongPlayer.h"

using GameState = StatesManager::GameState;

namespace {

constexpr float kHeartSize = 90.0f;
constexpr const char* kFullHeart = "Sprites/UI/Icons/Heart";
constexpr const char* kLostHeart = "Sprites/UI/Icons/HeartEmpty";

engine::Image* Heart(const std::string& name, engine::GameObject* parent, float x) {
  auto* go = engine::GameObject::CreateWith<engine::RectTransform>(name, parent);
  auto* rect = go->GetTransform<engine::RectTransform>();
  // Both anchors sit at the parent's centre, so x is the distance from the middle of the row.
  rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rect->SetAnchoredPosition({x, 0});
  rect->SetSizeDelta({kHeartSize, kHeartSize});
  auto* image = go->AddComponent<engine::Image>();
  // Keeps the hearts from catching touches meant for what lies beneath them.
  image->SetRaycastTarget(false);
  return image;
}

}  // namespace

Health* Health::Build(engine::GameObject* parent) {
  auto* go = engine::GameObject::CreateWith<engine::RectTransform>("Health", parent);
  go->SetTag(kTag);
  auto* rect = go->GetTransform<engine::RectTransform>();
  // Three hearts of 90 make the row 270 wide, with their centres at -90, 0 and 90.
  rect->SetSizeDelta({kHeartSize * 3, kHeartSize});
  auto* widget = go->AddComponent<Health>();
  widget->hp1 = engine::Ref<engine::Image>(Heart("hp1", go, -kHeartSize));
  widget->hp2 = engine::Ref<engine::Image>(Heart("hp2", go, 0));
  widget->hp3 = engine::Ref<engine::Image>(Heart("hp3", go, kHeartSize));
  widget->hpSprite.texture = kFullHeart;
  widget->loseHP.texture = kLostHeart;
  for (engine::Image* image : {widget->hp1.Get(), widget->hp2.Get(), widget->hp3.Get()})
    image->SetSprite(widget->hpSprite);
  return widget;
}

void Health::Awake() {
  engine::ClaimSingleton(instance, this, false, true);
}

void Health::OnEnable() {
  if (instance.Get() != this) return;
  // Added with this as the owner, which is what lets OnDisable drop both handlers without keeping
  // handles.
  GameplaySceneTesterSetting::OnFinishReadingValues.Add([this] { SetupLives(); }, this);
  StatesManager::OnGameStateChanged.Add(
      [this](GameState state) {
        if (state == GameState::Home || state == GameState::Restart) OnReset();
      },
      this);
}

void Health::OnDisable() {
  GameplaySceneTesterSetting::OnFinishReadingValues.RemoveOwner(this);
  StatesManager::OnGameStateChanged.RemoveOwner(this);
}

void Health::OnDestroy() {
  if (instance.Get() == this) instance.Reset();
}

void Health::Update() {
  if (instance.Get() != this) return;
  // Covers a widget enabled after the settings event was raised, and the first frame after
  // OnReset.
  if (!isSetup) SetupLives();
  // Said once: a line every frame would bury the rest of the log.
  if (!deprecationLogged_) {
    deprecationLogged_ = true;
    GameSystem::Log("Deprecated file " + name(), LogLevel::Error);
  }
}

void Health::SetupLives() {
  if (isSetup) return;
  lives = GameplaySceneTesterSetting::LifeCount();
  engine::Log::Info(engine::Format("Set up health lives = {0}", lives));
  SetupHealth();
  isSetup = true;
}

void Health::SetHeart(engine::Image* image, bool shown, bool full) {
  if (!image) return;
  image->gameObject()->SetActive(shown);
  // A hidden heart keeps its last sprite until it is shown again.
  if (shown) image->SetSprite(full ? hpSprite : loseHP);
}

// Hearts fill from the right: one life shows hp3 alone, two add hp2. Unlike in health(), missing
// lives are hidden rather than drawn empty, and a count outside 0 to 3 leaves the row as it was.
void Health::SetupHealth() {
  switch (lives) {
    case 0:
      SetHeart(hp1.Get(), false, false);
      SetHeart(hp2.Get(), false, false);
      SetHeart(hp3.Get(), false, false);
      break;
    case 1:
      SetHeart(hp1.Get(), false, false);
      SetHeart(hp2.Get(), false, false);
      SetHeart(hp3.Get(), true, true);
      break;
    case 2:
      SetHeart(hp1.Get(), false, false);
      SetHeart(hp2.Get(), true, true);
      SetHeart(hp3.Get(), true, true);
      break;
    case 3:
      SetHeart(hp1.Get(), true, true);
      SetHeart(hp2.Get(), true, true);
      SetHeart(hp3.Get(), true, true);
      break;
    default: break;
  }
}

void Health::OnReset() {
  isSetup = false;
  isReset = false;
  engine::Log::Info(engine::Format("{0} isSetup = {1}, isreset = {2}", name(), isSetup, isReset));
}

void Health::ResetLives() {
  // Allows one refill until OnReset clears the flag; further calls leave lives alone.
  if (isReset) return;
  lives = GameplaySceneTesterSetting::LifeCount();
  SetupHealth();
  isReset = true;
}

void Health::health() {
  if (lives < 0 || lives > 3) {
    GameSystem::Log("Should not be here", LogLevel::Error);
    return;
  }
  engine::Image* hearts[] = {hp1.Get(), hp2.Get(), hp3.Get()};
  // With 2 lives the threshold is 3 - 2 = 1, so index 0 is empty while 1 and 2 are full.
  for (int i = 0; i < 3; ++i) {
    // The last hearts stay full: with one life left only hp3 is full.
    if (engine::Image* image = hearts[i]) image->SetSprite(i >= 3 - lives ? hpSprite : loseHP);
  }
  // A full row means no life was lost, and while the song's end is awaited the missed state is not
  // requested.
  if (lives == 3 || SongPlayer::isWatingForSongEnd) return;
  engine::Tweens::DelayedCall(
      timeFromHealthLostToInvokeMissed,
      [] {
        if (StatesManager* machine = StatesManager::instance.Get()) machine->ChangeToMissed();
      },
      true)
      .SetTarget(this);
}

void Health::OnSongDeath(float delay) {
  engine::Ref<Health> self(this);
  engine::Tweens::DelayedCall(
      delay,
      [self] {
        // Checked when the delay ends, because the widget may be destroyed in between. isReset is
        // read then too, so a ResetLives during the delay changes the outcome from revive to
        // failed.
        Health* widget = self.Get();
        StatesManager* machine = StatesManager::instance.Get();
        if (!widget || !machine) return;
        if (widget->isReset) {
          machine->ChangeToFailed();
        } else {
          machine->ChangeToShowRevive();
        }
      },
      true)
      .SetTarget(this);
}

void Health::TurnOn() {
  // Activates the children whatever lives says; SetupHealth has to run to hide surplus hearts
  // again.
  for (int i = 0; i < transform().childCount(); ++i) transform().GetChild(i)->gameObject()->SetActive(true);
}

void Health::TurnOff() {
  // Only the children go inactive, so this component's own object is not switched off with them.
  for (int i = 0; i < transform().childCount(); ++i) transform().GetChild(i)->gameObject()->SetActive(false);
}

void Health::HideHealth() {
  engine::Log::Info(name() + " Hide");
  for (engine::Image* image : {hp1.Get(), hp2.Get(), hp3.Get()}) {
    // Only the alpha changes, so the hearts stay active while they cannot be seen.
    if (image) image->SetAlpha(0.0f);
  }
}

void Health::ShowHealth() {
  engine::Log::Info(name() + " Show");
  // The row is matched to lives first, so the fade brings in the right hearts.
  SetupHealth();
  for (engine::Image* image : {hp1.Get(), hp2.Get(), hp3.Get()}) {
    if (image) engine::UiTweens::Fade(*image, 1.0f, 1.0f).SetTarget(this);
  }
}
