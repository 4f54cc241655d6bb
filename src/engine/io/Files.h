#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {

// Whole-file reads and atomic writes: a write goes to a temporary file beside the target, is
// flushed and renamed over it, so a crash leaves the old file or the new one, never half.
class Files {
 public:
  static std::optional<std::string> ReadText(const std::string& path);
  static std::optional<std::vector<unsigned char>> ReadBytes(const std::string& path);
  static bool WriteTextAtomic(const std::string& path, const std::string& text);
  static bool WriteBytesAtomic(const std::string& path, const std::vector<unsigned char>& bytes);
  static bool WriteAtomic(const std::string& path, const void* data, size_t size);
  static bool Exists(const std::string& path);
  static bool MakeFolder(const std::string& path);
};

}  // namespace engine
