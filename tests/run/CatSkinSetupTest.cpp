/*
 * Checks how a cat changes its skin through the shop's OnCharacterUpdated event, through
 * CatSkinSetup directly, and through the scene manager's SetCharacter and SetEventCharacter. SetUp
 * builds the rig and waits until both cats wear a skin. The tests then read back the skin's name
 * and look for live particles of the puff. The skin is in place as soon as the event returns, but
 * the puff is looked for only after a few frames.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "economy/ShopItemData.h"
#include "economy/ShopManager.h"
#include "engine/GameObject.h"
#include "engine/anim/Skeleton.h"
#include "engine/render/ParticleSystem.h"
#include "run/CatCharacter.h"
#include "run/CatSkinSetup.h"
#include "run/CharacterAnimation.h"
#include "run/GameplayRig.h"
#include "run/GameplaySceneManager.h"
#include "run/SpineComponent.h"
#include "shell/SettingManager.h"
#include "support/TrackTestKit.h"
#include "support/WorkerWait.h"

namespace {

// The two playing cats, dressed in the catalogue's default cats.
class CatSkinSetupTest : public testsupport::TrackTest {
 protected:
  void SetUp() override {
    TrackTest::SetUp();
    run = GameplayRig::Build();
    ASSERT_TRUE(testsupport::StepUntilWorkersDone(*host, [&] { return !Worn(true).empty() && !Worn(false).empty(); }));
    // Gives a puff set off by the first dressing time to show, as the first test expects none.
    host->Step(2);
  }
  CatCharacter& Cat(bool isLeft) { return *(isLeft ? run.leftCat : run.rightCat).Get(); }
  // Empty while the character, its skeleton or its skin is missing, which SetUp takes as a sign
  // that loading is not finished.
  std::string Worn(bool isLeft) {
    SpineComponent* shown = Cat(isLeft).animation->activeCharacter.Get();
    engine::Skeleton* s = shown ? shown->Skeleton() : nullptr;
    return s && s->skin() ? s->skin()->name : std::string();
  }
  // Asks for a live particle as well as an active object, so an effect that is switched on but has
  // burnt out does not count.
  bool Puffing(bool isLeft) {
    engine::GameObject* puff = Cat(isLeft).skinSetup->spawnVfx.Get();
    auto* flakes = puff ? puff->GetComponent<engine::ParticleSystem>() : nullptr;
    return puff && puff->activeInHierarchy() && flakes && flakes->particleCount() > 0;
  }
  // Makes a new record on every call. Two records of the same skin name have equal ids, which lets
  // the event test compare a stored id with that of a fresh record.
  static CharacterDataPtr Record(const std::string& skin) {
    auto cat = std::make_shared<CharacterData>();
    cat->skinName = skin;
    cat->SetID();
    cat->feetColor = {0.2f, 0.3f, 0.4f, 1.0f};
    return cat;
  }
  GameplayRig run;
};

TEST_F(CatSkinSetupTest, CatsStartInTheDefaultCatsWithoutAPuff) {
  EXPECT_EQ(Worn(true), "Brown_Cat");
  EXPECT_EQ(Worn(false), "White_Cat");
  EXPECT_FALSE(Puffing(true));
  EXPECT_FALSE(Puffing(false));
  EXPECT_TRUE(Cat(true).skinSetup->isLeft);
  EXPECT_FALSE(Cat(false).skinSetup->isLeft);
}

TEST_F(CatSkinSetupTest, ANewCatOfOneSideRedressesOnlyThatCatWithThePuff) {
  struct Case {
    bool isLeft;
    const char* skin;
  };
  for (const Case& c : {Case{false, "Black_Cat"}, Case{true, "Cat1_Orange"}}) {
    SCOPED_TRACE(c.skin);
    // Read before the event, because the other cat need not wear its default: in the second pass
    // the right cat already wears Black_Cat.
    const std::string other = Worn(!c.isLeft);
    ShopManager::OnCharacterUpdated->Invoke(Record(c.skin), c.isLeft);
    EXPECT_EQ(Worn(c.isLeft), c.skin);
    EXPECT_EQ(Worn(!c.isLeft), other);
    host->Step(2);
    EXPECT_TRUE(Puffing(c.isLeft));
    EXPECT_FALSE(Puffing(!c.isLeft));
    // Lets this puff die down, or the next pass would find it on the cat that should have none.
    host->StepSeconds(1.5);
  }
}

TEST_F(CatSkinSetupTest, SkipEffectChangesTheCatWithoutThePuff) {
  struct Case {
    bool skipEffect;
    const char* skin;
  };
  // Both passes dress the same cat without going through the shop event, and only the one with
  // skipEffect false may set off the puff.
  for (const Case& c : {Case{true, "Yellow_Cat"}, Case{false, "Witch"}}) {
    SCOPED_TRACE(c.skipEffect);
    Cat(false).skinSetup->SetCatSkin(Record(c.skin), c.skipEffect);
    host->Step(2);
    EXPECT_EQ(Worn(false), c.skin);
    EXPECT_EQ(Puffing(false), !c.skipEffect);
    host->StepSeconds(1.5);
  }
}

// An unknown name must leave the cat in its present skin, not in none. The name that failed
// appears in both messages.
TEST_F(CatSkinSetupTest, ACatNoSkeletonHoldsIsLoggedAndTheOldCatStays) {
  ShopManager::OnCharacterUpdated->Invoke(Record("No_Such_Cat"), false);
  EXPECT_EQ(Worn(false), "White_Cat");
  EXPECT_TRUE(host->log().Contains("Skin not found:No_Such_Cat"));
  EXPECT_TRUE(host->log().Contains("Trying to set skin name = No_Such_Cat"));
}

}  // namespace

namespace {

// An event's cats go in play side by side: stored as the sides' cats, worn at once, announced for
// the shop screen; one cat alone changes nothing.
TEST_F(CatSkinSetupTest, AnEventPutsItsFirstTwoCatsInPlayAndOneAloneChangesNothing) {
  GameplaySceneManager* scene = GameplaySceneManager::instance.Get();
  ASSERT_NE(scene, nullptr);
  std::vector<std::string> announced;
  GameplaySceneManager::OnEventCharacterSet->Add(
      [&](const CharacterDataPtr& cat, bool isLeft) { announced.push_back((isLeft ? "L:" : "R:") + cat->skinName); });

  // A list of one cannot fill both sides, so it is ignored as a whole and the left cat is not
  // changed alone.
  scene->SetEventCharacter(std::vector<CharacterDataPtr>{Record("Witch")});
  host->Step(2);
  EXPECT_TRUE(announced.empty());
  EXPECT_EQ(Worn(true), "Brown_Cat");

  scene->SetEventCharacter(std::vector<CharacterDataPtr>{Record("Witch"), Record("Ghost")});
  host->Step(2);
  // Position in the list decides the side: the first cat goes left and the second right, announced
  // in that order.
  EXPECT_EQ(announced, (std::vector<std::string>{"L:Witch", "R:Ghost"}));
  EXPECT_EQ(Worn(true), "Witch");
  EXPECT_EQ(Worn(false), "Ghost");
  EXPECT_EQ(SettingManager::GetString(SettingManager::SettingName::LeftCharacter), Record("Witch")->id);
  EXPECT_EQ(SettingManager::GetString(SettingManager::SettingName::RightCharacter), Record("Ghost")->id);
}

// The scene's own cat operation dresses one side with the puff.
TEST_F(CatSkinSetupTest, SetCharacterDressesThatSideWithThePuff) {
  GameplaySceneManager* scene = GameplaySceneManager::instance.Get();
  ASSERT_NE(scene, nullptr);
  scene->SetCharacter(Record("Ghost"), false);
  host->Step(2);
  EXPECT_EQ(Worn(false), "Ghost");
  EXPECT_TRUE(Puffing(false));
  EXPECT_EQ(Worn(true), "Brown_Cat");
  // A null record leaves the cat in the skin it wears.
  scene->SetCharacter(nullptr, true);
  EXPECT_EQ(Worn(true), "Brown_Cat");
}

}  // namespace
