/*
 * Checks how the localization manager reports the outcome of an asynchronous font load. One
 * fixture swaps in a loader whose handles finish by hand, so progress, success, failure and the
 * time limit can be played out in a chosen order; the other runs the game's own loader on files in
 * a temporary folder. Both compare the whole list of reports, so a missing or repeated report
 * fails as surely as a wrong one.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/Scene.h"
#include "engine/Time.h"
#include "shell/SettingManager.h"
#include "support/TempFolder.h"
#include "ui/localization/LocalizationManager.h"
#include "ui/localization/LocalizationTestKit.h"

namespace {

using loctest::LocalizationTest;

// Holds the completion callback's arguments in their order. A failed load has an empty font, and
// timedOut tells a passed limit from a loader's own failure.
struct Report {
  bool success;
  std::string font;
  bool timedOut;
  bool operator==(const Report&) const = default;
};

// Font loads that finish only when the test says so.
class FontLoadTest : public LocalizationTest {
 protected:
  void SetUp() override {
    LocalizationTest::SetUp();
    // Each handle is both kept in loads and returned, so the test can finish the very object the
    // manager is watching.
    LocalizationManager::fontLoader = [this](const FontAssetReference& reference) {
      auto handle = std::make_shared<FontLoadHandle>(reference);
      loads.push_back(handle);
      return handle;
    };
    LocalizationManager::OnLoadFontAsyncFail.Add([this] { ++failEvents; });
  }

  // The callbacks append instead of overwriting, which makes a second report for one load visible.
  void Load(LocalizationManager* manager, const std::string& address = "Fonts/Rounded") {
    manager->LoadFontAsync(
        {address},
        [this](bool success, const std::string& font, bool timedOut) {
          reports.push_back({success, font, timedOut});
        },
        [this](float completed) { progress.push_back(completed); });
  }

  // Moves real time on to that many seconds after the limit started and runs a frame there.
  void FrameAt(LocalizationManager* manager, double secondsSinceStart, double started) {
    (void)manager;
    // The clock is moved by what is still missing: if the limit started at 3.0 and the clock reads
    // 3.5, a target of 20.0 advances it by 19.5. Targets within a test therefore have to rise.
    host->AdvanceRealTime(started + secondsSinceStart - engine::Time::realtimeSinceStartup());
    // The frame carries no game time, so only real time can trip the limit.
    host->StepWith(0.0);
  }

  std::vector<FontLoadHandlePtr> loads;
  std::vector<Report> reports;
  std::vector<float> progress;
  int failEvents = 0;
};

TEST_F(FontLoadTest, LoadPastTheLimitFailsOnceAndALateCompletionIsNotReported) {
  SettingManager::SetInt(SettingManager::SettingName::Language, 6);
  LocalizationManager* manager = StartManager();
  Load(manager);
  host->Step();
  ASSERT_EQ(loads.size(), 1u);
  // Read after a step, when the load has begun and the start time is set.
  const double started = manager->whenStartedCountingTimeout;
  loads[0]->SetProgress(0.4f);
  host->Step();
  EXPECT_FALSE(progress.empty());
  EXPECT_FLOAT_EQ(progress.back(), 0.4f);

  // The limit is strictly more than 20.01 s of real time.
  FrameAt(manager, 20.0, started);
  FrameAt(manager, 20.009, started);
  EXPECT_TRUE(reports.empty());
  FrameAt(manager, 20.011, started);
  EXPECT_EQ(reports, (std::vector<Report>{{false, "", true}}));
  EXPECT_EQ(failEvents, 1);
  EXPECT_TRUE(host->log().Contains("Localization Manager download timeout in 20 sec, removed in list = True"));
  EXPECT_TRUE(host->log().Contains("Localization Manager Downloading Font completed FAILURE"));

  // The load was already reported as timed out, so finishing its handle now must add no report, no
  // fail event and no success line.
  host->AdvanceRealTime(60);
  host->Step(3);
  loads[0]->SetFont("Rounded Sans");
  loads[0]->Finish(true);
  host->Step();
  EXPECT_EQ(reports.size(), 1u);
  EXPECT_EQ(failEvents, 1);
  EXPECT_FALSE(host->log().Contains("completed SUCCESS"));

  // The player's language stays, and so does the font that arrived late.
  EXPECT_EQ(SettingManager::GetInt(SettingManager::SettingName::Language), 6);
  EXPECT_EQ(manager->CurLanguage(), LocalizedLanguage::Japanese);
  // A timed-out handle still belongs to the manager, which holds it until ReleaseHandles.
  ASSERT_EQ(manager->_handles.size(), 1u);
  EXPECT_EQ(manager->_handles[0]->font(), "Rounded Sans");
  manager->ReleaseHandles();
  EXPECT_TRUE(loads[0]->released());
  EXPECT_TRUE(host->log().Contains("Localization Manager Release handle FontLoadHandle(Fonts/Rounded)"));
}

TEST_F(FontLoadTest, SceneLoadsDoNotRestartTheLimit) {
  engine::SceneManager::Register("Localization Empty", [](engine::Scene&) {});
  LocalizationManager* manager = StartManager();
  Load(manager);
  host->Step();
  const double started = manager->whenStartedCountingTimeout;
  FrameAt(manager, 15.0, started);
  ASSERT_TRUE(host->LoadScene("Localization Empty"));
  EXPECT_TRUE(reports.empty());
  // Had the scene load restarted the count at 15.0 s, only about 5 s would have passed here and
  // nothing would be reported.
  FrameAt(manager, 20.02, started);
  EXPECT_EQ(reports, (std::vector<Report>{{false, "", true}}));
  EXPECT_EQ(LocalizationManager::instance.Get(), manager);
}

TEST_F(FontLoadTest, CompletionIsReportedOnceWithItsOutcome) {
  struct Case {
    bool succeeds;
    Report report;
    int failEvents;
    const char* logLine;
  };
  const std::vector<Case> cases = {
      {true, {true, "Rounded Sans", false}, 0, "Localization Manager Downloading Font Fonts/Rounded completed SUCCESS"},
      {false, {false, "", false}, 1, "Localization Manager Downloading Font completed FAILURE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.succeeds);
    SettingManager::SetInt(SettingManager::SettingName::Language, 3);
    reports.clear();
    failEvents = 0;
    loads.clear();
    LocalizationManager* manager = StartManager();
    Load(manager);
    // Several frames pass with the handle unfinished, which must not be taken for a completion.
    host->Step(5);
    ASSERT_EQ(loads.size(), 1u);
    loads[0]->SetFont("Rounded Sans");
    loads[0]->Finish(c.succeeds);
    host->Step(3);
    EXPECT_EQ(reports, std::vector<Report>{c.report});
    EXPECT_EQ(failEvents, c.failEvents);
    EXPECT_TRUE(host->log().Contains(c.logLine));
    // Either outcome stops the count, so the limit can't fire later for a load that has ended.
    EXPECT_EQ(manager->whenStartedCountingTimeout, LocalizationManager::kNotCounting);
    // A failed load keeps the player's language.
    EXPECT_EQ(SettingManager::GetInt(SettingManager::SettingName::Language), 3);
    EXPECT_EQ(manager->CurLanguage(), LocalizedLanguage::Portuguese);
    RelaunchGame();
    // The relaunch stands in for a new setup, so the loader and the fail listener are installed
    // again. The failing row expects exactly one event, which relies on the earlier listener being
    // gone by then.
    LocalizationManager::fontLoader = [this](const FontAssetReference& reference) {
      auto handle = std::make_shared<FontLoadHandle>(reference);
      loads.push_back(handle);
      return handle;
    };
    LocalizationManager::OnLoadFontAsyncFail.Add([this] { ++failEvents; });
  }
}

TEST_F(FontLoadTest, NoReferenceLoadsNothing) {
  LocalizationManager* manager = StartManager();
  Load(manager, "");
  host->Step(3);
  EXPECT_TRUE(loads.empty());
  // The callback isn't called at all here, neither with success nor with failure, so a caller
  // can't count on an answer.
  EXPECT_TRUE(reports.empty());
  EXPECT_TRUE(host->log().Contains("Localization Manager load font async"));
}

// The game's own loader reads a font asset from the built-in resources.
class FontResourceTest : public LocalizationTest {
 protected:
  std::string AssetsFolder() const override {
    // Writes one good font, one that isn't valid JSON and one without a family. Each stream is a
    // temporary that closes at the end of its statement, so the files are complete before the path
    // is returned.
    std::filesystem::create_directories(assets / "Resources/Fonts");
    std::ofstream(assets / "Resources/Fonts/Rounded.json") << R"({"family": "WenQuanYi Micro Hei"})";
    std::ofstream(assets / "Resources/Fonts/Broken.json") << "{ not json";
    std::ofstream(assets / "Resources/Fonts/Nameless.json") << R"({"size": 12})";
    return assets.path();
  }
  TempFolder assets;
};

TEST_F(FontResourceTest, LoadsTheFamilyOrFailsWithoutCrashing) {
  struct Case {
    const char* address;
    Report report;
  };
  const std::vector<Case> cases = {
      {"Fonts/Rounded", {true, "WenQuanYi Micro Hei", false}},
      {"Fonts/Broken", {false, "", false}},
      {"Fonts/Nameless", {false, "", false}},
      {"Fonts/Missing", {false, "", false}},
  };
  LocalizationManager* manager = StartManager();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    // The callback refers to this list, which goes away with the row, so the load has to finish
    // within the steps below.
    std::vector<Report> reports;
    manager->LoadFontAsync({c.address}, [&](bool success, const std::string& font, bool timedOut) {
      reports.push_back({success, font, timedOut});
    });
    host->Step(5);
    EXPECT_EQ(reports, std::vector<Report>{c.report});
  }
}

}  // namespace
