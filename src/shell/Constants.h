#pragma once

// Texts shared across the game.
struct Constants {
  // How stored calendar dates are written.
  static constexpr const char* DateFormat = "yyyy-MM-dd";
};
