#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"

namespace engine {
class Text;
}

// The song's played time on screen as minutes:seconds:hundredths; hidden before the song starts.
class SongTimeMonitor : public engine::Component {
 public:
  engine::Ref<engine::Text> text;

  void OnEnable() override;
  void OnDisable() override;
  bool WantsUpdate() const override { return false; }

  void OnSongPlaying(float playedSeconds);
  // "01:15:45" for 75.456 s.
  static std::string Clock(float playedSeconds);

 private:
  engine::EventHandle playingHandle_ = 0;
};
