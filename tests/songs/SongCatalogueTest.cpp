/*
 * Tests the song catalogue from launch to later changes: how it orders and groups songs, picks the
 * current one, applies a control document, stores unlocks and suggests songs. The catalogue is
 * static and reads its list at launch, so settings, stored values, pending links and resource
 * files have to be in place before Launch or StartCatalogue. Control documents and content updates
 * then change the running catalogue. Most lists are compared by their ids in order, because the
 * order is what these operations decide.
 */
#include <gtest/gtest.h>

#include "economy/ScoresManager.h"
#include "engine/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "shell/DeepLinkManager.h"
#include "shell/GameSystem.h"
#include "shell/SettingManager.h"
#include "songs/CatalogueFixture.h"
#include "songs/SongDocuments.h"
#include "ui/base/NotificationCount.h"

using catalogue_test::CatalogueTest;
using catalogue_test::Song;
using nlohmann::json;
using Setting = SettingManager::SettingName;

namespace {

// Song takes an id and an index, then optionally a category, an unlock word and a price; without a
// category the song ends up in "Vidovi". The indexes 2, 0, 1 are out of order on purpose, so that
// sorting shows.
json ThreeSongs() {
  return {{"listSongs", {Song("a", 2), Song("b", 0, "Pop"), Song("c", 1)}}};
}

// Adds version 7, the one the catalogue accepts in these tests, unless the body brings its own
// list. A test of a missing or different version has to build its text without this helper or pass
// "versions" itself.
std::string Control(json body) {
  if (!body.contains("versions")) body["versions"] = {7};
  return body.dump();
}

}  // namespace

TEST_F(CatalogueTest, LaunchSortsByIndexFilesCategoriesAndDefaultsTheCategoryNames) {
  SettingManager::SetBool(Setting::TutorialPassed, true);
  Launch(ThreeSongs());
  EXPECT_TRUE(SongManager::IsInitialized());
  // Indexes 0, 1, 2 belong to b, c, a. Categories follow the sorted songs, so "Pop" comes before
  // "Vidovi", and "Test" and "Local" are there although no song uses them.
  EXPECT_EQ(Ids(SongManager::GetListSongs()), (std::vector<std::string>{"b", "c", "a"}));
  EXPECT_EQ(SongManager::CATEGORY_DEFAULT, "Vidovi");
  EXPECT_EQ(SongManager::_listCategories, (std::vector<std::string>{"Pop", "Vidovi", "Test", "Local"}));
  EXPECT_EQ(Ids(*SongManager::GetListSongByCategory("Vidovi")), (std::vector<std::string>{"c", "a"}));
  EXPECT_EQ(SongManager::GetListSongByCategory("Nope"), nullptr);
  // With the tutorial passed and no stored song, the first song in order becomes current and
  // brings its category along.
  ASSERT_TRUE(SongManager::GetCurrentSong());
  EXPECT_EQ(SongManager::GetCurrentSong()->id, "b");
  EXPECT_EQ(SongManager::SelectedCategory, "Pop");
}

TEST_F(CatalogueTest, BecomesReadyWhenTheBuiltInListIsMissingBrokenOrEmpty) {
  struct Case {
    const char* name;
    const char* text;  // null: no file at all
  };
  // The missing file has to come first, before the other cases write one.
  for (const Case& c : {Case{"missing", nullptr}, Case{"broken", "{\"listSongs\": [ {"}, Case{"empty", "{}"}}) {
    SCOPED_TRACE(c.name);
    if (c.text) WriteResource("Json/SongData_Config.json", c.text);
    StartCatalogue();
    EXPECT_EQ(SongManager::GetFirstSong(), nullptr);
    EXPECT_EQ(SongManager::GetCurrentSong(), nullptr);
    EXPECT_EQ(SongManager::GetFirstIndex(), 0);
    // Despite its name this can return null: with no songs at all there is nothing to fall back
    // on, so callers have to check.
    EXPECT_EQ(SongManager::GetCurrentSongNotNull(), nullptr);
    Relaunch();
  }
}

TEST_F(CatalogueTest, ForcedIndexBeyondItsCategoryIsAppended) {
  json far = Song("far", 9);
  far["isForceUpdateIndex"] = true;
  json first = Song("first", 1);
  first["isForceUpdateIndex"] = true;
  // Index 9 lies far past a category of four songs, so "far" goes to the end and leaves no gap,
  // while "first" takes place 1 between a and b.
  Launch({{"listSongs", {Song("a", 0), Song("b", 2), first, far}}});
  EXPECT_EQ(Ids(*SongManager::GetListSongByCategory("Vidovi")), (std::vector<std::string>{"a", "first", "b", "far"}));
}

TEST_F(CatalogueTest, TopOrderMovesSongsToTheFrontAndRenumbers) {
  Launch({{"listSongs", {Song("a", 0), Song("b", 1), Song("c", 2)}}});
  // The unknown "zzz" is passed over and takes up no place. Songs not named keep their order
  // behind the named ones, and the indexes are written anew as 0, 1, 2.
  SongManager::ApplySongControl(Control({{"topOrder", {"b", "a", "zzz"}}}));
  EXPECT_EQ(Ids(SongManager::GetListSongs()), (std::vector<std::string>{"b", "a", "c"}));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(SongManager::GetListSongs()[static_cast<size_t>(i)]->index, i);
  EXPECT_EQ(Ids(*SongManager::GetListSongByCategory("Vidovi")), (std::vector<std::string>{"b", "a", "c"}));
  EXPECT_TRUE(SongManager::songControlApplied);

  // Works on the order left by the first control: b, a, c without b leaves a, c, and b goes to the
  // end.
  SongManager::ApplySongControl(Control({{"bottomOrder", {"b"}}}));
  EXPECT_EQ(Ids(SongManager::GetListSongs()), (std::vector<std::string>{"a", "c", "b"}));
}

TEST_F(CatalogueTest, ControlForAnotherBuildOrEmptyTextIsNotApplied) {
  Launch(ThreeSongs());
  engine::Log::Capture log;
  // The list holds 1 and 2 but not 7, so the document is skipped as a whole and b stays in front.
  SongManager::ApplySongControl(json{{"versions", {1, 2}}, {"topOrder", {"a"}}}.dump());
  EXPECT_TRUE(log.Contains("Skip ApplySongControl due to version is not supported:7"));
  EXPECT_EQ(SongManager::GetListSongs().front()->id, "b");
  EXPECT_FALSE(SongManager::songControlApplied);
  // Built without Control, which would add the version: a document that names no versions is not
  // applied either.
  SongManager::ApplySongControl(json{{"topOrder", {"a"}}}.dump());
  EXPECT_FALSE(SongManager::songControlApplied);
  SongManager::ApplySongControl("");
  EXPECT_FALSE(SongManager::songControlApplied);
  // Broken text still counts as applied, and changes nothing.
  SongManager::ApplySongControl("{not json");
  EXPECT_TRUE(SongManager::songControlApplied);
  EXPECT_EQ(SongManager::GetListSongs().front()->id, "b");
}

TEST_F(CatalogueTest, ControlOverridesOnlyKnownWordsAndAddsNewSongsOnce) {
  Launch(ThreeSongs());
  // Song a has only known words and takes them all. For b the unlock word "Event" is not accepted,
  // and its price of 9 is dropped with it; "Extreme" is not a known level and leaves the level
  // empty.
  json overrides = json::array({
      {{"id", "a"}, {"unlockType", "Ads"}, {"price", 3}, {"level", "Hard"}},
      {{"id", "b"}, {"unlockType", "Event"}, {"price", 9}, {"level", "Extreme"}},
      {{"id", "c"}, {"fileAudio", "http://x/c.mp3"}, {"offlineAudio", false}},
  });
  json fresh = Song("n", 5);
  // Being listed under newSongs marks the song as new, even though its own record says false.
  fresh["isNewSong"] = false;
  SongManager::ApplySongControl(
      Control({{"songs", overrides}, {"newSongs", {fresh, Song("a", 0)}}, {"disabledSongs", {"c"}}}));
  const auto a = SongManager::GetSongById("a");
  const auto b = SongManager::GetSongById("b");
  const auto c = SongManager::GetSongById("c");
  EXPECT_EQ(a->unlockType, "Ads");
  EXPECT_EQ(a->price, 3);
  EXPECT_EQ(a->level, "Hard");
  EXPECT_EQ(b->unlockType, "Free");
  EXPECT_EQ(b->price, 0);
  EXPECT_EQ(b->level, "");
  EXPECT_EQ(c->fileAudio, "http://x/c.mp3");
  EXPECT_FALSE(c->offlineAudio);
  EXPECT_FALSE(c->enabled);
  // Song a also appears under newSongs but is already known, so it is neither added again nor
  // marked. That makes four songs in all, with one of them new.
  EXPECT_FALSE(a->isNewSong);
  ASSERT_TRUE(SongManager::GetSongById("n"));
  EXPECT_TRUE(SongManager::GetSongById("n")->isNewSong);
  EXPECT_EQ(SongManager::GetListSongs().size(), 4u);
  EXPECT_EQ(SongManager::totalNewSong, 1);
  EXPECT_EQ(SongManager::GetNumberNotificationByCategory("Vidovi"), 1);
  EXPECT_EQ(SongManager::GetNumberNotificationByCategory("All songs"), 0);

  // Applying it again adds nothing.
  SongManager::ApplySongControl(Control({{"newSongs", {fresh}}}));
  EXPECT_EQ(SongManager::GetListSongs().size(), 4u);
  NotificationCount::ClearNotification(NotificationType::NewSongs, "n");
  EXPECT_EQ(SongManager::CountNotificationNewSong(), 0);
}

TEST_F(CatalogueTest, UnlockStoresPriceAndReadsByWord) {
  Launch({{"listSongs",
           {Song("cur", 0, "Vidovi", "Currency", 200), Song("cheap", 1, "Vidovi", "Currency", 0),
            Song("ads", 2, "Vidovi", "Ads", 3)}}});
  auto cur = SongManager::GetSongById("cur");
  auto cheap = SongManager::GetSongById("cheap");
  auto ads = SongManager::GetSongById("ads");
  EXPECT_FALSE(cur->IsPlayable());
  SongManager::UnlockSong(cur, true, true);
  // The price paid is stored as the mark of the unlock. A price of 0 is stored as 1, so that the
  // value of an unlocked song is never zero.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("songUnlocked.cur"), 200);
  EXPECT_TRUE(cur->IsPlayable());
  SongManager::UnlockSong(cheap, false, false);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("songUnlocked.cheap"), 1);

  // For an "Ads" song the progress is measured against the price: 2 of 3 leaves it locked, and 3
  // of 3 unlocks it.
  SongManager::SetUnlockProgress("ads", 2);
  EXPECT_FALSE(SongManager::IsSongUnlocked(*ads));
  SongManager::SetUnlockProgress("ads", 3);
  EXPECT_TRUE(SongManager::IsSongUnlocked(*ads));

  SettingManager::SetBool(Setting::UnlockAllSongs, true);
  EXPECT_TRUE(SongManager::GetSongById("cheap")->IsPlayable());
}

TEST_F(CatalogueTest, ChangedUnlockWordNeitherRelocksABoughtSongNorUnlocksAdProgress) {
  Launch({{"listSongs", {Song("bought", 0, "Vidovi", "Currency", 200), Song("watched", 1, "Vidovi", "Ads", 3)}}});
  SongManager::UnlockSong(SongManager::GetSongById("bought"), false, false);
  SongManager::SetUnlockProgress("watched", 1);
  // Swaps the unlock words after each song has stored something. The 200 paid for "bought" still
  // counts as an unlock, though it is less than the new price of 500, and the one video of
  // "watched" does not count as a purchase.
  SongManager::ApplySongControl(Control({{"songs",
                                          {{{"id", "bought"}, {"unlockType", "Ads"}, {"price", 500}},
                                           {{"id", "watched"}, {"unlockType", "Currency"}, {"price", 100}}}}}));
  EXPECT_TRUE(SongManager::IsSongUnlocked(*SongManager::GetSongById("bought")));
  EXPECT_FALSE(SongManager::IsSongUnlocked(*SongManager::GetSongById("watched")));
}

TEST_F(CatalogueTest, UnlockTypeSplitsTheEventIdAndUnlockSendsFunnelEventsOnce) {
  Launch(ThreeSongs());
  // Funnel flags are stored once their event went out.
  GameSystem::FirebaseAvailable = true;
  auto a = SongManager::GetSongById("a");
  SongManager::UnlockRewardSong(a, "summer");
  // The event's id is stored together with the unlock type, and reading splits the two again.
  auto [type, eventId] = SongManager::GetUnlockType(*a);
  EXPECT_EQ(type, "EventReward");
  EXPECT_EQ(eventId, "summer");
  EXPECT_EQ(engine::PlayerPrefs::GetInt("fn_song_unlock_1"), 1);
  SongManager::UnlockSong(SongManager::GetSongById("b"), true, false);
  // The number in the key counts unlocks: the first song set flag 1 and this second one sets flag
  // 2.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("fn_song_unlock_2"), 1);
  SongManager::SetTemporaryUnlock(*a);
  // A temporary unlock takes precedence over the event reward already stored for the same song.
  EXPECT_EQ(SongManager::GetUnlockType(*a).first, "Temporary");
  EXPECT_EQ(SongManager::GetUnlockType(*SongManager::GetSongById("c")).first, "Free");
}

TEST_F(CatalogueTest, DeepLinkSongBecomesCurrentOnlyWhenPlayable) {
  json list = {{"listSongs", {Song("a", 0), Song("free", 1, "Pop"), Song("locked", 2, "Pop", "Currency", 50)}},
               {"tutorialSongs", {Song("tut", 0, "Tutorial")}}};
  // Has to be set before the launch, because the current song is chosen while the catalogue
  // starts.
  DeepLinkManager::PendingSongId = "free";
  Launch(list);
  EXPECT_EQ(SongManager::GetCurrentSong()->id, "free");
  EXPECT_EQ(SongManager::SelectedCategory, "Pop");
  EXPECT_FALSE(SongManager::isTutorial);

  Relaunch();
  // After the relaunch the assets path is set again, and the catalogue starts on the list that the
  // first launch used.
  engine::Paths::SetAssetsPath(assets.path());
  DeepLinkManager::PendingSongId = "locked";
  StartCatalogue();
  // The linked song costs 50 and is not unlocked, so the link is passed over. The tutorial has not
  // been passed, so its song becomes current and no category is selected.
  EXPECT_EQ(SongManager::GetCurrentSong()->id, "tut");
  EXPECT_TRUE(SongManager::isTutorial);
  EXPECT_EQ(SongManager::SelectedCategory, "");
}

TEST_F(CatalogueTest, StoredCurrentSongWinsOnceTheTutorialIsPassed) {
  SettingManager::SetBool(Setting::TutorialPassed, true);
  engine::PlayerPrefs::SetString("current_song", "c");
  Launch(ThreeSongs());
  EXPECT_EQ(SongManager::GetCurrentSong()->id, "c");
  SongManager::SetCurrentSong(SongManager::GetSongById("a"), true);
  EXPECT_EQ(engine::PlayerPrefs::GetString("current_song"), "a");
}

TEST_F(CatalogueTest, NextSongSkipsPlayedSongsAndStartsOverWhenAllWereSuggested) {
  SettingManager::SetBool(Setting::TutorialPassed, true);
  Launch({{"listSongs", {Song("a", 0), Song("b", 1), Song("c", 2)}}});
  // A recorded score of 0 is enough for a song to count as played, so the search begins at b.
  ScoresManager::RecordHighScore("a", 0);
  SongManager::FindNextSong();
  ASSERT_TRUE(SongManager::NextSong);
  EXPECT_EQ(SongManager::NextSong->id, "b");
  SongManager::MarkSongSuggested(*SongManager::NextSong);
  SongManager::FindNextSong();
  EXPECT_EQ(SongManager::NextSong->id, "c");
  SongManager::MarkSongSuggested(*SongManager::NextSong);
  SongManager::FindNextSong();
  // Both unplayed songs have been suggested by now, so the marks are cleared and the search starts
  // again at b; that is why c no longer counts as suggested. Once b and c have scores too, no song
  // is left and the result is null.
  EXPECT_EQ(SongManager::NextSong->id, "b");
  EXPECT_FALSE(SongManager::IsSongSuggested(*SongManager::GetSongById("c")));
  ScoresManager::RecordHighScore("b", 3);
  ScoresManager::RecordHighScore("c", 3);
  SongManager::FindNextSong();
  EXPECT_EQ(SongManager::NextSong, nullptr);
}

TEST_F(CatalogueTest, EventPicksComeFromLockedVidoviSongsOnly) {
  Launch({{"listSongs", {Song("a", 0), Song("ad", 1, "Vidovi", "Ads", 2), Song("pop", 2, "Pop", "Ads", 2)}}});
  // Song a is free and "pop" is in another category, which leaves one candidate. The list is still
  // filled to twenty by repeating it, so callers must expect duplicates; with no candidate it is
  // empty.
  EXPECT_EQ(SongManager::GetRandomSongForEvent()->id, "ad");
  const auto picks = SongManager::GetListRandomSongForEvent();
  EXPECT_EQ(picks.size(), 20u);
  for (const auto& p : picks) EXPECT_EQ(p->id, "ad");
  SongManager::UnlockSong(SongManager::GetSongById("ad"), false, false);
  EXPECT_TRUE(SongManager::GetListRandomSongForEvent().empty());
  EXPECT_EQ(SongManager::GetRandomSongForEvent(), nullptr);
}

TEST_F(CatalogueTest, ContentUpdateWithKnownIdsAddsNothing) {
  Launch(ThreeSongs());
  int completed = 0;
  SongManager::OnLoadCompleted.Add([&] { ++completed; });
  JsonUpdateSongData update;
  ASSERT_TRUE(engine::FromJsonText(json{{"listSongs", {Song("a", 0)}}}.dump(), update));
  SongManager::UpdateListSong(update);
  // Completion is reported only when an update adds something. Song a is already known, so the
  // first update stays silent, while "z" brings a new song and a new category and is reported
  // once.
  EXPECT_EQ(completed, 0);
  ASSERT_TRUE(engine::FromJsonText(json{{"listSongs", {Song("z", 8, "New")}}}.dump(), update));
  SongManager::UpdateListSong(update);
  EXPECT_EQ(completed, 1);
  ASSERT_NE(SongManager::GetListSongByCategory("New"), nullptr);
  EXPECT_EQ(Ids(*SongManager::GetListSongByCategory("New")), (std::vector<std::string>{"z"}));
}

TEST_F(CatalogueTest, ThumbnailsKeepTheFirstPictureOfAnId) {
  WriteResource(
      "Data/ThumbnailSongData.json",
      json{{"listThumbnailSongData", {{{"id", "a"}, {"thumbnail", "first"}}, {{"id", "a"}, {"thumbnail", "second"}}}}}
          .dump());
  Launch(ThreeSongs());
  EXPECT_EQ(SongManager::GetThumbnailSongName(*SongManager::GetSongById("a")), "first");
  // A song without an entry gives no value at all, which callers can tell from an empty name.
  EXPECT_EQ(SongManager::GetThumbnailSongName(*SongManager::GetSongById("b")), std::nullopt);
}
