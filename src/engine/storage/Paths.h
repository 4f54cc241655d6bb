#pragma once

#include <optional>
#include <string>

namespace engine {

// The folders the game reads and writes, and joins that keep outside names inside them.
// Settings here are for the whole process (the app sets them from its options before the engine
// starts; tests point them at folders of their own).
class Paths {
 public:
  // Saved data: preferences, downloads, saves, analytics. Made on first use.
  static std::string persistentDataPath();
  // The same folder without making it: log lines show paths against it, and a log line about a
  // folder that cannot be made must not try to make it again.
  static std::string persistentDataPathAsSet();
  // --data-dir; an empty path goes back to $XDG_DATA_HOME/dravonquil or ~/.local/share/dravonquil.
  static void SetPersistentDataPath(const std::string& folder);

  // The project's assets folder: $DRAVONQUIL_ASSETS, else an "assets" folder beside the
  // executable or one of its parents, else the source tree's.
  static std::string assetsPath();
  // An empty path goes back to the search above.
  static void SetAssetsPath(const std::string& folder);
  static std::string streamingAssetsPath();  // assets/StreamingAssets
  static std::string resourcesPath();        // assets/Resources

  // Throw-away files. Under the data folder when one was set, else $XDG_CACHE_HOME/dravonquil or
  // ~/.cache/dravonquil. Made on first use.
  static std::string temporaryCachePath();
  static void SetTemporaryCachePath(const std::string& folder);

  // The name the game reports as its platform.
  static std::string platformName();

  // folder + "/" + name for a plain file or folder name; refuses (and logs why) a name that could
  // leave the folder: empty, ".", "..", any separator, a NUL.
  static std::optional<std::string> SafeJoin(const std::string& folder, const std::string& plainName);
  // folder + "/" + relativePath with sub-folders allowed; "." and ".." are resolved, and the path
  // is refused (and logged) when it is absolute, has a backslash or NUL, climbs out of the folder
  // or names the folder itself.
  static std::optional<std::string> SafeJoinRelative(const std::string& folder, const std::string& relativePath);
};

}  // namespace engine
