/*
 * Checks the song clock, both its text format and how it follows the song player's playing event.
 * The event brings the song position in seconds; a negative one, before the song starts, hides the
 * text.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "shell/tools/SongTimeMonitor.h"
#include "support/GameTest.h"
#include "support/UiTestKit.h"
#include "track/SongPlayer.h"

namespace {

class SongTimeMonitorTest : public testsupport::GameTest {};

TEST_F(SongTimeMonitorTest, TheClockReadsMinutesSecondsAndHundredths) {
  struct Case {
    float seconds;
    const char* shown;
  };
  // Hundredths are cut off, not rounded: 75.456 is 1 minute, 15 seconds and 45 hundredths, and
  // 59.999 stays below the full minute.
  const Case cases[] = {{75.456f, "01:15:45"}, {0.0f, "00:00:00"}, {59.999f, "00:59:99"}, {600.5f, "10:00:50"}};
  for (const Case& c : cases) EXPECT_EQ(SongTimeMonitor::Clock(c.seconds), c.shown) << c.seconds;
}

TEST_F(SongTimeMonitorTest, TheClockFollowsTheSongAndHidesBeforeItStarts) {
  auto* canvas = uitest::MakeCanvas();
  auto* object = uitest::MakeRect("Clock", canvas->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 60});
  auto* text = object->gameObject()->AddComponent<engine::Text>();
  auto* monitor = object->gameObject()->AddComponent<SongTimeMonitor>();
  monitor->text = engine::Ref<engine::Text>(text);
  host->Step();
  SongPlayer::OnSongPlaying.Invoke(75.456f);
  EXPECT_EQ(text->text(), "01:15:45");
  EXPECT_FLOAT_EQ(text->color().a, 1.0f);
  SongPlayer::OnSongPlaying.Invoke(-0.5f);
  // Hidden through its alpha, so the object stays active and the next event can show it again.
  EXPECT_FLOAT_EQ(text->color().a, 0.0f);
  SongPlayer::OnSongPlaying.Invoke(1.0f);
  EXPECT_FLOAT_EQ(text->color().a, 1.0f);
  // An inactive clock no longer follows the song, so the text of the last event stays.
  object->gameObject()->SetActive(false);
  SongPlayer::OnSongPlaying.Invoke(2.0f);
  EXPECT_EQ(text->text(), "00:01:00");
}

}  // namespace
