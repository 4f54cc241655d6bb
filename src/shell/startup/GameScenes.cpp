#include "shell/startup/GameScenes.h"

#include "shell/startup/GameWiring.h"

#include "economy/CurrencyManager.h"
#include "economy/ScoresManager.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Shared.h"
#include "engine/render/Camera.h"
#include "engine/routine/Routine.h"
#include "engine/routine/Waits.h"
#include "run/GameplayRig.h"
#include "run/screens/ResultScreen.h"
#include "shell/CameraAspect.h"
#include "shell/DeepLinkManager.h"
#include "shell/GameSystem.h"
#include "shell/Holders.h"
#include "shell/StatesManager.h"
#include "shell/audio/AudioDeviceManager.h"
#include "songs/SongManager.h"
#include "track/TrackRig.h"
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
    CurrencyManager::Initialize();
    AudioDeviceManager::Initialize();
    engine::StartRoutine(this, Run());
  }

 private:
  engine::Routine Run() {
    SongManager::Initialize();
    co_await engine::WaitUntil([] { return SongManager::IsReady(); });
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
  engine::GameObject::Create("SplashStart")->AddComponent<SplashStart>();
}

void BuildMain(engine::Scene&) {
  auto* cameraObject = engine::GameObject::Create("Main Camera");
  cameraObject->SetTag("MainCamera");
  cameraObject->transform().SetPosition({0, 0, -10});
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  camera->backgroundColor = engine::Color::FromRgb(0x1E2340);
  cameraObject->AddComponent<CameraAspect>();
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
