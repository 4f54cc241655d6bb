#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/Executable.h"
#include "support/Screenshot.h"

using testsupport::RunExecutable;

namespace {

constexpr const char* kPlayer = R"("Tutorial_Songs": 1, "Tutorial_Skins": 1, "Tutorial_Theme": 1, "TutorialPassed": 1,)"
                                R"( "eventCount.song_result": 3)";
// The bundle's cat, food and theme, owned, so the report lists them when the shop knows them.
constexpr const char* kOwnsBundledItems =
    R"(, "itemUnlocked.Encore_Cat": 1, "itemUnlocked.Encore_Cookie": 1, "itemUnlocked.Encore_Spring": 1)";

const std::string kBundles = DRAVONQUIL_SOURCE_DIR "/assets/StreamingAssets/AssetBundles/StandaloneLinux64";

bool Has(const nlohmann::json& list, const std::string& name) {
  return list.is_array() && std::find(list.begin(), list.end(), name) != list.end();
}

// The shipped bundle file whose name begins so, as "<name>_<hash>".
std::string ShippedHash(const std::string& name) {
  for (const auto& entry : std::filesystem::directory_iterator(kBundles)) {
    const std::string file = entry.path().filename().string();
    if (file.rfind(name + "_", 0) == 0) return file.substr(name.size() + 1);
  }
  return {};
}

struct Launch {
  testsupport::ExeResult run;
  nlohmann::json report;
};

Launch Play(const std::string& dataDir, double seconds, const std::vector<std::string>& extra) {
  const std::string report = dataDir + "/report.json";
  std::vector<std::string> args = {"--headless", "--seconds", std::to_string(seconds), "--data-dir", dataDir,
                                   "--report",   report,      "--log-level",           "warning"};
  args.insert(args.end(), extra.begin(), extra.end());
  Launch out;
  out.run = RunExecutable(DRAVONQUIL_EXE, args);
  EXPECT_EQ(out.run.exitCode, 0) << out.run.output;
  if (auto json = testsupport::ReadJsonFile(report)) out.report = *json;
  return out;
}

void WritePlayer(const TempFolder& dir, const std::string& extraInts) {
  std::ofstream(dir / "preferences.json") << R"({"int": {)" << kPlayer << extraInts << "}}";
}

// The night sky at the top of the event splash, and the default splash's sunny one.
const testsupport::Rgb kNight{43, 45, 110};

}  // namespace

TEST(ContentBundlesRun, TheBuiltInBundleBringsSongsACatAFoodAndATheme) {
  TempFolder dir;
  WritePlayer(dir, kOwnsBundledItems);
  const Launch launch = Play(dir.path(), 6, {"--deeplink", "Song_list"});
  EXPECT_NE(launch.run.output.find(
                "Load asset bundle from file:StreamingAssets/AssetBundles/StandaloneLinux64/gamecontents_"),
            std::string::npos)
      << launch.run.output;
  const nlohmann::json& report = launch.report;
  for (const char* song : {"MoonlitPaws_Encore", "StarlitNap_Encore"}) {
    SCOPED_TRACE(song);
    EXPECT_TRUE(Has(report["songs"], song)) << report["songs"].dump();
    EXPECT_TRUE(Has(report["songListRows"], song)) << report["songListRows"].dump();
  }
  const nlohmann::json& owned = report["looks"]["owned"];
  EXPECT_TRUE(Has(owned["cats"], "Encore_Cat")) << owned.dump();
  EXPECT_TRUE(Has(owned["foods"], "Encore_Cookie")) << owned.dump();
  EXPECT_TRUE(Has(owned["themes"], "Encore_Spring")) << owned.dump();
  // The start-up waited for the contents and then went on to the song list.
  EXPECT_EQ(report["finalState"], "SelectSong") << report.dump();
}

TEST(ContentBundlesRun, AnnouncedSplashIsCachedAndShownFromTheNextLaunch) {
  const std::string hash = ShippedHash("splash");
  ASSERT_EQ(hash.size(), 32u);
  TempFolder dir;
  WritePlayer(dir, "");
  const std::string config = dir / "remote.json";
  const nlohmann::json splash = {{"assets",
                                  {{{"platform", "StandaloneLinux64"},
                                    {"contentType", "GameSplash"},
                                    {"timeStamp", 2},
                                    {"requiredBuild", 0},
                                    {"url", "splash"},
                                    {"hash", hash},
                                    {"crc", 0},
                                    {"offline", true}}}}};
  std::ofstream(config) << nlohmann::json{{"update_content_assets", splash}}.dump();

  // The first launch learns of the splash only once remote configuration is ready: too late for
  // its own splash, so it keeps the record for the next one.
  const std::string firstShot = dir / "first.png";
  const Launch first = Play(dir.path(), 4, {"--remote-config", config, "--screenshot", firstShot + "@30"});
  EXPECT_NE(first.run.output.find("No update splash"), std::string::npos) << first.run.output;
  EXPECT_TRUE(std::filesystem::exists(dir / "updatedAssetInfo.json"));
  testsupport::Shot before(firstShot);
  ASSERT_TRUE(before.surface);
  EXPECT_FALSE(testsupport::Shot::Near(before.At(540, 40), kNight, 30));

  const std::string secondShot = dir / "second.png";
  const Launch second = Play(dir.path(), 5, {"--remote-config", config, "--screenshot", secondShot + "@30"});
  EXPECT_NE(second.run.output.find("Load cached asset info:"), std::string::npos) << second.run.output;
  EXPECT_NE(second.run.output.find("Update splash screen"), std::string::npos) << second.run.output;
  testsupport::Shot after(secondShot);
  ASSERT_TRUE(after.surface);
  EXPECT_TRUE(testsupport::Shot::Near(after.At(540, 40), kNight, 30));
  // The progress bar is still drawn over the picture.
  EXPECT_GT(after.Count(140, 1700, 800, 60, {0x7a, 0x5a, 0x58}, 40, 4) +
                after.Count(140, 1700, 800, 60, {0x3b, 0x26, 0x30}, 40, 4),
            0);
}
