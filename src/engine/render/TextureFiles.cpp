/*
 * Maps texture names to files on disk and reads a PNG's dimensions without decoding the picture.
 * ResolvePath checks the form of a relative name before it looks for a file, and an empty string
 * or nullopt means there is no result.
 */
#include "engine/render/TextureFiles.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "engine/bundles/BuiltInBundleLoaders.h"
#include "engine/storage/Paths.h"

namespace engine {

std::string TextureFiles::ResolvePath(const std::string& texture) {
  namespace fs = std::filesystem;
  if (texture.empty() || texture.find('\\') != std::string::npos || texture.find('\0') != std::string::npos) return {};
  fs::path rel(texture);
  // The one absolute kind allowed: pictures the bundle loader wrote to its cache.
  if (rel.is_absolute() && BundleSpriteCache::Owns(texture)) {
    std::error_code ec;
    return fs::is_regular_file(rel, ec) ? texture : std::string();
  }
  // On Windows a name such as C:pic has a root name without being absolute, and joining it could
  // replace the resources folder.
  if (rel.is_absolute() || rel.has_root_name()) return {};
  // Whole components are compared, so a..b passes while a/../b is refused.
  for (const auto& part : rel) {
    if (part == "..") return {};
  }
  fs::path base = fs::path(Paths::resourcesPath()) / rel;
  std::error_code ec;
  // The exact name wins: cat is tried first, then cat.png. With the error_code overload a failed
  // lookup counts as no file instead of throwing.
  for (const fs::path& candidate : {base, fs::path(base.string() + ".png")}) {
    if (fs::is_regular_file(candidate, ec)) return candidate.string();
  }
  return {};
}

std::optional<Vector2> TextureFiles::ReadPngSize(const std::string& path) {
  // Signature (8), chunk length (4), "IHDR" (4), width and height (4 each, big-endian).
  std::array<unsigned char, 24> head{};
  std::ifstream in(path, std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()))) return std::nullopt;
  static constexpr std::array<unsigned char, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  for (size_t i = 0; i < kSignature.size(); ++i) {
    if (head[i] != kSignature[i]) return std::nullopt;
  }
  if (head[12] != 'I' || head[13] != 'H' || head[14] != 'D' || head[15] != 'R') return std::nullopt;
  // Assembling the bytes by hand makes the result independent of the host's byte order: 0, 0, 1, 0
  // gives 256.
  const auto word = [&head](size_t at) {
    return (std::uint32_t{head[at]} << 24) | (std::uint32_t{head[at + 1]} << 16) | (std::uint32_t{head[at + 2]} << 8) |
           std::uint32_t{head[at + 3]};
  };
  const std::uint32_t w = word(16), h = word(20);
  // The format caps both at 2^31 - 1; anything else is a broken header.
  if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu) return std::nullopt;
  return Vector2{static_cast<float>(w), static_cast<float>(h)};
}

}  // namespace engine
