#pragma once

#include <memory>
#include <string>

#include "economy/CurrencyManager.h"
#include "economy/ScoresManager.h"
#include "economy/effects/EffectManager.h"
#include "engine/GameObject.h"
#include "engine/ui/UIWindow.h"
#include "run/screens/NextSongScreen.h"
#include "run/screens/ResultScreen.h"
#include "shell/SettingManager.h"
#include "shell/StatesManager.h"
#include "songs/SongInfo.h"
#include "songs/SongManager.h"
#include "support/GameTest.h"
#include "ui/AnimatedUI.h"
#include "ui/PopupManager.h"

// The result and next-song screens as the game builds them, with a song whose chart ships with
// the game, the state machine, the score keeper and the reward overlay. The hub's one duty the
// screens rely on, showing the next-song screen on NextSong, is wired here.
class ResultFlowTest : public testsupport::ShippedAssetsGameTest {
 protected:
  using GameState = StatesManager::GameState;

  void SetUp() override {
    ShippedAssetsGameTest::SetUp();
    CurrencyManager::Initialize();
    PopupManager::Create();
    song = MakeSong("frere", "Frere Jacques");
    SongManager::ListSongData = {song};
    SongManager::currentSong = song;
    auto* core = engine::GameObject::Create("Core");
    machine = core->AddComponent<StatesManager>();
    scores = core->AddComponent<ScoresManager>();
    EffectManager::Create();
    result = ResultScreen::Build(nullptr);
    next = NextSongScreen::Build(nullptr);
    StatesManager::OnGameStateChanged.Add(
        [this](GameState s) {
          if (s == GameState::NextSong && next) next->Show();
        },
        this);
    ResultScreen::hooks->navigateToSongList = [this](bool open) { songListAtHome = open; };
    host->Step();
  }
  void TearDown() override {
    StatesManager::OnGameStateChanged.RemoveOwner(this);
    ShippedAssetsGameTest::TearDown();
  }

  static std::shared_ptr<SongInfo> MakeSong(const std::string& id, const std::string& name) {
    auto s = std::make_shared<SongInfo>();
    s->id = id;
    s->name = name;
    s->fileData = "FrereJacques_WexoCats.mid";
    s->offlineData = true;
    s->offlineAudio = true;
    s->unlockType = "Free";
    s->enabled = true;
    return s;
  }
  void Enter(GameState s) {
    machine->gameState = s;
    machine->stateLocked = false;
  }
  void SetVariant(EResultAdsImprovement v) {
    SettingManager::SetInt(SettingManager::SettingName::ResultAdsImprovement, static_cast<int>(v));
  }
  // Plays a run to its end and shows its result as the hub does.
  void EndRun(bool completed, int score, int stars) {
    // A new run starts from nothing, as after Home or Restart.
    scores->InitScoreCurrentSongZero();
    scores->InitStarScoreCurrentSongZero();
    Enter(GameState::ActionPhase);
    ASSERT_TRUE(machine->ChangeGameState(GameState::Playing));
    scores->AddScoreCurrentSong(score);
    if (stars > 0) scores->AddStarScoreCurrentSong(stars);
    Enter(completed ? GameState::Playing : GameState::ShowRevive);
    ASSERT_TRUE(machine->ChangeGameState(completed ? GameState::Complete : GameState::Failed));
    completed ? result->ShowCompleted() : result->ShowFailed();
  }
  // Whether an element of the screen is on view (its object active and shown).
  static bool Visible(AnimatedUI* a) { return a && a->isAppeared && a->gameObject()->activeInHierarchy(); }
  static bool AnyVisible(const std::vector<engine::Ref<AnimatedUI>>& list) {
    for (const auto& a : list) {
      if (Visible(a.Get())) return true;
    }
    return false;
  }
  // The button of an id on a layout.
  AnimatedUI* Button(const std::vector<engine::Ref<AnimatedUI>>& list, const std::string& name) {
    for (const auto& a : list) {
      if (a && a->gameObject()->name() == name) return a.Get();
    }
    return nullptr;
  }
  int Coins() const { return CurrencyManager::GetCurrencyValue(CurrencyType::Coin); }

  // What the screens asked of the hub: open the song list once home shows.
  bool songListAtHome = false;
  std::shared_ptr<SongInfo> song;
  StatesManager* machine = nullptr;
  ScoresManager* scores = nullptr;
  ResultScreen* result = nullptr;
  NextSongScreen* next = nullptr;
};
