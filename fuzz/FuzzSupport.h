#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/Log.h"

namespace fuzzsupport {

// Parsers log every complaint; at thousands of inputs a second that is only noise.
inline void QuietLog() {
  engine::Log::SetConsoleLevel(engine::Log::Level::Off);
}

// A broken promise of the parser under test: report it and stop, so the fuzzer keeps the input.
inline void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzzsupport
