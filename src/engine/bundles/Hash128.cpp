/*
 * Converts version hashes between sixteen raw bytes and hexadecimal text; the bytes keep the order
 * of the digit pairs, so parsing and printing round-trip apart from letter case.
 */
#include "engine/bundles/Hash128.h"

namespace engine {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<Hash128> Hash128::Parse(std::string_view text) {
  if (text.size() != 32) return std::nullopt;
  Hash128 hash;
  for (size_t i = 0; i < 16; ++i) {
    int high = HexValue(text[2 * i]);
    int low = HexValue(text[2 * i + 1]);
    // One bad digit rejects the whole text, so no half-filled hash gets out.
    if (high < 0 || low < 0) return std::nullopt;
    // "7f" gives 7 * 16 + 15 = 127.
    hash.bytes[i] = static_cast<std::uint8_t>(high * 16 + low);
  }
  return hash;
}

std::string Hash128::ToString() const {
  static const char* digits = "0123456789abcdef";
  std::string text;
  text.reserve(32);
  for (std::uint8_t b : bytes) {
    text += digits[b >> 4];
    text += digits[b & 15];
  }
  return text;
}

bool Hash128::isValid() const {
  for (std::uint8_t b : bytes) {
    if (b != 0) return true;
  }
  return false;
}

}  // namespace engine
