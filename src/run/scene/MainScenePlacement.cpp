/*
 * Gives each cat a table contact child and a height placer, then hangs the sync bar and the floor
 * line on the same height rule and widens their pictures to the camera's view. The tuning object
 * is called last, when the placers it works on exist.
 */
#include "run/scene/MainScenePlacement.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "run/CatCharacter.h"
#include "run/CatScreenPercentage.h"
#include "run/GameplayRig.h"
#include "run/tuning/GameplaySceneTesterSetting.h"
#include "track/TrackRig.h"
#include "track/VFXFloor.h"

namespace {

CatScreenPercentage* PlaceCat(CatCharacter* cat, Shelf* shelf, bool isLeft) {
  if (!cat) return nullptr;
  engine::GameObject* root = cat->gameObject();
  auto* contact = engine::GameObject::Create("TableContact", root);
  // Both constants are heights in the rig, so their difference is the seat's height relative to
  // the cat, which is what a child's local position needs.
  contact->transform().SetLocalPosition({0, GameplayRig::kSeatY - GameplayRig::kCatY, 0});
  auto* placer = root->AddComponent<CatScreenPercentage>();
  placer->offset = MainScenePlacement::kCatHeightOffset;
  placer->isLeft = isLeft;
  // One cat is enough to announce the table line.
  placer->invokeUpdate = isLeft;
  placer->tableContactWorldPos = engine::Ref<engine::Transform>(&contact->transform());
  if (shelf) placer->shelf = engine::Ref<engine::Transform>(&shelf->transform());
  return placer;
}

// A line that keeps its height above or below the cats' feet.
void FollowCats(engine::GameObject* line, float aboveCat) {
  if (!line) return;
  line->AddComponent<DefaultScreenPositionPercentage>()->offset = MainScenePlacement::kCatHeightOffset + aboveCat;
}

void StretchPictures(engine::GameObject* line, float viewWidth) {
  if (!line) return;
  // Pictures are widened but never narrowed: a view 21.6 wide gives 2, one 8 wide gives 1.
  const float stretch = std::max(1.0f, viewWidth / MainScenePlacement::kLinePictureWidth);
  for (engine::SpriteRenderer* picture : line->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
    // The line itself is left out, since its scale would pass on to the child pictures and stretch
    // them twice.
    if (picture->gameObject() == line) continue;
    engine::Vector3 scale = picture->transform().localScale();
    scale.x = stretch;
    picture->transform().SetLocalScale(scale);
  }
}

}  // namespace

MainScenePlacement MainScenePlacement::Place(const TrackRig& track, const GameplayRig& run) {
  MainScenePlacement placement;
  placement.leftCat = engine::Ref<CatScreenPercentage>(PlaceCat(run.leftCat.Get(), run.leftShelf.Get(), true));
  placement.rightCat = engine::Ref<CatScreenPercentage>(PlaceCat(run.rightCat.Get(), run.rightShelf.Get(), false));
  engine::GameObject* bar = track.syncBar.Get();
  engine::GameObject* floor = track.floor ? track.floor->gameObject() : nullptr;
  FollowCats(bar, TrackRig::kSyncBarY - GameplayRig::kCatY);
  FollowCats(floor, VFXFloor::contactPointY - GameplayRig::kCatY);
  if (const engine::Camera* camera = engine::Camera::main()) {
    // orthographicSize is half the view's height, hence the 2: size 9.6 at 9:16 gives a width of
    // 10.8, so no stretch.
    const float viewWidth = 2.0f * camera->orthographicSize * camera->aspect();
    StretchPictures(bar, viewWidth);
    StretchPictures(floor, viewWidth);
  }
  // The tuning values place everything at the cats' height once the whole scene stands.
  if (GameplaySceneTesterSetting* tuning = track.tuning.Get()) tuning->SetupSyncScreenPositionSettings();
  return placement;
}
