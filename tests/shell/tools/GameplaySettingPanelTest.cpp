/*
 * Exercises the tester's settings panel together with the states machine and the back key handler.
 * Showing the panel registers it for the back key, and pressing that key asks the machine for
 * Home; the panel closes only if the machine agrees. Saving writes the settings to disk and
 * reloads the active scene. A last test covers the separate theme drop-down.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/input/Input.h"
#include "engine/io/Files.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Dropdown.h"
#include "shell/SettingManager.h"
#include "shell/StatesManager.h"
#include "shell/tools/ArtThemeOptions.h"
#include "shell/tools/GameplaySettingPanel.h"
#include "shell/tools/GameplayTesterTools.h"
#include "support/GameTest.h"
#include "support/UiTestKit.h"
#include "ui/BackPressHandler.h"

namespace {

using GameState = StatesManager::GameState;
using Setting = SettingManager::SettingName;

class GameplaySettingPanelTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    machine = engine::GameObject::Create("States")->AddComponent<StatesManager>();
    engine::GameObject::Create("BackPressHandler")->AddComponent<BackPressHandler>();
    panel = BuildGameplaySettingPanel(uitest::MakeCanvas()->gameObject());
    // One frame lets the new components start before a test uses them.
    host->Step();
  }
  void Enter(GameState s) {
    machine->gameState = s;
    machine->stateLocked = false;
  }
  bool Open() const { return panel->gameObject()->activeSelf(); }

  StatesManager* machine = nullptr;
  GameplaySettingPanel* panel = nullptr;
};

TEST_F(GameplaySettingPanelTest, BackClosesThePanelOnlyWhenHomeIsTaken) {
  struct Case {
    GameState from;
    bool closes;
  };
  // Home is accepted from ActionPhase but refused from Playing, which gives one case for each
  // outcome.
  const Case cases[] = {{GameState::ActionPhase, true}, {GameState::Playing, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(ToText(c.from));
    Enter(c.from);
    panel->Show();
    host->Step();
    EXPECT_TRUE(BackPressHandler::Contains(panel));
    host->PressKey(engine::KeyCode::Escape);
    EXPECT_EQ(Open(), !c.closes);
    EXPECT_EQ(machine->gameState, c.closes ? GameState::Home : c.from);
    // A panel that stays open also stays registered, so the next press reaches it again.
    EXPECT_EQ(BackPressHandler::Contains(panel), !c.closes);
  }
}

TEST_F(GameplaySettingPanelTest, ShowReloadsTheSettingsScreenRows) {
  int reloads = 0;
  // A counter stands in for the screen's reload, so one Show must call it exactly once.
  panel->settingScreen = [&reloads] { ++reloads; };
  panel->Show();
  EXPECT_TRUE(Open());
  EXPECT_EQ(reloads, 1);
}

TEST_F(GameplaySettingPanelTest, SavingWritesTheValuesAndReloadsTheScene) {
  int builds = 0;
  // The builder runs once per load: the first load makes 1, and the reload after saving makes 2.
  engine::SceneManager::Register("Tuned", [&builds](engine::Scene&) { ++builds; });
  ASSERT_TRUE(host->LoadScene("Tuned"));
  // Built after the load, so that the panel being saved belongs to the scene that gets reloaded.
  GameplaySettingPanel* inScene = BuildGameplaySettingPanel(uitest::MakeCanvas()->gameObject());
  SettingManager::SetFloat(Setting::InvincibleTime, 3.0f);
  inScene->OnSaveClick();
  // Read from the file and not through SettingManager, which would answer from its own values even
  // if nothing had been saved.
  EXPECT_NE(engine::Files::ReadText(data / "preferences.json").value_or("").find("InvincibleTime"), std::string::npos);
  EXPECT_TRUE(host->StepUntil([&builds] { return builds == 2; }, 600));
}

TEST_F(GameplaySettingPanelTest, TheThemeDropDownOnlyLogs) {
  auto* object = engine::GameObject::CreateWith<engine::RectTransform>("ArtTheme");
  auto* dropdown = object->AddComponent<engine::Dropdown>();
  dropdown->AddOptions(std::vector<std::string>{"Default", "Winter", "Summer"});
  auto* options = object->AddComponent<ArtThemeOptions>();
  // Wired before the frame below, in which the component starts and begins to listen to the
  // drop-down.
  options->dropdown = engine::Ref<engine::Dropdown>(dropdown);
  host->Step();
  engine::Log::Capture log;
  // Index 2 is the third option, Summer; the log holds the index and not the text.
  dropdown->SetValue(2);
  EXPECT_TRUE(log.Contains("Dropdown value:  2"));
}

}  // namespace
