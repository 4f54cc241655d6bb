/*
 * Maps three JSON documents onto song records: the built-in list, the remote control and a content
 * bundle's additions. Each struct pairs plain fields with a jsonFields table that names their
 * keys. SongManager turns the parsed records into shared catalogue entries or applies them to
 * existing ones.
 */
#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/json/JsonRecord.h"
#include "songs/SongInfo.h"

// The built-in song list ("Json/SongData_Config").
struct JsonSongData {
  // When the list cannot be read, the catalogue is built from a default record, so these names
  // become its categories.
  std::string defaultCategory = "Vidovi";
  std::string testCategory = "Test";
  std::string localCategory = "Local";
  std::vector<SongInfo> tutorialSongs;
  std::vector<SongInfo> testSongs;
  std::vector<SongInfo> listSongs;

  static constexpr auto jsonFields =
      std::make_tuple(engine::JsonField("defaultCategory", &JsonSongData::defaultCategory),
                      engine::JsonField("testCategory", &JsonSongData::testCategory),
                      engine::JsonField("localCategory", &JsonSongData::localCategory),
                      engine::JsonField("tutorialSongs", &JsonSongData::tutorialSongs),
                      engine::JsonField("testSongs", &JsonSongData::testSongs),
                      engine::JsonField("listSongs", &JsonSongData::listSongs));
};

// The song control: remote overrides, order, new songs and switches for the catalogue.
struct ListSongControl {
  // Overrides matched by id; an empty string leaves the song's own value alone.
  std::vector<SongInfo> songs;
  // Absent (nullopt) is told apart from an empty list in the log.
  std::optional<std::vector<int>> versions;
  // An id in both order lists ends up at the back, as bottomOrder is applied last.
  std::vector<std::string> topOrder;
  std::vector<std::string> bottomOrder;
  std::vector<SongInfo> newSongs;
  std::vector<std::string> enabledSongs;
  // Applied after enabledSongs, so an id in both is disabled.
  std::vector<std::string> disabledSongs;

  static constexpr auto jsonFields = std::make_tuple(
      engine::JsonField("songs", &ListSongControl::songs), engine::JsonField("versions", &ListSongControl::versions),
      engine::JsonField("topOrder", &ListSongControl::topOrder),
      engine::JsonField("bottomOrder", &ListSongControl::bottomOrder),
      engine::JsonField("newSongs", &ListSongControl::newSongs),
      engine::JsonField("enabledSongs", &ListSongControl::enabledSongs),
      engine::JsonField("disabledSongs", &ListSongControl::disabledSongs));
};

// The song list of a content bundle ("ListUpdateSongData").
struct JsonUpdateSongData {
  // Only ids new to the catalogue are added; a known song is not changed.
  std::vector<SongInfo> listSongs;

  static constexpr auto jsonFields = std::make_tuple(engine::JsonField("listSongs", &JsonUpdateSongData::listSongs));
};
