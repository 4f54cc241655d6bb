/*
 * Checks where the cats, their shelves and the lines tied to them stand on different screens, and
 * how they move when the row is swiped, the shop opens or closes, or a banner appears. Build sets
 * the screen size, then makes the camera and the rig, and MainScenePlacement puts the pieces in
 * place. GameplaySceneManager takes its rest heights a moment later, so tests wait before they
 * read them or open the shop. Menu shelf pictures are held against the same table line, converted
 * to a fraction of the screen.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "economy/ShopManager.h"
#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "run/CatCharacter.h"
#include "run/CatScreenPercentage.h"
#include "run/GameplayRig.h"
#include "run/GameplaySceneManager.h"
#include "run/scene/CharacterStand.h"
#include "run/scene/MainScenePlacement.h"
#include "run/scene/ShelfScreenPositionPercentage.h"
#include "shell/CameraAspect.h"
#include "shell/GameSystem.h"
#include "support/TrackTestKit.h"
#include "support/UiTestKit.h"
#include "ui/base/ResponsiveLayout.h"

using GameState = StatesManager::GameState;
using CatIndex = GameplaySceneManager::CatIndex;

namespace {

// The main scene's cats, shelves and lines on a screen of the given size.
class CatPlacementTest : public testsupport::TrackTest {
 protected:
  void Build(int width, int height) {
    // The size comes before the camera and the rig, because the heights and shelf positions depend
    // on the screen's shape.
    host->SetScreenSize(width, height);
    // 0.5625 is 9:16. A 1536x2048 screen gives 0.75 / 0.5625 = 1.3333, while 1080x2400 gives 0.8,
    // which is raised to 1 so that narrow screens do not pull things inward. The cast avoids
    // integer division.
    GameSystem::ratioScale = std::max(1.0f, (static_cast<float>(width) / height) / 0.5625f);
    auto* cameraObject = engine::GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->transform().SetPosition({0, 0, -10});
    cameraObject->AddComponent<engine::Camera>();
    cameraObject->AddComponent<CameraAspect>();
    run = GameplayRig::Build();
    placement = MainScenePlacement::Place(rig, run);
    host->Step();
  }
  GameplaySceneManager& manager() { return *run.manager; }
  float CatY(bool left) const { return (left ? run.leftCat : run.rightCat)->transform().position().y; }
  float ShelfY(bool left) const { return (left ? run.leftShelf : run.rightShelf)->transform().position().y; }
  float RowX() const { return run.manager->CharacterGroup->localPosition().x; }
  void Wait(double seconds) { host->StepSeconds(seconds); }

  GameplayRig run;
  MainScenePlacement placement;
};

TEST_F(CatPlacementTest, CatsAndShelvesStandAtTheirHeightOnEveryScreenShape) {
  struct Case {
    int width, height;
    float catY, tableY, shelfX, syncBarY;
  };
  // The cats stand at 0.4 of the screen height; the shelves meet their tables and move outward on
  // screens wider than 9:16.
  const Case cases[] = {
      {1080, 1920, -2.6f, -3.44f, 2.7f, -2.0f},
      {1080, 2400, -3.0444f, -3.8844f, 2.7f, -2.4444f},
      {1536, 2048, -2.6f, -3.44f, 3.0333f, -2.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    // The framework has already run SetUp once, so that scene is taken down and a fresh one made
    // for the next screen. The framework's own TearDown ends the last one.
    TearDown();
    SetUp();
    Build(c.width, c.height);
    for (const bool left : {true, false}) {
      SCOPED_TRACE(left ? "left" : "right");
      EXPECT_NEAR(CatY(left), c.catY, 1e-3f);
      EXPECT_NEAR(ShelfY(left), c.tableY, 1e-3f);
      const float shelfX = (left ? run.leftShelf : run.rightShelf)->transform().position().x;
      EXPECT_NEAR(shelfX, left ? -c.shelfX : c.shelfX, 1e-3f);
    }
    EXPECT_NEAR(placement.leftCat->GetTableContactPoint()->position().y, c.tableY, 1e-3f);
    EXPECT_NEAR(rig.syncBar->transform().position().y, c.syncBarY, 1e-3f);
    // The rest heights are taken a moment after the placement.
    Wait(0.15);
    EXPECT_NEAR(manager().characterPosition, c.catY, 1e-3f);
    EXPECT_NEAR(manager().shelfPosition, c.tableY, 1e-3f);
  }
}

TEST_F(CatPlacementTest, ACatStandFollowsTheTableLine) {
  Build(1080, 1920);
  auto* stand = engine::GameObject::Create("Stand")->AddComponent<CharacterStand>();
  stand->transform().SetPosition({4, 0, 1});
  // No frame is stepped after this call, so SetPosition itself has to carry the stand along. The
  // stand began at x 4 and z 1, so the zeros below show that it is moved sideways and in depth
  // too.
  placement.leftCat->SetPosition(0.5f);
  EXPECT_NEAR(stand->transform().position().x, 0.0f, 1e-4f);
  EXPECT_NEAR(stand->transform().position().y, placement.leftCat->GetTableContactPoint()->position().y, 1e-4f);
  EXPECT_NEAR(stand->transform().position().z, 0.0f, 1e-4f);
}

TEST_F(CatPlacementTest, ASwipeMovesTheRowWithinItsLimits) {
  struct Case {
    float startX, distance, endX;
  };
  // A pixel is worth 0.0062 units, so 2.0 - 200 * 0.0062 = 0.76. The row stops at deltaX on either
  // side: 1000 px would be 6.2 but end at 3.0.
  const Case cases[] = {
      {0.0f, 1000.0f, 3.0f}, {0.0f, -1000.0f, -3.0f}, {0.0f, 100.0f, 0.62f},
      {2.0f, 100.0f, 2.62f}, {2.0f, -200.0f, 0.76f},
  };
  Build(1080, 1920);
  manager().deltaX = 3.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.startX << " + " << c.distance);
    manager().CharacterGroup->SetLocalPosition({c.startX, 0, 0});
    // Has to follow SetLocalPosition, because the swipe is counted from the row's x at its start.
    manager().OnSwipeControlStart();
    // The distance runs from the start of the swipe, not from the last call. If the two calls
    // added up, 100 px would give 0.93 instead of 0.62.
    manager().OnSwipeControlMove(c.distance / 2.0f);
    manager().OnSwipeControlMove(c.distance);
    EXPECT_NEAR(RowX(), c.endX, 1e-4f);
    EXPECT_NEAR(manager().GetCharacterGroupPositionX(), c.endX, 1e-4f);
  }
}

TEST_F(CatPlacementTest, TheShopLiftsTheCatsAndABannerMovesThemByItsOffset) {
  Build(1080, 1920);
  Wait(0.15);
  // Taken once the cats are at rest; closing the shop has to bring them back to these heights.
  const float restCat = CatY(true);
  const float restShelf = ShelfY(true);
  int opened = 0, closed = 0, moved = 0;
  GameplaySceneManager::OnShopOpenFinish->Add([&] { ++opened; });
  GameplaySceneManager::OnShopCloseFinish->Add([&] { ++closed; });
  GameplaySceneManager::OnCharacterMoveFinished->Add([&] { ++moved; });
  manager().OnShopOpen();
  Wait(0.25);
  // 0.8 of a 17.78-unit view: 5.33 above its centre.
  const float shopCat = 5.3333f;
  EXPECT_NEAR(CatY(true), shopCat, 1e-3f);
  EXPECT_NEAR(CatY(false), shopCat, 1e-3f);
  // The shelf rises by the same amount as its cat, so the gap between them stays as it was at
  // rest.
  EXPECT_NEAR(ShelfY(true), shopCat + (restShelf - restCat), 1e-3f);
  EXPECT_EQ(opened, 1);

  // A banner of 50 units at 320 dpi is 100 pixels on a 1920-pixel screen: 100/1920 of the view lower.
  manager().OnBannerVisibilityChanged(true, 50.0f);
  Wait(0.21);
  // This is about 0.926, so the cats drop from 5.333 to 4.407.
  const float banner = 100.0f / 1920.0f * 17.7778f;
  EXPECT_NEAR(manager().characterBannerOffset, -banner, 1e-3f);
  EXPECT_NEAR(CatY(true), shopCat - banner, 1e-3f);
  EXPECT_NEAR(CatY(false), shopCat - banner, 1e-3f);
  EXPECT_NEAR(ShelfY(false), shopCat - banner + (restShelf - restCat), 1e-3f);
  // The height is passed again, but with visible false it must not lower the cats.
  manager().OnBannerVisibilityChanged(false, 50.0f);
  Wait(0.21);
  EXPECT_NEAR(CatY(true), shopCat, 1e-3f);

  manager().OnShopIndexChanged(1);
  EXPECT_FALSE(manager().CharacterGroup->gameObject()->activeSelf());
  // The row is moved aside while hidden, so that closing the shop has something to undo: it shows
  // the row at once and then brings it back to x 0.
  manager().CharacterGroup->SetLocalPosition({2, 0, 0});
  manager().OnShopClose();
  EXPECT_TRUE(manager().CharacterGroup->gameObject()->activeSelf());
  Wait(0.5);
  EXPECT_NEAR(RowX(), 0.0f, 1e-4f);
  EXPECT_NEAR(CatY(true), restCat, 1e-3f);
  EXPECT_NEAR(ShelfY(true), restShelf, 1e-3f);
  EXPECT_EQ(closed, 1);
  // Counted over the whole test, so opening, both banner moves and closing raise this event just
  // once between them.
  EXPECT_EQ(moved, 1);
}

// The caller gets one answer with the side it asked for, even when the switch is refused. A
// refusal leaves the row at 0 and logs a message. In the shop, Left slides the row to +deltaX and
// Right to -deltaX.
TEST_F(CatPlacementTest, ACatSwitchSlidesTheRowInTheShopAndAnswersEverywhere) {
  struct Case {
    GameState state;
    CatIndex side;
    float rowX;
    bool refused;
  };
  const Case cases[] = {
      {GameState::Shop, CatIndex::Left, 3.0f, false},
      {GameState::Shop, CatIndex::Right, -3.0f, false},
      {GameState::ActionPhase, CatIndex::Left, 0.0f, true},
      {GameState::Home, CatIndex::Right, 0.0f, true},
  };
  Build(1080, 1920);
  manager().deltaX = 3.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(ToText(c.state));
    // Without this, the message logged for ActionPhase would also satisfy the check for Home.
    host->log().Clear();
    manager().CharacterGroup->SetLocalPosition({0, 0, 0});
    Enter(c.state);
    int answers = 0;
    bool answeredLeft = false;
    // The callback writes to locals of this pass, so it has to arrive before the pass ends; the
    // wait below leaves time for the slide.
    manager().OnCharacterSwitch(c.side, [&](bool isLeft) {
      ++answers;
      answeredLeft = isLeft;
    });
    Wait(0.25);
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(answeredLeft, c.side == CatIndex::Left);
    EXPECT_NEAR(RowX(), c.rowX, 1e-4f);
    EXPECT_EQ(host->log().Contains("Should not read event when not in shop"), c.refused);
  }
}

TEST_F(CatPlacementTest, AnEventFoodBecomesTheShopsFoodAndIsAnnounced) {
  int announced = 0;
  GameplaySceneManager::OnFoodEventSelected->Add([&] { ++announced; });
  auto food = std::make_shared<FoodItemData>();
  food->id = "EventCandy";
  GameplaySceneManager::SetCurrentFood(food);
  // Shared pointers compare by address, so the shop must hold this very record and not an equal
  // copy.
  EXPECT_EQ(ShopManager::CurrentFood(), food);
  EXPECT_EQ(announced, 1);
}

}  // namespace

namespace {

// A menu shelf picture sits where the cat's table meets the shelf: anchored at that height on
// screen 0.1 s after it is made, and following the cats while they rise for the shop.
TEST_F(CatPlacementTest, AMenuShelfPictureFollowsTheTableLineOnScreen) {
  Build(1080, 1920);
  int layouts = 0;
  ResponsiveLayout::OnLayoutUpdate->Add([&] { ++layouts; });
  auto* canvas = uitest::MakeCanvas();
  // The picture starts 40 units off its anchor, so the zero offset checked later shows that the
  // component clears it.
  auto* left = uitest::MakeRect("ShelfLeft", canvas->gameObject(), {0, 0.5f}, {0.5f, 0.5f}, {0, 40}, {0, 120});
  auto* leftShelf = left->gameObject()->AddComponent<ShelfScreenPositionPercentage>();
  auto* right = uitest::MakeRect("ShelfRight", canvas->gameObject(), {0.5f, 0.5f}, {1, 0.5f}, {0, 40}, {0, 120});
  auto* rightShelf = right->gameObject()->AddComponent<ShelfScreenPositionPercentage>();
  rightShelf->isLeftShelf = false;
  // Turns a world height into a fraction of the view, 0 at the bottom and 1 at the top. A table at
  // -3.44 in a view from -8.889 to 8.889 gives 5.449 / 17.778, about 0.306.
  const auto screenFraction = [](float worldY) {
    return (worldY - engine::Camera::main()->WorldRect().y) / engine::Camera::main()->WorldRect().height;
  };
  const auto tableFraction = [&](bool leftCat) {
    CatScreenPercentage* placer = (leftCat ? run.leftCat : run.rightCat)->GetComponent<CatScreenPercentage>();
    return screenFraction(placer->GetTableContactPoint()->position().y);
  };
  // 0.05 s is still inside the delay, and the 0.15 s reached after the next wait is past it.
  host->StepSeconds(0.05);
  EXPECT_FALSE(leftShelf->positionSet);
  host->StepSeconds(0.1);
  ASSERT_TRUE(leftShelf->positionSet && rightShelf->positionSet);
  EXPECT_NEAR(left->anchorMin().y, tableFraction(true), 1e-4f);
  EXPECT_NEAR(left->anchorMax().y, tableFraction(true), 1e-4f);
  EXPECT_EQ(left->anchorMin().x, 0.0f);
  EXPECT_EQ(left->anchoredPosition(), (engine::Vector2{0, 0}));
  EXPECT_NEAR(right->anchorMin().y, tableFraction(false), 1e-4f);
  // Only the left shelf asks the layout to follow.
  EXPECT_EQ(layouts, 1);

  Wait(0.15);
  manager().OnShopOpen();
  Wait(0.1);
  // Sampled shortly after opening: the shelf is being kept up to date, and its anchor matches the
  // table's height at this moment.
  EXPECT_TRUE(leftShelf->forceUpdate);
  EXPECT_NEAR(left->anchorMin().y, tableFraction(true), 1e-4f);
  Wait(0.3);
  EXPECT_NEAR(left->anchorMin().y, tableFraction(true), 1e-4f);
  // The lifted cat stands at 5.333 and its table at 4.493, which is (4.493 + 8.889) / 17.778,
  // about 0.753. The bound shows that the line did rise, since a match alone would also hold at
  // the old height.
  EXPECT_GT(left->anchorMin().y, 0.7f);
  manager().OnShopClose();
  Wait(0.6);
  EXPECT_FALSE(leftShelf->forceUpdate);
  EXPECT_NEAR(left->anchorMin().y, tableFraction(true), 1e-4f);
  EXPECT_NEAR(right->anchorMin().y, tableFraction(false), 1e-4f);
}

}  // namespace
