/*
 * Checks the SDL window host in two ways: its scancode table as a plain static lookup, and a real
 * window whose events go through SDL's own queue. The window test pushes events first and then
 * calls RunFrame, which carries them into input, focus and the quit flag. RunFrame returns true
 * while the game goes on and false once it has met a quit.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/KeyboardFingers.h"
#include "platform/sdl/SdlHost.h"

using engine::Input;
using engine::KeyCode;

TEST(SdlHostKeys, MapsTheKeysTheGameAndTesterToolsRead) {
  struct Case {
    SDL_Scancode scancode;
    KeyCode key;
  };
  // The last row is a key without a mapping, which must come out as None.
  const Case cases[] = {
      {SDL_SCANCODE_A, KeyCode::A},           {SDL_SCANCODE_L, KeyCode::L},
      {SDL_SCANCODE_Z, KeyCode::Z},           {SDL_SCANCODE_1, KeyCode::Alpha1},
      {SDL_SCANCODE_9, KeyCode::Alpha9},      {SDL_SCANCODE_0, KeyCode::Alpha0},
      {SDL_SCANCODE_KP_1, KeyCode::Keypad1},  {SDL_SCANCODE_KP_2, KeyCode::Keypad2},
      {SDL_SCANCODE_UP, KeyCode::UpArrow},    {SDL_SCANCODE_LEFT, KeyCode::LeftArrow},
      {SDL_SCANCODE_F1, KeyCode::F1},         {SDL_SCANCODE_F12, KeyCode::F12},
      {SDL_SCANCODE_ESCAPE, KeyCode::Escape}, {SDL_SCANCODE_PAUSE, KeyCode::Pause},
      {SDL_SCANCODE_F13, KeyCode::None},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::SdlHost::MapScancode(c.scancode), c.key) << c.scancode;
}

// The dummy video driver gives a real window object without a display.
class SdlHostWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    options.vsync = false;
    host = std::make_unique<platform::SdlHost>(options);
    // A skip in SetUp keeps the test body from running, so the body can use the host without
    // checking that it opened.
    if (!host->Open()) GTEST_SKIP() << "no window can be made here";
  }
  void Push(SDL_Event e) { SDL_PushEvent(&e); }

  platform::SdlHost::Options options;
  std::unique_ptr<platform::SdlHost> host;
};

TEST_F(SdlHostWindow, TheWindowIsTheScreenAndItsEventsReachTheEngine) {
  EXPECT_EQ(host->engine().screen().width, 540);
  EXPECT_EQ(host->engine().screen().height, 960);
  EXPECT_EQ(host->engine().screen().safeArea, engine::Rect(0, 0, 540, 960));
  host->SetSafeArea(engine::Rect{0, 40, 540, 880});
  EXPECT_EQ(host->engine().screen().safeArea.y, 40);

  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.button = SDL_BUTTON_LEFT;
  down.button.x = 100;
  down.button.y = 10;  // near the top
  Push(down);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
  Push(key);
  // SDL copies an event when it is pushed, so the same struct can be changed and sent again.
  key.key.keysym.scancode = SDL_SCANCODE_K;
  Push(key);
  ASSERT_TRUE(host->RunFrame());
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  // SDL counts rows from the top, the engine from the bottom: the middle of row 10 gives 960 -
  // 10.5 = 949.5.
  EXPECT_NEAR(Input::mousePosition().y, 960 - 10.5f, 1.0f) << "origin at the bottom";
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  // K arrives as a finger on the screen, so the check asks for a pointer and not for a key.
  EXPECT_TRUE(Input::Instance().IsPointerDown(engine::KeyboardFingers::kRightPointerId));

  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Push(focus);
  host->RunFrame();
  EXPECT_FALSE(host->engine().applicationFocused());

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  EXPECT_FALSE(host->RunFrame());
  EXPECT_TRUE(host->engine().quitRequested());
}
