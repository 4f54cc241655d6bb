#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Prefabs.h"
#include "engine/Shared.h"

namespace engine {
class GameObject;
}

// One heart of the life row: full or empty, with or without the extra-heart mark.
class LifeIcon : public engine::Component {
 public:
  engine::Ref<engine::GameObject> active;
  engine::Ref<engine::GameObject> inActive;
  engine::Ref<engine::GameObject> extra;

  bool WantsUpdate() const override { return false; }
  void SetState(bool isActive, bool isActiveExtra);
};

// The row of life icons the run rules keep up to date; remade from scratch on every Initialize.
class LifeManager : public engine::Component {
  struct State {
    bool isInitialized = false;
  };

 public:
  static constexpr engine::Shared<&State::isInitialized> isInitialized{};

  // The template: hidden once icons are made. Copies come from lifeIconPrefab.
  engine::Ref<LifeIcon> lifeIcon;
  engine::Prefabs::Builder lifeIconPrefab;
  std::vector<engine::Ref<LifeIcon>> listLifes;

  bool WantsUpdate() const override { return false; }
  void Initialize(int maxLife);
  void SetLife(int life);
  // Initialize with the stored life count.
  void ResetToMax();
  // Icons shown full, for the run's checks.
  int ActiveCount() const;

 private:
  bool madeList_ = false;
};
