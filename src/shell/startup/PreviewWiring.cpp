/*
 * Routes preview loading to whichever song player exists when a preview is asked for, then makes
 * sure a previewer exists.
 */
#include "shell/startup/PreviewWiring.h"

#include <utility>

#include "engine/GameObject.h"
#include "engine/audio/AudioSource.h"
#include "songs/PreviewManager.h"
#include "track/SongPlayer.h"

void WirePreviews() {
  PreviewManager::hooks->loadSongForPreview = [](const SongSource& song, PreviewManager::ClipCompletion onComplete) {
    SongPlayer* player = SongPlayer::instance.Get();
    if (player) player->LoadSongForPreview(song, std::move(onComplete));
    // With no player the hook returns false and onComplete is dropped uncalled.
    return player != nullptr;
  };
  if (PreviewManager::instance.Get()) return;
  engine::GameObject* holder = engine::GameObject::Create("[@PreviewManager]");
  holder->AddComponent<engine::AudioSource>();
  holder->AddComponent<PreviewManager>();
}
