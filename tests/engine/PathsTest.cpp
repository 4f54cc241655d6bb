/*
 * Checks how file paths are joined and where the data, cache and asset folders lie. The join tests
 * run tables of names and compare both the result and the log. The folder tests change settings
 * held by Paths itself, which outlast a test, so each clears its override by passing an empty
 * path.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/Log.h"
#include "engine/io/Files.h"
#include "engine/storage/Paths.h"
#include "support/TempFolder.h"

using engine::Paths;

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  // A null value unsets the variable. Only the name pointer is kept, so it must outlive this
  // object; string literals do.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied into a string, because the pointer from getenv may go stale once the variable is
    // changed.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    // An empty optional means the variable was not set, which differs from set to an empty text,
    // so it is unset again.
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace

TEST(Paths, SafeJoinTakesOnlyPlainNames) {
  struct Case {
    std::string name;
    std::optional<std::string> joined;
    // Part of the expected error message, or null where the name is accepted.
    const char* reason;
  };
  // The last name is built with an explicit length of 3, since a plain literal would end at the
  // NUL and pass as "a".
  const Case cases[] = {
      {"song_12.mp3", "/data/song_12.mp3", nullptr},
      {".hidden", "/data/.hidden", nullptr},
      {"a..b", "/data/a..b", nullptr},
      {"", std::nullopt, "empty"},
      {".", std::nullopt, "folder reference"},
      {"..", std::nullopt, "folder reference"},
      {"/etc/passwd", std::nullopt, "absolute"},
      {"Songs/x.mid", std::nullopt, "separator"},
      {"..\\x", std::nullopt, "separator"},
      {"x/", std::nullopt, "separator"},
      {std::string("a\0b", 3), std::nullopt, "NUL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Log::Capture log;
    EXPECT_EQ(Paths::SafeJoin("/data", c.name), c.joined);
    if (c.reason) {
      EXPECT_TRUE(log.Contains(engine::Log::Level::Error, c.reason));
      // The folder as logs show paths: outside the data and assets folders, by its name alone.
      EXPECT_TRUE(log.Contains(" under data: "));
    } else {
      EXPECT_TRUE(log.lines().empty());
    }
  }
}

TEST(Paths, SafeJoinRelativeAllowsSubFoldersButStaysInside) {
  struct Case {
    std::string path;
    std::optional<std::string> joined;
  };
  // Parts are resolved before judging: "a/b/../../c" returns to the base and gives "/res/c", while
  // "a/.." ends on the base itself and is refused. "../res2/x" would pass a bare text comparison
  // with "/res".
  const Case cases[] = {
      {"Json/SongData_Config", "/res/Json/SongData_Config"},
      {"a/./b//c", "/res/a/b/c"},
      {"a/../b", "/res/b"},
      {"a/b/../../c", "/res/c"},
      {"seasonal/", "/res/seasonal"},
      {"..", std::nullopt},
      {"../res2/x", std::nullopt},
      {"a/../../x", std::nullopt},
      {"a/..", std::nullopt},
      {".", std::nullopt},
      {"", std::nullopt},
      {"/abs/x", std::nullopt},
      {"a\\..\\..\\x", std::nullopt},
      {std::string("a/\0/b", 5), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    engine::Log::Capture log;
    EXPECT_EQ(Paths::SafeJoinRelative("/res", c.path), c.joined);
    EXPECT_EQ(log.Contains(engine::Log::Level::Error, "Refused"), !c.joined.has_value());
  }
}

TEST(Paths, DataFolderIsTheOneSetOrTheUsersAndIsMadeOnFirstUse) {
  TempFolder folder;
  std::string data = folder / "given/data";
  // The trailing slash is dropped, so later joins don't double it.
  Paths::SetPersistentDataPath(data + "/");
  EXPECT_EQ(Paths::persistentDataPath(), data);
  EXPECT_TRUE(engine::Files::FolderExists(data));
  EXPECT_EQ(Paths::temporaryCachePath(), data + "/Cache");
  EXPECT_TRUE(engine::Files::FolderExists(data + "/Cache"));

  // Clears the override, so the environment decides from here on.
  Paths::SetPersistentDataPath({});
  {
    ScopedEnv xdg("XDG_DATA_HOME", (folder / "xdg").c_str());
    EXPECT_EQ(Paths::persistentDataPath(), folder / "xdg/dravonquil");
    EXPECT_TRUE(engine::Files::FolderExists(folder / "xdg/dravonquil"));
  }
  {
    // With both XDG variables unset, the folders fall back to places under HOME. The old values
    // return when the block ends.
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    ScopedEnv home("HOME", (folder / "home").c_str());
    ScopedEnv cache("XDG_CACHE_HOME", nullptr);
    EXPECT_EQ(Paths::persistentDataPath(), folder / "home/.local/share/dravonquil");
    EXPECT_EQ(Paths::temporaryCachePath(), folder / "home/.cache/dravonquil");
  }
}

TEST(Paths, AssetFoldersHangOffTheAssetsFolder) {
  Paths::SetAssetsPath("/game/assets");
  EXPECT_EQ(Paths::streamingAssetsPath(), "/game/assets/StreamingAssets");
  EXPECT_EQ(Paths::resourcesPath(), "/game/assets/Resources");
  Paths::SetAssetsPath({});
  EXPECT_FALSE(Paths::assetsPath().empty());
  // Without an override there is still a default, of which only the last part is checked.
  EXPECT_EQ(engine::Files::FileName(Paths::assetsPath()), "assets");
}
