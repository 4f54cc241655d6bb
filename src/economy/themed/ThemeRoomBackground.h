#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Shared.h"

namespace engine {
class Camera;
class GameObject;
class SpriteRenderer;
class Transform;
}  // namespace engine

class BackgroundObjects;
class CatScreenPercentage;
class ThemeEffect;

// The main scene's room in the picture of the current theme, with the shelves, the sync-bar
// picture and the floor runner that follow the theme. The room is drawn as tiles, each a pixel
// rect of one backdrop picture; a theme change puts the new picture under every tile.
class ThemeRoomBackground : public engine::Component {
 private:
  struct State {
    engine::Event<bool, std::string> OnChangeGameBackground;
  };

 public:
  // What the room shows for a theme with no picture of its own, and before any theme is known.
  static constexpr const char* kDefaultPicture = "Sprites/Themes/Default/Background";
  static constexpr float kRoomPixelsPerUnit = 100.0f;
  static constexpr float kRoomWidthPixels = 1080.0f;
  static constexpr float kRoomHeightPixels = 1920.0f;
  // The picture's row (from its top) of the counter the cats' tables stand on.
  static constexpr float kCounterRowPixels = 1245.0f;
  static constexpr int kRoomSortingOrder = -1000;
  static constexpr float kRoomTilePixels = 256.0f;
  // The floor runner's bottom edge above the bottom of the view, where it has no place of its own.
  static constexpr float kFloorAboveBottom = 1.0f;

  // Shows a backdrop (true: the current theme's, false: the one named) in every enabled room.
  static constexpr engine::Shared<&State::OnChangeGameBackground> OnChangeGameBackground{};

  std::vector<engine::Ref<engine::GameObject>> listShelf;
  engine::Ref<engine::GameObject> syncBarImage;
  engine::Ref<engine::SpriteRenderer> floor;
  engine::Ref<CatScreenPercentage> characterPosition;
  // The scene's own backdrop; its floor position, when set, holds the runner.
  engine::Ref<BackgroundObjects> defaultBackground;
  std::string currentTheme = "Default";
  // The winter themes' snowfall, made on first need; off for every other theme.
  engine::Ref<ThemeEffect> winterEffect;
  static constexpr int kSnowSortingOrder = kRoomSortingOrder + 10;
  static constexpr int kSnowEmitters = 5;
  static constexpr const char* kSnowflakePicture = "Sprites/Themes/Winter/Snowflake";

  bool WantsUpdate() const override { return false; }
  void OnEnable() override;
  void OnDisable() override;

  // Cuts the tiles that cover the camera's view, scaled so the picture fills every screen shape
  // with its counter on the cats' table line.
  void LayOut(const engine::Camera& camera, float tableY);

  // Dresses the room in the backdrop of the catalogue theme with this id.
  void ShowTheme(const std::string& themeId);
  void ShowBackground(bool showCurrentTheme, const std::string& backgroundTheme);
  void UpdateBackground(const std::string& themeId);
  void HandleFloorPosition();
  void SetFloorBottom();
  void SetFloorPosition(const engine::Transform& at);
  // The shop shows the cats in the default room without the sync bar; closing it, or the theme
  // screen, brings the current theme back.
  void OnShopOpen();
  void OnShopClose();
  void OnThemeClose();
  // Shows an event's backdrop for the time being; the player's own theme stays stored.
  static void SetEventBackground(const std::optional<std::string>& themeId);

  // The picture the tiles show now.
  const std::string& picture() const { return picture_; }
  float roomScale() const { return roomScale_; }

 private:
  void ShowCurrentTheme();
  void ShowPicture(const std::string& picture);
  void ShowParts(bool shelves, bool syncBar);
  void ShowThemeEffect(bool winter);
  void BuildWinterEffect();

  std::string picture_ = kDefaultPicture;
  float roomScale_ = 1.0f;
  engine::EventHandle changeHandle_ = 0;
  engine::EventHandle loadedHandle_ = 0;
  engine::EventHandle backgroundHandle_ = 0;
  engine::EventHandle moveHandle_ = 0;
};
