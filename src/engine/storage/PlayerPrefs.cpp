/*
 * Passes each preference call to the current engine's PreferenceStore, which store() looks up anew
 * every time, so nothing is carried over from one engine to the next. With no engine, store() logs
 * an error and returns null: reads then give the fallback, HasKey and Save give false, and changes
 * are dropped.
 */
#include "engine/storage/PlayerPrefs.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/storage/PreferenceStore.h"

namespace engine {

PreferenceStore* PlayerPrefs::store() {
  Engine* engine = Engine::TryCurrent();
  if (!engine) {
    Log::Error("Stored preferences used with no engine running");
    return nullptr;
  }
  return &engine->Get<PreferenceStore>();
}

int PlayerPrefs::GetInt(const std::string& key, int fallback) {
  auto* s = store();
  return s ? s->GetInt(key, fallback) : fallback;
}
float PlayerPrefs::GetFloat(const std::string& key, float fallback) {
  auto* s = store();
  return s ? s->GetFloat(key, fallback) : fallback;
}
std::string PlayerPrefs::GetString(const std::string& key, const std::string& fallback) {
  auto* s = store();
  return s ? s->GetString(key, fallback) : fallback;
}
void PlayerPrefs::SetInt(const std::string& key, int value) {
  // This changes the value in memory and marks the store dirty; the file follows at the next save.
  if (auto* s = store()) s->SetInt(key, value);
}
void PlayerPrefs::SetFloat(const std::string& key, float value) {
  if (auto* s = store()) s->SetFloat(key, value);
}
void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
  if (auto* s = store()) s->SetString(key, value);
}
bool PlayerPrefs::HasKey(const std::string& key) {
  auto* s = store();
  return s && s->HasKey(key);
}
void PlayerPrefs::DeleteKey(const std::string& key) {
  if (auto* s = store()) s->DeleteKey(key);
}
void PlayerPrefs::DeleteAll() {
  if (auto* s = store()) s->DeleteAll();
}
bool PlayerPrefs::Save() {
  auto* s = store();
  // A missing store counts as a failed save, so false does not always mean a write was tried.
  return s && s->Save();
}

}  // namespace engine
