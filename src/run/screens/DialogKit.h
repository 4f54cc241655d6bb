#pragma once

#include <string>

#include "engine/Math.h"
#include "services/ButtonID.h"

class ButtonExtended;
class LocalizedText;
namespace engine {
class GameObject;
class Image;
class Text;
class UIWindow;
}  // namespace engine

// The pieces the dialogs around a run are built from: a dimmed window with a framed panel and its
// title, messages, the countdown ring and the game's buttons.
namespace dialogkit {

struct Dialog {
  engine::GameObject* window = nullptr;
  engine::UIWindow* uiWindow = nullptr;
  engine::GameObject* panel = nullptr;
  engine::GameObject* holder = nullptr;
  LocalizedText* title = nullptr;
  engine::Vector2 panelSize{};
};

// A hidden window over the whole screen (the dim blocks taps on the run) with a panel in it; the
// panel's position is taken in its holder, the window unless one is given.
Dialog MakeDialog(engine::GameObject* root, engine::Vector2 panelSize, engine::Vector2 panelPosition,
                  const std::string& titleKey, engine::GameObject* (*makeHolder)(engine::GameObject* window) = nullptr);
LocalizedText* Message(const Dialog& dialog, const std::string& key, engine::Vector2 position, engine::Vector2 size);

struct Countdown {
  engine::Image* fill = nullptr;
  engine::Text* label = nullptr;
};
// A ring that empties clockwise from the top around a number.
Countdown MakeCountdown(engine::GameObject* parent, engine::Vector2 position, float size);

// A kit button with a label and, when given, an icon left of it.
ButtonExtended* MakeButton(const std::string& name, engine::GameObject* parent, const std::string& sprite,
                           engine::Vector2 position, engine::Vector2 size, const std::string& key, ButtonID id,
                           const std::string& icon = std::string());
// A quiet label on a panel that takes taps, for the choice a dialog does not push.
ButtonExtended* MakeTextButton(const std::string& name, engine::GameObject* parent, engine::Vector2 position,
                               engine::Vector2 size, const std::string& key, ButtonID id);

}  // namespace dialogkit
