#include "services/AdsManager.h"

#include "engine/Time.h"

void AdsManager::ResetLastFsImpressionFromScreen() {
  lastFsImpressionFromScreen_ = engine::Time::realtimeSinceStartup();
}

void AdsManager::TestShowBanner(bool) {}
