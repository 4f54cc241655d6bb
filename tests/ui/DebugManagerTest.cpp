/*
 * Runs the debug log view inside a headless game and checks when it shows and which log lines it
 * holds. Settings are written first; Start then creates the manager and runs one frame, after
 * which visibility is read from the view object's active flag. Later changes go through Change,
 * which sets a value and saves it by name, so the manager reacts to a named change. Log lines are
 * written straight to the engine's log and read back after a frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/ui/Text.h"
#include "shell/SettingManager.h"
#include "support/GameTest.h"
#include "ui/DebugManager.h"
#include "ui/LogView.h"

namespace {

using Setting = SettingManager::SettingName;

class DebugManagerTest : public testsupport::GameTest {
 protected:
  DebugManager* Start() {
    DebugManager* manager = DebugManager::Create();
    // The view's state is read after this frame, not straight after Create: a flag set on the
    // manager in between still counts.
    host->Step();
    return manager;
  }
  static bool ViewShown(const DebugManager* m) { return m->debugLogs.Get()->activeSelf(); }
  static void Change(Setting name, bool on) {
    SettingManager::SetBool(name, on);
    // The saved name matters: saving admin mode leaves the view alone, while saving the log
    // setting makes it look at both settings again.
    SettingManager::SaveSettings({name});
  }
};

TEST_F(DebugManagerTest, TheLogViewNeedsAdminModeAndTheSetting) {
  struct Case {
    bool admin;
    bool showLogs;
    bool shown;
  };
  const Case cases[] = {{false, false, false}, {false, true, false}, {true, false, false}, {true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "admin " << c.admin << " logs " << c.showLogs);
    SettingManager::SetBool(Setting::AdminMode, c.admin);
    SettingManager::SetBool(Setting::ShowDebugLogs, c.showLogs);
    DebugManager* manager = Start();
    EXPECT_EQ(ViewShown(manager), c.shown);
    // The manager survives scene loads, so each row removes its own before the next row creates
    // another.
    engine::GameObject::Destroy(manager->gameObject());
    host->Step();
  }
}

TEST_F(DebugManagerTest, OnlyAChangeOfTheLogSettingIsFollowed) {
  SettingManager::SetBool(Setting::AdminMode, true);
  DebugManager* manager = Start();
  EXPECT_FALSE(ViewShown(manager));
  Change(Setting::ShowDebugLogs, true);
  EXPECT_TRUE(ViewShown(manager));
  // Admin mode going off alone leaves the view as it is until the log setting changes again.
  Change(Setting::AdminMode, false);
  EXPECT_TRUE(ViewShown(manager));
  // The value is already true; saving it again is enough. With admin mode now off, the view hides.
  Change(Setting::ShowDebugLogs, true);
  EXPECT_FALSE(ViewShown(manager));
}

TEST_F(DebugManagerTest, TheSceneCanAskForTheViewWithoutAdminMode) {
  DebugManager* manager = DebugManager::Create();
  manager->enableDebugLogs = true;
  host->Step();
  EXPECT_TRUE(ViewShown(manager));
}

TEST_F(DebugManagerTest, TheViewShowsTheLastLinesFromAnyThread) {
  SettingManager::SetBool(Setting::AdminMode, true);
  SettingManager::SetBool(Setting::ShowDebugLogs, true);
  DebugManager* manager = Start();
  auto* view = manager->debugLogs.Get()->GetComponent<LogView>();
  std::thread worker([] { engine::Log::Warning("from a worker"); });
  worker.join();
  for (std::size_t i = 0; i < LogView::kMaxLines + 3; ++i) engine::Log::Info("line " + std::to_string(i));
  engine::Log::Error(std::string(500, 'z'));
  host->Step();
  ASSERT_EQ(view->lines().size(), LogView::kMaxLines);
  bool cut = false;
  for (const std::string& line : view->lines()) {
    // If no line holds the z's, cut stays false, so the check covers both that the error arrived
    // and that it was shortened to the exact limit.
    if (line.find("zzz") != std::string::npos) cut = line.size() == LogView::kMaxLineLength;
  }
  EXPECT_TRUE(cut);
  const std::string shown = view->text.Get()->text();
  EXPECT_EQ(shown.find("from a worker"), std::string::npos);
  EXPECT_NE(shown.find("line " + std::to_string(LogView::kMaxLines + 2)), std::string::npos);
  EXPECT_EQ(shown.find("line 0\n"), std::string::npos);
}

TEST_F(DebugManagerTest, TheManagerOutlivesSceneLoads) {
  engine::Ref<DebugManager> manager(Start());
  engine::SceneManager::Register("Empty", [](engine::Scene&) {});
  ASSERT_TRUE(host->LoadScene("Empty"));
  EXPECT_TRUE(manager);
}

}  // namespace
