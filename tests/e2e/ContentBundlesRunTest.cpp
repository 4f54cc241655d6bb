#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/Executable.h"
#include "support/Screenshot.h"

using testsupport::HeadlessRun;

namespace {

// The bundle's cat, food and theme, owned, so the report lists them when the shop knows them.
const nlohmann::json kOwnsBundledItems = {
    {"itemUnlocked.Encore_Cat", 1}, {"itemUnlocked.Encore_Cookie", 1}, {"itemUnlocked.Encore_Spring", 1}};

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

HeadlessRun Play(const TempFolder& dir, double seconds, const std::vector<std::string>& extra) {
  return testsupport::RunHeadless(DRAVONQUIL_EXE, dir.path(), seconds, extra, "warning");
}

// A player past the tutorials with three results.
void WritePlayer(const TempFolder& dir, const nlohmann::json& extraInts) {
  testsupport::WritePreferences(dir.path(), testsupport::PlayerPastTutorials(extraInts));
}

// The night sky at the top of the event splash, and the default splash's sunny one.
const testsupport::Rgb kNight{43, 45, 110};

}  // namespace

TEST(ContentBundlesRun, TheBuiltInBundleBringsSongsACatAFoodAndATheme) {
  TempFolder dir;
  WritePlayer(dir, kOwnsBundledItems);
  const HeadlessRun launch = Play(dir, 6, {"--deeplink", "Song_list"});
  EXPECT_NE(
      launch.output.find("Load asset bundle from file:StreamingAssets/AssetBundles/StandaloneLinux64/gamecontents_"),
      std::string::npos)
      << launch.output;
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
  WritePlayer(dir, {});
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
  const HeadlessRun first = Play(dir, 4, {"--remote-config", config, "--screenshot", firstShot + "@30"});
  EXPECT_NE(first.output.find("No update splash"), std::string::npos) << first.output;
  EXPECT_TRUE(std::filesystem::exists(dir / "updatedAssetInfo.json"));
  testsupport::Shot before(firstShot);
  ASSERT_TRUE(before.surface);
  EXPECT_FALSE(testsupport::Shot::Near(before.At(540, 40), kNight, 30));

  const std::string secondShot = dir / "second.png";
  const HeadlessRun second = Play(dir, 5, {"--remote-config", config, "--screenshot", secondShot + "@30"});
  EXPECT_NE(second.output.find("Load cached asset info:"), std::string::npos) << second.output;
  EXPECT_NE(second.output.find("Update splash screen"), std::string::npos) << second.output;
  testsupport::Shot after(secondShot);
  ASSERT_TRUE(after.surface);
  EXPECT_TRUE(testsupport::Shot::Near(after.At(540, 40), kNight, 30));
  // The progress bar is still drawn over the picture.
  EXPECT_GT(after.Count(140, 1700, 800, 60, {0x7a, 0x5a, 0x58}, 40, 4) +
                after.Count(140, 1700, 800, 60, {0x3b, 0x26, 0x30}, 40, 4),
            0);
}
