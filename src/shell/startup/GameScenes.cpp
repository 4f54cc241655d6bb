#include "shell/startup/GameScenes.h"

#include "shell/startup/GameWiring.h"

#include <algorithm>
#include <cstdint>

#include "economy/CurrencyManager.h"
#include "economy/ScoresManager.h"
#include "economy/ShopManager.h"
#include "economy/ThemeManager.h"
#include "economy/effects/EffectManager.h"
#include "economy/themed/ThemeRoomBackground.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Shared.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/routine/Routine.h"
#include "engine/routine/Waits.h"
#include "engine/services/RemoteConfigService.h"
#include "run/BackgroundObjects.h"
#include "run/CatCharacter.h"
#include "run/CatScreenPercentage.h"
#include "run/CatVFX.h"
#include "run/GameplayRig.h"
#include "run/GameplaySceneManager.h"
#include "run/scene/MainScenePlacement.h"
#include "run/screens/GameplayHud.h"
#include "run/screens/ResultScreen.h"
#include "shell/CameraAspect.h"
#include "shell/DeepLinkManager.h"
#include "shell/GameSystem.h"
#include "shell/Holders.h"
#include "shell/RemoteConfig.h"
#include "shell/StatesManager.h"
#include "shell/audio/AudioDeviceManager.h"
#include "shell/screens/ForceUpdateController.h"
#include "songs/SongManager.h"
#include "track/TrackRig.h"
#include "track/VFXFloor.h"
#include "ui/BackPressHandler.h"
#include "ui/LoadingManager.h"
#include "ui/PopupManager.h"
#include "ui/TutorialUI.h"
#include "ui/audio/GeneralSFXManager.h"
#include "ui/audio/SoundManager.h"
#include "ui/layout/ResponsiveLayoutHome.h"
#include "ui/localization/LocalizationManager.h"
#include "ui/screens/CanvasMenuGameplay.h"
#include "ui/screens/MainMenuUI.h"

namespace {

struct ExtrasState {
  std::function<void()> extras;
};

std::function<void()>& MainExtras() {
  return engine::StateOf<ExtrasState>().extras;
}

// Moves the game from the splash into the main scene. The full start-up sequence (remote
// configuration, catalogue, services) grows around this step.
class SplashStart : public engine::Component {
 public:
  void Start() override {
    GameSystem::LogCheckpoint("Splash.Start");
    RemoteConfig::AddDefaults();
    // The service stands ready whenever the platform attached one; without it the defaults answer.
    if (engine::RemoteConfigService::HasBackend()) RemoteConfig::Initialize();
    CurrencyManager::Initialize();
    ThemeManager::Initialize();
    AudioDeviceManager::Initialize();
    engine::StartRoutine(this, Run());
  }

 private:
  engine::Routine Run() {
    // The shop loads its catalogue over its first frames, side by side with the song catalogue.
    ShopManager::Create();
    SongManager::Initialize();
    co_await engine::WaitUntil([] { return SongManager::IsReady(); });
    co_await engine::WaitUntil([] { return ShopManager::IsInitialized(); });
    GameSystem::LoadSceneAsync(SceneName::Main, nullptr, [](std::function<void()>) { GameSystem::GameStarted = true; });
  }
};

void BuildSplash(engine::Scene&) {
  WireGame();
  auto* core = engine::GameObject::Create("GameSystem");
  core->AddComponent<GameSystem>();
  core->AddComponent<StatesManager>();
  core->AddComponent<DeepLinkManager>();
  core->AddComponent<ScoresManager>();
  engine::GameObject::Create("EventManager")->AddComponent<EventManager>();
  engine::GameObject::Create("ScreenManager")->AddComponent<ScreenManager>();
  engine::GameObject::Create("PlayerSetting")->AddComponent<PlayerSetting>();
  engine::GameObject::Create("MusicPlayer")->AddComponent<MusicPlayer>();
  // Both keep themselves across scene loads.
  SoundManager::Build();
  GeneralSFXManager::Build();
  engine::GameObject::Create("ForceUpdateController")->AddComponent<ForceUpdateController>();
  engine::GameObject::Create("SplashStart")->AddComponent<SplashStart>();
  // Kept across loads, so the back key and the shared popups work in every scene.
  engine::GameObject::Create("BackPressHandler")->AddComponent<BackPressHandler>();
  // Before the popups, so their texts start in the stored language.
  LocalizationManager::Create();
  PopupManager::Create();
  // The reward overlay, kept across loads so that every later screen can fly rewards.
  EffectManager::Create();
  LoadingManager::Initialize();
}

// The top of the cats' ears above the cat's own point, in world units.
constexpr float kCatTopAboveCat = 1.58f;
constexpr const char* kCatTopName = "CatTop";

// The room's wall colour, for any edge of a screen the room does not cover.
constexpr std::uint32_t kWallColour = 0xFFE3C2;

// The room follows the theme with the shelves, the sync-bar picture and the floor runner; the
// runner keeps to the floor line at the cats' feet.
void DressRoom(ThemeRoomBackground& room, const engine::Camera& camera, const TrackRig& track, const GameplayRig& run,
               const MainScenePlacement& placement) {
  for (Shelf* shelf : {run.leftShelf.Get(), run.rightShelf.Get()}) {
    if (shelf) room.listShelf.emplace_back(shelf->gameObject());
  }
  if (engine::GameObject* bar = track.syncBar.Get()) {
    if (engine::Transform* picture = bar->transform().Find("Picture"))
      room.syncBarImage = engine::Ref<engine::GameObject>(picture->gameObject());
  }
  auto* backdrop = room.gameObject()->AddComponent<BackgroundObjects>();
  if (VFXFloor* floor = track.floor.Get()) {
    backdrop->floorPosition = engine::Ref<engine::Transform>(&floor->transform());
    room.floor = engine::Ref<engine::SpriteRenderer>(floor->GetComponentInChildren<engine::SpriteRenderer>(true));
  }
  room.defaultBackground = engine::Ref<BackgroundObjects>(backdrop);
  room.characterPosition = placement.leftCat;
  const CatScreenPercentage* left = placement.leftCat.Get();
  const engine::Transform* contact = left ? left->GetTableContactPoint() : nullptr;
  room.LayOut(camera, contact ? contact->position().y : GameplayRig::kSeatY);
  room.ShowBackground(true, ThemeManager::THEME_DEFAULT);
}

// The home layout sees the left cat's head through the main camera; the marker rides on the cat, so
// the layout follows it wherever the screen's shape puts the cats.
void HandCatToHomeLayout(MainMenuUI* menu, engine::Camera& camera, const GameplayRig& run) {
  ResponsiveLayoutHome* layout = menu ? menu->responsiveLayout.Get() : nullptr;
  CatCharacter* cat = run.leftCat.Get();
  if (!layout || !cat) return;
  auto* top = engine::GameObject::Create(kCatTopName, cat->gameObject());
  const engine::Vector3 at = cat->transform().position();
  top->transform().SetPosition({at.x, at.y + kCatTopAboveCat, at.z});
  layout->worldCamera = engine::Ref<engine::Camera>(&camera);
  layout->catTop = engine::Ref<engine::Transform>(&top->transform());
  layout->UpdateLayout();
}

void BuildMain(engine::Scene&) {
  auto* cameraObject = engine::GameObject::Create("Main Camera");
  cameraObject->SetTag("MainCamera");
  cameraObject->transform().SetPosition({0, 0, -10});
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  camera->backgroundColor = engine::Color::FromRgb(kWallColour);
  cameraObject->AddComponent<CameraAspect>();
  // The room stands behind everything; its tiles are cut once the cats' table line is known.
  auto* roomObject = engine::GameObject::Create("Background");
  auto* room = roomObject->AddComponent<ThemeRoomBackground>();
  const TrackRig track = TrackRig::Build();
  const GameplayRig run = GameplayRig::Build();
  const MainScenePlacement placement = MainScenePlacement::Place(track, run);
  DressRoom(*room, *camera, track, run, placement);
  const GameplayHud hud = GameplayHud::Build();
  if (GameplaySceneManager* manager = run.manager.Get()) manager->lifeManager = hud.lives;
  for (const auto& [cat, word] : {std::pair{run.leftCat, hud.leftWord}, std::pair{run.rightCat, hud.rightWord}}) {
    if (CatVFX* vfx = cat ? cat->GetComponent<CatVFX>() : nullptr) vfx->textFx = word;
  }
  // The UI hub with the home menu and the screens around a run on its canvas.
  CanvasMenuGameplay* hub = CanvasMenuGameplay::Build(hud.gameplayUI.Get());
  // Before the screens, which take the home layout's camera and cat.
  HandCatToHomeLayout(hub->MenuUI(), *camera, run);
  hub->BuildScreens();
  // The spotlight that introduces the menu's features, above the hub.
  TutorialUI::Build(hub->gameObject());
  if (MainExtras()) MainExtras()();
}

}  // namespace

void SetMainSceneExtras(std::function<void()> extras) {
  MainExtras() = std::move(extras);
}

void RegisterGameScenes() {
  engine::SceneManager::Register(kStartSceneName, BuildSplash);
  engine::SceneManager::Register("Main", BuildMain);
}
