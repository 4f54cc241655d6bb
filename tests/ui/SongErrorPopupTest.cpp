/*
 * Follows one failed song load from the request to the way home. The load hook reports its result
 * through a callback, the manager's notice popup shows the error texts, and a tap on its button
 * moves the game state from ActionPhase to Home. The song player must exist before the load is
 * asked for.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/GameObject.h"
#include "songs/SongManager.h"
#include "track/SongPlayer.h"
#include "track/chart/SongSource.h"
#include "ui/NoticePopup.h"
#include "ui/PopupTestKit.h"
#include "ui/localization/LocalizedText.h"

// The scene's player cannot play the song: the player sees why and the error leads home.
TEST_F(PopupGameTest, ASongThatCannotBePlayedShowsTheErrorAndItsCloseGoesHome) {
  SetGameState(StatesManager::GameState::ActionPhase);
  engine::GameObject::Create("SongPlayer")->AddComponent<SongPlayer>();
  ASSERT_TRUE(SongPlayer::instance.Get());
  SongSource song;
  song.id = "missing";
  song.isLocal = true;
  song.fileAudio = "../outside.mp3";
  // The optional tells "not answered yet" from "answered with false", so the wait ends on either
  // outcome.
  std::optional<bool> loaded;
  ASSERT_TRUE(SongManager::hooks->loadSongForPlaying(
      song, [&](bool ok) { loaded = ok; }, false));
  ASSERT_TRUE(host->StepUntil([&] { return loaded.has_value(); }, 200));
  EXPECT_FALSE(*loaded);
  NoticePopup* notice = manager->noticePopup.Get();
  ASSERT_TRUE(notice->IsVisible());
  EXPECT_EQ(notice->title->translationKey(), "title_error");
  EXPECT_EQ(notice->message->translationKey(), "message_load_song_error");
  // The error alone leaves the game state untouched; closing the notice is what changes it.
  EXPECT_EQ(StatesManager::instance->gameState, StatesManager::GameState::ActionPhase);
  host->Step(5);
  TapOn(notice->gameObject(), "Window/Negative/ButtonOk");
  host->Step(6);
  EXPECT_FALSE(notice->IsVisible());
  EXPECT_EQ(StatesManager::instance->gameState, StatesManager::GameState::Home);
}
