#pragma once

#include <functional>
#include <optional>
#include <string>
#include "engine/Shared.h"

// What the track reads of a song record: where its chart and audio are and its own start delay.
// The catalogue fills one from its song record and installs the current-song provider.
struct SongSource {
  std::string id;
  std::string name;
  // A fully qualified path for an imported chart, else the chart's file name.
  std::string fileData;
  // The chart ships with the game as a "Midi" resource.
  bool offlineData = false;
  // Audio: a file name, the absolute path of an imported file, or a web address.
  std::string fileAudio;
  std::string filePreview;
  // The audio is a local file (built in or imported).
  bool isLocal = false;
  // The audio ships with the game in the streaming assets.
  bool offlineAudio = false;
  // The player imported the song: its chart and audio are where the player chose. Any other
  // song's files stay inside the game's own folders.
  bool imported = false;
  // Seconds added to the start delay of this song.
  unsigned firstDelayTime = 0;

  // The song being played, when a provider is installed and has one.
  static std::optional<SongSource> Current() {
    if (!currentProvider) return std::nullopt;
    return currentProvider();
  }

 private:
  struct State {
    std::function<std::optional<SongSource>()> currentProvider;
  };

 public:
  static constexpr engine::Shared<&State::currentProvider> currentProvider{};
};
