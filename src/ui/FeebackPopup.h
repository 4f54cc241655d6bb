#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Shared.h"
#include "ui/Popup.h"

namespace engine {
class Button;
class InputField;
}  // namespace engine
class LocalizedText;

// The feedback form: a line of text and a send button that closes it. The text starts empty on
// every showing. Nothing is sent anywhere: the text is only matched against the hidden tester
// commands, which run when it also holds the access code.
class FeebackPopup : public Popup {
 public:
  enum class Command : std::int32_t {
    adminOn = 0,
    adminOff = 1,
    addCoin10k = 2,
    addCoin50k = 3,
    addStar10 = 4,
    addStar50 = 5,
    removeStar10 = 6,
    removeStar50 = 7,
    crash = 8,
    addToken100 = 9,
    clearCache = 10,
  };

 private:
  struct State {
    engine::Event<int> OnTokenAdded;
  };

 public:
  // Tokens added by a tester command; no registered word raises it.
  static constexpr engine::Shared<&State::OnTokenAdded> OnTokenAdded{};

  engine::Ref<LocalizedText> title;
  engine::Ref<LocalizedText> message;
  engine::Ref<engine::InputField> inputField;
  engine::Ref<engine::Button> btnSend;
  // Feedback is a sentence or two, not a letter.
  static constexpr int kCharacterLimit = 200;
  static constexpr const char* kCrashMessage = "test exception please ignore";

  // The command words in the order they are tried.
  std::vector<std::pair<std::string, Command>> secretCommands;

  void Start() override;
  void OnDestroy() override;
  void OnAppeared() override;
  void OnDisappeared() override;
  void SendFeedback();

  // Runs the first registered word the text holds, when it also holds the access code; the
  // command's error, if any, escapes to the caller. False when nothing ran.
  bool CheckCommand(const std::string& text) const;
  static std::string ToText(Command command);

 private:
  void RegisterCommands();
  static void Run(Command command);
  void ClearInput();
  void UpdateSendButton();
};
