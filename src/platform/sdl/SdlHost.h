#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "platform/sdl/FramePacer.h"
#include "platform/sdl/SdlApplication.h"
#include "platform/sdl/WindowRenderer.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace platform {

class SdlRenderBackend;

// Runs the engine in a desktop window on the real clock. The window's pixel size is the
// screen; the mouse's left button is pointer -1, touch fingers are pointers 0 and up, keys go
// to the input service and A S D / J K L hold the virtual lane fingers.
class SdlHost {
 public:
  struct Options {
    int width = 540;
    int height = 960;
    std::string title = "Wexo Cats";
    bool vsync = true;
    WindowRenderer renderer = WindowRenderer::Auto;
    // Where auto looks for a graphics device; tests point it at a folder of their own.
    std::string graphicsDeviceFolder = "/dev/dri";
    // The real-time source; null for the machine's clock. Tests drive frames on a clock of their
    // own (the pacer then waits only as far as that clock says).
    engine::Clock* clock = nullptr;
  };

  SdlHost();
  explicit SdlHost(const Options& options);
  ~SdlHost();
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  // Makes the window and its renderer (as the options pick it; software when GL cannot be made);
  // false and logged when no window can be made.
  bool Open();
  bool isOpen() const { return window_ != nullptr; }

  engine::Engine& engine() { return *engine_; }
  SdlRenderBackend* backend() { return backend_.get(); }

  // Handles pending window events, runs one frame and waits for the next one's time; false once
  // the game asked to quit.
  bool RunFrame();
  // Runs frames until quit or until keepRunning says no.
  void Run(const std::function<bool()>& keepRunning = {});

  // The safe area is the whole window unless set (tests of notched layouts set it).
  void SetSafeArea(std::optional<engine::Rect> area);

  // Writes a PNG of the last frame drawn, through the same drawing code on a software canvas.
  bool Screenshot(const std::string& path);

  // The engine key of an SDL scancode; None when the game has no use for it.
  static engine::KeyCode MapScancode(int scancode);

 private:
  void HandleEvent(const SDL_Event& event);
  void UpdateScreen();
  int FingerPointer(std::int64_t finger, bool create);
  engine::Vector2 MouseToScreen(int x, int y) const;
  void Pace();

  Options options_;
  engine::SteadyClock steadyClock_;
  engine::Clock& clock_;
  std::unique_ptr<engine::Engine> engine_;
  SdlApplication application_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlRenderBackend> backend_;
  bool vsync_ = false;
  bool minimized_ = false;
  bool videoStarted_ = false;
  std::optional<engine::Rect> safeArea_;
  std::map<std::int64_t, int> fingers_;
  FramePacer pacer_;
};

}  // namespace platform
