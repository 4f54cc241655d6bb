#include "run/screens/ResultScreen.h"

#include "economy/CurrencyManager.h"
#include "economy/ScoresManager.h"
#include "engine/Format.h"
#include "shell/GameSystem.h"

void ResultScreen::Awake() {
  if (!instance) instance = engine::Ref<ResultScreen>(this);
}

void ResultScreen::OnDestroy() {
  if (instance.Get() == this) instance.Reset();
}

void ResultScreen::ShowCompleted() {
  shown_ = true;
  PayScore();
}

void ResultScreen::ShowFailed() {
  shown_ = true;
  PayScore();
}

void ResultScreen::Hide() {
  shown_ = false;
  paidThisRun_ = false;
}

void ResultScreen::PayScore() {
  // A run pays once, however often its result is shown.
  if (paidThisRun_) return;
  paidThisRun_ = true;
  ScoresManager* scores = ScoresManager::instance.Get();
  // Bests, stars and coins reach the file in one write, so a kill leaves all or none of them.
  if (scores) scores->RecordRunResult();
  const int score = scores ? scores->Score() : 0;
  paid_ = score;
  if (score > 0 &&
      !CurrencyManager::AddCurrency(CurrencyType::Coin, score, true, CurrencyEarnLocation::song_finish, false)) {
    GameSystem::Log(engine::Format("ResultScreen: could not pay {0} coins", score), LogLevel::Error);
  }
  ScoresManager::SaveRunResult();
}
