/*
 * Checks how translated labels react to new keys, language switches, prefixes, suffixes, outlines
 * and unusable tables. A typical test starts the manager, puts a text on the canvas, switches
 * language by number through OnLanguageChangedInSetting and compares the label with the same entry
 * read by TableText. Since that expected string comes from the JSON table itself, rewording a
 * shipped translation doesn't break the comparison. The last fixture replaces the shipped tables
 * with three small ones in a temporary folder, so its expected strings are written out.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Format.h"
#include "support/TempFolder.h"
#include "ui/localization/LocalizationLibrary.h"
#include "ui/localization/LocalizationManager.h"
#include "ui/localization/LocalizationTestKit.h"
#include "ui/localization/LocalizedFormat.h"
#include "ui/localization/LocalizedStringKey.h"
#include "ui/localization/LocalizedText.h"
#include "ui/localization/LocalizedTextInGame.h"
#include "ui/localization/UpdateFileText.h"

namespace {

using loctest::LocalizationTest;

// The stored key has to stay along with the text: if the rejected key replaced it, the next
// language switch would have nothing valid to translate.
TEST_F(LocalizationTest, UnknownKeyIsLoggedAndTheTextStaysAsItWas) {
  StartManager();
  LocalizedText* title = MakeText("Title", "title_error");
  title->ChangeTranslationKey("no_such_key");
  EXPECT_TRUE(host->log().Contains("Cannot find key = no_such_key in key dictionary. Return null."));
  EXPECT_EQ(title->translationKey(), "title_error");
  EXPECT_EQ(Shown(title), TableText("en", "title_error"));
}

TEST_F(LocalizationTest, SameKeyUnforcedDoesNothingAndForcedUpdates) {
  StartManager();
  LocalizedText* title = MakeText("Title", "title_error");
  // Setting the prefix stores it without redrawing. The label shows it only once the forced call
  // below rebuilds the text.
  title->SetPrefixString("> ");
  // Making the text already changed its key once, so the log is emptied before checking that the
  // repeated call writes nothing.
  host->log().Clear();
  title->ChangeTranslationKey("title_error");
  EXPECT_EQ(Shown(title), TableText("en", "title_error"));
  EXPECT_FALSE(host->log().Contains("change translation key"));
  title->ChangeTranslationKey("title_error", true);
  EXPECT_EQ(Shown(title), "> " + TableText("en", "title_error"));
  EXPECT_TRUE(host->log().Contains("Title change translation key to title_error"));
}

TEST_F(LocalizationTest, LiteralSurvivesLanguageSwitches) {
  LocalizationManager* manager = StartManager();
  LocalizedText* name = MakeText("SongName", "title_error");
  // Showing a literal also clears the key that MakeText set. With an empty key, a language switch
  // has no entry to put in place of the song name.
  name->SetTextLocalized("Meow Meow Song");
  // As the other tests show, 6 is Japanese, 1 Vietnamese and 10 Russian.
  for (int language : {6, 1, 10}) {
    manager->OnLanguageChangedInSetting(language);
    EXPECT_EQ(Shown(name), "Meow Meow Song");
    EXPECT_EQ(name->translationKey(), "");
  }
}

TEST_F(LocalizationTest, NativeTextIsShownOnlyForKeysWithoutTranslation) {
  StartManager();
  LocalizedText* label = MakeText("Label");
  label->ChangeTranslationKeyWithNativeText("title_error", "Native");
  EXPECT_EQ(Shown(label), TableText("en", "title_error"));
  // Here an unknown key does change the label, unlike with ChangeTranslationKey, which leaves the
  // old text standing.
  label->ChangeTranslationKeyWithNativeText("no_such_key", "Native");
  EXPECT_EQ(Shown(label), "Native");
}

TEST_F(LocalizationTest, ProgressSuffixSetThreeTimesShowsOnlyTheLast) {
  StartManager();
  LocalizedText* label = MakeText("Label");
  label->SetTextLocalized("Loading");
  // With true the suffix shows at once. The previous one has to come off first, so the label goes
  // "Loading 5%", "Loading 10%", "Loading 15%" and doesn't pile up to "Loading 5% 10% 15%".
  for (const char* percent : {" 5%", " 10%", " 15%"}) label->SetSuffixString(percent, true);
  EXPECT_EQ(Shown(label), "Loading 15%");
}

TEST_F(LocalizationTest, SuffixIsCutOnlyWhereItEndsTheText) {
  StartManager();
  LocalizedText* label = MakeText("Label");
  label->SetTextLocalized("50% off");
  // False stores "%" without showing it, so the label still reads "50% off" when the next suffix
  // arrives. The old suffix isn't at the end of that text, so nothing may be cut: dropping one
  // character blindly would give "50% of today", and removing the first "%" found would give "50
  // off today".
  label->SetSuffixString("%", false);
  label->SetSuffixString(" today", true);
  EXPECT_EQ(Shown(label), "50% off today");
  // At the next update the text takes the stored suffix once.
  label->RefreshTranslation();
  EXPECT_EQ(Shown(label), "50% off today");
}

TEST_F(LocalizationTest, PrefixAndSuffixFrameEveryTranslation) {
  LocalizationManager* manager = StartManager();
  LocalizedText* label = MakeText("Label");
  // Written straight to the field, the suffix waits for the key change to build the text. The
  // prefix comes in as the second argument and is stored too, which is why the German text still
  // has both.
  label->suffix = " !";
  label->ChangeTranslationKey("loading", "* ");
  EXPECT_EQ(Shown(label), "* " + TableText("en", "loading") + " !");
  manager->OnLanguageChangedInSetting(4);
  EXPECT_EQ(Shown(label), "* " + TableText("de", "loading") + " !");
}

TEST_F(LocalizationTest, FormatFillsTheNumberIn) {
  LocalizationManager* manager = StartManager();
  auto* day = MakeText<LocalizedFormat>("Day");
  // The number is given before there is a key to format. It is kept by the component, so the
  // switch to Vietnamese fills the same 3 into the new text without another call.
  day->SetFormatNumber(3);
  day->ChangeTranslationKey("daily_reward_day");
  EXPECT_EQ(Shown(day), engine::FormatArgs(TableText("en", "daily_reward_day"), {"3"}));
  manager->OnLanguageChangedInSetting(1);
  EXPECT_EQ(Shown(day), engine::FormatArgs(TableText("vi", "daily_reward_day"), {"3"}));
  // The comparisons above would also hold if FormatArgs left the placeholder in on both sides, so
  // the raw "{0}" is looked for separately.
  EXPECT_EQ(Shown(day).find("{0}"), std::string::npos);
}

TEST_F(LocalizationTest, StringKeyFillsItsSecondTranslationOrStaysUnformatted) {
  struct Case {
    const char* formatStringKey;
    std::string shown;
  };
  // The expected strings can be built before the manager starts because TableText loads the JSON
  // resource by itself. With "free" the placeholder takes the translation of that second key; an
  // unknown or empty second key leaves the first translation with its placeholder unfilled.
  const std::vector<Case> cases = {
      {"free", engine::FormatArgs(TableText("en", "event_ends_in"), {TableText("en", "free")})},
      {"no_such_key", TableText("en", "event_ends_in")},
      {"", TableText("en", "event_ends_in")},
  };
  StartManager();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formatStringKey);
    auto* text = MakeText<LocalizedStringKey>("Ends", "event_ends_in");
    text->SetFormatString(c.formatStringKey);
    EXPECT_EQ(Shown(text), c.shown);
  }
}

TEST_F(LocalizationTest, DownloadPopupTitleHoldsItsTextWhileFlagged) {
  LocalizationManager* manager = StartManager();
  auto* title = MakeText<LocalizedPopupDownloadGeneral>("Title", "loading");
  // While the flag is set the label skips the switch to language 2 and stays English. After it is
  // cleared, the switch to 3 reaches the label and shows Portuguese.
  title->IgnoreUpdateTranslation = true;
  manager->OnLanguageChangedInSetting(2);
  EXPECT_EQ(Shown(title), TableText("en", "loading"));
  title->IgnoreUpdateTranslation = false;
  manager->OnLanguageChangedInSetting(3);
  EXPECT_EQ(Shown(title), TableText("pt", "loading"));
}

TEST_F(LocalizationTest, DisabledTextCatchesUpWhenEnabledAgain) {
  LocalizationManager* manager = StartManager();
  LocalizedText* title = MakeText("Title", "title_error");
  // An inactive text misses the switch to Korean. Enabling it must refresh the font as well as the
  // words, or Korean text would be left in a font chosen for English.
  title->gameObject()->SetActive(false);
  manager->OnLanguageChangedInSetting(7);
  EXPECT_EQ(Shown(title), TableText("en", "title_error"));
  title->gameObject()->SetActive(true);
  EXPECT_EQ(Shown(title), TableText("ko", "title_error"));
  EXPECT_EQ(title->Text()->font(), fonts::kCjkFamily);
}

TEST_F(LocalizationTest, OutlinedTextTakesTheOutlineMaterialBoldAndItsOwnColour) {
  LocalizationManager* manager = StartManager();
  auto* a = MakeText("A");
  auto* b = MakeText("B");
  // Set before the keys, so that the first text the labels show is already outlined.
  a->isOutlined = b->isOutlined = true;
  a->ChangeTranslationKey("play_now");
  b->ChangeTranslationKey("play_later");
  const TextMaterialPtr outline = manager->GetMaterial(true);
  // A copy of the colour, taken before the labels are recoloured. Comparing the material with
  // itself later would prove nothing.
  const engine::Color materialColour = outline->outlineColor;
  for (LocalizedText* t : {a, b}) {
    EXPECT_TRUE(t->Text()->bold());
    EXPECT_FLOAT_EQ(t->Text()->outlineWidth(), outline->outlineWidth);
    EXPECT_EQ(t->Text()->outlineColor(), LocalizedText::kDefaultOutlineColor);
  }

  // A theme colour on one text leaves the other and the shared material as they were.
  const engine::Color red{1, 0, 0, 1};
  // The colour is set first and SetOutLined(true) follows to put it on the label.
  a->SetOutlineColor(red);
  a->SetOutLined(true);
  EXPECT_EQ(a->Text()->outlineColor(), red);
  EXPECT_EQ(b->Text()->outlineColor(), LocalizedText::kDefaultOutlineColor);
  EXPECT_EQ(outline->outlineColor, materialColour);
  // Switching language must neither bring the default colour back to a nor carry its red over to
  // b.
  manager->OnLanguageChangedInSetting(8);
  EXPECT_EQ(a->Text()->outlineColor(), red);
  EXPECT_EQ(b->Text()->outlineColor(), LocalizedText::kDefaultOutlineColor);
}

TEST_F(LocalizationTest, ThemeOutlineComesAndGoes) {
  StartManager();
  LocalizedText* label = MakeText("Label", "play_now");
  EXPECT_FLOAT_EQ(label->Text()->outlineWidth(), 0.0f);
  // A width of zero stands for no outline, so the theme can add one to a plain label and take it
  // away again without changing its key.
  label->SetOutLined(true);
  EXPECT_GT(label->Text()->outlineWidth(), 0.0f);
  label->SetOutLined(false);
  EXPECT_FLOAT_EQ(label->Text()->outlineWidth(), 0.0f);
}

// StartManager isn't called here. The words still come out in English, while the font is left
// alone because choosing one takes a manager.
TEST_F(LocalizationTest, WithoutAManagerTextsTranslateAndKeepTheirFont) {
  LocalizedText* title = MakeText("Title");
  // Set before the key change, the moment at which a translated text would otherwise get its font.
  title->Text()->SetFont("Handwriting");
  title->ChangeTranslationKey("title_error");
  EXPECT_EQ(Shown(title), TableText("en", "title_error"));
  EXPECT_EQ(title->Text()->font(), "Handwriting");
}

TEST_F(LocalizationTest, WorldTextFollowsTheLanguageWithItsPrefix) {
  LocalizationManager* manager = StartManager();
  auto* rt = uitest::MakeRect("Sign", canvas->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 80});
  auto* label = rt->gameObject()->AddComponent<engine::Text>();
  // This component writes to the engine Text on the same object, so the test reads the label
  // directly and not through Shown.
  auto* sign = rt->gameObject()->AddComponent<LocalizedTextInGame>();
  sign->ChangeTranslationKey("play_now", "~ ");
  EXPECT_EQ(label->text(), "~ " + TableText("en", "play_now"));
  manager->OnLanguageChangedInSetting(9);
  EXPECT_EQ(label->text(), "~ " + TableText("zh-Hant", "play_now"));
  EXPECT_EQ(label->font(), fonts::kCjkFamily);
  // The prefix passed with the first key is kept, so a literal gets "~ " too. The rejected key
  // below then changes neither the literal nor its prefix.
  sign->SetTextLocalized("Wexo");
  EXPECT_EQ(label->text(), "~ Wexo");
  sign->ChangeTranslationKey("no_such_key");
  EXPECT_TRUE(host->log().Contains("Cannot find key = no_such_key in key dictionary. Return null."));
  EXPECT_EQ(label->text(), "~ Wexo");
}

TEST_F(LocalizationTest, FileUpdateNoticeShowsAfterThreeSecondsOfLoading) {
  StartManager();
  auto* holder = engine::GameObject::Create("Notice");
  // The component sits on an object of its own that stays active, while the text it shows and
  // hides is on another one.
  auto* notice = holder->AddComponent<UpdateFileText>();
  auto* rt = uitest::MakeRect("Text", canvas->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 80});
  auto* text = rt->gameObject()->AddComponent<engine::Text>();
  notice->text = engine::Ref<engine::Text>(text);
  rt->gameObject()->SetActive(false);

  LocalizationManager::OnLoadingFontWithoutPopupStart.Invoke();
  // AdvanceRealTime moves the clock and Step runs the frame in which the notice can see it. 2.9
  // seconds is just short of the wait; another 0.2 makes 3.1 and passes it.
  host->AdvanceRealTime(2.9);
  host->Step();
  EXPECT_FALSE(rt->gameObject()->activeSelf());
  host->AdvanceRealTime(0.2);
  host->Step();
  EXPECT_TRUE(rt->gameObject()->activeSelf());
  LocalizationManager::OnLoadingFontWithoutPopupEnd.Invoke();
  EXPECT_FALSE(rt->gameObject()->activeSelf());

  // Ended before the wait is over: the notice never shows.
  LocalizationManager::OnLoadingFontWithoutPopupStart.Invoke();
  // One frame lets the wait get under way before it is ended. The 5 seconds that follow would be
  // more than enough for a wait that was still running.
  host->Step();
  LocalizationManager::OnLoadingFontWithoutPopupEnd.Invoke();
  host->AdvanceRealTime(5);
  host->Step();
  EXPECT_FALSE(rt->gameObject()->activeSelf());
}

// Tables of our own: a Japanese one with a missing and an empty text, and a broken Korean one.
class OwnTablesTest : public LocalizationTest {
 protected:
  // Called from SetUp, when the fixture is fully constructed, so the virtual call lands here and
  // the temporary folder already exists.
  std::string AssetsFolder() const override {
    std::filesystem::create_directories(assets / "Resources");
    auto write = [&](const std::string& code, const std::string& text) {
      // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
      // file before the game reads it.
      std::ofstream(assets / ("Resources/" + std::string(LocalizationLibrary::kTablePrefix) + code + ".json")) << text;
    };
    write("en", R"({"greeting": "Hello", "farewell": "Bye", "blank": "Nothing here"})");
    write("ja", R"({"greeting": "こんにちは", "blank": ""})");
    write("ko", "{ \"greeting\": ");
    return assets.path();
  }
  // Destroyed after TearDown, by which time the assets path no longer points here.
  TempFolder assets;
};

TEST_F(OwnTablesTest, MissingTranslationShowsEnglishInTheDefaultFont) {
  struct Case {
    const char* key;
    const char* shown;
    const char* family;
  };
  // The font follows the language a text was really found in, not the one selected. "farewell" is
  // absent from the Japanese table and "blank" is empty there; both count as missing and take
  // English words with the Latin font.
  const std::vector<Case> cases = {
      {"greeting", "こんにちは", fonts::kCjkFamily},
      {"farewell", "Bye", fonts::kLatinFamily},
      {"blank", "Nothing here", fonts::kLatinFamily},
  };
  LocalizationManager* manager = StartManager();
  manager->OnLanguageChangedInSetting(6);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    LocalizedText* text = MakeText("Text", c.key);
    EXPECT_EQ(Shown(text), c.shown);
    EXPECT_EQ(text->Text()->font(), c.family);
  }
}

// A table that doesn't parse and one that doesn't exist are logged with different messages but end
// alike, in English. Russian serves as the absent one because the fixture writes only en, ja and
// ko.
TEST_F(OwnTablesTest, BrokenTableIsLoggedAndFallsBackToEnglish) {
  LocalizationManager* manager = StartManager();
  LocalizedText* text = MakeText("Text", "greeting");
  manager->OnLanguageChangedInSetting(7);
  EXPECT_TRUE(host->log().Contains("Wexo Cat - Localization - ko is not a table of texts"));
  EXPECT_EQ(Shown(text), "Hello");
  EXPECT_EQ(text->Text()->font(), fonts::kLatinFamily);
  // A missing table too.
  manager->OnLanguageChangedInSetting(10);
  EXPECT_TRUE(host->log().Contains("no table Wexo Cat - Localization - ru"));
  EXPECT_EQ(Shown(text), "Hello");
}

}  // namespace
