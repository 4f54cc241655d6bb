#include "support/GameTest.h"

#include "economy/CurrencyManager.h"
#include "economy/ScoresManager.h"
#include "engine/storage/Paths.h"
#include "run/BonusCoinRewardManager.h"
#include "run/GameplaySceneManager.h"
#include "services/AnalyticsManager.h"
#include "services/IronSourceAdapter.h"
#include "shell/AudioDeviceManager.h"
#include "shell/DeepLinkManager.h"
#include "shell/GameScenes.h"
#include "shell/GameSystem.h"
#include "shell/RemoteConfig.h"
#include "shell/SettingManager.h"
#include "shell/StatesManager.h"
#include "songs/DownloadManager.h"
#include "songs/PreviewManager.h"
#include "songs/SongManager.h"
#include "track/SongPlayer.h"
#include "track/Wexo_MidiLoader.h"
#include "ui/NotificationCount.h"
#include "ui/PopupManager.h"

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
  DeepLinkManager::PendingSongId.clear();
  RemoteConfig::IsReady = false;
  AnalyticsManager::ResetForTests();
  AudioDeviceManager::ResetForTests();
  IronSourceAdapter::ResetForTests();
  SongManager::ResetForTests();
  SongPlayer::OnSongEnd.Clear();
  SongPlayer::loadedSongId.clear();
  Wexo_MidiLoader::UnloadChart();
  ScoresManager::ResetForTests();
  CurrencyManager::ResetForTests();
  DownloadManager::ResetForTests();
  PreviewManager::ResetForTests();
  PopupManager::ResetForTests();
  NotificationCount::OnNotificationUpdateAll.Clear();
  NotificationCount::OnNotificationUpdateType.Clear();
  GameplaySceneManager::EnableEventGameplay = false;
  BonusCoinRewardManager::LastCoinCollected = false;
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
