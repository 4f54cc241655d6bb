#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteMask.h"
#include "run/CatCharacter.h"
#include "run/CatScreenPercentage.h"
#include "run/GameplaySceneManager.h"
#include "shell/startup/GameScenes.h"
#include "support/GameTest.h"
#include "track/TailSpriteMaskScaleWithScreen.h"

namespace {

class TailMaskTest : public testsupport::ShippedAssetsGameTest {};

// On a 1080x1920 screen with an orthographic size of 9.6, cats at 0.4 of the height stand at
// y -1.92; the mask's top edge goes there and it reaches 1.5 times the screen part below.
TEST_F(TailMaskTest, TopEdgeAtTheCatsAndWiderThanTheScreenBelowThem) {
  auto* cameraObject = engine::GameObject::Create("Main Camera");
  cameraObject->SetTag("MainCamera");
  cameraObject->transform().SetPosition({0, 0, -10});
  cameraObject->AddComponent<engine::Camera>()->orthographicSize = 9.6f;
  auto* maskObject = engine::GameObject::Create("TailSpriteMask");
  auto* mask = maskObject->AddComponent<engine::SpriteMask>();
  mask->pivot = {0.5f, 1.0f};
  auto* tail = maskObject->AddComponent<TailSpriteMaskScaleWithScreen>();
  tail->maskRenderer = engine::Ref<engine::SpriteMask>(mask);
  tail->SetPosition(0.4f);
  const engine::Rect b = mask->bounds();
  EXPECT_NEAR(b.yMax(), -1.92f, 1e-3);
  EXPECT_NEAR(b.height, (9.6f - 1.92f) * 1.5f, 1e-3);
  EXPECT_NEAR(b.width, 10.8f * 1.5f, 1e-3);
  EXPECT_NEAR(b.x + b.width / 2, 0.0f, 1e-3);
  EXPECT_TRUE(host->log().Contains("TailSpriteMask Finish setting position"));
}

TEST_F(TailMaskTest, TheGameHangsItAtTheCatsHeight) {
  ASSERT_TRUE(host->LoadScene(kStartSceneName));
  ASSERT_TRUE(host->StepUntil([&] { return host->engine().scenes().activeSceneName() == "Main"; }, 600));
  host->Step(3);
  auto masks = engine::GameObject::FindObjectsOfType<TailSpriteMaskScaleWithScreen>();
  ASSERT_EQ(masks.size(), 1u);
  const engine::Rect b = masks[0]->maskRenderer.Get()->bounds();
  const float catsY = DefaultScreenPositionPercentage::WorldYAtScreenFraction(0.4f);
  EXPECT_NEAR(b.yMax(), catsY, 1e-3);
  EXPECT_LT(b.y, engine::Camera::main()->WorldRect().y);
  // The same scene brings the cheer of a completed song and its player.
  ASSERT_NE(GameplaySceneManager::instance.Get(), nullptr);
  EXPECT_NE(GameplaySceneManager::instance->completedSfx, nullptr);
  EXPECT_TRUE(GameplaySceneManager::playSound.value() != nullptr);
}

}  // namespace
