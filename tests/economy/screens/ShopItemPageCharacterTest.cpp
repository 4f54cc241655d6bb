/*
 * Runs the older characters page against a built gameplay rig, so that its effect shows on cats in
 * the scene. SetUp loads a catalogue, sets the current cats, waits for their skins and assembles
 * the page by hand, then records each change of side the page raises. The tests show the page,
 * swipe or pick cats and close the shop, comparing the worn skins, the stored characters and the
 * recorded switches.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/ShopManager.h"
#include "economy/ShopTestKit.h"
#include "economy/screens/ShopCellBuild.h"
#include "economy/screens/ShopItemPageCharacter.h"
#include "economy/screens/ShopItemShelfView.h"
#include "economy/screens/ShopScreen.h"
#include "economy/screens/SwipeControl.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "run/CatCharacter.h"
#include "run/CatSkinSetup.h"
#include "run/CharacterAnimation.h"
#include "run/GameplayRig.h"
#include "run/GameplaySceneManager.h"
#include "support/TrackTestKit.h"
#include "support/UiTestKit.h"
#include "support/WorkerWait.h"
#include "ui/audio/SoundManager.h"

using CatIndex = ShopItemPageCharacter::CatIndex;

namespace {

// The older characters page over the scene's cats: four cats in play or owned, one locked.
class ShopItemPageCharacterTest : public testsupport::TrackTest {
 protected:
  void SetUp() override {
    TrackTest::SetUp();
    SoundManager::Build();
    engine::PlayerPrefs::SetInt(ShopItemPageCharacter::SHOP_AUTO_SWITCH, 1);
    // Loaded before the current characters are set, since they are looked up by id. Yellow_Cat
    // costs 500 and serves as the locked cat in the closing test.
    shoptest::LoadCatalogue({shoptest::Cat("Brown_Cat"), shoptest::Cat("White_Cat"),
                             shoptest::Cat("Yellow_Cat", ItemUnlockType::Currency, 500), shoptest::Cat("Cat_Bunny"),
                             shoptest::Cat("ComingSoon_Cat", ItemUnlockType::NotAvailable)});
    // The flag true stands for the left cat, so Brown_Cat goes left and White_Cat right.
    ShopManager::SetCurrentCharacter(ShopManager::GetCharacterData("Brown_Cat"), true);
    ShopManager::SetCurrentCharacter(ShopManager::GetCharacterData("White_Cat"), false);
    run = GameplayRig::Build();
    // Skins arrive from workers after Build returns, and Worn gives an empty string until then, so
    // both sides must report an id before the page is built.
    ASSERT_TRUE(testsupport::StepUntilWorkersDone(*host, [&] { return !Worn(true).empty() && !Worn(false).empty(); }));

    auto* canvas = uitest::MakeCanvas();
    engine::GameObject* root = uitest::MakeStretched("CharacterPage", canvas->gameObject())->gameObject();
    // Kept inactive while the page's references are filled in and switched on only when all are
    // set, so the page does not start half wired.
    root->SetActive(false);
    page = root->AddComponent<ShopItemPageCharacter>();
    engine::GameObject* body = uitest::MakeStretched("Content", root)->gameObject();
    page->content = engine::Ref<engine::GameObject>(body);
    engine::RectTransform* shelves = uitest::MakeRect("Shelves", body, {0, 0}, {1, 0.5f}, {0, 0}, {0, 0});
    page->listShelfTransform = engine::Ref<engine::Transform>(shelves);
    page->shelfRowTemplate = [](engine::GameObject* parent) { return shopcells::BuildShopShelfRow(parent); };
    auto* area = uitest::MakeImage("Swipe", body, {0, 0.5f}, {1, 1}, {0, 0}, {0, 0}, engine::Color{0, 0, 0, 0});
    page->swipeControl = engine::Ref<SwipeControl>(area->gameObject()->AddComponent<SwipeControl>());
    page->leftArrowAnimator =
        engine::Ref<engine::GameObject>(engine::GameObject::Create("LeftArrow", area->gameObject()));
    page->rightArrowAnimator =
        engine::Ref<engine::GameObject>(engine::GameObject::Create("RightArrow", area->gameObject()));
    root->SetActive(true);
    ShopItemPageCharacter::OnCharacterSwitch->Add([this](CatIndex side, std::function<void(bool)> done) {
      switches.push_back(side);
      // Answers at once, with true for the left side and false for the right; the side is recorded
      // first.
      if (done) done(side == CatIndex::Left);
    });
    host->Step(2);
  }

  // Reads the skin on the cat in the scene, not the choice stored in ShopManager. The two differ
  // while a locked cat is being previewed.
  std::string Worn(bool isLeft) {
    CatCharacter* cat = (isLeft ? run.leftCat : run.rightCat).Get();
    const auto& data = cat->animation->CatSkinData();
    return data ? data->id : std::string();
  }
  // Collects ids in shelf order, leaving out cells that are hidden or hold no data.
  std::vector<std::string> ShownItems() {
    std::vector<std::string> ids;
    for (const auto& row : page->listShelfItems) {
      if (!row) continue;
      for (const auto& cell : row->GetListItemOnShelf()) {
        if (cell && cell->gameObject()->activeSelf() && cell->GetData()) ids.push_back(cell->GetData()->id);
      }
    }
    return ids;
  }

  GameplayRig run;
  ShopItemPageCharacter* page = nullptr;
  // Sides in the order they were raised; a test clears the list to see only what follows.
  std::vector<CatIndex> switches;
};

TEST_F(ShopItemPageCharacterTest, ShownWithNoCatChosenItSwitchesToTheLeftCatAndListsTheCats) {
  page->Show();
  host->Step(2);
  EXPECT_EQ(switches, (std::vector<CatIndex>{CatIndex::Left}));
  EXPECT_EQ(page->_selectedCat, CatIndex::Left);
  EXPECT_EQ(ShopManager::CurrentCatIndex.value(), CatIndex::Left);
  EXPECT_TRUE(page->swipeControl->isEnabled());
  // The catalogue has five cats but six cells show data, because ComingSoon_Cat appears twice.
  EXPECT_EQ(ShownItems(), (std::vector<std::string>{"Brown_Cat", "White_Cat", "Yellow_Cat", "Cat_Bunny",
                                                    "ComingSoon_Cat", "ComingSoon_Cat"}));
  page->Hide();
  EXPECT_FALSE(page->swipeControl->isEnabled());
}

TEST_F(ShopItemPageCharacterTest, OnlyAChangeOfSideRaisesTheSwitch) {
  page->Show();
  // Show has already chosen the left side, so choosing it again must add nothing.
  switches.clear();
  page->SelectLeft();
  EXPECT_TRUE(switches.empty());
  EXPECT_TRUE(page->rightArrowAnimator->activeSelf());
  // Moving the character group stands in for a swipe: stopping at x -1 selects the right cat, and
  // stopping at 0 the left one again.
  run.manager->CharacterGroup->SetLocalPosition({-1.0f, 0, 0});
  page->InvokeSwipeStop();
  EXPECT_EQ(switches, (std::vector<CatIndex>{CatIndex::Right}));
  EXPECT_EQ(page->_selectedCat, CatIndex::Right);
  EXPECT_TRUE(page->leftArrowAnimator->activeSelf());
  run.manager->CharacterGroup->SetLocalPosition({0.0f, 0, 0});
  page->InvokeSwipeStop();
  EXPECT_EQ(page->_selectedCat, CatIndex::Left);
}

// An owned cat is picked on the left and a locked one on the right. Both are worn straight away,
// but only the owned one survives closing.
TEST_F(ShopItemPageCharacterTest, ClosingTheShopStoresOwnedCatsAndUndoesLockedPreviews) {
  page->Show();
  page->OnCharacterSelect(ShopManager::GetCharacterData("Cat_Bunny"));
  page->SwitchToRight(true);
  page->OnCharacterSelect(ShopManager::GetCharacterData("Yellow_Cat"));
  EXPECT_EQ(Worn(true), "Cat_Bunny");
  EXPECT_EQ(Worn(false), "Yellow_Cat");
  // The cat the right side goes back to when its preview is undone.
  ShopScreen::currentCharacterRight = ShopManager::GetCharacterData("White_Cat");
  ShopScreen::OnShopClose->Invoke();
  host->Step(2);
  EXPECT_EQ(ShopManager::GetCurrentCharacter(true)->id, "Cat_Bunny");
  EXPECT_EQ(Worn(false), "White_Cat");
  EXPECT_EQ(ShopManager::GetCurrentCharacter(false)->id, "White_Cat");
  // No side stays chosen, which is the state from which the next Show picks the left cat.
  EXPECT_EQ(page->_selectedCat, CatIndex::None);
}

}  // namespace
