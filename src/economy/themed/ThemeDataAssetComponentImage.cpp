/*
 * Replaces one UI image's sprite when ThemeManager announces an image record with a matching id.
 * The subscription lasts from OnEnable to OnDisable, so records announced while the component is
 * disabled do not reach it. Start looks the record up just to log its absence and applies nothing.
 */
#include "economy/themed/ThemeDataAssetComponentImage.h"

#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "shell/GameSystem.h"

void ThemeDataAssetComponentImage::OnEnable() {
  imageHandle_ =
      ThemeManager::OnThemSelectedChangeImage.Add([this](const ThemeComponentImage& data) { ChangeDataImage(data); });
}

void ThemeDataAssetComponentImage::OnDisable() {
  ThemeManager::OnThemSelectedChangeImage.Remove(imageHandle_);
  imageHandle_ = 0;
}

void ThemeDataAssetComponentImage::Start() {
  // No theme carries image records yet, so the picture set in the scene stays.
  if (!ThemeManager::GetThemeImageData(id)) {
    GameSystem::Log(engine::Format("ThemeDataAssetComponentImage: no data for object id {0}", ToText(id)),
                    LogLevel::Debug);
  }
}

void ThemeDataAssetComponentImage::ChangeDataImage(const ThemeComponentImage& data) {
  // The event carries records for other images too, so this test comes before the null check and
  // its warning.
  if (data.id != id) return;
  engine::Image* target = image.Get();
  if (!target) {
    GameSystem::Log(engine::Format("ThemeDataAssetComponentImage: image is null on object:{0} id = {1}",
                                   gameObject()->name(), ToText(id)),
                    LogLevel::Warning);
    return;
  }
  // A record without a picture leaves the present sprite in place instead of blanking the image.
  if (data.image.empty()) {
    GameSystem::Log(engine::Format("ThemeDataAssetComponentImage: no sprite data for on object:{0} id = {1}",
                                   gameObject()->name(), ToText(id)),
                    LogLevel::Debug);
    return;
  }
  target->SetSprite(data.image);
}
