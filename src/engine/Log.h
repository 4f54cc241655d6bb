#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The engine's log sink. Everything ends up here: the game's filtered log, the check points and
// the lines the game writes straight to the engine log.
class Log {
 public:
  enum class Level { Verbose = 0, Debug = 1, Info = 2, Warning = 3, Error = 4, Off = 5 };

  struct Line {
    Level level;
    std::string text;
  };

  static void Write(Level level, std::string_view text);
  static void Verbose(std::string_view text) { Write(Level::Verbose, text); }
  static void Debug(std::string_view text) { Write(Level::Debug, text); }
  static void Info(std::string_view text) { Write(Level::Info, text); }
  static void Warning(std::string_view text) { Write(Level::Warning, text); }
  static void Error(std::string_view text) { Write(Level::Error, text); }

  // Lines below this level are not written to the console (the file and captures get all).
  static void SetConsoleLevel(Level level);
  static Level ConsoleLevel();
  static bool ParseLevel(std::string_view name, Level& out);
  static const char* LevelName(Level level);

  // Also write every line to this file (truncated at open); empty path closes it.
  static bool OpenFile(const std::string& path);

  // Collects every line written while it lives; tests read it.
  class Capture {
   public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    const std::vector<Line>& lines() const { return lines_; }
    bool Contains(std::string_view fragment) const;
    bool Contains(Level level, std::string_view fragment) const;
    int Count(std::string_view fragment) const;
    void Clear() { lines_.clear(); }

   private:
    friend class Log;
    std::vector<Line> lines_;
  };

  // An extra listener of every line (the on-screen log view, crash-log copies).
  using Listener = std::function<void(Level, std::string_view)>;
  static int AddListener(Listener listener);
  static void RemoveListener(int id);
};

}  // namespace engine
