#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/Executable.h"

using testsupport::RunExecutable;

namespace {

// A tester past the tutorials, in admin mode (the local tab shows), today's daily reward taken.
constexpr const char* kTester = R"("Tutorial_Songs": 1, "Tutorial_Skins": 1, "Tutorial_Theme": 1, "TutorialPassed": 1,)"
                                R"( "eventCount.song_result": 3, "AdminMode": 1,)"
                                R"( "dailyReward.progress": 1, "dailyReward.ClaimedRewardDay1": 1)";

// Pixels on the 1080x1920 screen: the song list's category bar (swiped to its end, where the local
// tab is) and its first row, the import entry; the browser's first and second rows.
const std::string kTabsSwipe = "1000,317,100,317@3.6";
const std::string kLocalTab = "840,317";
const std::string kImportRow = "540,538";
const std::string kBrowserRow1 = "540,366";
const std::string kBrowserRow2 = "540,538";

struct Played {
  nlohmann::json report;
  nlohmann::json prefs;
  std::string output;
};

bool Has(const nlohmann::json& list, const std::string& name) {
  return list.is_array() && std::find(list.begin(), list.end(), name) != list.end();
}

bool Shown(const nlohmann::json& screens, const std::string& name) {
  return std::any_of(screens.begin(), screens.end(), [&](const nlohmann::json& s) { return s["screen"] == name; });
}

Played Play(const TempFolder& dir, const std::string& extraInts, const std::string& texts,
            const std::vector<std::string>& args) {
  std::ofstream(dir / "preferences.json") << R"({"int": {)" << kTester << extraInts
                                          << R"(}, "string": {"dailyReward.nextUnlock": "12/31/9999")" << texts << "}}";
  std::vector<std::string> all = {"--headless",        "--seconds",  "8",         "--data-dir",  dir.path(), "--report",
                                  dir / "report.json", "--deeplink", "Song_list", "--log-level", "error"};
  all.insert(all.end(), args.begin(), args.end());
  auto run = RunExecutable(DRAVONQUIL_EXE, all);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  Played out;
  out.output = run.output;
  if (auto json = testsupport::ReadJsonFile(dir / "report.json")) out.report = *json;
  if (auto json = testsupport::ReadJsonFile(dir / "preferences.json")) out.prefs = *json;
  EXPECT_TRUE(out.report.is_object() && out.prefs.is_object()) << run.output;
  return out;
}

// A chart and its MP3 in a folder of their own, as a player keeps them.
std::string MakeSongFolder(const TempFolder& dir) {
  const std::string music = dir / "music";
  std::filesystem::create_directories(music);
  const std::string assets = std::string(DRAVONQUIL_SOURCE_DIR) + "/assets/";
  std::filesystem::copy_file(assets + "Music/FrereJacques_WexoCats.mid", music + "/a.mid");
  std::filesystem::copy_file(assets + "StreamingAssets/FrereJacques_WexoCats.mp3", music + "/a.mp3");
  return music;
}

// The import entry with the device picker (the setting's default): the picked chart and MP3 become
// the song "a_imported", listed right after the import entry and kept for the next launch.
TEST(LocalImportRun, ThePickedChartAndMp3AreListedAsAnImportedSong) {
  TempFolder dir;
  const std::string music = MakeSongFolder(dir);
  const Played run = Play(dir, "", "",
                          {"--pick-files", music + "/a.mid," + music + "/a.mp3", "--swipe", kTabsSwipe, "--tap",
                           kLocalTab + "@4.2", "--tap", kImportRow + "@5"});
  EXPECT_TRUE(Has(run.report["localSongs"], "a_imported")) << run.report.dump();
  const auto& rows = run.report["songListRows"];
  ASSERT_TRUE(rows.is_array() && rows.size() >= 2u) << run.report.dump();
  EXPECT_EQ(rows[0], "ImportSong");
  EXPECT_EQ(rows[1], "a_imported");
  EXPECT_TRUE(std::filesystem::exists(dir / "local_songs.json"));
}

// Without a file given the desktop has no picker: nothing is imported and the list stays.
TEST(LocalImportRun, WithNoFileGivenThePickerCancelsAndNothingIsImported) {
  TempFolder dir;
  const Played run =
      Play(dir, "", "", {"--swipe", kTabsSwipe, "--tap", kLocalTab + "@4.2", "--tap", kImportRow + "@5"});
  EXPECT_TRUE(run.report["localSongs"].empty()) << run.report.dump();
  EXPECT_EQ(run.report["songListRows"], nlohmann::json::array({"ImportSong"}));
}

// With the setting off the entry opens the in-game browser over the storage roots; the player opens
// the folder and taps the song, which is imported and listed; the folder is remembered.
TEST(LocalImportRun, TheInGameBrowserOpensTheFolderAndImportsTheTappedSong) {
  TempFolder dir;
  const std::string music = MakeSongFolder(dir);
  const Played run = Play(dir, R"(, "NativeFileBrowser": 0)", R"(, "StandInStorage.paths": ")" + music + "\"",
                          {"--swipe", kTabsSwipe, "--tap", kLocalTab + "@4.2", "--tap", kImportRow + "@5", "--tap",
                           kBrowserRow1 + "@5.8", "--tap", kBrowserRow2 + "@6.6"});
  EXPECT_TRUE(Shown(run.report["screens"], "FileBrowser")) << run.report["screens"].dump();
  EXPECT_TRUE(Has(run.report["localSongs"], "a_imported")) << run.report.dump();
  EXPECT_TRUE(Has(run.report["songListRows"], "a_imported")) << run.report.dump();
  EXPECT_EQ(run.prefs["string"]["current_directory"], music);
}

}  // namespace
