#include "economy/themed/ThemeRoomBackground.h"

#include "economy/ThemeManager.h"
#include "engine/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "shell/GameSystem.h"

namespace {

bool PictureExists(const std::string& picture) {
  return !picture.empty() && (engine::Resources::Exists(picture) || engine::Resources::Exists(picture + ".png"));
}

// The backdrop a theme's record names, or the Default theme's when it names none that exists.
std::string PictureOf(const std::string& themeId) {
  const auto theme = ThemeManager::GetThemeItemData(themeId);
  if (!theme) {
    GameSystem::Log("Theme " + themeId + " is not in the catalogue; the room shows the Default theme",
                    LogLevel::Warning);
    return ThemeRoomBackground::kDefaultPicture;
  }
  const std::string& named = theme->themeBackgroundTemplate;
  if (!named.empty() && !PictureExists(named)) {
    GameSystem::Log("Theme " + themeId + ": missing room picture \"" + named + "\"; the room shows the Default theme",
                    LogLevel::Warning);
    return ThemeRoomBackground::kDefaultPicture;
  }
  if (named.empty() || (named == ThemeRoomBackground::kDefaultPicture && themeId != ThemeManager::THEME_DEFAULT)) {
    GameSystem::Log("Theme " + themeId + " has no room picture of its own; the room shows the Default theme",
                    LogLevel::Debug);
    return ThemeRoomBackground::kDefaultPicture;
  }
  return named;
}

}  // namespace

void ThemeRoomBackground::OnEnable() {
  changeHandle_ = ThemeManager::OnChangeCurrentTheme.Add([this](bool showCurrentTheme, const std::string& themeId) {
    if (showCurrentTheme) {
      ShowCurrentTheme();
    } else {
      ShowTheme(themeId);
    }
  });
  loadedHandle_ = ThemeManager::OnCurrentThemeLoaded.Add([this] { ShowCurrentTheme(); });
  ShowCurrentTheme();
}

void ThemeRoomBackground::OnDisable() {
  ThemeManager::OnChangeCurrentTheme.Remove(changeHandle_);
  ThemeManager::OnCurrentThemeLoaded.Remove(loadedHandle_);
  changeHandle_ = 0;
  loadedHandle_ = 0;
}

void ThemeRoomBackground::ShowTheme(const std::string& themeId) {
  ShowPicture(PictureOf(themeId));
}

void ThemeRoomBackground::ShowCurrentTheme() {
  // Until the catalogue has loaded the room keeps the picture it was built with.
  if (const auto current = ThemeManager::CurrentTheme()) ShowTheme(current->id);
}

void ThemeRoomBackground::ShowPicture(const std::string& picture) {
  if (picture == picture_) return;
  picture_ = picture;
  for (engine::SpriteRenderer* tile : gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
    const engine::SpritePtr& old = tile->sprite;
    tile->sprite = old ? engine::Sprite::Create(picture, old->rect, old->pivot, old->pixelsPerUnit, old->border)
                       : engine::Sprite::Create(picture);
  }
}
