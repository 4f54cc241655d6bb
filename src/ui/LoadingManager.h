#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Shared.h"
#include "engine/routine/Routine.h"

// The loading tips read from a text resource.
struct JsonInGameTipsData {
  std::vector<std::string> aboutGame;
  std::vector<std::string> aboutCats;
  std::vector<std::string> aboutWexoCats;
};

// The loading screen's tips: translation keys "loading_tips_" + a two-digit number, in three lists
// (the game, cats, the title's cats).
class LoadingManager {
 public:
  static inline const std::string key_default = "loading_tips_";
  static constexpr int tipGameMin = 1;
  static constexpr int tipGameMax = 3;
  static constexpr int tipCatMin = 4;
  static constexpr int tipCatMax = 18;
  static constexpr int tipWexoCatMin = 19;
  static constexpr int tipWexoCatMax = 20;
  // Shown before the lists are built.
  static inline const std::string kFallbackTip = "loading";

 private:
  struct State {
    bool isInitialized = false;
    std::vector<std::string> tipAboutGameKey;
    std::vector<std::string> tipAboutCatsKey;
    std::vector<std::string> tipAboutWexoCatsKey;
  };

 public:
  static constexpr engine::Shared<&State::tipAboutGameKey> tipAboutGameKey{};
  static constexpr engine::Shared<&State::tipAboutCatsKey> tipAboutCatsKey{};
  static constexpr engine::Shared<&State::tipAboutWexoCatsKey> tipAboutWexoCatsKey{};

  // Builds the three lists once; a second call is an error and changes nothing.
  static void Initialize();
  static bool IsInitialized() { return StateOf().isInitialized; }
  // One of the three lists with equal chance, then a key of it.
  static std::string GetRandomTip();
  // Reads "Json/" + fileName into the record and hands it over; start it as a routine.
  static engine::Routine LoadTipsFromResource(std::string fileName, std::function<void(JsonInGameTipsData)> callback);

 private:
  static State& StateOf();
};
