#pragma once

#include <map>
#include <string>

#include "engine/GameObject.h"
#include "engine/json/Json.h"
#include "engine/resources/Resources.h"
#include "engine/storage/Paths.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "support/GameTest.h"
#include "support/UiTestKit.h"
#include "ui/localization/LocalizationManager.h"
#include "ui/localization/LocalizedText.h"

namespace loctest {

// A fresh game on the shipped translation tables, with a canvas to put texts on.
class LocalizationTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    engine::Paths::SetAssetsPath(AssetsFolder());
    GameTest::SetUp();
    canvas = uitest::MakeCanvas();
  }
  void TearDown() override {
    GameTest::TearDown();
    engine::Paths::SetAssetsPath("");
  }
  virtual std::string AssetsFolder() const { return DRAVONQUIL_SOURCE_DIR "/assets"; }

  // The game's manager, started as the splash scene starts it.
  LocalizationManager* StartManager() {
    LocalizationManager* manager = LocalizationManager::Create();
    host->Step();
    return manager;
  }

  // A relaunch of the game on the same data, with a new canvas.
  void RelaunchGame() {
    engine::PlayerPrefs::Save();
    Relaunch();
    canvas = uitest::MakeCanvas();
  }

  template <class T = LocalizedText>
  T* MakeText(const std::string& name, const std::string& key = {}) {
    auto* rt = uitest::MakeRect(name, canvas->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 100});
    rt->gameObject()->template AddComponent<engine::Text>();
    T* text = rt->gameObject()->template AddComponent<T>();
    if (!key.empty()) text->ChangeTranslationKey(key);
    return text;
  }

  // The text a table holds for a key, read apart from the library.
  static std::string TableText(const std::string& code, const std::string& key) {
    const std::string resource = std::string(LocalizationLibrary::kTablePrefix) + code;
    auto text = engine::Resources::LoadText(resource);
    if (!text) return "<no table " + code + ">";
    auto table = engine::ParseJsonStringMap(*text, resource);
    if (!table || !table->count(key)) return "<no " + key + " in " + code + ">";
    return table->at(key);
  }

  static const std::string& Shown(LocalizedText* text) { return text->Text()->text(); }

  engine::Canvas* canvas = nullptr;
};

}  // namespace loctest
