#include "engine/io/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/Log.h"

namespace engine {

namespace fs = std::filesystem;

std::optional<std::string> Files::ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return ss.str();
}

std::optional<std::vector<unsigned char>> Files::ReadBytes(const std::string& path) {
  auto text = ReadText(path);
  if (!text) return std::nullopt;
  return std::vector<unsigned char>(text->begin(), text->end());
}

bool Files::WriteTextAtomic(const std::string& path, const std::string& text) {
  return WriteAtomic(path, text.data(), text.size());
}

bool Files::WriteBytesAtomic(const std::string& path, const std::vector<unsigned char>& bytes) {
  return WriteAtomic(path, bytes.data(), bytes.size());
}

bool Files::WriteAtomic(const std::string& path, const void* data, size_t size) {
  std::error_code ec;
  fs::path target(path);
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  std::string temp = path + ".tmp" + std::to_string(rng() % 1000000);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    Log::Error("Cannot write " + temp + ": " + std::strerror(errno));
    return false;
  }
  const char* p = static_cast<const char*>(data);
  size_t left = size;
  bool ok = true;
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (ok && ::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) {
    Log::Error("Cannot write " + path + ": " + std::strerror(errno));
    ::unlink(temp.c_str());
  }
  return ok;
}

bool Files::Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

bool Files::MakeFolder(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  return fs::is_directory(path, ec);
}

}  // namespace engine
