/*
 * Checks notification badges: the stored flags that mark an item as cleared or added, the count
 * for each kind, and how a badge turns that count into a visible picture and number. Counts come
 * through static hooks, which the first fixture fills with plain numbers and the second with the
 * game's real counting functions. A badge counts when it is enabled and again when UpdateAll or an
 * update of its own kind is raised. Changing a count or a flag alone is therefore not enough, and
 * the tests raise an update before reading a badge that is already showing.
 */
#include "ui/base/NotificationCount.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "economy/ScoresManager.h"
#include "economy/ShopTestKit.h"
#include "engine/GameObject.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "shell/startup/NotificationWiring.h"
#include "songs/SongInfo.h"
#include "songs/SongManager.h"
#include "support/GameTest.h"
#include "tower/BuildingManager.h"

using engine::GameObject;
using engine::PlayerPrefs;

namespace {

class NotificationCountTest : public testsupport::GameTest {
 protected:
  // A badge as the scenes hold it: the component on a holder, the badge picture with its number
  // below it. The holder starts inactive so the fields are in place when it wakes.
  NotificationCount* MakeBadge(NotificationType type, const std::string& category = {}, bool showNumber = true) {
    GameObject* holder = GameObject::CreateWith<engine::RectTransform>("Badge holder");
    holder->SetActive(false);
    GameObject* badge = GameObject::CreateWith<engine::RectTransform>("Badge", holder);
    auto* number = GameObject::CreateWith<engine::RectTransform>("Number", badge)->AddComponent<engine::Text>();
    auto* count = holder->AddComponent<NotificationCount>();
    count->type = type;
    count->songCategory = category;
    count->showNumber = showNumber;
    count->badge = badge;
    count->number = number;
    holder->SetActive(true);
    host->Step();
    return count;
  }
  // Looks at the badge picture and not at its holder, so the answer stays the last one the
  // component gave even when the holder is disabled.
  static bool Shown(const NotificationCount* count) { return count->badge->activeSelf(); }
  static std::string Number(const NotificationCount* count) { return count->number->text(); }

  // Counts the tests set by hand.
  struct Counts {
    int characters = 0;
    int foods = 0;
    bool dailyReward = false;
    int newSongs = 0;
    // Raised by the countNewSongs hook on each call, so a test can tell whether the catalogue was
    // counted again.
    int newSongsRecounts = 0;
    // Separate from newSongs so that a test can give the two different values and see which one a
    // badge took.
    int lastNewSongTotal = 0;
    int themes = 0;
    int building = 0;
  };
  // The hooks read counts when they are called, so a test can assign new counts later without
  // registering again. They capture this fixture and must not be called once it is gone.
  void UseCounts() {
    NotificationCount::Hooks& hooks = NotificationCount::hooks;
    hooks.characters = [this] { return counts.characters; };
    hooks.foods = [this] { return counts.foods; };
    hooks.dailyRewardAvailable = [this] { return counts.dailyReward; };
    hooks.countNewSongs = [this] {
      ++counts.newSongsRecounts;
      return counts.newSongs;
    };
    hooks.lastNewSongTotal = [this] { return counts.lastNewSongTotal; };
    hooks.newSongsInCategory = [](const std::string& category) { return category == "Pop" ? 2 : 0; };
    hooks.themes = [this] { return counts.themes; };
    hooks.building = [this] { return counts.building; };
  }

  Counts counts;
};

// ---- The stored flags ----

TEST_F(NotificationCountTest, ClearingTwiceWritesAndSavesOnceAndSetBringsTheBadgeBack) {
  EXPECT_FALSE(NotificationCount::IsNotificationCleared(NotificationType::NewSongs, "s1"));
  NotificationCount::ClearNotification(NotificationType::NewSongs, "s1");
  // The key is made of the flag, the kind and the item id, so the same id under another kind has
  // its own entry.
  EXPECT_EQ(PlayerPrefs::GetInt("notificationCleared.NewSongs.s1", 0), 1);
  EXPECT_TRUE(NotificationCount::IsNotificationCleared(NotificationType::NewSongs, "s1"));

  // An unsaved change stays unsaved through a second clear: nothing was written or saved.
  PlayerPrefs::SetInt("probe", 1);
  NotificationCount::ClearNotification(NotificationType::NewSongs, "s1");
  NotificationCount::RemoveNotification(NotificationType::NewSongs, "s1");
  EXPECT_TRUE(PlayerPrefs::store()->dirty());

  // Other kinds and items are apart.
  EXPECT_FALSE(NotificationCount::IsNotificationCleared(NotificationType::Theme, "s1"));
  EXPECT_FALSE(NotificationCount::IsNotificationCleared(NotificationType::NewSongs, "s2"));

  // Setting the notification deletes the key instead of storing 0, and saves. That save also
  // covers the pending probe value, so the store is no longer dirty.
  NotificationCount::SetNotification(NotificationType::NewSongs, "s1");
  EXPECT_FALSE(PlayerPrefs::HasKey("notificationCleared.NewSongs.s1"));
  EXPECT_FALSE(PlayerPrefs::store()->dirty());
}

TEST_F(NotificationCountTest, AddedFlagsAreStoredOnceAndSurviveARelaunch) {
  EXPECT_FALSE(NotificationCount::CheckAddNotification(NotificationType::Building, "F02"));
  NotificationCount::AddNotification(NotificationType::Building, "F02");
  PlayerPrefs::SetInt("probe", 1);
  NotificationCount::AddNotification(NotificationType::Building, "F02");
  // The probe left the store unsaved, and a second save would have cleared that state. Still being
  // dirty shows that adding the same flag again saved nothing.
  EXPECT_TRUE(PlayerPrefs::store()->dirty());
  NotificationCount::ClearNotification(NotificationType::Character, "Brown_Cat");

  // What is read from here on has to come from the saved preferences.
  Relaunch();
  EXPECT_EQ(PlayerPrefs::GetInt("notificationAdded.Building.F02", 0), 1);
  EXPECT_TRUE(NotificationCount::CheckAddNotification(NotificationType::Building, "F02"));
  // Added and cleared are separate flags: adding the floor does not mark it as cleared.
  EXPECT_FALSE(NotificationCount::IsNotificationCleared(NotificationType::Building, "F02"));
  EXPECT_TRUE(NotificationCount::IsNotificationCleared(NotificationType::Character, "Brown_Cat"));
}

// ---- Counts of each kind ----

TEST_F(NotificationCountTest, EachKindCountsFromItsCatalogue) {
  // The shop's expected 3 is characters plus foods, 2 + 1, and the daily reward's true counts as
  // 1. The last four kinds in the list have no hook here, so they stay at 0 whatever these numbers
  // are.
  counts = {.characters = 2, .foods = 1, .dailyReward = true, .newSongs = 4, .themes = 5, .building = 1};
  UseCounts();
  struct Case {
    NotificationType type;
    std::string category;
    int expected;
  };
  const std::vector<Case> cases = {
      {NotificationType::Character, "", 2},
      {NotificationType::Shop, "", 3},
      {NotificationType::Food, "", 1},
      {NotificationType::DailyReward, "", 1},
      {NotificationType::NewSongs, "", 4},
      {NotificationType::SongCategory, "Pop", 2},
      {NotificationType::SongCategory, "Rock", 0},
      {NotificationType::Theme, "", 5},
      {NotificationType::Building, "", 1},
      {NotificationType::Achievement, "", 0},
      {NotificationType::Song, "", 0},
      {NotificationType::Accessories, "", 0},
      {NotificationType::RoomReward, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToText(c.type) + " " + c.category);
    EXPECT_EQ(NotificationCount::CountOf(c.type, c.category), c.expected);
  }
  counts.dailyReward = false;
  EXPECT_EQ(NotificationCount::CountOf(NotificationType::DailyReward), 0);
}

TEST_F(NotificationCountTest, WithoutRegisteredCountsEveryKindIsZero) {
  // Walks the kinds by number up to RoomReward, so a kind placed after that one would not be
  // covered. With no hook registered, a count must come out as 0 and not call an empty function.
  for (int kind = 0; kind <= static_cast<int>(NotificationType::RoomReward); ++kind) {
    EXPECT_EQ(NotificationCount::CountOf(static_cast<NotificationType>(kind), "Pop"), 0) << kind;
  }
}

// ---- The badge ----

TEST_F(NotificationCountTest, ABadgeShowsItsCountWhenAboveZeroAndHidesTheNumberWhenAsked) {
  counts = {.characters = 2, .foods = 1};
  UseCounts();
  NotificationCount* shop = MakeBadge(NotificationType::Shop);
  EXPECT_TRUE(Shown(shop));
  EXPECT_EQ(Number(shop), "3");
  EXPECT_TRUE(shop->number->gameObject()->activeSelf());

  NotificationCount* achievement = MakeBadge(NotificationType::Achievement);
  EXPECT_FALSE(Shown(achievement));
  EXPECT_EQ(achievement->GetNotificationCount(), 0);

  // With showNumber off the picture still appears for a count of 2; just the number object is
  // switched off.
  NotificationCount* quiet = MakeBadge(NotificationType::Character, {}, false);
  EXPECT_TRUE(Shown(quiet));
  EXPECT_FALSE(quiet->number->gameObject()->activeSelf());

  // Emptying the counts changes no badge until UpdateAll runs. The number is then rewritten to "0"
  // even though the picture is hidden.
  counts = {};
  NotificationCount::UpdateAll();
  EXPECT_FALSE(Shown(shop));
  EXPECT_EQ(Number(shop), "0");
  EXPECT_FALSE(Shown(quiet));
  EXPECT_FALSE(Shown(achievement));

  // Forces the picture on although the count is still 0, so showing by hand does not depend on the
  // count.
  shop->ShowNotification(true);
  EXPECT_TRUE(Shown(shop));
}

TEST_F(NotificationCountTest, ATypeRecountReachesOnlyThatKindAndNewSongsTakeTheLastTotal) {
  counts = {.newSongs = 2, .themes = 1};
  UseCounts();
  NotificationCount* theme = MakeBadge(NotificationType::Theme);
  NotificationCount* songs = MakeBadge(NotificationType::NewSongs);
  // This first value comes from the counting hook, which a badge uses when it wakes.
  EXPECT_EQ(Number(songs), "2");

  counts.themes = 4;
  // The theme count is already 4, but a food update must leave the theme badge at its old 1.
  NotificationCount::UpdateByNotificationType(NotificationType::Food);
  EXPECT_EQ(Number(theme), "1");
  NotificationCount::UpdateByNotificationType(NotificationType::Theme);
  EXPECT_EQ(Number(theme), "4");

  // The catalogue raises this recount after counting; counting again would raise it once more.
  const int recounts = counts.newSongsRecounts;
  counts.lastNewSongTotal = 7;
  NotificationCount::UpdateByNotificationType(NotificationType::NewSongs);
  // The number 7 can only come from the last total, as the counting hook would still give 2. The
  // unchanged recount tally confirms that it was not called.
  EXPECT_EQ(Number(songs), "7");
  EXPECT_EQ(counts.newSongsRecounts, recounts);
}

TEST_F(NotificationCountTest, ASongCategoryBadgeFollowsItsCategory) {
  UseCounts();
  NotificationCount* badge = MakeBadge(NotificationType::SongCategory, "Rock");
  EXPECT_FALSE(Shown(badge));
  // The new category is followed by an explicit UpdateCount, after which the badge goes from
  // Rock's 0 to Pop's 2.
  badge->SetSongCategoryNotificationCount("Pop");
  badge->UpdateCount();
  EXPECT_EQ(Number(badge), "2");
  EXPECT_TRUE(Shown(badge));
}

// The home menu's new-songs badge is hidden while the song list clears songs; when the menu
// comes back it must not show the count from before.
TEST_F(NotificationCountTest, ADisabledBadgeIgnoresRecountsAndRecountsWhenEnabledAgain) {
  counts = {.newSongs = 3, .lastNewSongTotal = 3};
  UseCounts();
  NotificationCount* menuBadge = MakeBadge(NotificationType::NewSongs);
  EXPECT_EQ(Number(menuBadge), "3");

  menuBadge->gameObject()->SetActive(false);
  // Both new-song values change to 1, so whichever source an update used, a badge still listening
  // would stop showing 3.
  counts = {.newSongs = 1, .lastNewSongTotal = 1};
  NotificationCount::UpdateAll();
  NotificationCount::UpdateByNotificationType(NotificationType::NewSongs);
  EXPECT_EQ(Number(menuBadge), "3");

  // A third value tells a fresh count from the ignored ones: 3 would be stale and 1 would come
  // from the skipped updates. No frame is stepped after enabling, so the recount happens within
  // SetActive itself.
  counts = {.newSongs = 0, .lastNewSongTotal = 0};
  menuBadge->gameObject()->SetActive(true);
  EXPECT_EQ(Number(menuBadge), "0");
  EXPECT_FALSE(Shown(menuBadge));
}

// ---- The registered counts ----

class NotificationWiringTest : public NotificationCountTest {
 protected:
  // Registers the real counting functions after the base set-up, so tests on this fixture load
  // game data and do not call UseCounts.
  void SetUp() override {
    NotificationCountTest::SetUp();
    WireNotificationCounts();
  }
  // The id is what a cleared flag is stored under. The song is shared, so one object can stand in
  // the full list and in its category.
  static SongRef NewSong(const std::string& id, const std::string& category) {
    auto song = std::make_shared<SongInfo>();
    song->id = id;
    song->category = category;
    song->enabled = true;
    song->isNewSong = true;
    return song;
  }
};

TEST_F(NotificationWiringTest, AShopBadgeCountsUnlockableCatsAndFoods) {
  // Two cats and one food, each unlocked by ads, give the shop badge 2 + 1 = 3 and the character
  // badge 2.
  shoptest::LoadCatalogue({shoptest::Cat("a", ItemUnlockType::Ads), shoptest::Cat("b", ItemUnlockType::Ads)},
                          {shoptest::Food("f", ItemUnlockType::Ads)});
  NotificationCount* shop = MakeBadge(NotificationType::Shop);
  NotificationCount* cats = MakeBadge(NotificationType::Character);
  EXPECT_EQ(Number(shop), "3");
  EXPECT_EQ(Number(cats), "2");

  NotificationCount::ClearNotification(NotificationType::Character, "a");
  NotificationCount::ClearNotification(NotificationType::Character, "b");
  NotificationCount::ClearNotification(NotificationType::Food, "f");
  NotificationCount::UpdateAll();
  EXPECT_FALSE(Shown(shop));
  EXPECT_FALSE(Shown(cats));
}

TEST_F(NotificationWiringTest, NewSongBadgesCountTheCatalogueAndItsCategories) {
  SongManager::ListSongData = {NewSong("n1", "Pop"), NewSong("n2", "Pop"), NewSong("n3", "Rock")};
  // The categories hold the same song objects as the full list, so clearing one id lowers both its
  // category's count and the total.
  SongManager::ListSongDataByCategories.value() = {
      {"Pop", {SongManager::ListSongData->at(0), SongManager::ListSongData->at(1)}},
      {"Rock", {SongManager::ListSongData->at(2)}}};
  NotificationCount* all = MakeBadge(NotificationType::NewSongs);
  NotificationCount* pop = MakeBadge(NotificationType::SongCategory, "Pop");
  EXPECT_EQ(Number(all), "3");
  // Waking the new-songs badge ran the catalogue's count, which also left its result in this
  // total.
  EXPECT_EQ(SongManager::totalNewSong, 3);
  EXPECT_EQ(Number(pop), "2");

  // A song cell clears its song and asks for the category recount; the catalogue's recount
  // reaches the new-songs badge.
  NotificationCount::ClearNotification(NotificationType::NewSongs, "n1");
  NotificationCount::UpdateByNotificationType(NotificationType::SongCategory);
  EXPECT_EQ(Number(pop), "1");
  // Clearing n1 and updating the categories does not touch this badge. It keeps 3 until the
  // catalogue itself counts again.
  EXPECT_EQ(Number(all), "3");
  // Counts n2 and n3 and raises the new-songs update, from which the badge takes the stored total
  // of 2.
  SongManager::CountNotificationNewSong();
  EXPECT_EQ(Number(all), "2");
}

TEST_F(NotificationWiringTest, TheDailyRewardHasNothingToClaimYet) {
  NotificationCount* daily = MakeBadge(NotificationType::DailyReward);
  EXPECT_FALSE(Shown(daily));
  EXPECT_EQ(NotificationCount::CountOf(NotificationType::Theme), 0);
}

TEST_F(NotificationWiringTest, TheTowerBadgeShowsAnOpenUnvisitedFloorAboveTheFirst) {
  struct Case {
    const char* name;
    std::vector<FloorMetadata> floors;
    int stars;
    std::vector<std::string> visited;
    int expected;
  };
  // A floor is written as id, stars needed and enabled. Having exactly the needed stars opens it:
  // 10 of 10 gives 1, while 9 gives 0. The result is a yes or no and not a tally, so F02 and F03
  // both open still give 1.
  const std::vector<Case> cases = {
      {"no rules", {}, 50, {}, 0},
      {"the first floor never counts", {{"F01", 0, true}}, 50, {}, 0},
      {"an open floor above", {{"F01", 0, true}, {"F02", 10, true}}, 10, {}, 1},
      {"too few stars", {{"F01", 0, true}, {"F02", 10, true}}, 9, {}, 0},
      {"a disabled floor", {{"F01", 0, true}, {"F02", 10, false}}, 50, {}, 0},
      {"already visited", {{"F01", 0, true}, {"F02", 10, true}}, 50, {"F02"}, 0},
      {"two open floors still give one", {{"F01", 0, true}, {"F02", 5, true}, {"F03", 8, true}}, 50, {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BuildingManager::towerMetadata = c.floors;
    // Wipes the stars and visited floors of the case before. Without it the 9 stars would be added
    // to earlier ones and F02 would open, so this has to come before the stars are added.
    PlayerPrefs::DeleteAll();
    ScoresManager::AddTotalStar(c.stars);
    // A visit is recorded as a cleared Building notification under the floor's id, which is what
    // takes F02 out of the count.
    for (const std::string& id : c.visited) NotificationCount::ClearNotification(NotificationType::Building, id);
    EXPECT_EQ(NotificationCount::CountOf(NotificationType::Building), c.expected);
  }
}

}  // namespace
