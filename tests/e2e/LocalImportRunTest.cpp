#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/Executable.h"

using testsupport::HeadlessRun;

namespace {

// Pixels on the 1080x1920 screen: the song list's category bar (swiped to its end, where the local
// tab is) and its first row, the import entry; the browser's first and second rows.
const std::string kTabsSwipe = "1000,317,100,317@3.6";
const std::string kLocalTab = "840,317";
const std::string kImportRow = "540,538";
const std::string kBrowserRow1 = "540,366";
const std::string kBrowserRow2 = "540,538";

bool Has(const nlohmann::json& list, const std::string& name) {
  return list.is_array() && std::find(list.begin(), list.end(), name) != list.end();
}

bool Shown(const nlohmann::json& screens, const std::string& name) {
  return std::any_of(screens.begin(), screens.end(), [&](const nlohmann::json& s) { return s["screen"] == name; });
}

// A tester past the tutorials, in admin mode (the local tab shows), today's daily reward taken,
// with `ints` and `texts` added; the launch opens the song list.
HeadlessRun Play(const TempFolder& dir, const nlohmann::json& ints, const nlohmann::json& texts,
                 std::vector<std::string> args) {
  nlohmann::json prefs = testsupport::WithDailyRewardTaken(testsupport::PlayerPastTutorials(ints));
  prefs["int"]["AdminMode"] = 1;
  for (const auto& [key, value] : texts.items()) prefs["string"][key] = value;
  testsupport::WritePreferences(dir.path(), prefs);
  args.insert(args.begin(), {"--deeplink", "Song_list"});
  return testsupport::RunHeadless(DRAVONQUIL_EXE, dir.path(), 8, args);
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
  const HeadlessRun run = Play(dir, {}, {},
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
  const HeadlessRun run =
      Play(dir, {}, {}, {"--swipe", kTabsSwipe, "--tap", kLocalTab + "@4.2", "--tap", kImportRow + "@5"});
  EXPECT_TRUE(run.report["localSongs"].empty()) << run.report.dump();
  EXPECT_EQ(run.report["songListRows"], nlohmann::json::array({"ImportSong"}));
}

// With the setting off the entry opens the in-game browser over the storage roots; the player opens
// the folder and taps the song, which is imported and listed; the folder is remembered.
TEST(LocalImportRun, TheInGameBrowserOpensTheFolderAndImportsTheTappedSong) {
  TempFolder dir;
  const std::string music = MakeSongFolder(dir);
  const HeadlessRun run = Play(dir, {{"NativeFileBrowser", 0}}, {{"StandInStorage.paths", music}},
                               {"--swipe", kTabsSwipe, "--tap", kLocalTab + "@4.2", "--tap", kImportRow + "@5", "--tap",
                                kBrowserRow1 + "@5.8", "--tap", kBrowserRow2 + "@6.6"});
  EXPECT_TRUE(Shown(run.report["screens"], "FileBrowser")) << run.report["screens"].dump();
  EXPECT_TRUE(Has(run.report["localSongs"], "a_imported")) << run.report.dump();
  EXPECT_TRUE(Has(run.report["songListRows"], "a_imported")) << run.report.dump();
  EXPECT_EQ(run.prefs["string"]["current_directory"], music);
}

}  // namespace
