#pragma once

#include <functional>

// Registers the game's scenes ("Splash", "Main", ...) with the engine; the executable and the
// tests call it once before loading the start scene.
void RegisterGameScenes();

// Extra content the main scene builds after its own objects (the executable's demonstration
// content while the menus do not exist).
void SetMainSceneExtras(std::function<void()> extras);

// The scene the game starts in.
inline constexpr const char* kStartSceneName = "Splash";
