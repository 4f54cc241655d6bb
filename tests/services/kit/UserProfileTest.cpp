/*
 * Checks the user profile: which texts each kind of id accepts, which known id becomes the user
 * id, and how start-up makes, stores and reloads the device id. The rules are tested as plain
 * functions and the setters on the kit's shared user. The start-up tests add the kit component and
 * step the host until it reports ready. The machine's identifier must be set before that, because
 * start-up takes the device id from it.
 */
#include "services/kit/UserProfile.h"

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/io/Files.h"
#include "engine/services/DeviceInfo.h"
#include "engine/storage/PlayerPrefs.h"
#include "services/kit/GDKFileUtils.h"
#include "services/kit/KitTestAdapter.h"
#include "support/GameTest.h"

namespace {

// Contains both letters and digits, as the alphanumeric rule demands, so start-up can use it as
// the device id.
constexpr const char* kDevice = "0123456789abcdef0123456789abcdef";

class UserProfileTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::DeviceInfo::SetUniqueIdentifier(kDevice);
    ZvkGDK::SetConfig(kittest::MakeConfig({}, KitLogLevel::Verbose));
  }
  void StartKit() {
    engine::GameObject::Create("ZvkGDK")->AddComponent<ZvkGDK>();
    // A failed ASSERT leaves only this helper; the calling test would carry on with a kit that is
    // not ready.
    ASSERT_TRUE(host->StepUntil([] { return ZvkGDK::isReady(); }, 2000));
  }
};

TEST(UserProfileRules, EachIdKindHasItsRule) {
  using P = ZvkGDK::UserProfile;
  struct Case {
    const char* value;
    bool hyphen, alphanumeric, numericHyphen;
  };
  // The alphanumeric rule wants at least one letter and one digit and nothing else, so "abcdef"
  // and "123456" both fail. A text of digits and hyphens alone belongs to the numeric rule even
  // when it has the shape of a GUID. Empty and blank texts match no rule.
  const Case cases[] = {
      {"38400000-8cf0-11bd-b23e-10b96e40000d", true, false, false},
      {"00000000-0000-0000-0000-000000000000", false, false, true},
      {"abc123", false, true, false},
      {"abc_123", false, false, false},
      {"abcdef", false, false, false},
      {"123456", false, false, false},
      {"1699999999-123", false, false, true},
      {"", false, false, false},
      {"   ", false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(P::MatchesHyphenRule(c.value), c.hyphen) << c.value;
    EXPECT_EQ(P::MatchesAlphanumericRule(c.value), c.alphanumeric) << c.value;
    EXPECT_EQ(P::MatchesNumericHyphenRule(c.value), c.numericHyphen) << c.value;
  }
}

TEST_F(UserProfileTest, BadValuesClearTheirFieldAndAGuidIsAUsableDeviceId) {
  ZvkGDK::UserProfile& user = ZvkGDK::User();
  user.SetPseudoId("abc123");
  // The underscore breaks the rule, and the earlier good value is cleared, not kept.
  user.SetPseudoId("abc_123");
  EXPECT_EQ(user.PseudoId(), "");
  user.SetAppsFlyerId("1699999999-123");
  EXPECT_EQ(user.AppsFlyerId(), "1699999999-123");
  // Without its hyphen the number no longer fits the rule for this id.
  user.SetAppsFlyerId("1699999999");
  EXPECT_EQ(user.AppsFlyerId(), "");
  user.SetZvkDeviceId("3f2504e0-4f89-41d3-9a0c-0305e82c3301");
  // The hyphens are taken out, which leaves 32 letters and digits.
  EXPECT_EQ(user.ZvkDeviceId(), "3f2504e04f8941d39a0c0305e82c3301");
  user.SetZvkDeviceId("not-an_id");
  EXPECT_EQ(user.ZvkDeviceId(), "");
}

TEST_F(UserProfileTest, UserIdTakesTheFirstKnownIdByPreference) {
  ZvkGDK::UserProfile& user = ZvkGDK::User();
  std::vector<std::string> announced;
  ZvkGDK::OnUserIdChanged.Add([&](const std::string& id) { announced.push_back(id); });
  // Ids are added from the least to the most preferred, so each update has a better one to switch
  // to: ADR, then FRB, then GAID.
  user.SetAndroidId("a1b2c3");
  user.UpdateUserId();
  EXPECT_EQ(user.UserId(), "ADR-a1b2c3");
  user.SetPseudoId("p1q2");
  user.UpdateUserId();
  EXPECT_EQ(user.UserId(), "FRB-p1q2");
  user.SetGAId("38400000-8cf0-11bd-b23e-10b96e40000d");
  user.UpdateUserId();
  EXPECT_EQ(user.UserId(), "GAID-38400000-8cf0-11bd-b23e-10b96e40000d");
  // One announcement for each of the three changes of the user id.
  EXPECT_EQ(announced.size(), 3u);
  // Lists every known id, not just the one chosen as user id.
  EXPECT_EQ(user.CollectAllUserIds().size(), 3u);
  EXPECT_EQ(user.CollectAllUserIds().at("android_id"), "a1b2c3");
}

TEST_F(UserProfileTest, StartUpMakesTheDeviceIdKeepsItAndNeverLogsIdsInTheClear) {
  engine::Log::Capture log;
  StartKit();
  ZvkGDK::UserProfile& user = ZvkGDK::User();
  EXPECT_EQ(user.ZvkDeviceId(), kDevice);
  EXPECT_EQ(engine::PlayerPrefs::GetString("zvk_device_id"), kDevice);
  // No advertising id without a platform answer: the machine's id names the user.
  EXPECT_EQ(user.UserId(), std::string("ADR-") + kDevice);
  EXPECT_TRUE(log.Contains("Generate ZvkDeviceId completed: 0123***"));
  // Only the first four characters may appear, as in "0123***"; the whole id must not be in any
  // line.
  for (const auto& line : log.lines()) EXPECT_EQ(line.text.find(kDevice), std::string::npos) << line.text;

  const std::string text = GDKFileUtils::Load("UserProfile");
  EXPECT_EQ(text.find("{\"_userId\":\"ADR-"), 0u) << text;
  EXPECT_NE(text.find("\"_zvkDeviceId\":\"0123456789abcdef0123456789abcdef\""), std::string::npos);
  EXPECT_TRUE(engine::Files::FileExists(engine::Files::Combine(GDKFileUtils::CachePath(), "UserProfile")));
}

TEST_F(UserProfileTest, DeviceIdFromTheFileEndsTheProfileWaitAtOnce) {
  StartKit();
  Relaunch();
  // Set again by hand after the relaunch, as SetUp does not run a second time; the profile file
  // from the first start is what this test relies on.
  engine::DeviceInfo::SetUniqueIdentifier(kDevice);
  ZvkGDK::SetConfig(kittest::MakeConfig({}, KitLogLevel::Verbose));
  engine::Log::Capture log;
  engine::GameObject::Create("ZvkGDK")->AddComponent<ZvkGDK>();
  // Read from the file: no half-second wait for the advertising id.
  EXPECT_TRUE(host->StepUntil([] { return ZvkGDK::isReady(); }, 5));
  EXPECT_TRUE(log.Contains("ZvkDeviceId is already existed: 0123***"));
}

TEST_F(UserProfileTest, WithoutADeviceIdTheProfileGivesUpAfterFiveAndAHalfSeconds) {
  engine::DeviceInfo::SetUniqueIdentifier("nothexatall");  // fails the alphanumeric rule
  engine::Log::Capture log;
  engine::GameObject::Create("ZvkGDK")->AddComponent<ZvkGDK>();
  // Half a second for the advertising id and the 5 seconds named in the log make 5.5, so the kit
  // is still waiting at 5.4 and becomes ready within the next 60 steps.
  host->StepSeconds(5.4);
  EXPECT_FALSE(ZvkGDK::isReady());
  ASSERT_TRUE(host->StepUntil([] { return ZvkGDK::isReady(); }, 60));
  EXPECT_TRUE(log.Contains("| UserProfile <init> timeout: 5 (zvk_device_id not exist)"));
}

}  // namespace
