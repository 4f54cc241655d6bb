/*
 * The theme catalogue is followed from loading through choosing, unlocking and listing to the
 * state after a relaunch. Themes arrive either from the built-in list, which
 * ThemeManager::Initialize loads over later frames, or at once from a content update made by
 * AddThemes. The manager's state is static and goes with Relaunch, while PlayerPrefs keeps the
 * chosen theme and the unlock flags, so many tests check both sides. ThemeRecordsTest swaps the
 * assets folder to show what happens when the built-in list is missing or damaged.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "economy/CurrencyManager.h"
#include "economy/ShopManager.h"
#include "economy/ThemeManager.h"
#include "engine/io/Files.h"
#include "engine/storage/Paths.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/system/Random.h"
#include "run/CatMovement.h"
#include "shell/SettingManager.h"
#include "support/GameTest.h"
#include "support/TempFolder.h"

namespace {

using Prefs = engine::PlayerPrefs;

// The defaults give a free theme that is switched on and costs 0, so a test spells out only what
// it depends on.
ThemeItemData MakeTheme(const std::string& id, ItemUnlockType unlockType = ItemUnlockType::Free, bool enabled = true,
                        int price = 0) {
  ThemeItemData theme;
  theme.id = id;
  theme.unlockType = unlockType;
  theme.enabled = enabled;
  theme.price = price;
  return theme;
}

// A catalogue made in code, as a content update brings one.
void AddThemes(const std::vector<ThemeItemData>& themes) {
  ListThemeData update;
  update.listItems = themes;
  ThemeManager::UpdateListThemeData(update);
}

// A null entry becomes "(none)", so a faulty list shows up as a readable mismatch and not as a
// crash.
std::vector<std::string> Ids(const std::vector<ThemeManager::ThemePtr>& themes) {
  std::vector<std::string> ids;
  for (const auto& theme : themes) ids.push_back(theme ? theme->id : "(none)");
  return ids;
}

class ThemeManagerTest : public testsupport::GameTest {
 protected:
  // The launch: the built-in list loads over the next frames.
  void LoadBuiltInCatalogue() {
    // Initialize returns before the list is there, so anything that needs records has to wait for
    // these frames.
    ThemeManager::Initialize();
    ASSERT_TRUE(host->StepUntil([] { return !ThemeManager::ListThemeData.empty(); }, 10));
    host->Step();
  }

  std::string StoredFile() const {
    // Reading the file itself shows what reached the disk, which the preferences in memory cannot
    // prove. A file that cannot be read gives an empty string.
    return engine::Files::ReadText(data / engine::PreferenceStore::kFileName).value_or("");
  }

  std::vector<std::pair<bool, std::string>> changes;

  void RecordChanges() {
    // Subscribe after the catalogue has loaded, as the tests here do; then the list holds only the
    // announcements the test itself causes.
    ThemeManager::OnChangeCurrentTheme.Add(
        [this](bool show, const std::string& id) { changes.emplace_back(show, id); });
  }
};

TEST_F(ThemeManagerTest, FirstLaunchMakesDefaultCurrentWithoutStoringIt) {
  ThemeManager::Initialize();
  // Marked at once; the list arrives on a later frame.
  EXPECT_TRUE(ThemeManager::IsInitialized());
  // The list is still empty and there is no current theme although IsInitialized is already true,
  // so that flag does not mean the themes can be used.
  EXPECT_TRUE(ThemeManager::ListThemeData.empty());
  EXPECT_EQ(ThemeManager::CurrentTheme(), nullptr);
  ASSERT_TRUE(host->StepUntil([] { return !ThemeManager::ListThemeData.empty(); }, 10));

  ASSERT_NE(ThemeManager::CurrentTheme(), nullptr);
  EXPECT_EQ(ThemeManager::CurrentTheme()->id, "Default");
  EXPECT_EQ(Ids(ThemeManager::ListThemeData.value()),
            (std::vector<std::string>{"Default", "Winter", "Spring", "Beach", "theme_waterpark", "Christmas_House",
                                      "Christmas_Frozen", "CommingSoon"}));
  // The default theme dresses the cats at launch even though nobody chose it. The null check
  // guards the reads that follow.
  ASSERT_NE(CatMovement::themeBasketSprite.value(), nullptr);
  EXPECT_EQ(CatMovement::themeBasketSprite->texture, "Sprites/Themes/Default/Basket");
  EXPECT_EQ(CatMovement::themeFeetSprite->texture, "Sprites/Themes/Default/Feet");
  EXPECT_EQ(CatMovement::themeEffectSprite->texture, "Sprites/Themes/Default/Effect");
  EXPECT_FALSE(Prefs::HasKey("currentTheme"));

  // A relaunch is the moment a default stored by mistake would show, so both the preferences and
  // the file are searched for the key.
  Relaunch();
  EXPECT_FALSE(Prefs::HasKey("currentTheme"));
  EXPECT_EQ(StoredFile().find("currentTheme"), std::string::npos);
}

TEST_F(ThemeManagerTest, SecondInitializeIsRefusedAndLoadsNothingMore) {
  LoadBuiltInCatalogue();
  const size_t count = ThemeManager::ListThemeData.size();
  ThemeManager::Initialize();
  // Three frames give a second load time to arrive; checking at once would miss it, because
  // loading is spread over frames.
  host->Step(3);
  EXPECT_TRUE(host->log().Contains("Theme already initialized."));
  EXPECT_EQ(ThemeManager::ListThemeData.size(), count);
}

TEST_F(ThemeManagerTest, ComponentAssetGivesTheDefaultRecordsAndOutlineColour) {
  // White is the value before any asset is read. The colours checked below differ from it, so they
  // must come from the component asset.
  EXPECT_EQ(ThemeManager::outlineColorDefault.value(), engine::Color::White());
  LoadBuiltInCatalogue();
  EXPECT_EQ(ThemeManager::defaultThemeDataAssets.size(), 20u);
  const engine::Color outline = ThemeManager::outlineColorDefault;
  EXPECT_NEAR(outline.r, 0.2314f, 1e-4f);
  EXPECT_NEAR(outline.b, 0.1882f, 1e-4f);
  int images = 0;
  // Records of several types share one list, and the cast gives null for those that are not
  // images: 9 of the 20 are.
  for (const auto& record : ThemeManager::defaultThemeDataAssets) {
    images += dynamic_cast<const ThemeComponentImage*>(record.get()) ? 1 : 0;
  }
  EXPECT_EQ(images, 9);
}

TEST_F(ThemeManagerTest, BackgroundListWithoutItsAssetStaysEmpty) {
  ThemeManager::LoadGameBackgroundTheme();
  host->Step(3);
  EXPECT_TRUE(host->log().Contains("Can not load LoadGameBackgroundTheme"));
  // The holder exists even when its asset does not; only the list inside it is empty.
  EXPECT_TRUE(ThemeManager::listThemeBackgroundData->listThemeBackgroundData.empty());
}

TEST_F(ThemeManagerTest, ChosenThemeIsStoredAndCurrentAfterRelaunch) {
  LoadBuiltInCatalogue();
  ThemeManager::SetCurrentTheme("Winter");
  EXPECT_EQ(Prefs::GetString("currentTheme"), "Winter");
  EXPECT_TRUE(ThemeManager::IsWinterTheme());

  Relaunch();
  // The choice survives the relaunch but the catalogue does not, so the list has to load again
  // before there is a current theme.
  EXPECT_EQ(Prefs::GetString("currentTheme"), "Winter");
  LoadBuiltInCatalogue();
  EXPECT_EQ(ThemeManager::CurrentTheme()->id, "Winter");

  // Back to the default: the key goes, as on a fresh install.
  ThemeManager::SetCurrentTheme("Default");
  EXPECT_EQ(ThemeManager::CurrentTheme()->id, "Default");
  EXPECT_FALSE(Prefs::HasKey("currentTheme"));
  Relaunch();
  EXPECT_FALSE(Prefs::HasKey("currentTheme"));
}

TEST_F(ThemeManagerTest, StoredThemeTheCatalogueLacksFallsBackToTheDefaultAndIsKept) {
  // Stored before the catalogue loads, because loading is when the stored id is looked up.
  Prefs::SetString("currentTheme", "theme_gone");
  LoadBuiltInCatalogue();
  EXPECT_EQ(ThemeManager::CurrentTheme()->id, "Default");
  EXPECT_TRUE(host->log().Contains("theme_gone"));
  EXPECT_EQ(Prefs::GetString("currentTheme"), "theme_gone");

  // A later update that brings it back makes it current.
  AddThemes({MakeTheme("theme_gone")});
  EXPECT_EQ(ThemeManager::CurrentTheme()->id, "theme_gone");
}

TEST_F(ThemeManagerTest, CatalogueWithoutDefaultStartsOnItsFirstTheme) {
  // No Initialize comes first: a content update can fill an empty catalogue and pick the current
  // theme by itself. That pick is not stored, just like the default.
  AddThemes({MakeTheme("Beach"), MakeTheme("Winter")});
  EXPECT_EQ(ThemeManager::CurrentTheme()->id, "Beach");
  EXPECT_FALSE(Prefs::HasKey("currentTheme"));
}

TEST_F(ThemeManagerTest, UnknownIdsChangeNothingAndAreLogged) {
  LoadBuiltInCatalogue();
  RecordChanges();
  ThemeManager::SetCurrentTheme("theme_unknown");
  // This form refuses an id outside the catalogue. The form that also takes parameters stores the
  // flag anyway, as theme_later shows in the unlock test.
  ThemeManager::UnlockTheme("theme_unknown");
  EXPECT_EQ(ThemeManager::CurrentTheme()->id, "Default");
  EXPECT_TRUE(changes.empty());
  EXPECT_FALSE(Prefs::HasKey("currentTheme"));
  EXPECT_FALSE(Prefs::HasKey("itemUnlocked.theme_unknown"));
  // At least one line is expected from the choice and one from the unlock.
  EXPECT_GE(host->log().Count("theme_unknown is not in the catalogue"), 2);
  EXPECT_EQ(ThemeManager::GetThemeItemData("theme_unknown"), nullptr);
  ThemeManager::SetCurrentTheme("");
  EXPECT_TRUE(changes.empty());
}

TEST_F(ThemeManagerTest, SetCurrentThemeAnnouncesAsTheCallerAsked) {
  struct Case {
    const char* name;
    std::string previous;
    bool byRecord;
    size_t raised;
  };
  // Choosing by id raises one announcement, and only on a real change. Choosing by record always
  // adds one of its own, so it gives 1 when Winter is already current and 2 when Default was.
  const Case cases[] = {
      {"id, already current", "Winter", false, 0},
      {"id, another current", "Default", false, 1},
      {"record, already current", "Winter", true, 1},
      {"record, another current", "Default", true, 2},
  };
  LoadBuiltInCatalogue();
  RecordChanges();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Setting the starting theme may announce too, so the list is cleared afterwards and holds
    // only the call under test.
    ThemeManager::SetCurrentTheme(c.previous);
    changes.clear();
    if (c.byRecord) {
      ThemeManager::SetCurrentTheme(ThemeManager::GetThemeItemData("Winter"), false);
    } else {
      ThemeManager::SetCurrentTheme("Winter");
    }
    EXPECT_EQ(ThemeManager::CurrentTheme()->id, "Winter");
    ASSERT_EQ(changes.size(), c.raised);
    for (const auto& [show, id] : changes) {
      EXPECT_FALSE(show);
      EXPECT_EQ(id, "Winter");
    }
  }
}

TEST_F(ThemeManagerTest, SettingTheCurrentThemeDressesTheCats) {
  AddThemes({MakeTheme("Default"), MakeTheme("Winter")});
  // The paths are written into the catalogue's own record, reached by id, after the update has
  // brought it in.
  ThemeManager::GetThemeItemData("Winter")->gamePlayObject = {"Winter/Basket", "Winter/Feet", ""};
  std::vector<std::string> baskets;
  // The hook stands in for the real dressing and is set after the catalogue is filled, so the
  // single entry expected below comes from choosing Winter.
  ThemeManager::hooks->applyCatSprites = [&](engine::SpritePtr basket, engine::SpritePtr, engine::SpritePtr effect) {
    baskets.push_back(basket ? basket->texture : "(none)");
    EXPECT_EQ(effect, nullptr);
  };
  ThemeManager::SetCurrentTheme("Winter");
  EXPECT_EQ(baskets, std::vector<std::string>{"Winter/Basket"});
}

TEST_F(ThemeManagerTest, SelectingAThemeRaisesTheRecordThenTheId) {
  LoadBuiltInCatalogue();
  std::vector<std::string> order;
  ThemeManager::OnThemeChanged.Add([&](ThemeManager::ThemePtr theme) { order.push_back("record " + theme->id); });
  ThemeManager::onThemeSelectedChanged.Add([&](const std::string& id) { order.push_back("id " + id); });
  // One call passes a record and the other an id. Together they must raise exactly two events, so
  // neither form may fire both.
  ThemeManager::InvokeActionThemeSelected(ThemeManager::GetThemeItemData("Beach"));
  ThemeManager::InvokeActionThemeSelected(std::string("Beach"));
  EXPECT_EQ(order, (std::vector<std::string>{"record Beach", "id Beach"}));
  // Selecting previews; it does not equip.
  EXPECT_EQ(ThemeManager::CurrentTheme()->id, "Default");
}

TEST_F(ThemeManagerTest, CurrentThemeRolesFollowTheirIds) {
  struct Case {
    std::string id;
    bool winter;
    bool pool;
  };
  // Three ids count as winter and one as the pool; no theme here is both.
  const Case cases[] = {{"Default", false, false},        {"Winter", true, false},
                        {"Christmas_House", true, false}, {"Christmas_Frozen", true, false},
                        {"theme_waterpark", false, true}, {"Beach", false, false}};
  // With no catalogue there is no current theme, and both questions must still answer false.
  EXPECT_FALSE(ThemeManager::IsWinterTheme());
  EXPECT_FALSE(ThemeManager::IsCurrentThemeSwimmingPool());
  LoadBuiltInCatalogue();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    ThemeManager::SetCurrentTheme(c.id);
    EXPECT_EQ(ThemeManager::IsWinterTheme(), c.winter);
    EXPECT_EQ(ThemeManager::IsCurrentThemeSwimmingPool(), c.pool);
  }
}

TEST_F(ThemeManagerTest, UnlocksAndAvailabilityAreStoredAtOnce) {
  LoadBuiltInCatalogue();
  EXPECT_FALSE(ThemeManager::IsThemeUnlocked("Winter"));
  ThemeManager::SetAvailableTheme("Winter");
  // The key is a fixed prefix with the theme's id joined straight on. Changing either part would
  // lose the flags players already have.
  EXPECT_EQ(Prefs::GetInt("Available.New.RewardThemeWinter", 0), 1);
  EXPECT_TRUE(ThemeManager::IsAvailableTheme("Winter"));
  EXPECT_FALSE(ThemeManager::IsAvailableTheme("Beach"));

  ThemeManager::UnlockTheme("Winter");
  const ThemeManager::ExtraParams params{{"event_name", "winter_fest"}, {"unlock_type", "event_reward"}};
  ThemeManager::UnlockThemes({"Spring", "Beach"}, &params);
  ThemeManager::UnlockTheme(std::vector<std::string>{"Christmas_House"});
  // A reward may name a theme a later update brings; the unlock waits for it.
  ThemeManager::UnlockTheme("theme_later", nullptr);

  Relaunch();
  // The catalogue has not been loaded since the relaunch, so ownership is answered from the stored
  // flags alone, even for theme_later, which no list contains.
  for (const char* id : {"Winter", "Spring", "Beach", "Christmas_House", "theme_later"}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(Prefs::GetInt(std::string("itemUnlocked.") + id, 0), 1);
    EXPECT_TRUE(ThemeManager::IsThemeUnlocked(id));
  }
  EXPECT_EQ(Prefs::GetInt("Available.New.RewardThemeWinter", 0), 1);
  EXPECT_FALSE(ThemeManager::IsThemeUnlocked("theme_waterpark"));
  // The shop reads the same flag.
  LoadBuiltInCatalogue();
  EXPECT_TRUE(ShopManager::IsItemUnlockedInData(*ThemeManager::GetThemeItemData("Winter")));
  EXPECT_FALSE(ShopManager::IsItemUnlockedInData(*ThemeManager::GetThemeItemData("theme_waterpark")));
  // The setting overrides the missing flag: this theme was still locked two checks earlier.
  SettingManager::SetBool(SettingManager::SettingName::UnlockAllItems, true);
  EXPECT_TRUE(ThemeManager::IsThemeUnlocked("theme_waterpark"));
}

TEST_F(ThemeManagerTest, VisibilityFollowsKindSwitchAndOwnership) {
  struct Case {
    const char* id;
    ItemUnlockType kind;
    bool enabled;
    bool owned;
    bool visible;
  };
  // Owning a theme keeps it visible after it is switched off, but NotAvailable hides it whether
  // owned or not.
  const Case cases[] = {
      {"on", ItemUnlockType::Currency, true, false, true},
      {"off", ItemUnlockType::Currency, false, false, false},
      {"off_owned", ItemUnlockType::Currency, false, true, true},
      {"soon", ItemUnlockType::NotAvailable, true, false, false},
      {"soon_owned", ItemUnlockType::NotAvailable, true, true, false},
  };
  std::vector<ThemeItemData> themes;
  for (const Case& c : cases) {
    themes.push_back(MakeTheme(c.id, c.kind, c.enabled));
    // The flag is written directly, so this table does not depend on UnlockTheme working.
    if (c.owned) Prefs::SetInt(std::string("itemUnlocked.") + c.id, 1);
  }
  AddThemes(themes);
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(ThemeManager::IsThemeVisible(*ThemeManager::GetThemeItemData(c.id)), c.visible);
    if (c.visible) expected.push_back(c.id);
  }
  // Both lists keep the catalogue's order, here "on" and then "off_owned".
  EXPECT_EQ(Ids(ThemeManager::GetListThemeItemData()), expected);
  EXPECT_EQ(Ids(ThemeManager::GetListThemeItemDataWithoutEventTheme()), expected);
}

TEST_F(ThemeManagerTest, ListsByIdsAndTheComingSoonTheme) {
  LoadBuiltInCatalogue();
  // The result follows the order asked for, repeats included, and drops an id that has no record.
  // It can therefore be shorter than the request.
  EXPECT_EQ(Ids(ThemeManager::GetListThemeByListIds({"Winter", "theme_none", "Winter", "Beach"})),
            (std::vector<std::string>{"Winter", "Winter", "Beach"}));
  ASSERT_NE(ThemeManager::GetComingSoonTheme(), nullptr);
  EXPECT_EQ(ThemeManager::GetComingSoonTheme()->id, "CommingSoon");
  // Both lookups must return the same shared record, not equal copies, or a change made through
  // one would not show in the other.
  EXPECT_EQ(ThemeManager::GetThemeDataById("Spring"), ThemeManager::GetThemeItemData("Spring"));
}

TEST_F(ThemeManagerTest, ThemeButtonNeedsAnotherThemeMoreResultsThanIntroductionsAndTheSkinsTutorial) {
  struct Case {
    const char* name;
    bool otherVisible;
    bool otherAvailable;
    int introduced;
    int results;
    bool tutorialPassed;
    bool enabled;
  };
  // The first two rows show that a visible theme or an available one is enough. The count has to
  // be strictly higher: 1 result beats 0 introductions, while 2 against 2 does not.
  const Case cases[] = {
      {"all hold", true, false, 0, 1, true, true},
      {"other theme only available", false, true, 0, 1, true, true},
      {"only the default", false, false, 0, 1, true, false},
      {"as many introductions as results", true, false, 2, 2, true, false},
      {"no result yet", true, false, 0, 0, true, false},
      {"tutorial not passed", true, false, 0, 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The relaunch empties the catalogue but preferences outlive it, so they are deleted as well;
    // otherwise flags from one case would decide the next.
    Relaunch();
    Prefs::DeleteAll();
    // The other theme is switched off, so only the case's flags make it count.
    AddThemes({MakeTheme("Default"), MakeTheme("Winter", ItemUnlockType::RoomReward, c.otherVisible)});
    if (c.otherAvailable) ThemeManager::SetAvailableTheme("Winter");
    Prefs::SetInt("eventCount.song_introduce_skin", c.introduced);
    Prefs::SetInt("eventCount.song_result", c.results);
    if (c.tutorialPassed) Prefs::SetInt("Tutorial_Skins", 1);
    EXPECT_EQ(ThemeManager::IsEnableThemeButton(), c.enabled);
  }
}

TEST_F(ThemeManagerTest, EventPicksAreUnownedThemesOtherThanTheDefault) {
  LoadBuiltInCatalogue();
  ThemeManager::UnlockTheme("Winter");
  ThemeManager::UnlockTheme("Beach");
  // A fixed seed makes the draws repeatable, so the check on how many different themes appear
  // cannot fail by chance.
  engine::Random::SetSeed(7);
  // Eight built-in themes less Default and the two just unlocked leave these five. CommingSoon is
  // among them, so being unavailable does not rule a theme out.
  const std::set<std::string> candidates{"Spring", "theme_waterpark", "Christmas_House", "Christmas_Frozen",
                                         "CommingSoon"};
  const auto picks = ThemeManager::GetListRandomThemeForEvent();
  // The list has a fixed length of 20 and draws from five themes, so repeats are normal and
  // callers must expect them.
  ASSERT_EQ(picks.size(), 20u);
  std::set<std::string> seen;
  for (const auto& pick : picks) {
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(candidates.count(pick->id), 1u) << pick->id;
    seen.insert(pick->id);
  }
  // Twenty uniform picks among five cover more than one of them.
  EXPECT_GT(seen.size(), 1u);
  for (int i = 0; i < 50; ++i) {
    const auto pick = ThemeManager::GetRandomThemeForEvent();
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(candidates.count(pick->id), 1u) << pick->id;
  }

  // Once everything counts as owned there are no candidates: a single pick is null, and the list
  // is empty, not twenty nulls.
  SettingManager::SetBool(SettingManager::SettingName::UnlockAllItems, true);
  EXPECT_EQ(ThemeManager::GetRandomThemeForEvent(), nullptr);
  EXPECT_TRUE(ThemeManager::GetListRandomThemeForEvent().empty());
}

TEST_F(ThemeManagerTest, ContentUpdateAddsOnlyNewIdsKeepingTheFirstRecord) {
  LoadBuiltInCatalogue();
  const auto winter = ThemeManager::GetThemeItemData("Winter");
  // Its kind differs from the built-in record and the old pointer is compared below, so either
  // replacing or overwriting the record would be noticed.
  ThemeItemData copy = MakeTheme("Winter", ItemUnlockType::Currency);
  // Only the first Autumn gets in. The others are an id already loaded, an id repeated within the
  // same update and a record with no id.
  AddThemes({copy, MakeTheme("Autumn"), MakeTheme("Autumn", ItemUnlockType::Ads), MakeTheme("")});

  const auto ids = Ids(ThemeManager::ListThemeData.value());
  EXPECT_EQ(std::count(ids.begin(), ids.end(), "Winter"), 1);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), "Autumn"), 1);
  EXPECT_EQ(ids.back(), "Autumn");
  EXPECT_EQ(ThemeManager::GetThemeItemData("Winter"), winter);
  EXPECT_EQ(ThemeManager::GetThemeItemData("Autumn")->unlockType, ItemUnlockType::Free);
  // Once for Winter and once for the second Autumn; the record with no id has its own message.
  EXPECT_EQ(host->log().Count("already in the catalogue; keeping the first"), 2);
  EXPECT_TRUE(host->log().Contains("has no id"));
  EXPECT_EQ(Ids(ThemeManager::GetListThemeByListIds({"Winter"})), std::vector<std::string>{"Winter"});
}

TEST_F(ThemeManagerTest, OwnedThemesKeepNoBadge) {
  AddThemes({MakeTheme("Default"), MakeTheme("Spring", ItemUnlockType::Currency, true, 800),
             MakeTheme("Beach", ItemUnlockType::Ads, true, 5), MakeTheme("Winter", ItemUnlockType::RoomReward)});
  // With 1000 coins Spring's price of 800 is covered. Together with Beach, unlocked by ads, and
  // Winter, marked available, that makes the three badges expected below.
  CurrencyManager::AddCurrency(CurrencyType::Coin, 1000, false, CurrencyEarnLocation::command);
  ThemeManager::SetAvailableTheme("Winter");
  EXPECT_EQ(ThemeManager::CountNotificationTheme(), 3);

  ThemeManager::UnlockTheme("Spring");
  ThemeManager::UnlockTheme("Beach");
  // Winter is left, since owning a theme removes its badge even though its price or availability
  // has not changed.
  EXPECT_EQ(ThemeManager::CountNotificationTheme(), 1);
  ThemeManager::UnlockTheme("Winter");
  EXPECT_EQ(ThemeManager::CountNotificationTheme(), 0);
}

// The launch with built-in records that are missing or broken.
class ThemeRecordsTest : public ThemeManagerTest {
 protected:
  // The assets path is shared by the whole process, so it must not keep pointing at this test's
  // folder. The base class finishes first, while the path is still in place.
  void TearDown() override {
    ThemeManagerTest::TearDown();
    engine::Paths::SetAssetsPath("");
  }
  // Null means no list file at all. Nothing is deleted here, so a null after a text would still
  // find the earlier file; that is why the table below starts with it.
  void UseThemeList(const std::string* text) {
    std::filesystem::create_directories(assets / "Resources/Data");
    if (text) engine::Files::WriteTextAtomic(assets / "Resources/Data/ThemeItemData.json", *text);
    engine::Paths::SetAssetsPath(assets.path());
  }
  TempFolder assets;
};

TEST_F(ThemeRecordsTest, UnusableThemeListLeavesAnEmptyCatalogueAndStoresNothing) {
  const std::string notJson = "{\"listItems\": [";
  const std::string list = "[]";
  const std::string other = "{\"items\": []}";
  // In order: no file, text cut off in the middle, an array where an object is expected, and an
  // object without "listItems".
  const std::string* cases[] = {nullptr, &notJson, &list, &other};
  for (const std::string* text : cases) {
    SCOPED_TRACE(text ? *text : "(missing)");
    UseThemeList(text);
    Relaunch();
    ThemeManager::Initialize();
    // There is no list to wait for, so a fixed five frames give the load time to fail.
    host->Step(5);
    EXPECT_TRUE(host->log().Contains("Can not load Theme Item Data"));
    EXPECT_TRUE(ThemeManager::ListThemeData.empty());
    EXPECT_EQ(ThemeManager::CurrentTheme(), nullptr);
    EXPECT_FALSE(ThemeManager::IsWinterTheme());
    EXPECT_FALSE(ThemeManager::IsCurrentThemeSwimmingPool());
    EXPECT_EQ(ThemeManager::GetRandomThemeForEvent(), nullptr);
    EXPECT_FALSE(Prefs::HasKey("currentTheme"));
    // The component asset is missing here too: the outline stays white.
    EXPECT_EQ(ThemeManager::outlineColorDefault.value(), engine::Color::White());
    EXPECT_TRUE(ThemeManager::defaultThemeDataAssets.empty());
  }
}

TEST_F(ThemeRecordsTest, BadRecordsAreLeftOutAndTheRestLoads) {
  // Just the first and last records can be used. The others have a number as id, no id, and plain
  // text in place of a record.
  const std::string text = R"({"listItems": [
      {"id": "Default", "unlockType": 0},
      {"id": 12, "unlockType": 1},
      {"unlockType": 2},
      "not a record",
      {"id": "Winter", "unlockType": "RoomReward", "enabled": true}
  ]})";
  // Stored first, to show that bad neighbours in the list do not cost the player a valid choice.
  Prefs::SetString("currentTheme", "Winter");
  UseThemeList(&text);
  Relaunch();
  ThemeManager::Initialize();
  ASSERT_TRUE(host->StepUntil([] { return !ThemeManager::ListThemeData.empty(); }, 10));
  EXPECT_EQ(Ids(ThemeManager::ListThemeData.value()), (std::vector<std::string>{"Default", "Winter"}));
  // A field of the wrong kind keeps its default; the stored choice survives.
  EXPECT_EQ(ThemeManager::GetThemeItemData("Winter")->unlockType, ItemUnlockType::Free);
  EXPECT_EQ(ThemeManager::CurrentTheme()->id, "Winter");
  // Three records are left out but only two lines are expected: the entry that is not a record is
  // dropped without this message.
  EXPECT_EQ(host->log().Count("has no id"), 2);
}

}  // namespace
