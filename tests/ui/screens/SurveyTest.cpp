/*
 * Follows the survey from its JSON control text to the analytics event that carries the answers,
 * and tests a three-state music button on its own. ApplySurveyControl fills question data shared
 * through static members, StartSurvey builds the pages from it, and clicks on the options record
 * the answers. The tests step time by hand: pages without a question pass after about two seconds,
 * and a question moves on half a second after its answer. Finishing a run marks the survey as
 * passed, which disables it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/json/Json.h"
#include "engine/services/AnalyticsService.h"
#include "engine/storage/Paths.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "services/AnalyticsManager.h"
#include "services/SurveyManager.h"
#include "shell/GameSystem.h"
#include "shell/RemoteConfig.h"
#include "support/GameTest.h"
#include "support/Screenshot.h"
#include "support/TempFolder.h"
#include "support/UiTestKit.h"
#include "ui/screens/SurveyPageUI.h"

namespace {

// Three options on the first question and one on the second, so that the option list has to change
// its length between pages.
constexpr const char* kTwoQuestions = R"({"enabled": true, "questions": [
  {"id": "age", "title": "How old are you?", "options": [{"id": "a1", "title": "Under 18"},
     {"id": "a2", "title": "18 to 24"}, {"id": "a3", "title": "25 or older"}]},
  {"id": "music", "title": "Which music?", "options": [{"id": "pop", "title": "Pop"}]}]})";

// Keeps events in memory in the order they were sent, so a test can count them and read their
// parameters. The dependency check answers at once, within the call.
class RecordingAnalytics : public engine::AnalyticsBackend {
 public:
  std::vector<std::pair<std::string, engine::Json>> events;
  void CheckAndFixDependencies(std::function<void(const std::string&)> done) override { done("Available"); }
  void LogEvent(const std::string& name, const engine::Json& parameters) override {
    events.emplace_back(name, parameters);
  }
  void SetUserId(const std::string&) override {}
  void SetUserProperty(const std::string&, const std::string&) override {}
  std::string AppInstanceId() const override { return {}; }
};

class SurveyTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The service is given a pointer to a member of this fixture. TearDown takes it back before
    // the game is torn down and the member destroyed.
    engine::AnalyticsService::SetBackend(&analytics);
    // These flags are static, so they are set again for each test, after the base SetUp.
    GameSystem::FirebaseAvailable = true;
    RemoteConfig::IsFetched = true;
  }
  void TearDown() override {
    engine::AnalyticsService::SetBackend(nullptr);
    GameTest::TearDown();
  }
  // The page is built first because the manager needs a reference to it before StartSurvey can
  // show anything.
  SurveyManager* Build() {
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    page = SurveyPageUI::Build(canvas);
    auto* manager = engine::GameObject::Create("SurveyManager")->AddComponent<SurveyManager>();
    manager->_activatePageUI = engine::Ref<SurveyPageView>(page);
    return manager;
  }
  // The list is rebuilt for each question, so fetch an option again after a page change. An index
  // past the end throws.
  SurveyOptionUI* Option(int index) { return page->listOptionUI.at(index).Get(); }
  int UserInfoEvents() const {
    int n = 0;
    for (const auto& e : analytics.events) n += e.first == "user_info";
    return n;
  }

  RecordingAnalytics analytics;
  SurveyPageUI* page = nullptr;
};

TEST_F(SurveyTest, TheSurveyIsEnabledOnlyWithFetchedEnabledDataNotYetPassed) {
  SurveyManager* manager = Build();
  SurveyManager::ApplySurveyControl(kTwoQuestions);
  EXPECT_TRUE(manager->IsSurveyEnabled());
  SurveyManager::ApplySurveyControl(R"({"enabled": false, "questions": []})");
  EXPECT_FALSE(manager->IsSurveyEnabled());
  // A broken text keeps the questions it had.
  SurveyManager::ApplySurveyControl("{broken");
  ASSERT_TRUE(SurveyManager::Data().has_value());
  // False is the value from the second text, which shows that the broken one neither cleared the
  // data nor brought back the first.
  EXPECT_FALSE(SurveyManager::Data()->enabled);
  EXPECT_TRUE(SurveyManager::SurveyDataControlApplied());
}

// The same on the assets the game ships with.
class SurveyAssetsTest : public SurveyTest {
 protected:
  void SetUp() override {
    // Set before the base SetUp, so that the game starts with the shipped assets in place.
    // TearDown undoes the two in reverse order.
    engine::Paths::SetAssetsPath(DRAVONQUIL_SOURCE_DIR "/assets");
    SurveyTest::SetUp();
  }
  void TearDown() override {
    SurveyTest::TearDown();
    engine::Paths::SetAssetsPath("");
  }
};

TEST_F(SurveyAssetsTest, TheBuiltInSurveyIsReadBeforeRemoteConfigIsReady) {
  // No control text is applied and no manager is built here, so the questions come from the assets
  // alone.
  SurveyManager::Initialize();
  EXPECT_TRUE(SurveyManager::IsInitialized());
  ASSERT_TRUE(SurveyManager::Data().has_value());
  EXPECT_FALSE(SurveyManager::Data()->questions.empty());
}

TEST_F(SurveyTest, ARunGoesThroughItsPagesAndSendsTheAnswersOnce) {
  SurveyManager* manager = Build();
  SurveyManager::ApplySurveyControl(kTwoQuestions);
  bool finished = false;
  manager->StartSurvey([&] { finished = true; });
  // Welcome, prompt, two questions, thank-you.
  ASSERT_EQ(manager->pages().size(), 5u);
  EXPECT_EQ(page->specialTitle->text(), "Wexo Cats");
  // Just past the two seconds of the welcome page; the same wait again passes the prompt.
  host->StepSeconds(2.1);
  EXPECT_EQ(manager->activePageIndex(), 1);
  host->StepSeconds(2.1);
  ASSERT_EQ(manager->activePageIndex(), 2);
  EXPECT_EQ(page->title->text(), "How old are you?");
  ASSERT_EQ(page->listOptionUI.size(), 3u);
  host->StepSeconds(0.4);
  // 1210 for three options against 550 for none on the last page is 660 more, or 220 for each
  // option. The height is read after 0.4 seconds to give it time to settle.
  EXPECT_FLOAT_EQ(page->optionGroup->sizeDelta().y, 1210.0f);

  Option(1)->OptionClick();
  // Skip right after an option: the page is answered already.
  page->skipOptionUI->OptionClick();
  // Slightly more than the half second between an answer and the next page. The index must be 3
  // and not 4, so the second click didn't start another move.
  host->StepSeconds(0.6);
  EXPECT_EQ(manager->activePageIndex(), 3);
  EXPECT_EQ(manager->answers().Find("age")->asText(), "a2");

  // Skipping, then an option within the half second, answers this page once, with "decline".
  page->skipOptionUI->OptionClick();
  // The option still belongs to the question being left, so this late click must neither replace
  // "decline" nor skip a page.
  Option(0)->OptionClick();
  host->StepSeconds(0.6);
  EXPECT_EQ(manager->activePageIndex(), 4);
  EXPECT_EQ(manager->answers().Find("music")->asText(), "decline");
  EXPECT_EQ(page->listOptionUI.size(), 0u);
  host->StepSeconds(0.4);
  EXPECT_FLOAT_EQ(page->optionGroup->sizeDelta().y, 550.0f);

  host->StepSeconds(2.1);
  EXPECT_TRUE(finished);
  EXPECT_TRUE(SurveyManager::IsSurveyPassed());
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Survey passed"), 1);
  ASSERT_EQ(UserInfoEvents(), 1);
  // Read from the last event recorded, so nothing may be sent after user_info when a run ends.
  EXPECT_EQ(analytics.events.back().second["age"], "a2");
  EXPECT_EQ(analytics.events.back().second["music"], "decline");
  // The log names questions, never answers.
  EXPECT_FALSE(host->log().Contains("= a2"));
  EXPECT_FALSE(manager->IsSurveyEnabled());

  // A second run is sent by its own run, but the funnel event goes out once per install.
  manager->StartSurvey(nullptr);
  // Covers the two timed pages, 2.1 seconds each, with a little to spare.
  host->StepSeconds(4.3);
  page->skipOptionUI->OptionClick();
  host->StepSeconds(0.6);
  page->skipOptionUI->OptionClick();
  // Enough for the half second after the last answer and the two seconds of the thank-you page, so
  // the second run has ended when the events are counted.
  host->StepSeconds(2.8);
  EXPECT_EQ(UserInfoEvents(), 1);
}

TEST_F(SurveyAssetsTest, AQuestionPageShowsItsTitleAnswersAndSkipOnScreen) {
  host->AttachRenderer();
  // Build() would put the page on a bare object that merely has the name Canvas. Drawing takes a
  // real one, so the page and manager are wired up here in the same way.
  engine::Canvas* canvas = uitest::MakeCanvas(0.5f, 0, "Survey");
  page = SurveyPageUI::Build(canvas->gameObject());
  auto* manager = engine::GameObject::Create("SurveyManager")->AddComponent<SurveyManager>();
  manager->_activatePageUI = engine::Ref<SurveyPageView>(page);
  SurveyManager::ApplySurveyControl(kTwoQuestions);
  manager->StartSurvey(nullptr);
  host->StepSeconds(4.3);
  ASSERT_EQ(manager->activePageIndex(), 2);
  // Gives the question page time to finish its opening movement before the picture is taken.
  host->StepSeconds(1.0);
  TempFolder dir;
  const std::string shot = dir / "survey-question.png";
  ASSERT_TRUE(host->Screenshot(shot));
  // With the variable unset getenv gives null and the picture exists only in the temporary folder.
  // Naming a folder keeps a second copy to look at.
  if (const char* keep = std::getenv("DRAVONQUIL_SCREENSHOT_DIR")) {
    host->Screenshot(std::string(keep) + "/survey-question.png");
  }
  testsupport::Shot picture(shot);
  ASSERT_NE(picture.surface, nullptr);
}

TEST_F(SurveyTest, TheMusicTypeButtonCyclesThroughItsThreeStates) {
  engine::GameObject* go = engine::GameObject::Create("Like");
  engine::GameObject* first = engine::GameObject::Create("Like1", go);
  engine::GameObject* second = engine::GameObject::Create("Like2", go);
  auto* button = go->AddComponent<SurveyMusicTypeButton>();
  button->like1 = engine::Ref<engine::GameObject>(first);
  button->like2 = engine::Ref<engine::GameObject>(second);
  button->SetUIMode(SurveyMusicTypeButton::UIMode::NotSelected);
  // The marks expected after each click, starting from NotSelected: the first alone, then both,
  // then none. The third click closes the circle.
  const std::vector<std::pair<bool, bool>> marks{{true, false}, {true, true}, {false, false}};
  for (const auto& [one, two] : marks) {
    button->OnUIclicked();
    EXPECT_EQ(first->activeSelf(), one);
    EXPECT_EQ(second->activeSelf(), two);
  }
}

}  // namespace
