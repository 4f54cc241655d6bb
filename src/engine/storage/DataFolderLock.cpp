#include "engine/storage/DataFolderLock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/Log.h"
#include "engine/io/DisplayPath.h"
#include "engine/io/Files.h"

namespace engine {
namespace {

// A leaving owner removes the file; a process that opened it just before may lock the removed
// file, see that and try again.
constexpr int kAttempts = 5;

long ReadPid(int fd) {
  char text[32] = {};
  const ssize_t n = pread(fd, text, sizeof(text) - 1, 0);
  if (n <= 0) return 0;
  char* end = nullptr;
  const long pid = std::strtol(text, &end, 10);
  return end != text && pid > 0 ? pid : 0;
}

bool Runs(long pid) {
  return pid > 0 && (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

bool WritePid(int fd) {
  const std::string text = std::to_string(static_cast<long>(getpid())) + "\n";
  return ftruncate(fd, 0) == 0 && pwrite(fd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size());
}

bool SameFile(int fd, const std::string& path) {
  struct stat held {};
  struct stat named {};
  return fstat(fd, &held) == 0 && stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

std::string Describe(const std::string& folder, long pid) {
  return "the data folder " + folder + " is in use by another game" +
         (pid > 0 ? " (process " + std::to_string(pid) + ")" : std::string());
}

}  // namespace

DataFolderLock::Result DataFolderLock::Acquire(const std::string& folder) {
  Result result;
  if (!Files::MakeFolder(folder)) {
    result.error = "cannot make the data folder " + folder;
    return result;
  }
  const std::string path = Files::Combine(folder, kFileName);
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
      result.error = "cannot open " + path + ": " + std::strerror(errno);
      return result;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int why = errno;
      const long pid = ReadPid(fd);
      if (why == EWOULDBLOCK) {
        close(fd);
        result.ownerPid = pid;
        result.error = Describe(folder, pid);
        return result;
      }
      // A file system without locks: the recorded process id is all there is to go by.
      Log::Warning("Cannot lock " + DisplayPath(path) + " (" + std::strerror(why) + "); going by its process id");
      if (Runs(pid) && pid != static_cast<long>(getpid())) {
        close(fd);
        result.ownerPid = pid;
        result.error = Describe(folder, pid);
        return result;
      }
    } else if (!SameFile(fd, path)) {
      close(fd);
      continue;
    }
    const long stale = ReadPid(fd);
    if (stale > 0 && stale != static_cast<long>(getpid())) {
      Log::Info("Taking over the data folder lock left by process " + std::to_string(stale));
    }
    if (!WritePid(fd))
      Log::Warning("Cannot write the process id into " + DisplayPath(path) + ": " + std::strerror(errno));
    result.lock.reset(new DataFolderLock(fd, path));
    return result;
  }
  result.error = "cannot take " + path + ": it keeps being replaced";
  return result;
}

DataFolderLock::~DataFolderLock() {
  // Removed while still held, so nobody can take the file that is about to go.
  unlink(path_.c_str());
  close(fd_);
}

}  // namespace engine
