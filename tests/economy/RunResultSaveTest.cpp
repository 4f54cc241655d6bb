#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "economy/CurrencyManager.h"
#include "economy/ScoresManager.h"
#include "engine/GameObject.h"
#include "engine/io/Files.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/PreferenceStore.h"
#include "run/screens/ResultScreen.h"
#include "shell/StatesManager.h"
#include "songs/SongManager.h"
#include "support/GameTest.h"
#include "ui/screens/CanvasMenuGameplay.h"

using GameState = StatesManager::GameState;

namespace {

const std::vector<std::string> kResultKeys = {"song_highscore_a", "song_highSTARscore_a", "total_star",
                                              "currency.Coin"};

// How many of the run's result keys the preferences file holds now.
int ResultKeysOnFile() {
  const std::optional<std::string> text = engine::Files::ReadText(engine::PlayerPrefs::store()->filePath());
  if (!text) return 0;
  std::string reason;
  const auto values = engine::PreferenceStore::ParseText(*text, reason);
  if (!values) return 0;
  int found = 0;
  for (const auto& key : kResultKeys) found += values->count(key) ? 1 : 0;
  return found;
}

class RunResultSaveTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    auto song = std::make_shared<SongInfo>();
    song->id = "a";
    SongManager::ListSongData = {song};
    SongManager::currentSong = song;
    CurrencyManager::Initialize();
    auto* core = engine::GameObject::Create("Core");
    machine = core->AddComponent<StatesManager>();
    scores = core->AddComponent<ScoresManager>();
    auto* hub = engine::GameObject::Create("Hub");
    hub->AddComponent<CanvasMenuGameplay>();
    hub->AddComponent<ResultScreen>();
    host->Step();
  }
  void Enter(GameState s) {
    machine->gameState = s;
    machine->stateLocked = false;
  }

  StatesManager* machine = nullptr;
  ScoresManager* scores = nullptr;
};

struct EndCase {
  GameState from, end;
  bool killed;
};

class RunEndSaveTest : public RunResultSaveTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(RunEndSaveTest, EndedRunReachesTheFileInOneSaveOrNotAtAll) {
  const EndCase& c = GetParam();
  std::vector<int> keysOnFileAtSave;
  ScoresManager::beforeResultSave = [&] {
    keysOnFileAtSave.push_back(ResultKeysOnFile());
    return !c.killed;
  };
  Enter(GameState::ActionPhase);
  ASSERT_TRUE(machine->ChangeGameState(GameState::Playing));
  scores->AddScoreCurrentSong(120);
  scores->AddStarScoreCurrentSong(2);
  Enter(c.from);
  ASSERT_TRUE(machine->ChangeGameState(c.end));
  // The frames after the end must not write the result a second time.
  host->Step(3);

  EXPECT_EQ(keysOnFileAtSave, std::vector<int>{0});
  EXPECT_EQ(ResultKeysOnFile(), c.killed ? 0 : static_cast<int>(kResultKeys.size()));
  // In memory the run's result stands either way.
  EXPECT_EQ(ScoresManager::GetHighScore("a"), 120);
  EXPECT_EQ(ScoresManager::GetStarHighScore("a"), 2);
  EXPECT_EQ(ScoresManager::GetTotalStar(), 2);
  EXPECT_EQ(CurrencyManager::GetCurrencyValue(CurrencyType::Coin), 120);
}

INSTANTIATE_TEST_SUITE_P(Ends, RunEndSaveTest,
                         ::testing::Values(EndCase{GameState::Playing, GameState::Complete, false},
                                           EndCase{GameState::ShowRevive, GameState::Failed, false},
                                           EndCase{GameState::Playing, GameState::Complete, true},
                                           EndCase{GameState::ShowRevive, GameState::Failed, true}));

TEST_F(RunResultSaveTest, RunEndedWithoutAResultScreenIsWrittenOnceAtTheNextFrame) {
  engine::GameObject::Destroy(ResultScreen::instance.Get());
  host->Step();
  int saves = 0;
  ScoresManager::beforeResultSave = [&] {
    ++saves;
    return true;
  };
  Enter(GameState::ActionPhase);
  ASSERT_TRUE(machine->ChangeGameState(GameState::Playing));
  scores->AddScoreCurrentSong(50);
  ASSERT_TRUE(machine->ChangeGameState(GameState::Complete));
  EXPECT_EQ(saves, 0);
  host->Step(3);
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(ScoresManager::GetHighScore("a"), 50);
}

}  // namespace
