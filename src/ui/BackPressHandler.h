#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Shared.h"

// Something the back key can be sent to: a popup or a screen. It answers true when it handled
// the key and wants the stack to drop its top entry.
class IBackPressListener {
 public:
  virtual ~IBackPressListener() = default;
  virtual bool OnBackPress() = 0;
};

// Sends the back key (Escape, which the Android back button reports) to the listener added last.
// The stack is shared by every handler; the first handler is kept across scene loads and a later
// copy removes itself, so one key press is answered once.
class BackPressHandler : public engine::Component {
 private:
  struct State {
    std::vector<IBackPressListener*> listeners;
    engine::Ref<BackPressHandler> instance;
  };

 public:
  // The end of the list is the top of the stack.
  static constexpr engine::Shared<&State::listeners> listeners{};
  static constexpr engine::Shared<&State::instance> instance{};

  // A listener already in the stack keeps its place.
  static void AddListener(IBackPressListener* listener);
  static void RemoveListener(IBackPressListener* listener);
  static bool Contains(const IBackPressListener* listener);

  void Awake() override;
  void OnDestroy() override;
  void Update() override;
};
