/*
 * Shortens a path for logs by comparing it, made absolute and normalized, with the data folder and
 * then the assets folder. The comparison works on the text of the paths, so symbolic links are not
 * resolved.
 */
#include "engine/io/DisplayPath.h"

#include <filesystem>
#include <optional>

#include "engine/io/FileAddress.h"
#include "engine/storage/Paths.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// The path below folder, or nothing when it is not inside it.
std::optional<std::string> Below(const fs::path& path, const std::string& folder) {
  if (folder.empty()) return std::nullopt;
  std::error_code ec;
  const fs::path base = fs::absolute(folder, ec).lexically_normal();
  if (ec) return std::nullopt;
  const fs::path relative = path.lexically_relative(base);
  // A first part of ".." means the path lies outside: /a/c/x relative to /a/b is ../c/x. The
  // folder itself, ".", falls through to its file name.
  if (relative.empty() || relative == "." || *relative.begin() == "..") return std::nullopt;
  return relative.generic_string();
}

}  // namespace

std::string DisplayPath(std::string_view pathOrAddress) {
  const std::string text = FileAddress::Is(pathOrAddress) ? FileAddress::Unescape(FileAddress::Rest(pathOrAddress))
                                                          : std::string(pathOrAddress);
  if (text.empty()) return text;
  std::error_code ec;
  const fs::path path = fs::absolute(text, ec).lexically_normal();
  if (ec) return fs::path(text).filename().string();
  if (auto inData = Below(path, Paths::persistentDataPathAsSet())) return *inData;
  if (auto inAssets = Below(path, Paths::assetsPath())) return *inAssets;
  return path.filename().string();
}

}  // namespace engine
