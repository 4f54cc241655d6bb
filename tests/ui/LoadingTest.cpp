/*
 * Checks how loading tips are chosen and read, and how the loading screen, its progress bar and
 * the loading popup behave. The tip tests fill LoadingManager's static lists through Initialize
 * and draw from them, while the screen tests go through PopupManager or the fixture's manager and
 * then inspect the widgets. The tips file tests point the assets path at a temporary folder, write
 * JSON there and step the host while a global routine reads it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>

#include <optional>
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/io/Files.h"
#include "engine/routine/Routine.h"
#include "engine/storage/Paths.h"
#include "engine/system/Random.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "shell/GameSystem.h"
#include "support/TempFolder.h"
#include "ui/LoadingManager.h"
#include "ui/LoadingScreen.h"
#include "ui/PopupTestKit.h"
#include "ui/ProgressBar.h"
#include "ui/localization/LocalizedText.h"

class LoadingTest : public PopupGameTest {};

TEST_F(LoadingTest, InitializeBuildsThreeListsOfTwoDigitKeysOnce) {
  EXPECT_FALSE(LoadingManager::IsInitialized());
  // Before Initialize there are no lists to draw from, so a draw must give the fallback text
  // instead of failing.
  EXPECT_EQ(LoadingManager::GetRandomTip(), LoadingManager::kFallbackTip);
  LoadingManager::Initialize();
  ASSERT_TRUE(LoadingManager::IsInitialized());
  EXPECT_EQ(LoadingManager::tipAboutGameKey.size(), 3u);
  EXPECT_EQ(LoadingManager::tipAboutCatsKey.size(), 15u);
  EXPECT_EQ(LoadingManager::tipAboutWexoCatsKey.size(), 2u);
  std::vector<std::string>& cats = LoadingManager::tipAboutCatsKey.value();
  EXPECT_NE(std::find(cats.begin(), cats.end(), "loading_tips_07"), cats.end());
  EXPECT_EQ(LoadingManager::tipAboutGameKey.front(), "loading_tips_01");
  EXPECT_EQ(LoadingManager::tipAboutWexoCatsKey.back(), "loading_tips_20");
  for (const auto* list :
       {&LoadingManager::tipAboutGameKey.value(), &cats, &LoadingManager::tipAboutWexoCatsKey.value()}) {
    for (const std::string& key : *list) {
      // Cutting off the shared prefix leaves the number, so "loading_tips_07" gives "07". Single
      // digits must keep their leading zero.
      const std::string number = key.substr(LoadingManager::key_default.size());
      EXPECT_EQ(number.size(), 2u) << key;
      EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(number[0])) &&
                  std::isdigit(static_cast<unsigned char>(number[1])));
    }
  }
  // The capture starts after the first Initialize, so the error it finds belongs to the second
  // call. That call must leave the lists alone: appending again would make 30 cat tips instead of
  // 15.
  engine::Log::Capture log;
  LoadingManager::Initialize();
  EXPECT_TRUE(log.Contains(engine::Log::Level::Error, "already initialized"));
  EXPECT_EQ(LoadingManager::tipAboutCatsKey.size(), 15u);
}

// The lists hold 3, 15 and 2 keys. A flat pick over all 20 would give them 15%, 75% and 10% of the
// draws; equal thirds mean that the list is picked first and the key within it second.
TEST_F(LoadingTest, EachListComesUpAThirdOfTheTimeWhateverItsLength) {
  LoadingManager::Initialize();
  // A fixed seed makes the draws repeatable, so the tolerances below cannot fail by chance on one
  // run and pass on the next.
  engine::Random::SetSeed(7);
  constexpr int kDraws = 18000;
  std::map<std::string, int> seen;
  for (int i = 0; i < kDraws; ++i) ++seen[LoadingManager::GetRandomTip()];
  auto share = [&](const std::vector<std::string>& keys) {
    int n = 0;
    // Indexing the map adds a zero for a key that was not drawn, so a missing tip lowers the share
    // instead of throwing.
    for (const std::string& k : keys) n += seen[k];
    return static_cast<double>(n) / kDraws;
  };
  EXPECT_NEAR(share(LoadingManager::tipAboutGameKey.value()), 1.0 / 3, 0.02);
  EXPECT_NEAR(share(LoadingManager::tipAboutCatsKey.value()), 1.0 / 3, 0.02);
  EXPECT_NEAR(share(LoadingManager::tipAboutWexoCatsKey.value()), 1.0 / 3, 0.02);
  // One of two keys in a list drawn a third of the time: 1/3 * 1/2 = 1/6, about 3000 of the 18000
  // draws.
  EXPECT_NEAR(static_cast<double>(seen["loading_tips_19"]) / kDraws, 1.0 / 6, 0.015);
  // One of fifteen keys: 1/3 * 1/15 = 1/45, about 400 draws. A flat pick would give 1/20, or 900,
  // well outside the tolerance.
  EXPECT_NEAR(static_cast<double>(seen["loading_tips_05"]) / kDraws, 1.0 / 45, 0.006);
}

TEST_F(LoadingTest, ProgressBarClampsAndItsIndicatorRidesTheFill) {
  ProgressBar* bar = manager->loadingScreen->progressBarDefault.Get();
  manager->loadingScreen->Show();
  host->Step();
  ASSERT_TRUE(bar->hasIndicator);
  const float width = bar->progressImage->gameObject()->GetTransform<engine::RectTransform>()->width();
  struct Case {
    float given;
    float fill;
  };
  for (const Case& c : {Case{1.7f, 1.0f}, Case{-0.2f, 0.0f}, Case{0.25f, 0.25f}}) {
    SCOPED_TRACE(c.given);
    bar->SetProgress(c.given);
    EXPECT_FLOAT_EQ(bar->currentProgress, c.fill);
    EXPECT_FLOAT_EQ(bar->progressImage->fillAmount(), c.fill);
    // The indicator's x is measured from the bar's centre. On a bar 400 wide, a fill of 0.25 puts
    // it at 100 - 200 = -100, and the clamped ends at 200 and -200.
    EXPECT_FLOAT_EQ(bar->indicator->anchoredPosition().x, width * c.fill - width / 2);
  }
}

TEST_F(LoadingTest, TheCatFitsTheSceneBeingLoaded) {
  LoadingScreen* screen = PopupManager::ShowLoadingScreen(nullptr);
  ASSERT_TRUE(screen);
  struct Case {
    SceneName scene;
    bool working;
  };
  // Building is the one scene here with the working animation. Loading follows it, so the switch
  // back to listening is checked as well.
  for (const Case& c : {Case{SceneName::Main, false}, Case{SceneName::AnimationTesting, false},
                        Case{SceneName::Building, true}, Case{SceneName::Loading, false}}) {
    screen->SetImage(c.scene);
    EXPECT_EQ(screen->animWorking->activeSelf(), c.working);
    EXPECT_EQ(screen->animListening->activeSelf(), !c.working);
  }
}

TEST_F(LoadingTest, TheLoadingScreenOpensAtZeroAboveTheOtherPopupsAndShowsTheTip) {
  PopupManager::ShowErrorWithTranslation("title_error", "message_load_song_error");
  int appeared = 0;
  LoadingScreen* screen = PopupManager::ShowLoadingScreen([&] { ++appeared; }, true);
  // Progress is left at 0.6 so that the zero found after the second show proves a reset, not just
  // a starting value.
  screen->SetProgress(0.6f);
  PopupManager::ShowLoadingScreen(nullptr);
  EXPECT_FLOAT_EQ(screen->progress(), 0.0f);
  engine::GameObject* root = manager->gameObject();
  // Later siblings are drawn over earlier ones, so the last index puts the screen above the error
  // popup opened first.
  EXPECT_EQ(screen->gameObject()->GetSiblingIndex(), root->childCount() - 1);
  screen->SetTips("loading_tips_19");
  EXPECT_EQ(screen->tip(), "loading_tips_19");
  PopupManager::SetLoadingScreenProgress(3.0f);
  EXPECT_FLOAT_EQ(screen->progress(), 1.0f);
  PopupManager::HideLoadingScreen();
  EXPECT_FALSE(screen->IsVisible());
}

TEST_F(LoadingTest, TheLoadingPopupShowsItsMessage) {
  LoadingPopup* popup = PopupManager::ShowLoadingPopup("message_loading_ad");
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->message->translationKey(), "message_loading_ad");
  EXPECT_TRUE(popup->IsVisible());
  PopupManager::HideLoadingPopup();
  EXPECT_FALSE(popup->IsVisible());
}

// Tips read from a text resource of their own, and a broken one that is reported and ends the read.
class LoadingTipsFileTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::Paths::SetAssetsPath(assets.path());
  }
  void TearDown() override {
    engine::Paths::SetAssetsPath("");
    GameTest::TearDown();
  }
  // Built before SetUp and destroyed after TearDown, so the folder exists for as long as the
  // assets path points to it.
  TempFolder assets;
};

TEST_F(LoadingTipsFileTest, TheTipsFileIsReadIntoItsRecordOrReportedAsBroken) {
  ASSERT_TRUE(engine::Files::WriteTextAtomic(
      assets / "Resources/Json/InGameTips.json",
      R"({"aboutGame": ["g1", "g2"], "aboutCats": ["c1"], "aboutWexoCats": ["w1", "w2", "w3"]})"));
  ASSERT_TRUE(engine::Files::WriteTextAtomic(assets / "Resources/Json/Broken.json", "{not json"));
  // Left empty until the callback runs, which tells "not read yet" from a record whose lists are
  // empty.
  std::optional<JsonInGameTipsData> read;
  engine::StartGlobalRoutine(
      LoadingManager::LoadTipsFromResource("InGameTips", [&](JsonInGameTipsData data) { read = std::move(data); }));
  // Stops the test if the callback has not come within the step limit, because the lines below
  // dereference the optional.
  ASSERT_TRUE(host->StepUntil([&] { return read.has_value(); }, 20));
  EXPECT_EQ(read->aboutGame, (std::vector<std::string>{"g1", "g2"}));
  EXPECT_EQ(read->aboutCats, std::vector<std::string>{"c1"});
  EXPECT_EQ(read->aboutWexoCats.size(), 3u);

  engine::Log::Capture log;
  bool called = false;
  engine::StartGlobalRoutine(
      LoadingManager::LoadTipsFromResource("Broken", [&](JsonInGameTipsData) { called = true; }));
  // The test waits a few frames before checking, since an immediate check that the callback was
  // not called would pass even if it came later.
  host->Step(5);
  EXPECT_FALSE(called);
  EXPECT_TRUE(log.Contains(engine::Log::Level::Error, "LoadTipsFromResource"));
}
