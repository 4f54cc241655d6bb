#pragma once

#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

// Text of a value the way the game's log lines and labels print it: whole floats without a
// fraction ("6.5", "1"), booleans as "True"/"False".
std::string ToText(double value);
std::string ToText(float value);
inline std::string ToText(bool value) {
  return value ? "True" : "False";
}
inline std::string ToText(std::string_view value) {
  return std::string(value);
}
inline std::string ToText(const std::string& value) {
  return value;
}
inline std::string ToText(const char* value) {
  return value ? value : "";
}
inline std::string ToText(char value) {
  return std::string(1, value);
}
template <std::integral T>
requires(!std::same_as<T, bool> && !std::same_as<T, char>) std::string ToText(T value) {
  return std::to_string(value);
}
// Anything with a ToText overload found by lookup (enums of the game provide one).
template <class T>
requires std::is_enum_v<T> std::string ToText(T value) {
  return std::to_string(static_cast<long long>(value));
}

// A number with a format pattern: "0", "00", "0.0", "0.00", "N0" (thousands separators), "F2".
std::string FormatNumber(double value, std::string_view pattern);

// Composite formatting with positional holes: Format("{0} of {1}", a, b); "{0:0.00}" applies a
// number pattern; "{{" and "}}" are literal braces. A hole with no argument stays as written.
std::string FormatArgs(std::string_view pattern, const std::vector<std::string>& args,
                       const std::vector<double>* numbers = nullptr);

namespace detail {
template <class T>
double AsNumber(const T& v) {
  if constexpr (std::is_arithmetic_v<T>) {
    return static_cast<double>(v);
  } else {
    return 0.0;
  }
}
}  // namespace detail

template <class... Args>
std::string Format(std::string_view pattern, const Args&... args) {
  std::vector<std::string> texts{ToText(args)...};
  std::vector<double> numbers{detail::AsNumber(args)...};
  return FormatArgs(pattern, texts, &numbers);
}

}  // namespace engine
