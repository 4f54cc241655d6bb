/*
 * Checks how the progression widget turns an item's stored points into a fill, a percentage label
 * and a locked picture. The fixture wires the widget's parts by hand and makes a cat with a price
 * of 10, so each stored point is worth 10%. Tests store points through ShopManager first, since
 * SetData reads them, and then either set progress directly or raise it through
 * IncreaseProgression. The raised value is stored at once, while the picture and the completion
 * report follow over half a second of stepped time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "economy/ShopItemData.h"
#include "economy/ShopManager.h"
#include "engine/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "support/GameTest.h"
#include "support/UiTestKit.h"
#include "ui/ProgressionItem.h"

using engine::GameObject;

namespace {

// The result screen's widget with its pictures and label, and a cat that unlocks by progress.
class ProgressionItemTest : public testsupport::GameTest {
 protected:
  // The widget's references are filled in here, before SetData or SetProgress touches them. The
  // preview and the locked picture share one area, so the locked one can cover the other until the
  // item is complete.
  void SetUp() override {
    GameTest::SetUp();
    engine::Canvas* canvas = uitest::MakeCanvas();
    auto* root =
        uitest::MakeRect("ProgressionItem", canvas->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400});
    widget = root->gameObject()->AddComponent<ProgressionItem>();
    widget->itemPreview = uitest::MakeImage("Preview", root->gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    widget->previewLocked = uitest::MakeImage("Locked", root->gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    widget->shineFx = uitest::MakeRect("Shine", root->gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0})->gameObject();
    widget->collected = uitest::MakeRect("Collected", root->gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0})->gameObject();
    auto* labelRect = uitest::MakeRect("Label", root->gameObject(), {0.5f, 0}, {0.5f, 0}, {0, -40}, {300, 80});
    widget->label = labelRect->gameObject()->AddComponent<engine::Text>();
    cat = std::make_shared<CharacterData>();
    cat->id = "Cat_Test";
    cat->unlockType = ItemUnlockType::Progression;
    cat->price = 10;
    cat->previewImage = "Sprites/Cats/Previews/Brown_Cat";
    cat->previewLocked = "Sprites/Cats/Previews/Brown_Cat_Locked";
    host->Step();
  }

  std::string Label() const { return widget->label->text(); }
  float Fill() const { return widget->itemPreview->fillAmount(); }
  bool LockedShown() const { return widget->previewLocked->gameObject()->activeSelf(); }

  ProgressionItem* widget = nullptr;
  std::shared_ptr<CharacterData> cat;
};

// Values are clamped to 0 to 1, then the percentage is floored: 0.999 gives 99% and 0.575 gives
// 57%, where rounding could give 100% and 58%. The lock goes away at a full 1.0, so 0.999 is still
// locked.
TEST_F(ProgressionItemTest, ProgressIsClampedAndShownAsAFlooredPercentage) {
  struct Case {
    float progress;
    const char* label;
    float fill;
    bool locked;
  };
  const Case cases[] = {
      {0.999f, "99%", 0.999f, true}, {1.2f, "100%", 1.0f, false}, {1.0f, "100%", 1.0f, false},
      {0.0f, "0%", 0.0f, true},      {-0.5f, "0%", 0.0f, true},   {0.29f, "29%", 0.29f, true},
      {0.575f, "57%", 0.575f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.progress);
    widget->SetProgress(c.progress);
    EXPECT_EQ(Label(), c.label);
    EXPECT_FLOAT_EQ(Fill(), c.fill);
    EXPECT_EQ(LockedShown(), c.locked);
  }
}

TEST_F(ProgressionItemTest, SetDataShowsTheItemAtItsStoredProgress) {
  ShopManager::SetProgression(*cat, 7);
  // The widget is first put into the look of a collected item, with its label hidden, because
  // SetData has to undo what an earlier item left behind.
  widget->collected->SetActive(true);
  widget->label->gameObject()->SetActive(false);
  widget->SetData(cat);
  EXPECT_EQ(widget->ItemData(), cat);
  EXPECT_EQ(widget->itemPreview->sprite().texture, "Sprites/Cats/Previews/Brown_Cat");
  EXPECT_EQ(widget->previewLocked->sprite().texture, "Sprites/Cats/Previews/Brown_Cat_Locked");
  EXPECT_FALSE(widget->collected->activeSelf());
  EXPECT_FALSE(widget->shineFx->activeSelf());
  EXPECT_TRUE(widget->label->gameObject()->activeSelf());
  EXPECT_EQ(Label(), "70%");
  EXPECT_FLOAT_EQ(Fill(), 0.7f);
}

// The points go from 8 to 11, past the price of 10. The store keeps the full 11, while the fill
// starts at 0.8 and stops at 1.0.
TEST_F(ProgressionItemTest, IncreaseStoresAtOnceAndFillsOverHalfASecond) {
  ShopManager::SetProgression(*cat, 8);
  widget->SetData(cat);
  std::vector<bool> reports;
  widget->IncreaseProgression(
      3, [&](bool complete) { reports.push_back(complete); }, "TweenID_1");
  // Read before any frame is stepped: the gain must not depend on the animation being allowed to
  // finish.
  EXPECT_EQ(ShopManager::GetProgression(*cat), 11);
  EXPECT_FLOAT_EQ(Fill(), 0.8f);
  host->StepSeconds(0.1);
  EXPECT_GT(Fill(), 0.8f);
  EXPECT_LT(Fill(), 1.0f);
  EXPECT_TRUE(reports.empty());
  EXPECT_TRUE(LockedShown());
  // Brings the total to 0.55 s, just past the half second. The lock and the report change at the
  // end of the fill, not when the points are stored.
  host->StepSeconds(0.45);
  EXPECT_FLOAT_EQ(Fill(), 1.0f);
  EXPECT_EQ(Label(), "100%");
  EXPECT_FALSE(LockedShown());
  EXPECT_EQ(reports, std::vector<bool>{true});
}

// From 2 to 5 of 10 points fills to 50%. The callback still runs at the end, with false, so a
// caller can wait for it whatever the outcome.
TEST_F(ProgressionItemTest, AnIncreaseShortOfThePriceReportsIncomplete) {
  ShopManager::SetProgression(*cat, 2);
  widget->SetData(cat);
  std::vector<bool> reports;
  widget->IncreaseProgression(
      3, [&](bool complete) { reports.push_back(complete); }, "TweenID_2");
  host->StepSeconds(0.6);
  EXPECT_EQ(ShopManager::GetProgression(*cat), 5);
  EXPECT_EQ(Label(), "50%");
  EXPECT_TRUE(LockedShown());
  EXPECT_EQ(reports, std::vector<bool>{false});
}

// Killing the tween by its id leaves the fill where it was and drops the report as well, so
// whoever kills it must not wait for the callback. The 10 points stay stored.
TEST_F(ProgressionItemTest, TheIncreaseTweenCarriesTheGivenIdSoItCanBeStopped) {
  ShopManager::SetProgression(*cat, 0);
  widget->SetData(cat);
  bool reported = false;
  widget->IncreaseProgression(
      10, [&](bool) { reported = true; }, "TweenID_7");
  host->StepSeconds(0.1);
  engine::Tweens::Kill("TweenID_7");
  host->StepSeconds(0.6);
  EXPECT_FALSE(reported);
  EXPECT_LT(Fill(), 1.0f);
  EXPECT_EQ(ShopManager::GetProgression(*cat), 10);
}

// With a price of 0 and no points, a plain division would be 0 / 0, which is NaN. Such an item
// counts as full instead, and an increase reports true.
TEST_F(ProgressionItemTest, AnItemWithoutAPriceCountsAsCompleteAndNeverShowsNaN) {
  cat->price = 0;
  widget->SetData(cat);
  EXPECT_EQ(Label(), "100%");
  EXPECT_FLOAT_EQ(Fill(), 1.0f);
  EXPECT_FALSE(LockedShown());
  std::vector<bool> reports;
  widget->IncreaseProgression(
      1, [&](bool complete) { reports.push_back(complete); }, "TweenID_3");
  // Each frame is checked, since a bad value could appear midway through the tween and be gone at
  // its end. A NaN fill would fail here, as NaN equals nothing.
  for (int frame = 0; frame < 40; ++frame) {
    host->Step();
    ASSERT_EQ(Label(), "100%");
    ASSERT_FLOAT_EQ(Fill(), 1.0f);
  }
  EXPECT_EQ(reports, std::vector<bool>{true});
  // A caller handing over a broken value gets the empty look, not "nan%".
  widget->SetProgress(std::nanf(""));
  EXPECT_EQ(Label(), "0%");
  EXPECT_FLOAT_EQ(Fill(), 0.0f);
}

// The collected look comes in two steps: Activate removes the lock and the label and starts the
// shine, and the collected mark waits for SetUnlocked.
TEST_F(ProgressionItemTest, ActivateAndUnlockShowTheCollectedLook) {
  widget->SetData(cat);
  widget->Activate();
  EXPECT_FALSE(LockedShown());
  EXPECT_FALSE(widget->label->gameObject()->activeSelf());
  EXPECT_TRUE(widget->shineFx->activeSelf());
  EXPECT_FALSE(widget->collected->activeSelf());
  widget->SetUnlocked();
  EXPECT_TRUE(widget->collected->activeSelf());
}

}  // namespace
