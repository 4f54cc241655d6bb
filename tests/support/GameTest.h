#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/headless/HeadlessHost.h"
#include "support/Executable.h"

namespace testsupport {

// A fresh engine (and so a fresh game: its process-wide state lives in the engine) with its
// persistent data in a temporary folder.
class GameTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Ends this engine and starts a new one on the same data folder (a relaunch of the game).
  void Relaunch();
  void StartEngine();

  ::TempFolder data;
  std::unique_ptr<platform::HeadlessHost> host;
};

// The same on the assets the game ships with.
class ShippedAssetsGameTest : public GameTest {
 protected:
  void SetUp() override;
  void TearDown() override;
};

}  // namespace testsupport
