#pragma once

#include <string>
#include <vector>

#include "economy/themed/SpiderAnimation.h"
#include "engine/routine/Routine.h"

class LocalizedTextInGame;
namespace engine {
class GameObject;
class SpriteRenderer;
}  // namespace engine

// A hanging couplet scroll of the lunar new year background. It stays down through pauses and
// revive offers, and spells its greeting, one character after another, when the song's last note
// reaches a cat.
class DistichAnimation : public SpiderAnimation {
 public:
  // The texts between greeting characters are split at this literal text (not a pattern).
  static constexpr const char* kSeparator = "\\s+";
  static constexpr std::size_t kMaxPieces = 4;

  engine::Ref<engine::SpriteRenderer> paper;
  engine::Ref<engine::SpriteRenderer> roll;
  engine::Ref<LocalizedTextInGame> localizedTextInGame;
  // The greeting's characters in reading order, each with a world text among its children.
  std::vector<engine::Ref<engine::GameObject>> listSpritesYear;
  float margin = 1.5f;

  void OnEnable() override;
  void OnDisable() override;
  void OnGameStateChanged(StatesManager::GameState state) override;
  void GoDown() override;
  void GoUp() override;

  void ShowCongratsCase();
  // Centres the scroll at posX over lanes size wide.
  void InitDistich(float posX, float size);
  void OnTranslationUpdate();

  // At most maxPieces pieces, the last holding the rest; empty pieces are kept.
  static std::vector<std::string> SplitPieces(const std::string& text, const std::string& separator,
                                              std::size_t maxPieces);

 private:
  engine::Routine Greeting();
  void HideCharacters();

  engine::RoutineHandle greeting_;
};
