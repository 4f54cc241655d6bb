#pragma once

// Registers the game's scenes ("Splash", "Main", ...) with the engine; the executable and the
// tests call it once before loading the start scene.
void RegisterGameScenes();

// The scene the game starts in.
inline constexpr const char* kStartSceneName = "Splash";
