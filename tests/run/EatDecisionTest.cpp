/*
 * Checks when food in a cat's mouth is eaten, when a bite is announced ahead of time, and how
 * stars and bonus coins are counted. The fixture sets up a left cat with a trigger box as its
 * mouth, enters Playing and leaves physics to report the contacts with food placed by hand. A
 * typical test places food, runs physics and reads a counter or the mouth's state. The tests at
 * the end need no contacts: they check which coin pattern is picked and how a pattern puts its
 * coins on the lanes.
 */
#include <gtest/gtest.h>

#include "platform/headless/HeadlessHost.h"

#include "economy/ScoresManager.h"
#include "engine/GameObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "run/BonusCoinRewardManager.h"
#include "run/CatBodyLogicCollision.h"
#include "run/CatEatableAwareness.h"
#include "run/CatMovement.h"
#include "shell/SettingManager.h"
#include "songs/SongManager.h"
#include "support/GameTest.h"
#include "track/EatableStar.h"
#include "track/SongPlayer.h"

using GameState = StatesManager::GameState;
using CatIndex = EatableObject::CatIndex;

namespace {

// Replaces the reaction to the cat with a counter, so a test sees how often the mouth ate it. The
// flag lets the same class act as a short or a long note.
class CountingFood : public EatableObject {
 public:
  void OnCollidingWithCat(engine::SpriteRenderer*) override { ++eaten; }
  bool IsLongNote() const override { return isLong; }
  int eaten = 0;
  bool isLong = false;
};

// A left cat's mouth at the origin and food placed by hand.
class EatDecisionTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    auto* cat = engine::GameObject::Create("LeftCat");
    // Kept inactive while it is set up, so the movement wakes with its side and target in place.
    cat->SetActive(false);
    auto* movement = cat->AddComponent<CatMovement>();
    movement->isLeft = true;
    // The target equals the starting x, so the cat stays put under the food.
    movement->targetX = -2.5f;
    cat->transform().SetPosition({-2.5f, 0, 0});
    cat->SetActive(true);
    auto* mouthObject = engine::GameObject::Create("Mouth", cat);
    mouthBox = mouthObject->AddComponent<engine::BoxCollider2D>();
    mouthBox->isTrigger = true;
    mouthBox->size = {0.8f, 0.3f};
    mouth = mouthObject->AddComponent<CatBodyLogicCollision>();
    mouth->catMovement = engine::Ref<CatMovement>(movement);
    // Gives the new components a frame before the state change is announced to them.
    host->Step();
    Enter(GameState::Playing);
  }

  void Enter(GameState s) { StatesManager::OnGameStateChanged.Invoke(s); }
  // Physics runs on its own fixed step: two frames hold at least one.
  void Physics() { host->Step(2); }

  // Builds a trigger box tagged as food, with a note of 500 ms. No frame runs in here, so a test
  // can still change the fields before physics sees them.
  template <class T = CountingFood>
  T* Food(CatIndex side, engine::Vector2 at, double ms = 1000) {
    auto* go = engine::GameObject::Create("Food");
    go->SetTag("Eatable");
    go->transform().SetPosition({at.x, at.y, 0});
    auto* box = go->AddComponent<engine::BoxCollider2D>();
    box->isTrigger = true;
    box->size = {0.6f, 0.6f};
    auto* f = go->AddComponent<T>();
    f->catIndex = side;
    f->noteData.timeSinceMidiPlayed = ms;
    f->noteData.durationMilliseconds = 500;
    return f;
  }

  CatBodyLogicCollision* mouth = nullptr;
  engine::BoxCollider2D* mouthBox = nullptr;
};

TEST_F(EatDecisionTest, ARightLaneNoteEnteringTheLeftMouthIsEaten) {
  int announced = 0;
  CatBodyLogicCollision::OnCatEatANote.Add([&](const NoteData&) { ++announced; });
  // An ordinary note's side does not matter once it is in a mouth: the left cat eats the right
  // lane's note. Stars differ, as a later test shows.
  auto* f = Food(CatIndex::Right, {-2.5f, 0});
  Physics();
  EXPECT_EQ(f->eaten, 1);
  EXPECT_EQ(announced, 1);
}

TEST_F(EatDecisionTest, NothingIsEatenOutsidePlayingAndFoodStillInsideIsEatenWhenEatingReturns) {
  Enter(GameState::Missed);
  auto* f = Food(CatIndex::Left, {-2.5f, 0});
  Physics();
  EXPECT_EQ(f->eaten, 0);
  Enter(GameState::Playing);
  // The food has not moved since the first contact, so the mouth has to look at what is already
  // inside and cannot wait for a new entry.
  Physics();
  EXPECT_EQ(f->eaten, 1);
}

TEST_F(EatDecisionTest, AfterARewindEatingStaysOffForItsLengthAndATenth) {
  // The rewind lasts 1 second, so eating stays off for 1.1. At 1.05 it is still off, and another
  // 0.1 gives 1.15 and turns it on. Entering Playing in between does not end the wait early.
  SongPlayer::OnRewindStarted.Invoke(1.0f, 0.0f);
  Enter(GameState::Playing);
  EXPECT_FALSE(mouth->IsCheckingEating());
  host->AdvanceRealTime(1.05);
  Physics();
  EXPECT_FALSE(mouth->IsCheckingEating());
  host->AdvanceRealTime(0.1);
  Physics();
  EXPECT_TRUE(mouth->IsCheckingEating());
}

TEST_F(EatDecisionTest, AStarOfTheOtherSideIsLeftForTheOtherCat) {
  auto* star = Food<EatableStar>(CatIndex::Right, {-2.5f, 0});
  Physics();
  EXPECT_FALSE(star->isEaten);
}

TEST_F(EatDecisionTest, ASecondLongNoteDoesNotTakeOverTheFirst) {
  auto* first = Food(CatIndex::Left, {-2.5f, 0});
  first->isLong = true;
  Physics();
  const int firstId = first->gameObject()->GetInstanceID();
  auto* second = Food(CatIndex::Left, {-2.5f, 0.1f});
  second->isLong = true;
  // Differs from the default 500 so the two notes can be told apart by duration.
  second->noteData.durationMilliseconds = 900;
  Physics();
  // The first note keeps the hold while the reported duration is already the second's 900.
  EXPECT_EQ(mouth->longNoteID, firstId);
  EXPECT_DOUBLE_EQ(mouth->GetEatingLongNoteDuration(), 900.0);
  // Moved far outside the mouth, the first note gives up the hold and the second, still inside,
  // takes it. Once that one leaves too, the duration drops to 0.
  first->transform().SetPosition({10, 10, 0});
  Physics();
  EXPECT_EQ(mouth->longNoteID, second->gameObject()->GetInstanceID());
  second->transform().SetPosition({10, 10, 0});
  Physics();
  EXPECT_DOUBLE_EQ(mouth->GetEatingLongNoteDuration(), 0.0);
}

TEST_F(EatDecisionTest, TheTutorialMouthWidensOnceHoweverOftenSettingsUpdate) {
  SongManager::isTutorial = true;
  SettingManager::SetInt(SettingManager::SettingName::EatHitBoxXScale, 150);
  // The setting is a percentage of the original width: 0.8 * 1.5 = 1.2. Scaling the current width
  // each time would give 2.7 after three calls.
  for (int i = 0; i < 3; ++i) mouth->ModifyEatHitbox();
  EXPECT_FLOAT_EQ(mouthBox->size.x, 1.2f);
  SongManager::isTutorial = false;
  // Outside the tutorial the original width comes back, so it has to be remembered from before the
  // widening.
  mouth->ModifyEatHitbox();
  EXPECT_FLOAT_EQ(mouthBox->size.x, 0.8f);
}

TEST_F(EatDecisionTest, AStarOfItsSideCountsOnceAndSaysWhichStarItWas) {
  auto* scores = engine::GameObject::Create("Scores")->AddComponent<ScoresManager>();
  int hits = 0, index = -1;
  EatableStar::OnCatHitStar.Add([&](const NoteData&, int i) {
    ++hits;
    index = i;
  });
  // Placed away from the mouth, so only the direct calls below can hit it.
  auto* star = Food<EatableStar>(CatIndex::Left, {5, 5});
  star->SetStarIndex(2);
  host->Step();  // the score keeper starts the song at zero
  // This reference turns false once the star is destroyed, which decides whether the second hit
  // can be made at all. Either way only one hit may count.
  engine::Ref<EatableStar> alive(star);
  star->OnCollidingWithCat(nullptr);
  if (alive) alive->OnCollidingWithCat(nullptr);
  Physics();
  EXPECT_EQ(hits, 1);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(scores->StarScore(), 1);
  EXPECT_FALSE(alive);
}

TEST_F(EatDecisionTest, FoodStraightAboveTheMouthAnnouncesTheBiteEarly) {
  auto* area = engine::GameObject::Create("Anticipation");
  area->transform().SetPosition({-2.5f, 2, 0});
  auto* box = area->AddComponent<engine::BoxCollider2D>();
  box->isTrigger = true;
  // Centred on (-2.5, 2), the area spans x from -4 to -1 and y from 0.5 to 3.5, so all three foods
  // lie inside it and position within the area decides.
  box->size = {3, 3};
  auto* anim = area->AddComponent<CatBodyAnimCollision>();
  anim->catMovement = mouth->catMovement;
  std::vector<int> bites;
  anim->onCatEatingShortNoteAnimEvent.Add([&](int i) { bites.push_back(i); });
  auto* own = Food(CatIndex::Left, {-2.5f, 2.5f});
  own->noteData.index = 7;
  auto* other = Food(CatIndex::Right, {-2.5f, 1.5f});
  other->noteData.index = 8;
  auto* aside = Food(CatIndex::Left, {-1.5f, 2.0f});
  aside->noteData.index = 9;
  Physics();
  // Only note 7 is announced. Note 8 belongs to the other side, which rules it out here although
  // the mouth itself would eat it, and note 9 lies 1 unit to the side of the mouth.
  EXPECT_EQ(bites, std::vector<int>{7});
}

TEST_F(EatDecisionTest, ThePredictedXLiesAheadOfTheCat) {
  auto* awareness = mouth->catMovement->gameObject()->AddComponent<CatEatableAwareness>();
  awareness->catMovement = mouth->catMovement;
  // The target is to the right of the cat's -2.5, so the cat starts moving and the prediction has
  // a direction to follow.
  mouth->catMovement->targetX = -1.675f;
  host->Step(2);
  ASSERT_TRUE(awareness->Usable());
  EXPECT_GT(awareness->PredictedX(), mouth->catMovement->GetPositionX());
}

// A basket with the left cat's eat trigger and coins dropped into it.
TEST_F(EatDecisionTest, EachCaughtCoinAddsFiveOrCountsForTheEvent) {
  auto* scores = engine::GameObject::Create("Scores")->AddComponent<ScoresManager>();
  auto* basketObject = engine::GameObject::Create("Basket");
  // The basket stands away from the cat's mouth, so the coins touch only the basket.
  basketObject->transform().SetPosition({5, 5, 0});
  auto* basketBox = basketObject->AddComponent<engine::BoxCollider2D>();
  basketBox->isTrigger = true;
  auto* basket = basketObject->AddComponent<CatEatBonusCoin>();
  basket->_logicBody = engine::Ref<CatBodyLogicCollision>(mouth);
  int events = 0;
  CatEatBonusCoin::OnBonusCollected.Add([&] { ++events; });
  const auto drop = [&](int n) {
    for (int i = 0; i < n; ++i) {
      auto* coin = engine::GameObject::Create("Coin");
      coin->SetTag("BonusCoin");
      coin->transform().SetPosition({5, 5, 0});
      coin->AddComponent<engine::BoxCollider2D>()->isTrigger = true;
      coin->AddComponent<BonusCoin>();
      // Physics runs after each coin, so every catch is handled on its own.
      Physics();
    }
  };
  const int before = scores->Score();
  drop(4);
  // Four coins at 5 points each make 20.
  EXPECT_EQ(scores->Score() - before, 20);
  // With the event on, a coin raises OnBonusCollected instead of adding points, so the score stays
  // at 20 while three events arrive.
  CatEatBonusCoin::EnableEventGameplay = true;
  drop(3);
  EXPECT_EQ(scores->Score() - before, 20);
  EXPECT_EQ(events, 3);
}

TEST(BonusCoinPatterns, TheTutorialPatternUntilTheSongsTutorialIsPassed) {
  platform::HeadlessHost host;  // the game's state lives in an engine
  BonusCoinRewardManager manager;
  int built = 0;
  // Each builder only leaves its number in built and returns no object, since the test asks which
  // one was chosen.
  manager.patternTutorial = [&](engine::GameObject*) -> engine::GameObject* {
    built = 1;
    return nullptr;
  };
  manager._patternTemplates = {[&](engine::GameObject*) -> engine::GameObject* {
    built = 2;
    return nullptr;
  }};
  bool passed = false;
  // The lambda reads passed on each call, so changing the variable later changes the answer.
  BonusCoinRewardManager::songsTutorialPassed = [&] { return passed; };
  BonusCoinRewardManager::EnableEventGameplay = true;
  // Until the tutorial is passed its pattern wins, even with the event on.
  manager.GetPatternTemplate()(nullptr);
  EXPECT_EQ(built, 1);
  passed = true;
  BonusCoinRewardManager::EnableEventGameplay = false;
  manager.GetPatternTemplate()(nullptr);
  EXPECT_EQ(built, 2);
  BonusCoinRewardManager::EnableEventGameplay = true;
  // With the tutorial passed and the event on, no pattern is returned, so a caller has to test the
  // result before calling it.
  EXPECT_FALSE(manager.GetPatternTemplate());
}

}  // namespace

namespace {

class CoinPatternTest : public testsupport::GameTest {};

TEST_F(CoinPatternTest, CoinsMoveToTheirLanesLeftHalfFirst) {
  using Lane = HelperNoteFormat::LaneType;
  auto* root = engine::GameObject::Create("Pattern");
  auto* left = engine::GameObject::Create("Left", root);
  auto* right = engine::GameObject::Create("Right", root);
  const auto coin = [](engine::GameObject* side, Lane lane, float y) {
    auto* go = engine::GameObject::Create("Coin", side);
    // x = 9 is outside the lanes, so a coin that was not moved is easy to spot.
    go->transform().SetPosition({9, y, 0});
    auto* c = go->AddComponent<BonusCoin>();
    c->lane = lane;
    return c;
  };
  // The right side's coin is made first, so finding the left one at the front shows that the order
  // comes from the sides and not from creation.
  auto* half = coin(right, Lane::Three_half, 1);
  auto* one = coin(left, Lane::One, 2);
  auto* none = coin(right, Lane::None, 3);
  auto* pattern = root->AddComponent<BonusCoinPattern>();
  pattern->_leftSide = engine::Ref<engine::Transform>(&left->transform());
  pattern->_rightSide = engine::Ref<engine::Transform>(&right->transform());
  ASSERT_EQ(pattern->GetCoins().size(), 3u);
  EXPECT_EQ(pattern->GetCoins()[0].Get(), one);
  pattern->UpdateLanePositionX(-2.5f, -1.0f, 1.0f, 2.5f);
  // A half lane lies midway between its neighbours: (1.0 + 2.5) / 2 = 1.75.
  EXPECT_FLOAT_EQ(half->transform().position().x, 1.75f);
  EXPECT_FLOAT_EQ(one->transform().position().x, -2.5f);
  // A coin without a lane keeps its x, and the check after it shows that a placed coin keeps its
  // height.
  EXPECT_FLOAT_EQ(none->transform().position().x, 9.0f);
  EXPECT_FLOAT_EQ(half->transform().position().y, 1.0f);
  EXPECT_TRUE(pattern->HaveNullCoin());
}

}  // namespace
