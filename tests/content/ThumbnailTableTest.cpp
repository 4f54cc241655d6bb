/*
 * Loads the song thumbnail table through the engine's resource loader, then checks its records and
 * looks on disk for each picture they and the two default lists name.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/io/Files.h"
#include "engine/resources/Resources.h"
#include "songs/ThumbnailSongData.h"
#include "support/GameTest.h"

namespace {

const std::string kResources = DRAVONQUIL_SOURCE_DIR "/assets/Resources/";

class ThumbnailTableTest : public testsupport::ShippedAssetsGameTest {};

// The committed table reads as the game loads it, with one record per song and pictures that ship.
TEST_F(ThumbnailTableTest, TheShippedTableLoadsWithItsDefaultsAndOneRecordPerSong) {
  auto table = engine::Resources::LoadAssetShared<ListThumbnailSongItemView>("ThumbnailSongData");
  ASSERT_TRUE(table);
  // An empty list would let the record loop below pass without checking anything.
  ASSERT_FALSE(table->listThumbnailSongData.empty());
  // Walks pointers to the two default lists, so neither is copied.
  for (const auto* defaults :
       {&table->listThumbnailVidoviSongDataDefault, &table->listThumbnailInstrumentalSongDataDefault}) {
    ASSERT_FALSE(defaults->empty());
    for (const std::string& picture : *defaults) EXPECT_TRUE(engine::Files::Exists(kResources + picture + ".png"));
  }
  std::set<std::string> ids;
  for (const ThumbnailSongData& record : table->listThumbnailSongData) {
    // insert reports false in second when the id is already in the set, so a repeated id fails at
    // its second record while the loop goes on.
    EXPECT_TRUE(ids.insert(record.id).second) << record.id << " twice";
    EXPECT_GE(record.index, 0) << record.id;
    EXPECT_TRUE(engine::Files::Exists(kResources + record.thumbnail + ".png")) << record.thumbnail;
  }
}

}  // namespace
