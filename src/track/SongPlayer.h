#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"

class SongInfo;

// The song's audio source and the clock of a run.
class SongPlayer : public engine::Component {
 public:
  static inline engine::Ref<SongPlayer> instance;
  // Raised after the last note, once the song-end wait has passed.
  static inline engine::Event<> OnSongEnd;

  void Awake() override;
  void OnDestroy() override;

  // Puts endless mode's speed back to normal when a run ends at home or restarts.
  static void ResetEndlessModeSettingOnHomeAndRestart();

  // The id of the song whose audio is loaded.
  static inline std::string loadedSongId;
  static std::string GetDownloadId(const std::string& songId) { return "songDownload." + songId; }
  // Makes the song's audio the loaded one (imported file, streaming assets or downloaded file) and
  // reports whether it is in place; a loaded song reports true at once unless forceLoad.
  static void LoadSongForPlaying(const std::shared_ptr<SongInfo>& song, std::function<void(bool)> onComplete,
                                 bool forceLoad);
  // Downloads the song's audio and makes it the loaded one.
  static void LoadSongFromCloud(const std::shared_ptr<SongInfo>& song, std::function<void(bool)> onComplete,
                                bool reloadAfterDownload);

  // The audio position in seconds.
  double GetSongTime() const { return songTime; }
  // The song time kept during play.
  double songTimeDuringPlaying = 0.0;
  double songTime = 0.0;
};
