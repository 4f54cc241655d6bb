/*
 * Supplies random loading tips as localization keys and, separately, reads tip texts from a JSON
 * resource. Initialize builds three key lists in shared state, and GetRandomTip picks from them or
 * falls back to a fixed tip. LoadTipsFromResource does not touch that state: it hands its result
 * only to the callback.
 */
#include "ui/LoadingManager.h"

#include <cstdio>
#include <exception>
#include <stdexcept>

#include "engine/Log.h"
#include "engine/json/Json.h"
#include "engine/resources/Resources.h"
#include "engine/routine/Waits.h"
#include "engine/system/Random.h"

namespace {

// Both ends are included, and min above max gives an empty list. Numbers are padded to two digits:
// 3 becomes "03" and 12 stays "12".
std::vector<std::string> Keys(int min, int max) {
  std::vector<std::string> keys;
  for (int n = min; n <= max; ++n) {
    char number[8];
    std::snprintf(number, sizeof number, "%02d", n);
    keys.push_back(LoadingManager::key_default + number);
  }
  return keys;
}

// A missing field or one that is not an array counts as an empty list, so one absent group does
// not fail the whole load.
std::vector<std::string> Texts(const engine::Json& json, const char* field) {
  std::vector<std::string> out;
  auto it = json.find(field);
  if (it == json.end() || !it->is_array()) return out;
  for (const auto& item : *it) out.push_back(item.get<std::string>());
  return out;
}

}  // namespace

LoadingManager::State& LoadingManager::StateOf() {
  return engine::StateOf<State>();
}

void LoadingManager::Initialize() {
  State& state = StateOf();
  // A second call leaves the existing lists as they are.
  if (state.isInitialized) {
    engine::Log::Error("LoadingManager is already initialized");
    return;
  }
  state.tipAboutGameKey = Keys(tipGameMin, tipGameMax);
  state.tipAboutCatsKey = Keys(tipCatMin, tipCatMax);
  state.tipAboutWexoCatsKey = Keys(tipWexoCatMin, tipWexoCatMax);
  state.isInitialized = true;
}

std::string LoadingManager::GetRandomTip() {
  State& state = StateOf();
  if (!state.isInitialized) return kFallbackTip;
  const std::vector<std::string>* lists[] = {&state.tipAboutGameKey, &state.tipAboutCatsKey,
                                             &state.tipAboutWexoCatsKey};
  // The list is chosen before the tip, so with even odds each group comes up equally often
  // whatever its length: a tip in a list of 5 appears twice as often as one in a list of 10.
  const std::vector<std::string>& list = *lists[engine::Random::Range(0, 3)];
  // An empty list has no valid index to draw.
  if (list.empty()) return kFallbackTip;
  return list[engine::Random::Range(0, static_cast<int>(list.size()))];
}

// The parameters are taken by value because the routine outlives the call: references could dangle
// once it is suspended.
engine::Routine LoadingManager::LoadTipsFromResource(std::string fileName,
                                                     std::function<void(JsonInGameTipsData)> callback) {
  const std::string path = "Json/" + fileName;
  engine::ResourceRequestPtr request = engine::Resources::LoadTextAsync(path);
  co_await engine::AsyncOperationPtr(request);
  JsonInGameTipsData data;
  try {
    // A missing resource is turned into an exception, so it shares the handling of malformed JSON.
    if (!request->text()) throw std::runtime_error("no text resource " + path);
    const engine::Json json = engine::Json::parse(*request->text());
    data.aboutGame = Texts(json, "aboutGame");
    data.aboutCats = Texts(json, "aboutCats");
    data.aboutWexoCats = Texts(json, "aboutWexoCats");
  } catch (const std::exception& e) {
    // On failure the callback is not called, so a caller waiting for it learns nothing beyond this
    // log line.
    engine::Log::Error(std::string("LoadTipsFromResource: ") + e.what());
    co_return;
  }
  // Outside the try block, so an exception thrown by the callback is not reported as a loading
  // error.
  if (callback) callback(std::move(data));
}
