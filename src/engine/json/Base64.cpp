/*
 * Converts bytes to Base64 text and back, keeping no state between calls. Both Encode overloads
 * hand a pointer and a length to one shared encoder, which turns three bytes into four symbols.
 * Decode runs the other way through a small bit buffer, taking symbols one at a time and judging
 * the total length only at the end; DecodeText repackages its bytes as a string.
 */
#include "engine/json/Base64.h"

#include "engine/Log.h"

namespace engine {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string EncodeRaw(const unsigned char* data, size_t size) {
  std::string out;
  // Rounds up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 symbols, padding included.
  out.reserve((size + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < size; i += 3) {
    unsigned v = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  if (i + 1 == size) {
    unsigned v = data[i] << 16;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += "==";
  } else if (i + 2 == size) {
    unsigned v = (data[i] << 16) | (data[i + 1] << 8);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

int ValueOf(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::string Base64::Encode(const std::vector<unsigned char>& bytes) {
  return EncodeRaw(bytes.data(), bytes.size());
}

std::string Base64::Encode(std::string_view text) {
  return EncodeRaw(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

std::optional<std::vector<unsigned char>> Base64::Decode(std::string_view text) {
  std::vector<unsigned char> out;
  out.reserve(text.size() / 4 * 3);
  unsigned buffer = 0;
  int bits = 0;
  int symbols = 0;
  int padding = 0;
  for (char c : text) {
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
    if (c == '=') {
      ++padding;
      continue;
    }
    int v = ValueOf(c);
    // Padding may only end the text, so a valid symbol after '=' is refused too.
    if (v < 0 || padding > 0) {
      Log::Error("Bad Base64 text: unexpected character");
      return std::nullopt;
    }
    ++symbols;
    // Old bits may fall off the top, since at most the low 12 are still needed.
    buffer = (buffer << 6) | static_cast<unsigned>(v);
    bits += 6;
    if (bits >= 8) {
      // Two symbols bring 12 bits: one byte goes out and 4 bits wait for the next symbol.
      bits -= 8;
      out.push_back(static_cast<unsigned char>((buffer >> bits) & 0xff));
    }
  }
  // One symbol alone in its last group carries less than a byte.
  if (symbols % 4 == 1 || padding > 2 || (padding > 0 && (symbols + padding) % 4 != 0)) {
    // "QQ" passes without padding, but "QQ=" is refused because 2 + 1 is not a multiple of 4.
    Log::Error("Bad Base64 text: wrong length");
    return std::nullopt;
  }
  return out;
}

std::optional<std::string> Base64::DecodeText(std::string_view text) {
  auto bytes = Decode(text);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

}  // namespace engine
