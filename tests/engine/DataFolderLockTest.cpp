#include "engine/storage/DataFolderLock.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/TempFolder.h"

using engine::DataFolderLock;

namespace {

std::string LockFile(const TempFolder& dir) {
  return dir / DataFolderLock::kFileName;
}

long RecordedPid(const TempFolder& dir) {
  std::ifstream in(LockFile(dir));
  long pid = 0;
  in >> pid;
  return pid;
}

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
  const Case cases[] = {
      {"a process that has ended", std::to_string(EndedProcess()) + "\n"},
      {"a running process that never took the lock (a reused id)", "1\n"},
      {"no id at all", ""},
      {"not a number", "owner\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    std::ofstream(LockFile(dir)) << c.content;
    auto taken = DataFolderLock::Acquire(dir.path());
    ASSERT_TRUE(taken.lock) << taken.error;
    EXPECT_EQ(RecordedPid(dir), static_cast<long>(getpid()));
  }
}

TEST(DataFolderLock, AFolderThatCannotBeMadeIsAnErrorNotACrash) {
  TempFolder dir;
  std::ofstream(dir / "file") << "x";
  auto taken = DataFolderLock::Acquire(dir / "file/data");
  EXPECT_FALSE(taken.lock);
  EXPECT_EQ(taken.ownerPid, 0);
  EXPECT_FALSE(taken.error.empty());
}

}  // namespace
