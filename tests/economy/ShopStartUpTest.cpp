/*
 * Whole launches are run here to check that the shop's choices reach the rest of the game. Launch
 * installs a fake remote configuration, loads the start scene and steps frames until play begins;
 * the tests then compare ShopManager's state with the prices sent and the skins the cats wear. The
 * last test skips the launch and loads the catalogue directly, to follow the current food into the
 * look of the notes.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "economy/ShopManager.h"
#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/services/RemoteConfigService.h"
#include "run/CatCharacter.h"
#include "run/CharacterAnimation.h"
#include "run/GameplaySceneManager.h"
#include "run/SpineComponent.h"
#include "run/tuning/GameplaySceneTesterSetting.h"
#include "shell/RemoteConfig.h"
#include "shell/StatesManager.h"
#include "shell/startup/GameScenes.h"
#include "support/FakeRemoteConfig.h"
#include "support/GameTest.h"
#include "support/WorkerWait.h"
#include "track/LongNote.h"
#include "track/NoteThemeSO.h"

namespace {

class ShopStartUpTest : public testsupport::GameTest {
 protected:
  void Launch() {
    // The backend must be in place before the scene loads, because start-up fetches the remote
    // values. A failed ASSERT leaves only this helper, so the calling test still runs on.
    service.fetchSucceeds = true;
    engine::RemoteConfigService::SetBackend(&service);
    ASSERT_TRUE(host->LoadScene(kStartSceneName));
    ASSERT_TRUE(host->StepUntil(
        [] { return StatesManager::instance->gameState == StatesManager::GameState::ActionPhase; }, 600));
  }
  // SetBackend receives this object's address, so it belongs to the fixture and not to Launch,
  // whose locals end before the test does.
  testsupport::FakeRemoteConfig service;
};

// The skin the run's cat on that side wears, empty before it is dressed.
std::string WornSkin(bool isLeft) {
  // Each link of the chain may still be missing while the scene is being built, so every step
  // passes null on and the result is an empty name.
  GameplaySceneManager* scene = GameplaySceneManager::instance.Get();
  CatCharacter* cat = scene ? scene->GetCharacter(isLeft) : nullptr;
  CharacterAnimation* anim = cat ? cat->animation.Get() : nullptr;
  SpineComponent* shown = anim ? anim->activeCharacter.Get() : nullptr;
  engine::SkeletonAnimation* picture = shown ? shown->skeletonAnimation.Get() : nullptr;
  if (!picture || !picture->skeleton() || !picture->skeleton()->skin()) return {};
  return picture->skeleton()->skin()->name;
}

TEST_F(ShopStartUpTest, TheGameStartsWithTheCatalogueLoadedAndRemotelyPriced) {
  // Set before Launch, so that the first fetch already finds it.
  service.remote = {{"shop_pricing", R"({"items":[{"id":"Cat_Bunny","unlockType":"Currency","price":500}]})"}};
  Launch();

  ASSERT_TRUE(ShopManager::IsInitialized());
  EXPECT_TRUE(ShopManager::ShopPriceControlApplied());
  EXPECT_EQ(ShopManager::leftCharacter->id, "Brown_Cat");
  EXPECT_EQ(ShopManager::rightCharacter->id, "White_Cat");
  EXPECT_EQ(ShopManager::CurrentFood()->id, "Default");
  // The pointer is kept on purpose: the second pricing changes this same record, so the later
  // checks need no new lookup.
  const CharacterDataPtr bunny = ShopManager::GetCharacterData("Cat_Bunny");
  ASSERT_NE(bunny, nullptr);
  EXPECT_EQ(bunny->unlockType, ItemUnlockType::Currency);
  EXPECT_EQ(bunny->price, 500);
  EXPECT_TRUE(host->log().Contains("ShopManager.Initialized"));

  // Later fetched values reach the initialised shop through remote configuration.
  service.remote["shop_pricing"] = R"({"items":[{"id":"Cat_Bunny","unlockType":"Ads","price":4}]})";
  RemoteConfig::ApplyRemoteConfig();
  EXPECT_EQ(bunny->unlockType, ItemUnlockType::Ads);
  EXPECT_EQ(bunny->price, 4);
}

TEST_F(ShopStartUpTest, TheRunWearsTheCatsTheShopChose) {
  Launch();
  // Dressing depends on worker jobs, so reaching the action phase is not enough; frames are
  // stepped until both sides report a skin.
  ASSERT_TRUE(
      testsupport::StepUntilWorkersDone(*host, [] { return !WornSkin(true).empty() && !WornSkin(false).empty(); }));
  EXPECT_EQ(WornSkin(true), "Brown_Cat");
  EXPECT_EQ(WornSkin(false), "White_Cat");

  // Passed by reference and written by the call. It starts false so that the true below proves the
  // shop picked the left side. No frame is stepped before the skins are read, so the change must
  // show at once.
  bool isLeft = false;
  ShopManager::UpdateCurrentCharacter(ShopManager::GetCharacterData("Black_Cat"), isLeft, ShopManager::CatIndex::None);
  EXPECT_TRUE(isLeft);
  EXPECT_EQ(WornSkin(true), "Black_Cat");
  EXPECT_EQ(WornSkin(false), "White_Cat");
}

TEST_F(ShopStartUpTest, TheNotesWearTheShopsFoodAndTheDefaultFoodKeepsTheBuiltInLook) {
  using Tuning = GameplaySceneTesterSetting;
  host->AttachRenderer();
  ASSERT_FALSE(Tuning::currentFoodSource().has_value()) << "no food before the catalogue loads";
  ShopManager::LoadCharacterData();
  ShopManager::LoadFoodItemData();

  std::optional<Tuning::CurrentFood> food = Tuning::currentFoodSource();
  ASSERT_TRUE(food.has_value());
  EXPECT_EQ(food->id, "Default");
  // Null theme data and an empty stack offset are how the default food tells the notes to keep
  // their own look.
  EXPECT_EQ(food->noteThemeData, nullptr);
  EXPECT_EQ(LongNote::currentFoodStackOffset(), std::nullopt);

  const FoodItemDataPtr candy = ShopManager::GetFoodItemById("Candy");
  ASSERT_NE(candy, nullptr);
  ShopManager::SetCurrentFood(candy);
  food = Tuning::currentFoodSource();
  ASSERT_TRUE(food.has_value());
  EXPECT_EQ(food->id, "Candy");
  ASSERT_NE(food->noteThemeData, nullptr);
  ASSERT_EQ(food->noteThemeData->ShortNoteSprites.size(), candy->noteThemeData.ShortNoteSprites.size());
  // Index 0 relies on Candy having at least one short note sprite; the size check above proves
  // only that both lists are equally long.
  EXPECT_GT(food->noteThemeData->ShortNoteSprites[0]->TextureSize().x, 0.0f);
  EXPECT_EQ(static_cast<int>(food->noteThemeData->midLayerMode), candy->noteThemeData.midLayerMode);
  EXPECT_EQ(LongNote::currentFoodStackOffset(), candy->stackOffset);
  // Pointers are compared, so a source that built new theme data on each call would fail.
  EXPECT_EQ(Tuning::currentFoodSource()->noteThemeData, food->noteThemeData) << "made once";
}

}  // namespace
