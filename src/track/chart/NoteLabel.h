#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <string>
#include <string_view>

// A chart note's label: a note name such as "C8#", or a marker such as "EndSong". It lives inside
// the note (eight bytes, no heap), so a chart of thousands of notes copies as plain bytes. Text
// longer than kCapacity is refused with a logged error and leaves the label empty, never cut.
class NoteLabel {
 public:
  static constexpr std::size_t kCapacity = 7;

  NoteLabel() = default;
  explicit NoteLabel(std::string_view text) { Assign(text); }

  NoteLabel& operator=(std::string_view text) {
    Assign(text);
    return *this;
  }

  std::size_t size() const { return bytes_[kCapacity]; }
  bool empty() const { return size() == 0; }
  std::string_view view() const { return {bytes_.data(), size()}; }
  // The characters, zero-filled up to kCapacity.
  const char* data() const { return bytes_.data(); }
  operator std::string_view() const { return view(); }
  std::string str() const { return std::string(view()); }

  // The whole label, its length included, as one number: equal labels have equal words.
  std::uint64_t word() const {
    std::uint64_t w;
    std::memcpy(&w, bytes_.data(), sizeof w);
    return w;
  }

  friend bool operator==(const NoteLabel& a, const NoteLabel& b) { return a.word() == b.word(); }
  friend bool operator==(const NoteLabel& a, std::string_view b) { return a.view() == b; }
  friend std::string operator+(std::string text, const NoteLabel& label) { return text.append(label.view()); }
  friend std::ostream& operator<<(std::ostream& out, const NoteLabel& label);

 private:
  void Assign(std::string_view text) {
    if (text.size() > kCapacity) return Refuse(text);
    bytes_.fill(0);
    std::memcpy(bytes_.data(), text.data(), text.size());
    bytes_[kCapacity] = static_cast<char>(text.size());
  }
  void Refuse(std::string_view text);

  // The characters, zero-filled, then the length in the last byte.
  std::array<char, kCapacity + 1> bytes_{};
};

static_assert(sizeof(NoteLabel) == 8);
