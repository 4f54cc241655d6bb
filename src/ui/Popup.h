#pragma once

#include <functional>
#include <optional>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/routine/Waits.h"
#include "ui/BackPressHandler.h"

namespace engine {
class GameObject;
}

// A modal window: switched on by Show, off by Hide, with real-time appear and disappear waits,
// show and close callbacks, and closing by the back key or a click on its background.
class Popup : public engine::Component, public IBackPressListener {
 public:
  static constexpr float kDefaultDuration = 0.2f;

  // The framed window below the popup's root; switched on and off with the popup.
  engine::Ref<engine::GameObject> window;
  // The back key and a background click close the popup.
  bool hideOnBackPress = true;
  float appearDuration = kDefaultDuration;
  float disappearDuration = kDefaultDuration;
  // The window pops in from a little smaller during the appear wait.
  bool popIn = true;
  static constexpr float kPopInScale = 0.85f;
  std::function<void()> showCallback;
  std::function<void()> hideCallback;
  engine::Event<> onAppearedEvent;
  engine::Event<> preAppearingEvent;
  engine::Event<> onDisappearedEvent;
  // Called when the back key closes the popup.
  std::function<void()> onUserClose;

  virtual void Show(std::function<void()> onShown = nullptr, std::function<void()> onClosed = nullptr);
  virtual void OnAppeared();
  virtual void OnDisappeared();
  // Closes with the close callback kept from Show.
  virtual void Hide();
  virtual void UserClose();
  bool OnBackPress() override;

  // Closes and calls onClosed once the disappear wait is over (at once when already inactive).
  void Hide(std::function<void()> onClosed);
  void OnBackgroundClick();
  void InvokeUserClose();
  bool HideOnBackPress() const { return hideOnBackPress; }
  bool IsVisible() const;
  bool IsUserClosed() const { return isUserClosed; }

  void Awake() override;
  void OnDestroy() override;
  bool WantsUpdate() const override { return false; }

 protected:
  bool isUserClosed = false;

 private:
  engine::Routine Appear();
  engine::Routine Disappear(std::function<void()> onClosed);
  void SetWindow(bool on);
  void PopIn();

  // Made once from the durations when the popup first becomes active.
  std::optional<engine::WaitForSecondsRealtime> _waitAppear;
  std::optional<engine::WaitForSecondsRealtime> _waitDisappear;
  engine::RoutineHandle appearing_;
  engine::RoutineHandle disappearing_;
};
