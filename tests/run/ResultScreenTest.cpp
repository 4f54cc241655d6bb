#include <gtest/gtest.h>

#include "economy/CurrencyManager.h"
#include "economy/ScoresManager.h"
#include "engine/GameObject.h"
#include "run/screens/ResultScreen.h"
#include "shell/StatesManager.h"
#include "support/GameTest.h"
#include "ui/screens/CanvasMenuGameplay.h"

using GameState = StatesManager::GameState;

namespace {

class ResultScreenTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    CurrencyManager::Initialize();
    auto* core = engine::GameObject::Create("Core");
    machine = core->AddComponent<StatesManager>();
    scores = core->AddComponent<ScoresManager>();
    auto* hub = engine::GameObject::Create("Hub");
    hub->AddComponent<CanvasMenuGameplay>();
    result = hub->AddComponent<ResultScreen>();
    host->Step();
  }
  void Enter(GameState s) {
    machine->gameState = s;
    machine->stateLocked = false;
  }
  int Coins() const { return CurrencyManager::GetCurrencyValue(CurrencyType::Coin); }

  StatesManager* machine = nullptr;
  ScoresManager* scores = nullptr;
  ResultScreen* result = nullptr;
};

TEST_F(ResultScreenTest, EveryEndedRunPaysItsScoreOnce) {
  struct Case {
    GameState from, end;
  };
  const Case cases[] = {{GameState::Playing, GameState::Complete}, {GameState::ShowRevive, GameState::Failed}};
  int expected = Coins();
  for (const auto& c : cases) {
    Enter(GameState::ActionPhase);
    ASSERT_TRUE(machine->ChangeGameState(GameState::Playing));
    scores->AddScoreCurrentSong(120);
    const int score = scores->Score();
    Enter(c.from);
    ASSERT_TRUE(machine->ChangeGameState(c.end));
    expected += score;
    EXPECT_EQ(Coins(), expected) << ToText(c.end);
    EXPECT_TRUE(result->isShown());
    // Showing the same result again pays nothing more.
    result->ShowCompleted();
    EXPECT_EQ(Coins(), expected);
  }
}

}  // namespace
