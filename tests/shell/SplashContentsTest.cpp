/*
 * Runs the real start scene with the shipped assets and checks that the game contents are in place
 * before the home state is reached. One test takes the plain path; the other announces a download
 * that stalls, and expects the splash to wait, give up after the stall limit and fall back to the
 * built-in bundle. Progress is read from AssetBundleLoader, SongManager, StatesManager and the
 * log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/bundles/AssetBundle.h"
#include "engine/io/Files.h"
#include "shell/StatesManager.h"
#include "shell/startup/GameScenes.h"
#include "shell/startup/SplashScene.h"
#include "songs/AssetBundleLoader.h"
#include "songs/SongManager.h"
#include "support/GameTest.h"
#include "support/LoopbackHttpServer.h"
#include "support/WorkerWait.h"

using GameState = StatesManager::GameState;

namespace {

class SplashContentsTest : public testsupport::ShippedAssetsGameTest {
 protected:
  void TearDown() override {
    // Bundles are released before the base class takes the game down, so none stays loaded for the
    // next test.
    engine::AssetBundle::UnloadAllAssetBundles(false);
    ShippedAssetsGameTest::TearDown();
  }
  // Polled from the first frames on, when the manager may not exist yet, so the pointer is tested
  // before it is used.
  bool AtHome() const { return StatesManager::instance.Get() && StatesManager::instance->gameState == GameState::Home; }
};

}  // namespace

TEST_F(SplashContentsTest, ShippedContentsReachTheCatalogueAndTheShopBeforeHome) {
  ASSERT_TRUE(host->LoadScene(kStartSceneName));
  ASSERT_TRUE(host->StepUntil([this] { return AtHome(); }, 1200));
  EXPECT_TRUE(AssetBundleLoader::GameContentUpdated.value());
  EXPECT_TRUE(SongManager::GetSongById("MoonlitPaws_Encore"));
  EXPECT_TRUE(SongManager::GetSongById("StarlitNap_Encore"));
  EXPECT_FALSE(host->log().Contains(engine::Log::Level::Error, "Can not load asset bundle"));
  // No splash is announced: the step is over and the default picture stayed.
  EXPECT_TRUE(AssetBundleLoader::GameSplashUpdated.value());
  EXPECT_TRUE(host->log().Contains(engine::Log::Level::Error, "No asset info for GameSplash"));
}

TEST_F(SplashContentsTest, StalledContentsDownloadHoldsTheSplashUntilTheBuiltInBundleTakesOver) {
  testsupport::LoopbackHttpServer server;
  server.ServePaced("/contents", std::string(4096, 'x'), {16});
  const std::string record = R"({"assets":[{"platform":"StandaloneLinux64","contentType":"GameContents",)"
                             R"("timeStamp":9,"requiredBuild":0,"url":")" +
                             server.Url("/contents") +
                             R"(","hash":"0123456789abcdef0123456789abcdef","crc":0,)"
                             R"("offline":false}]})";
  // The record must be in the loader's cache before the scene loads, so that start-up finds a
  // download to make.
  ASSERT_TRUE(engine::Files::WriteTextAtomic(AssetBundleLoader::GetCachedPath(), record));
  std::vector<std::string> statuses;
  // Added before the scene loads, because the first status is the one compared below.
  SplashScene::OnStatusUpdate.Add([&statuses](const std::string& s) { statuses.push_back(s); });

  ASSERT_TRUE(host->LoadScene(kStartSceneName));
  // Waits until the request has reached the server, so the frames below are counted against a
  // running download.
  ASSERT_TRUE(testsupport::StepTimelessUntil(*host, [&server] { return server.Hits("/contents") > 0; }));
  // Well past the minimum splash time, the splash still waits for the contents.
  host->Step(240);
  EXPECT_FALSE(AtHome());
  EXPECT_FALSE(AssetBundleLoader::GameContentUpdated.value());
  ASSERT_FALSE(statuses.empty());
  EXPECT_EQ(statuses.front(), "Updating game contents");

  // Jumps past the stall limit at once, with half a second to spare, so the test need not really
  // wait.
  host->AdvanceRealTime(AssetBundleLoader::kStallSeconds + 0.5);
  ASSERT_TRUE(testsupport::StepUntilWorkersDone(*host, [this] { return AtHome(); }));
  EXPECT_TRUE(SongManager::GetSongById("MoonlitPaws_Encore"));
  EXPECT_TRUE(host->log().Contains(engine::Log::Level::Error, "Can not load updated asset bundle for GameContents"));
  // Lets go of the held answer before the server is destroyed.
  server.Release();
}
