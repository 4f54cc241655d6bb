#include "track/SongPlayer.h"

void SongPlayer::Awake() {
  if (!instance) instance = engine::Ref<SongPlayer>(this);
}

void SongPlayer::OnDestroy() {
  if (instance.Get() == this) instance.Reset();
}

void SongPlayer::ResetEndlessModeSettingOnHomeAndRestart() {}
