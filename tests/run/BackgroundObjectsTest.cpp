/*
 * Covers the scenery behind a run: where floor and decor are placed in the camera's view, how long
 * the song's end waits after the last note, which theme a room shows, and when the pool toy is in.
 * The fixture's helpers build a camera, sized sprites and a background, and the tests then step
 * the host and read positions or static state. LastNoteHitSignifier::SongEndTime is the shared
 * value to watch: a background puts its own time there and gives the former one back, so the tests
 * follow it through enabling, disabling and destroying.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "economy/ThemeManager.h"
#include "economy/themed/ThemeRoomBackground.h"
#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/storage/PlayerPrefs.h"
#include "run/BackgroundObjects.h"
#include "run/scene/SwimmingPoolWater.h"
#include "shell/StatesManager.h"
#include "support/TrackTestKit.h"
#include "track/LastNoteHitSignifier.h"
#include "track/SongPlayer.h"

using GameState = StatesManager::GameState;

namespace {

class BackgroundObjectsTest : public testsupport::TrackTest {
 protected:
  engine::Camera* MakeCamera(float orthographicSize) {
    auto* go = engine::GameObject::Create("Main Camera");
    go->SetTag("MainCamera");
    go->transform().SetPosition({0, 0, -10});
    auto* camera = go->AddComponent<engine::Camera>();
    // This is half the height of the view, so 9.6 shows 19.2 units from bottom to top.
    camera->orthographicSize = orthographicSize;
    return camera;
  }
  // A sprite of this size in world units (100 pixels a unit).
  engine::SpriteRenderer* MakeSprite(float width, float height) {
    auto* renderer = engine::GameObject::Create("Decor")->AddComponent<engine::SpriteRenderer>();
    renderer->sprite = engine::Sprite::Create("Sprites/Square", engine::Rect(0, 0, width * 100, height * 100));
    return renderer;
  }
  BackgroundObjects* MakeBackground(float timeEndSong) {
    auto* go = engine::GameObject::Create("Background");
    // The object stays inactive until timeEndSong is set, so whatever the component does on
    // activation already finds the right time.
    go->SetActive(false);
    auto* background = go->AddComponent<BackgroundObjects>();
    background->timeEndSong = timeEndSong;
    go->SetActive(true);
    return background;
  }
  // Seconds of real time from the last note's signal to the song's end.
  double SongEndWait() {
    // The signal is sent once, then frames run in 0.05 second steps until the song ends. The
    // result is therefore rounded up to a step, which is why callers allow 0.06. If the end never
    // comes the loop gives up at about 10 seconds, far from either expected value.
    int ends = 0;
    const auto handle = SongPlayer::OnSongEnd.Add([&] { ++ends; });
    LastNoteHitSignifier::OnLastNoteHitSignifierComponentHitCat->Invoke();
    double waited = 0.0;
    while (ends == 0 && waited < 10.0) {
      host->StepSeconds(0.05);
      waited += 0.05;
    }
    // The listener captures a local counter by reference, so it must be gone before this method
    // returns.
    SongPlayer::OnSongEnd.Remove(handle);
    return waited;
  }
};

TEST_F(BackgroundObjectsTest, FloorRunnerSitsOneUnitAboveTheBottomOfTheView) {
  MakeCamera(9.6f);
  auto* room = engine::GameObject::Create("Room")->AddComponent<ThemeRoomBackground>();
  engine::SpriteRenderer* floor = MakeSprite(4.0f, 2.0f);
  room->floor = engine::Ref<engine::SpriteRenderer>(floor);
  room->HandleFloorPosition();
  EXPECT_NEAR(floor->transform().position().x, 0.0f, 1e-4f);
  // The view's bottom is at -9.6; one unit up, plus half of the sprite's height of 2, puts its
  // centre at -7.6.
  EXPECT_NEAR(floor->transform().position().y, -7.6f, 1e-4f);
}

TEST_F(BackgroundObjectsTest, ABackgroundHoldsItsSongEndWaitWhileItLives) {
  MakeCamera(9.6f);
  host->Step();
  BackgroundObjects* background = MakeBackground(3.0f);
  host->Step();
  EXPECT_FLOAT_EQ(LastNoteHitSignifier::SongEndTime, 3.0f);
  EXPECT_NEAR(SongEndWait(), 3.0, 0.06);
  engine::GameObject::Destroy(background->gameObject());
  host->Step();
  // Destroying the background brings back the 2 seconds that were there before it, and the wait
  // measured next follows.
  EXPECT_FLOAT_EQ(LastNoteHitSignifier::SongEndTime, 2.0f);
  EXPECT_NEAR(SongEndWait(), 2.0, 0.06);
}

// The exchange comes with the background's first frame, not with its activation: without that
// frame the value still reads 2, with it 3. From then on the first disable gives 2 back, and later
// rounds must not exchange the two again.
TEST_F(BackgroundObjectsTest, TheSongEndWaitIsExchangedOnceInAndOnceOut) {
  struct Case {
    const char* name;
    bool firstFrame;
    int disables;
    float whileShown;
  };
  const Case cases[] = {
      {"disabled before its first frame", false, 1, 2.0f},
      {"disabled twice", true, 2, 3.0f},
      {"disabled three times", true, 3, 3.0f},
  };
  MakeCamera(9.6f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The value is static and outlives each background, so every case starts from a known 2.
    LastNoteHitSignifier::SongEndTime = 2.0f;
    BackgroundObjects* background = MakeBackground(3.0f);
    if (c.firstFrame) host->Step();
    EXPECT_FLOAT_EQ(LastNoteHitSignifier::SongEndTime, c.whileShown);
    for (int i = 0; i < c.disables; ++i) {
      background->gameObject()->SetActive(false);
      background->gameObject()->SetActive(true);
    }
    // This adds one more disable to those of the loop. In the last case that makes four, so a
    // plain swap on every disable would go 2, 3, 2, 3 and be caught here.
    background->gameObject()->SetActive(false);
    EXPECT_FLOAT_EQ(LastNoteHitSignifier::SongEndTime, 2.0f);
    engine::GameObject::Destroy(background->gameObject());
    host->Step();
    EXPECT_FLOAT_EQ(LastNoteHitSignifier::SongEndTime, 2.0f);
  }
}

// Corners keep the whole sprite in view by adding the background's offset and half of the sprite's
// size to the edge. BottomLeft gives x = -5.4 + 0.5 + 1.0 = -3.9 and y = -9.6 + 0.25 + 0.5 =
// -8.85. On the side positions the sprite's own offset pushes outward instead, so LeftSideScreen
// ends at -4.4.
TEST_F(BackgroundObjectsTest, DecorIsPinnedToTheEdgesOfTheView) {
  struct Case {
    CameraPosition where;
    engine::Vector2 ownOffset;
    float x, y;
  };
  // A 9.6 camera on a 1080x1920 screen: 10.8 by 19.2 units; a 2x1 sprite; the background's offset (0.5, 0.25).
  const Case cases[] = {
      {CameraPosition::BottomLeft, {}, -5.4f + 0.5f + 1.0f, -9.6f + 0.25f + 0.5f},
      {CameraPosition::BottomRight, {}, 5.4f - 0.5f - 1.0f, -9.6f + 0.25f + 0.5f},
      {CameraPosition::TopLeft, {}, -5.4f + 0.5f + 1.0f, 9.6f - 0.25f - 0.5f},
      {CameraPosition::TopRight, {}, 5.4f - 0.5f - 1.0f, 9.6f - 0.25f - 0.5f},
      {CameraPosition::Center, {}, 0.0f, 0.0f},
      {CameraPosition::BottomCenter, {}, 0.0f, -9.6f + 0.25f + 0.5f},
      {CameraPosition::LeftSideScreen, {0.5f, 0}, -5.4f + 0.5f + 1.0f - 0.5f, 3.0f},
      {CameraPosition::RightSideScreen, {0.5f, 0}, 5.4f - 0.5f - 1.0f + 0.5f, 3.0f},
      {CameraPosition::MiddleLeft, {}, 7.0f, 3.0f},
      // A position past the last one is placed as the last one.
      {static_cast<CameraPosition>(11), {0.5f, 0}, 5.4f - 0.5f - 1.0f + 0.5f, 3.0f},
  };
  MakeCamera(9.6f);
  BackgroundObjects* background = MakeBackground(2.0f);
  background->offset = {0.5f, 0.25f};
  host->Step();
  EXPECT_NEAR(background->cameraHeight, 19.2f, 1e-4f);
  EXPECT_NEAR(background->cameraWidth, 10.8f, 1e-4f);
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.where));
    engine::SpriteRenderer* sprite = MakeSprite(2.0f, 1.0f);
    // A start away from every expected spot shows which axes are left alone: the side positions
    // keep y at 3, and MiddleLeft keeps both values.
    sprite->transform().SetPosition({7.0f, 3.0f, 0});
    background->SetPosition(c.where, sprite, c.ownOffset);
    EXPECT_NEAR(sprite->transform().position().x, c.x, 1e-4f);
    EXPECT_NEAR(sprite->transform().position().y, c.y, 1e-4f);
  }
  EXPECT_TRUE(host->log().Contains("cameraPosition 11 is out of range"));
}

TEST_F(BackgroundObjectsTest, AnEventBackgroundShowsWithoutBecomingThePlayersTheme) {
  ThemeManager::Initialize();
  // The theme list fills some frames after Initialize, and the current theme is read only once
  // it's there.
  ASSERT_TRUE(host->StepUntil([] { return !ThemeManager::ListThemeData.empty(); }, 10));
  auto* room = engine::GameObject::Create("Room")->AddComponent<ThemeRoomBackground>();
  const auto before = ThemeManager::CurrentTheme();
  ASSERT_NE(before, nullptr);
  // Without an event name the room falls back to the player's own theme.
  ThemeRoomBackground::SetEventBackground(std::nullopt);
  EXPECT_EQ(room->currentTheme, before->id);
  ThemeRoomBackground::SetEventBackground(std::string("Winter"));
  EXPECT_EQ(room->currentTheme, "Winter");
  EXPECT_EQ(room->picture(), "Sprites/Themes/Winter/Background");
  EXPECT_EQ(ThemeManager::CurrentTheme()->id, before->id);
  // The event theme must not be stored either, or it would still be the player's theme at the next
  // start.
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("currentTheme"));
}

TEST_F(BackgroundObjectsTest, ThePoolToyFloatsInForPlayAndOutAfter) {
  struct Step {
    GameState state;
    bool movedIn;
  };
  // The rows are one continuous run through a single pool, so their order matters. Paused, Missed
  // and Complete each follow Playing and leave the toy in; Continue and Home send it out.
  const Step steps[] = {
      {GameState::ActionPhase, false}, {GameState::Playing, true},  {GameState::Paused, true},
      {GameState::Playing, true},      {GameState::Missed, true},   {GameState::Continue, false},
      {GameState::Playing, true},      {GameState::Complete, true}, {GameState::Home, false},
  };
  auto* pool = engine::GameObject::Create("Pool")->AddComponent<SwimmingPoolWater>();
  host->Step();
  for (const Step& s : steps) {
    SCOPED_TRACE(ToText(s.state));
    Enter(s.state);
    EXPECT_EQ(pool->isMovedIn, s.movedIn);
  }
}

}  // namespace
