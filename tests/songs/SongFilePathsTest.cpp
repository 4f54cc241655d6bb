/*
 * Checks which chart and audio files the game opens for a song, and what it logs when it refuses
 * one. Tests plant files inside and outside the game's folders, start a catalogue whose list names
 * them, and load songs while stepping the host until the workers answer. Songs from the list are
 * held to the game's folders, whereas those added through AddLocalSong may use absolute paths but
 * must still be regular files within a size limit. The last test covers what a relaunch does with
 * half-finished downloads.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <string>

#include "engine/io/Files.h"
#include "engine/storage/Paths.h"
#include "songs/CatalogueFixture.h"
#include "songs/DownloadManager.h"
#include "track/SongPlayer.h"
#include "track/chart/Wexo_MidiLoader.h"

using catalogue_test::CatalogueTest;
using catalogue_test::ChartBytes;
using catalogue_test::Mp3Bytes;
using catalogue_test::Song;
using nlohmann::json;

namespace {

class SongFilePaths : public CatalogueTest {
 protected:
  // A built-in song to show the catalogue works, and records naming files outside their folders.
  // Launch would write those files where the records point, so the list is written by hand.
  void LaunchWith(const std::vector<json>& hostile) {
    WriteChart("a");
    WriteStreamingAudio("a.mp3");
    // Song "a" takes index 0 and the given records follow from 1 in their order. The list must be
    // on disk before StartCatalogue is called.
    json list = {{"listSongs", json::array({Song("a", 0)})}};
    int index = 1;
    for (json song : hostile) {
      song["index"] = index++;
      list["listSongs"].push_back(song);
    }
    WriteResource("Json/SongData_Config.json", list.dump());
    StartCatalogue();
  }
  void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // A failed assertion leaves only this helper, not the test that called it.
    ASSERT_TRUE(engine::Files::WriteBytesAtomic(path, std::vector<unsigned char>(bytes.begin(), bytes.end())));
  }
  // Loads the song's chart and audio for playing; whether the load succeeded.
  bool LoadForPlaying(const SongRef& song) {
    // Empty until the callback runs, which tells a load that failed from one that never answered.
    // The callback writes to this local, so the function waits for it before returning.
    std::optional<bool> done;
    SongManager::LoadSongForPlaying(song, [&](bool ok) { done = ok; });
    EXPECT_TRUE(testsupport::StepUntilWorkersDone(*host, [&] { return done.has_value(); }));
    return done.value_or(false);
  }
  json WithChart(const std::string& id, const std::string& fileData) {
    json song = Song(id, 0);
    // The record is otherwise an ordinary one, so the chart path is the only thing that can get it
    // refused.
    song["fileData"] = fileData;
    return song;
  }
};

}  // namespace

TEST_F(SongFilePaths, ListChartsOutsideTheMidiFolderAreRefusedAndNeverRead) {
  // Real charts, so a read would succeed: only the path check stands in the way.
  WriteBytes(data / "outside.mid", ChartBytes());
  WriteBytes(assets / "Resources/Other/beside.mid", ChartBytes());
  struct Case {
    const char* id;
    std::string fileData;
    const char* logged;
  };
  // The first names its planted file in full. The second is relative and has no extension: from
  // the midi folder, "../Other/beside" leads to Resources/Other/beside.mid.
  const Case cases[] = {
      {"absolute", data / "outside.mid", "the path is absolute"},
      {"climbing", "../Other/beside", "the path climbs out of the folder"},
  };
  std::vector<json> songs;
  for (const auto& c : cases) songs.push_back(WithChart(c.id, c.fileData));
  LaunchWith(songs);
  // An ordinary song loads first, which shows that the catalogue works and that the refusals below
  // come from the paths.
  ASSERT_TRUE(LoadForPlaying(SongManager::GetSongById("a")));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    // Cleared for each case, so a message left by the one before can't satisfy the checks.
    host->log().Clear();
    SongRef song = SongManager::GetSongById(c.id);
    ASSERT_TRUE(song);
    EXPECT_FALSE(LoadForPlaying(song));
    EXPECT_NE(Wexo_MidiLoader::loadedSongId(), c.id);
    EXPECT_TRUE(host->log().Contains(engine::Log::Level::Error, "Refused the name \"" + c.fileData + "\""));
    EXPECT_TRUE(host->log().Contains(engine::Log::Level::Error, c.logged));
  }
}

TEST_F(SongFilePaths, AListSongMarkedLocalIsNoImportAndItsAbsoluteChartIsNeverRead) {
  // A real chart and audio, so a read would succeed: only the import check stands in the way.
  WriteBytes(data / "outside.mid", ChartBytes());
  ASSERT_TRUE(engine::Files::WriteTextAtomic(data / "outside.mp3", Mp3Bytes()));
  json marked = WithChart("marked", data / "outside.mid");
  // The list can set this flag, but it doesn't make the song an import; only AddLocalSong does
  // that.
  marked["isLocal"] = true;
  LaunchWith({marked});
  host->log().Clear();
  EXPECT_FALSE(LoadForPlaying(SongManager::GetSongById("marked")));
  EXPECT_NE(Wexo_MidiLoader::loadedSongId(), "marked");
  EXPECT_TRUE(host->log().Contains(
      engine::Log::Level::Error,
      "Can not load midi file: marked is not an imported song and names a chart outside the game's folders"));
  // The same files, imported by the player, are read where the player chose.
  SongRef imported = SongManager::AddLocalSong(data / "outside.mid", data / "outside.mp3");
  ASSERT_TRUE(imported);
  EXPECT_TRUE(LoadForPlaying(imported));
  EXPECT_EQ(Wexo_MidiLoader::loadedSongId(), imported->id);
}

TEST_F(SongFilePaths, ListAudioStaysInTheStreamingFolderAndOnlyImportedSongsUseAbsolutePaths) {
  LaunchWith({});
  const std::string streaming = engine::Paths::streamingAssetsPath();
  struct Case {
    const char* fileAudio;
    bool isLocal;
    bool imported;
    std::string location;
    const char* logged;
  };
  // An empty location means refused. "sub/./a.mp3" is tidied to "sub/a.mp3", while
  // "sub/../../a.mp3" goes down one folder and up two, ending above the start. An absolute path
  // needs imported as well as isLocal, and even an imported song may not climb with a relative
  // one.
  const Case cases[] = {
      {"a.mp3", false, false, streaming + "/a.mp3", nullptr},
      {"sub/./a.mp3", false, false, streaming + "/sub/a.mp3", nullptr},
      {"../../../../etc/passwd", false, false, "", "the path climbs out of the folder"},
      {"sub/../../a.mp3", false, false, "", "the path climbs out of the folder"},
      {"/etc/passwd", false, false, "", "the path is absolute"},
      {"/home/player/Music/mine.mp3", true, true, "/home/player/Music/mine.mp3", nullptr},
      {"/etc/passwd", true, false, "", "is not an imported song and names audio outside the game's folders"},
      {"../mine.mp3", true, true, "", "the path climbs out of the folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fileAudio);
    host->log().Clear();
    SongSource song;
    song.id = "s";
    // Song and preview share one path, so both calls below must give the same answer whichever
    // field they read.
    song.fileAudio = song.filePreview = c.fileAudio;
    song.isLocal = c.isLocal;
    song.imported = c.imported;
    song.offlineAudio = true;
    EXPECT_EQ(SongPlayer::GetAudioLocation(song, false), c.location);
    EXPECT_EQ(SongPlayer::GetAudioLocation(song, true), c.location);
    if (c.logged) {
      // Each of the two calls logs its own refusal.
      EXPECT_EQ(host->log().Count(c.logged), 2);
    } else {
      EXPECT_FALSE(host->log().Contains(engine::Log::Level::Error, "Refused"));
    }
  }
}

TEST_F(SongFilePaths, AudioOutsideTheStreamingFolderIsNotLoaded) {
  LaunchWith({});
  // Playable audio beside the streaming folder: a load that reached it would succeed.
  ASSERT_TRUE(engine::Files::WriteTextAtomic(assets / "outside.mp3", Mp3Bytes()));
  SongSource song;
  song.id = "outside";
  song.fileAudio = "../outside.mp3";
  song.offlineAudio = true;
  std::optional<bool> done;
  // Goes straight to the audio player, so no chart takes part and the result rests on the audio
  // path alone.
  SongPlayer::instance->LoadSongForPlaying(song, [&](bool ok) { done = ok; });
  ASSERT_TRUE(testsupport::StepUntilWorkersDone(*host, [&] { return done.has_value(); }));
  EXPECT_FALSE(*done);
  EXPECT_NE(SongPlayer::loadedSongId, "outside");
  EXPECT_TRUE(host->log().Contains(engine::Log::Level::Error, "Refused the name \"../outside.mp3\""));
}

TEST_F(SongFilePaths, AnImportedChartThatIsAFifoIsRefusedWithoutBlocking) {
  LaunchWith({});
  const std::string fifo = data / "song.mid";
  // Opening a FIFO for reading normally blocks until someone writes to it, and nobody does here.
  // The loader has to look at the kind of file first, or the load would hang.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Adding the song succeeds although its chart is a FIFO and its mp3 doesn't exist; the refusal
  // comes only on loading.
  SongRef song = SongManager::AddLocalSong(fifo, data / "song.mp3");
  ASSERT_TRUE(song);
  EXPECT_FALSE(LoadForPlaying(song));
  // Shown from the data folder: logs carry no home folder.
  EXPECT_TRUE(host->log().Contains(engine::Log::Level::Error, "Cannot read song.mid: it is a FIFO"));
}

TEST_F(SongFilePaths, AStoredCurrentSongWhoseChartIsAFifoDoesNotHoldTheNextLaunch) {
  LaunchWith({});
  const std::string fifo = data / "stored.mid";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  SongRef stored = SongManager::AddLocalSong(fifo, data / "stored.mp3");
  ASSERT_TRUE(stored);
  // Keeps the song as the current one beyond this run, so the next launch meets the FIFO by
  // itself.
  SongManager::SetCurrentSong(stored, true);
  Relaunch();
  // Set again between the relaunch and the start of the catalogue, whose list with song "a" lies
  // in this folder.
  engine::Paths::SetAssetsPath(assets.path());
  StartCatalogue();
  EXPECT_TRUE(host->log().Contains(engine::Log::Level::Error, "Cannot read stored.mid: it is a FIFO"));
  // The launch falls back to the first song of the list.
  EXPECT_EQ(SongManager::GetCurrentSongNotNull()->id, "a");
}

TEST_F(SongFilePaths, AnOversizedImportedChartIsRefused) {
  LaunchWith({});
  const std::string big = data / "big.mid";
  // 4 * 1024 * 1024 is 4194304 bytes, the limit itself; the one byte more makes this the smallest
  // size that is refused.
  ASSERT_TRUE(engine::Files::WriteTextAtomic(big, std::string(4u * 1024u * 1024u + 1u, 'M')));
  SongRef song = SongManager::AddLocalSong(big, data / "big.mp3");
  ASSERT_TRUE(song);
  EXPECT_FALSE(LoadForPlaying(song));
  EXPECT_TRUE(host->log().Contains(engine::Log::Level::Error,
                                   "Cannot read big.mid: it is 4194305 bytes, over the limit of 4194304"));
}

TEST_F(SongFilePaths, DownloadsLeftUnfinishedByAKillAreRemovedAtTheNextLaunch) {
  const std::string songs = data / "Songs";
  // The unfinished files carry a number and ".part" after the final name. b.mid.12.part lies
  // beside a finished b.mid, so the cleanup has to go by the ending and leave the finished file
  // alone.
  const std::vector<std::string> leftovers = {songs + "/a.mp3.3.part", songs + "/b.mid.12.part"};
  const std::vector<std::string> kept = {songs + "/b.mid", songs + "/c.mp3"};
  for (const auto& path : leftovers) ASSERT_TRUE(engine::Files::WriteTextAtomic(path, "half"));
  for (const auto& path : kept) ASSERT_TRUE(engine::Files::WriteTextAtomic(path, "whole"));
  Relaunch();
  EXPECT_TRUE(DownloadManager::CheckDownloadedData("b"));
  for (const auto& path : leftovers) {
    EXPECT_FALSE(engine::Files::Exists(path)) << path;
    // Cutting off the folder and its slash leaves the bare name, so the log is expected to say
    // "Songs/a.mp3.3.part" and not the full path.
    EXPECT_TRUE(host->log().Contains("Removed the unfinished download Songs/" + path.substr(songs.size() + 1)));
  }
  for (const auto& path : kept) EXPECT_TRUE(engine::Files::Exists(path)) << path;
}
