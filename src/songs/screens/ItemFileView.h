#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Math.h"
#include "engine/Object.h"
#include "songs/ItemBaseView.h"

namespace engine {
class Image;
class Text;
}  // namespace engine
class ItemFileData;

// A row of the file browser: an icon and a name, tinted by the row's kind.
class ItemFileView : public ItemBaseView {
 public:
  static constexpr std::size_t MAX_LENGTH_SONG_TITLE = 40;
  static inline const std::string kUpTitle = "Go Up";
  static constexpr float kUpRotation = 90.0f;

  engine::Ref<engine::Text> title;
  engine::Ref<engine::Image> icon;
  std::string spriteFile = "UI/Icons/MusicNote";
  std::string spriteFolder = "UI/Icons/Folder";
  std::string spriteUp = "UI/Icons/Arrow";
  engine::Color colorFile = engine::Color::FromRgb(0x4A2F3C);
  engine::Color colorFolder = engine::Color::FromRgb(0xE2692A);
  std::function<void(std::shared_ptr<ItemFileData>)> onItemSelected;

  bool WantsUpdate() const override { return false; }
  void SetData(std::shared_ptr<ItemBaseData> record) override;
  void OnClick();

  // Names of MAX_LENGTH_SONG_TITLE characters (not bytes) or more become their first that many
  // characters and "..."; inBrowser changes nothing.
  static std::string TruncateFileName(const std::string& fileName, bool inBrowser);
  // The name a row shows: a root that is its own path whole, else the file name (a chart's
  // without its extension).
  static std::string ShownName(const ItemFileData& item);
};
