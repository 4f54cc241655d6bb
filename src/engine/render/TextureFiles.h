#pragma once

#include <optional>
#include <string>

#include "engine/Math.h"

namespace engine {

// Where a texture name's picture lives and how big it is, without drawing anything: game rules
// that size boxes from pictures must see the same sizes with and without a screen.
class TextureFiles {
 public:
  // The file of a texture name: a path under the resources folder (".png" may be left off) or a
  // picture the bundle loader cached. Empty for names that could leave the folder or name no file.
  static std::string ResolvePath(const std::string& texture);
  // Width and height from a PNG file's header; nullopt (not logged) when the file is no PNG.
  static std::optional<Vector2> ReadPngSize(const std::string& path);
};

}  // namespace engine
