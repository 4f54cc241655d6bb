/*
 * Keeps the edited string and mirrors it into a text and a placeholder. Edits from code and from
 * keys all go through Set, which applies the limit, drops changes that make no difference,
 * refreshes the display and then notifies. Keys are polled only while the field is focused.
 */
#include "engine/ui/InputField.h"

#include "engine/input/Input.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

int CodePoints(const std::string& s) {
  int n = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx, so counting the other bytes counts code
  // points: a two-byte letter adds 1.
  for (unsigned char c : s) n += (c & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

// Cuts s to its first n code points.
std::string FirstCodePoints(const std::string& s, int n) {
  size_t i = 0;
  int seen = 0;
  for (; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      // Stops at the first byte of the next code point, so the nth keeps all its bytes.
      if (seen == n) break;
      ++seen;
    }
  }
  return s.substr(0, i);
}

}  // namespace

void InputField::SetTextComponent(Text* t) {
  textComponent_ = t;
  Show();
}

void InputField::SetPlaceholder(Text* t) {
  placeholder_ = t;
  Show();
}

void InputField::Show() {
  if (Text* t = textComponent_.Get()) t->SetText(text_);
  if (Text* p = placeholder_.Get()) p->SetEnabled(text_.empty());
}

void InputField::Set(const std::string& t, bool notify) {
  std::string limited = characterLimit > 0 && CodePoints(t) > characterLimit ? FirstCodePoints(t, characterLimit) : t;
  // At a limit of 5, typing "f" after "abcde" is cut back to "abcde", so no event fires.
  if (limited == text_) return;
  text_ = std::move(limited);
  Show();
  if (notify) onValueChanged.Invoke(text_);
}

void InputField::AppendText(const std::string& typed) {
  Set(text_ + typed, true);
}

void InputField::Backspace() {
  if (text_.empty()) return;
  Set(FirstCodePoints(text_, CodePoints(text_) - 1), true);
}

void InputField::ActivateInputField() {
  if (IsInteractable()) focused_ = true;
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the event, so a handler that disables the field does not raise it twice.
  focused_ = false;
  onEndEdit.Invoke(text_);
}

void InputField::OnDisable() {
  Selectable::OnDisable();
  DeactivateInputField();
}

void InputField::OnPointerClick(PointerEventData&) {
  if (isActiveAndEnabled()) ActivateInputField();
}

void InputField::Update() {
  Selectable::Update();
  if (!focused_) return;
  bool shift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
  for (int k = static_cast<int>(KeyCode::A); k <= static_cast<int>(KeyCode::Z); ++k) {
    if (Input::GetKeyDown(static_cast<KeyCode>(k))) {
      // Relies on consecutive key codes: A + 2 without shift gives 'c'.
      AppendText(std::string(1, static_cast<char>((shift ? 'A' : 'a') + (k - static_cast<int>(KeyCode::A)))));
    }
  }
  for (int k = static_cast<int>(KeyCode::Alpha0); k <= static_cast<int>(KeyCode::Alpha9); ++k) {
    if (Input::GetKeyDown(static_cast<KeyCode>(k))) {
      AppendText(std::string(1, static_cast<char>('0' + (k - static_cast<int>(KeyCode::Alpha0)))));
    }
  }
  if (Input::GetKeyDown(KeyCode::Space)) AppendText(" ");
  if (Input::GetKeyDown(KeyCode::Backspace)) Backspace();
  // Checked last, so keys pressed in the same frame are already in the text onEndEdit receives.
  if (Input::GetKeyDown(KeyCode::Return)) DeactivateInputField();
}

}  // namespace engine
