/*
 * Plays the eat effects of one cat and its praise word. The eat trigger's start events lead to
 * OnEatingStarted, which chooses an effect kind and lane colour, spawns a themed or pooled effect
 * at the mouth and then drives the word; the exit event ends a long note's looping sparks and
 * fades its word. RandomText keeps its tweens and replays them, remaking them when the label or
 * the sizes change. Entering play prewarms effects and tweens, while pausing, completing or
 * missing stops them. A pooled effect counts as free while its object is inactive, and the reuse
 * rests on that.
 */
#include "run/CatVFX.h"

#include <exception>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/system/Random.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "run/CatBodyLogicCollision.h"
#include "run/CatMovement.h"
#include "run/tuning/GameplaySceneTesterSetting.h"
#include "shell/GameSystem.h"
#include "track/EatableGenerator2.h"
#include "track/EatableObject.h"
#include "track/EatableStar.h"
#include "track/EventEatableObject.h"
#include "track/NoteThemeSO.h"
#include "track/chart/HelperNoteFormat.h"

using GameState = StatesManager::GameState;
using ThemeColor = GameplaySceneTesterSetting::ThemeColor;

void RandomText::OnDestroy() {
  KillTweens();
}

// Clears pulsing_ as well, so a caller that starts the pulse must set the flag after this call, as
// ZoomAndLoop does.
void RandomText::KillTweens() {
  if (engine::Text* t = text.Get()) engine::Tweens::Kill(engine::TweenId(t));
  pulsing_ = false;
}

void RandomText::SetColor(engine::Color color) {
  if (engine::Text* t = text.Get()) {
    // The label's present alpha is kept, so a recolour does not disturb a fade.
    color.a = t->color().a;
    t->SetColor(color);
  }
}

void RandomText::PickWord() {
  engine::Text* t = text.Get();
  if (!t || words.empty()) return;
  t->SetText(words[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(words.size())))]);
}

bool RandomText::IsPulsing() const {
  return pulsing_;
}

engine::Text* RandomText::StartWord() {
  KillTweens();
  engine::Text* t = text.Get();
  if (!t) return nullptr;
  t->gameObject()->SetActive(true);
  PickWord();
  t->SetAlpha(0.0f);
  return t;
}

void RandomText::ShowThenFadeOut() {
  engine::Text* t = StartWord();
  if (!t) return;
  engine::Transform& tr = t->transform();
  // Put back for each show, because the last one left the word at scaleMin and raised by
  // moveRange.
  tr.SetLocalScale({0.0f, 0.0f, 1.0f});
  tr.SetLocalPosition({0.0f, 0.0f, 0.0f});
  // Every word plays the same six tweens, made again only for another label or other sizes.
  if (showText_.Get() == t && showScale_ == scaleMin && showMove_ == moveRange && !showTweens_.empty()) {
    // StartWord has just killed these tweens; Replay sets the same objects going again.
    for (const std::shared_ptr<engine::Tween>& tween : showTweens_) engine::Tweens::Replay(*tween);
    return;
  }
  showTweens_.clear();
  const auto keep = [this](engine::Tween& tween) { showTweens_.push_back(tween.shared_from_this()); };
  const engine::TweenId id(t);
  // With the default sizes the word grows to 0.55 and rises to 0.5 within 0.1 s, holds until 0.3
  // s, then by 0.5 s settles at scale 0.5, rises to 1 and fades out.
  keep(engine::UiTweens::Fade(*t, 1.0f, 0.1f).SetId(id));
  keep(engine::Tweens::Scale(tr, scaleMin * 1.1f, 0.1f).SetId(id));
  keep(engine::Tweens::LocalMoveY(tr, moveRange * 0.5f, 0.1f).SetId(id));
  keep(engine::Tweens::Scale(tr, scaleMin, 0.2f).SetDelay(0.3f).SetId(id));
  keep(engine::Tweens::LocalMoveY(tr, moveRange, 0.2f).SetDelay(0.3f).SetId(id));
  keep(engine::UiTweens::Fade(*t, 0.0f, 0.2f).SetDelay(0.3f).SetId(id));
  // Remembered so that the next call can tell whether the kept tweens still fit.
  showText_ = engine::Ref<engine::Text>(t);
  showScale_ = scaleMin;
  showMove_ = moveRange;
}

void RandomText::ZoomAndLoop() {
  engine::Text* t = StartWord();
  if (!t) return;
  engine::Transform& tr = t->transform();
  tr.SetLocalPosition({0.0f, moveRange * 0.5f, 0.0f});
  tr.SetLocalScale({scaleMin, scaleMin, 1.0f});
  // True from the start of the show, although the scale loop itself begins only when the 0.1 s
  // fade-in completes and calls Pulse.
  pulsing_ = true;
  if (!KeepTweensFor(*t)) MakeTweens(*t);
  engine::Tweens::Replay(*zoomFade_);
}

void RandomText::Pulse() {
  engine::Text* t = text.Get();
  if (!t) return;
  if (!KeepTweensFor(*t)) MakeTweens(*t);
  engine::Tweens::Replay(*pulse_);
}

void RandomText::Hide() {
  // The pulse loops without end, so it has to be killed before the fade-out or it would go on
  // scaling the hidden word.
  KillTweens();
  engine::Text* t = text.Get();
  if (!t) return;
  if (!KeepTweensFor(*t)) MakeTweens(*t);
  engine::Tweens::Replay(*hideFade_);
}

void RandomText::Prewarm() {
  engine::Text* t = text.Get();
  if (t && !KeepTweensFor(*t)) MakeTweens(*t);
}

// Made stopped; each is played (again) in its turn.
void RandomText::MakeTweens(engine::Text& t) {
  const engine::TweenId id(&t);
  // The callback holds a Ref instead of this, so a fade that completes after the component is gone
  // finds null and does nothing.
  engine::Ref<RandomText> self(this);
  zoomFade_ = engine::UiTweens::Fade(t, 1.0f, 0.1f)
                  .SetId(id)
                  .OnComplete([self] {
                    if (RandomText* me = self.Get()) me->Pulse();
                  })
                  .shared_from_this();
  // Killed straight after it is made, so it does not run until a Replay.
  zoomFade_->Kill();
  engine::Transform& x = t.transform();
  engine::Sequence& pulse = engine::Tweens::CreateSequence();
  pulse.Append(engine::Tweens::Scale(x, scaleMax, 0.15f));
  pulse.Append(engine::Tweens::Scale(x, scaleMin, 0.15f));
  // One round lasts 0.3 s, up to scaleMax and back to scaleMin, and repeats until KillTweens
  // reaches it through the id.
  pulse.SetLoops(-1).SetId(id);
  pulse_ = pulse.shared_from_this();
  pulse_->Kill();
  hideFade_ = engine::UiTweens::Fade(t, 0.0f, 0.1f).SetId(id).shared_from_this();
  hideFade_->Kill();
  keptFor_ = engine::Ref<engine::Text>(&t);
  keptLo_ = scaleMin;
  keptHi_ = scaleMax;
}

bool RandomText::KeepTweensFor(engine::Text& t) {
  // zoomFade_ stands for all three tweens, since MakeTweens makes them together. The sizes are
  // compared exactly: their values are baked into the tweens, so a changed size needs new ones.
  return zoomFade_ && keptFor_.Get() == &t && keptLo_ == scaleMin && keptHi_ == scaleMax;
}

void CatVFX::OnEnable() {
  // Each listener is added with this as its owner, which is what OnDisable removes by. The state
  // listener is added even when the cat has no eat trigger.
  StatesManager::OnGameStateChanged.Add([this](GameState s) { OnGameStateChanged(s); }, this);
  CatBodyLogicCollision* trigger = eatTrigger.Get();
  if (!trigger) return;
  const auto started = [this](EatableObject* e) {
    if (e && !e->NotShowVFX()) OnEatingStarted(*e, MouthPosition());
  };
  trigger->onCatEatingShortNoteLogicEvent.Add(started, this);
  trigger->onCatEatingLongNoteStart.Add([started](EatableObject* e, int) { started(e); }, this);
  trigger->onCatExitCollision.Add(
      [this](EatableObject* e) {
        if (e) OnEatingFinished(*e);
      },
      this);
}

void CatVFX::OnDisable() {
  StatesManager::OnGameStateChanged.RemoveOwner(this);
  if (CatBodyLogicCollision* trigger = eatTrigger.Get()) {
    trigger->onCatEatingShortNoteLogicEvent.RemoveOwner(this);
    trigger->onCatEatingLongNoteStart.RemoveOwner(this);
    trigger->onCatExitCollision.RemoveOwner(this);
  }
}

engine::Vector3 CatVFX::MouthPosition() const {
  const CatBodyLogicCollision* trigger = eatTrigger.Get();
  // Without a trigger the effects come from the cat's own position.
  return trigger ? trigger->transform().position() : transform().position();
}

void CatVFX::SetEventVfx(engine::Prefabs::Builder effect) {
  eventEatableVfx = std::move(effect);
}

void CatVFX::OnEatingStarted(EatableObject& object, engine::Vector3 mouthPosition) {
  // The switch turns off the sparks only; the praise word is still shown.
  if (!EatableGenerator2::DisableEatingVfx) {
    engine::GameObject* fx = SpawnVfx(object, mouthPosition);
    // Only looping effects are remembered, because OnEatingFinished has to stop them. The bursts
    // of short notes end by themselves.
    if (fx && object.IsLongNote()) _eatLongVfxs.emplace_back(fx);
  }
  ShowTextFx(object);
}

CatVFX::EffectChoice CatVFX::ChooseEffect(const EatableObject& object) const {
  // The order decides: a star or an event token is settled before lane colour and length are
  // looked at, and a long note before its velocity. A heavy short note gives Strong, other short
  // notes Shot. An event token without a set builder is treated as an ordinary note.
  if (object.IsStar()) return {EffectKind::Star, 0};
  if (dynamic_cast<const EventEatableObject*>(&object) && eventEatableVfx) return {EffectKind::EventToken, 0};
  const GameplaySceneTesterSetting* tuning = GameplaySceneTesterSetting::instance.Get();
  const CatMovement* movement = catMovement.Get();
  // A cat without a movement component counts as the left one, and without tuning left is brown
  // and right is pink.
  const bool left = movement ? movement->IsLeft() : true;
  ThemeColor colour = left ? ThemeColor::Brown : ThemeColor::Pink;
  if (tuning) colour = left ? tuning->LeftObjectColor() : tuning->RightObjectColor();
  const int c = static_cast<int>(colour);
  if (object.IsLongNote()) return {EffectKind::Long, c};
  HelperNoteFormat::NoteFormat f;
  if (HelperNoteFormat* helper = HelperNoteFormat::instance.Get()) f = helper->GetNoteFormat(object.noteData);
  return {f.noteVelocity == HelperNoteFormat::Velocity::Heavy ? EffectKind::Strong : EffectKind::Shot, c};
}

engine::GameObject* CatVFX::SpawnVfx(EatableObject& object, engine::Vector3 position) {
  engine::Transform* holder = vfxHolder.Get();
  engine::GameObject* parent = holder ? holder->gameObject() : gameObject();
  const EffectChoice choice = ChooseEffect(object);
  const GameplaySceneTesterSetting* tuning = GameplaySceneTesterSetting::instance.Get();
  const NoteThemeSO* theme = tuning ? tuning->GetTheme() : nullptr;
  if (!theme) theme = &NoteThemeSO::Default();
  // Stars and event tokens carry colour 0 and so get the brown tint here. Prewarm relies on this
  // when it makes the star.
  const engine::Color tint = choice.colour == 1 ? theme->PinkTextColor : theme->BrownTextColor;
  engine::GameObject* fx = nullptr;
  const auto fromList = [&](const std::vector<engine::Prefabs::Builder>& list) -> engine::GameObject* {
    const std::size_t i = static_cast<std::size_t>(choice.colour);
    // A list that is too short or has an empty slot falls back to the game's own effect. With one
    // entry in the list, colour 0 uses it and colour 1 gets the default in the pink tint.
    if (i < list.size() && list[i]) return list[i](parent);
    return DefaultEffect(choice.kind, tint, parent);
  };
  switch (choice.kind) {
    case EffectKind::Star: fx = starVfx ? starVfx(parent) : DefaultEffect(EffectKind::Star, tint, parent); break;
    // ChooseEffect returns EventToken only when this builder is set, so there is one to call.
    case EffectKind::EventToken: fx = eventEatableVfx.value()(parent); break;
    case EffectKind::Long: fx = fromList(theme->EatVFXLong); break;
    case EffectKind::Strong: fx = fromList(theme->EatVFXStrong); break;
    case EffectKind::Shot: fx = fromList(theme->EatVFXShot); break;
    case EffectKind::None: break;
  }
  if (!fx) return nullptr;
  fx->transform().SetPosition(position);
  fx->transform().SetLocalRotation(0.0f);
  return fx;
}

engine::GameObject* CatVFX::DefaultEffect(EffectKind kind, engine::Color tint, engine::GameObject* parent) {
  // Entries whose object was destroyed go first, so the loop below can use each object without a
  // null check.
  std::erase_if(effectPool_, [](const PooledEffect& e) { return e.object.Get() == nullptr; });
  for (const PooledEffect& e : effectPool_) {
    engine::GameObject* fx = e.object.Get();
    // An active object is still playing, so two foods eaten close together get two effects. The
    // parent must match too, because a reused object is not moved to another holder.
    if (e.kind != kind || e.tint != tint || fx->activeSelf() || fx->transform().parent() != &parent->transform()) {
      continue;
    }
    // Waking plays it again from the start.
    fx->SetActive(true);
    return fx;
  }
  engine::GameObject* fx = MakeDefaultEffect(kind, tint, parent);
  for (engine::ParticleSystem* ps : fx->GetComponentsInChildren<engine::ParticleSystem>(true)) {
    // Replaces the Destroy set by MakeDefaultEffect. The finished effect is switched off instead,
    // which is how the loop above finds it free.
    ps->stopAction = engine::ParticleSystem::StopAction::Disable;
  }
  effectPool_.push_back({kind, tint, engine::Ref<engine::GameObject>(fx)});
  return fx;
}

void CatVFX::ShowTextFx(EatableObject& object) {
  RandomText* label = textFx.Get();
  if (!label) return;
  // StopAllVFX switches the label off, so it has to be woken before the next word.
  label->gameObject()->SetActive(true);
  const GameplaySceneTesterSetting* tuning = GameplaySceneTesterSetting::instance.Get();
  const NoteThemeSO* theme = tuning ? tuning->GetTheme() : nullptr;
  if (!theme) theme = &NoteThemeSO::Default();
  const bool pink = tuning && tuning->GetLaneColorOfOneCat(object.catIndex) == ThemeColor::Pink;
  label->SetColor(pink ? theme->PinkTextColor : theme->BrownTextColor);
  // A short note gets a word that fades by itself. A long note's word pulses until
  // OnEatingFinished, and one that is no longer being eaten shows none.
  if (!object.IsLongNote()) {
    label->ShowThenFadeOut();
  } else if (object.IsBeingEaten()) {
    label->ZoomAndLoop();
  }
}

void CatVFX::OnEatingFinished(EatableObject& object) {
  if (!object.IsLongNote()) return;
  // All of this cat's looping effects are stopped together, whichever long note started them. A
  // Ref whose object is already gone is skipped.
  for (const engine::Ref<engine::GameObject>& fx : _eatLongVfxs) {
    if (engine::GameObject* g = fx.Get()) engine::ParticleSystem::StopAllUnder(g);
  }
  _eatLongVfxs.clear();
  // The word stays while the note still reports that it is being eaten.
  if (!object.IsBeingEaten()) {
    if (RandomText* label = textFx.Get()) label->Hide();
  }
}

void CatVFX::StopAllVFX() {
  engine::Transform* holder = vfxHolder.Get();
  if (!holder) return;
  try {
    engine::ParticleSystem::StopAllUnder(holder->gameObject());
    if (RandomText* label = textFx.Get()) label->gameObject()->SetActive(false);
  } catch (const std::exception& e) {
    GameSystem::Log(std::string("Exeption: ") + e.what(), LogLevel::Error);
  }
}

void CatVFX::Prewarm() {
  // Room is taken ahead so that these lists need not grow during play. The effects made below
  // number at most seven: three kinds in two colours, and the star.
  _eatLongVfxs.reserve(4);
  effectPool_.reserve(16);
  engine::Transform* holder = vfxHolder.Get();
  engine::GameObject* parent = holder ? holder->gameObject() : gameObject();
  const GameplaySceneTesterSetting* tuning = GameplaySceneTesterSetting::instance.Get();
  const NoteThemeSO* theme = tuning ? tuning->GetTheme() : nullptr;
  if (!theme) theme = &NoteThemeSO::Default();
  const auto want = [&](EffectKind kind, engine::Color tint) {
    for (const PooledEffect& e : effectPool_) {
      // Prewarm runs on each entry to Playing, and a living effect of the same kind and tint is
      // enough, so later runs make only what has gone.
      if (e.kind == kind && e.tint == tint && e.object.Get()) return;
    }
    // Put to sleep at once, which marks it as free for DefaultEffect.
    DefaultEffect(kind, tint, parent)->SetActive(false);
  };
  const auto themed = [](const std::vector<engine::Prefabs::Builder>& list, std::size_t i) {
    return i < list.size() && list[i];
  };
  // Index 1 is pink and 0 brown, as in SpawnVfx. Only slots the theme leaves empty need a default.
  for (std::size_t c = 0; c < 2; ++c) {
    const engine::Color tint = c == 1 ? theme->PinkTextColor : theme->BrownTextColor;
    if (!themed(theme->EatVFXLong, c)) want(EffectKind::Long, tint);
    if (!themed(theme->EatVFXStrong, c)) want(EffectKind::Strong, tint);
    if (!themed(theme->EatVFXShot, c)) want(EffectKind::Shot, tint);
  }
  if (!starVfx) want(EffectKind::Star, theme->BrownTextColor);
  if (RandomText* label = textFx.Get()) label->Prewarm();
}

void CatVFX::OnGameStateChanged(GameState state) {
  // Stopping covers the states that interrupt or end play. Coming back to Playing passes through
  // Prewarm again.
  if (state == GameState::Playing) Prewarm();
  if (state == GameState::Complete || state == GameState::Paused || state == GameState::Missed ||
      state == GameState::ShowRevive)
    StopAllVFX();
}

engine::GameObject* CatVFX::MakeDefaultEffect(EffectKind kind, engine::Color colour, engine::GameObject* parent) {
  static constexpr const char* kEffectPicture = "Sprites/Themes/Default/Effect";
  static constexpr const char* kStarPicture = "Sprites/UI/Icons/Star";
  auto* fx = engine::GameObject::Create("Eat VFX", parent);
  auto* ps = fx->AddComponent<engine::ParticleSystem>();
  ps->sprite = engine::Sprite::Create(kind == EffectKind::Star ? kStarPicture : kEffectPicture, {}, {0.5f, 0.5f},
                                      kind == EffectKind::Star ? 400.0f : 1400.0f);
  ps->SetSortingLayerName(EatableObject::NOTE_LAYER_NAME);
  ps->sortingOrder = 50;
  // The lane colour lifted towards white, so the sparks read against the room.
  const engine::Color light{colour.r + (1.0f - colour.r) * 0.35f, colour.g + (1.0f - colour.g) * 0.35f,
                            colour.b + (1.0f - colour.b) * 0.35f, 1.0f};
  // A star has its own gold and ignores the tint, though the pool still matches it by tint.
  ps->startColor = kind == EffectKind::Star ? engine::Color{1.0f, 0.85f, 0.3f, 1.0f} : light;
  ps->colorAtDeath = engine::Color{1, 1, 1, 0};
  ps->shapeArc = 160.0f;
  ps->gravityModifier = 0.35f;
  // An effect made directly through this function removes itself when done; DefaultEffect changes
  // this for the ones it pools.
  ps->stopAction = engine::ParticleSystem::StopAction::Destroy;
  ps->rateOverTime = 0.0f;
  switch (kind) {
    case EffectKind::Long:
      // Runs while the note is eaten; CatVFX stops it when the note leaves the mouth.
      ps->looping = true;
      // With lifetimes of 0.25 to 0.45 s, this rate keeps roughly 6 to 11 sparks alive at a time.
      ps->rateOverTime = 24.0f;
      ps->startLifetime = {0.25f, 0.45f};
      ps->startSpeed = {1.5f, 3.0f};
      ps->startSize = {0.18f, 0.3f};
      ps->sizeAtDeath = 0.3f;
      break;
    case EffectKind::Strong:
      ps->looping = false;
      ps->duration = 0.5f;
      // One burst of 22 sparks at the start. The steady rate stays 0, so nothing follows it.
      ps->bursts = {{0.0f, 22}};
      ps->startLifetime = {0.35f, 0.6f};
      ps->startSpeed = {2.5f, 5.0f};
      ps->startSize = {0.25f, 0.42f};
      ps->sizeAtDeath = 0.2f;
      break;
    // Shared by short notes and stars, which differ here only in spark size.
    default:
      ps->looping = false;
      ps->duration = 0.4f;
      ps->bursts = {{0.0f, 12}};
      ps->startLifetime = {0.25f, 0.45f};
      ps->startSpeed = {1.8f, 3.5f};
      ps->startSize = kind == EffectKind::Star ? engine::ParticleSystem::Range{0.25f, 0.4f}
                                               : engine::ParticleSystem::Range{0.18f, 0.32f};
      ps->sizeAtDeath = 0.3f;
      break;
  }
  // Started again now that the bursts are set; it woke playing with none.
  ps->Play();
  return fx;
}
