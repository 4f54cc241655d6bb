/*
 * Feeds number literals into skeleton JSON and checks what comes out as int and float. Finite
 * values that are too large for the field are clamped to its limit, while text that does not parse
 * as a finite double makes the parse fail. A small helper builds a document around one literal, so
 * that the same text passes through the event's setup and through its key in an animation. The
 * clamping tests read the result and its warnings directly, and the refusal test reads the log of
 * a headless host.
 */
#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <string>

#include "engine/anim/SkeletonData.h"
#include "platform/headless/HeadlessHost.h"

using engine::SkeletonData;

namespace {

// One bone, one event whose integer is `value` both in its setup and in its one key, so both
// readers see the same number.
std::string WithEventInteger(const std::string& value) {
  // The literal is pasted in without quotes, so NaN reaches the JSON reader as a bare word and not
  // as a string.
  return R"({"bones": [{"name": "root"}],
             "events": {"hit": {"int": )" +
         value + R"(, "float": )" + value + R"(}},
             "animations": {"a": {"events": [{"t": 0, "name": "hit", "int": )" +
         value + R"(, "float": )" + value + R"(}]}}})";
}

// Fractions are cut towards zero without a warning, so -7.9 gives -7. 2147483648 is one past
// INT_MAX, so it is clamped and reported.
TEST(SkeletonNumbers, OutOfRangeIntegersAreClamped) {
  constexpr float floatMax = std::numeric_limits<float>::max();
  struct Case {
    const char* value;
    int integer;
    float number;
    // Literals written with an exponent are shown as doubles, hence "3000000000.0" for 3e9, while
    // plain integers are shown digit for digit.
    const char* clampedFrom;  // the value as the warning shows it, when it is clamped
  };
  const Case cases[] = {
      {"7", 7, 7.0f, nullptr},
      {"-7.9", -7, -7.9f, nullptr},
      {"2147483647", INT_MAX, 2147483647.0f, nullptr},
      {"2147483648", INT_MAX, 2147483648.0f, "2147483648"},
      {"-2147483649", INT_MIN, -2147483649.0f, "-2147483649"},
      {"3e9", INT_MAX, 3e9f, "3000000000.0"},
      {"-3e9", INT_MIN, -3e9f, "-3000000000.0"},
      {"18446744073709551615", INT_MAX, 18446744073709551615.0f, "18446744073709551615"},
      {"-9223372036854775808", INT_MIN, -9223372036854775808.0f, "-9223372036854775808"},
      {"1e300", INT_MAX, floatMax, "1e+300"},
      {"-1e300", INT_MIN, -floatMax, "-1e+300"},
      {"1e-300", 0, 0.0f, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    auto result = SkeletonData::ParseQuiet(WithEventInteger(c.value), "numbers.json");
    ASSERT_TRUE(result) << result.error;
    if (c.clampedFrom) {
      // Told once for the event's setup and once for its key.
      const std::string told =
          std::string("'int' ") + c.clampedFrom + " is out of range; clamped to " + std::to_string(c.integer);
      // Exactly two warnings, both about 'int': for 1e300 the float is clamped as well, but that
      // adds no message.
      ASSERT_EQ(result.warnings.size(), 2u);
      EXPECT_EQ(result.warnings[0], "Skeleton 'numbers.json': event 'hit': " + told);
      EXPECT_EQ(result.warnings[1], "Skeleton 'numbers.json': animation 'a', event 'hit': " + told);
    } else {
      // The streamed warnings[0] is evaluated only when the expectation fails, so an empty list is
      // not indexed.
      EXPECT_TRUE(result.warnings.empty()) << result.warnings[0];
    }
    ASSERT_EQ(result.data->events.size(), 1u);
    EXPECT_EQ(result.data->events[0].intValue, c.integer);
    EXPECT_FLOAT_EQ(result.data->events[0].floatValue, c.number);
    const auto* animation = result.data->FindAnimation("a");
    ASSERT_NE(animation, nullptr);
    ASSERT_EQ(animation->events.size(), 1u);
    EXPECT_EQ(animation->events[0].intValue, c.integer);
    EXPECT_FLOAT_EQ(animation->events[0].floatValue, c.number);
  }
}

TEST(SkeletonNumbers, NonFiniteNumbersRefuseTheWholeFile) {
  // The JSON reader has no NaN or infinity and refuses numbers that overflow a double.
  for (const char* value : {"NaN", "Infinity", "-Infinity", "1e400", "-1e400"}) {
    SCOPED_TRACE(value);
    // The host has to exist before the parse, since its log is where the error is looked up.
    platform::HeadlessHost host;
    auto result = SkeletonData::Parse(WithEventInteger(value), "numbers.json");
    EXPECT_FALSE(result);
    EXPECT_TRUE(host.log().Contains(engine::Log::Level::Error, "numbers.json"));
  }
}

// Bone positions, rotations and durations follow the same float rule as event values. 1e39 is a
// small overshoot, as the largest float is about 3.4e38, and negative values keep their sign.
TEST(SkeletonNumbers, OutOfRangeFloatsElsewhereAreClamped) {
  auto result = SkeletonData::ParseQuiet(R"({"bones": [{"name": "root", "at": [1e300, -1e300], "rotation": 1e39}],
                                              "animations": {"a": {"duration": 1e300}}})",
                                         "floats.json");
  ASSERT_TRUE(result) << result.error;
  constexpr float floatMax = std::numeric_limits<float>::max();
  const auto* root = result.data->FindBone("root");
  ASSERT_NE(root, nullptr);
  EXPECT_FLOAT_EQ(root->x, floatMax);
  EXPECT_FLOAT_EQ(root->y, -floatMax);
  EXPECT_FLOAT_EQ(root->rotation, floatMax);
  EXPECT_FLOAT_EQ(result.data->AnimationDuration("a"), floatMax);
}

}  // namespace
