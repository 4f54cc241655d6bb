#include "services/IronSourceAdapter.h"

#include "shell/GameSystem.h"

void IronSourceAdapter::InitRemainingAdUnits() {
  remainingStarted_ = true;
  GameSystem::Log("InitRemainingAdUnits", LogLevel::Debug);
}
