/*
 * Works out which folders the process uses for data, cache and assets, and joins outside names
 * onto them. One process-wide PathState, guarded by its mutex, holds the overrides and what has
 * been found or made so far; an empty string in it means not set. The data and cache getters
 * choose a folder under the lock, release it, then let MadeOnce create the folder. The two joins
 * touch none of that state: they check the text of a name and return nullopt, after logging, when
 * it is refused.
 */
#include "engine/storage/Paths.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

#include "engine/Log.h"
#include "engine/io/DisplayPath.h"
#include "engine/io/Files.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

struct PathState {
  std::mutex mutex;
  std::string dataOverride;
  std::string assetsOverride;
  std::string cacheOverride;
  // The result of the asset search, kept so the search runs once. An override hides it but does
  // not clear it.
  std::string assetsFound;
  // The last data folder made successfully. It is compared with the folder wanted now, so a
  // changed setting leads to a new folder being made.
  std::string dataMade;
  std::string cacheMade;
};

PathState& State() {
  static PathState state;
  return state;
}

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

std::string HomeFolder(const char* xdgVariable, const char* fallbackUnderHome) {
  std::string xdg = Env(xdgVariable);
  // A relative value is ignored, as the XDG rules ask, and the HOME fallback is used instead.
  if (!xdg.empty() && xdg[0] == '/') return Files::Combine(xdg, "dravonquil");
  std::string home = Env("HOME");
  if (home.empty()) home = fs::temp_directory_path().string();
  return Files::Combine(Files::Combine(home, fallbackUnderHome), "dravonquil");
}

std::string ExecutableFolder() {
  std::vector<char> buffer(4096);
  // readlink writes no terminating NUL, so the string below is built from the returned length n.
  ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return {};
  return fs::path(std::string(buffer.data(), static_cast<size_t>(n))).parent_path().string();
}

std::string FindAssets() {
  std::string fromEnv = Env("DRAVONQUIL_ASSETS");
  if (!fromEnv.empty()) {
    if (Files::FolderExists(fromEnv)) return fromEnv;
    Log::Warning("DRAVONQUIL_ASSETS names no folder: " + fromEnv);
  }
  // The executable sits in the build folder or one of its sub-folders; the assets are a few
  // levels up in a source checkout and beside it in an install.
  fs::path dir = ExecutableFolder();
  // At most four folders are tried. From /src/build/bin these are /src/build/bin/assets,
  // /src/build/assets, /src/assets and /assets.
  for (int level = 0; level < 4 && !dir.empty(); ++level) {
    fs::path candidate = dir / "assets";
    if (Files::FolderExists(candidate.string())) return candidate.string();
    // The root folder is its own parent, so climbing further would test the same place again.
    if (dir == dir.parent_path()) break;
    dir = dir.parent_path();
  }
  return std::string(DRAVONQUIL_SOURCE_DIR) + "/assets";
}

// Names from outside can hold anything; the log line must stay one readable line.
std::string Printable(const std::string& name) {
  std::string out;
  // Read as unsigned, bytes from 0x80 up are not taken for control characters, so UTF-8 names pass
  // unchanged. A newline becomes the four characters \x0a.
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7f) {
      static const char* hex = "0123456789abcdef";
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Returning nullopt_t lets both joins log and refuse in a single return statement.
std::nullopt_t Refuse(const std::string& folder, const std::string& name, const char* reason) {
  Log::Error("Refused the name \"" + Printable(name) + "\" under " + DisplayPath(folder) + ": " + reason);
  return std::nullopt;
}

// Made outside the lock: a failure is logged, and the log line reads these paths.
std::string MadeOnce(PathState& s, const std::string& folder, std::string PathState::*made) {
  {
    std::lock_guard lock(s.mutex);
    if (s.*made == folder) return folder;
  }
  // Two threads may both get here for the same folder, since the lock is not held. A failure is
  // not recorded, so the next call tries again, and the path is returned either way.
  if (Files::MakeFolder(folder)) {
    std::lock_guard lock(s.mutex);
    s.*made = folder;
  }
  return folder;
}

}  // namespace

std::string Paths::persistentDataPath() {
  return MadeOnce(State(), persistentDataPathAsSet(), &PathState::dataMade);
}

std::string Paths::persistentDataPathAsSet() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  return s.dataOverride.empty() ? HomeFolder("XDG_DATA_HOME", ".local/share") : s.dataOverride;
}

void Paths::SetPersistentDataPath(const std::string& folder) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  // Trailing slashes go, so "/data//" is kept as "/data", while a lone "/" stays as it is.
  s.dataOverride = folder;
  while (s.dataOverride.size() > 1 && s.dataOverride.back() == '/') s.dataOverride.pop_back();
}

std::string Paths::assetsPath() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  if (!s.assetsOverride.empty()) return s.assetsOverride;
  if (s.assetsFound.empty()) s.assetsFound = FindAssets();
  return s.assetsFound;
}

void Paths::SetAssetsPath(const std::string& folder) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.assetsOverride = folder;
}

std::string Paths::streamingAssetsPath() {
  return Files::Combine(assetsPath(), "StreamingAssets");
}

std::string Paths::resourcesPath() {
  return Files::Combine(assetsPath(), "Resources");
}

std::string Paths::temporaryCachePath() {
  auto& s = State();
  std::string folder;
  {
    std::lock_guard lock(s.mutex);
    folder = s.cacheOverride;
    if (folder.empty()) {
      folder =
          s.dataOverride.empty() ? HomeFolder("XDG_CACHE_HOME", ".cache") : Files::Combine(s.dataOverride, "Cache");
    }
  }
  // The block above has released the mutex by now. MadeOnce locks the same one, and std::mutex
  // cannot be locked twice by one thread.
  return MadeOnce(s, folder, &PathState::cacheMade);
}

void Paths::SetTemporaryCachePath(const std::string& folder) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.cacheOverride = folder;
}

std::string Paths::platformName() {
  return "Linux";
}

std::optional<std::string> Paths::SafeJoin(const std::string& folder, const std::string& plainName) {
  if (plainName.empty()) return Refuse(folder, plainName, "the name is empty");
  if (plainName == "." || plainName == "..") return Refuse(folder, plainName, "the name is a folder reference");
  if (plainName.find('\0') != std::string::npos) return Refuse(folder, plainName, "the name holds a NUL");
  // The separator check below would catch this too; testing it first gives the more exact reason.
  if (plainName[0] == '/') return Refuse(folder, plainName, "the name is absolute");
  if (plainName.find_first_of("/\\") != std::string::npos) {
    return Refuse(folder, plainName, "the name holds a path separator");
  }
  return Files::Combine(folder, plainName);
}

std::optional<std::string> Paths::SafeJoinRelative(const std::string& folder, const std::string& relativePath) {
  if (relativePath.empty()) return Refuse(folder, relativePath, "the path is empty");
  if (relativePath.find('\0') != std::string::npos) return Refuse(folder, relativePath, "the path holds a NUL");
  if (relativePath[0] == '/') return Refuse(folder, relativePath, "the path is absolute");
  if (relativePath.find('\\') != std::string::npos) return Refuse(folder, relativePath, "the path holds a backslash");
  std::vector<std::string> parts;
  size_t start = 0;
  // The bound is inclusive so that the last part is handled like the others. After it, start is
  // one past the size and the loop ends; a trailing slash only yields an empty part, which is
  // skipped.
  while (start <= relativePath.size()) {
    size_t end = relativePath.find('/', start);
    if (end == std::string::npos) end = relativePath.size();
    std::string part = relativePath.substr(start, end - start);
    if (part == "..") {
      // Refused as soon as the path would rise above the folder, even if later parts would lead
      // back. "a/../b" gives "b", but "a/../../b" stops at the second "..".
      if (parts.empty()) return Refuse(folder, relativePath, "the path climbs out of the folder");
      parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(std::move(part));
    }
    start = end + 1;
  }
  // Paths such as "." or "a/.." cancel out to nothing and end here.
  if (parts.empty()) return Refuse(folder, relativePath, "the path names the folder itself");
  std::string joined;
  for (const auto& part : parts) joined = joined.empty() ? part : joined + "/" + part;
  return Files::Combine(folder, joined);
}

}  // namespace engine
