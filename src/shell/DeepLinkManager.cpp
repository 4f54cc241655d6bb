#include "shell/DeepLinkManager.h"

std::string ToText(DeeplinkScreen screen) {
  switch (screen) {
    case DeeplinkScreen::None: return "None";
    case DeeplinkScreen::Room: return "Room";
    case DeeplinkScreen::Song_list: return "Song_list";
    case DeeplinkScreen::Shop_Cat: return "Shop_Cat";
  }
  return std::to_string(static_cast<int>(screen));
}

void DeepLinkManager::ProcessPendingNavigation() {
  DeeplinkScreen target = PendingNavigation;
  PendingNavigation = DeeplinkScreen::None;
  if (target != DeeplinkScreen::None) onDeepLinkNavigate.Invoke(target);
}
