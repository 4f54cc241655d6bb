#pragma once

namespace engine {
class GameObject;
}

// Builds the popup manager's template: its own screen-space canvas above the game, holding every
// shared popup (hidden) laid out from the UI kit.
engine::GameObject* BuildPopupManagerPrefab(engine::GameObject* parent);
