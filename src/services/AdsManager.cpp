#include "services/AdsManager.h"

#include "engine/Time.h"
#include "shell/GameSystem.h"

void AdsManager::ResetLastFsImpressionFromScreen() {
  lastFsImpressionFromScreen_ = engine::Time::realtimeSinceStartup();
}

void AdsManager::TestShowBanner(bool) {}

void AdsManager::UpdateBannerAdControl() {
  bannerAllowed_ = BannerAdByConfig.value();
  GameSystem::Log("UpdateBannerAdControl: byConfig=" + std::string(BannerAdByConfig ? "true" : "false") +
                      " bySession=" + std::to_string(BannerAdBySession.value()),
                  LogLevel::Debug);
}
