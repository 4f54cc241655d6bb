/*
 * Wraps POSIX calls and std::filesystem so that file operations report failure through their
 * return value, mostly with a log line, instead of throwing filesystem errors. Reads share one
 * template that accepts regular files alone and enforces a size limit; writes share one routine
 * that fills a temporary file and renames it over the target. Listings share a helper that filters
 * and sorts. The path helpers at the end work on text without touching the disk and treat '/' as
 * the separator.
 */
#include "engine/io/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include "engine/Log.h"
#include "engine/io/DisplayPath.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

std::string ErrorText(int error) {
  return std::strerror(error);
}

// Unique per process and call, so two writers of one target never share a temporary file.
std::string TemporaryNameFor(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  static const unsigned salt = std::random_device{}() % 100000;
  // The temporary file sits beside its target, because a rename is atomic only within one file
  // system.
  return path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(salt) + "-" +
         std::to_string(counter.fetch_add(1));
}

std::string KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "an unknown kind of file";
}

// Returns sorted paths that include the folder, since directory order is unspecified. The
// extension is matched exactly, case and dot included; an empty one matches everything.
std::vector<std::string> ListEntries(const std::string& folder, bool folders, const std::string& extension) {
  std::vector<std::string> out;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) {
    Log::Error("Cannot list " + DisplayPath(folder) + ": " + ec.message());
    return out;
  }
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    std::error_code typeError;
    bool isFolder = it->is_directory(typeError);
    // An entry whose type cannot be read is skipped without ending the listing.
    if (typeError) continue;
    if (folders != isFolder) continue;
    if (!folders && !it->is_regular_file(typeError)) continue;
    if (!extension.empty() && it->path().extension().string() != extension) continue;
    out.push_back(it->path().string());
  }
  // A listing cut short is logged, but the entries found so far are still returned.
  if (ec) Log::Error("Cannot list " + DisplayPath(folder) + ": " + ec.message());
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

namespace {

// Reads a regular file whole into a string or a byte vector: sized once from the file's length, so
// the bytes are read straight into place (no growing, no second copy).
template <typename Buffer>
std::optional<Buffer> ReadWhole(const std::string& path, std::size_t maxBytes) {
  // stat first, so a FIFO is never opened; the open itself does not wait either, and fstat checks
  // that what was opened is still the regular file seen by stat.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    // A missing file is an ordinary answer and gives no log line; other failures do. The open
    // below follows the same rule, as the file may vanish in between.
    if (errno != ENOENT) Log::Error("Cannot read " + DisplayPath(path) + ": " + ErrorText(errno));
    return std::nullopt;
  }
  if (!S_ISREG(info.st_mode)) {
    Log::Error("Cannot read " + DisplayPath(path) + ": it is " + KindOf(info.st_mode) + ", not a regular file");
    return std::nullopt;
  }
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    if (errno != ENOENT) Log::Error("Cannot read " + DisplayPath(path) + ": " + ErrorText(errno));
    return std::nullopt;
  }
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    Log::Error("Cannot read " + DisplayPath(path) + ": it changed into something other than a regular file");
    ::close(fd);
    return std::nullopt;
  }
  // Closes the file itself, so callers must return its result at once and not touch the descriptor
  // again.
  auto tooLarge = [&](unsigned long long size) {
    Log::Error("Cannot read " + DisplayPath(path) + ": it is " + std::to_string(size) + " bytes, over the limit of " +
               std::to_string(maxBytes));
    ::close(fd);
    return std::nullopt;
  };
  if (static_cast<unsigned long long>(info.st_size) > maxBytes) return tooLarge(info.st_size);
  Buffer data;
  // One byte past the stated length, so that reaching the end takes no extra round.
  std::size_t size = 0;
  // A 100-byte file gets 101 bytes of room: the first read can return 100, and the next asks for
  // one more, gets 0 and ends the loop without a resize.
  data.resize(std::min<std::size_t>(static_cast<std::size_t>(info.st_size), maxBytes) + 1);
  while (true) {
    if (size == data.size()) {
      // A file that grows while it is read is held to the same limit.
      if (size > maxBytes) return tooLarge(size);
      // Roughly doubles the buffer, by at least 65536 bytes, but never beyond maxBytes + 1. The
      // subtraction cannot wrap, because a size over the limit has just returned.
      data.resize(size + std::min(std::max<std::size_t>(size, 65536), maxBytes - size) + 1);
    }
    ssize_t n = ::read(fd, data.data() + size, data.size() - size);
    if (n < 0) {
      // A signal interrupted the read before any data arrived, so it is simply tried again.
      if (errno == EINTR) continue;
      Log::Error("Cannot read " + DisplayPath(path) + ": " + ErrorText(errno));
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    size += static_cast<std::size_t>(n);
    // The spare byte is what exposes an oversized file: with a limit of 10, an eleventh byte read
    // means refusal, not a silent cut.
    if (size > maxBytes) return tooLarge(size);
  }
  ::close(fd);
  // Trims the spare room, leaving just the bytes read.
  data.resize(size);
  return data;
}

}  // namespace

std::optional<std::string> Files::ReadText(const std::string& path, std::size_t maxBytes) {
  return ReadWhole<std::string>(path, maxBytes);
}

std::optional<std::vector<unsigned char>> Files::ReadBytes(const std::string& path, std::size_t maxBytes) {
  return ReadWhole<std::vector<unsigned char>>(path, maxBytes);
}

bool Files::WriteTextAtomic(const std::string& path, const std::string& text) {
  return WriteAtomic(path, text.data(), text.size());
}

bool Files::WriteBytesAtomic(const std::string& path, const std::vector<unsigned char>& bytes) {
  return WriteAtomic(path, bytes.data(), bytes.size());
}

// Until the rename, readers of the path see the old content; after it, all of the new. A failure
// at any step before that leaves the target as it was.
bool Files::WriteAtomic(const std::string& path, const void* data, size_t size) {
  if (path.empty()) {
    Log::Error("Cannot write a file with an empty path");
    return false;
  }
  std::error_code ec;
  fs::path target(path);
  // An error here is not checked, because the open below then fails and reports it.
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  std::string temp = TemporaryNameFor(path);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    Log::Error("Cannot write " + DisplayPath(temp) + ": " + ErrorText(errno));
    return false;
  }
  const char* p = static_cast<const char*>(data);
  size_t left = size;
  int error = 0;
  while (left > 0) {
    // A write may take fewer bytes than asked, so the loop advances by what was accepted.
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      break;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  // The data must reach the disk before the rename, or a crash could leave the target's name on
  // incomplete content.
  if (error == 0 && ::fdatasync(fd) != 0) error = errno;
  // The descriptor is closed even after an error, and the first error is the one kept for the log.
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && std::rename(temp.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    Log::Error("Cannot write " + DisplayPath(path) + ": " + ErrorText(error));
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

bool Files::Exists(const std::string& path) {
  // A path that cannot be examined counts as not existing, and nothing is logged; the two checks
  // below behave likewise.
  std::error_code ec;
  return !path.empty() && fs::exists(path, ec);
}

bool Files::FileExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(path, ec);
}

bool Files::FolderExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_directory(path, ec);
}

std::optional<std::size_t> Files::FileSize(const std::string& path) {
  std::error_code ec;
  auto size = fs::file_size(path, ec);
  // No log line here: the caller decides whether a missing size matters.
  if (ec) return std::nullopt;
  return static_cast<std::size_t>(size);
}

bool Files::MakeFolder(const std::string& path) {
  if (path.empty()) {
    Log::Error("Cannot make a folder with an empty path");
    return false;
  }
  std::error_code ec;
  fs::create_directories(path, ec);
  std::error_code statError;
  // Success is judged by the folder being there, so one that already existed is fine. The separate
  // error code keeps the reason from the creation for the message.
  if (fs::is_directory(path, statError)) return true;
  Log::Error("Cannot make folder " + DisplayPath(path) + ": " +
             (ec ? ec.message() : std::string("a file is in the way")));
  return false;
}

bool Files::DeleteFile(const std::string& path) {
  std::error_code ec;
  // Looks at the link itself, not its target, so a link to a folder can be deleted as a file and a
  // dangling link is still found. Nothing there counts as deleted.
  auto status = fs::symlink_status(path, ec);
  if (ec || !fs::exists(status)) return true;
  if (fs::is_directory(status)) {
    Log::Error("Cannot delete " + DisplayPath(path) + " as a file: it is a folder");
    return false;
  }
  // False without an error means the file went away since the check, which is the wanted result.
  if (!fs::remove(path, ec) && ec) {
    Log::Error("Cannot delete " + DisplayPath(path) + ": " + ec.message());
    return false;
  }
  return true;
}

bool Files::DeleteFolder(const std::string& path) {
  std::error_code ec;
  auto status = fs::symlink_status(path, ec);
  if (ec || !fs::exists(status)) return true;
  // A symbolic link to a folder is refused here, since the status is that of the link.
  if (!fs::is_directory(status)) {
    Log::Error("Cannot delete " + DisplayPath(path) + " as a folder: it is not one");
    return false;
  }
  fs::remove_all(path, ec);
  if (ec) {
    Log::Error("Cannot delete folder " + DisplayPath(path) + ": " + ec.message());
    return false;
  }
  return true;
}

bool Files::Move(const std::string& from, const std::string& to) {
  std::error_code ec;
  // An existing file at the destination is replaced. A move between file systems fails, as a
  // rename does not copy.
  fs::rename(from, to, ec);
  if (ec) {
    Log::Error("Cannot move " + DisplayPath(from) + " to " + DisplayPath(to) + ": " + ec.message());
    return false;
  }
  return true;
}

std::vector<std::string> Files::ListFolders(const std::string& folder) {
  return ListEntries(folder, true, {});
}

std::vector<std::string> Files::ListFiles(const std::string& folder, const std::string& extension) {
  return ListEntries(folder, false, extension);
}

bool Files::IsHidden(const std::string& path) {
  std::string name = FileName(path);
  // The names "." and ".." are directory references, not hidden entries.
  return !name.empty() && name[0] == '.' && name != "." && name != "..";
}

std::string Files::FileName(const std::string& path) {
  auto slash = path.find_last_of('/');
  // A path ending in a slash has an empty name.
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Files::Extension(const std::string& path) {
  std::string name = FileName(path);
  auto dot = name.find_last_of('.');
  // A leading dot names a hidden file, not an extension; a trailing dot is no extension either.
  if (dot == std::string::npos || dot == 0 || dot + 1 == name.size()) return {};
  // The dot is kept, and only the last part counts: "a.tar.gz" gives ".gz".
  return name.substr(dot);
}

std::string Files::FileNameWithoutExtension(const std::string& path) {
  std::string name = FileName(path);
  std::string ext = Extension(name);
  if (ext.empty()) {
    // "song." has no extension but still loses its dot, giving "song".
    if (!name.empty() && name.back() == '.' && name.size() > 1) name.pop_back();
    return name;
  }
  return name.substr(0, name.size() - ext.size());
}

// The new extension may come with or without its dot: "a/song.ogg" with "mp3" becomes "a/song" and
// then "a/song.mp3". An empty extension or "." just removes the old one.
std::string Files::ChangeExtension(const std::string& path, const std::string& extension) {
  std::string base = path;
  std::string ext = Extension(path);
  if (!ext.empty()) {
    base.resize(path.size() - ext.size());
  } else if (!base.empty() && base.back() == '.' && FileName(base).size() > 1) {
    base.pop_back();
  }
  if (extension.empty() || extension == ".") return base;
  return base + (extension[0] == '.' ? extension : "." + extension);
}

std::string Files::Parent(const std::string& path) {
  // Trailing slashes go first, so "a/b/" has the parent "a" and not "a/b".
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  auto slash = p.find_last_of('/');
  if (slash == std::string::npos) return {};
  // "/a" has the parent "/", while the root itself has none.
  if (slash == 0) return p.size() > 1 ? "/" : std::string{};
  return p.substr(0, slash);
}

std::string Files::PathRoot(const std::string& path) {
  return !path.empty() && path[0] == '/' ? "/" : std::string{};
}

bool Files::IsFullyQualified(const std::string& path) {
  return !path.empty() && path[0] == '/';
}

std::string Files::Combine(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (name.empty()) return folder;
  bool folderSlash = folder.back() == '/';
  bool nameSlash = name.front() == '/';
  // Exactly one slash is dropped, so "a/" and "/b" give "a/b". A name starting with a slash is
  // still placed below the folder and does not replace it.
  if (folderSlash && nameSlash) return folder + name.substr(1);
  if (folderSlash || nameSlash) return folder + name;
  return folder + "/" + name;
}

}  // namespace engine
