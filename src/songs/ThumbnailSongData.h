#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "engine/json/JsonRecord.h"

// One song's thumbnail: the picture is a sprite name.
struct ThumbnailSongData {
  std::string id;
  int index = 0;
  std::string thumbnail;

  static constexpr auto jsonFields = std::make_tuple(engine::JsonField("id", &ThumbnailSongData::id),
                                                     engine::JsonField("index", &ThumbnailSongData::index),
                                                     engine::JsonField("thumbnail", &ThumbnailSongData::thumbnail));
};

// The thumbnail table, a data asset "ThumbnailSongData".
struct ListThumbnailSongItemView {
  std::vector<ThumbnailSongData> listThumbnailSongData;

  static constexpr auto jsonFields =
      std::make_tuple(engine::JsonField("listThumbnailSongData", &ListThumbnailSongItemView::listThumbnailSongData));
};
