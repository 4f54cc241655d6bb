/*
 * Checks the words that act as commands when the feedback form receives them together with the
 * access code. SetUp registers the configuration defaults and opens the form, because the code is
 * looked up in that configuration. Most tests then hand text straight to CheckCommand, while Send
 * goes the whole way through key presses and the send button. Results are read from where each
 * command leaves them: settings, stored stars, the wallet, the log or the bundle folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "economy/CurrencyManager.h"
#include "economy/ScoresManager.h"
#include "engine/Log.h"
#include "engine/bundles/BundleCache.h"
#include "engine/input/Input.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/InputField.h"
#include "shell/RemoteConfig.h"
#include "shell/SettingManager.h"
#include "songs/AssetBundleLoader.h"
#include "support/FakeRemoteConfig.h"
#include "ui/FeebackPopup.h"
#include "ui/PopupTestKit.h"

using engine::PlayerPrefs;
using Setting = SettingManager::SettingName;

namespace {

// Has to equal the code that AddDefaults registers, or the commands built with it are refused.
constexpr const char* kCode = "507942";

class FeedbackCommandTest : public PopupGameTest {
 protected:
  void SetUp() override {
    PopupGameTest::SetUp();
    // The built-in access code, as the start-up registers it.
    RemoteConfig::AddDefaults();
    PopupManager::ShowFeedback();
    host->Step(5);
    // A fatal failure in SetUp keeps the test body from running, so the tests can use popup()
    // without checking it for null.
    ASSERT_TRUE(popup() && popup()->IsVisible());
  }

  FeebackPopup* popup() { return manager->feebackPopup.Get(); }

  // Taps the field and types the text key by key, as a player would.
  void Type(const std::string& text) {
    // The text may hold digits, spaces and plain English letters. Another character would fall
    // into the letter branch and give a key outside A to Z.
    TapOn(popup()->gameObject(), "Window/InputField");
    for (char c : text) {
      if (c >= '0' && c <= '9') {
        // Counts up from Alpha0, so '7' becomes Alpha0 + 7; this needs the digit keys to be
        // consecutive in KeyCode.
        host->PressKey(static_cast<engine::KeyCode>(static_cast<int>(engine::KeyCode::Alpha0) + (c - '0')));
      } else if (c == ' ') {
        host->PressKey(engine::KeyCode::Space);
      } else {
        const bool upper = c >= 'A' && c <= 'Z';
        const int letter = upper ? c - 'A' : c - 'a';
        // Shift is held for a single letter. In "adminOn" it goes down for the O and up again
        // before the n, which matters because command words are case-sensitive.
        if (upper) host->KeyDown(engine::KeyCode::LeftShift);
        host->PressKey(static_cast<engine::KeyCode>(static_cast<int>(engine::KeyCode::A) + letter));
        if (upper) host->KeyUp(engine::KeyCode::LeftShift);
      }
    }
    // The field must have been empty before, since older text would break the match. A failed
    // ASSERT leaves Type alone, so Send would still go on to tap the button.
    ASSERT_EQ(popup()->inputField->text(), text);
  }

  void Send(const std::string& text) {
    Type(text);
    TapOn(popup()->gameObject(), "Window/ButtonSend");
    host->Step(5);
  }
};

TEST_F(FeedbackCommandTest, ACommandRunsOnlyWithTheAccessCodeAndTheFirstRegisteredWordWins) {
  struct Case {
    const char* text;
    int adminBefore;
    int adminAfter;
  };
  // The code may stand before, after or against the word. With "adminOff adminOn" the setting goes
  // from 0 to 1 because adminOn is registered earlier, although adminOff comes first in the text.
  // In the rows that run a command, the starting value is the opposite of the expected one, so a
  // command that did nothing would show.
  const Case cases[] = {
      {"adminOn507942", 0, 1},
      {"please 507942 make me adminOn", 0, 1},
      {"adminOff adminOn 507942", 0, 1},
      {"adminOff 507942", 1, 0},
      {"adminOn", 0, 0},
      {"507942", 0, 0},
      {"adminon 507942", 0, 0},
      {"adminOn 50794", 0, 0},
  };
  for (const Case& c : cases) {
    SettingManager::SetInt(Setting::AdminMode, c.adminBefore);
    popup()->CheckCommand(c.text);
    EXPECT_EQ(SettingManager::GetInt(Setting::AdminMode), c.adminAfter) << c.text;
  }
}

TEST_F(FeedbackCommandTest, AnEmptyAccessCodeRefusesEveryCommand) {
  testsupport::FakeRemoteConfig remote;
  ASSERT_TRUE(testsupport::ServeRemote(*host, remote, {{RemoteConfig::ADMIN_CODE, ""}}));
  EXPECT_FALSE(popup()->CheckCommand("adminOn"));
  EXPECT_FALSE(popup()->CheckCommand("adminOn 507942"));
  EXPECT_EQ(SettingManager::GetInt(Setting::AdminMode), 0);
}

TEST_F(FeedbackCommandTest, AServedAccessCodeReplacesTheBuiltInOne) {
  testsupport::FakeRemoteConfig remote;
  // The form was opened in SetUp, before this value arrives, so the new code has to take effect on
  // a form that is already open.
  ASSERT_TRUE(testsupport::ServeRemote(*host, remote, {{RemoteConfig::ADMIN_CODE, "1234"}}));
  EXPECT_FALSE(popup()->CheckCommand("adminOn 507942"));
  EXPECT_TRUE(popup()->CheckCommand("1234adminOn"));
  EXPECT_EQ(SettingManager::GetInt(Setting::AdminMode), 1);
}

TEST_F(FeedbackCommandTest, StarCommandsMoveTheTotalAndNeverBelowZero) {
  struct Case {
    const char* word;
    int before;
    int after;
  };
  // Removing 50 from 30 would give -20 and removing 10 from 4 would give -6; both stop at 0. The
  // other rows stay clear of the limit.
  const Case cases[] = {{"removeStar50", 30, 0},
                        {"removeStar10", 30, 20},
                        {"removeStar10", 4, 0},
                        {"addStar10", 30, 40},
                        {"addStar50", 0, 50}};
  for (const Case& c : cases) {
    PlayerPrefs::SetInt(ScoresManager::TOTAL_STAR, c.before);
    // A removal cut short at zero still counts as a command that ran, so the result is true there
    // too.
    EXPECT_TRUE(popup()->CheckCommand(std::string(c.word) + kCode)) << c.word;
    EXPECT_EQ(ScoresManager::GetTotalStar(), c.after) << c.word << " from " << c.before;
  }
}

TEST_F(FeedbackCommandTest, CoinCommandsGoThroughTheWallet) {
  // The stored amount must be in place before Initialize so that the wallet starts from it: 700 +
  // 10000 + 50000 = 60700, expected both in memory and in storage.
  PlayerPrefs::SetInt("currency.Coin", 700);
  CurrencyManager::Initialize();
  ASSERT_TRUE(popup()->CheckCommand(std::string("addCoin10k") + kCode));
  ASSERT_TRUE(popup()->CheckCommand(std::string(kCode) + "addCoin50k"));
  EXPECT_EQ(CurrencyManager::GetCurrencyValue(CurrencyType::Coin), 60700);
  EXPECT_EQ(PlayerPrefs::GetInt("currency.Coin"), 60700);
}

TEST_F(FeedbackCommandTest, TheTokenWordIsNotRegistered) {
  int tokens = 0;
  FeebackPopup::OnTokenAdded.Add([&tokens](int n) { tokens += n; });
  // The code is valid here, so the refusal comes from the word alone.
  EXPECT_FALSE(popup()->CheckCommand(std::string("addToken100") + kCode));
  EXPECT_EQ(tokens, 0);
  // A new command changes this count. Position matters as well: when a text holds several words
  // the earliest entry wins, so adminOn has to stay ahead of adminOff.
  ASSERT_EQ(popup()->secretCommands.size(), 10u);
  EXPECT_EQ(popup()->secretCommands.front().first, "adminOn");
  EXPECT_EQ(popup()->secretCommands.back().first, "clearCache");
}

TEST_F(FeedbackCommandTest, SendingACommandRunsItAndClosesTheForm) {
  Send("adminOn 507942");
  EXPECT_EQ(SettingManager::GetInt(Setting::AdminMode), 1);
  EXPECT_FALSE(popup()->IsVisible());
  EXPECT_EQ(popup()->inputField->text(), "");
}

TEST_F(FeedbackCommandTest, CrashIsLoggedAsUnhandledAndTheGameGoesOnWithTheFormOpen) {
  // Starts before the command is sent, so that the error line falls within the capture.
  engine::Log::Capture log;
  Send("crash 507942");
  EXPECT_TRUE(log.Contains(engine::Log::Level::Error, "Unhandled exception: test exception please ignore"));
  EXPECT_TRUE(popup()->IsVisible());
  // Still usable afterwards.
  TapOn(popup()->gameObject(), "Window/ButtonSend");
  host->Step(5);
  EXPECT_TRUE(popup()->IsVisible());
  // Replaces the whole content, so whatever the crash left in the field cannot mix with the new
  // command.
  popup()->inputField->SetText("adminOn507942");
  TapOn(popup()->gameObject(), "Window/ButtonSend");
  host->Step(5);
  EXPECT_FALSE(popup()->IsVisible());
  EXPECT_EQ(SettingManager::GetInt(Setting::AdminMode), 1);
}

TEST_F(FeedbackCommandTest, ClearCacheEmptiesTheDownloadedBundles) {
  // The folder is asked of the loader, so the test file lies in the cache that the command clears.
  const std::filesystem::path root = AssetBundleLoader::Cache().root();
  std::filesystem::create_directories(root / "somekey");
  // The temporary stream closes at the end of this statement, so the file is written out and no
  // longer open when the cache is cleared.
  std::ofstream(root / "somekey" / "0123.bundle") << "bytes";
  ASSERT_TRUE(popup()->CheckCommand(std::string("clearCache") + kCode));
  EXPECT_FALSE(std::filesystem::exists(root / "somekey"));
}

}  // namespace
