/*
 * Moves a hanging scroll with the game state and reveals its greeting one character at a time.
 * State changes arrive through the base class's subscription, while the last-note event starts the
 * Greeting routine, whose handle is kept in greeting_. GoDown and GoUp stop that routine and hide
 * the characters before the base plays its clip. OnTranslationUpdate deals the localized text out
 * to the same character objects that Greeting reveals, and InitDistich sets the scroll's place and
 * width.
 */
#include "economy/themed/DistichAnimation.h"

#include <memory>

#include "engine/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/routine/Waits.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "shell/GameSystem.h"
#include "track/LastNoteHitSignifier.h"
#include "ui/localization/LocalizedTextInGame.h"

using GameState = StatesManager::GameState;

namespace {

// Sets the drawn width through the scale, so the sprite keeps its height.
void SetDrawnWidth(engine::SpriteRenderer* sprite, float width) {
  if (!sprite) return;
  const float natural = sprite->DrawSize().x;
  // A sprite with no drawn width would make the division below meaningless, so its scale is left
  // as it stands.
  if (natural <= 0.0f) return;
  engine::Transform& t = sprite->transform();
  engine::Vector3 scale = t.localScale();
  scale.x = width / natural;
  t.SetLocalScale(scale);
}

}  // namespace

void DistichAnimation::OnEnable() {
  SpiderAnimation::OnEnable();
  // Registering with this as owner is what lets OnDisable drop the callback by RemoveOwner without
  // keeping a handle.
  LastNoteHitSignifier::OnLastNoteHitSignifierComponentHitCat->Add([this] { ShowCongratsCase(); }, this);
}

void DistichAnimation::OnDisable() {
  SpiderAnimation::OnDisable();
  LastNoteHitSignifier::OnLastNoteHitSignifierComponentHitCat->RemoveOwner(this);
}

// Paused and ShowRevive, which raise the base decoration, fall into default here and leave the
// scroll where it is.
void DistichAnimation::OnGameStateChanged(GameState state) {
  switch (state) {
    case GameState::Home:
    case GameState::Complete:
    case GameState::Failed: GoUp(); break;
    case GameState::Playing: GoDown(); break;
    default: break;
  }
}

void DistichAnimation::GoDown() {
  // This test must come before HideCharacters: a second Playing state while the scroll is already
  // down would otherwise wipe a greeting in progress. The base call flips isApeared.
  if (isApeared) return;
  HideCharacters();
  SpiderAnimation::GoDown();
}

void DistichAnimation::GoUp() {
  if (!isApeared) return;
  HideCharacters();
  SpiderAnimation::GoUp();
}

void DistichAnimation::HideCharacters() {
  // A greeting still spelling would bring characters back after the scroll moved.
  engine::StopRoutine(greeting_);
  greeting_ = {};
  for (const auto& character : listSpritesYear) {
    if (engine::GameObject* o = character.Get()) {
      // The scale tween runs apart from the routine that started it, so stopping the routine is
      // not enough.
      engine::Tweens::KillTarget(&o->transform(), true);
      o->SetActive(false);
    }
  }
}

void DistichAnimation::ShowCongratsCase() {
  // Ending the previous run first keeps two routines from working on the same characters.
  engine::StopRoutine(greeting_);
  greeting_ = engine::StartRoutine(this, Greeting());
}

engine::Routine DistichAnimation::Greeting() {
  // Returning here also keeps the step below from dividing by zero. Four characters give 0.25
  // seconds each.
  if (listSpritesYear.empty()) co_return;
  // The whole greeting takes about a second, however many characters it has.
  const float step = 1.0f / static_cast<float>(listSpritesYear.size());
  for (std::size_t i = 0; i < listSpritesYear.size(); ++i) {
    engine::GameObject* character = listSpritesYear[i].Get();
    if (!character) continue;
    character->SetActive(true);
    engine::Transform& t = character->transform();
    // The character's own scale is the tween's target, so it has to be read before the next line
    // zeroes it.
    const engine::Vector3 scale = t.localScale();
    t.SetLocalScale({0, 0, 0});
    // Polled frame by frame: a condition lambda built inside the loop's await does not survive
    // the routine being stopped on one compiler.
    auto done = std::make_shared<bool>(false);
    // If the character is destroyed in mid-tween, done may stay false; this reference then ends
    // the wait.
    engine::Ref<engine::GameObject> alive(character);
    engine::Tweens::Scale(t, scale, step).SetEase(engine::Ease::OutBack).OnComplete([done] { *done = true; });
    while (!*done && alive) co_await engine::NextFrame();
  }
}

void DistichAnimation::InitDistich(float posX, float size) {
  engine::Transform& t = transform();
  engine::Vector3 p = t.position();
  p.x = posX;
  t.SetPosition(p);
  // With margin 1.5 and size 2 the paper is drawn 3.5 wide and the roll 4, so the roll sticks out
  // by 0.25 on either side when both share a centre.
  SetDrawnWidth(paper.Get(), margin + size);
  SetDrawnWidth(roll.Get(), margin + size + 0.5f);
}

std::vector<std::string> DistichAnimation::SplitPieces(const std::string& text, const std::string& separator,
                                                       std::size_t maxPieces) {
  std::vector<std::string> pieces;
  if (maxPieces == 0) return pieces;
  // An empty separator is found at every position without moving from forward, so the text is
  // returned whole.
  if (separator.empty()) return {text};
  std::size_t from = 0;
  // Stops one piece short of the limit to leave room for the remainder: "a|b|c" split at "|" into
  // at most 2 gives "a" and "b|c".
  while (pieces.size() + 1 < maxPieces) {
    const std::size_t at = text.find(separator, from);
    if (at == std::string::npos) break;
    pieces.push_back(text.substr(from, at - from));
    from = at + separator.size();
  }
  pieces.push_back(text.substr(from));
  return pieces;
}

void DistichAnimation::OnTranslationUpdate() {
  LocalizedTextInGame* localized = localizedTextInGame.Get();
  if (!localized) return;
  engine::Text* source = localized->Text();
  // A missing source counts as empty text, which still splits into one empty piece and so blanks
  // the first character.
  const std::string text = source ? source->text() : std::string();
  const std::vector<std::string> pieces = SplitPieces(text, kSeparator, kMaxPieces);
  // As many pieces as there are characters to take them; the rest are dropped.
  const std::size_t count = std::min(pieces.size(), listSpritesYear.size());
  if (pieces.size() > count)
    GameSystem::Log("DistichAnimation: " + std::to_string(pieces.size()) + " pieces for " +
                        std::to_string(listSpritesYear.size()) + " characters; the rest are not shown",
                    LogLevel::Warning);
  // Characters past count keep the text they had.
  for (std::size_t i = 0; i < count; ++i) {
    engine::GameObject* character = listSpritesYear[i].Get();
    engine::Text* target = character ? character->GetComponentInChildren<engine::Text>(true) : nullptr;
    if (target) target->SetText(pieces[i]);
  }
}
