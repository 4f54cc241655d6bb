/*
 * Fills one row of the file browser from a record and passes taps on to the browser. SetData picks
 * the name, icon and tint from the record's file type, passing names other than the way up through
 * ShownName and then TruncateFileName. OnClick later casts the record held by the base view again
 * and gives it to onItemSelected.
 */
#include "songs/screens/ItemFileView.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/io/Files.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "songs/screens/FileBrowser.h"
#include "ui/PopupWidgets.h"

namespace {

// Where the next UTF-8 character starts after the one at i.
std::size_t NextCharacter(const std::string& text, std::size_t i) {
  // Steps over the lead byte first, then over bytes of the form 10xxxxxx, which continue a
  // character. For a two-byte "é" at 0 the result is 2, so a cut there never splits it.
  ++i;
  while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
  return i;
}

}  // namespace

std::string ItemFileView::TruncateFileName(const std::string& fileName, bool) {
  std::size_t end = 0;
  std::size_t count = 0;
  while (end < fileName.size() && count < MAX_LENGTH_SONG_TITLE) {
    end = NextCharacter(fileName, end);
    ++count;
  }
  if (count < MAX_LENGTH_SONG_TITLE) return fileName;
  return fileName.substr(0, end) + "...";
}

std::string ItemFileView::ShownName(const ItemFileData& item) {
  // Tested before the file type, so a root shows its whole path whatever its type.
  if (item.path == engine::Files::PathRoot(item.path)) return item.path;
  if (item.fileType == ItemFileType::File) return engine::Files::FileNameWithoutExtension(item.path);
  return engine::Files::FileName(item.path);
}

void ItemFileView::SetData(std::shared_ptr<ItemBaseData> record) {
  ItemBaseView::SetData(record);
  // A null record or one of another kind ends here, with the label and icon left as they were.
  auto* item = dynamic_cast<ItemFileData*>(record.get());
  if (!item) return;
  engine::Text* label = title.Get();
  engine::Image* picture = icon.Get();
  // Starts with the values for the way up; files and folders overwrite the name and sprite below.
  std::string name = kUpTitle;
  std::string sprite = spriteUp;
  engine::Color color = colorFolder;
  if (item->fileType != ItemFileType::Up) {
    name = TruncateFileName(ShownName(*item), true);
    const bool file = item->fileType == ItemFileType::File;
    sprite = file ? spriteFile : spriteFolder;
    color = file ? colorFile : colorFolder;
  }
  if (label) {
    label->SetText(name);
    label->SetColor(color);
  }
  if (picture) {
    picture->SetSprite(popupkit::Sprite(sprite));
    picture->SetColor(color);
    // The kit's arrow points right; the way up points back.
    picture->gameObject()->transform().SetLocalRotation(item->fileType == ItemFileType::Up ? kUpRotation : 0.0f);
  }
}

void ItemFileView::OnClick() {
  auto item = std::dynamic_pointer_cast<ItemFileData>(data);
  // A copy: the browser's reload may hand this row a new handler while this one runs.
  auto selected = onItemSelected;
  if (item && selected) selected(item);
}
