/*
 * Takes the songs marked as downloads through the full route from catalogue record to loaded chart
 * and audio. SetUp rewrites each record's three addresses to the loopback server and launches the
 * catalogue with that reduced list; the test then loads the songs one after another by the ids
 * collected on the way.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "engine/io/Files.h"
#include "engine/net/Reachability.h"
#include "shell/SettingManager.h"
#include "songs/CatalogueFixture.h"
#include "songs/DownloadManager.h"
#include "support/LoopbackHttpServer.h"
#include "track/SongPlayer.h"
#include "track/chart/Wexo_MidiLoader.h"

using catalogue_test::CatalogueTest;
using nlohmann::json;

namespace {

// The songs that ship as downloads, served from the folder the content pipeline writes, with their
// records taken from the built-in song list and pointed at this server.
class DownloadableSongsTest : public CatalogueTest {
 protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    SettingManager::SetBool(SettingManager::SettingName::TutorialPassed, true);
    const std::string folder = std::string(DRAVONQUIL_SOURCE_DIR) + "/tests/fixtures/songs-server/";
    auto config =
        engine::Files::ReadText(std::string(DRAVONQUIL_SOURCE_DIR) + "/assets/Resources/Json/SongData_Config.json");
    ASSERT_TRUE(config);
    json list = json::parse(*config);
    json songs = json::array();
    for (auto song : list["listSongs"]) {
      // A record without the flag counts as offline and is skipped.
      if (song.value("offlineAudio", true)) continue;
      for (const char* key : {"fileData", "fileAudio", "filePreview"}) {
        std::string address = song[key].get<std::string>();
        // Keeps what follows the last slash, so "songs/tune.mid" gives "tune.mid". Without a
        // slash, rfind returns npos, adding 1 wraps to 0, and the whole text is kept.
        std::string file = address.substr(address.rfind('/') + 1);
        auto bytes = engine::Files::ReadBytes(folder + file);
        ASSERT_TRUE(bytes) << file;
        server.Serve("/" + file, std::string(bytes->begin(), bytes->end()));
        song[key] = server.Url("/" + file);
      }
      ids.push_back(song["id"].get<std::string>());
      songs.push_back(song);
    }
    // With no songs the test's loop would run zero times and pass without checking anything.
    ASSERT_FALSE(songs.empty());
    Launch(json{{"listSongs", songs}});
  }

  // Frames with no time passing, so the download watchdog does not race the loopback server.
  bool WaitForNetwork(const std::function<bool()>& done) {
    // The limit is taken from the machine's clock, because frames stepped with 0.0 never bring
    // game time to a deadline.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      host->StepWith(0.0);
      std::this_thread::yield();
    }
    return done();
  }

  testsupport::LoopbackHttpServer server;
  engine::Reachability::ScopedOverride online{engine::Reachability::Status::ViaLocalNetwork};
  std::vector<std::string> ids;
};

TEST_F(DownloadableSongsTest, RealSongFilesDownloadAndLoadForPlay) {
  for (const std::string& id : ids) {
    auto song = SongManager::GetSongById(id);
    ASSERT_TRUE(song) << id;
    std::optional<bool> done;
    SongManager::LoadSongForPlaying(song, [&](bool ok) { done = ok; });
    ASSERT_TRUE(WaitForNetwork([&] { return done.has_value(); })) << id;
    EXPECT_TRUE(*done) << id;
    EXPECT_TRUE(SongManager::IsDataAvailable(*song)) << id;
    EXPECT_TRUE(SongManager::IsAudioAvailable(*song)) << id;
    // Loader and player each expose a single loaded id, so they are checked before the next song
    // replaces it.
    EXPECT_EQ(Wexo_MidiLoader::loadedSongId(), id);
    EXPECT_FALSE(Wexo_MidiLoader::GetNoteData().empty()) << id;
    EXPECT_EQ(SongPlayer::loadedSongId, id);
  }
}

}  // namespace
