#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace engine {

// The CRC-32 that zip files use (polynomial 0xEDB88320); a bundle's CRC is this over its whole file.
class Crc32 {
 public:
  // Continues from a previous result, so a file can be checked in pieces.
  static std::uint32_t Update(std::uint32_t crc, const void* data, size_t size);
  static std::uint32_t Of(std::string_view bytes) { return Update(0, bytes.data(), bytes.size()); }
};

}  // namespace engine
