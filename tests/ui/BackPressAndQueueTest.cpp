/*
 * Presses the back key against a list of listeners, and runs actions through queues that let one
 * work at a time. For the first, the host presses Escape and steps a frame, and the handler
 * component passes the key to the last listener in a static list, which the tests leave empty at
 * their end. For the second, actions append their id to a vector as they start, and the tests read
 * the order of starts from it. The game state must be set first where a start depends on it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/input/Input.h"
#include "shell/StatesManager.h"
#include "support/GameTest.h"
#include "ui/BackPressHandler.h"
#include "ui/QueueManager.h"

namespace {

using GameState = StatesManager::GameState;

// Answers with a fixed value and counts the calls; true makes the handler drop it from the list,
// false leaves it there.
struct Listener : IBackPressListener {
  explicit Listener(bool handled = false) : handled(handled) {}
  bool OnBackPress() override {
    ++presses;
    return handled;
  }
  bool handled;
  int presses = 0;
};

class BackPressTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::GameObject::Create("BackPressHandler")->AddComponent<BackPressHandler>();
  }
};

class QueueTest : public testsupport::GameTest {
 protected:
  void SetState(GameState state) {
    // The manager is made on first need and reused afterwards, so a test may change the state many
    // times with one instance.
    if (!StatesManager::instance.Get()) engine::GameObject::Create("GameSystem")->AddComponent<StatesManager>();
    StatesManager::instance->gameState = state;
  }
  // An action that notes its start.
  QueueActionPtr Action(int index, QueueID id, bool autoNext = true) {
    // The callback holds the fixture's pointer, so an action must not start once the test is over.
    // With autoNext false, finishing the action leaves the next one waiting.
    return std::make_shared<QueueAction>(
        index, id, [this, id] { started.push_back(id); }, autoNext);
  }
  std::vector<QueueID> started;
};

}  // namespace

TEST_F(BackPressTest, TheKeyGoesOnlyToTheListenerAddedLast) {
  // The list keeps plain pointers to these stack objects, so they have to be taken out before the
  // test returns.
  Listener below, top;
  BackPressHandler::AddListener(&below);
  BackPressHandler::AddListener(&top);
  host->PressKey(engine::KeyCode::Escape);
  host->Step();
  EXPECT_EQ(top.presses, 1);
  EXPECT_EQ(below.presses, 0);
  // It answered false: it is still on top.
  EXPECT_EQ(BackPressHandler::listeners.back(), &top);
  BackPressHandler::RemoveListener(&top);
  BackPressHandler::RemoveListener(&below);
}

TEST_F(BackPressTest, AListenerThatHandlesTheKeyIsDropped) {
  Listener below, top(true);
  BackPressHandler::AddListener(&below);
  BackPressHandler::AddListener(&top);
  host->PressKey(engine::KeyCode::Escape);
  host->Step();
  EXPECT_EQ(BackPressHandler::listeners.size(), 1u);
  EXPECT_EQ(BackPressHandler::listeners.back(), &below);
  BackPressHandler::RemoveListener(&below);
}

TEST_F(BackPressTest, AddingTwiceKeepsThePlaceAndOneRemoveTakesItOut) {
  Listener a, b;
  BackPressHandler::AddListener(&a);
  BackPressHandler::AddListener(&b);
  BackPressHandler::AddListener(&a);
  // The second add of a neither moves it to the end nor lists it twice.
  EXPECT_EQ(BackPressHandler::listeners.value(), (std::vector<IBackPressListener*>{&a, &b}));
  BackPressHandler::RemoveListener(&a);
  EXPECT_FALSE(BackPressHandler::Contains(&a));
  BackPressHandler::RemoveListener(&a);
  BackPressHandler::RemoveListener(&b);
  EXPECT_TRUE(BackPressHandler::listeners.empty());
  host->PressKey(engine::KeyCode::Escape);
  host->Step();
}

TEST_F(BackPressTest, ASecondHandlerRemovesItselfSoOnePressIsAnsweredOnce) {
  engine::GameObject::Create("Another")->AddComponent<BackPressHandler>();
  host->Step();
  EXPECT_EQ(engine::GameObject::FindObjectsOfType<BackPressHandler>().size(), 1u);
  // This listener answers false and stays listed, so a second live handler would show as two
  // presses.
  Listener l;
  BackPressHandler::AddListener(&l);
  host->PressKey(engine::KeyCode::Escape);
  host->Step();
  EXPECT_EQ(l.presses, 1);
  BackPressHandler::RemoveListener(&l);
}

TEST_F(QueueTest, ASecondActionWithTheSameIdIsRefusedAndTheFirstWaits) {
  SetState(GameState::Playing);
  auto main = QueueManager::MainQueue.value().get();
  main->AddAction(Action(1, QueueID::IntroduceSongs), false);
  auto first = Action(6, QueueID::ShowRate);
  main->AddAction(first, false);
  engine::Log::Capture log;
  main->AddAction(Action(6, QueueID::ShowRate), false);
  EXPECT_TRUE(log.Contains(engine::Log::Level::Error, "QueueManager: ACTION EXISTED:ShowRate"));
  ASSERT_EQ(main->actions().size(), 2u);
  EXPECT_EQ(main->GetAction(QueueID::ShowRate), first);
}

TEST_F(QueueTest, QueueLinesGoToThePlatformLogAsWarningsWithTheActions) {
  auto main = QueueManager::MainQueue.value().get();
  engine::Log::Capture log;
  SetState(GameState::Playing);
  main->AddAction(Action(3, QueueID::IntroduceTheme), false);
  // Index 1 arrives after index 3 but is listed ahead of it in the next message; each message
  // shows the queue as it was before the new action went in.
  main->AddAction(Action(1, QueueID::IntroduceSongs), false);
  EXPECT_TRUE(log.Contains(engine::Log::Level::Warning,
                           "QueueManager:Add Action to Queue:IntroduceSongs\n current actions:\n\t3:IntroduceTheme"));
  main->AddAction(Action(6, QueueID::ShowRate), false);
  EXPECT_TRUE(log.Contains(engine::Log::Level::Warning,
                           "QueueManager:Add Action to Queue:ShowRate\n current actions:\n\t1:IntroduceSongs\n\t3:"
                           "IntroduceTheme"));
}

TEST_F(QueueTest, AutoStartIntoAnEmptyQueueStartsAtOnceInAnyState) {
  for (GameState state : {GameState::Home, GameState::Playing, GameState::Shop, GameState::Loading}) {
    SCOPED_TRACE(static_cast<int>(state));
    SetState(state);
    started.clear();
    // Nothing finishes the action of the row before, so without this the queue would not be empty
    // and the same id would be refused.
    QueueManager::MainQueue->ClearQueue();
    QueueManager::MainQueue->AddAction(Action(5, QueueID::IntroduceDailyReward), true);
    EXPECT_EQ(started, std::vector<QueueID>{QueueID::IntroduceDailyReward});
  }
}

TEST_F(QueueTest, StartFirstActionWaitsForAStartStateOfItsQueue) {
  struct Case {
    QueueManager* queue;
    GameState state;
    bool starts;
  };
  QueueManager* main = QueueManager::MainQueue.value().get();
  QueueManager* building = QueueManager::BuildingQueue.value().get();
  // Each queue is tried in the other's start state as well, which shows that the two sets of
  // states are separate.
  const Case cases[] = {{main, GameState::Playing, false},  {main, GameState::Building, false},
                        {main, GameState::Home, true},      {main, GameState::ActionPhase, true},
                        {building, GameState::Home, false}, {building, GameState::Building, true}};
  for (const Case& c : cases) {
    c.queue->ClearQueue();
    started.clear();
    SetState(c.state);
    c.queue->AddAction(Action(1, QueueID::IntroduceDecorations), false);
    // Auto start counts only when the queue was empty; here one action is waiting already, so
    // nothing starts even in a start state.
    c.queue->AddAction(Action(2, QueueID::IntroduceSelectDecoration), true);
    EXPECT_TRUE(started.empty());
    c.queue->StartFirstAction();
    EXPECT_EQ(started.size(), c.starts ? 1u : 0u);
  }
}

TEST_F(QueueTest, FinishingTwiceRemovesOnceAndStartsTheNextOnce) {
  SetState(GameState::Home);
  auto main = QueueManager::MainQueue.value().get();
  auto rate = Action(6, QueueID::ShowRate);
  main->AddAction(rate, true);
  main->AddAction(Action(7, QueueID::IntroduceBuilding, false), false);
  main->AddAction(Action(8, QueueID::EventPackage), false);
  // The first call removes ShowRate and starts IntroduceBuilding; the second finds the action
  // finished and must not remove or start anything more, which leaves indexes 7 and 8 in the
  // queue.
  rate->OnFinish();
  rate->OnFinish();
  EXPECT_EQ(started, (std::vector<QueueID>{QueueID::ShowRate, QueueID::IntroduceBuilding}));
  EXPECT_EQ(main->actions().size(), 2u);
  // Without autoNext the queue stays idle until asked again.
  main->GetAction(QueueID::IntroduceBuilding)->OnFinish();
  EXPECT_EQ(started.size(), 2u);
  main->StartFirstAction();
  EXPECT_EQ(started.back(), QueueID::EventPackage);
}

TEST_F(QueueTest, ALowerIndexedNewcomerWaitsForTheRunningAction) {
  SetState(GameState::Home);
  auto main = QueueManager::MainQueue.value().get();
  auto rate = Action(6, QueueID::ShowRate);
  main->AddAction(rate, true);
  main->AddAction(Action(1, QueueID::IntroduceSongs), false);
  // Index 1 now sorts ahead of the running index 6, yet it may not start until that one finishes.
  main->StartFirstAction();
  EXPECT_EQ(started, std::vector<QueueID>{QueueID::ShowRate});
  rate->OnFinish();
  EXPECT_EQ(started, (std::vector<QueueID>{QueueID::ShowRate, QueueID::IntroduceSongs}));
}

TEST_F(QueueTest, ClearQueueSettlesTheDroppedActions) {
  SetState(GameState::Home);
  auto main = QueueManager::MainQueue.value().get();
  auto running = Action(1, QueueID::IntroduceSongs);
  auto waiting = Action(2, QueueID::IntroduceCatShop);
  main->AddAction(running, true);
  main->AddAction(waiting, false);
  main->ClearQueue();
  EXPECT_TRUE(main->actions().empty());
  // Clearing marks the running and the waiting action alike as finished, and their later OnFinish
  // calls then do nothing.
  EXPECT_TRUE(running->isFinished);
  EXPECT_TRUE(waiting->isFinished);
  // A late finish of the dropped action neither removes nor starts anything.
  auto next = Action(3, QueueID::IntroduceTheme);
  main->AddAction(next, false);
  running->OnFinish();
  waiting->OnFinish();
  EXPECT_EQ(main->actions().size(), 1u);
  EXPECT_EQ(started, std::vector<QueueID>{QueueID::IntroduceSongs});
  main->StartFirstAction();
  EXPECT_EQ(started.back(), QueueID::IntroduceTheme);
}

TEST(QueueIdTest, NamesAndValuesStayAsStored) {
  // The numbers are fixed here so that adding or reordering names cannot shift them unnoticed.
  EXPECT_EQ(static_cast<int>(QueueID::ShowRate), 5);
  EXPECT_EQ(static_cast<int>(QueueID::ShowNewSongs), 7);
  EXPECT_EQ(static_cast<int>(QueueID::PromotionPopup), 17);
  EXPECT_EQ(ToString(QueueID::IntroduceSelectDecoration), "IntroduceSelectDecoration");
  // No name has the value 6, so the text falls back to the number.
  EXPECT_EQ(ToString(static_cast<QueueID>(6)), "6");
}
