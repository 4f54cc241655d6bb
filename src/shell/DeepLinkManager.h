#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Shared.h"
#include "shell/StatesManager.h"

class SongInfo;

// Deep-link targets; the member name is the text of the link's "Navigate" entry.
enum class DeeplinkScreen { None = 0, Room = 1, Song_list = 2, Shop_Cat = 4 };

std::string ToText(DeeplinkScreen screen);

// Turns deep-link data from the attribution service into in-game navigation: a target the current
// state allows is raised at once, one that arrives while loading waits until the menu is reached.
class DeepLinkManager : public engine::Component {
 public:
  using GameState = StatesManager::GameState;

  // What the manager needs of the layers above it; the game's wiring registers these. Unset, a
  // target is closed and no song is found.
  struct Hooks {
    // The tower is open to the player.
    std::function<bool()> buildingAvailable;
    // The spotlight tutorial of that name ("Songs", "Skins") is passed.
    std::function<bool(const std::string&)> tutorialPassed;
    std::function<bool()> songCatalogueInitialized;
    std::function<std::shared_ptr<SongInfo>(const std::string&)> findSong;
    std::function<void(const std::shared_ptr<SongInfo>&)> setCurrentSong;
  };

  static inline const std::string PARAM_SONG = "song";
  static inline const std::string KEY_NAVIGATE = "Navigate";
  // The data of the testers' shortcut (Pause and F12 together, admin mode only).
  static inline const std::string testData = R"({"Navigate":"Song_list"})";

 private:
  struct State {
    engine::Ref<DeepLinkManager> Instance;
    std::string deeplinkURL = "[none]";
    std::map<std::string, std::string> deepLinkParams;
    DeeplinkScreen PendingNavigation = DeeplinkScreen::None;
    engine::Event<DeeplinkScreen> onDeepLinkNavigate;
    engine::Event<std::shared_ptr<SongInfo>> onDeepLinkSong;
    std::string PendingSongId;
    Hooks hooks;
  };

 public:
  static constexpr engine::Shared<&State::Instance> Instance{};
  // "[none]" when the app was not opened through a link.
  static constexpr engine::Shared<&State::deeplinkURL> deeplinkURL{};
  static constexpr engine::Shared<&State::deepLinkParams> deepLinkParams{};
  // A target received while loading, served 0.5 s after Home is entered.
  static constexpr engine::Shared<&State::PendingNavigation> PendingNavigation{};
  static constexpr engine::Shared<&State::onDeepLinkNavigate> onDeepLinkNavigate{};
  // A known song named by a deep link, once the game is past loading.
  static constexpr engine::Shared<&State::onDeepLinkSong> onDeepLinkSong{};
  // A song id handed over outside the link's parameters (the catalogue asks for it when it loads).
  static constexpr engine::Shared<&State::PendingSongId> PendingSongId{};
  static constexpr engine::Shared<&State::hooks> hooks{};

  // States from which the tower is opened at once.
  static const std::vector<GameState>& directStatesToBuilding();
  // States from which the song list and the shop are opened at once.
  static const std::vector<GameState>& mainmenuStates();

  // The "song" entry of the link's parameters, else the id handed over; empty when there is none.
  static std::string GetDeepLinkSongId();
  static void ProcessDeepLink(const std::map<std::string, std::string>& data);
  // Conversion data from the attribution service, a JSON object.
  static void ProcessAppsFlyerData(const std::string& json);
  static void ProcessDeeplinkNavigation(DeeplinkScreen target, const std::vector<GameState>& directStates);
  // Raises the navigation event for the pending target and clears it.
  static void ProcessPendingNavigation();
  // The query parameters of a link; pairs with an empty name or value are skipped.
  static std::map<std::string, std::string> GetParams(const std::string& url);
  // The app was opened through a link while running (or launched through one).
  static void OnDeepLinkActivated(const std::string& url);

  void OnDeepLinkSong(const std::string& songId);

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::EventHandle conversionHandle_ = 0;
  engine::EventHandle deepLinkHandle_ = 0;
  bool registered_ = false;
};
