/*
 * Drives the song list over a small in-memory catalogue and checks which rows it builds, what it
 * selects, where it scrolls and when it hands over to the run. The fixture fills the static
 * catalogue, replaces the cloud load with a hook that records ids and answers at once, and builds
 * the screen on a test canvas. Songs are added first and OpenList is called afterwards, since
 * showing the screen is what builds the rows. Later changes to the special-row registry appear
 * after OnCategoryChanged rebuilds the tab.
 */
#include <gtest/gtest.h>

#include "services/AnalyticsManager.h"

#include <memory>
#include <string>
#include <vector>

#include "economy/CurrencyManager.h"
#include "economy/ScoresManager.h"
#include "engine/GameObject.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/Text.h"
#include "events/EventSongRewardData.h"
#include "run/scene/AutoRotate.h"
#include "shell/DeepLinkManager.h"
#include "shell/SettingManager.h"
#include "shell/StatesManager.h"
#include "songs/PreviewManager.h"
#include "songs/SongManager.h"
#include "songs/screens/SongItemView.h"
#include "songs/screens/SongScreen.h"
#include "support/GameTest.h"
#include "support/UiTestKit.h"
#include "track/chart/SongSource.h"
#include "ui/BackPressHandler.h"
#include "ui/NoticePopup.h"
#include "ui/PopupManager.h"
#include "ui/TapButtonCategoryManager.h"
#include "ui/localization/LocalizedText.h"
#include "ui/screens/CanvasMenuGameplay.h"

using GameState = StatesManager::GameState;

namespace {

// Listed first in the catalogue's categories, so this is the tab the screen opens on, even when
// the current song belongs to the other one.
constexpr const char* kCategory = "Wexocats";
constexpr const char* kOther = "Instrumental";

// The song list over a small catalogue of two categories, in the song list state.
class SongScreenTest : public testsupport::ShippedAssetsGameTest {
 protected:
  // The popup manager, back handler, state machine and load hook are all in place before the
  // screen is built.
  void SetUp() override {
    ShippedAssetsGameTest::SetUp();
    popups = PopupManager::Create();
    engine::GameObject::Create("BackPressHandler")->AddComponent<BackPressHandler>();
    auto* core = engine::GameObject::Create("Core");
    machine = core->AddComponent<StatesManager>();
    core->AddComponent<ScoresManager>();
    SettingManager::SetBool(SettingManager::SettingName::ShowSongCategories, true);
    SongManager::_listCategories = std::vector<std::string>{kCategory, kOther};
    // Completes before returning, so no waiting on a network is needed. The result flag is read at
    // call time, which lets a test change it at any point before it plays a song.
    SongManager::hooks->loadSongFromCloud = [this](const SongSource& source, SongManager::Completion done, bool) {
      loads.push_back(source.id);
      done(loadSucceeds);
      return true;
    };
    canvas = uitest::MakeCanvas();
    screen = SongScreen::Build(canvas->gameObject());
  }

  // Puts one shared record into both the flat list and the category's list. Changing the returned
  // song therefore changes what the screen sees.
  SongRef AddSong(const std::string& id, const std::string& category = kCategory, const std::string& unlock = "Free",
                  int price = 0) {
    auto song = std::make_shared<SongInfo>();
    song->id = id;
    song->name = "Song " + id;
    song->category = category;
    song->unlockType = unlock;
    song->price = price;
    song->level = "Easy";
    song->fileData = "MaryLamb_WexoCats";
    song->offlineData = true;
    // The host uses a reserved top-level name that does not resolve, so a load that bypassed the
    // hook could not fetch anything.
    song->fileAudio = "https://songs.dravonquil.invalid/" + id + ".mp3";
    SongManager::ListSongData->push_back(song);
    // Indexing creates the category's list when its first song is added.
    SongManager::ListSongDataByCategories.value()[category].push_back(song);
    return song;
  }
  // Ids are the category's first letter and a counter: three songs in the default category are W0,
  // W1 and W2. A second call for the same category would repeat them.
  void AddSongs(int count, const std::string& category = kCategory) {
    for (int i = 0; i < count; ++i) AddSong(category.substr(0, 1) + std::to_string(i), category);
  }

  // The state machine in the song list, as the home menu's Songs button leaves it.
  void OpenList() {
    // Sets the state directly instead of asking for a transition, so no state change listeners are
    // needed.
    machine->gameState = GameState::SelectSong;
    machine->stateLocked = false;
    screen->Show();
    // The first rows appear after a delay. Waiting slightly past it means the list is filled when
    // this returns.
    host->StepSeconds(SongScreen::kFirstLoadDelay + 0.1);
  }

  // Follows the display order and includes special rows such as import and explore, not just
  // songs.
  std::vector<std::string> Ids() const {
    std::vector<std::string> ids;
    for (const auto& entry : screen->listItemData) ids.push_back(entry->id);
    return ids;
  }
  engine::RecyclingListView& List() const { return *screen->listSong; }
  // Expected scroll offset for a row. Rows near either end can ask for a position outside the
  // scroll range, where the list cannot go, so the value is clamped the same way.
  float PositionOf(int index, float cellOffset) const {
    const float at = List().GetScrollPositionForDataIndex(index, 0.0f, cellOffset, true);
    return std::clamp(at, 0.0f, List().scrollSize());
  }

  PopupManager* popups = nullptr;
  StatesManager* machine = nullptr;
  engine::Canvas* canvas = nullptr;
  SongScreen* screen = nullptr;
  bool loadSucceeds = true;
  std::vector<std::string> loads;
};

TEST_F(SongScreenTest, TheRegistryKeepsOneEntryPerIdAndTheLastOneWins) {
  SongScreen::SetSpecialSongUI(ListItemType::SongEvent, "a", 2);
  SongScreen::SetSpecialSongUI(ListItemType::SongEventPackageExplore, SongScreen::kExploreId, 3);
  SongScreen::SetSpecialSongUI(ListItemType::SongEvent, "a", 4);
  // Setting "a" at 2, explore at 3 and "a" at 4 leaves two entries: the old "a" is dropped and the
  // new one goes to the back.
  auto& registry = SongScreen::listEventItem.value();
  ASSERT_EQ(registry.size(), 2u);
  EXPECT_EQ(registry.back()->id, "a");
  EXPECT_EQ(registry.back()->index, 4);
  // A reward for a song replaces that song's plain event entry.
  SongScreen::AddEventRewardSong("a", "reward.a", 2);
  ASSERT_EQ(registry.size(), 2u);
  auto reward = std::dynamic_pointer_cast<EventSongRewardData>(registry.back());
  ASSERT_TRUE(reward);
  // The entry has its own id and points at the song through songId, so replacement has to match on
  // the song and not on the entry's id.
  EXPECT_EQ(reward->id, "reward.a");
  EXPECT_EQ(reward->songId, "a");
  EXPECT_EQ(reward->itemType, ListItemType::SongEventReward);
  SongScreen::ClearEventSongs();
  EXPECT_TRUE(SongScreen::listEventItem->empty());
}

TEST_F(SongScreenTest, RegistryEntriesArePlacedWhereTheyAskAndBadPositionsAreSkipped) {
  AddSongs(4);
  // Added after W0 to W3, so its natural row is 4, the last of five.
  SongRef event = AddSong("ev", kCategory);
  AddSong("elsewhere", kOther);
  struct Case {
    const char* name;
    ListItemType type;
    std::string id;
    int index;
    std::vector<std::string> expected;
  };
  // An index is the row in the finished list: "ev" at 1 leaves row 4 and lands between W0 and W1.
  // Explore at -1 is hidden, and -3 or 9 adds no row. An event song with an unusable index, such
  // as 7, keeps its natural row instead of vanishing.
  const Case cases[] = {
      {"explore at 2",
       ListItemType::SongEventPackageExplore,
       SongScreen::kExploreId,
       2,
       {"W0", "W1", "SongEventPackageExplore2", "W2", "W3", "ev"}},
      {"explore hidden",
       ListItemType::SongEventPackageExplore,
       SongScreen::kExploreId,
       -1,
       {"W0", "W1", "W2", "W3", "ev"}},
      {"event song moved", ListItemType::SongEvent, "ev", 1, {"W0", "ev", "W1", "W2", "W3"}},
      {"event song at the end", ListItemType::SongEvent, "ev", 4, {"W0", "W1", "W2", "W3", "ev"}},
      {"event song of another tab", ListItemType::SongEvent, "elsewhere", 0, {"W0", "W1", "W2", "W3", "ev"}},
      {"unknown event song", ListItemType::SongEvent, "nobody", 0, {"W0", "W1", "W2", "W3", "ev"}},
      {"beyond the list",
       ListItemType::SongEventPackageExplore,
       SongScreen::kExploreId,
       9,
       {"W0", "W1", "W2", "W3", "ev"}},
      {"below -1", ListItemType::SongEventPackageExplore, SongScreen::kExploreId, -3, {"W0", "W1", "W2", "W3", "ev"}},
      {"event song beyond the list keeps its row", ListItemType::SongEvent, "ev", 7, {"W0", "W1", "W2", "W3", "ev"}},
  };
  OpenList();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Entries with different ids would otherwise pile up from case to case.
    SongScreen::ClearEventSongs();
    SongScreen::SetSpecialSongUI(c.type, c.id, c.index);
    screen->OnCategoryChanged(kCategory);
    EXPECT_EQ(Ids(), c.expected);
  }
  // A reward entry takes its song's place.
  SongScreen::ClearEventSongs();
  // The song's own row disappears and the reward row stands at the requested index, so the count
  // stays at five.
  SongScreen::AddEventRewardSong("ev", "reward.ev", 0);
  screen->OnCategoryChanged(kCategory);
  EXPECT_EQ(Ids(), (std::vector<std::string>{"reward.ev", "W0", "W1", "W2", "W3"}));
  EXPECT_EQ(screen->listItemData.front()->itemType, ListItemType::SongEventReward);
  EXPECT_EQ(event->itemType, ListItemType::Song);
}

TEST_F(SongScreenTest, AnEventSongReturnsToAPlainRowOnceTheEventEnds) {
  AddSongs(3);
  SongRef event = AddSong("ev", kCategory);
  // Row 3 is also the song's natural place, so the order is the same with and without the event
  // and the display type alone shows the difference.
  SongScreen::SetSpecialSongUI(ListItemType::SongEvent, "ev", 3);
  OpenList();
  ASSERT_EQ(Ids(), (std::vector<std::string>{"W0", "W1", "W2", "ev"}));
  EXPECT_EQ(screen->DisplayType(*screen->listItemData[3]), ListItemType::SongEvent);
  // The catalogue's record stays a song, so other lists give it their song row.
  EXPECT_EQ(event->itemType, ListItemType::Song);
  SongScreen::ClearEventSongs();
  screen->OnCategoryChanged(kCategory);
  // The type is worked out from the registry at display time, so clearing it is enough and no
  // record has to be restored.
  EXPECT_EQ(screen->DisplayType(*screen->listItemData[3]), ListItemType::Song);
}

TEST_F(SongScreenTest, TheCategoryChoosesItsSongAndTheLocalTabStartsWithTheImportRow) {
  AddSongs(3);
  SongRef hidden = SongManager::ListSongDataByCategories.value()[kCategory].front();
  hidden->enabled = false;  // not shown, so it can be neither selected nor focused
  SongRef current = AddSong("cur", kOther);
  AddSong("o1", kOther);
  SongManager::SetCurrentSong(current, false);
  OpenList();
  EXPECT_EQ(screen->selectedCategory, kCategory);
  EXPECT_EQ(Ids(), (std::vector<std::string>{"W1", "W2"}));
  ASSERT_TRUE(screen->selectedSong);
  // The current song is in the other category, so the first visible row is chosen; W0 is skipped
  // because it is disabled.
  EXPECT_EQ(screen->selectedSong->id, "W1");
  screen->OnCategoryChanged(kOther);
  EXPECT_EQ(screen->selectedSong->id, "cur");
  // A remembered selection wins over the current song.
  SongRef remembered = SongManager::ListSongDataByCategories.value()[kOther].back();
  // Picks "o1", which is not the current song, so the two rules give different answers.
  SongManager::SetSelectedSongByCategory(remembered, kOther);
  screen->OnCategoryChanged(kOther);
  EXPECT_EQ(screen->selectedSong->id, "o1");
  EXPECT_TRUE(screen->isSongSelected("o1"));
  EXPECT_FALSE(screen->isSongSelected("cur"));

  screen->OnCategoryChanged(SongManager::CATEGORY_LOCAL.value());
  EXPECT_EQ(Ids(), std::vector<std::string>{SongScreen::kImportId});
  EXPECT_EQ(screen->selectedSong->id, "o1") << "an empty tab selects nothing";
  // The row data exists at once, but its cell view needs a frame or two to be created.
  host->Step(2);
  EXPECT_TRUE(List().GetCellViewAtDataIndex(0));
}

TEST_F(SongScreenTest, FocusingTheLastRowIsOneJumpAndAnyOtherStartsFiveRowsAbove) {
  AddSongs(30);
  OpenList();
  // Lets any scrolling from the opening finish, so a running tween below can come from FocusSong
  // alone.
  host->StepSeconds(0.5);
  const auto& songs = SongManager::ListSongDataByCategories.value()[kCategory];
  // In a list that fits the view, all positions would clamp to zero and the checks below would
  // prove nothing.
  ASSERT_GT(List().scrollSize(), 0.0f);

  // The last row: no jump at once, one animated move of 0.2 s.
  List().SetScrollPosition(0.0f);
  screen->FocusSong(songs.back());
  EXPECT_FLOAT_EQ(List().scrollPosition(), 0.0f);
  EXPECT_TRUE(List().isTweening());
  host->StepSeconds(SongScreen::kFocusSeconds + 0.05);
  EXPECT_FALSE(List().isTweening());
  EXPECT_NEAR(List().scrollPosition(), PositionOf(29, SongScreen::kFocusCellOffset), 0.5f);

  struct Case {
    int index;
    int from;
  };
  // Row 20 starts its move from row 15. Row 3 would start from -2, which is limited to row 0.
  for (const Case c : {Case{20, 15}, Case{3, 0}}) {
    SCOPED_TRACE(c.index);
    // Starting from the far end makes the immediate jump visible.
    List().SetScrollPosition(List().scrollSize());
    screen->FocusSong(songs[c.index]);
    // Read before any frame passes, so this is the jump itself, without the cell offset. The tween
    // then ends at the target row with the offset applied.
    EXPECT_NEAR(List().scrollPosition(), PositionOf(c.from, 0.0f), 0.5f);
    EXPECT_TRUE(List().isTweening());
    host->StepSeconds(SongScreen::kFocusSeconds + 0.05);
    EXPECT_NEAR(List().scrollPosition(), PositionOf(c.index, SongScreen::kFocusCellOffset), 0.5f);
  }
  // A song without a row leaves the list where it is.
  const float before = List().scrollPosition();
  // Belongs to the other tab, so the shown list has no row for it.
  SongRef stranger = AddSong("stranger", kOther);
  screen->FocusSong(stranger);
  EXPECT_FALSE(List().isTweening());
  EXPECT_FLOAT_EQ(List().scrollPosition(), before);
}

TEST_F(SongScreenTest, ATappedRowIsSelectedAndItsThumbnailSpinsWithThePreview) {
  AddSongs(3);
  OpenList();
  host->Step(2);
  // Cell views exist for rows near the visible area, and the cast gives null if the row has none.
  auto* row = dynamic_cast<NewSongItemView*>(List().GetCellViewAtDataIndex(2));
  ASSERT_TRUE(row);
  // The row's parts sit on the row the list placed.
  EXPECT_FLOAT_EQ(row->content->worldRect().y, row->rectTransform()->worldRect().y);
  row->onClick(row);
  ASSERT_TRUE(screen->selectedSong);
  EXPECT_EQ(screen->selectedSong->id, "W2");
  EXPECT_EQ(SongManager::GetSelectedSongByCategory(kCategory)->id, "W2");
  EXPECT_TRUE(row->isSelected);
  EXPECT_EQ(screen->btnPlay->label->text(), "Play");
  const auto preview = AnalyticsManager::lastParams("song_preview");
  EXPECT_EQ(preview.at("location"), "song_list");
  EXPECT_EQ(preview.at("song_name"), "W2");
  // Raised by hand instead of waiting for a real preview. The unrelated row checked below must
  // ignore it.
  PreviewManager::OnPreviewStart.Invoke(row->songData);
  EXPECT_TRUE(row->thumbnailAutoRotate->enabled());
  auto* other = dynamic_cast<NewSongItemView*>(List().GetCellViewAtDataIndex(0));
  ASSERT_TRUE(other);
  EXPECT_FALSE(other->isSelected);
  EXPECT_FALSE(other->thumbnailAutoRotate->enabled());
}

TEST_F(SongScreenTest, PlayLoadsTheSelectedSongAndGoesStraightIntoTheRun) {
  AddSongs(3);
  OpenList();
  // Not the first row, so the default selection cannot make this pass by accident.
  SongRef chosen = SongManager::ListSongDataByCategories.value()[kCategory][1];
  SongManager::SelectSong(chosen, kCategory);
  screen->OnPlay();
  host->Step(3);
  EXPECT_EQ(loads, std::vector<std::string>{"W1"});
  EXPECT_EQ(SongManager::GetCurrentSong(), chosen);
  EXPECT_EQ(SongManager::SelectedCategory.value(), kCategory);
  EXPECT_TRUE(CanvasMenuGameplay::skipShowingMenu.value());
  EXPECT_EQ(machine->gameState, GameState::Home);
  // The shown flag drops right away, while the object stays active until the hide has had time to
  // finish.
  EXPECT_FALSE(screen->IsShown());
  host->StepSeconds(1.0);
  EXPECT_FALSE(screen->gameObject()->activeSelf());
}

TEST_F(SongScreenTest, AFailedLoadShowsTheErrorAndTheListStaysOpen) {
  AddSongs(2);
  loadSucceeds = false;
  OpenList();
  screen->OnPlay();
  host->Step(3);
  NoticePopup* notice = popups->noticePopup.Get();
  ASSERT_TRUE(notice && notice->IsVisible());
  EXPECT_EQ(notice->title->translationKey(), "title_error");
  EXPECT_EQ(notice->message->translationKey(), "message_download_song_error");
  // Unlike a successful load, a failed one must leave the state alone, or the player would lose
  // the list behind the popup.
  EXPECT_EQ(machine->gameState, GameState::SelectSong);
  EXPECT_TRUE(screen->IsShown());
  EXPECT_TRUE(screen->gameObject()->activeSelf());
}

TEST_F(SongScreenTest, LockedRowsUnlockByVideoOrCoins) {
  SettingManager::SetBool(SettingManager::SettingName::RemoveRewardAds, true);
  CurrencyManager::Initialize();
  // Adds the difference to the present balance, so it is exactly 150 whatever Initialize started
  // with.
  CurrencyManager::AddCurrency(CurrencyType::Coin, 150 - CurrencyManager::GetCurrencyValue(CurrencyType::Coin), false,
                               CurrencyEarnLocation::none);
  SongRef video = AddSong("video", kCategory, "Ads", 1);
  SongRef coins = AddSong("coins", kCategory, "Currency", 100);
  OpenList();
  struct Case {
    SongRef song;
    int coinsAfter;
  };
  // Order matters, since both songs share one balance. The video unlock costs no coins and leaves
  // 150, then the coin unlock takes 100 and leaves 50.
  for (const Case& c : {Case{video, 150}, Case{coins, 50}}) {
    SCOPED_TRACE(c.song->id);
    // The previous case ended in Home with the list hidden, so the list state is restored before
    // the next one.
    machine->gameState = GameState::SelectSong;
    machine->stateLocked = false;
    screen->Show();
    host->StepSeconds(0.3);
    // Shows that the song really was locked, so the playable check afterwards proves an unlock.
    ASSERT_FALSE(c.song->IsPlayable());
    screen->PlaySong(c.song);
    host->Step(5);
    EXPECT_TRUE(c.song->IsPlayable());
    EXPECT_EQ(CurrencyManager::GetCurrencyValue(CurrencyType::Coin), c.coinsAfter);
    EXPECT_EQ(loads.back(), c.song->id);
    EXPECT_EQ(machine->gameState, GameState::Home);
  }
}

TEST_F(SongScreenTest, ADeepLinkedLockedSongIsShownNotPlayed) {
  AddSongs(2);
  SongRef locked = AddSong("locked", kOther, "Ads", 3);
  SongRef open = AddSong("open", kOther);
  // Makes another song current in the first tab, so both the tab switch and the unchanged current
  // song can be seen.
  SongManager::SetCurrentSong(SongManager::ListSongDataByCategories.value()[kCategory].front(), false);
  OpenList();
  DeepLinkManager::onDeepLinkSong.Invoke(locked);
  host->Step(2);
  EXPECT_TRUE(loads.empty());
  EXPECT_NE(SongManager::GetCurrentSong(), locked);
  EXPECT_EQ(screen->selectedCategory, kOther);
  ASSERT_TRUE(screen->selectedSong);
  EXPECT_EQ(screen->selectedSong->id, "locked");
  EXPECT_EQ(machine->gameState, GameState::SelectSong);

  DeepLinkManager::onDeepLinkSong.Invoke(open);
  host->Step(2);
  // Holds a single id, which also shows that the locked link did not cause a load later on.
  EXPECT_EQ(loads, std::vector<std::string>{"open"});
  EXPECT_EQ(SongManager::GetCurrentSong(), open);
  EXPECT_EQ(machine->gameState, GameState::Home);
}

TEST_F(SongScreenTest, TheHubShowsTheListInTheSongListStateAndRecordsIt) {
  AddSongs(2);
  // The record of shown screens is static and may already have entries, so the test compares
  // against the count at this point.
  const size_t before = CanvasMenuGameplay::shownScreens->size();
  machine->stateLocked = false;
  machine->gameState = GameState::Home;
  auto* hubObject = engine::GameObject::CreateWith<engine::RectTransform>("Hub");
  auto* hub = hubObject->AddComponent<CanvasMenuGameplay>();
  hub->songScreen = engine::Ref<engine::GameObject>(screen->gameObject());
  // Gives the hub a frame to start before the state changes, as it has to react to that change.
  host->Step();
  // Goes through the state machine's own transition, unlike OpenList, because the hub's reaction
  // to it is what is tested.
  ASSERT_TRUE(machine->ChangeToSelectSongState());
  EXPECT_TRUE(screen->IsShown());
  EXPECT_TRUE(screen->gameObject()->activeSelf());
  ASSERT_EQ(CanvasMenuGameplay::shownScreens->size(), before + 1);
  EXPECT_EQ(CanvasMenuGameplay::shownScreens->back().screen, "SongScreen");
  host->StepSeconds(0.5);
  EXPECT_EQ(Ids(), (std::vector<std::string>{"W0", "W1"}));
  // Back leaves for home through the menu interstitial's rule.
  machine->stateLocked = false;
  screen->OnBackPress();
  host->StepSeconds(1.0);
  EXPECT_NE(machine->gameState, GameState::SelectSong);
  EXPECT_FALSE(screen->gameObject()->activeSelf());
  // A handler left registered would keep taking back presses for a hidden screen.
  EXPECT_FALSE(BackPressHandler::Contains(screen));
}

}  // namespace
