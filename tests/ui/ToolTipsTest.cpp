/*
 * Checks how the reward tooltip picks its tag and name, when it switches itself off, and where its
 * bubble lands near the screen edges. The fixture builds one active tooltip and a movable target,
 * and seeds the tag with a key that no reward here produces, so a test can tell an untouched tag
 * from a rewritten one. Some tests set the texts directly, others go through Show, which also
 * places the bubble against the target.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "economy/ShopItemData.h"
#include "economy/ThemeManager.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/RectTransform.h"
#include "support/GameTest.h"
#include "support/UiTestKit.h"
#include "ui/ToolTips.h"
#include "ui/localization/LocalizedText.h"

namespace {

class ToolTipsTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    auto* canvas = uitest::MakeCanvas(0.5f);
    tips = BuildToolTips(canvas->gameObject());
    tips->gameObject()->SetActive(true);
    // This seed is what the tests for refused or hidden rewards expect to find afterwards.
    tips->_txtTagReward->ChangeTranslationKey("button_ok");
    // A reward preview 200 pixels wide at the given x, a third of the way up the screen.
    target = uitest::MakeRect("Preview", canvas->gameObject(), {0, 0}, {0, 0}, {540, 640}, {200, 200});
  }

  void PlaceTarget(float x) { target->SetPosition({x, 640, 0}); }
  std::string TagKey() const { return tips->_txtTagReward->translationKey(); }
  bool NameShown() const { return tips->_txtNameReward->gameObject()->activeSelf(); }

  ToolTips* tips = nullptr;
  engine::RectTransform* target = nullptr;
};

TEST_F(ToolTipsTest, TheTagAndNameFollowTheRewardAndItsState) {
  auto theme = std::make_shared<ThemeItemData>();
  theme->id = "Spring";
  theme->localizedKey = "theme_name_Spring";
  // The theme's name key is looked up through this shared list by id, so the entry must be there
  // before the tooltip is asked about "Spring".
  ThemeManager::ListThemeData->push_back(theme);
  struct Case {
    ProgressState state;
    ListItemType type;
    bool random;
    std::string tag;
    bool nameShown;
  };
  const Case cases[] = {
      {ProgressState::UnAvailable, ListItemType::Song, true, "random_song", false},
      {ProgressState::UnAvailable, ListItemType::Food, true, "random_food", false},
      {ProgressState::UnAvailable, ListItemType::Character, true, "random_cat", false},
      {ProgressState::UnAvailable, ListItemType::Song, false, "new_song", true},
      {ProgressState::UnAvailable, ListItemType::Character, false, "new_cat", true},
      {ProgressState::UnAvailable, ListItemType::Food, false, "new_food", true},
      {ProgressState::UnAvailable, ListItemType::Theme, false, "new_theme", true},
      {ProgressState::Claimed, ListItemType::Food, false, "new_food", true},
      // Claimed rewards name the item even when it came at random.
      {ProgressState::Claimed, ListItemType::Character, true, "new_cat", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    // The tooltip is not reset between cases, so each call has to replace the tag and the name's
    // visibility left by the one before.
    tips->SetNameAndTagRewardPopup(c.state, {"Spring", c.type, c.random});
    EXPECT_EQ(TagKey(), c.tag);
    EXPECT_EQ(NameShown(), c.nameShown);
    EXPECT_TRUE(tips->gameObject()->activeSelf());
  }
  tips->SetNameAndTagRewardPopup(ProgressState::UnAvailable, {"Spring", ListItemType::Theme, false});
  EXPECT_EQ(tips->_txtNameReward->translationKey(), "theme_name_Spring");
}

TEST_F(ToolTipsTest, AKindTheTrackNeverGivesIsLoggedAndKeepsTheTag) {
  engine::Log::Capture log;
  tips->SetNameAndTagRewardPopup(ProgressState::UnAvailable, {"x", ListItemType::Theme, true});
  EXPECT_EQ(TagKey(), "button_ok");
  // The log line carries the kind as a number, so renumbering the enum would break this check.
  EXPECT_TRUE(log.Contains("ToolTips: no tag for item type 6"));
}

TEST_F(ToolTipsTest, NoneAndAvailableRewardsSwitchTheTooltipOff) {
  for (ProgressState state : {ProgressState::None, ProgressState::Available}) {
    // Switched on again for each state, because the previous pass left the tooltip off and would
    // hide a failure.
    tips->gameObject()->SetActive(true);
    tips->SetNameAndTagRewardPopup(state, {"x", ListItemType::Song, false});
    EXPECT_FALSE(tips->gameObject()->activeSelf());
    EXPECT_EQ(TagKey(), "button_ok");
  }
}

TEST_F(ToolTipsTest, ATargetBeyondEitherEdgeHidesTheTooltipAndChangesNoText) {
  // With a width of 200 the target spans 1400 to 1600 or -400 to -200, wholly outside the
  // 1080-pixel screen.
  for (float x : {1500.0f, -300.0f}) {
    tips->gameObject()->SetActive(true);
    tips->window->SetActive(true);
    PlaceTarget(x);
    tips->Show(ProgressState::UnAvailable, {"x", ListItemType::Song, false}, target);
    host->StepSeconds(0.5);
    EXPECT_FALSE(tips->gameObject()->activeSelf()) << x;
    EXPECT_EQ(TagKey(), "button_ok");
  }
}

TEST_F(ToolTipsTest, TheBubbleStaysOnScreenAndItsLabelShiftsAwayFromTheEdges) {
  // The closest the bubble's centre may come to a screen side: half the arrow plus the margin. A
  // target at x = 0 therefore puts the bubble at this value, not at 0.
  const float alignment = tips->_arrow->width() / 2 + ToolTips::kEdgeMargin;
  const float h = tips->_expander->width() / 2;
  // The label offset is worked out from the bubble's clamped position, not from the target. At x =
  // 1020 the label would end at 1020 + h, so it moves left by what passes 1080; at x = 0 the
  // bubble first moves to the alignment and the label makes up the rest.
  struct Case {
    float x;
    float bubbleX;
    float labelOffset;
  };
  const Case cases[] = {
      {540, 540, 0},
      // Near the left edge the label moves right by what would stick out.
      {60, 60, h - 60},
      {0, alignment, h - alignment},
      {1020, 1020, 1080 - h - 1020},
      {1080, 1080 - alignment, alignment - h},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    PlaceTarget(c.x);
    tips->Show(ProgressState::UnAvailable, {"x", ListItemType::Song, false}, target);
    EXPECT_FLOAT_EQ(tips->_bubbleShowNameReward->transform().position().x, c.bubbleX);
    EXPECT_FLOAT_EQ(tips->_bubbleShowNameReward->transform().position().y, 640);
    EXPECT_FLOAT_EQ(tips->_bubbleLabel->anchoredPosition().x, c.labelOffset);
    EXPECT_FLOAT_EQ(tips->_cover->transform().position().y, 640);
    EXPECT_EQ(TagKey(), "new_song");
  }
}

// With a half width of 50 and a margin of 50, the limits are inclusive: 0 + 50 just meets the left
// margin and passes, -1 + 50 = 49 fails. On the right 1080 - 50 = 1030 equals 1080 - 50, while
// 1081 - 50 = 1031 is past it.
TEST(ToolTipsEdges, TheArrowTestComparesTheTargetsHalfWidthWithTheMargins) {
  EXPECT_FALSE(ToolTips::IsArrowOutOfScreen(0, 100, 1080, 50));
  EXPECT_TRUE(ToolTips::IsArrowOutOfScreen(-1, 100, 1080, 50));
  EXPECT_FALSE(ToolTips::IsArrowOutOfScreen(1080, 100, 1080, 50));
  EXPECT_TRUE(ToolTips::IsArrowOutOfScreen(1081, 100, 1080, 50));
}

}  // namespace
