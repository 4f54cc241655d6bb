#pragma once

#include <functional>

#include "songs/SongInfo.h"

// The song list's play and unlock path, for the action of its rows and its play button: a
// playable song loads ("Free" ones are stored as unlocked on their first play), an advertisement
// song counts rewarded videos up to its price, a coin song is bought from the wallet.
class SongListPlay {
 public:
  // Seconds a rewarded video may take to load before it shows.
  static constexpr float kAdWaitingTime = 5.0f;

  // The rows of the song show the new advertisement count.
  std::function<void(const SongRef& song, int progress)> onUnlockProgress;
  // The song is loaded and ready to play; the screen goes home from here.
  std::function<void(const SongRef& song)> onLoaded;
  // Seconds the rewarded video of an advertisement unlock may take to load.
  float adWaitingTime = kAdWaitingTime;
  // A download of the song's files begins.
  std::function<void()> onDownloadStart;
  // The load failed and its error popup was closed.
  std::function<void(const SongRef& song)> onLoadFailed;

  void PlaySong(const SongRef& song) const;
  void UnlockSongByAd(const SongRef& song) const;
  void UnlockSongByCurrency(const SongRef& song) const;
  void LoadSong(const SongRef& song, bool reloadAfterDownload) const;
};
