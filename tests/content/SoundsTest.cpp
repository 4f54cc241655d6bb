/*
 * Checks each built-in sound file by decoding it and measuring the samples. The table of clips
 * feeds a parameterized fixture, so every test body runs once per clip, and SetUp loads that clip
 * afresh before each run. The tests then read the shared decoded clip for its length, its peak
 * level and its behaviour at the edges. One-shots and loops follow different edge rules, chosen by
 * a flag in the table.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/resources/Resources.h"
#include "engine/storage/Paths.h"

namespace {

// Every built-in clip: the interface sounds, the menu music and stings, the floor impact.
struct Clip {
  const char* name;
  // Both bounds are inclusive, in seconds.
  double minSeconds;
  double maxSeconds;
  // Picks the edge check: a loop is judged by its wrap-around step, a one-shot by the level of its
  // first and last samples.
  bool loops;
};
const std::vector<Clip> kClips = {
    {"sfxClick", 0.02, 0.2, false},     {"sfxPurchased", 0.4, 2.0, false},  {"sfxEquip", 0.1, 0.8, false},
    {"sfxMeow", 0.3, 1.5, false},       {"sfxNewItem", 0.5, 2.5, false},    {"sfxNewSong", 0.4, 2.0, false},
    {"sfxIncreasing", 0.2, 1.2, false}, {"sfxGetBonus", 0.2, 1.5, false},   {"sfxPickup", 0.05, 0.5, false},
    {"sfxSuccess", 0.5, 2.5, false},    {"sfxError", 0.1, 0.8, false},      {"HomeBG1", 10.0, 90.0, true},
    {"HomeBG2", 10.0, 90.0, true},      {"ShopOpen", 0.2, 2.0, false},      {"ShopClose", 0.2, 2.0, false},
    {"ShopAmbient", 5.0, 60.0, true},   {"ThemeOpen", 0.2, 2.0, false},     {"ThemeClose", 0.2, 2.0, false},
    {"BuildingOpen", 0.2, 2.0, false},  {"BuildingClose", 0.2, 2.0, false}, {"BuildingAmbient", 5.0, 60.0, true},
    {"Impact", 0.05, 0.8, false},
};

// -1 dBFS: room for the resampler and the filters.
constexpr float kPeakLimit = 0.891f;
// A one-shot must start and end this close to silence, or it clicks.
constexpr float kEdgeLimit = 0.01f;

std::string PathOf(const Clip& clip) {
  return std::string("Sounds/") + clip.name + ".wav";
}

class BuiltInSound : public ::testing::TestWithParam<Clip> {
 protected:
  void SetUp() override {
    // Must come before the load, which is given only a relative path.
    engine::Paths::SetAssetsPath(DRAVONQUIL_SOURCE_DIR "/assets");
    auto bytes = engine::Resources::LoadBytes(PathOf(GetParam()));
    // A fatal failure here makes GoogleTest skip the test body, so the tests can use clip and its
    // samples without checking for null.
    ASSERT_TRUE(bytes.has_value()) << GetParam().name << ": missing " << PathOf(GetParam());
    std::string error;
    clip = engine::AudioClip::LoadFromMemory(GetParam().name, std::move(*bytes), engine::AudioFileType::Auto, &error);
    ASSERT_NE(clip, nullptr) << GetParam().name << ": " << error;
    ASSERT_NE(clip->pcm(), nullptr) << GetParam().name;
  }
  // Runs even after a failed SetUp, so the path set there does not carry over to the next test.
  void TearDown() override { engine::Paths::SetAssetsPath(""); }

  // One channel of the decoded samples.
  std::vector<float> Channel(int c) const {
    const auto& pcm = *clip->pcm();
    std::vector<float> out;
    // Samples are interleaved by channel: with 2 channels, c = 1 picks indices 1, 3, 5 and so on.
    for (size_t i = c; i < pcm.samples.size(); i += pcm.channels) out.push_back(pcm.samples[i]);
    return out;
  }

  std::shared_ptr<engine::AudioClip> clip;
};

}  // namespace

TEST_P(BuiltInSound, DecodesToALengthInItsRange) {
  EXPECT_GT(clip->samples(), 0) << GetParam().name;
  EXPECT_GE(clip->length(), GetParam().minSeconds) << GetParam().name << " is too short";
  EXPECT_LE(clip->length(), GetParam().maxSeconds) << GetParam().name << " is too long";
}

TEST_P(BuiltInSound, IsFiniteAudibleAndBelowTheCeiling) {
  float peak = 0.0f;
  for (float x : clip->pcm()->samples) {
    // Needed before the maximum: std::max(peak, NaN) keeps the old peak, so a NaN would otherwise
    // go unnoticed.
    ASSERT_TRUE(std::isfinite(x)) << GetParam().name << " holds a sample that is not a number";
    peak = std::max(peak, std::abs(x));
  }
  EXPECT_GT(peak, 0.05f) << GetParam().name << " is (nearly) silent";
  EXPECT_LT(peak, kPeakLimit) << GetParam().name << " peaks above -1 dBFS";
}

TEST_P(BuiltInSound, HasNoClickWhereItStartsOrEndsOrLoops) {
  for (int c = 0; c < clip->channels(); ++c) {
    const std::vector<float> s = Channel(c);
    // Guards front() and back(), and keeps the divisor of the mean below from being zero.
    ASSERT_GT(s.size(), 2u);
    if (!GetParam().loops) {
      EXPECT_LT(std::abs(s.front()), kEdgeLimit) << GetParam().name << " starts with a click";
      EXPECT_LT(std::abs(s.back()), kEdgeLimit) << GetParam().name << " ends with a click";
      continue;
    }
    // Going round, the step from the last sample to the first must look like any other step.
    double mean = 0.0;
    for (size_t i = 1; i < s.size(); ++i) mean += std::abs(s[i] - s[i - 1]);
    mean /= static_cast<double>(s.size() - 1);
    // The step may be up to four times the mean: a mean of 0.01 allows just under 0.0401. The
    // small constant lets a constant channel pass, where both sides would otherwise be 0.
    EXPECT_LT(std::abs(s.front() - s.back()), 4.0 * mean + 1e-4)
        << GetParam().name << " jumps where it loops (channel " << c << ")";
  }
}

// The clip's name becomes part of the test's name, so names in the table must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Content, BuiltInSound, ::testing::ValuesIn(kClips),
                         [](const ::testing::TestParamInfo<Clip>& info) { return std::string(info.param.name); });
