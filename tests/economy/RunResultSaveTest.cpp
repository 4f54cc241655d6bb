#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "economy/CurrencyManager.h"
#include "economy/ScoresManager.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/io/Files.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/PreferenceStore.h"
#include "run/screens/ResultScreen.h"
#include "shell/StatesManager.h"
#include "shell/startup/GameScenes.h"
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

namespace {

using engine::PreferenceStore;
using Ints = std::map<std::string, int>;

// The stored int values of one write of the preferences file.
Ints IntsOf(std::string_view text) {
  std::string reason;
  Ints ints;
  if (auto values = PreferenceStore::ParseText(text, reason)) {
    for (const auto& [key, value] : *values) {
      if (const int* i = std::get_if<int>(&value)) ints[key] = *i;
    }
  }
  return ints;
}

Ints IntsOnDisk() {
  return IntsOf(engine::Files::ReadText(engine::PlayerPrefs::store()->filePath()).value_or("{}"));
}

std::optional<int> ValueIn(const Ints& ints, const std::string& key) {
  auto it = ints.find(key);
  return it == ints.end() ? std::nullopt : std::optional<int>(it->second);
}

const std::string kCoins = "currency.Coin";

// The whole game from its start scene: every component that answers a run's end is there, and
// every write of the preferences file passes the store's fault hook.
class RunResultWritesTest : public testsupport::ShippedAssetsGameTest {
 protected:
  void TearDown() override {
    if (host) host->engine().Get<PreferenceStore>().beforeWrite = nullptr;
    ShippedAssetsGameTest::TearDown();
  }

  // Goes to the home screen, then plays a run that scores and ends complete, with writeAllowed
  // as the fault hook from the run's start on (it stays after). Gives the text of every write
  // asked for.
  const std::vector<std::string>& PlayARun(std::function<bool(std::string_view text)> writeAllowed) {
    EXPECT_TRUE(host->LoadScene(kStartSceneName));
    auto* machine = StatesManager::instance.Get();
    EXPECT_TRUE(host->StepUntil([&] { return machine && machine->gameState == GameState::ActionPhase; }, 600));
    host->StepSeconds(0.5);
    EXPECT_TRUE(engine::PlayerPrefs::Save());
    before = IntsOnDisk();
    song = SongManager::GetCurrentSong();

    host->engine().Get<PreferenceStore>().beforeWrite = [this, writeAllowed](std::string_view text) {
      writes.emplace_back(text);
      return writeAllowed(text);
    };
    EXPECT_TRUE(machine->ChangeGameState(GameState::Playing));
    host->StepSeconds(0.5);
    ScoresManager* scores = ScoresManager::instance.Get();
    EXPECT_NE(scores, nullptr);
    if (scores) {
      scores->AddScoreCurrentSong(345);
      scores->AddStarScoreCurrentSong(2);
    }
    machine->stateLocked = false;
    EXPECT_TRUE(machine->ChangeGameState(GameState::Complete));
    // The result screen counts up and pays; nothing after it may split the result.
    host->StepSeconds(3.0);
    return writes;
  }

  Ints before;
  SongRef song;
  std::vector<std::string> writes;
};

TEST_F(RunResultWritesTest, EveryWriteAtARunsEndHoldsTheWholeResultOrNoneOfIt) {
  PlayARun([](std::string_view) { return true; });
  host->engine().Get<PreferenceStore>().beforeWrite = nullptr;
  ASSERT_FALSE(writes.empty());
  ASSERT_TRUE(song);
  const Ints after = IntsOf(writes.back());

  // The result: every value the run changed but the analytics bookkeeping (event counters and
  // funnel flags), which is saved as its events happen. The best, the star total and the coins
  // are in it.
  auto bookkeeping = [](const std::string& key) {
    for (const char* prefix : {"eventCount.", "fn_", "button_show.", "analytics."}) {
      if (key.rfind(prefix, 0) == 0) return true;
    }
    return false;
  };
  std::vector<std::string> result;
  for (const auto& [key, value] : after) {
    if (ValueIn(before, key) != value && !bookkeeping(key)) result.push_back(key);
  }
  for (const std::string& key : {ScoresManager::SONG_HIGHSCORE + song->id, ScoresManager::TOTAL_STAR, kCoins}) {
    EXPECT_NE(std::find(result.begin(), result.end(), key), result.end()) << key;
  }
  EXPECT_EQ(ValueIn(after, kCoins).value_or(0) - ValueIn(before, kCoins).value_or(0), 345);

  // A kill after any one write leaves that write on disk: it must hold all of the result or none.
  for (std::size_t i = 0; i < writes.size(); ++i) {
    SCOPED_TRACE("write " + std::to_string(i) + " of " + std::to_string(writes.size()));
    const Ints onDisk = IntsOf(writes[i]);
    const bool anyNew = std::any_of(result.begin(), result.end(), [&](const std::string& key) {
      return ValueIn(onDisk, key) == ValueIn(after, key);
    });
    for (const std::string& key : result) {
      EXPECT_EQ(ValueIn(onDisk, key), anyNew ? ValueIn(after, key) : ValueIn(before, key)) << key;
    }
  }
}

TEST_F(RunResultWritesTest, AKillJustBeforeTheResultsWriteLosesTheRunWholeAtTheNextLaunch) {
  // The game dies at the first write that would pay the run: it and every later one never land.
  bool killed = false;
  PlayARun([&](std::string_view text) {
    killed = killed || ValueIn(IntsOf(text), kCoins) != ValueIn(before, kCoins);
    return !killed;
  });
  ASSERT_TRUE(killed);
  ASSERT_TRUE(song);
  EXPECT_TRUE(host->log().Contains(engine::Log::Level::Error,
                                   "Preferences not saved: the write of preferences.json was refused"));
  Relaunch();
  const Ints relaunched = IntsOnDisk();
  for (const std::string& key : {ScoresManager::SONG_HIGHSCORE + song->id, ScoresManager::SONG_HIGHSTARSCORE + song->id,
                                 ScoresManager::TOTAL_STAR, kCoins}) {
    EXPECT_EQ(ValueIn(relaunched, key), ValueIn(before, key)) << key;
  }
  EXPECT_EQ(ScoresManager::GetHighScore(song->id),
            ValueIn(before, ScoresManager::SONG_HIGHSCORE + song->id).value_or(ScoresManager::DEF_HIGHSCORE));
}

}  // namespace
