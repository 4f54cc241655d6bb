#include "support/GameTest.h"

#include "economy/CurrencyManager.h"
#include "economy/ScoresManager.h"
#include "engine/storage/Paths.h"
#include "run/BonusCoinRewardManager.h"
#include "run/CatBodyLogicCollision.h"
#include "run/CatMovement.h"
#include "run/CatSwipeControl.h"
#include "run/EatableStar.h"
#include "run/GameplayRig.h"
#include "run/GameplaySceneManager.h"
#include "run/GameplaySceneTesterSetting.h"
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
#include "track/EatableCollection.h"
#include "track/EatableGenerator2.h"
#include "track/EatableMove.h"
#include "track/EatableObject.h"
#include "track/EventEatableObject.h"
#include "track/LastNoteHitSignifier.h"
#include "track/LongNote.h"
#include "track/LongNotePool.h"
#include "track/ShortNotePool.h"
#include "track/SongPlayer.h"
#include "track/SongSource.h"
#include "track/VFXFloor.h"
#include "track/Wexo_MidiLoader.h"
#include "ui/CanvasUtil.h"
#include "ui/NotificationCount.h"
#include "ui/PopupManager.h"

namespace testsupport {

namespace {

void ResetTrackStatics() {
  SongPlayer::OnSongPlaying.Clear();
  SongPlayer::OnSongCheckPoint.Clear();
  SongPlayer::OnRewindStarted.Clear();
  SongPlayer::OnRewindFinish.Clear();
  SongPlayer::OnSongEnd.Clear();
  SongPlayer::OnEndSongCoroutineStopped.Clear();
  SongPlayer::OnEndlessModeCoroutineStarted.Clear();
  SongPlayer::OnSongPlayFailed.Clear();
  SongPlayer::loadedSongId.clear();
  SongPlayer::songProgress = 0.0f;
  SongPlayer::currentCheckPoint = 0;
  SongPlayer::isReloading = SongPlayer::isDuringRewind = false;
  SongPlayer::isWatingForSongEnd = SongPlayer::needResetAudioAtHome = false;
  SongSource::currentProvider = nullptr;
  Wexo_MidiLoader::UnloadChart();
  Wexo_MidiLoader::OnFinishReadingMidi.Clear();
  Wexo_MidiLoader::OnFailReadingMidi.Clear();
  GameplaySceneTesterSetting::OnFinishReadingValues.Clear();
  GameplaySceneTesterSetting::OnSettingUpdate.Clear();
  EatableObject::OnLastNoteHit.Clear();
  EatableObject::OnNoteReleased.Clear();
  EatableObject::noteEatenCount = 0;
  EatableObject::floorLineHandler = nullptr;
  EatableObject::noteSyncTester = nullptr;
  EatableObject::scoreHook = nullptr;
  EatableMove::resync_count = 0.0f;
  EatableMove::OnNoteMoveFast.Clear();
  EatableMove::OnANoteMissed.Clear();
  EatableCollection::OnFinishReset.Clear();
  EatableCollection::OnCoinsSwitched.Clear();
  EatableGenerator2::Y_UPPER_LIMIT = 20.0f;
  EatableGenerator2::DisableObjectInPool = EatableGenerator2::DisableEatingVfx = false;
  EatableGenerator2::EnableEventGameplay = false;
  EatableGenerator2::OnSongLastNoteReleased.Clear();
  LastNoteHitSignifier::SongEndTime = 2.0f;
  LastNoteHitSignifier::OnLastNoteHitSignifierComponentHitCat.Clear();
  ShortNotePool::isDebug = false;
  SongPlayer::eatingLongNoteDurationMS = nullptr;
  VFXFloor::OnObjectHitFloor.Clear();
  VFXFloor::isSwimmingPoolTheme = nullptr;
  VFXFloor::swimmingPoolEffect = nullptr;
  LongNote::currentFoodStackOffset = nullptr;
  MidLayerPool::isDebug = false;
  LongNotePool::isDebug = false;
  EatableStar::OnCatHitStar.Clear();
  EventEatableObject::OnTokenEaten.Clear();
  EatableGenerator2::OnStarRelativePositionUpdated.Clear();
  EatableGenerator2::eventEatableObject = nullptr;
  EatableGenerator2::maxTokenPerSong = 0;
}

}  // namespace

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
  SongPlayer::loadedSongId.clear();
  Wexo_MidiLoader::UnloadChart();
  ScoresManager::ResetForTests();
  CurrencyManager::ResetForTests();
  DownloadManager::ResetForTests();
  PreviewManager::ResetForTests();
  PopupManager::ResetForTests();
  NotificationCount::OnNotificationUpdateAll.Clear();
  NotificationCount::OnNotificationUpdateType.Clear();
  ResetTrackStatics();
  GameplaySceneManager::EnableEventGameplay = false;
  GameplaySceneManager::isGameStarted = false;
  GameplaySceneManager::OnGameLoaded.clear();
  BonusCoinRewardManager::LastCoinCollected = false;
  BonusCoinRewardManager::EnableEventGameplay = false;
  BonusCoinRewardManager::IS_BONUS_COIN_ACTIVE = true;
  BonusCoinRewardManager::_eventBonusPatterns.clear();
  BonusCoinRewardManager::songsTutorialPassed = nullptr;
  CatEatBonusCoin::EnableEventGameplay = false;
  CatEatBonusCoin::OnCoinCollected.Clear();
  CatEatBonusCoin::OnBonusCollected.Clear();
  CatBodyLogicCollision::OnCatEatANote.Clear();
  CatBodyLogicCollision::OnEndingBonus.Clear();
  EatableStar::OnCatHitStar.Clear();
  GameplayRig::requestedSongId.clear();
  GameplayRig::songLoadPending = false;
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
  if (host) GameplayRig::FinishSongLoad([this] { host->Step(); });
  host.reset();
  ResetGameStatics();
}

void GameTest::Relaunch() {
  if (host) GameplayRig::FinishSongLoad([this] { host->Step(); });
  host.reset();
  ResetGameStatics();
  engine::Paths::SetPersistentDataPath(data.path());
  host = std::make_unique<platform::HeadlessHost>();
}

}  // namespace testsupport
