#pragma once

#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Shared.h"

class SongInfo;

// Deep-link targets; the member name is the text of the link's "Navigate" entry.
enum class DeeplinkScreen { None = 0, Room = 1, Song_list = 2, Shop_Cat = 4 };

std::string ToText(DeeplinkScreen screen);

// Holds a deep-link target that arrived while loading and serves it once the menu is reached.
class DeepLinkManager : public engine::Component {
 private:
  struct State {
    DeeplinkScreen PendingNavigation = DeeplinkScreen::None;
    engine::Event<DeeplinkScreen> onDeepLinkNavigate;
    engine::Event<std::shared_ptr<SongInfo>> onDeepLinkSong;
    std::string PendingSongId;
  };

 public:
  static constexpr engine::Shared<&State::PendingNavigation> PendingNavigation{};
  static constexpr engine::Shared<&State::onDeepLinkNavigate> onDeepLinkNavigate{};
  // A known song named by a deep link, once the game is past loading.
  static constexpr engine::Shared<&State::onDeepLinkSong> onDeepLinkSong{};
  // The value of the link's "song" entry; empty when there is none.
  static constexpr engine::Shared<&State::PendingSongId> PendingSongId{};

  static std::string GetDeepLinkSongId() { return PendingSongId; }

  // Raises the navigation event for the pending target and clears it.
  static void ProcessPendingNavigation();
};
