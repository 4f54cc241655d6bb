/*
 * Connects the kit's ad layer to the engine's ad network service. The ISAdLogic classes pass
 * requests and shows down to the service and turn its events into the kit's ad callbacks, each for
 * its own unit. The adapter registers itself, brings up the interstitial unit first and leaves
 * rewarded video and banner until the tutorial is passed. It also keeps the network's consent up
 * to date on each frame and stores the latest impression record, so that the next session can
 * start with it.
 */
#include "services/IronSourceAdapter.h"

#include <utility>

#include "engine/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "services/AdEventTracking.h"
#include "services/AdsManager.h"
#include "services/kit/Adapter.h"
#include "services/kit/Ads.h"
#include "services/kit/Logging.h"
#include "services/kit/UserProfile.h"
#include "services/kit/ZvkGDK.h"
#include "shell/CMPWrapper.h"
#include "shell/GameSystem.h"
#include "shell/SettingManager.h"

namespace {

using Kind = engine::AdNetworkEvent::Kind;

// The app key of the kit's configuration; empty without one.
std::string AppKey() {
  // Reads the registered asset directly instead of an adapter's config member, so no adapter
  // instance is needed. Without an asset, the key is the one a default-constructed
  // IronSourceConfig carries.
  std::shared_ptr<const ConfigAsset> asset = Adapter::GetConfig<ConfigAsset>();
  IronSourceConfig config;
  if (asset) asset->Section(IronSourceConfig::kSection, config);
  return config.AndroidAppKey;
}

}  // namespace

// The listener captures this, so the object must stay at its address until the destructor removes
// the listener.
ISAdLogic::ISAdLogic(engine::AdUnit unit) : unit_(unit) {
  listener_ = engine::AdNetworkService::AddListener([this](const engine::AdNetworkEvent& e) { OnNetworkEvent(e); });
}

ISAdLogic::~ISAdLogic() {
  engine::AdNetworkService::RemoveListener(listener_);
}

bool ISAdLogic::isAdReady() const {
  return engine::AdNetworkService::IsReady(unit_);
}

void ISAdLogic::RequestAd() {
  engine::AdNetworkService::Load(unit_);
}

void ISAdLogic::ShowAd() {
  engine::AdNetworkService::Show(unit_);
}

// The request is tracked before the load starts, so it is counted ahead of any load result.
void ISInterstitialLogic::RequestAd() {
  AdEventTracking::Inter_Request();
  ISAdLogic::RequestAd();
}

void ISInterstitialLogic::OnAdShowCalled() {
  AdEventTracking::Inter_ShowCalled();
}

void ISInterstitialLogic::OnAdShowReady() {
  AdEventTracking::Inter_ShowReady();
}

void ISInterstitialLogic::OnAdShowNotReady(AdShowReadyStatus status) {
  AdEventTracking::Inter_ShowNotReady(status);
}

// Asks for no load of its own. An ad that is ready is reported as loaded at once; otherwise the
// success comes later, through a LoadSucceeded event in OnNetworkEvent.
void ISRewardedVideoLogic::RequestAd() {
  if (isAdReady()) OnAdLoadSuccess();
}

void ISRewardedVideoLogic::OnAdShowCalled() {
  AdEventTracking::Reward_ShowCalled();
}

void ISRewardedVideoLogic::OnAdShowReady() {
  AdEventTracking::Reward_ShowReady();
}

void ISRewardedVideoLogic::OnAdShowNotReady(AdShowReadyStatus status) {
  AdEventTracking::Reward_ShowNotReady(status);
}

void ISRewardedVideoLogic::ShowAd() {
  // The placement comes from the kit's current show request; without one, an empty name is passed.
  const ShowAdContext* request = ZvkGDK::Ads::context();
  engine::AdNetworkService::Show(unit(), request ? request->placementName : std::string());
}

void ISAdLogic::OnNetworkEvent(const engine::AdNetworkEvent& event) {
  // Every logic's listener gets the events of all units, so without this test a rewarded event
  // would also drive the interstitial callbacks.
  if (event.unit != unit_) return;
  switch (event.kind) {
    case Kind::LoadSucceeded: OnAdLoadSuccess(); break;
    case Kind::LoadFailed: OnAdLoadFailed(event.message); break;
    case Kind::Opened: OnAdOpen(); break;
    case Kind::ShowSucceeded: OnAdShowSucceeded(); break;
    case Kind::ShowFailed: OnAdShowFailed(); break;
    case Kind::Clicked: OnAdClicked(); break;
    case Kind::Rewarded: OnAdReward(); break;
    case Kind::Closed: OnAdClosed(); break;
    // These kinds are no step in the life of a full-screen ad. Initialized and ImpressionDataReady
    // are handled by the adapter's own listeners.
    case Kind::Initialized:
    case Kind::BannerLoaded:
    case Kind::BannerClicked:
    case Kind::ImpressionDataReady: break;
  }
}

IronSourceAdapter::IronSourceAdapter() = default;

// The init listener and the frame callback both hold this, so they must be gone before the adapter
// is.
IronSourceAdapter::~IronSourceAdapter() {
  engine::AdNetworkService::RemoveListener(initListener_);
  engine::AdNetworkService::RemoveListener(impressionListener_);
  ZvkGDK::onFrameUpdate->RemoveOwner(this);
}

void IronSourceAdapter::AutoStart() {
  // Once per game: a second adapter would leave the kit's ad layer without a single one.
  if (Adapter::Find<IronSourceAdapter>()) return;
  Adapter::Register<IronSourceAdapter>(&IronSourceAdapter::CreateAdapter);
}

std::unique_ptr<IronSourceAdapter> IronSourceAdapter::CreateAdapter(const std::shared_ptr<const ConfigAsset>& asset) {
  auto adapter = std::make_unique<IronSourceAdapter>();
  adapter->adapterId = Adapter::GetId<IronSourceAdapter>();
  adapter->adapterVersion = VERSION;
  adapter->configAsset = asset;
  auto config = std::make_shared<IronSourceConfig>();
  // The null test comes first because Section is called through the asset. A missing section only
  // logs a warning: the adapter is still created, and its config is not null.
  if (!asset || !asset->Section(IronSourceConfig::kSection, *config)) {
    Logging::LogWarning(std::string("IronSource: no \"") + IronSourceConfig::kSection +
                        "\" section in the kit configuration; using the defaults");
  }
  adapter->config = std::move(config);
  return adapter;
}

bool IronSourceAdapter::IsTutorialPassed() {
  return SettingManager::GetBool(SettingManager::SettingName::TutorialPassed);
}

// A missing CMPWrapper counts as no consent.
bool IronSourceAdapter::ConsentResult() {
  CMPWrapper* cmp = CMPWrapper::Instance.Get();
  return cmp && cmp->ConsentCheckPassed();
}

void IronSourceAdapter::PushConsent() {
  const bool consent = ConsentResult();
  // This runs on every frame, so only a change goes out: with false already sent, the results
  // false, true, true make one SetConsent(true) call.
  if (consentSent_ == consent) return;
  consentSent_ = consent;
  engine::AdNetworkService::SetConsent(consent);
}

void IronSourceAdapter::Init(std::function<void(bool)> onComplete) {
  const std::string appKey = config ? config->AndroidAppKey : std::string();
  AdEventTracking::Init();
  _rewardedLogic.adapter = this;
  // Drops the listener of an earlier Init, so a repeated call does not leave two of them
  // answering. The new one is added before the network starts, so that the Initialized event finds
  // it.
  engine::AdNetworkService::RemoveListener(initListener_);
  initListener_ = engine::AdNetworkService::AddListener(
      [this, onComplete = std::move(onComplete)](const engine::AdNetworkEvent& event) mutable {
        if (event.kind != Kind::Initialized || event.unit != engine::AdUnit::Interstitial || !onComplete) return;
        // Runs before the completion callback, so the stored impression is loaded and new ones are
        // heard by the time the kit goes on.
        InitWexoCat();
        auto done = std::move(onComplete);
        // A moved-from std::function has an unspecified state, so it is cleared by hand; the test
        // above then ignores a second Initialized event.
        onComplete = nullptr;
        done(true);
      });
  engine::AdNetworkService::SetUserId(ZvkGDK::User().UserId());
  // The network hears the consent the start-up settled before any unit starts, and again
  // whenever the consent check settles later.
  PushConsent();
  // Removing this owner first keeps a single frame callback when Init runs again.
  ZvkGDK::onFrameUpdate->RemoveOwner(this);
  ZvkGDK::onFrameUpdate->Add([this] { PushConsent(); }, this);
  engine::AdNetworkService::Init(appKey, engine::AdUnit::Interstitial);
  // For a player still in the tutorial, the other units wait for a later call to
  // InitRemainingAdUnits.
  if (IsTutorialPassed()) InitRemainingAdUnits();
  Logging::Log("IronSource: the ad-quality module is started");
  if (config && config->validateIntegration) Logging::Log("IronSource: validating the integration");
  Logging::Log(std::string("IronSource: network-state tracking ") +
               (config && !config->shouldTrackNetworkState ? "off" : "on"));
}

void IronSourceAdapter::InitWexoCat() {
  Logging::Log("IronSource: the network is ready");
  // The stored record is loaded before the listener is added, so it cannot replace a newer one
  // from this session.
  LoadImpressionData();
  engine::AdNetworkService::RemoveListener(impressionListener_);
  impressionListener_ = engine::AdNetworkService::AddListener([](const engine::AdNetworkEvent& event) {
    if (event.kind == Kind::ImpressionDataReady && event.impression) ImpressionDataReadyEvent(*event.impression);
  });
}

// With nothing stored, or with text that does not parse, AdsManager::ImpressionData keeps its
// current value.
void IronSourceAdapter::LoadImpressionData() {
  const std::string text = engine::PlayerPrefs::GetString(KEY_IMPRESSION_DATA, "");
  if (text.empty()) return;
  std::optional<engine::AdImpression> record = engine::AdImpression::FromJson(text);
  if (!record) {
    engine::Log::Error("LoadImpressionData: error the stored impression is no impression record");
    return;
  }
  AdsManager::ImpressionData = std::move(record);
  engine::Log::Warning("LoadImpressionData:" + text);
}

// The record is in memory and saved before AdsManager is notified, so whatever the update reads is
// already the new one. LoadImpressionData reads the same key back, so ToJson and FromJson must
// agree on the format.
void IronSourceAdapter::ImpressionDataReadyEvent(const engine::AdImpression& record) {
  AdsManager::ImpressionData = record;
  engine::PlayerPrefs::SetString(KEY_IMPRESSION_DATA, record.ToJson());
  engine::PlayerPrefs::Save();
  AdsManager::OnImpressionDataUpdate(record);
}

void IronSourceAdapter::InitRemainingAdUnits() {
  // Every tutorial-song end asks again; the units start once.
  if (remainingStarted_) return;
  // Set before the units start, so a nested call during the start returns early.
  remainingStarted_ = true;
  GameSystem::Log("InitRemainingAdUnits", LogLevel::Debug);
  const std::string appKey = AppKey();
  // Sent directly instead of through PushConsent, which would skip an unchanged value, so the
  // consent goes out right before these units start.
  engine::AdNetworkService::SetConsent(ConsentResult());
  engine::AdNetworkService::Init(appKey, engine::AdUnit::RewardedVideo);
  engine::AdNetworkService::Init(appKey, engine::AdUnit::Banner);
}

void IronSourceAdapter::ShowBanner(BannerPosition position) {
  // The service takes a top flag, so every position other than TOP is passed as false.
  engine::AdNetworkService::ShowBanner(position == BannerPosition::TOP);
}

void IronSourceAdapter::HideBanner() {
  engine::AdNetworkService::HideBanner();
}

// Init sends the profile's id; an id given here goes straight to the service and the adapter keeps
// no copy.
void IronSourceAdapter::SetUserId(const std::string& id) {
  engine::AdNetworkService::SetUserId(id);
}

void IronSourceAdapter::OnApplicationPause(bool paused) {
  engine::AdNetworkService::OnApplicationPause(paused);
}
