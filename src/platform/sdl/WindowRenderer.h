#pragma once

#include <optional>
#include <string>

namespace platform {

// Which of SDL's renderers draws the window.
enum class WindowRenderer {
  // The GL one where the machine has a graphics device, SDL's software one where it has none.
  Auto,
  // The GL one; software only when it cannot be made.
  Gl,
  // SDL's own, drawing into the window's surface.
  Software,
};

// "auto", "gl" or "software"; none for anything else.
std::optional<WindowRenderer> ParseWindowRenderer(const std::string& name);

// Whether `folder` (the kernel's "/dev/dri") lists a render node or a card. Without one a GL
// renderer is a GL driver drawing on the CPU: heavier and slower than SDL's software renderer.
bool HasGraphicsDevice(const std::string& folder);

struct RendererPick {
  bool software = false;
  // Why auto picked software, for the log; empty otherwise.
  std::string why;
};

// Auto looks for a graphics device only where the kernel lists them (Linux); elsewhere it asks for
// the GL renderer as before.
RendererPick PickWindowRenderer(WindowRenderer choice, const std::string& deviceFolder);

}  // namespace platform
