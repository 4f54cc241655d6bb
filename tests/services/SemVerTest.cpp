/*
 * Checks how version texts are parsed and ordered, and how a counter kept under an enum member's
 * name is read, raised and set.
 */
#include <gtest/gtest.h>

#include "services/SemVer.h"
#include "services/TrackCounter.h"
#include "shell/StatesManager.h"
#include "support/GameTest.h"

TEST(SemVer, ReadsDottedNumbersAndOrdersFieldByField) {
  struct Case {
    const char* text;
    bool valid;
    int major, minor, patch, extra;
  };
  // Missing minor and patch fields become 0, but a missing fourth becomes -1, so "3" reads as 3,
  // 0, 0, -1.
  const Case cases[] = {{"1.4.2", true, 1, 4, 2, -1}, {"2.0.1.7", true, 2, 0, 1, 7}, {"3", true, 3, 0, 0, -1},
                        {"", false, 0, 0, 0, 0},      {"1..2", false, 0, 0, 0, 0},   {"1.2.", false, 0, 0, 0, 0},
                        {"1.a", false, 0, 0, 0, 0},   {"-1.2", false, 0, 0, 0, 0},   {"1.2.3.4.5", false, 0, 0, 0, 0}};
  for (const auto& c : cases) {
    auto v = SemVer::Parse(c.text);
    ASSERT_EQ(v.has_value(), c.valid) << c.text;
    if (!v) continue;
    EXPECT_EQ(*v, (SemVer{c.major, c.minor, c.patch, c.extra})) << c.text;
  }
  // Fields compare as numbers: 10 is above 4, though as text "10" would sort first.
  EXPECT_LT(*SemVer::Parse("1.4.2"), *SemVer::Parse("1.10.0"));
  // The missing fourth field counts as -1, which puts 1.4.2 below 1.4.2.0.
  EXPECT_LT(*SemVer::Parse("1.4.2"), *SemVer::Parse("1.4.2.0"));
  EXPECT_EQ(SemVer::Parse("2.0.1.7")->ToString(), "2.0.1.7");
}

class TrackCounterTest : public testsupport::GameTest {};

TEST_F(TrackCounterTest, CountsUnderTheMemberName) {
  using GameState = StatesManager::GameState;
  EXPECT_EQ(TrackCounter::BuildKey(GameState::Playing), "eventCount.Playing");
  EXPECT_EQ(TrackCounter::GetCounter(GameState::Playing), 0);
  EXPECT_EQ(TrackCounter::OnCounter(GameState::Playing), 1);
  EXPECT_EQ(TrackCounter::OnCounter(GameState::Playing), 2);
  // Replaces the count instead of adding to it, so the result is 10 and not 12.
  TrackCounter::SetCounter(GameState::Playing, 10);
  EXPECT_EQ(TrackCounter::GetCounter(GameState::Playing), 10);
}
