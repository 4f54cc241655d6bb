#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/input/Input.h"
#include "ui/BackPressHandler.h"

namespace engine {
class Button;
class Dropdown;
class GameObject;
class SkeletonPlayer;
class Text;
}  // namespace engine
class CharacterAnimation;
class CharacterData;
enum class SceneName;

enum class CharacterAction : std::int32_t {
  IdleStart = 0,
  IdlePlaying = 1,
  EatShot = 2,
  EatLong = 3,
  MissObject = 4,
  Happy = 5,
  Cry = 6,
  Listening = 7,
  Action = 8,
};

std::string ToText(CharacterAction action);

// One row of the key guide (and of the material list): a key and what it does.
class KeyMapGuide : public engine::Component {
 public:
  engine::Ref<engine::Text> key;
  engine::Ref<engine::Text> action;
  bool WantsUpdate() const override { return false; }
};

// A button that plays one action.
class ActionButton : public engine::Component {
 public:
  CharacterAction action = CharacterAction::IdleStart;
  engine::Ref<engine::Text> label;
  engine::Ref<engine::Button> button;
  std::function<void(CharacterAction)> onClick;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  bool WantsUpdate() const override { return false; }
};

// The animation test scene: every shop cat with every animation. A drop-down and the arrow keys
// pick the cat, the number keys and the buttons play actions, and a list shows the textures the
// cat on screen draws with.
class AnimationTesting : public engine::Component, public IBackPressListener {
 public:
  using CatPtr = std::shared_ptr<const CharacterData>;
  static constexpr const char* kSceneName = "Animation Testing";
  static constexpr float kEatLongSeconds = 1.0f;
  static inline const std::string tweenId = "tweenId";

  // From the scene.
  engine::Ref<CharacterAnimation> character;
  engine::Ref<engine::Dropdown> skinSelect;
  // The engine copies no objects, so the scene gives makers for the key rows and the buttons: each
  // makes the index-th one under a parent.
  std::function<KeyMapGuide*(engine::GameObject* parent, int index)> makeKeyRow;
  engine::Ref<engine::GameObject> descriptionGroup;
  engine::Ref<engine::GameObject> materialsGroup;
  std::vector<CatPtr> listCharacterData;
  engine::Ref<engine::Text> characterName;
  std::function<ActionButton*(engine::GameObject* parent, int index)> makeButton;
  engine::Ref<engine::GameObject> buttonGroup;

  // Built when the scene starts.
  const std::vector<std::pair<engine::KeyCode, CharacterAction>> keyMap{
      {engine::KeyCode::Alpha1, CharacterAction::IdleStart},  {engine::KeyCode::Alpha2, CharacterAction::IdlePlaying},
      {engine::KeyCode::Alpha3, CharacterAction::EatShot},    {engine::KeyCode::Alpha4, CharacterAction::EatLong},
      {engine::KeyCode::Alpha5, CharacterAction::MissObject}, {engine::KeyCode::Alpha6, CharacterAction::Cry},
      {engine::KeyCode::Alpha7, CharacterAction::Happy},      {engine::KeyCode::Alpha8, CharacterAction::Listening},
      {engine::KeyCode::Alpha9, CharacterAction::Action}};
  std::vector<std::string> currentMaterials;
  std::vector<CatPtr> listData;
  std::vector<std::string> skinNames;
  engine::KeyCode eatLongKey = engine::KeyCode::None;
  int currentCharacter = 0;
  engine::SkeletonPlayer* meshRenderer = nullptr;

  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  bool OnBackPress() override;

  void NextCharacter();
  void PreviousCharacter();
  void SelectCharacter(int index);
  void OnSkinSelect(int index);
  void RunAction(CharacterAction action);
  void OnButtonClick(CharacterAction action);
  void OnBack();

  // Whether the shown material list must be rebuilt for the renderer's list now.
  static bool MaterialsChanged(const std::vector<std::string>& shown, const std::vector<std::string>& now);
  // The textures the skeleton draws with, in draw order, each once.
  static std::vector<std::string> MaterialNames(const engine::SkeletonPlayer* renderer);

  // Leaves for this scene behind the loading screen, as the settings screen's tester button does.
  static void Open();
  // Builds the scene's objects (the scene builder calls it).
  static AnimationTesting* Build();

 private:
  void UpdateMaterials();
  void RebuildMaterials(std::vector<std::string> names);
  static void LoadBehindLoadingScreen(SceneName scene);

  bool leaving_ = false;
};
