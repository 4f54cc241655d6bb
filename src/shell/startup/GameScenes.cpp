#include "shell/startup/GameScenes.h"

#include "shell/startup/GameWiring.h"

#include <algorithm>
#include <cstdint>

#include "economy/CurrencyManager.h"
#include "economy/DailyRewardManager.h"
#include "economy/ScoresManager.h"
#include "economy/ShopManager.h"
#include "economy/ThemeManager.h"
#include "economy/effects/EffectManager.h"
#include "economy/screens/ShopScreen.h"
#include "economy/screens/SkinSelectScreen.h"
#include "economy/screens/ThemeScreen.h"
#include "economy/themed/ThemeRoomBackground.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Shared.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/routine/Routine.h"
#include "engine/routine/Waits.h"
#include "engine/services/RemoteConfigService.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "events/SeasonalEventManager.h"
#include "events/screens/SeasonalDebug.h"
#include "run/BackgroundObjects.h"
#include "run/CatCharacter.h"
#include "run/CatScreenPercentage.h"
#include "run/CatVFX.h"
#include "run/GameplayRig.h"
#include "run/GameplaySceneManager.h"
#include "run/scene/MainScenePlacement.h"
#include "run/screens/AnimationTesting.h"
#include "run/screens/GameplayHud.h"
#include "run/screens/ResultScreen.h"
#include "services/IronSourceAdapter.h"
#include "services/kit/ZvkGDK.h"
#include "shell/AppOpenAdController.h"
#include "shell/AudioSessionSetter.h"
#include "shell/CMPWrapper.h"
#include "shell/CameraAspect.h"
#include "shell/DeepLinkManager.h"
#include "shell/GameSystem.h"
#include "shell/Holders.h"
#include "shell/MuteSwitchDetector.h"
#include "shell/RemoteConfig.h"
#include "shell/SecurityManager.h"
#include "shell/StatesManager.h"
#include "shell/audio/AudioDeviceManager.h"
#include "shell/screens/ForceUpdateController.h"
#include "shell/startup/SplashScene.h"
#include "shell/tools/GameplayTesterTools.h"
#include "songs/AssetBundleLoader.h"
#include "songs/SongManager.h"
#include "songs/screens/FileBrowser.h"
#include "songs/screens/SongScreen.h"
#include "track/TrackRig.h"
#include "track/VFXFloor.h"
#include "ui/BackPressHandler.h"
#include "ui/DebugManager.h"
#include "ui/LoadingManager.h"
#include "ui/PopupManager.h"
#include "ui/PopupWidgets.h"
#include "ui/RateManager.h"
#include "ui/TutorialUI.h"
#include "ui/audio/GeneralSFXManager.h"
#include "ui/audio/SoundManager.h"
#include "ui/layout/ResponsiveLayoutHome.h"
#include "ui/localization/LocalizationManager.h"
#include "ui/screens/CanvasMenuGameplay.h"
#include "ui/screens/MainMenuUI.h"
#include "ui/screens/SettingsScreen.h"

namespace {

// The splash picture's own edge colour, for screens taller or wider than the picture.
constexpr std::uint32_t kSplashColour = 0xFDC89A;

struct ExtrasState {
  std::function<void()> extras;
};

std::function<void()>& MainExtras() {
  return engine::StateOf<ExtrasState>().extras;
}

// The splash picture with the bar and its status line under it.
void BuildSplashView(SplashScene& splash) {
  auto* canvasObject = engine::GameObject::CreateWith<engine::RectTransform>("SplashCanvas", splash.gameObject());
  canvasObject->AddComponent<engine::Canvas>();
  canvasObject->AddComponent<engine::CanvasScaler>();
  auto* background = popupkit::Stretched("Background", canvasObject)->gameObject();
  background->AddComponent<engine::Image>()->SetColor(engine::Color::FromRgb(kSplashColour));
  auto* picture = popupkit::Stretched("Splash", background)->gameObject();
  auto* image = picture->AddComponent<engine::Image>();
  image->SetSprite(popupkit::Sprite("UI/Splash"));
  image->SetPreserveAspect(true);
  splash.backgroundDefault = engine::Ref<engine::GameObject>(background);
  auto* barRoot =
      popupkit::Rect("SplashProgressBar", canvasObject, {0.5f, 0.1f}, {0.5f, 0.1f}, {0, 0}, {820, 60})->gameObject();
  auto* bar = barRoot->AddComponent<SplashProgressBar>();
  popupkit::Picture("Track", barRoot, "UI/ProgressTrack", {0, 0}, {820, 60});
  engine::Image* fill = popupkit::Picture("Fill", barRoot, "UI/ProgressFill", {0, 0}, {820, 60});
  fill->SetType(engine::Image::Type::Filled);
  fill->SetFillMethod(engine::Image::FillMethod::Horizontal);
  fill->SetFillOrigin(engine::Image::FillOrigin::Left);
  fill->SetFillAmount(0.0f);
  bar->progressImage = engine::Ref<engine::Image>(fill);
  auto* statusObject = popupkit::Rect("Status", barRoot, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -70}, {900, 60})->gameObject();
  auto* status = statusObject->AddComponent<engine::Text>();
  status->SetAlignment(engine::TextAlign::Center);
  status->SetColor(popupkit::kInk);
  status->SetFontSize(36);
  status->SetRaycastTarget(false);
  bar->statusText = engine::Ref<engine::Text>(status);
}

// Kept across loads: the consent flow, the app-open advertisement and the native audio bindings.
void BuildLaunchServices() {
  auto* services = engine::GameObject::Create("LaunchServices");
  engine::GameObject::DontDestroyOnLoad(services);
  services->AddComponent<CMPWrapper>();
  services->AddComponent<AppOpenAdController>();
  services->AddComponent<AudioSessionSetter>();
  services->AddComponent<MuteSwitchDetector>();
  engine::GameObject::Create("SecurityManager")->AddComponent<SecurityManager>();
}

void BuildSplash(engine::Scene&) {
  WireGame();
  auto* core = engine::GameObject::Create("GameSystem");
  core->AddComponent<GameSystem>();
  core->AddComponent<StatesManager>();
  core->AddComponent<DeepLinkManager>();
  core->AddComponent<ScoresManager>();
  // Before the popups, so their texts start in the stored language.
  LocalizationManager::Create();
  // The kit wakes in the first scene and starts its adapters in their configured order; the ad
  // network's adapter is registered first, once per game.
  IronSourceAdapter::AutoStart();
  engine::GameObject::Create("ZvkGDK")->AddComponent<ZvkGDK>()->autoInit = true;
  BuildLaunchServices();

  // Kept across loads: the seasonal runner loads its bundle through it later on.
  engine::GameObject::Create("AssetBundleLoader")->AddComponent<AssetBundleLoader>();
  auto* splashObject = engine::GameObject::Create("SplashScene");
  auto* splash = splashObject->AddComponent<SplashScene>();
  BuildSplashView(*splash);
  // The managers stand ready with the scene itself, since everything after the first frame may
  // reach them; the splash's load lists stay for objects that may come later.
  engine::GameObject::Create("EventManager")->AddComponent<EventManager>();
  engine::GameObject::Create("ScreenManager")->AddComponent<ScreenManager>();
  engine::GameObject::Create("PlayerSetting")->AddComponent<PlayerSetting>();
  engine::GameObject::Create("MusicPlayer")->AddComponent<MusicPlayer>();
  // Both keep themselves across scene loads.
  SoundManager::Build();
  GeneralSFXManager::Build();
  engine::GameObject::Create("ForceUpdateController")->AddComponent<ForceUpdateController>();
  // Kept across loads, so the back key and the shared popups work in every scene.
  engine::GameObject::Create("BackPressHandler")->AddComponent<BackPressHandler>();
  PopupManager::Create();
  // Counts completed songs from the first frame; kept across loads.
  engine::GameObject::Create("RateManager")->AddComponent<RateManager>();
  // The reward overlay, kept across loads so that every later screen can fly rewards.
  EffectManager::Create();
  // Kept for the whole process: the daily reward track ticks from launch on.
  DailyRewardManager::Create();
  // The seasonal runner and the testers' overlay it refreshes, both kept for the whole process.
  auto* seasonal = engine::GameObject::Create("SeasonalEventManager");
  engine::GameObject::DontDestroyOnLoad(seasonal);
  seasonal->AddComponent<SeasonalEventManager>();
  SeasonalDebug::Build();
  // The testers' on-screen log, kept across loads.
  DebugManager::Create();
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
  // The song list, over the home menu.
  SongScreen* songs = SongScreen::Build(hub->gameObject());
  hub->songScreen = engine::Ref<engine::GameObject>(songs->gameObject());
  // The in-game file browser of the song list's import row, over the list.
  FileBrowser* browser = FileBrowser::Build(hub->gameObject());
  hub->fileBrowser = engine::Ref<engine::GameObject>(browser->gameObject());
  // The shop, the theme screen and the skin picker: the cats stand above them in the room.
  ShopScreen* shop = ShopScreen::Build(hub->gameObject());
  hub->shopScreen = engine::Ref<engine::GameObject>(shop->gameObject());
  ThemeScreen* themes = ThemeScreen::Build(hub->gameObject());
  hub->themeScreen = engine::Ref<engine::GameObject>(themes->gameObject());
  // The skin picker; the home menu's button asks for the SelectSkin state, which shows it.
  hub->skinSelectScreen = engine::Ref<SkinSelectScreen>(SkinSelectScreen::Build(hub->gameObject()));
  // The settings page, over the home menu; the menu's settings button asks for the Settings state.
  SettingsScreen* settings = SettingsScreen::Build(hub->gameObject());
  hub->settingsScreen = engine::Ref<engine::GameObject>(settings->gameObject());
  // The spotlight that introduces the menu's features, above the hub.
  TutorialUI::Build(hub->gameObject());
  // The testers' tuning panel, sync test and song clock, on their own canvas over the hub.
  GameplayTesterTools::Build(hub);
  if (MainExtras()) MainExtras()();
}

}  // namespace

void SetMainSceneExtras(std::function<void()> extras) {
  MainExtras() = std::move(extras);
}

void RegisterGameScenes() {
  engine::SceneManager::Register(kStartSceneName, BuildSplash);
  engine::SceneManager::Register("Main", BuildMain);
  engine::SceneManager::Register(AnimationTesting::kSceneName, [](engine::Scene&) { AnimationTesting::Build(); });
}
