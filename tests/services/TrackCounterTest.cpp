/*
 * Checks that TrackCounter keeps a running count per event, and that an event's enum member and
 * its name as text lead to the same stored key.
 */
#include "services/TrackCounter.h"

#include <gtest/gtest.h>

#include "services/AnalyticsManager.h"
#include "support/GameTest.h"

namespace {

class EventCounterTest : public testsupport::GameTest {};

TEST_F(EventCounterTest, ANewEventCountsZeroAndItsFirstRaiseOne) {
  EXPECT_EQ(TrackCounter::GetCounter(SongEvent::song_start), 0);
  EXPECT_EQ(TrackCounter::OnCounter(SongEvent::song_start), 1);
  EXPECT_EQ(TrackCounter::OnCounter(SongEvent::song_start), 2);
  EXPECT_EQ(TrackCounter::GetCounter(SongEvent::song_start), 2);
  // Setting replaces the count outright, even for an event that was never raised.
  TrackCounter::SetCounter("song_preview", 7);
  EXPECT_EQ(TrackCounter::GetCounter(std::string("song_preview")), 7);
}

TEST_F(EventCounterTest, TheTextAndTheMemberShareOneCounter) {
  EXPECT_EQ(TrackCounter::BuildKey(SongEvent::song_result), "eventCount.song_result");
  EXPECT_EQ(TrackCounter::BuildKey("song_result"), "eventCount.song_result");
  TrackCounter::OnCounter("song_result");
  // The raise through the text came first, so this one returns 2.
  EXPECT_EQ(TrackCounter::OnCounter(SongEvent::song_result), 2);
  EXPECT_EQ(TrackCounter::GetCounter(std::string("song_result")), 2);
}

}  // namespace
