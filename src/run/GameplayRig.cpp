/*
 * Builds the playing scene in code: two touch halves on a canvas, two cats, their shelves and the
 * managers, wired to each other and handed back as a rig of references. Cats and the scene manager
 * are assembled on inactive objects and switched on once their references are set. A small loader
 * component picks the song in its Start and begins loading it, holding a shared pending flag until
 * the result arrives. FinishSongLoad watches that flag and the audio workers while it drives the
 * caller's frames.
 */
#include "run/GameplayRig.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "engine/GameObject.h"
#include "engine/Prefabs.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "run/BonusCoinRewardManager.h"
#include "run/CatBodyLogicCollision.h"
#include "run/CatCharacter.h"
#include "run/CatEatableAwareness.h"
#include "run/CatMovement.h"
#include "run/CatScreenPercentage.h"
#include "run/CatSkinSetup.h"
#include "run/CatSwipeControl.h"
#include "run/CatVFX.h"
#include "run/CharacterAnimation.h"
#include "run/ExtraHeartManager.h"
#include "run/GameplaySceneManager.h"
#include "shell/GameSystem.h"
#include "songs/SongManager.h"
#include "track/BonusCoinPatterns.h"
#include "track/EatableStar.h"
#include "track/SongPlayer.h"

namespace {

// Any song of the built-in list, its test songs included, or an imported one.
SongRef FindListedSong(const std::string& id) {
  // GetSongById has the first word, so a test song with the same id is reached only when that
  // lookup fails. Null means neither source knows the id.
  if (SongRef song = SongManager::GetSongById(id)) return song;
  for (const SongRef& song : SongManager::TestSongs.value()) {
    if (song->id == id) return song;
  }
  return nullptr;
}

// Puts the current song (or the one asked for) into the scene's player once the scene starts.
class GameplaySongLoader : public engine::Component {
 public:
  bool WantsUpdate() const override { return false; }
  void Start() override {
    // An empty request leaves the current song and the tutorial flag as they are.
    if (!GameplayRig::requestedSongId.empty()) {
      const std::string& id = GameplayRig::requestedSongId;
      // Held in a local so that begin, end and the found position all belong to the same list;
      // their distance becomes the tutorial index below, the third song giving 2.
      const auto tutorials = SongManager::TutorialSongs.value();
      const auto tutorial =
          std::find_if(tutorials.begin(), tutorials.end(), [&id](const SongRef& s) { return s->id == id; });
      if (tutorial != tutorials.end()) {
        // A tutorial song plays as the tutorial, with its own rules.
        SongManager::TutorialSongIndex = static_cast<int>(tutorial - tutorials.begin());
        // The call is given no song, so the index has to be set before it.
        SongManager::LoadTutorialSong(false);
      } else if (SongRef song = FindListedSong(id)) {
        // Clears a tutorial mode left on by an earlier run, before the song becomes current.
        SongManager::isTutorial = false;
        SongManager::SetCurrentSong(song, false);
      } else {
        GameSystem::Log("Unknown song " + GameplayRig::requestedSongId.value() + "; playing the current song",
                        LogLevel::Error);
      }
    }
    // Read after the choice above, so an unknown id falls back to whatever song was current.
    SongRef song = SongManager::GetCurrentSongNotNull();
    if (!song) {
      GameSystem::Log("No song to play", LogLevel::Error);
      return;
    }
    // Raised before the call because the callback may run before the call returns; raised
    // afterwards, the flag could stay up with nothing left to clear it.
    GameplayRig::songLoadPending = true;
    SongManager::LoadSongForPlaying(
        song,
        [](bool ok) {
          // Cleared on failure too, or FinishSongLoad would wait out its whole deadline for a song
          // that will not come.
          GameplayRig::songLoadPending = false;
          if (!ok) GameSystem::Log("The song could not be loaded for playing", LogLevel::Error);
        },
        false, true, false, nullptr);
  }
};

CatSwipeControl* MakeHalf(const std::string& name, engine::GameObject* canvas, engine::Vector2 min, engine::Vector2 max,
                          CatSwipeControl::SwipeType type) {
  auto* go = engine::GameObject::CreateWith<engine::RectTransform>(name, canvas);
  auto* rt = go->GetTransform<engine::RectTransform>();
  // The anchors are fractions of the canvas and the size delta is zero, so the area fills its span
  // at any screen size: {0, 0} to {0.5, 1} is the left half.
  rt->SetAnchors(min, max);
  rt->SetSizeDelta({0, 0});
  rt->SetAnchoredPosition({0, 0});
  auto* image = go->AddComponent<engine::Image>();
  image->SetColor(engine::Color{0, 0, 0, 0});
  // The side is set before the area wakes, as a scene would have it.
  go->SetActive(false);
  auto* swipe = go->AddComponent<CatSwipeControl>();
  swipe->swipeType = type;
  go->SetActive(true);
  return swipe;
}

CatCharacter* MakeCat(const std::string& name, bool isLeft, engine::GameObject* parent) {
  const float x = isLeft ? -2.5f : 2.5f;
  auto* root = engine::GameObject::Create(name, parent);
  // Stays inactive until the last reference is set. On an active root each component would wake as
  // it was added, before the fields it relies on, such as the side or the figure's scale, had
  // their values.
  root->SetActive(false);
  root->transform().SetPosition({x, GameplayRig::kCatY, 0});

  auto* mouth = engine::GameObject::Create("Mouth", root);
  // Toppings on a noodles body know a cat's mouth by this tag.
  mouth->SetTag("Logic Body");
  mouth->transform().SetLocalPosition({0, GameplayRig::kMouthOffsetY, 0});
  // Gets no picture here; it is handed to the mouth's logic below as the eat position.
  auto* mouthSprite = mouth->AddComponent<engine::SpriteRenderer>();
  auto* mouthBox = mouth->AddComponent<engine::BoxCollider2D>();
  mouthBox->isTrigger = true;
  mouthBox->size = {GameplayRig::kMouthWidth, GameplayRig::kMouthHeight};

  auto* anticipation = engine::GameObject::Create("Anticipation", root);
  // Reaches a little above the mouth, so the early bite opens the mouth just before the food
  // arrives (the bite's open mouth lasts about a tenth of a second).
  anticipation->transform().SetLocalPosition({0, GameplayRig::kMouthOffsetY + 0.3f, 0});
  auto* anticipationBox = anticipation->AddComponent<engine::BoxCollider2D>();
  anticipationBox->isTrigger = true;
  // Centred 0.3 above the mouth's centre and 0.6 tall, the box runs from the mouth's centre line
  // to 0.6 above it.
  anticipationBox->size = {3.0f, 0.6f};
  auto* hitLeft = engine::GameObject::Create("AutoHitLeft", root);
  // The limits are children of the root and slide with the cat: at x = -2.5 they stand at -2.8 and
  // -2.2.
  hitLeft->transform().SetLocalPosition({-0.3f, 0, 0});
  auto* hitRight = engine::GameObject::Create("AutoHitRight", root);
  hitRight->transform().SetLocalPosition({0.3f, 0, 0});

  // The catch stays on while the cat may eat; the picture shows when the end bar is eaten.
  auto* basket = engine::GameObject::Create("Basket", root);
  basket->transform().SetLocalPosition({0, GameplayRig::kMouthOffsetY, 0});
  auto* basketBox = basket->AddComponent<engine::BoxCollider2D>();
  basketBox->isTrigger = true;
  basketBox->size = {1.0f, 0.4f};
  // A sibling of the catch, not its parent, so hiding the picture leaves the catch's collider
  // working.
  auto* basketHolder = engine::GameObject::Create("BasketHolder", root);
  auto* basketPicture = engine::GameObject::Create("BasketPicture", basketHolder);
  basketPicture->transform().SetLocalPosition({0, GameplayRig::kMouthOffsetY, 0});
  auto* basketSprite = basketPicture->AddComponent<engine::SpriteRenderer>();
  basketSprite->sprite = engine::Sprite::Create("Sprites/Square");
  basketSprite->color = engine::Color{0.65f, 0.45f, 0.25f, 1.0f};
  basketPicture->transform().SetLocalScale({3.0f, 1.2f, 1.0f});
  // As a child of the picture it takes on the 3 by 1.2 scale and is hidden along with it. Its
  // colour starts at alpha 0, so it is unseen until something raises that.
  auto* light = engine::GameObject::Create("Light", basketPicture);
  auto* lightSprite = light->AddComponent<engine::SpriteRenderer>();
  lightSprite->sprite = engine::Sprite::Create("Sprites/Square");
  lightSprite->color = engine::Color{1.0f, 0.95f, 0.6f, 0.0f};

  auto* movement = root->AddComponent<CatMovement>();
  movement->isLeft = isLeft;
  // The target equals the starting x, so the cat has no distance to cover when it wakes.
  movement->targetX = x;
  // No basket renderer for the themes yet: they have no basket pictures, so the placeholder stays.
  movement->basket = engine::Ref<engine::GameObject>(basketPicture);
  auto* logic = mouth->AddComponent<CatBodyLogicCollision>();
  logic->catMovement = engine::Ref<CatMovement>(movement);
  logic->eatPosition = engine::Ref<engine::SpriteRenderer>(mouthSprite);
  auto* awareness = root->AddComponent<CatEatableAwareness>();
  awareness->catMovement = engine::Ref<CatMovement>(movement);
  awareness->eatPosition = engine::Ref<engine::Transform>(&mouth->transform());
  auto* anim = anticipation->AddComponent<CatBodyAnimCollision>();
  anim->catMovement = engine::Ref<CatMovement>(movement);
  anim->catAwareness = engine::Ref<CatEatableAwareness>(awareness);
  anim->autoHitLeftLimit = engine::Ref<engine::Transform>(&hitLeft->transform());
  anim->autoHitRightLimit = engine::Ref<engine::Transform>(&hitRight->transform());
  // Drawn once the skeleton has loaded; until then it waits at the seat.
  CharacterAnimation* figure = CatCharacter::AddFigure(root, GameplayRig::kSeatY - GameplayRig::kCatY, logic, anim);
  figure->skeletonScale = GameplayRig::kSkeletonScale;
  movement->characterAnimation = engine::Ref<engine::Component>(figure);
  // The catch gets the mouth's logic as well as the picture and its light, which hang under
  // another branch of the cat and cannot be found among its own children.
  auto* catch_ = basket->AddComponent<CatEatBonusCoin>();
  catch_->_logicBody = engine::Ref<CatBodyLogicCollision>(logic);
  catch_->basket = engine::Ref<engine::Transform>(&basketPicture->transform());
  catch_->lightFx = engine::Ref<engine::SpriteRenderer>(lightSprite);

  // Eat effects stay where they sprang while the cat slides on.
  auto* vfxHolder = engine::GameObject::Create(isLeft ? "LeftCatVFX" : "RightCatVFX", parent);
  auto* vfx = root->AddComponent<CatVFX>();
  vfx->catMovement = engine::Ref<CatMovement>(movement);
  vfx->eatTrigger = engine::Ref<CatBodyLogicCollision>(logic);
  vfx->vfxHolder = engine::Ref<engine::Transform>(&vfxHolder->transform());

  auto* character = root->AddComponent<CatCharacter>();
  character->movement = engine::Ref<CatMovement>(movement);
  character->eatableAwareness = engine::Ref<CatEatableAwareness>(awareness);
  character->catCollision = engine::Ref<CatBodyLogicCollision>(logic);
  character->animation = engine::Ref<CharacterAnimation>(figure);
  // Nothing in this function adds a CatSkinSetup, so it is looked up on the root, and only after
  // AddFigure has worked on it. The reference is empty if the root has none.
  character->skinSetup = engine::Ref<CatSkinSetup>(root->GetComponent<CatSkinSetup>());
  root->SetActive(true);
  return character;
}

}  // namespace

// Blocks the caller, running step again and again until the load is done or the time is up. Call
// it after the loader's Start has run: before that the pending flag is still down, and with no
// audio workers it returns at once. A timeout is not reported.
void GameplayRig::FinishSongLoad(const std::function<void()>& step, double maxRealSeconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxRealSeconds);
  // Both conditions count, since audio workers can still be running when the load callback has
  // already cleared the flag. Without an audio system only the flag matters.
  const auto busy = [] {
    engine::AudioSystem* audio = engine::AudioSystem::Find();
    return songLoadPending || (audio && audio->HasWorkers());
  };
  // With nothing to wait for, not even one step is run, so the caller's frames do not advance.
  if (!busy()) return;
  // The deadline is checked between steps, so one slow step can overrun it. The steady clock keeps
  // the limit true if the system time changes.
  while (busy() && std::chrono::steady_clock::now() < deadline) {
    step();
    // Gives the worker threads time to run instead of spinning through frames.
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  // The decoder's result reaches its listeners on the frame after the worker is joined.
  step();
  step();
}

GameplayRig GameplayRig::Build(engine::GameObject* parent) {
  GameplayRig rig;
  auto* run = engine::GameObject::Create("Gameplay", parent);

  auto* canvasObject = engine::GameObject::CreateWith<engine::RectTransform>("GameplayCanvas", run);
  canvasObject->AddComponent<engine::Canvas>();
  canvasObject->AddComponent<engine::CanvasScaler>();
  auto* left = MakeHalf("LeftArea", canvasObject, {0, 0}, {0.5f, 1}, CatSwipeControl::SwipeType::LEFT);
  auto* right = MakeHalf("RightArea", canvasObject, {0.5f, 0}, {1, 1}, CatSwipeControl::SwipeType::RIGHT);
  // The halves were switched on inside MakeHalf, so the partner and the cat's transform reach them
  // later than that; their waking code cannot count on either.
  left->otherSwipe = engine::Ref<CatSwipeControl>(right);
  right->otherSwipe = engine::Ref<CatSwipeControl>(left);
  rig.leftArea = engine::Ref<CatSwipeControl>(left);
  rig.rightArea = engine::Ref<CatSwipeControl>(right);

  auto* cats = engine::GameObject::Create("Cats", run);
  auto* leftCat = MakeCat("LeftCat", true, cats);
  auto* rightCat = MakeCat("RightCat", false, cats);
  // The collision component sits on the mouth object, so each half follows the mouth's transform
  // and not the cat's root.
  left->GetCatTransform(&leftCat->catCollision->transform());
  right->GetCatTransform(&rightCat->catCollision->transform());
  rig.leftCat = engine::Ref<CatCharacter>(leftCat);
  rig.rightCat = engine::Ref<CatCharacter>(rightCat);

  // The tables stay put while the cats slide along them.
  auto* shelves = engine::GameObject::Create("Shelves", run);
  // The sign picks the side as well as the name and the rig's field, so both shelves share one
  // body.
  for (const float side : {-1.0f, 1.0f}) {
    auto* shelf = engine::GameObject::Create(side < 0.0f ? "LeftShelf" : "RightShelf", shelves);
    // Half a width out from the middle makes the two shelves meet at x = 0: a width of 4 would put
    // the centres at -2 and 2. The picture's pivot, not its middle, lies on the seat line.
    shelf->transform().SetPosition({side * kShelfWidth / 2.0f, kSeatY, 0});
    auto* picture = shelf->AddComponent<engine::SpriteRenderer>();
    picture->sprite = engine::Sprite::Create(kShelfPicture, {}, {0.5f, kShelfPivotY}, 200.0f);
    picture->sortingOrder = kShelfSortingOrder;
    (side < 0.0f ? rig.leftShelf : rig.rightShelf) = engine::Ref<Shelf>(shelf->AddComponent<Shelf>());
  }

  auto* managerObject = engine::GameObject::Create("GameplaySceneManager", run);
  // Inactive until the characters, shelves, cat group and sound are in place, so the manager wakes
  // with all of them set.
  managerObject->SetActive(false);
  auto* manager = managerObject->AddComponent<GameplaySceneManager>();
  manager->leftCharacter = rig.leftCat;
  manager->rightCharacter = rig.rightCat;
  manager->leftShelf = rig.leftShelf;
  manager->rightShelf = rig.rightShelf;
  manager->CharacterGroup = engine::Ref<engine::Transform>(&cats->transform());
  // If the sound is not found, the clip is left unset and the build goes on.
  if (const auto path = engine::Resources::Locate(kCompletedSound)) {
    manager->completedSfx = engine::AudioClip::LoadFromFile(*path, engine::AudioFileType::Auto);
  }
  managerObject->SetActive(true);
  rig.manager = engine::Ref<GameplaySceneManager>(manager);
  rig.extraHearts = engine::Ref<ExtraHeartManager>(
      engine::GameObject::Create("ExtraHeartManager", run)->AddComponent<ExtraHeartManager>());

  // The rig keeps no reference to the loader; it does its work from its own Start.
  engine::GameObject::Create("GameplaySongLoader", run)->AddComponent<GameplaySongLoader>();
  rig.stars = engine::Ref<StarManager>(engine::GameObject::Create("StarManager", run)->AddComponent<StarManager>());
  auto* coins = engine::GameObject::Create("BonusCoinRewardManager", run)->AddComponent<BonusCoinRewardManager>();
  BonusCoinPatterns::RegisterTemplates();
  const auto templateOf = [](std::string path) -> engine::Prefabs::Builder {
    // The path is captured by value because the builder runs long after this parameter is gone.
    // Each call makes a new instance under the parent it is given, and the path is looked up only
    // then, so the templates have to be registered by that time.
    return [path](engine::GameObject* p) { return engine::Prefabs::Instantiate(path, p); };
  };
  for (const std::string& path : BonusCoinPatterns::NormalPatterns())
    coins->_patternTemplates.push_back(templateOf(path));
  // Kept apart from the normal patterns, in a field of its own, so a pick from that list does not
  // draw on this entry.
  coins->patternTutorial = templateOf(BonusCoinPatterns::kTutorial);
  rig.bonusCoins = engine::Ref<BonusCoinRewardManager>(coins);
  return rig;
}
