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
#include "run/GameplayRig.h"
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
#include "ui/BackPressHandler.h"
#include "ui/LoadingManager.h"
#include "ui/PopupManager.h"
#include "ui/audio/GeneralSFXManager.h"
#include "ui/audio/SoundManager.h"
#include "ui/localization/LocalizationManager.h"
#include "ui/screens/CanvasMenuGameplay.h"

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

// The room, behind everything, moved down so its counter meets the shelves under the cats (the
// room is taller than the screen, so it still reaches the top). Only the part the camera sees is
// drawn, in tiles: the software renderer skews the texture across triangles this large. Built in
// the Default theme's picture; its theme component then shows the current theme's.
constexpr const char* kRoomPicture = "Sprites/Themes/Default/Background";
constexpr float kRoomPixelsPerUnit = 100.0f;
constexpr float kRoomWidthPixels = 1080.0f;
constexpr float kRoomHeightPixels = 1920.0f;
constexpr float kRoomY = GameplayRig::kSeatY + 2.85f;
constexpr int kRoomSortingOrder = -1000;
constexpr float kRoomTilePixels = 256.0f;
// The room's wall colour, for any edge of a screen the room does not cover.
constexpr std::uint32_t kWallColour = 0xFFE3C2;

void BuildRoom(const engine::Camera& camera) {
  const engine::ScreenState& screen = engine::Engine::Current().screen();
  const float halfHeight = camera.orthographicSize;
  const float halfWidth = screen.height > 0 ? halfHeight * static_cast<float>(screen.width) / screen.height : 0.0f;
  // The view in the picture's pixels (y down from its top), clamped to the picture.
  const float ppu = kRoomPixelsPerUnit;
  const float left = std::max(0.0f, kRoomWidthPixels / 2.0f - halfWidth * ppu);
  const float right = std::min(kRoomWidthPixels, kRoomWidthPixels / 2.0f + halfWidth * ppu);
  const float top = std::max(0.0f, kRoomHeightPixels / 2.0f - (halfHeight - kRoomY) * ppu);
  const float bottom = std::min(kRoomHeightPixels, kRoomHeightPixels / 2.0f + (halfHeight + kRoomY) * ppu);
  if (right <= left || bottom <= top) return;
  auto* room = engine::GameObject::Create("Background");
  room->transform().SetPosition({0, kRoomY, 0});
  for (float y = top; y < bottom; y += kRoomTilePixels) {
    for (float x = left; x < right; x += kRoomTilePixels) {
      const engine::Rect tile(x, y, std::min(kRoomTilePixels, right - x), std::min(kRoomTilePixels, bottom - y));
      auto* part = engine::GameObject::Create("Tile", room);
      const float centreX = tile.x + tile.width / 2.0f - kRoomWidthPixels / 2.0f;
      const float centreY = kRoomHeightPixels / 2.0f - (tile.y + tile.height / 2.0f);
      part->transform().SetLocalPosition({centreX / ppu, centreY / ppu, 0});
      auto* picture = part->AddComponent<engine::SpriteRenderer>();
      picture->sprite = engine::Sprite::Create(kRoomPicture, tile, {0.5f, 0.5f}, ppu);
      picture->sortingOrder = kRoomSortingOrder;
    }
  }
  room->AddComponent<ThemeRoomBackground>();
}

void BuildMain(engine::Scene&) {
  auto* cameraObject = engine::GameObject::Create("Main Camera");
  cameraObject->SetTag("MainCamera");
  cameraObject->transform().SetPosition({0, 0, -10});
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  camera->backgroundColor = engine::Color::FromRgb(kWallColour);
  cameraObject->AddComponent<CameraAspect>();
  BuildRoom(*camera);
  TrackRig::Build();
  GameplayRig::Build();
  // The UI hub; of its screens only the result's payment exists so far.
  auto* hub = engine::GameObject::Create("CanvasMenuGameplay");
  hub->AddComponent<CanvasMenuGameplay>();
  hub->AddComponent<ResultScreen>();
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
