#include "ui/LoadingManager.h"

std::string LoadingManager::GetRandomTip() {
  return {};
}
