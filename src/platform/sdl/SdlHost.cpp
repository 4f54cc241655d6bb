/*
 * Owns the engine, the window and its renderer, and drives them frame by frame. The constructor
 * makes the engine; Open adds the window, the renderer and the render backend, then starts the
 * frame schedule. Each RunFrame drains SDL's events into the engine, ticks it and sleeps until the
 * next frame is due. UpdateScreen keeps the engine's screen size equal to the renderer's output,
 * and the mouse and finger conversions read that size, turning SDL's downward y into the engine's
 * upward one.
 */
#include "platform/sdl/SdlHost.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/KeyboardFingers.h"
#include "engine/render/Renderer.h"
#include "platform/common/SdlRenderBackend.h"
#include "platform/common/SoftwareCanvas.h"
#include "platform/sdl/SdlAudioDevice.h"
#include "platform/sdl/SdlAudioDeviceEvents.h"

namespace platform {

SdlHost::SdlHost() : SdlHost(Options{}) {}

// The clock is held by reference, so one passed in the options must outlive the host. Otherwise it
// refers to steadyClock_, which is declared before it and therefore already built.
SdlHost::SdlHost(const Options& options) : options_(options), clock_(options.clock ? *options.clock : steadyClock_) {
  engine_ = std::make_unique<engine::Engine>(clock_);
  engine_->Get<engine::Input>();
  engine::Application::SetBackend(&application_);
  // Sound goes to the machine's output; the audio system opens it on first use.
  engine_->Get<engine::AudioSystem>().SetDeviceFactory(SdlAudioDevice::Factory());
}

SdlHost::~SdlHost() {
  // The order follows who uses whom: the engine was given a bare pointer to the backend, the
  // backend draws through the renderer, and the renderer belongs to the window. The video
  // subsystem goes last.
  engine_.reset();
  backend_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlHost::Open() {
  if (window_) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    engine::Log::Error(std::string("Cannot start the window system: ") + SDL_GetError());
    return false;
  }
  videoStarted_ = true;
  // Keeps SDL from making touches out of the mouse and mouse events out of touches; otherwise one
  // press could arrive under two pointer ids.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width,
                             options_.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    engine::Log::Error(std::string("Cannot create the window: ") + SDL_GetError());
    return false;
  }
  const RendererPick pick = PickWindowRenderer(options_.renderer, options_.graphicsDeviceFolder);
  if (!pick.why.empty()) engine::Log::Info(pick.why);
  // A failed hardware renderer is not an error: renderer_ stays null and the software one below is
  // tried, as it is when the pick was software from the start.
  if (!pick.software) {
    Uint32 flags = SDL_RENDERER_ACCELERATED | (options_.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    renderer_ = SDL_CreateRenderer(window_, -1, flags);
    if (!renderer_) engine::Log::Warning(std::string("No hardware renderer, drawing in software: ") + SDL_GetError());
  }
  if (!renderer_) {
    // Otherwise SDL opens a GL context to decide how the window's surface reaches the screen,
    // and the GL driver it loads stays in memory.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer_) {
    engine::Log::Error(std::string("Cannot create a renderer: ") + SDL_GetError());
    // Without a renderer the window is useless, and clearing the pointer makes isOpen answer
    // false.
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    return false;
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    // Vsync was only a request; the flag is read back from the renderer that was really made.
    vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    engine::Log::Info(std::string("Drawing with the ") + info.name + " renderer" + (vsync_ ? ", vsync" : ""));
  }
  backend_ = std::make_unique<SdlRenderBackend>(renderer_);
  engine_->Get<engine::Renderer>();
  // The engine gets a bare pointer; the host keeps ownership.
  engine_->SetRenderBackend(backend_.get());
  engine_->Get<engine::KeyboardFingers>();
  UpdateScreen();
  // Started last, so the time spent making the window does not count as a late first frame.
  pacer_.Start(clock_.Now());
  return true;
}

void SdlHost::SetSafeArea(std::optional<engine::Rect> area) {
  safeArea_ = area;
  UpdateScreen();
}

// Reads the size from the renderer, in pixels, because on a high-density display a 540x960 window
// may have 1080x1920 of them. A size of zero is ignored and the last one kept. A safe area that
// was set stays as given through a resize; the default follows the new size.
void SdlHost::UpdateScreen() {
  auto& s = engine_->screen();
  if (renderer_) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    if (w > 0 && h > 0) {
      s.width = w;
      s.height = h;
    }
  }
  s.safeArea = safeArea_.value_or(engine::Rect{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)});
}

// Scales window coordinates to pixels and flips y, aiming at the middle of the unit the mouse is
// on. With a 540x960 window of 1080x1920 pixels, (0, 0) becomes (1, 1919). The window size is held
// to at least 1 to avoid dividing by zero.
engine::Vector2 SdlHost::MouseToScreen(int x, int y) const {
  int ww = 1, wh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  const auto& s = engine_->screen();
  float sx = static_cast<float>(s.width) / std::max(1, ww), sy = static_cast<float>(s.height) / std::max(1, wh);
  return {(x + 0.5f) * sx, s.height - (y + 0.5f) * sy};
}

// Maps SDL's finger ids to small pointer ids. With 0 and 1 held, lifting the first finger frees 0
// for the next touch while the other stays 1. An unknown finger without create gives -2, which
// cannot be mistaken for the mouse's -1.
int SdlHost::FingerPointer(std::int64_t finger, bool create) {
  auto it = fingers_.find(finger);
  if (it != fingers_.end()) return it->second;
  if (!create) return -2;
  // The lowest id no finger holds, as a phone numbers its touches.
  int id = 0;
  while (std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.second == id; })) ++id;
  fingers_[finger] = id;
  return id;
}

void SdlHost::HandleEvent(const SDL_Event& e) {
  engine::Input& input = engine_->Get<engine::Input>();
  switch (e.type) {
    case SDL_QUIT: engine_->Quit(); break;
    case SDL_AUDIODEVICEADDED:
    case SDL_AUDIODEVICEREMOVED:
      HandleSdlAudioDeviceEvent(e.adevice.type, e.adevice.which, e.adevice.iscapture != 0);
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED: UpdateScreen(); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: engine_->SetApplicationFocus(true); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: engine_->SetApplicationFocus(false); break;
        case SDL_WINDOWEVENT_MINIMIZED:
          // The flag pairs each pause with one resume: a repeated minimise does not pause again,
          // and maximising a window that was not minimised resumes nothing.
          if (!minimized_) engine_->SetApplicationPause(true);
          minimized_ = true;
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          if (minimized_) engine_->SetApplicationPause(false);
          minimized_ = false;
          break;
        default: break;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Mouse events that SDL derives from touches are dropped here too, since those touches
      // arrive as finger events.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      input.QueuePointer(engine::Input::kMousePointerId,
                         e.type == SDL_MOUSEBUTTONDOWN ? engine::PointerAction::Down : engine::PointerAction::Up,
                         MouseToScreen(e.button.x, e.button.y));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      input.QueuePointer(engine::Input::kMousePointerId, engine::PointerAction::Move,
                         MouseToScreen(e.motion.x, e.motion.y));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const auto& s = engine_->screen();
      // SDL gives fingers as fractions of the window with y downwards: (0.25, 0.25) on a 1080x1920
      // screen is (270, 1440).
      engine::Vector2 p{e.tfinger.x * s.width, (1.0f - e.tfinger.y) * s.height};
      // Only a finger going down may claim an id; a move or lift without a known start is dropped.
      int id = FingerPointer(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
      if (id < 0) break;
      engine::PointerAction action = e.type == SDL_FINGERDOWN     ? engine::PointerAction::Down
                                     : e.type == SDL_FINGERMOTION ? engine::PointerAction::Move
                                                                  : engine::PointerAction::Up;
      input.QueuePointer(id, action, p);
      // The id is freed only after its Up has been queued, so the lift still goes out under the
      // right pointer.
      if (e.type == SDL_FINGERUP) fingers_.erase(e.tfinger.fingerId);
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // The system's key repeat is skipped, so a held key counts as one press.
      if (e.key.repeat) break;
      engine::KeyCode key = MapScancode(e.key.keysym.scancode);
      if (key != engine::KeyCode::None) input.QueueKey(key, e.type == SDL_KEYDOWN);
      break;
    }
    default: break;
  }
}

// Sleeps in whole milliseconds: at 60 frames a second a wait of 16.67 ms becomes 17, and one below
// half a millisecond is skipped. The rounding does not add up, because the pacer measures the next
// wait from its own schedule. The target rate is read anew each frame.
void SdlHost::Pace() {
  const double wait = pacer_.WaitAfterFrame(clock_.Now(), engine::Time::targetFrameRate());
  const auto ms = static_cast<Uint32>(std::lround(wait * 1000.0));
  if (ms > 0) SDL_Delay(ms);
}

bool SdlHost::RunFrame() {
  if (engine_->quitRequested()) return false;
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event);
  // Runs after the event loop, so the frame can use the input just queued. A quit that arrives
  // among those events still gets this tick before false is returned.
  engine_->Tick();
  Pace();
  return !engine_->quitRequested();
}

// An empty keepRunning means until quit; otherwise it is asked before each frame, so it can stop
// the loop before the first.
void SdlHost::Run(const std::function<bool()>& keepRunning) {
  while (!engine_->quitRequested() && (!keepRunning || keepRunning())) {
    if (!RunFrame()) break;
  }
}

// Draws the last frame again at the current screen size instead of reading the window's pixels
// back. False when the canvas cannot be made or the PNG cannot be written.
bool SdlHost::Screenshot(const std::string& path) {
  const auto& s = engine_->screen();
  SoftwareCanvas canvas(s.width, s.height);
  return canvas.ok() && canvas.WritePng(engine_->Get<engine::Renderer>().lastFrame(), path);
}

// Scancodes name places on the keyboard, not letters, so the keys stay put under another layout.
// The ranges count from their first key, as D is A plus 3, and rely on both enums running in the
// same unbroken order.
engine::KeyCode SdlHost::MapScancode(int scancode) {
  using engine::KeyCode;
  auto offset = [](KeyCode first, int n) { return static_cast<KeyCode>(static_cast<int>(first) + n); };
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return offset(KeyCode::A, scancode - SDL_SCANCODE_A);
  // SDL numbers 0 after 9, on the main row and the keypad alike, so both zeros are left to the
  // switch.
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
    return offset(KeyCode::Alpha1, scancode - SDL_SCANCODE_1);
  }
  if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9) {
    return offset(KeyCode::Keypad1, scancode - SDL_SCANCODE_KP_1);
  }
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
    return offset(KeyCode::F1, scancode - SDL_SCANCODE_F1);
  switch (scancode) {
    case SDL_SCANCODE_0: return KeyCode::Alpha0;
    case SDL_SCANCODE_KP_0: return KeyCode::Keypad0;
    case SDL_SCANCODE_ESCAPE:
    // The back key of devices that have one acts as Escape.
    case SDL_SCANCODE_AC_BACK: return KeyCode::Escape;
    case SDL_SCANCODE_PAUSE: return KeyCode::Pause;
    case SDL_SCANCODE_SPACE: return KeyCode::Space;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return KeyCode::Return;
    case SDL_SCANCODE_BACKSPACE: return KeyCode::Backspace;
    case SDL_SCANCODE_TAB: return KeyCode::Tab;
    case SDL_SCANCODE_LSHIFT: return KeyCode::LeftShift;
    case SDL_SCANCODE_RSHIFT: return KeyCode::RightShift;
    case SDL_SCANCODE_LCTRL: return KeyCode::LeftControl;
    case SDL_SCANCODE_RCTRL: return KeyCode::RightControl;
    case SDL_SCANCODE_UP: return KeyCode::UpArrow;
    case SDL_SCANCODE_DOWN: return KeyCode::DownArrow;
    case SDL_SCANCODE_LEFT: return KeyCode::LeftArrow;
    case SDL_SCANCODE_RIGHT: return KeyCode::RightArrow;
    default: return KeyCode::None;
  }
}

}  // namespace platform
