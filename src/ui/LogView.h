#pragma once

#include <deque>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

// The last lines of the game's log on screen, newest at the bottom, while enabled. Lines may be
// written on any thread; they are handed to the label on the next frame.
class LogView : public engine::Component {
 public:
  static constexpr std::size_t kMaxLines = 14;
  // A longer line is cut, so one huge record cannot fill the view.
  static constexpr std::size_t kMaxLineLength = 160;

  engine::Ref<engine::Text> text;

  LogView();
  ~LogView() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  const std::deque<std::string>& lines() const { return lines_; }

 private:
  struct Inbox;
  std::shared_ptr<Inbox> inbox_;
  std::deque<std::string> lines_;
  int listener_ = 0;
};
