/*
 * Follows a language through the localization manager by each route that can set it: the stored
 * setting at start, a settings row, country detection, a direct change and a reset. After each,
 * the tests compare the manager's language with what a text shows, often its font too, and with
 * what was written to the player's preferences. The routes differ in what they store, so the
 * checks for present or absent keys matter as much as the language itself.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/storage/PlayerPrefs.h"
#include "shell/SecurityManager.h"
#include "shell/SettingManager.h"
#include "shell/startup/GameScenes.h"
#include "ui/localization/LocalizationLibrary.h"
#include "ui/localization/LocalizationManager.h"
#include "ui/localization/LocalizationTestKit.h"
#include "ui/localization/LocalizedAbout.h"
#include "ui/localization/LocalizedText.h"

namespace {

using loctest::LocalizationTest;
using Setting = SettingManager::SettingName;

// The first config for the language wins, and a language without one gets the default. The result
// refers into the manager, so it must not outlive the manager or a change to its list of configs.
const LanguageFontConfig& ConfigOf(const LocalizationManager& manager, LocalizedLanguage language) {
  for (const auto& c : manager.fontConfigs) {
    if (c.language == language) return c;
  }
  return manager.defaultFontConfig;
}

TEST_F(LocalizationTest, EmptyStoreStartsInEnglishAndWritesNoLanguageKey) {
  // This text exists before the manager does, so starting the manager has to reach texts that are
  // already there.
  LocalizedText* title = MakeText("Title", "title_error");
  LocalizationManager* manager = StartManager();

  EXPECT_EQ(manager->CurLanguage(), LocalizedLanguage::English);
  EXPECT_EQ(LocalizationLibrary::CurrentLanguage(), "English");
  EXPECT_EQ(Shown(title), TableText("en", "title_error"));
  EXPECT_EQ(title->Text()->font(), fonts::kLatinFamily);
  // Starting in the default language writes nothing, so a missing key keeps meaning that no
  // language was stored.
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("Language"));
  EXPECT_TRUE(host->log().Contains("Localization Manager Load font on start scene = "));
}

TEST_F(LocalizationTest, StartsInTheStoredLanguageWithItsFont) {
  struct Case {
    int stored;
    LocalizedLanguage language;
    const char* code;
    const char* family;
  };
  const std::vector<Case> cases = {
      {6, LocalizedLanguage::Japanese, "ja", fonts::kCjkFamily},
      {9, LocalizedLanguage::Chinese_traditional, "zh-Hant", fonts::kCjkFamily},
      {10, LocalizedLanguage::Russian, "ru", fonts::kLatinFamily},
      {1, LocalizedLanguage::Vietnamese, "vi", fonts::kLatinFamily},
      // Not a language: logged, English.
      {42, LocalizedLanguage::English, "en", fonts::kLatinFamily},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // The setting is written before the relaunch, so the new manager has to read it back from the
    // store.
    SettingManager::SetInt(Setting::Language, c.stored);
    RelaunchGame();
    LocalizedText* title = MakeText("Title", "title_error");
    LocalizationManager* manager = StartManager();
    EXPECT_EQ(manager->CurLanguage(), c.language);
    EXPECT_EQ(Shown(title), TableText(c.code, "title_error"));
    EXPECT_EQ(title->Text()->font(), c.family);
    // Checked both ways: the warning must appear for 42 and must be absent for the valid numbers.
    EXPECT_EQ(host->log().Contains("is not a language; using English"), c.stored == 42);
  }
}

TEST_F(LocalizationTest, JapaneseFromTheSettingsSwitchesFontAndMaterialsAndIsAnnounced) {
  LocalizationManager* manager = StartManager();
  LocalizedText* title = MakeText("Title", "title_error");
  std::vector<int> applied;
  LocalizationManager::OnNewLanguageAppliedInSetting.Add([&](int language) { applied.push_back(language); });

  // Row numbers match the stored language numbers, so row 6 is Japanese, as in the table above.
  manager->OnLanguageChangedInSetting(6);

  const LanguageFontConfig& japanese = ConfigOf(*manager, LocalizedLanguage::Japanese);
  // The fallback of 1 makes a missing key fail this check; a 0 must really have been written.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("isAutoSetLanguage", 1), 0);
  EXPECT_EQ(manager->CurLanguage(), LocalizedLanguage::Japanese);
  EXPECT_EQ(manager->GetFont(false), fonts::kCjkFamily);
  EXPECT_EQ(manager->GetMaterial(false), japanese.materialRegular);
  EXPECT_EQ(manager->GetMaterial(true), japanese.materialOutline);
  EXPECT_EQ(applied, std::vector<int>{6});
  EXPECT_EQ(Shown(title), TableText("ja", "title_error"));
  EXPECT_EQ(title->Text()->font(), fonts::kCjkFamily);
  // The settings row stores its own value.
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("Language"));
}

TEST_F(LocalizationTest, UnknownSettingsRowIsLoggedAndChangesNothing) {
  LocalizationManager* manager = StartManager();
  int applied = 0;
  LocalizationManager::OnNewLanguageAppliedInSetting.Add([&](int) { ++applied; });
  // Row 10 is still a language, Russian, so 11 is the first one past the end, and -1 lies just
  // below the range.
  for (int row : {-1, 11, 99}) manager->OnLanguageChangedInSetting(row);
  EXPECT_EQ(manager->CurLanguage(), LocalizedLanguage::English);
  EXPECT_EQ(applied, 0);
  // The row is rejected before the automatic flag is touched, so a bad row doesn't count as a
  // choice by the player.
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("isAutoSetLanguage"));
  EXPECT_TRUE(host->log().Contains("Localization Manager no language at row 11"));
}

TEST_F(LocalizationTest, CountryDetectionAppliesKoreanAndStoresIt) {
  LocalizationManager* manager = StartManager();
  LocalizedText* title = MakeText("Title", "title_error");
  std::vector<int> applied;
  LocalizationManager::OnNewLanguageAppliedInSetting.Add([&](int language) { applied.push_back(language); });

  // The manager isn't called directly; it hears this event and applies the language it carries.
  SecurityManager::OnApplyLanguageAfterDetectIP.Invoke(7);

  // Unlike a settings row, which leaves storing to the settings, this route writes the number
  // itself, along with the library's language name and the cleared automatic flag.
  EXPECT_EQ(SettingManager::GetInt(Setting::Language), 7);
  EXPECT_EQ(engine::PlayerPrefs::GetString(LocalizationLibrary::kCurrentLanguageKey), "Korean");
  EXPECT_EQ(engine::PlayerPrefs::GetInt("isAutoSetLanguage", 1), 0);
  EXPECT_EQ(applied, std::vector<int>{7});
  EXPECT_EQ(manager->CurLanguage(), LocalizedLanguage::Korean);
  EXPECT_EQ(Shown(title), TableText("ko", "title_error"));
}

TEST_F(LocalizationTest, CountryDetectionIsNotHeardWhileTheManagerIsDisabled) {
  LocalizationManager* manager = StartManager();
  // Disabling the manager cuts it off from the event but leaves its current language readable
  // through the static getter.
  manager->SetEnabled(false);
  SecurityManager::OnApplyLanguageAfterDetectIP.Invoke(7);
  EXPECT_EQ(LocalizationManager::GetCurrentLanguage(), LocalizedLanguage::English);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("Language"));
}

TEST_F(LocalizationTest, ChangeLanguageSwitchesLanguageFontAndStoredSetting) {
  struct Case {
    void (LocalizationManager::*change)();
    LocalizedLanguage language;
    const char* code;
    int stored;  // -1: the default, no key
  };
  // The order matters: the Vietnamese row leaves a stored 1 behind for the English row to deal
  // with.
  const std::vector<Case> cases = {
      {&LocalizationManager::ChangeToVietnamese, LocalizedLanguage::Vietnamese, "vi", 1},
      {&LocalizationManager::ChangeToEnglish, LocalizedLanguage::English, "en", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    LocalizationManager* manager = StartManager();
    // Starting from Japanese makes both rows a real change of language and of font family, from
    // CJK back to Latin.
    manager->OnLanguageChangedInSetting(6);
    LocalizedText* title = MakeText("Title", "title_error");

    (manager->*c.change)();

    EXPECT_EQ(manager->CurLanguage(), c.language);
    EXPECT_EQ(LocalizationLibrary::CurrentLanguage(), ToText(c.language));
    EXPECT_EQ(manager->GetFont(false), fonts::kLatinFamily);
    EXPECT_EQ(Shown(title), TableText(c.code, "title_error"));
    EXPECT_EQ(title->Text()->font(), fonts::kLatinFamily);
    // Stored settings survive a relaunch, so the 1 written by the Vietnamese row is still there
    // when the English row begins. Going to English must therefore remove the key, not merely skip
    // writing it.
    EXPECT_EQ(engine::PlayerPrefs::HasKey("Language"), c.stored >= 0);
    if (c.stored >= 0) {
      EXPECT_EQ(SettingManager::GetInt(Setting::Language), c.stored);
    }
    RelaunchGame();
  }
}

TEST_F(LocalizationTest, ResetGoesBackToTheDefaultLanguageAndTellsTheTexts) {
  LocalizationManager* manager = StartManager();
  // German gives the reset something to undo; from English most of the checks below would hold
  // without it doing anything.
  manager->ChangeLanguage(LocalizedLanguage::German);
  LocalizedText* title = MakeText("Title", "title_error");
  int resets = 0;
  LocalizationManager::OnResetLanguage.Add([&] { ++resets; });

  manager->ResetLanguageDefault();

  EXPECT_EQ(manager->CurLanguage(), LocalizedLanguage::English);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("Language"));
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(Shown(title), TableText("en", "title_error"));
  EXPECT_TRUE(host->log().Contains("Localization Manager reset to default, cur language = English"));
}

TEST_F(LocalizationTest, SecondManagerDestroysItself) {
  LocalizationManager* first = StartManager();
  auto* copy = engine::GameObject::Create("Copy")->AddComponent<LocalizationManager>();
  // The copy gets a frame to remove itself. It isn't used afterwards, since the pointer may no
  // longer be good.
  host->Step();
  EXPECT_EQ(LocalizationManager::instance.Get(), first);
  // With a manager alive, Create hands back that one instead of making another.
  EXPECT_EQ(LocalizationManager::Create(), first);
  EXPECT_EQ(engine::GameObject::FindObjectsOfType<LocalizationManager>().size(), 1u);
  (void)copy;
}

TEST_F(LocalizationTest, PicturesAndAboutTextsComeFromTheLanguageData) {
  LocalizationManager* manager = StartManager();
  // A translation table serves as the about text here, because it is a text resource that is known
  // to exist.
  const std::string aboutFile = std::string(LocalizationLibrary::kTablePrefix) + "ja";
  // Only Japanese gets an entry, so looking up Korean, or the about text while English is current,
  // must give an empty optional.
  manager->languageData.push_back({"Sprites/Flags/ja", aboutFile, LocalizedLanguage::Japanese});
  auto* about = MakeText<LocalizedAbout>("About");
  about->Text()->SetText("placeholder");

  EXPECT_EQ(manager->GetLanguageSprite(LocalizedLanguage::Japanese), "Sprites/Flags/ja");
  EXPECT_FALSE(manager->GetLanguageSprite(LocalizedLanguage::Korean).has_value());
  EXPECT_FALSE(manager->GetAboutUsTextAsset().has_value());

  manager->OnLanguageChangedInSetting(6);
  EXPECT_EQ(manager->GetAboutUsTextAsset(), engine::Resources::LoadText(aboutFile));
  EXPECT_EQ(Shown(about), *engine::Resources::LoadText(aboutFile));

  // A language without data leaves the text as it was.
  manager->OnLanguageChangedInSetting(7);
  EXPECT_EQ(Shown(about), *engine::Resources::LoadText(aboutFile));
}

TEST_F(LocalizationTest, SpecialTextsAreSwitchedOffAndOnWithALogLine) {
  LocalizationManager* manager = StartManager();
  LocalizedText* note = MakeText("Note", "loading");
  // The manager switches off just the texts on this list, so the note has to be added by hand.
  manager->deactivateTextsOnload.emplace_back(note);
  manager->DeactivateSpecialTexts();
  EXPECT_FALSE(note->gameObject()->activeSelf());
  EXPECT_TRUE(host->log().Contains("Localization Manager Note deactivated"));
  manager->ActivateSpecialTexts();
  EXPECT_TRUE(note->gameObject()->activeSelf());
  EXPECT_TRUE(host->log().Contains("Localization Manager Note activated"));
  manager->PrintLanguage();
  EXPECT_TRUE(host->log().Contains("Localization Manager cur lang = English"));
}

TEST_F(LocalizationTest, SplashStartsTheGameInTheStoredLanguage) {
  // 8 is simplified Chinese, whose texts need the CJK font, so a popup left in the default
  // language or font would show up below.
  SettingManager::SetInt(Setting::Language, 8);
  RelaunchGame();
  ASSERT_TRUE(host->LoadScene(kStartSceneName));
  host->Step(2);
  LocalizationManager* manager = LocalizationManager::instance.Get();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->CurLanguage(), LocalizedLanguage::Chinese_simplified);
  // The shared popups were built in the same scene, hidden; shown, their titles are in the language.
  int loadingTitles = 0;
  // The argument true includes inactive objects; without it the hidden popups wouldn't be found.
  for (LocalizedText* text : engine::GameObject::FindObjectsOfType<LocalizedText>(true)) {
    if (text->translationKey() != "loading") continue;
    ++loadingTitles;
    // Every parent is switched on as well, because an object under an inactive parent stays
    // inactive in the scene.
    for (engine::GameObject* g = text->gameObject(); g; g = g->parent()) g->SetActive(true);
    EXPECT_EQ(Shown(text), TableText("zh-Hans", "loading"));
    EXPECT_EQ(text->Text()->font(), fonts::kCjkFamily);
  }
  // Without this check the loop would pass even if no title had been found.
  EXPECT_GT(loadingTitles, 0);
}

}  // namespace
