/*
 * Sends log lines to the console, an open file, the live captures and the listeners. All of these
 * hang off one process-wide state guarded by a single mutex, which Write holds while it serves the
 * first three. Listeners run after it is released, from a copy of the list, so they may log or
 * change the listeners themselves without a deadlock.
 */
#include "engine/Log.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  Log::Level consoleLevel = Log::Level::Info;
  std::ofstream file;
  std::vector<Log::Capture*> captures;
  std::map<int, Log::Listener> listeners;
  int nextListener = 1;
};

// Created on first use, so logging also works from static initialisers in other files.
LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

void Log::Write(Level level, std::string_view text) {
  LogState& s = State();
  std::vector<Listener> listeners;
  {
    std::lock_guard lock(s.mutex);
    // With the console at Off, no level from Verbose to Error reaches 5, and the second test drops
    // a line written at Off itself.
    if (level >= s.consoleLevel && level != Level::Off) {
      std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
    }
    if (s.file.is_open()) {
      s.file << '[' << LevelName(level) << "] " << text << '\n';
      // Flushed per line so that the file is up to date if the program stops abruptly.
      s.file.flush();
    }
    for (Capture* c : s.captures) c->lines_.push_back({level, std::string(text)});
    for (auto& [id, l] : s.listeners) listeners.push_back(l);
  }
  for (auto& l : listeners) l(level, text);
}

void Log::SetConsoleLevel(Level level) {
  std::lock_guard lock(State().mutex);
  State().consoleLevel = level;
}

Log::Level Log::ConsoleLevel() {
  std::lock_guard lock(State().mutex);
  return State().consoleLevel;
}

bool Log::ParseLevel(std::string_view name, Level& out) {
  static const std::pair<const char*, Level> names[] = {
      {"verbose", Level::Verbose}, {"debug", Level::Debug}, {"info", Level::Info}, {"warning", Level::Warning},
      {"error", Level::Error},     {"off", Level::Off},     {"none", Level::Off}};
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (auto& [n, l] : names) {
    if (lower == n) {
      // Written only on a match, so the caller's value survives an unknown name.
      out = l;
      return true;
    }
  }
  return false;
}

const char* Log::LevelName(Level level) {
  switch (level) {
    case Level::Verbose: return "verbose";
    case Level::Debug: return "debug";
    case Level::Info: return "info";
    case Level::Warning: return "warning";
    case Level::Error: return "error";
    case Level::Off: return "off";
  }
  return "?";
}

bool Log::OpenFile(const std::string& path) {
  std::lock_guard lock(State().mutex);
  if (State().file.is_open()) State().file.close();
  // The old file is already closed here, so an empty path just ends file logging and counts as
  // success.
  if (path.empty()) return true;
  State().file.open(path, std::ios::out | std::ios::trunc);
  return State().file.is_open();
}

// Registers its own address, so a capture must stay where it was built until the destructor takes
// it out.
Log::Capture::Capture() {
  std::lock_guard lock(State().mutex);
  State().captures.push_back(this);
}

Log::Capture::~Capture() {
  std::lock_guard lock(State().mutex);
  auto& c = State().captures;
  c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

bool Log::Capture::Contains(std::string_view fragment) const {
  return Count(fragment) > 0;
}

bool Log::Capture::Contains(Level level, std::string_view fragment) const {
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const Line& l) { return l.level == level && l.text.find(fragment) != std::string::npos; });
}

int Log::Capture::Count(std::string_view fragment) const {
  // Counts lines, not occurrences, and an empty fragment matches every line.
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                        [&](const Line& l) { return l.text.find(fragment) != std::string::npos; }));
}

int Log::AddListener(Listener listener) {
  std::lock_guard lock(State().mutex);
  // Ids go up from 1 and are not handed out again after a removal, so an old id does not remove a
  // newer listener.
  int id = State().nextListener++;
  State().listeners[id] = std::move(listener);
  return id;
}

void Log::RemoveListener(int id) {
  std::lock_guard lock(State().mutex);
  State().listeners.erase(id);
}

}  // namespace engine
