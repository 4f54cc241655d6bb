#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/headless/HeadlessHost.h"
#include "support/Executable.h"

namespace testsupport {

// Puts the game's process-wide state (static managers, events, defaults) back to a fresh launch.
void ResetGameStatics();

// A fresh engine with its persistent data in a temporary folder, and fresh game statics.
class GameTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Ends this engine and starts a new one on the same data folder (a relaunch of the game).
  void Relaunch();

  ::TempFolder data;
  std::unique_ptr<platform::HeadlessHost> host;
};

}  // namespace testsupport
