/*
 * Builds a long note from a column of layers and runs it while it falls, is eaten or reaches the
 * floor. InitLongNote picks the theme's layout: stacked layers that are seen and eaten, or hidden
 * logic layers with one separate body drawn over them. Update then hides layers at the mouth, pays
 * score by contact time and reports layers reaching the floor. Pooled notes must pass through
 * OnTakenFromPool before InitLongNote, and OnReleaseToPool gives the layers back. A rewind
 * restores eaten layers but remembers the contact time already paid.
 */
#include "track/LongNote.h"

#include <algorithm>
#include <cmath>

#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "run/tuning/GameplaySceneTesterSetting.h"
#include "shell/GameSystem.h"
#include "shell/StatesManager.h"
#include "track/EatableGenerator2.h"
#include "track/EatableMove.h"
#include "track/LastNoteHitSignifier.h"
#include "track/LongCandy.h"
#include "track/LongNoteMidLayer.h"
#include "track/LongNotePool.h"
#include "track/SongPlayer.h"

using GameState = StatesManager::GameState;
using Mode = NoteThemeSO::MidLayerGenerateMode;

namespace {

// The first picture stands for the whole list; an empty list or a null first entry measures 0.
float SpriteHeight(const std::vector<engine::SpritePtr>& list) {
  return !list.empty() && list.front() ? list.front()->WorldSize().y : 0.0f;
}

float Pitch() {
  SongPlayer* player = SongPlayer::instance.Get();
  const float p = player ? player->CurAudioPitch() : 1.0f;
  // The result is used as a divisor, so a pitch at or next to zero reads as 1.
  return std::abs(p) > 1e-6f ? p : 1.0f;
}

engine::SpritePtr At(const std::vector<engine::SpritePtr>& list, std::size_t i) {
  return i < list.size() ? list[i] : nullptr;
}

// Is the child one the eating and floor logic works on?
bool IsLogicChild(engine::GameObject& child) {
  // Eaten layers are switched off, so they drop out here until a rewind turns them on again.
  if (!child.activeSelf()) return false;
  const LongNoteMidLayer* layer = child.GetComponent<LongNoteMidLayer>();
  // A child without the layer component counts as logic too.
  return !layer || layer->IsLogic();
}

}  // namespace

float LongNote::StackOffset() {
  if (currentFoodStackOffset) {
    // A missing, zero or negative offset falls back to the default, because layer counts divide by
    // it.
    if (const std::optional<float> s = currentFoodStackOffset(); s && *s > 0.0f) return *s;
  }
  return kDefaultStackOffset;
}

// Layer 0 has no middle picture and gives -1. From there the pictures repeat: with n = 3, layers
// 1, 2, 3 and 4 take 0, 1, 2 and 0.
int LongNote::MidLayerSpriteIndex(int i, int n) {
  if (i <= 0) return -1;
  if (n <= 0) return i - 1;
  return (i - 1) % n;
}

// Works out how many layers fill the distance the note travels in its duration. The result is from
// 2 to 10000, and the lower limit also keeps the spacing in BuildTextureLayers from dividing by
// zero.
int LongNote::ComputeLayerCount(float durationSeconds, float noteSpeed, float stackOffset, const NoteThemeSO& theme) {
  const float mid = SpriteHeight(theme.PinkMidLayerSprites);
  const float s = stackOffset > 0.0f ? stackOffset : kDefaultStackOffset;
  const float length = noteSpeed * durationSeconds;
  double count = 0.0;
  if (theme.midLayerMode == Mode::StackingLayers) {
    const float base = theme.haveBaseLayer ? SpriteHeight(theme.BaseLayerSprites) : mid;
    const float step = theme.StackingLayersOverlap && base > 0.0f ? base : s;
    // Room left after the base and one middle layer, divided by the step: length 5, both heights
    // 0.5 and step 0.25 give 4 / 0.25 + 1 = 17.
    count = std::floor((length - base - mid) / step + 1.0f);
  } else {
    const float scale = GameplaySceneTesterSetting::NoteScale();
    const float v = noteSpeed > 0.0f ? noteSpeed : 1.0f;
    // These layers are only markers, so there are fewer of them: length 10, scale 1, height 0.5,
    // offset 0.25 and speed 10 give 9.5 / 0.25 / 10 + 1 = 4.8, cut to 4.
    count = std::trunc(((length / (scale > 0.0f ? scale : 1.0f) - mid) / s) / v + 1.0f);
    if (theme.midLayerMode == Mode::TextureWithoutBaseLayer) count *= GameplaySceneTesterSetting::StacksPerScoreStep();
  }
  // Infinity or not-a-number cannot be converted to int, so it is caught before the cast; the cap
  // of 10000 keeps the cast in range as well.
  if (!std::isfinite(count)) return 2;
  return std::max(2, static_cast<int>(std::min(count, 10000.0)));
}

void LongNote::OnEnable() {
  // Both handlers are registered under this as owner, which is how OnDisable finds them.
  StatesManager::OnGameStateChanged.Add([this](GameState s) { OnGameStateChanged(s); }, this);
  SongPlayer::OnRewindStarted.Add([this](float, float) { OnRewindStarted(); }, this);
}

void LongNote::OnDisable() {
  StatesManager::OnGameStateChanged.RemoveOwner(this);
  SongPlayer::OnRewindStarted.RemoveOwner(this);
}

void LongNote::InitLongNote(float durationSeconds, HelperNoteFormat::NoteType, HelperNoteFormat::LaneType) {
  addedOneScoreOnHit_ = false;
  const NoteThemeSO& theme = noteTheme ? *noteTheme : NoteThemeSO::Default();
  midLayerMode = theme.midLayerMode;
  // Song seconds become real seconds: 2 seconds at pitch 1.25 pass in 1.6, and the length must
  // match the time on screen.
  const float d = durationSeconds / Pitch();
  GameplaySceneTesterSetting* tuning = GameplaySceneTesterSetting::instance.Get();
  const auto colour = tuning ? tuning->GetLaneColorOfOneCat(catIndex) : GameplaySceneTesterSetting::ThemeColor::Brown;
  // Also the index of the lane's picture in the base and top lists; the middle pictures have a
  // separate list for each colour.
  const std::size_t c = static_cast<std::size_t>(colour);
  midLayerSprites =
      colour == GameplaySceneTesterSetting::ThemeColor::Pink ? theme.PinkMidLayerSprites : theme.BrownMidLayerSprites;
  timeStep = StackOffset();
  // Heights come from the pink list for both colours, as in ComputeLayerCount, so the count and
  // the placement agree.
  midSpriteBoundY = SpriteHeight(theme.PinkMidLayerSprites);
  baseSpriteBoundY = theme.haveBaseLayer ? SpriteHeight(theme.BaseLayerSprites) : midSpriteBoundY;
  const float v = tuning ? tuning->NotesMoveSpeed() : 10.0f;
  layerCount = ComputeLayerCount(d, v, timeStep, theme);
  if (theme.midLayerMode == Mode::StackingLayers) {
    BuildStackedLayers(theme, c);
    isInitiated = true;
    return;
  }
  isInitiated = BuildTextureLayers(theme, d, v);
  if (!isInitiated) GameSystem::Log("Fail to initiate long note by Texture", LogLevel::Error);
}

// Tries the sources in order: the note's own base layer, the shared layer pool, then the prefab.
// May return null, which callers skip.
engine::GameObject* LongNote::TakeLayer(bool base, engine::Vector3 at) {
  engine::GameObject* layer = nullptr;
  if (base && baseLayerPrefab) {
    layer = TakeBaseLayer();
  } else if (MidLayerPool* layers = MidLayerPool::instance.Get()) {
    // The pool is given the position and parent, so this path returns without placing the layer
    // again.
    return layers->Get(at, &transform());
  } else if (midLayerPrefab) {
    layer = midLayerPrefab(gameObject());
  }
  if (layer) layer->transform().SetPosition(at);
  return layer;
}

engine::GameObject* LongNote::TakeBaseLayer() {
  // Each note keeps one base layer for life. ReleaseChildren only switches it off, and here it is
  // woken instead of being built again.
  if (engine::GameObject* kept = baseLayer_.Get(); kept && !kept->IsDestroying()) {
    if (LongNoteMidLayer* mid = kept->GetComponent<LongNoteMidLayer>()) mid->OnTakenFromPool();
    kept->SetActive(true);
    return kept;
  }
  // Callers test baseLayerPrefab first; it is not checked here.
  engine::GameObject* layer = baseLayerPrefab(gameObject());
  baseLayer_ = engine::Ref<engine::GameObject>(layer);
  return layer;
}

bool LongNote::BuildTextureLayers(const NoteThemeSO& theme, float d, float v) {
  ReleaseChildren();
  layerCount = std::max(2, layerCount);
  const engine::Vector3 origin = transform().position();
  const float midH = SpriteHeight(theme.PinkMidLayerSprites);
  // Spacing that fills the length exactly: length 10, no base offset, height 0.5 and 6 layers give
  // 9.5 / 5 = 1.9, so the last layer starts at 9.5. With a base offset, layer 1 sits at that
  // offset and the spacing counts from there.
  const float g = (v * d - theme.baseOffset - midH) / static_cast<float>(layerCount - 1);
  engine::GameObject* first = nullptr;
  engine::GameObject* last = nullptr;
  for (int i = 0; i < layerCount; ++i) {
    const float height =
        i == 0 ? 0.0f : g * static_cast<float>(i - 1) + (theme.baseOffset != 0.0f ? theme.baseOffset : g);
    if (theme.haveBaseLayer && height < 0.0f) {
      GameSystem::Log(engine::Format("Long note negative layer, Y = {0}", height), LogLevel::Debug);
      continue;
    }
    engine::GameObject* layer = TakeLayer(i == 0, {origin.x, origin.y + height, origin.z});
    if (!layer) continue;
    if (engine::SpriteRenderer* r = layer->GetComponentInChildren<engine::SpriteRenderer>(true)) {
      // The picture is never shown in this mode, but its bounds are still measured for the mouth
      // and the collider.
      r->sprite = At(midLayerSprites, 0);
      r->sortingOrder = i + 1;
      // The separate body draws the food; these layers only mark how far it has been eaten or has
      // fallen.
      r->SetEnabled(false);
    }
    if (LongNoteMidLayer* mid = layer->GetComponent<LongNoteMidLayer>()) {
      mid->SetIsUITexture(false);
      mid->SetIsLogic(true);
    }
    // Layers can be skipped, so the ends are those really obtained, not indexes 0 and layerCount -
    // 1.
    if (!first) first = layer;
    last = layer;
  }
  // With no layer at all the note stays uninitiated and Update ignores it.
  if (!first) return false;
  const std::optional<GameplaySceneTesterSetting::CurrentFood> food =
      GameplaySceneTesterSetting::currentFoodSource ? GameplaySceneTesterSetting::currentFoodSource() : std::nullopt;
  // An unknown food has an empty id, which BodyFor maps to the plain body.
  const std::string foodId = food ? food->id : std::string();
  bodyKind_ = BodyFor(theme.midLayerMode, foodId);
  const bool left = catIndex == CatIndex::Left;
  const float length = v * d;
  engine::GameObject* line = nullptr;
  switch (bodyKind_) {
    case BodyKind::SourCandy: line = BuildLineBody(midLayerSourCadyPrefab, false, length); break;
    case BodyKind::WormCandy:
      line = BuildLineBody(left ? midLayerWormCandyPrefabLeft : midLayerWormCandyPrefabRight, true, length);
      break;
    case BodyKind::Noodles:
      line = BuildLineBody(left ? midLayerNoodlesPrefabLeft : midLayerNoodlesPrefabRight, false, length);
      break;
    default: break;
  }
  if (line) {
    // Line bounds: as wide as the last logic layer, as long as the line.
    engine::Rect box{origin.x, origin.y, 0.0f, 0.0f};
    if (engine::SpriteRenderer* r = last->GetComponentInChildren<engine::SpriteRenderer>(true)) {
      const engine::Rect pb = r->bounds();
      // The box starts with zero width at the note's own x, so that point is always included.
      const float x0 = std::min(box.x, pb.x), x1 = std::max(box.xMax(), pb.xMax());
      box = {x0, box.y, x1 - x0, 0.0f};
    }
    if (engine::BoxCollider2D* collider = parentBoxCollider ? parentBoxCollider.Get() : foodCollider.Get()) {
      const engine::Vector3 scale = transform().lossyScale();
      const float sx = std::abs(scale.x) > 1e-6f ? std::abs(scale.x) : 1.0f;
      collider->size = {box.width / sx, endPointY - startPointY};
      collider->offset = {0.0f, length * 0.5f - theme.baseOffset + kTextureColliderLift};
    }
    bounds_ = {box.x, origin.y + startPointY, box.width, endPointY - startPointY};
    return true;
  }
  if (theme.midLayerMode == Mode::TextureWithoutBaseLayer)
    GameSystem::Log("Theme = " + foodId + ", Mid layer = TextureWithoutBaseLayer", LogLevel::Debug);
  // Reached when the food has no line body or its builder gave none; the kind is reset to match
  // what gets built.
  bodyKind_ = BodyKind::Plain;
  // In Texture mode the body leaves the base layer free and is shortened by the same amount:
  // length 10 and offset 1 give a body from 1 to 10.
  const float h = theme.midLayerMode == Mode::Texture ? theme.baseOffset : 0.0f;
  if (!BuildPlainBody(h, length - h)) return false;
  bounds_ = {origin.x, origin.y, 0.0f, 0.0f};
  // The first and last logic layers are enough, since the others lie between them.
  for (engine::GameObject* part : {first, last}) {
    engine::SpriteRenderer* r = part->GetComponentInChildren<engine::SpriteRenderer>(true);
    if (!r) continue;
    const engine::Rect pb = r->bounds();
    const float x0 = std::min(bounds_.x, pb.x), y0 = std::min(bounds_.y, pb.y);
    const float x1 = std::max(bounds_.xMax(), pb.xMax()), y1 = std::max(bounds_.yMax(), pb.yMax());
    bounds_ = {x0, y0, x1 - x0, y1 - y0};
  }
  // Supplies the size; the offset it computes is replaced just below by one based on the note's
  // length.
  FitCollider();
  if (engine::BoxCollider2D* box = parentBoxCollider ? parentBoxCollider.Get() : foodCollider.Get())
    box->offset = {0.0f, v * d * 0.5f - theme.baseOffset + kTextureColliderLift};
  return true;
}

LongNote::BodyKind LongNote::BodyFor(Mode mode, const std::string& foodId) {
  if (mode == Mode::StackingLayers) return BodyKind::Stacked;
  // The food id matters in this mode only; the same food in Texture mode gets a plain body.
  if (mode == Mode::TextureWithoutBaseLayer) {
    if (foodId == kSourCandyFood) return BodyKind::SourCandy;
    if (foodId == kWormCandyFood) return BodyKind::WormCandy;
    if (foodId == kNoodlesFood) return BodyKind::Noodles;
  }
  return BodyKind::Plain;
}

LongCandy* LongNote::LineBody() const {
  return lineBody_.Get();
}

void LongNote::MarkAsBody(engine::GameObject& body) {
  if (LongNoteMidLayer* mid = body.GetComponent<LongNoteMidLayer>()) {
    mid->SetIsUITexture(true);
    // The body is a child of the note too. If it counted as logic, the first bite would switch off
    // the whole picture at once.
    mid->SetIsLogic(false);
    mid->SetLayer(LongNoteMidLayer::LayerMode::OneTail);
  }
}

engine::GameObject* LongNote::BuildPlainBody(float h, float length) {
  if (!midLayerPrefab) return nullptr;
  engine::GameObject* body = midLayerPrefab(gameObject());
  if (!body) return nullptr;
  const engine::Vector3 origin = transform().position();
  body->transform().SetPosition({origin.x, origin.y + h, origin.z});
  if (engine::SpriteRenderer* r = body->GetComponentInChildren<engine::SpriteRenderer>(true)) {
    r->sprite = At(midLayerSprites, 0);
    // Below the logic layers, whose orders start at 1.
    r->sortingOrder = -1;
    r->SetEnabled(true);
    const float b = r->sprite ? r->sprite->WorldSize().y : 0.0f;
    if (b > 0.0f) {
      engine::Vector3 scale = body->transform().localScale();
      // One picture is stretched over the whole body: length 9 and a height of 0.5 multiply the
      // scale by 18.
      scale.y *= length / b;
      body->transform().SetLocalScale(scale);
    }
  }
  MarkAsBody(*body);
  return body;
}

engine::GameObject* LongNote::BuildLineBody(const engine::Prefabs::Builder& make, bool caps, float length) {
  engine::GameObject* body = make ? make(gameObject()) : nullptr;
  if (!body) return nullptr;
  // LongCandy's cut at the sync bar measures from the note, so the body must share its origin.
  body->transform().SetPosition(transform().position());
  LongCandy* candy = body->GetComponent<LongCandy>();
  if (!candy) {
    GameSystem::Log("Missing Long Candy component for Sour theme.", LogLevel::Error);
    return body;
  }
  lineBody_ = engine::Ref<LongCandy>(candy);
  startPointY = 0.0f;
  endPointY = length;
  candy->isHittingCat = false;
  // Must come before the points are set: it gives the caps the pictures whose heights are read
  // below.
  candy->SetShowStartEndSprite(caps);
  if (caps) {
    const auto height = [](engine::SpriteRenderer* r) { return r && r->sprite ? r->sprite->WorldSize().y : 0.0f; };
    // The ends move inwards so that line and caps together fill the length: length 5 and caps of
    // 0.4 put the line from 0.4 to 4.6.
    candy->SetPointsLocalPosition({0.0f, startPointY + height(candy->GetStartSprite()), 0.0f},
                                  {0.0f, endPointY - height(candy->GetEndSprite()), 0.0f}, false);
  } else {
    candy->SetPointsLocalPosition({0.0f, startPointY, 0.0f}, {0.0f, endPointY, 0.0f}, false);
  }
  if (engine::LineRenderer* l = candy->line.Get()) l->sortingOrder = -1;
  GameplaySceneTesterSetting* tuning = GameplaySceneTesterSetting::instance.Get();
  if (tuning) candy->SetLaneColour(static_cast<int>(tuning->GetLaneColorOfOneCat(catIndex)));
  MarkAsBody(*body);
  return body;
}

// Places the layers bottom to top, each with a picture that is both seen and eaten. The heights
// and the choice of picture differ between overlapping and plain stacks, and the bounds collected
// on the way size the collider.
void LongNote::BuildStackedLayers(const NoteThemeSO& theme, std::size_t c) {
  bodyKind_ = BodyKind::Stacked;
  ReleaseChildren();
  layerCount = std::max(2, layerCount);
  const engine::Vector3 origin = transform().position();
  bounds_ = {origin.x, origin.y, 0.0f, 0.0f};
  const float s = timeStep;
  // Gap above the bottom layer; t is the gap below the top one. Without special pictures both
  // equal the normal step.
  const float b = theme.haveBaseLayer ? theme.baseOffset : s;
  const float t = theme.haveTopLayer ? theme.topOffset : s;
  EatableGenerator2* generator = EatableGenerator2::instance.Get();
  const float k = generator ? generator->NoteScale() : 1.0f;
  const int n = static_cast<int>(midLayerSprites.size());
  int baseRun = 0;
  bool boundsStarted = false;
  for (int i = 0; i < layerCount; ++i) {
    float height = 0.0f;
    if (theme.StackingLayersOverlap) {
      // Overlapping layers are evenly spaced and follow the note scale; the top offset plays no
      // part.
      height = i == 0 ? 0.0f : theme.baseOffset * static_cast<float>(i) * k;
    } else if (i == layerCount - 1 && i > 0) {
      // The top sits t above the last middle layer. With b = 1, t = 0.8, s = 0.25 and 5 layers the
      // heights are 0, 1, 1.25, 1.5 and 2.3.
      height = b + t + s * static_cast<float>(layerCount - 3);
    } else if (i > 0) {
      height = b + s * static_cast<float>(i - 1);
    }
    if (theme.haveBaseLayer && height < 0.0f) {
      GameSystem::Log(engine::Format("Long note negative layer, Y = {0}", height), LogLevel::Debug);
      continue;
    }
    const engine::Vector3 at{origin.x, origin.y + height, origin.z};
    engine::GameObject* layer = nullptr;
    if (i == 0 && baseLayerPrefab) {
      layer = TakeBaseLayer();
      if (layer) layer->transform().SetPosition(at);
    } else {
      layer = TakeLayer(false, at);
    }
    if (!layer) continue;
    layerSpriteInd = MidLayerSpriteIndex(i, n);
    engine::SpritePtr picture;
    // Layer 0 has index -1, which would turn into a huge unsigned number, so it is raised to 0.
    const engine::SpritePtr midPicture = At(midLayerSprites, static_cast<std::size_t>(std::max(0, layerSpriteInd)));
    if (theme.StackingLayersOverlap) {
      if (i == 0) {
        picture = theme.haveBaseLayer ? At(theme.BaseLayerSprites, c) : nullptr;
      } else if (theme.numberBaseLayerSprite > 0.0f && static_cast<float>(baseRun) < theme.numberBaseLayerSprite) {
        picture = At(theme.BaseLayerSprites, c);
        ++baseRun;
      } else {
        picture = midPicture;
        baseRun = 0;
      }
      // The bottom layer already used one base picture. With a run length of 2 the column reads
      // base, base, middle, base, base, middle.
      if (i == 0 && theme.haveBaseLayer && theme.numberBaseLayerSprite > 0.0f) baseRun = 1;
    } else if (i == 0) {
      picture = theme.haveBaseLayer ? At(theme.BaseLayerSprites, c) : At(midLayerSprites, 0);
    } else if (i == layerCount - 1) {
      picture = theme.haveTopLayer ? At(theme.TopLayerSprites, c) : At(midLayerSprites, 0);
    } else {
      picture = midPicture;
    }
    engine::SpriteRenderer* r = layer->GetComponentInChildren<engine::SpriteRenderer>(true);
    if (r) {
      // BuildTextureLayers switches these renderers off, and a layer reused from there has to be
      // visible here.
      r->SetEnabled(true);
      r->sprite = picture;
      r->SetSortingLayerName(NOTE_LAYER_NAME);
      r->sortingOrder = i + 1;
      // The bottom layer has no picture but stays in place as a logic layer.
      if (theme.StackingLayersOverlap && i == 0 && !theme.haveBaseLayer) r->SetAlpha(0.0f);
      const engine::Rect pb = r->bounds();
      if (!boundsStarted) {
        // The first measured layer replaces the empty starting box, so the note's origin does not
        // stretch the bounds.
        bounds_ = pb;
        boundsStarted = true;
      } else {
        const float x0 = std::min(bounds_.x, pb.x), y0 = std::min(bounds_.y, pb.y);
        const float x1 = std::max(bounds_.xMax(), pb.xMax()), y1 = std::max(bounds_.yMax(), pb.yMax());
        bounds_ = {x0, y0, x1 - x0, y1 - y0};
      }
    }
    if (LongNoteMidLayer* mid = layer->GetComponent<LongNoteMidLayer>()) {
      mid->SetIsUITexture(true);
      mid->SetIsLogic(true);
    }
  }
  FitCollider();
}

void LongNote::FitCollider() {
  engine::BoxCollider2D* box = parentBoxCollider.Get();
  if (!box) box = foodCollider.Get();
  if (!box) return;
  const engine::Vector3 scale = transform().lossyScale();
  const float sx = std::abs(scale.x) > 1e-6f ? std::abs(scale.x) : 1.0f;
  const float sy = std::abs(scale.y) > 1e-6f ? std::abs(scale.y) : 1.0f;
  // Bounds are in world units and the collider's size is in the note's own, hence the division: a
  // width of 2 at scale 0.5 needs a size of 4.
  box->size = {bounds_.width / sx, bounds_.height / sy};
  // The box covers the layers from the bottom picture's lower edge to the top one's upper edge.
  const float centreY = (bounds_.center().y - transform().position().y) / sy;
  box->offset = {0.0f, centreY};
}

// The reverse of FitCollider: the collider's numbers go back to world units at the note's present
// position. Without a collider it returns the bounds as last built, which do not follow the note.
engine::Rect LongNote::GetColliderBound() const {
  const engine::BoxCollider2D* box = parentBoxCollider ? parentBoxCollider.Get() : foodCollider.Get();
  if (!box) return bounds_;
  const engine::Vector3 p = transform().position();
  const engine::Vector3 scale = transform().lossyScale();
  const float w = box->size.x * std::abs(scale.x), h = box->size.y * std::abs(scale.y);
  const float cx = p.x + box->offset.x * scale.x, cy = p.y + box->offset.y * scale.y;
  return {cx - w / 2.0f, cy - h / 2.0f, w, h};
}

void LongNote::Update() {
  if (!isInitiated) return;
  CheckHitFloor();
  // Only a rewind-like move brings a note back above the floor after it has hit. Clearing the
  // flags lets it be eaten or hit the floor afresh.
  if (recheckPosition_ && transform().position().y >= kFloorY) {
    isHittingFloor_ = recheckPosition_ = floorHit = isHittingCat_ = isCountingTime_ = false;
  }
  if (isHittingFloor_) {
    for (const auto& child : gameObject()->children()) {
      if (!IsLogicChild(*child)) continue;
      if (child->transform().position().y > checkPosition_.y) continue;
      // Cleared before the callback, because the callback may call FloorCheckLayerHit to wait for
      // another layer and so set it again. At most one layer is reported per frame.
      isHittingFloor_ = false;
      if (layerHitCallback_) layerHitCallback_(*this, checkPosition_);
      break;
    }
  }
  if (isHittingCat_) {
    ScoreWhileEaten();
    // After first contact only the layer at the mouth's centre is hidden, frame by frame.
    HideLayersUnderMouth(false);
    if (EatableMove* m = move.Get()) m->DisableMovingFast();
  }
}

bool LongNote::CheckHitFloor() {
  // A note being eaten passes the floor line without counting as fallen.
  if (isHittingCat_) return false;
  if (!EatableObject::CheckHitFloor()) return false;
  isHittingFloor_ = true;
  // Tells Update to watch for the note rising above the floor again.
  recheckPosition_ = true;
  return true;
}

// Waits for the next logic layer at or below the given height; Update then calls the callback
// once.
void LongNote::FloorCheckLayerHit(engine::Vector3 hitPosition, LayerHit onLayerHitCallback) {
  checkPosition_ = hitPosition;
  layerHitCallback_ = std::move(onLayerHitCallback);
  isHittingFloor_ = true;
}

void LongNote::FloorExit() {
  isHittingFloor_ = false;
  recheckPosition_ = false;
  checkPosition_ = {transform().position().x, kFloorY, transform().position().z};
}

void LongNote::ScoreWhileEaten() {
  if (!isCountingTime_) return;
  timeInContactWithCat_ += engine::Time::deltaTime();
  // After an interruption contact time starts again from zero, and nothing is paid until it
  // reaches the time saved earlier. The same stretch is therefore not paid twice.
  if (timeInContactWithCat_ < savedTimeInContactWithCat_) return;
  if (savedTimeInContactWithCat_ > 0.0f && !addedScoreOnceWhenTimePassSavedTime_) {
    // A single point marks the moment the saved time is passed.
    AddScore(1);
    addedScoreOnceWhenTimePassSavedTime_ = true;
  }
  GameplaySceneTesterSetting* tuning = GameplaySceneTesterSetting::instance.Get();
  // Payment n is due at n steps divided by the pitch. With a step of 0.25 that is 0.25, 0.5 and so
  // on at pitch 1, or 0.2, 0.4 at pitch 1.25. One payment at most is made per frame.
  const float step = tuning ? tuning->LongNoteTimestep() : 0.25f;
  const int perStep = tuning ? tuning->LongNoteScorePerTimestep() : 3;
  // A small allowance so a step due on this frame is not lost to the sum of frame times.
  if (timeInContactWithCat_ + 1e-5f >= step * static_cast<float>(scoredTimestepCount_) / Pitch()) {
    AddScore(perStep);
    ++scoredTimestepCount_;
  }
}

void LongNote::AddScore(int score) {
  if (scoreHook) scoreHook(score);
}

void LongNote::SaveScoreVars() {
  GameSystem::Log(engine::Format("Long note {0} score vars saved", noteData.index), LogLevel::Debug);
  // With no new contact the saved time stays. A miss followed by a rewind calls this twice, and
  // the second call must not overwrite it with zero.
  if (timeInContactWithCat_ > 0.0f) {
    savedTimeInContactWithCat_ = timeInContactWithCat_;
    timeInContactWithCat_ = 0.0f;
    addedScoreOnceWhenTimePassSavedTime_ = false;
    isCountingTime_ = false;
  }
}

void LongNote::HideLayersUnderMouth(bool bottomBelowCentre) {
  engine::SpriteRenderer* mouth = catMouth_.Get();
  if (!mouth) return;
  const float y = mouth->bounds().center().y;
  for (const auto& child : gameObject()->children()) {
    if (!IsLogicChild(*child)) continue;
    engine::SpriteRenderer* r = child->GetComponentInChildren<engine::SpriteRenderer>(true);
    if (!r) continue;
    const engine::Rect b = r->bounds();
    // With the mouth's centre at 0, the first contact hides every layer whose lower edge is below
    // 0, even those fully under it. Later calls hide only layers that span 0, such as -0.2 to 0.3.
    const bool hide = bottomBelowCentre ? b.y < y : (b.y <= y && y <= b.yMax());
    // Switching off keeps the child in the list, so the loop stays valid and a rewind can bring
    // the layer back.
    if (hide) child->SetActive(false);
  }
}

void LongNote::OnCollidingWithCat(engine::SpriteRenderer* catMouth) {
  isHittingCat_ = true;
  isCountingTime_ = true;
  // Starts the line body's cut at the sync bar, through the handler LongCandy added.
  OnCatHit.Invoke();
  TestSync();
  // The contact point is paid once per life, so touching the note again after a rewind adds
  // nothing.
  if (!addedOneScoreOnHit_) {
    addedOneScoreOnHit_ = true;
    AddScore(1);
  }
  // Must be set before the layers are hidden, since HideLayersUnderMouth measures this mouth.
  catMouth_ = engine::Ref<engine::SpriteRenderer>(catMouth);
  HideLayersUnderMouth(true);
}

void LongNote::OnExitCollidingWithCat(engine::SpriteRenderer*) {
  isHittingCat_ = false;
  isCountingTime_ = false;
  CountAsEaten();
  if (GetComponent<LastNoteHitSignifier>()) CheckForEndSong();
  const bool ended = EndSong();
  // Sent before the note is disabled or released, while the line body is still attached and can
  // stop following the bar.
  OnCatExit.Invoke();
  if (ended) {
    // A note that ended the song is only switched off; TryRelease would strip its marker and
    // return it to the pool.
    Disable();
  } else {
    TryRelease();
  }
}

void LongNote::OnCollidingWithFLoor() {
  if (isHittingCat_) return;
  if (GetComponent<LastNoteHitSignifier>()) {
    GameSystem::Log("Last note collide with floor", LogLevel::Warning);
    EndSong();
    Disable();
    return;
  }
  TryRelease();
}

void LongNote::IncreaseMove() {
  if (!isHittingCat_) EatableObject::IncreaseMove();
}

void LongNote::SetChildrenActive(bool on) {
  for (const auto& child : gameObject()->children()) child->SetActive(on);
}

void LongNote::Enable() {
  // Brings back layers hidden by eating or by Disable.
  SetChildrenActive(true);
  isHittingFloor_ = recheckPosition_ = isHittingCat_ = floorHit = false;
  EatableObject::Enable();
}

void LongNote::Disable() {
  EatableObject::Disable();
  SetChildrenActive(false);
}

void LongNote::TryRelease() {
  InvokeRelease();
  if (LongNotePool* owner = pool_.Get()) {
    if (LastNoteHitSignifier* marker = GetComponent<LastNoteHitSignifier>())
      engine::GameObject::DestroyImmediate(marker);
    // Skips building the text when the message would be dropped.
    if (GameSystem::WouldLog(LogLevel::Debug)) {
      GameSystem::Log(engine::Format("Long note {0} released", noteData.index), LogLevel::Debug);
    }
    owner->Release(this);
  } else {
    GameSystem::Log(engine::Format("Destroy Long note {0}", noteData.index), LogLevel::Debug);
    engine::GameObject::Destroy(gameObject());
  }
}

void LongNote::SetPool(LongNotePool* owner) {
  pool_ = engine::Ref<LongNotePool>(owner);
}

void LongNote::OnTakenFromPool() {
  Enable();
  timeInContactWithCat_ = savedTimeInContactWithCat_ = 0.0f;
  // Starts at 1 because the first payment falls due after one full step, not at contact.
  scoredTimestepCount_ = 1;
  addedScoreOnceWhenTimePassSavedTime_ = addedOneScoreOnHit_ = isCountingTime_ = false;
  catMouth_.Reset();
  layerHitCallback_ = nullptr;
  if (EatableMove* m = move.Get()) {
    m->ResetForReuse();
    m->GetVars();
  }
}

// Empties the note before a rebuild or its return to the pool. The base layer is kept asleep,
// other layers release themselves, and children without the layer component are destroyed.
void LongNote::ReleaseChildren() {
  lineBody_.Reset();
  releasing_.clear();
  releasing_.reserve(std::max<std::size_t>(32, gameObject()->children().size()));
  // Works on a copy, because releasing a layer may take it out of the note's list of children
  // during the loop.
  for (const auto& child : gameObject()->children()) releasing_.push_back(child.get());
  engine::GameObject* base = baseLayer_.Get();
  for (engine::GameObject* child : releasing_) {
    if (child == base) {
      if (LongNoteMidLayer* layer = child->GetComponent<LongNoteMidLayer>()) layer->OnReleaseToPool();
      child->SetActive(false);
    } else if (LongNoteMidLayer* layer = child->GetComponent<LongNoteMidLayer>()) {
      layer->TryRelease();
    } else {
      engine::GameObject::Destroy(child);
    }
  }
}

void LongNote::OnReleaseToPool() {
  ReleaseChildren();
  Disable();
  // Keeps Update idle until the next InitLongNote.
  isInitiated = false;
  if (engine::BoxCollider2D* box = parentBoxCollider ? parentBoxCollider.Get() : foodCollider.Get()) {
    // An idle note covers no area; the next build sizes the collider again.
    box->size = {0.0f, 0.0f};
    box->offset = {0.0f, 0.0f};
  }
}

void LongNote::OnGameStateChanged(GameState state) {
  if (!isActive) return;
  if (state == GameState::Resume) {
    if (LongCandy* candy = lineBody_.Get()) {
      const engine::Vector3 end = candy->LocalEndPos();
      candy->isHittingCat = false;
      // Restores the eaten part of the line down to the note's origin; the far end stays where it
      // was.
      candy->SetPointsLocalPosition({0.0f, 0.0f, 0.0f}, end, false);
    }
  }
  if (state == GameState::Paused || state == GameState::Missed || state == GameState::ShowRevive) {
    SaveScoreVars();
    // Sent even if no mouth was on the note; for the line body it only clears isHittingCat.
    OnCatExit.Invoke();
  }
}

void LongNote::OnRewindStarted() {
  if (!isActive) return;
  // Cleared before the layers return, so Update does not hide them again at the old mouth
  // position.
  isHittingCat_ = isHittingFloor_ = isCountingTime_ = false;
  SaveScoreVars();
  SetChildrenActive(true);
  if (LastNoteHitSignifier* marker = GetComponent<LastNoteHitSignifier>()) {
    GameSystem::Log(engine::Format("{0} Restore layers LAST NOTE", noteData.index), LogLevel::Debug);
    // Stops the last note from ending the song during the rewind; the marker's rewind-finished
    // handler allows it again.
    marker->Reset();
  } else {
    GameSystem::Log(engine::Format("{0} Restore layers ", noteData.index), LogLevel::Debug);
  }
}

float LongNote::GetExpectedWorldPostionY() const {
  auto sync = MeasureSyncError();
  // Returns 0 when there is no measurement, which a caller cannot tell from a real height of 0.
  return sync ? sync->expectedY : 0.0f;
}
