/*
 * Starts a headless host around each test and ends it afterwards, setting the data path before the
 * host is built and finishing a pending song load before the host goes.
 */
#include "support/GameTest.h"

#include "engine/storage/Paths.h"
#include "run/GameplayRig.h"
#include "shell/startup/GameScenes.h"
#include "shell/startup/GameWiring.h"

namespace testsupport {

void GameTest::SetUp() {
  engine::Paths::SetPersistentDataPath(data.path());
  StartEngine();
}

void GameTest::TearDown() {
  // The load is finished by stepping the host, so this must run while the host still exists.
  if (host) GameplayRig::FinishSongLoad([this] { host->Step(); });
  host.reset();
}

void GameTest::Relaunch() {
  if (host) GameplayRig::FinishSongLoad([this] { host->Step(); });
  host.reset();
  engine::Paths::SetPersistentDataPath(data.path());
  StartEngine();
}

void GameTest::StartEngine() {
  host = std::make_unique<platform::HeadlessHost>();
  RegisterGameScenes();
  // As the splash scene does at launch.
  WireGame();
}

}  // namespace testsupport

namespace testsupport {

void ShippedAssetsGameTest::SetUp() {
  // Set before the base SetUp, so the engine starts with these assets in place.
  engine::Paths::SetAssetsPath(DRAVONQUIL_SOURCE_DIR "/assets");
  GameTest::SetUp();
}

void ShippedAssetsGameTest::TearDown() {
  GameTest::TearDown();
  engine::Paths::SetAssetsPath("");
}

}  // namespace testsupport
