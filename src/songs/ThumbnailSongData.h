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

// The thumbnail table, a data asset "ThumbnailSongData", built by tools/songs/thumbnails.py: one
// record per shipped song (its own cover, else a default cover of its kind by the song's index)
// and the default covers of cat songs and of instrumental songs, in load order.
struct ListThumbnailSongItemView {
  std::vector<ThumbnailSongData> listThumbnailSongData;
  std::vector<std::string> listThumbnailVidoviSongDataDefault;
  std::vector<std::string> listThumbnailInstrumentalSongDataDefault;

  static constexpr auto jsonFields =
      std::make_tuple(engine::JsonField("listThumbnailSongData", &ListThumbnailSongItemView::listThumbnailSongData),
                      engine::JsonField("listThumbnailVidoviSongDataDefault",
                                        &ListThumbnailSongItemView::listThumbnailVidoviSongDataDefault),
                      engine::JsonField("listThumbnailInstrumentalSongDataDefault",
                                        &ListThumbnailSongItemView::listThumbnailInstrumentalSongDataDefault));
};
