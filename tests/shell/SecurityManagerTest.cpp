/*
 * Runs SecurityManager against a loopback HTTP server and checks how a country answer turns into a
 * language announcement, a stored restriction flag and a notice on screen. A test makes the
 * component with Make, then LookUp serves one answer, points the look-up service at it and steps
 * frames until the worker is done. The language event and the notice hook write into vectors of
 * the fixture, which the tests compare with the expected lists. The restriction flag and the
 * language switch live in PlayerPrefs, so some tests write them before the component exists.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/net/Reachability.h"
#include "engine/services/CountryLookupService.h"
#include "engine/storage/PlayerPrefs.h"
#include "shell/RemoteConfig.h"
#include "shell/SecurityManager.h"
#include "support/FakeRemoteConfig.h"
#include "support/GameTest.h"
#include "support/LoopbackHttpServer.h"
#include "support/WorkerWait.h"
#include "ui/localization/LocalizedLanguage.h"

using engine::Reachability;

namespace {

// SecurityManager carries its own integer codes for these languages. Renumbering either side stops
// the build here instead of announcing a wrong language at run time.
static_assert(SecurityManager::kVietnamese == static_cast<int>(LocalizedLanguage::Vietnamese));
static_assert(SecurityManager::kPortuguese == static_cast<int>(LocalizedLanguage::Portuguese));
static_assert(SecurityManager::kIndonesian == static_cast<int>(LocalizedLanguage::Indonesian));
static_assert(SecurityManager::kKorean == static_cast<int>(LocalizedLanguage::Korean));

class SecurityManagerTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    RemoteConfig::AddDefaults();
    SecurityManager::OnApplyLanguageAfterDetectIP.Add([this](int language) { languages.push_back(language); });
    // The hook stands in for the real notice and records the title only; the callback passed with
    // it is not called.
    SecurityManager::hooks->showNotice = [this](const std::string& title, const std::string&, std::function<void()>) {
      notices.push_back(title);
    };
  }

  // The restricted list is filled in before the first frame runs, so the component has it by the
  // time its first update comes.
  SecurityManager* Make(std::vector<std::string> restricted = {}) {
    auto* security = engine::GameObject::Create("SecurityManager")->AddComponent<SecurityManager>();
    security->restrictedCountryCode = std::move(restricted);
    host->Step();
    return security;
  }

  // Asks the look-up against the loopback server answering with this body and status.
  void LookUp(SecurityManager* security, const std::string& body, int status = 200) {
    // A fresh address per answer: the server keeps the first answer given for a path.
    const std::string root = "/lookup" + std::to_string(++lookups);
    server.Serve(root + "/", body, status, "application/json");
    engine::CountryLookupService::SetAddress(server.Url(root));
    security->GetCountry();
    // A failed ASSERT in a helper returns from the helper only, so the calling test goes on to its
    // own checks.
    ASSERT_TRUE(testsupport::StepUntilWorkersDone(*host, [&] { return security->lookupDone(); }));
    host->Step();
  }

  testsupport::LoopbackHttpServer server;
  int lookups = 0;
  // Reports a local network for as long as the fixture lives, so the results do not depend on the
  // connection of the machine.
  Reachability::ScopedOverride online{Reachability::Status::ViaLocalNetwork};
  std::vector<int> languages;
  std::vector<std::string> notices;
};

TEST_F(SecurityManagerTest, FirstRunLanguageFollowsTheCountryCodeExactly) {
  struct Case {
    std::string country;
    std::optional<int> autoSet;
    std::vector<int> expected;
  };
  // A stored 0 switches the language change off even for a known country, while a stored 1 lets it
  // through. Codes match by exact case, so "vn" announces nothing, and neither does FR, which has
  // no language here.
  const Case cases[] = {
      {"ID", std::nullopt, {SecurityManager::kIndonesian}},
      {"ID", 0, {}},
      {"VN", 1, {SecurityManager::kVietnamese}},
      {"BR", std::nullopt, {SecurityManager::kPortuguese}},
      {"KR", std::nullopt, {SecurityManager::kKorean}},
      {"vn", std::nullopt, {}},
      {"FR", std::nullopt, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.country);
    Relaunch();
    languages.clear();
    // The listener is added again after Relaunch. Were the earlier one still attached, each
    // language would be recorded twice and the one-entry lists would not match.
    SecurityManager::OnApplyLanguageAfterDetectIP.Add([this](int language) { languages.push_back(language); });
    // An empty autoSet writes nothing; it does not delete a value that is already there.
    if (c.autoSet) engine::PlayerPrefs::SetInt(SecurityManager::IS_AUTO_SET_LANGUAGE_KEY, *c.autoSet);
    SecurityManager* security = Make();
    LookUp(security, R"({"ip":"203.0.113.7","country":")" + c.country + R"("})");
    EXPECT_EQ(languages, c.expected);
    EXPECT_FALSE(security->isRestricted());
  }
}

TEST_F(SecurityManagerTest, FailedOrGarbledAnswersChangeNothingAndNeverLogTheAddress) {
  struct Case {
    std::string body;
    int status;
  };
  // The first body is a good answer spoiled only by its status of 500. "IDN" begins with the
  // restricted code "ID", so a comparison by prefix would wrongly accept it.
  const Case cases[] = {
      {R"({"ip":"203.0.113.7","country":"ID"})", 500},  {R"({"ip":"203.0.113.7"})", 200},
      {R"({"ip":"203.0.113.7","country":7})", 200},     {R"(<html>203.0.113.7</html>)", 200},
      {R"({"ip":"203.0.113.7","country":"IDN"})", 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    languages.clear();
    // "ID" is restricted here, so an answer accepted by mistake would show up both as a language
    // and as a restriction.
    SecurityManager* security = Make({"ID"});
    LookUp(security, c.body, c.status);
    EXPECT_TRUE(languages.empty());
    EXPECT_FALSE(security->isRestricted());
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(SecurityManager::IS_RESTRICTED_KEY));
    engine::GameObject::DestroyImmediate(security->gameObject());
  }
  // Checked after the loop, so it covers the log of all five answers, including the HTML page that
  // cannot be parsed as JSON.
  EXPECT_FALSE(host->log().Contains("203.0.113.7"));
}

TEST_F(SecurityManagerTest, WithoutAnAddressTheLookUpIsNotAsked) {
  SecurityManager* security = Make();
  engine::CountryLookupService::SetAddress("");
  security->GetCountry();
  host->Step();
  // The look-up must count as done after a single frame, or code that waits on lookupDone would
  // hang.
  EXPECT_TRUE(security->lookupDone());
  EXPECT_EQ(server.Hits("/"), 0);
}

TEST_F(SecurityManagerTest, RestrictedCountryIsStoredAndTheNoticeFollowsInTheNextFrame) {
  SecurityManager* security = Make({"ID"});
  security->StartChecking();
  LookUp(security, R"({"ip":"203.0.113.7","country":"ID"})");
  EXPECT_TRUE(security->isRestricted());
  // The fallback of 0 makes a missing key fail as well as a wrong value.
  EXPECT_EQ(engine::PlayerPrefs::GetInt(SecurityManager::IS_RESTRICTED_KEY, 0), 1);
  // Both: the flag and the language.
  EXPECT_EQ(languages, std::vector<int>{SecurityManager::kIndonesian});
  host->Step();
  EXPECT_EQ(notices, std::vector<std::string>{"Sorry"});
}

TEST_F(SecurityManagerTest, StoredRestrictionCountsByItsValueAndTheRemoteRule) {
  struct Case {
    int stored;
    bool rule;
    bool notice;
  };
  // The notice needs both a stored 1 and the rule switched on. The row with 0 has the key present,
  // which shows that the value decides and not the existence of the key.
  const Case cases[] = {{1, true, true}, {0, true, false}, {1, false, false}};
  testsupport::FakeRemoteConfig remote;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.stored) + (c.rule ? " rule on" : " rule off"));
    Relaunch();
    RemoteConfig::AddDefaults();
    notices.clear();
    SecurityManager::hooks->showNotice = [this](const std::string& t, const std::string&, std::function<void()>) {
      notices.push_back(t);
    };
    remote.remote = {{"china_restriction", c.rule ? "true" : "false"}};
    engine::RemoteConfigService::SetBackend(&remote);
    // Marks the configuration as ready by hand, so no fetch has to finish before the rule is read.
    RemoteConfig::IsReady = true;
    engine::PlayerPrefs::SetInt(SecurityManager::IS_RESTRICTED_KEY, c.stored);
    SecurityManager* security = Make();
    security->StartChecking();
    host->Step();
    EXPECT_EQ(notices.size(), c.notice ? 1u : 0u);
    // A further second of frames catches a notice that is repeated or that comes late.
    host->StepSeconds(1.0);
    EXPECT_EQ(notices.size(), c.notice ? 1u : 0u);
  }
}

}  // namespace
