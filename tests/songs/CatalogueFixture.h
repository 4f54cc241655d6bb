#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/audio/AudioSource.h"
#include "engine/io/Files.h"
#include "engine/storage/Paths.h"
#include "shell/GameSystem.h"
#include "songs/SongManager.h"
#include "support/GameTest.h"
#include "support/MidiWriter.h"
#include "support/TempFolder.h"
#include "support/WorkerWait.h"
#include "track/SongPlayer.h"

namespace catalogue_test {

// A song record as the lists write it.
inline nlohmann::json Song(const std::string& id, int index, const std::string& category = "Vidovi",
                           const std::string& unlock = "Free", int price = 0) {
  return {{"id", id},
          {"index", index},
          {"itemType", 0},
          {"name", "Song " + id},
          {"fileData", id},
          {"fileAudio", id + ".mp3"},
          {"unlockType", unlock},
          {"price", price},
          {"category", category},
          {"enabled", true},
          {"offlineData", true},
          {"offlineAudio", true}};
}

// A small chart with two lane notes.
inline std::vector<std::uint8_t> ChartBytes() {
  testing_support::MidiWriter w(1, 480);
  const int t = w.AddTrack();
  w.Note(t, 0, 120, 96, 90);
  w.Note(t, 480, 120, 98, 90);
  return w.Bytes();
}

// Bytes that start like an MP3 file (an ID3 tag header and padding) but decode to nothing; for
// the download tests, which need sizes or a file that only decoding can refuse.
inline std::string FakeMp3Bytes(size_t size = 4096) {
  std::string bytes = "ID3";
  bytes.resize(size, '\x01');
  return bytes;
}

// Real MP3 audio (a short tone of our own), so the song player's decoder takes it.
inline std::string Mp3Bytes() {
  auto bytes =
      engine::Files::ReadBytes(std::string(DRAVONQUIL_SOURCE_DIR) + "/tests/fixtures/audio/tone1k_stereo_48k.mp3");
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// A game whose built-in resources are a folder the test writes.
class CatalogueTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::Paths::SetAssetsPath(assets.path());
    GameSystem::currentVersion = 7;
    // The gameplay scene's song player, which loads the songs' audio.
    auto* playerObject = engine::GameObject::Create("SongPlayer");
    playerObject->AddComponent<engine::AudioSource>();
    playerObject->AddComponent<SongPlayer>();
  }
  void TearDown() override {
    GameTest::TearDown();
    engine::Paths::SetAssetsPath("");
  }

  void WriteResource(const std::string& relative, const std::string& text) {
    ASSERT_TRUE(engine::Files::WriteTextAtomic(assets / ("Resources/" + relative), text));
  }
  void WriteChart(const std::string& name) {
    auto bytes = ChartBytes();
    ASSERT_TRUE(engine::Files::WriteBytesAtomic(assets / ("Resources/Midi/" + name + ".mid"),
                                                std::vector<unsigned char>(bytes.begin(), bytes.end())));
  }
  void WriteStreamingAudio(const std::string& name) {
    ASSERT_TRUE(engine::Files::WriteTextAtomic(assets / ("StreamingAssets/" + name), Mp3Bytes()));
  }
  // Writes the list, charts and audio of its songs, and builds the catalogue until it is ready.
  void Launch(nlohmann::json list) {
    for (const char* key : {"listSongs", "tutorialSongs"}) {
      if (!list.contains(key)) continue;
      for (const auto& song : list[key]) {
        if (song.value("offlineData", false)) WriteChart(song["fileData"].get<std::string>());
        if (song.value("offlineAudio", false)) WriteStreamingAudio(song["fileAudio"].get<std::string>());
      }
    }
    WriteResource("Json/SongData_Config.json", list.dump());
    StartCatalogue();
  }
  void StartCatalogue() {
    SongManager::Initialize();
    ASSERT_TRUE(testsupport::StepUntilWorkersDone(*host, [] { return SongManager::IsReady(); }));
  }
  std::vector<std::string> Ids(const std::vector<SongRef>& songs) {
    std::vector<std::string> ids;
    for (const auto& s : songs) ids.push_back(s->id);
    return ids;
  }

  TempFolder assets;
};

}  // namespace catalogue_test
