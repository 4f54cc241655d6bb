#include "engine/storage/DataFolderLock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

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

// Deep enough for the data folder's own sub-folders (downloads, caches), shallow enough that a
// huge tree placed in it cannot stall the start.
constexpr int kUnfinishedSearchDepth = 4;

bool AllDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// "<name>.tmp-<pid>-<salt>-<count>", as an atomic write names its temporary; this process's own
// may be a write still running.
bool IsOtherProcessTemporary(std::string_view name) {
  const std::size_t at = name.rfind(".tmp-");
  if (at == std::string_view::npos || at == 0) return false;
  const std::string_view rest = name.substr(at + 5);
  const std::size_t first = rest.find('-');
  const std::size_t second = first == std::string_view::npos ? first : rest.find('-', first + 1);
  if (second == std::string_view::npos) return false;
  const std::string_view pid = rest.substr(0, first);
  if (!AllDigits(pid) || !AllDigits(rest.substr(first + 1, second - first - 1)) || !AllDigits(rest.substr(second + 1)))
    return false;
  return pid != std::to_string(static_cast<long>(getpid()));
}

// "<target>.<id>.part", as a download names the file it is still receiving.
bool IsUnfinishedDownload(std::string_view name) {
  constexpr std::string_view suffix = ".part";
  if (name.size() <= suffix.size() || name.substr(name.size() - suffix.size()) != suffix) return false;
  const std::string_view stem = name.substr(0, name.size() - suffix.size());
  const std::size_t dot = stem.rfind('.');
  return dot != std::string_view::npos && dot > 0 && AllDigits(stem.substr(dot + 1));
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
    RemoveUnfinishedFiles(folder);
    return result;
  }
  result.error = "cannot take " + path + ": it keeps being replaced";
  return result;
}

int DataFolderLock::RemoveUnfinishedFiles(const std::string& folder) {
  namespace fs = std::filesystem;
  int removed = 0;
  std::error_code ec;
  // Symbolic links are not followed: nothing outside the folder is touched.
  fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
  if (ec) {
    Log::Warning("Cannot look for unfinished files in " + DisplayPath(folder) + ": " + ec.message());
    return 0;
  }
  for (const fs::recursive_directory_iterator end; it != end; it.increment(ec)) {
    if (ec) {
      Log::Warning("Stopped looking for unfinished files in " + DisplayPath(folder) + ": " + ec.message());
      break;
    }
    if (it.depth() >= kUnfinishedSearchDepth) it.disable_recursion_pending();
    std::error_code kindError;
    if (!it->is_regular_file(kindError) || it->is_symlink(kindError)) continue;
    const std::string name = it->path().filename().string();
    if (!IsOtherProcessTemporary(name) && !IsUnfinishedDownload(name)) continue;
    const std::string shown = it->path().lexically_relative(folder).generic_string();
    std::error_code removeError;
    if (fs::remove(it->path(), removeError)) {
      ++removed;
      Log::Warning("Removed the unfinished file " + shown + " left by a game that ended mid-write");
    } else if (removeError) {
      Log::Error("Cannot remove the unfinished file " + shown + ": " + removeError.message());
    }
  }
  return removed;
}

DataFolderLock::~DataFolderLock() {
  // Removed while still held, so nobody can take the file that is about to go.
  unlink(path_.c_str());
  close(fd_);
}

}  // namespace engine
