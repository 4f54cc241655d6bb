#include "support/GameTest.h"

#include "engine/storage/Paths.h"
#include "run/BonusCoinRewardManager.h"
#include "run/CatMovement.h"
#include "run/CatSwipeControl.h"
#include "run/GameplaySceneManager.h"
#include "run/GameplaySceneTesterSetting.h"
#include "services/AnalyticsManager.h"
#include "services/IronSourceAdapter.h"
#include "shell/AudioDeviceManager.h"
#include "shell/DeepLinkManager.h"
#include "shell/GameScenes.h"
#include "shell/GameSystem.h"
#include "shell/SettingManager.h"
#include "shell/StatesManager.h"
#include "songs/SongManager.h"
#include "track/SongPlayer.h"
#include "ui/CanvasUtil.h"

namespace testsupport {

void ResetGameStatics() {
  SettingManager::ResetDefaults();
  SettingManager::OnSettingsChanged.Clear();
  SettingManager::OnSettingsGroupChanged.Clear();
  StatesManager::OnGameStateChanged.Clear();
  StatesManager::OnGameStateChangedHandleExtraHeart.Clear();
  StatesManager::OnApplicationLoseFocusDuringPlaying.Clear();
  StatesManager::OnApplicationResumeFocusAfterSuspended.Clear();
  StatesManager::OnApplicationResumeFocusAfterNotSuspended.Clear();
  StatesManager::history.clear();
  GameSystem::ResetForTests();
  GameSystem::onApplicationFocus.Clear();
  DeepLinkManager::PendingNavigation = DeeplinkScreen::None;
  DeepLinkManager::onDeepLinkNavigate.Clear();
  AnalyticsManager::ResetForTests();
  AudioDeviceManager::ResetForTests();
  IronSourceAdapter::ResetForTests();
  SongManager::isTutorial = false;
  SongPlayer::OnSongEnd.Clear();
  GameplaySceneManager::EnableEventGameplay = false;
  BonusCoinRewardManager::LastCoinCollected = false;
  GameplaySceneTesterSetting::OnFinishReadingValues.Clear();
  GameplaySceneTesterSetting::OnSettingUpdate.Clear();
  GameplaySceneTesterSetting::onTestSyncStatusChanged.Clear();
  GameplaySceneTesterSetting::currentSongSource = nullptr;
  GameplaySceneTesterSetting::currentFoodSource = nullptr;
  CatSwipeControl::OnPointerLeftMove.Clear();
  CatSwipeControl::OnPointerRightMove.Clear();
  CatSwipeControl::OnPointerLeftDown.Clear();
  CatSwipeControl::OnPointerRightDown.Clear();
  CatSwipeControl::OnPointerLeftUp.Clear();
  CatSwipeControl::OnPointerRightUp.Clear();
  CatSwipeControl::leftTouch.reset();
  CatSwipeControl::rightTouch.reset();
  CatSwipeControl::isEnabled = true;
  CanvasUtil::scaleFactor = 1.0f;
  CatMovement::InitEventBasketAndFeetSprite(false, nullptr, nullptr, nullptr);
  CatMovement::basketEventSprite = CatMovement::feetEventSprite = CatMovement::effectEventSprite = nullptr;
  CatMovement::themeBasketSprite = CatMovement::themeFeetSprite = CatMovement::themeEffectSprite = nullptr;
  RegisterGameScenes();
}

void GameTest::SetUp() {
  ResetGameStatics();
  engine::Paths::SetPersistentDataPath(data.path());
  host = std::make_unique<platform::HeadlessHost>();
}

void GameTest::TearDown() {
  host.reset();
  ResetGameStatics();
}

void GameTest::Relaunch() {
  host.reset();
  ResetGameStatics();
  engine::Paths::SetPersistentDataPath(data.path());
  host = std::make_unique<platform::HeadlessHost>();
}

}  // namespace testsupport
