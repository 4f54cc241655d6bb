/*
 * Turns attribution data and song links into navigation events. Conversion data arrives as JSON
 * and becomes a map, then joins direct deep links in ProcessDeepLink, which picks a screen and
 * checks that the player may open it. ProcessDeeplinkNavigation then raises the event, stores the
 * target while the game is loading, or drops it. A stored target waits until
 * ProcessPendingNavigation is called.
 */
#include "shell/DeepLinkManager.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/input/Input.h"
#include "engine/services/AttributionService.h"
#include "shell/SettingManager.h"

namespace {

// The entry names of a payload, never its values: attribution data carries ids of the player.
std::string EntryNames(const std::map<std::string, std::string>& data) {
  std::string names;
  for (const auto& [key, value] : data) names += (names.empty() ? "" : ",") + key;
  return names;
}

bool TutorialPassed(const std::string& name) {
  // An unset hook counts as not passed, so the link is ignored.
  const auto& h = DeepLinkManager::hooks->tutorialPassed;
  return h && h(name);
}

}  // namespace

std::string ToText(DeeplinkScreen screen) {
  switch (screen) {
    case DeeplinkScreen::None: return "None";
    case DeeplinkScreen::Room: return "Room";
    case DeeplinkScreen::Song_list: return "Song_list";
    case DeeplinkScreen::Shop_Cat: return "Shop_Cat";
  }
  // Reached only by a value outside the enumeration, which is written as its number.
  return std::to_string(static_cast<int>(screen));
}

const std::vector<DeepLinkManager::GameState>& DeepLinkManager::directStatesToBuilding() {
  static const std::vector<GameState> states{GameState::Home,       GameState::ActionPhase, GameState::Settings,
                                             GameState::SelectSong, GameState::Shop,        GameState::Complete,
                                             GameState::Failed,     GameState::Paused,      GameState::NextSong};
  return states;
}

const std::vector<DeepLinkManager::GameState>& DeepLinkManager::mainmenuStates() {
  static const std::vector<GameState> states{GameState::Home, GameState::ActionPhase};
  return states;
}

void DeepLinkManager::Awake() {
  // A second manager destroys its own object and returns before subscribing, so the shared events
  // are not handled twice.
  if (Instance.Get() && Instance.Get() != this) {
    engine::GameObject::Destroy(gameObject());
    return;
  }
  Instance = engine::Ref<DeepLinkManager>(this);
  registered_ = true;
  conversionHandle_ =
      engine::AttributionService::OnConversionData().Add([](const std::string& json) { ProcessAppsFlyerData(json); });
  deepLinkHandle_ = engine::AttributionService::OnDeepLink().Add(
      [](const std::map<std::string, std::string>& data) { ProcessDeepLink(data); });
  // The desktop build is never launched through a link.
  deeplinkURL = std::string("[none]");
  engine::GameObject::DontDestroyOnLoad(gameObject());
}

void DeepLinkManager::OnDestroy() {
  // A rejected duplicate never subscribed and holds no valid handles, so it has nothing to remove.
  if (!registered_) return;
  engine::AttributionService::OnConversionData().Remove(conversionHandle_);
  engine::AttributionService::OnDeepLink().Remove(deepLinkHandle_);
  if (Instance.Get() == this) Instance = engine::Ref<DeepLinkManager>();
}

void DeepLinkManager::OnDeepLinkActivated(const std::string& url) {
  engine::Log::Info("onDeepLinkActivated: url = " + url);
  deeplinkURL = url;
}

void DeepLinkManager::Update() {
  // A tester's shortcut: both keys in the same frame.
  if (engine::Input::GetKeyDown(engine::KeyCode::Pause) && engine::Input::GetKeyDown(engine::KeyCode::F12) &&
      SettingManager::IsAdmin()) {
    ProcessAppsFlyerData(testData);
  }
}

// A song named in the link's parameters wins over the pending id.
std::string DeepLinkManager::GetDeepLinkSongId() {
  const auto& params = deepLinkParams.value();
  auto it = params.find(PARAM_SONG);
  if (it != params.end()) return it->second;
  return PendingSongId;
}

void DeepLinkManager::ProcessAppsFlyerData(const std::string& json) {
  const std::map<std::string, std::string> data = engine::AttributionService::ConvertToMap(json);
  engine::Log::Warning("ProcessAppsFlyerData: entries " + EntryNames(data));
  ProcessDeepLink(data);
}

void DeepLinkManager::ProcessDeepLink(const std::map<std::string, std::string>& data) {
  auto it = data.find(KEY_NAVIGATE);
  if (it == data.end()) return;
  const std::string& target = it->second;
  // The access check is made when the link arrives. A target that fails it is not stored, even
  // during loading, and one that passes is not checked again when it is released.
  if (target == "Room") {
    const auto& available = hooks->buildingAvailable;
    if (available && available()) ProcessDeeplinkNavigation(DeeplinkScreen::Room, directStatesToBuilding());
  } else if (target == "Song_list") {
    if (TutorialPassed("Songs")) ProcessDeeplinkNavigation(DeeplinkScreen::Song_list, mainmenuStates());
  } else if (target == "Shop_Cat") {
    if (TutorialPassed("Skins")) ProcessDeeplinkNavigation(DeeplinkScreen::Shop_Cat, mainmenuStates());
  }
}

void DeepLinkManager::ProcessDeeplinkNavigation(DeeplinkScreen target, const std::vector<GameState>& directStates) {
  StatesManager* machine = StatesManager::instance.Get();
  if (!machine) return;
  const GameState state = machine->gameState;
  if (state == GameState::Loading) {
    engine::Log::Info("DeepLinkManager: pending " + ToText(target));
    // There is one slot, so a later link during loading replaces an earlier one.
    PendingNavigation = target;
  } else if (std::find(directStates.begin(), directStates.end(), state) != directStates.end()) {
    engine::Log::Info("DeepLinkManager: navigate " + ToText(target));
    onDeepLinkNavigate.Invoke(target);
  } else {
    // Outside loading and the allowed states the link is lost rather than kept, so the player is
    // not moved later without warning.
    engine::Log::Info("DeepLinkManager: dropped " + ToText(target) + " in " + ToText(state));
  }
}

void DeepLinkManager::ProcessPendingNavigation() {
  DeeplinkScreen target = PendingNavigation;
  // Cleared before the event, so the target is delivered once and a listener that stores a new one
  // does not have it wiped.
  PendingNavigation = DeeplinkScreen::None;
  if (target != DeeplinkScreen::None) {
    engine::Log::Info("DeepLinkManager: navigate " + ToText(target));
    onDeepLinkNavigate.Invoke(target);
  }
}

// For "a?song=12&mode=&x" the result holds only song = 12: "mode" has no value and "x" has no
// equals sign. A repeated name keeps its last value, and values stay as written, with no
// percent-decoding.
std::map<std::string, std::string> DeepLinkManager::GetParams(const std::string& url) {
  std::map<std::string, std::string> params;
  const auto q = url.find('?');
  if (q == std::string::npos || q + 1 >= url.size()) return params;
  const std::string query = url.substr(q + 1);
  size_t start = 0;
  // The start may equal the length after a closing "&"; that round reads an empty pair, skips it
  // and then ends the loop.
  while (start <= query.size()) {
    size_t end = query.find('&', start);
    if (end == std::string::npos) end = query.size();
    const std::string pair = query.substr(start, end - start);
    // Only the first equals sign splits the pair, so "k=a=b" gives k the value "a=b".
    const auto eq = pair.find('=');
    if (eq != std::string::npos) {
      std::string name = pair.substr(0, eq);
      std::string value = pair.substr(eq + 1);
      if (!name.empty() && !value.empty()) params[name] = value;
    }
    start = end + 1;
  }
  return params;
}

void DeepLinkManager::OnDeepLinkSong(const std::string& songId) {
  if (!SettingManager::GetBool(SettingManager::SettingName::TutorialPassed)) return;
  const Hooks& h = hooks.value();
  // The lookup needs a ready catalogue, so a link that comes earlier is dropped, as is one whose
  // song is not found.
  if (!h.songCatalogueInitialized || !h.songCatalogueInitialized() || !h.findSong) return;
  std::shared_ptr<SongInfo> song = h.findSong(songId);
  StatesManager* machine = StatesManager::instance.Get();
  if (!song || !machine) return;
  // During loading the song is only made current, with no event raised; in any other state
  // listeners get the event and decide what to do.
  if (machine->gameState == GameState::Loading) {
    if (h.setCurrentSong) h.setCurrentSong(song);
  } else {
    onDeepLinkSong.Invoke(song);
  }
}
