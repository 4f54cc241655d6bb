/*
 * Checks that one holder at a time can own a data folder, and that taking it clears away what a
 * dead process left there. Ownership rests on a lock held on a file in the folder; the process id
 * written in that file only tells a refused taker who the owner is. Acquire returns the lock, or
 * else an error text and, if known, the owner's id. Each case works in its own temporary folder.
 */
#include "engine/storage/DataFolderLock.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "support/TempFolder.h"

using engine::DataFolderLock;

namespace {

std::string LockFile(const TempFolder& dir) {
  return dir / DataFolderLock::kFileName;
}

// Gives 0 when the file is missing or does not start with a number, which never equals a real
// process id here.
long RecordedPid(const TempFolder& dir) {
  std::ifstream in(LockFile(dir));
  long pid = 0;
  in >> pid;
  return pid;
}

// Returns the id of a process that has surely ended. The child leaves by _exit so that it runs no
// exit handlers and flushes no copied output buffers; waitpid then reaps it, since an unreaped
// child would still count as existing.
pid_t EndedProcess() {
  pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

TEST(DataFolderLock, TheOwnerIsRecordedAndASecondTakerIsRefusedUntilItGoes) {
  TempFolder dir;
  auto first = DataFolderLock::Acquire(dir.path());
  ASSERT_TRUE(first.lock) << first.error;
  EXPECT_EQ(RecordedPid(dir), static_cast<long>(getpid()));

  // Another open of the lock is another taker, as a second process would be.
  auto second = DataFolderLock::Acquire(dir.path());
  EXPECT_FALSE(second.lock);
  EXPECT_EQ(second.ownerPid, static_cast<long>(getpid()));
  EXPECT_NE(second.error.find(dir.path()), std::string::npos) << second.error;

  // Giving up the lock also deletes its file, and the folder can be taken again at once.
  first.lock.reset();
  EXPECT_FALSE(std::filesystem::exists(LockFile(dir)));
  auto third = DataFolderLock::Acquire(dir.path());
  EXPECT_TRUE(third.lock) << third.error;
}

TEST(DataFolderLock, ALockFileNobodyHoldsIsStaleAndTakenOver) {
  struct Case {
    const char* name;
    std::string content;
  };
  // None of these contents may block the taker, not even the id of a running process, because
  // nobody holds the lock itself.
  const Case cases[] = {
      {"a process that has ended", std::to_string(EndedProcess()) + "\n"},
      {"a running process that never took the lock (a reused id)", "1\n"},
      {"no id at all", ""},
      {"not a number", "owner\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    // The temporary stream closes at the end of this statement, so the content is on disk before
    // Acquire looks at it.
    std::ofstream(LockFile(dir)) << c.content;
    auto taken = DataFolderLock::Acquire(dir.path());
    ASSERT_TRUE(taken.lock) << taken.error;
    EXPECT_EQ(RecordedPid(dir), static_cast<long>(getpid()));
  }
}

// A game killed mid-write leaves its temporaries; the next one to hold the folder removes them,
// and only them.
TEST(DataFolderLock, TakingTheFolderRemovesWhatAKilledGameLeftUnfinished) {
  namespace fs = std::filesystem;
  TempFolder dir;
  TempFolder outside;
  // Carries the id of this very process, so it may be a write still in progress and has to stay.
  const std::string ours = "preferences.json.tmp-" + std::to_string(::getpid()) + "-4-0";
  // Two name forms count as unfinished: a name followed by ".tmp-" and three numbers, and a name
  // followed by a number and ".part".
  const std::vector<std::string> unfinished = {
      "preferences.json.tmp-1-2-3",
      "preferences.json.tmp-999999-54321-17",
      "Songs/OdeToJoy_WexoCats.mp3.3.part",
      "Songs/OdeToJoy_WexoCats.bytes.12.part",
      "Bundles/themes/manifest.json.tmp-42-0-0",
  };
  // Near misses of those forms: no number before ".part", nothing before the number, two numbers
  // instead of three, or a letter in place of the first.
  const std::vector<std::string> kept = {
      "preferences.json",
      ours,
      "Songs/OdeToJoy_WexoCats.mp3",
      "Songs/counterpart",
      "Songs/chart.part",
      "Songs/.7.part",
      "Songs/notes.tmp-1-2",
      "Songs/notes.tmp-a-2-3",
      "a/b/c/d/e/deep.json.tmp-1-2-3",  // below the depth searched
  };
  for (const auto& name : unfinished) {
    fs::create_directories(fs::path(dir / name).parent_path());
    std::ofstream(dir / name) << "half";
  }
  for (const auto& name : kept) {
    fs::create_directories(fs::path(dir / name).parent_path());
    std::ofstream(dir / name) << "whole";
  }
  // A link out of the folder is not followed.
  std::ofstream(outside / "song.mp3.1.part") << "someone else's";
  fs::create_directory_symlink(outside.path(), dir / "linked");

  engine::Log::Capture log;
  auto taken = DataFolderLock::Acquire(dir.path());
  ASSERT_TRUE(taken.lock) << taken.error;
  for (const auto& name : unfinished) {
    EXPECT_FALSE(fs::exists(dir / name)) << name;
    // The log names each removed file relative to the data folder; the folder's full path must not
    // appear.
    EXPECT_TRUE(log.Contains(engine::Log::Level::Warning, "Removed the unfinished file " + name + " left by")) << name;
  }
  for (const auto& name : kept) EXPECT_TRUE(fs::exists(dir / name)) << name;
  EXPECT_TRUE(fs::exists(outside / "song.mp3.1.part"));
  EXPECT_FALSE(log.Contains(dir.path()));
  // The call returns how many files it removed, so a second sweep finds nothing.
  EXPECT_EQ(DataFolderLock::RemoveUnfinishedFiles(dir.path()), 0);
}

TEST(DataFolderLock, AFolderThatCannotBeMadeIsAnErrorNotACrash) {
  TempFolder dir;
  std::ofstream(dir / "file") << "x";
  auto taken = DataFolderLock::Acquire(dir / "file/data");
  EXPECT_FALSE(taken.lock);
  // An owner id of 0 tells this failure from a folder that somebody else holds.
  EXPECT_EQ(taken.ownerPid, 0);
  EXPECT_FALSE(taken.error.empty());
}

}  // namespace
