#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Event.h"

// The main scene's room in the picture of the current theme. The room is drawn as tiles, each a
// pixel rect of one backdrop picture; a theme change puts the new picture under every tile.
class ThemeRoomBackground : public engine::Component {
 public:
  // What the room shows for a theme with no picture of its own, and before any theme is known.
  static constexpr const char* kDefaultPicture = "Sprites/Themes/Default/Background";

  bool WantsUpdate() const override { return false; }
  void OnEnable() override;
  void OnDisable() override;

  // Dresses the room in the backdrop of the catalogue theme with this id.
  void ShowTheme(const std::string& themeId);
  // The picture the tiles show now.
  const std::string& picture() const { return picture_; }

 private:
  void ShowCurrentTheme();
  void ShowPicture(const std::string& picture);

  std::string picture_ = kDefaultPicture;
  engine::EventHandle changeHandle_ = 0;
  engine::EventHandle loadedHandle_ = 0;
};
