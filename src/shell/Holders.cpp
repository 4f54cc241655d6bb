/*
 * Makes the music object outlive scene loads without claiming a singleton slot.
 */
#include "shell/Holders.h"

#include "engine/GameObject.h"

void MusicPlayer::Awake() {
  engine::GameObject::DontDestroyOnLoad(gameObject());
}
