#pragma once

// The static song catalogue.
class SongManager {
 public:
  // The current song is the tutorial song.
  static inline bool isTutorial = false;
  // Stores the tutorial as passed and saves all settings.
  static void PassTutorialSong();
};
