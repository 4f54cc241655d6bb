/*
 * Launches the game headless for a fixed number of frames and reads from the log and the report's
 * song list which configuration values took effect. One song stands for the built-in song control
 * and another, written only into the remote file, for the remote one, so their presence in the
 * report tells the two sources apart. Each test works in its own temporary folder. Only the
 * caching test launches twice on the same data folder, and there the order matters, because the
 * second launch relies on what the first one stored.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/Executable.h"

using testsupport::ReadJsonFile;
using testsupport::RunExecutable;

namespace {

// Long enough for the start-up to reach the menu with the remote values applied.
const std::vector<std::string> kRun = {"--headless", "--frames", "240"};

// A report that cannot be read and one without songs both give an empty list. The absence of a
// song therefore means something only next to a check that another song is present.
std::vector<std::string> Songs(const std::string& report) {
  std::vector<std::string> ids;
  auto summary = ReadJsonFile(report);
  if (!summary || !summary->contains("songs")) return ids;
  for (const auto& id : (*summary)["songs"]) ids.push_back(id.get<std::string>());
  return ids;
}

bool Has(const std::vector<std::string>& ids, const std::string& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// A song control that adds one song only the remote file knows.
std::string RemoteSongControl() {
  nlohmann::json song = {{"id", "RemoteOnly_WexoCats"},
                         {"name", "Remote Only"},
                         {"category", "Instrumental"},
                         {"index", 3},
                         {"unlockType", "Free"},
                         {"level", "Easy"},
                         {"enabled", true}};
  // The control is returned as text, not as an object, because the remote file carries
  // song_control as a string value: JSON inside JSON, with its quotes escaped by the outer dump.
  nlohmann::json control = {{"versions", {1}}, {"newSongs", {song}}};
  return control.dump();
}

TEST(RemoteConfigRun, BuiltInSongControlIsAppliedWithoutARemoteFile) {
  TempFolder dir;
  std::vector<std::string> args = kRun;
  args.insert(args.end(), {"--data-dir", dir / "data", "--report", dir / "report.json"});
  auto run = RunExecutable(DRAVONQUIL_EXE, args);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("Checkpoint (Firebase not available)"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("RemoteConfig: ActivateAsync completed"), std::string::npos) << run.output;
  // A failed fetch is the expected outcome here, since no --remote-config is passed, and it must
  // not change the exit code.
  EXPECT_NE(run.output.find("fetch failed"), std::string::npos) << run.output;
  EXPECT_TRUE(Has(Songs(dir / "report.json"), "SunnyWindow_WexoCats")) << run.output;
}

TEST(RemoteConfigRun, RemoteFileValuesAreAppliedAndCachedForTheNextLaunch) {
  TempFolder dir;
  const std::string file = dir / "remote.json";
  // Two top-level keys go into the file, which is where the "fetched 2 values" checked below comes
  // from. The stream is a temporary, so the file is flushed and closed before the game starts.
  std::ofstream(file) << nlohmann::json{{"song_control", RemoteSongControl()}, {"character_per_row", 5}}.dump();
  std::vector<std::string> args = kRun;
  args.insert(args.end(), {"--data-dir", dir / "data", "--report", dir / "first.json", "--remote-config", file});
  auto run = RunExecutable(DRAVONQUIL_EXE, args);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output.find("not applied"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("Remote configuration: fetched 2 values"), std::string::npos) << run.output;
  auto songs = Songs(dir / "first.json");
  EXPECT_TRUE(Has(songs, "RemoteOnly_WexoCats")) << run.output;
  // The remote control replaces the built-in song list and does not merge with it, so the built-in
  // song has to be gone.
  EXPECT_FALSE(Has(songs, "SunnyWindow_WexoCats"));

  // Within the day the next launch answers from the cache, without the file.
  std::vector<std::string> again = kRun;
  // Same data folder, but no --remote-config, so the remote song can only come from what the first
  // launch stored. The separate report name keeps the first launch's report from being read as the
  // second's.
  again.insert(again.end(), {"--data-dir", dir / "data", "--report", dir / "second.json"});
  run = RunExecutable(DRAVONQUIL_EXE, again);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("answered from the cache"), std::string::npos) << run.output;
  EXPECT_TRUE(Has(Songs(dir / "second.json"), "RemoteOnly_WexoCats")) << run.output;
}

TEST(RemoteConfigRun, CorruptRemoteFileFallsBackToTheBuiltInValues) {
  TempFolder dir;
  const std::string file = dir / "remote.json";
  // The text breaks off after the colon, so the file exists and can be opened but does not parse.
  // This takes the parse failure path, not the one for an absent file.
  std::ofstream(file) << "{\"song_control\": ";
  std::vector<std::string> args = kRun;
  args.insert(args.end(), {"--data-dir", dir / "data", "--report", dir / "report.json", "--remote-config", file});
  auto run = RunExecutable(DRAVONQUIL_EXE, args);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("Remote configuration: fetch failed: " + file + " is not a JSON object"), std::string::npos)
      << run.output;
  EXPECT_TRUE(Has(Songs(dir / "report.json"), "SunnyWindow_WexoCats")) << run.output;
}

}  // namespace
