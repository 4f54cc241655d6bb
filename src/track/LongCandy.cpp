/*
 * Builds the line bodies of long notes and animates them. The templates registered here create a
 * line with two end points, and optionally two cap sprites or noodle toppings. Once enabled under
 * a LongNote, the body listens to that note's hit and exit events, which switch isHittingCat. Each
 * Update then moves the start point to the sync bar if the note is being eaten, copies both points
 * into the line and scrolls its texture.
 */
#include "track/LongCandy.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Prefabs.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "run/tuning/GameplaySceneTesterSetting.h"
#include "track/EatableObject.h"
#include "track/LongNote.h"
#include "track/LongNoteMidLayer.h"
#include "track/NoodlesShowBehavior.h"

namespace {

engine::GameObject* MakeCap(engine::GameObject* body, const char* name) {
  auto* cap = engine::GameObject::Create(name, body);
  auto* r = cap->AddComponent<engine::SpriteRenderer>();
  r->SetSortingLayerName(EatableObject::NOTE_LAYER_NAME);
  // Hidden until SetShowStartEndSprite gives the cap its picture.
  r->SetEnabled(false);
  return cap;
}

engine::SpritePtr Picture(const std::string& path) {
  // The pivot is the middle of the lower edge, so a cap's position is where its picture begins and
  // the picture extends upwards from there.
  return engine::Sprite::Create(path, {}, {0.5f, 0.0f}, LongCandy::kPixelsPerUnit);
}

// A line body of a food folder; caps are the worm's head and tail.
engine::GameObject* MakeLineBody(engine::GameObject* parent, const std::string& folder, const char* colour, bool caps) {
  auto* body = engine::GameObject::Create("Line Body", parent);
  auto* line = body->AddComponent<engine::LineRenderer>();
  // Points are in the body's own space, so the line falls with the note without being rewritten.
  line->useWorldSpace = false;
  line->SetWidth(LongCandy::kLineWidth);
  line->textureMode = engine::LineRenderer::TextureMode::Stretch;
  line->SetSortingLayerName(EatableObject::NOTE_LAYER_NAME);
  // The folder and colour make up the name: the sour candy's "Pink" gives
  // "Sprites/Food/Candy/LinePink".
  line->texture = folder + "Line" + colour;
  auto* s = engine::GameObject::Create("Start", body);
  auto* e = engine::GameObject::Create("End", body);
  auto* candy = body->AddComponent<LongCandy>();
  candy->line = engine::Ref<engine::LineRenderer>(line);
  candy->start = engine::Ref<engine::Transform>(&s->transform());
  candy->end = engine::Ref<engine::Transform>(&e->transform());
  candy->brownTexture = folder + "LineBrown";
  candy->pinkTexture = folder + "LinePink";
  if (caps) {
    // The tail goes with the start, the lower end that is eaten first, and the head with the end.
    candy->startSprite =
        engine::Ref<engine::SpriteRenderer>(MakeCap(body, "Tail")->GetComponent<engine::SpriteRenderer>());
    candy->endSprite =
        engine::Ref<engine::SpriteRenderer>(MakeCap(body, "Head")->GetComponent<engine::SpriteRenderer>());
    candy->botSprite = Picture(folder + "Tail" + colour);
    candy->topSprite = Picture(folder + "Head" + colour);
  }
  // LongNote uses this component to mark the body as a picture only, outside its eating and floor
  // logic.
  auto* mid = body->AddComponent<LongNoteMidLayer>();
  mid->useSpriteRenderer = false;
  return body;
}

constexpr const char* kNoodlesFolder = "Sprites/Food/LunarNewYear_Food/";

engine::GameObject* MakeTopping(engine::GameObject* parent, int index) {
  auto* topping = engine::GameObject::Create("Topping", parent);
  auto* r = topping->AddComponent<engine::SpriteRenderer>();
  // Files are numbered from 1, so indexes 0 to 2 load Topping1 to Topping3.
  r->sprite = engine::Sprite::Create(std::string(kNoodlesFolder) + "Topping" + std::to_string(index + 1), {},
                                     {0.5f, 0.5f}, LongCandy::kPixelsPerUnit);
  r->SetSortingLayerName(EatableObject::NOTE_LAYER_NAME);
  r->sortingOrder = 0;
  auto* box = topping->AddComponent<engine::BoxCollider2D>();
  box->isTrigger = true;
  box->size = {0.3f, 0.3f};
  auto* t = topping->AddComponent<NoodlesTopping>();
  t->particleSystemPrefab = [](engine::GameObject* p) {
    auto* fx = engine::GameObject::Create("Topping Crumbs", p);
    auto* ps = fx->AddComponent<engine::ParticleSystem>();
    ps->looping = false;
    ps->duration = 0.3f;
    // No steady flow: the crumbs are a single burst of eight at time zero, and the effect destroys
    // itself when it stops.
    ps->rateOverTime = 0.0f;
    ps->bursts = {{0.0f, 8}};
    ps->startLifetime = {0.3f, 0.5f};
    ps->startSpeed = {1.5f, 3.0f};
    ps->startSize = {0.08f, 0.16f};
    ps->colorAtDeath = engine::Color{1, 1, 1, 0};
    ps->stopAction = engine::ParticleSystem::StopAction::Destroy;
    return fx;
  };
  return topping;
}

engine::GameObject* MakeNoodles(engine::GameObject* parent, const char* colour) {
  auto* body = MakeLineBody(parent, kNoodlesFolder, colour, false);
  auto* show = body->AddComponent<NoodlesShowBehavior>();
  show->_longCandy = engine::Ref<LongCandy>(body->GetComponent<LongCandy>());
  show->_line = body->GetComponent<LongCandy>()->line;
  show->_midLayer = engine::Ref<LongNoteMidLayer>(body->GetComponent<LongNoteMidLayer>());
  // The index is captured by value because the builder runs after this loop has ended.
  for (int i = 0; i < 3; ++i) show->_listTopping.push_back([i](engine::GameObject* p) { return MakeTopping(p, i); });
  return body;
}

}  // namespace

void LongCandy::RegisterTemplates() {
  // Sour candy has one template for both sides. Its starting colour is replaced by SetLaneColour
  // when the note is built.
  engine::Prefabs::Register(
      kSourCandyBody, [](engine::GameObject* p) { return MakeLineBody(p, "Sprites/Food/Candy/", "Pink", false); });
  engine::Prefabs::Register(kWormCandyBodyLeft, [](engine::GameObject* p) {
    return MakeLineBody(p, "Sprites/Food/Halloween_Food/", "Brown", true);
  });
  engine::Prefabs::Register(kWormCandyBodyRight, [](engine::GameObject* p) {
    return MakeLineBody(p, "Sprites/Food/Halloween_Food/", "Pink", true);
  });
  engine::Prefabs::Register(kNoodlesBodyLeft, [](engine::GameObject* p) { return MakeNoodles(p, "Brown"); });
  engine::Prefabs::Register(kNoodlesBodyRight, [](engine::GameObject* p) { return MakeNoodles(p, "Pink"); });
}

void LongCandy::SetLaneColour(int colour) {
  // Any value other than 1 counts as brown.
  const std::string& texture = colour == 1 ? pinkTexture : brownTexture;
  if (engine::LineRenderer* l = line.Get(); l && !texture.empty()) l->texture = texture;
}

void LongCandy::OnEnable() {
  // Enabling happens again with each reuse; without this test every round would add another pair
  // of handlers.
  if (subscribedTo_) return;
  engine::Transform* parent = transform().parent();
  LongNote* note = parent ? parent->gameObject()->GetComponent<LongNote>() : nullptr;
  // Without a LongNote above it the body stays unsubscribed, and the next enabling tries again.
  if (!note) return;
  // Kept for the body's whole life: the pool re-parents the body only with its note.
  subscribedTo_ = engine::Ref<LongNote>(note);
  note->OnCatHit.Add([this] { isHittingCat = true; }, this);
  note->OnCatExit.Add([this] { isHittingCat = false; }, this);
}

void LongCandy::OnDestroy() {
  // The handlers capture this, so they must go before the body does. If the note died first, there
  // is nothing to remove.
  if (LongNote* note = subscribedTo_.Get()) {
    note->OnCatHit.RemoveOwner(this);
    note->OnCatExit.RemoveOwner(this);
  }
}

float LongCandy::CapHeight(const engine::SpriteRenderer* cap) const {
  return cap && cap->sprite ? cap->sprite->WorldSize().y : 0.0f;
}

void LongCandy::Update() {
  engine::Transform* s = start.Get();
  engine::Transform* e = end.Get();
  // Both ends are needed by everything below, including the cut at the sync bar.
  if (!s || !e) return;
  if (test) SetPointsLocalPosition(s->position(), e->position(), isHittingCat);
  // Runs before the points are copied, so the line shows this frame's cut and not the last one's.
  if (isHittingCat) SetPointWorldPosition();
  if (!isActive) return;
  engine::LineRenderer* l = line.Get();
  if (!l) return;
  if (l->positionCount() != 2) l->SetPositionCount(2);
  l->SetPosition(0, s->localPosition());
  l->SetPosition(1, e->localPosition());
  const engine::Vector3 d = e->position() - s->position();
  // The texture repeats in proportion to the line's world length, so eating shortens the strip
  // without squeezing its pattern. Ends 2 units apart at scale 3 give 6; two caps of 0.4 raise
  // that to 6.8.
  float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) * textureLengthScale;
  if (isShowBotTopSpriteRenderer) length += CapHeight(startSprite.Get()) + CapHeight(endSprite.Get());
  // The offset keeps running down, by 0.5 a second at the default speed, which makes the pattern
  // travel along the line.
  currentOffsetX -= engine::Time::deltaTime() * scrollSpeed;
  l->textureScale = {length, 1.0f};
  l->textureOffset = {currentOffsetX, 0.0f};
}

void LongCandy::SetPointWorldPosition() {
  engine::Transform* s = start.Get();
  engine::Transform* parent = transform().parent();
  GameplaySceneTesterSetting* tuning = GameplaySceneTesterSetting::instance.Get();
  if (!s || !parent || !tuning) return;
  engine::Vector3 p = s->localPosition();
  // Turns the bar's world height into a height above the note: a bar at -3 and a note at -5 give
  // 2. As the note falls, the start climbs along it at the same rate. This relies on the body
  // lying at the note's origin, where LongNote puts it.
  p.y = tuning->GetSyncPositionY() - parent->position().y;
  s->SetLocalPosition(p);
}

void LongCandy::SetShowStartEndSprite(bool show) {
  isShowBotTopSpriteRenderer = show;
  // Passing false only stops the caps from being placed and measured; renderers that are already
  // on stay on.
  if (!show) return;
  if (engine::SpriteRenderer* cap = startSprite.Get()) {
    cap->SetEnabled(true);
    cap->sprite = botSprite;
  }
  if (engine::SpriteRenderer* cap = endSprite.Get()) {
    cap->SetEnabled(true);
    cap->sprite = topSprite;
  }
}

void LongCandy::SetPointsLocalPosition(engine::Vector3 startLocal, engine::Vector3 endLocal, bool hitting) {
  // Start must not lie above end; such a call is ignored and both points keep their places.
  if (startLocal.y > endLocal.y) return;
  if (engine::Transform* s = start.Get()) s->SetLocalPosition(startLocal);
  if (engine::Transform* e = end.Get()) e->SetLocalPosition(endLocal);
  if (!isShowBotTopSpriteRenderer) return;
  engine::SpriteRenderer* bot = startSprite.Get();
  engine::SpriteRenderer* top = endSprite.Get();
  const float botH = CapHeight(bot), topH = CapHeight(top);
  // The tail hangs below the start by its own height, so its upper edge meets the line. The head
  // stands on the end point.
  if (bot) bot->transform().SetLocalPosition({startLocal.x, startLocal.y - botH, startLocal.z});
  if (top) top->transform().SetLocalPosition(endLocal);
  if (!hitting) return;
  // The tail was just placed one height below the start, so with a picture of any height it
  // disappears as soon as eating begins: start 1.0 and height 0.4 compare 0.6 with 1.4.
  if (bot && bot->transform().localPosition().y < startLocal.y + botH) bot->SetEnabled(false);
  // The head stays until the start is within a quarter of its height: at height 0.4 and start 1.0
  // it goes once the end is at 1.1 or lower.
  if (top && top->transform().localPosition().y <= startLocal.y + topH * 0.25f) top->SetEnabled(false);
}

engine::SpriteRenderer* LongCandy::GetStartSprite() const {
  return startSprite.Get();
}

engine::SpriteRenderer* LongCandy::GetEndSprite() const {
  return endSprite.Get();
}

engine::Vector3 LongCandy::LocalStartPos() const {
  const engine::Transform* s = start.Get();
  return s ? s->localPosition() : engine::Vector3{};
}

engine::Vector3 LongCandy::LocalEndPos() const {
  const engine::Transform* e = end.Get();
  return e ? e->localPosition() : engine::Vector3{};
}
