#pragma once

#include <string>

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "shell/StatesManager.h"
#include "support/GameTest.h"
#include "ui/PopupManager.h"

// A fresh game with the shared popups and a back-key handler, stepped in frames of 0.05 s.
class PopupGameTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    host->SetDeltaTime(kFrame);
    manager = PopupManager::Create();
    ASSERT_TRUE(manager);
  }

  // A state machine in the given state (created on first use).
  void SetGameState(StatesManager::GameState state) {
    if (!StatesManager::instance.Get()) engine::GameObject::Create("GameSystem")->AddComponent<StatesManager>();
    StatesManager::instance->gameState = state;
  }

  // Taps the middle of the named object under root, as a finger would.
  void TapOn(engine::GameObject* root, const std::string& path) {
    engine::GameObject* target = Find(root, path);
    ASSERT_TRUE(target) << path;
    auto* rect = target->GetTransform<engine::RectTransform>();
    host->Tap(engine::RectTransform::WorldToScreenPoint(nullptr, rect->WorldPointAt({0.5f, 0.5f})));
  }

  static engine::GameObject* Find(engine::GameObject* root, const std::string& path) {
    engine::GameObject* at = root;
    size_t start = 0;
    while (at && start <= path.size()) {
      const size_t slash = path.find('/', start);
      const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
      engine::GameObject* next = nullptr;
      for (int i = 0; i < at->childCount() && !next; ++i) {
        if (at->GetChild(i)->name() == part) next = at->GetChild(i);
      }
      at = next;
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
    return at;
  }

  static constexpr double kFrame = 0.05;
  PopupManager* manager = nullptr;
};
