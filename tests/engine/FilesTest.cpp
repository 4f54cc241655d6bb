/*
 * Checks whole-file reads and atomic writes, folder handling, the paths shown in log lines, and
 * the functions that split and join path text. Writes go to a temporary file that is then renamed
 * over the target, so a failed write must leave both the old content and the folder listing
 * unchanged. Log::Capture collects the lines logged while it lives, which lets the tests tell
 * quiet results from reported failures. The path text tests touch no files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/io/Files.h"
#include "engine/storage/Paths.h"
#include "support/TempFolder.h"

using engine::Files;

TEST(Files, WholeTextAndBytesRoundTrip) {
  TempFolder folder;
  // Neither parent folder exists yet; the write has to make them.
  std::string text = folder / "deep/er/note.txt";
  ASSERT_TRUE(Files::WriteTextAtomic(text, "first"));
  ASSERT_TRUE(Files::WriteTextAtomic(text, "second line\n"));
  EXPECT_EQ(Files::ReadText(text), "second line\n");
  EXPECT_EQ(Files::FileSize(text), 12u);

  // Zero bytes and 255 in the middle show that the data is not treated as text that ends at a
  // zero.
  std::vector<unsigned char> bytes = {0, 1, 2, 255, 0, 'M', 'T', 'h', 'd'};
  std::string bin = folder / "chart.mid";
  ASSERT_TRUE(Files::WriteBytesAtomic(bin, bytes));
  EXPECT_EQ(Files::ReadBytes(bin), bytes);
  // An empty file reads as an empty vector, which differs from the nullopt of a failed read.
  ASSERT_TRUE(Files::WriteBytesAtomic(bin, {}));
  EXPECT_EQ(Files::ReadBytes(bin), std::vector<unsigned char>{});
}

TEST(Files, MissingFileIsAQuietNoAndOtherFailuresAreLogged) {
  TempFolder folder;
  engine::Log::Capture log;
  // A missing file gives nullopt without a log line, so callers can use a read to find out whether
  // a file is there.
  EXPECT_EQ(Files::ReadText(folder / "none.json"), std::nullopt);
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(Files::ReadText(folder.path()), std::nullopt);  // a folder cannot be read as a file
  EXPECT_TRUE(log.Contains(engine::Log::Level::Error, "Cannot read "));
}

TEST(Files, LogLinesShowPathsInTheDataFolderFromThereAndOthersByNameOnly) {
  // The data path is shared by the whole process, so its value is kept here and put back at the
  // end.
  const std::string before = engine::Paths::persistentDataPathAsSet();
  TempFolder data, elsewhere;
  engine::Paths::SetPersistentDataPath(data.path());
  // A folder with a file's name makes the reads fail for a reason other than absence, which would
  // log nothing.
  ASSERT_TRUE(Files::MakeFolder(data / "Songs/folder.mid"));
  ASSERT_TRUE(Files::MakeFolder(elsewhere / "other.mid"));
  ASSERT_TRUE(Files::WriteTextAtomic(elsewhere / "blocker", "x"));
  struct Case {
    const char* what;
    std::function<void()> fail;
    std::string logged;
  };
  const Case cases[] = {
      {"a read in the data folder", [&] { Files::ReadText(data / "Songs/folder.mid"); },
       "Cannot read Songs/folder.mid: it is a folder"},
      {"a read elsewhere", [&] { Files::ReadBytes(elsewhere / "other.mid"); }, "Cannot read other.mid: it is a folder"},
      {"a move", [&] { Files::Move(data / "Songs/none", elsewhere / "moved"); }, "Cannot move Songs/none to moved: "},
      {"a folder under a file", [&] { Files::MakeFolder(elsewhere / "blocker/inner"); }, "Cannot make folder inner: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Log::Capture log;
    c.fail();
    EXPECT_TRUE(log.Contains(engine::Log::Level::Error, c.logged));
    EXPECT_FALSE(log.Contains(data.path()));
    EXPECT_FALSE(log.Contains(elsewhere.path()));
  }
  // The data folder itself cannot be made: its log line reads the data folder's path and must
  // neither wait for the lock nor try to make the folder again.
  engine::Paths::SetPersistentDataPath(elsewhere / "blocker/data");
  {
    engine::Log::Capture log;
    // Asking for the path tries to make the folder, and the path comes back even when that fails.
    // The count of 1 shows that writing the log line did not start another attempt.
    EXPECT_EQ(engine::Paths::persistentDataPath(), elsewhere / "blocker/data");
    EXPECT_EQ(log.Count("Cannot make folder data: "), 1);
  }
  engine::Paths::SetPersistentDataPath(before);
}

TEST(Files, FailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile) {
  TempFolder folder;
  ASSERT_TRUE(Files::WriteTextAtomic(folder / "blocker", "x"));
  engine::Log::Capture log;
  // The parent is a regular file, so the temporary file cannot even be created; the log line names
  // that file, not the target.
  EXPECT_FALSE(Files::WriteTextAtomic(folder / "blocker/inside.txt", "y"));
  EXPECT_TRUE(log.Contains(engine::Log::Level::Error, "Cannot write inside.txt.tmp-"));
  // A target that is a folder: the rename fails and the temporary file goes.
  ASSERT_TRUE(Files::MakeFolder(folder / "target"));
  EXPECT_FALSE(Files::WriteTextAtomic(folder / "target", "z"));
  // ListFiles leaves out folders, so "blocker" alone means that no temporary file stayed behind.
  EXPECT_EQ(Files::ListFiles(folder.path()), std::vector<std::string>{folder / "blocker"});
  EXPECT_EQ(Files::ReadText(folder / "blocker"), "x");
}

TEST(Files, FoldersAreMadeListedAndDeleted) {
  TempFolder folder;
  ASSERT_TRUE(Files::MakeFolder(folder / "Songs/b"));
  ASSERT_TRUE(Files::MakeFolder(folder / "Songs/a"));
  ASSERT_TRUE(Files::MakeFolder(folder / "Songs/a"));  // already there
  ASSERT_TRUE(Files::WriteTextAtomic(folder / "Songs/z.mid", ""));
  ASSERT_TRUE(Files::WriteTextAtomic(folder / "Songs/c.mp3", ""));
  ASSERT_TRUE(Files::WriteTextAtomic(folder / "Songs/a/inner.mid", ""));

  EXPECT_TRUE(Files::Exists(folder / "Songs"));
  EXPECT_TRUE(Files::Exists(folder / "Songs/z.mid"));
  EXPECT_TRUE(Files::FolderExists(folder / "Songs"));
  EXPECT_FALSE(Files::FolderExists(folder / "Songs/z.mid"));
  EXPECT_TRUE(Files::FileExists(folder / "Songs/z.mid"));
  // Listings give full paths sorted by name, although "b" was made first, and do not go down into
  // subfolders: "inner.mid" appears in neither file list.
  EXPECT_EQ(Files::ListFolders(folder / "Songs"), (std::vector<std::string>{folder / "Songs/a", folder / "Songs/b"}));
  EXPECT_EQ(Files::ListFiles(folder / "Songs"),
            (std::vector<std::string>{folder / "Songs/c.mp3", folder / "Songs/z.mid"}));
  EXPECT_EQ(Files::ListFiles(folder / "Songs", ".mid"), std::vector<std::string>{folder / "Songs/z.mid"});

  engine::Log::Capture log;
  EXPECT_FALSE(Files::MakeFolder(folder / "Songs/z.mid"));
  EXPECT_FALSE(Files::DeleteFile(folder / "Songs/a"));
  EXPECT_FALSE(Files::DeleteFolder(folder / "Songs/z.mid"));
  EXPECT_TRUE(Files::ListFiles(folder / "nowhere").empty());
  // The five calls above fail or find nothing, with one log line each for the three refused
  // changes and the missing folder.
  EXPECT_EQ(log.lines().size(), 4u);

  EXPECT_TRUE(Files::DeleteFile(folder / "Songs/z.mid"));
  EXPECT_FALSE(Files::Exists(folder / "Songs/z.mid"));
  // Deleting a file that is not there counts as success, so a caller may repeat it.
  EXPECT_TRUE(Files::DeleteFile(folder / "Songs/z.mid"));  // gone already
  // The folder still holds a file and a subfolder with content; all of it goes with it.
  EXPECT_TRUE(Files::DeleteFolder(folder / "Songs"));
  EXPECT_FALSE(Files::Exists(folder / "Songs"));
  EXPECT_TRUE(Files::Move(folder / "nothing", folder / "x") == false);
}

TEST(Files, PathTextParts) {
  struct Case {
    std::string path, name, stem, ext, parent, root;
    bool hidden;
  };
  // A dot at the start of a name begins no extension, so ".nomedia" is all stem, while ".cfg.json"
  // splits at its second dot. A final dot belongs to neither stem nor extension. The parent of
  // "/top" is "/", but "/" itself has none.
  const Case cases[] = {
      {"/data/Songs/12.mid", "12.mid", "12", ".mid", "/data/Songs", "/", false},
      {"Songs/12_preview.mp3", "12_preview.mp3", "12_preview", ".mp3", "Songs", "", false},
      {"archive.tar.gz", "archive.tar.gz", "archive.tar", ".gz", "", "", false},
      {"/data/.nomedia", ".nomedia", ".nomedia", "", "/data", "/", true},
      {"/data/.cfg.json", ".cfg.json", ".cfg", ".json", "/data", "/", true},
      {"README", "README", "README", "", "", "", false},
      {"odd.", "odd.", "odd", "", "", "", false},
      {"/top", "top", "top", "", "/", "/", false},
      {"/", "", "", "", "", "/", false},
      {"", "", "", "", "", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(Files::FileName(c.path), c.name);
    EXPECT_EQ(Files::FileNameWithoutExtension(c.path), c.stem);
    EXPECT_EQ(Files::Extension(c.path), c.ext);
    EXPECT_EQ(Files::Parent(c.path), c.parent);
    EXPECT_EQ(Files::PathRoot(c.path), c.root);
    EXPECT_EQ(Files::IsFullyQualified(c.path), c.root == "/");
    EXPECT_EQ(Files::IsHidden(c.path), c.hidden);
  }
}

TEST(Files, ChangeExtensionAndCombine) {
  struct Case {
    std::string path, ext, expected;
  };
  // A missing dot is added to the new extension, and an empty one removes the old extension with
  // its dot. Only dots in the last part of the path count, so "a.b/c" gains ".d" at its end.
  const Case cases[] = {
      {"Songs/12.mid", ".mp3", "Songs/12.mp3"},
      {"Songs/12.mid", "json", "Songs/12.json"},
      {"Songs/12.mid", "", "Songs/12"},
      {"Songs/12", ".mid", "Songs/12.mid"},
      {"a.b/c", ".d", "a.b/c.d"},
      {".hidden", ".txt", ".hidden.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(Files::ChangeExtension(c.path, c.ext), c.expected) << c.path;
  EXPECT_EQ(Files::Combine("/data", "x.json"), "/data/x.json");
  // Exactly one slash joins the parts; a leading slash on the second does not make it start again
  // from the root.
  EXPECT_EQ(Files::Combine("/data/", "/x.json"), "/data/x.json");
  EXPECT_EQ(Files::Combine("", "x"), "x");
}
