/*
 * Checks the text made from format patterns and from single values.
 */
#include <gtest/gtest.h>

#include "engine/Format.h"

TEST(Format, PositionalHolesAndNumberPatterns) {
  struct Case {
    std::string got;
    std::string want;
  };
  // Doubled braces give single ones, and a hole without an argument, such as {2} here, stays as
  // written. Floats print in short form: 0.1f gives "0.1", without the digits of its inexact
  // value.
  const Case cases[] = {
      {engine::Format("Checkpoint:{0}:{1}", 1.5, "Start"), "Checkpoint:1.5:Start"},
      {engine::Format("{1}{0}", "a", "b"), "ba"},
      {engine::Format("{0:0.00}", 3.14159), "3.14"},
      {engine::Format("{0:N0}", 1234567), "1,234,567"},
      {engine::Format("{0:00}", 7), "07"},
      {engine::Format("{0} {1}", 6.5f, true), "6.5 True"},
      {engine::Format("{{0}} {2}", 1), "{0} {2}"},
      {engine::ToText(1.0f), "1"},
      {engine::ToText(0.1f), "0.1"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}
