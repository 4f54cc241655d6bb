#pragma once

#include <string>

#include "engine/ui/Selectable.h"

namespace engine {

class Text;

// An editable line of text. Tapping focuses it; while focused, typed letters, digits and
// spaces are added and Backspace removes the last character; Return ends the edit.
class InputField : public Selectable, public IPointerClickHandler {
 public:
  void Update() override;
  void OnDisable() override;

  const std::string& text() const { return text_; }
  void SetText(const std::string& t) { Set(t, true); }
  void SetTextWithoutNotify(const std::string& t) { Set(t, false); }
  // The most characters (code points) it holds; 0 is no limit.
  int characterLimit = 0;
  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;

  Text* textComponent() const { return textComponent_.Get(); }
  void SetTextComponent(Text* t);
  Text* placeholder() const { return placeholder_.Get(); }
  void SetPlaceholder(Text* t);

  bool isFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();
  // Keyboard entry: appends as far as the limit allows; removes the last character.
  void AppendText(const std::string& typed);
  void Backspace();

  void OnPointerClick(PointerEventData& eventData) override;

 private:
  void Set(const std::string& t, bool notify);
  void Show();

  std::string text_;
  Ref<Text> textComponent_;
  Ref<Text> placeholder_;
  bool focused_ = false;
};

}  // namespace engine
