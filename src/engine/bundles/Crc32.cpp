/*
 * A table built at compile time lets the checksum advance a whole byte per lookup.
 */
#include "engine/bundles/Crc32.h"

#include <array>

namespace engine {
namespace {

constexpr std::array<std::uint32_t, 256> MakeTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}

constexpr auto table = MakeTable();

}  // namespace

std::uint32_t Crc32::Update(std::uint32_t crc, const void* data, size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  // Undoes the inversion the previous call ended with, so pieces chain; a first call passes 0 and
  // starts from all ones.
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

}  // namespace engine
