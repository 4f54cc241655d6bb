/*
 * Types each due text through the shared input, taking two calls of BeforeStep per character: one
 * presses, the next releases. Each text keeps its own place, so two that are due together
 * interleave.
 */
#include "ScriptedTyping.h"

#include <utility>

ScriptedTyping::ScriptedTyping(std::vector<ScriptedText> texts) {
  for (ScriptedText& t : texts) texts_.push_back({std::move(t)});
}

std::optional<ScriptedTyping::Key> ScriptedTyping::KeyFor(char c) {
  using engine::KeyCode;
  // Counts on the letter and digit codes being consecutive: 'd' gives A plus 3.
  auto offset = [](KeyCode first, int by) { return static_cast<KeyCode>(static_cast<int>(first) + by); };
  if (c >= 'a' && c <= 'z') return Key{offset(KeyCode::A, c - 'a'), false};
  if (c >= 'A' && c <= 'Z') return Key{offset(KeyCode::A, c - 'A'), true};
  if (c >= '0' && c <= '9') return Key{offset(KeyCode::Alpha0, c - '0'), false};
  if (c == ' ') return Key{KeyCode::Space, false};
  return std::nullopt;
}

void ScriptedTyping::BeforeStep(double gameTime) {
  engine::Input& input = engine::Input::Instance();
  for (Playing& p : texts_) {
    if (p.next >= p.text.text.size() || gameTime + 1e-9 < p.text.atSeconds) continue;
    // The options only let typable characters through.
    const std::optional<Key> key = KeyFor(p.text.text[p.next]);
    if (!key) {
      // A character without a key uses up this call and queues nothing.
      ++p.next;
      continue;
    }
    if (!p.keyDown) {
      // Shift goes down before the letter and comes up after it, so it covers the whole press.
      if (key->shift) input.QueueKey(engine::KeyCode::LeftShift, true);
      input.QueueKey(key->code, true);
      p.keyDown = true;
    } else {
      input.QueueKey(key->code, false);
      if (key->shift) input.QueueKey(engine::KeyCode::LeftShift, false);
      p.keyDown = false;
      ++p.next;
    }
  }
}
