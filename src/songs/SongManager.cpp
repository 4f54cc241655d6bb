#include "songs/SongManager.h"

#include "shell/SettingManager.h"

void SongManager::PassTutorialSong() {
  SettingManager::SetBool(SettingManager::SettingName::TutorialPassed, true);
  SettingManager::SaveAll();
}
