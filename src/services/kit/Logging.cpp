/*
 * Filters the kit's messages by the configured level, puts the kit's prefix before them and passes
 * them to the engine log. The level is looked up again for each message.
 */
#include "services/kit/Logging.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "services/kit/ZvkGDK.h"

namespace {

// Until both an engine and a configuration exist the level is Warning, so early warnings and
// errors are written while Log stays silent.
KitLogLevel CurrentLevel() {
  if (!engine::Engine::TryCurrent()) return KitLogLevel::Warning;
  auto config = ZvkGDK::Config();
  return config ? config->common.logLevel : KitLogLevel::Warning;
}

void Write(engine::Log::Level level, std::string_view message) {
  std::string line(Logging::kPrefix);
  line += message;
  engine::Log::Write(level, line);
}

}  // namespace

void Logging::Log(std::string_view message) {
  if (CurrentLevel() == KitLogLevel::Verbose) Write(engine::Log::Level::Info, message);
}

void Logging::LogWarning(std::string_view message) {
  const KitLogLevel level = CurrentLevel();
  if (level == KitLogLevel::Warning || level == KitLogLevel::Verbose) Write(engine::Log::Level::Warning, message);
}

void Logging::LogWarningOnce(std::string_view message, std::string_view key) {
  // The level is tested before the key is recorded, so a warning that is filtered out does not use
  // up its one time.
  const KitLogLevel level = CurrentLevel();
  if (level != KitLogLevel::Warning && level != KitLogLevel::Verbose) return;
  if (engine::Engine::TryCurrent()) {
    const std::string onceKey(key.empty() ? message : key);
    if (!warnedKeys->insert(onceKey).second) return;
  }
  Write(engine::Log::Level::Warning, message);
}

void Logging::LogError(std::string_view message) {
  if (CurrentLevel() != KitLogLevel::None) Write(engine::Log::Level::Error, message);
}

std::string Logging::Mask(std::string_view id) {
  if (id.empty()) return "";
  return std::string(id.substr(0, 4)) + "***";
}
