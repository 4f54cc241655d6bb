/*
 * Parses a renderer name and turns the choice into a GL or software pick. Only Auto on Linux
 * consults the device folder, and only that path can return a reason.
 */
#include "platform/sdl/WindowRenderer.h"

#include <filesystem>
#include <system_error>

namespace platform {

std::optional<WindowRenderer> ParseWindowRenderer(const std::string& name) {
  if (name == "auto") return WindowRenderer::Auto;
  if (name == "gl") return WindowRenderer::Gl;
  if (name == "software") return WindowRenderer::Software;
  return std::nullopt;
}

bool HasGraphicsDevice(const std::string& folder) {
  std::error_code error;
  // The error_code overload keeps a missing or unreadable folder from throwing; it counts as no
  // device.
  std::filesystem::directory_iterator it(folder, error);
  if (error) return false;
  for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
    if (error) return false;
    const std::string name = it->path().filename().string();
    // Prefix match at position 0: "renderD128" and "card0" count, "by-path" does not.
    if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return true;
  }
  return false;
}

RendererPick PickWindowRenderer(WindowRenderer choice, const std::string& deviceFolder) {
  switch (choice) {
    case WindowRenderer::Software: return {true, ""};
    case WindowRenderer::Gl: return {false, ""};
    case WindowRenderer::Auto: break;
  }
#ifdef __linux__
  if (!HasGraphicsDevice(deviceFolder)) {
    return {true, "No graphics device in " + deviceFolder + ": drawing in software (--renderer gl forces GL)"};
  }
#else
  (void)deviceFolder;
#endif
  return {false, ""};
}

}  // namespace platform
