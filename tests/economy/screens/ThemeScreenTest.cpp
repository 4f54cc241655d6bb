/*
 * Drives the theme screen the way a player would: a catalogue goes into ThemeManager, the state
 * machine is moved to the theme state, the screen is shown, and taps go to the cells of its page.
 * Results are read back from the page's list and shelves, the active cover objects, the state
 * machine and two events that the fixture records. The catalogue has to be set before the screen
 * is opened, because the opened page is built from it. ThemeManager, ThemeScreen's events and
 * PlayerPrefs are reached statically, so the order of setup lines within a test matters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "economy/ShopManager.h"
#include "economy/ThemeManager.h"
#include "economy/screens/ShopCellTestKit.h"
#include "economy/screens/ShopItemPage.h"
#include "economy/screens/ShopItemShelfView.h"
#include "economy/screens/ThemeScreen.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/ScrollRect.h"
#include "support/Screenshot.h"
#include "support/TempFolder.h"
#include "ui/BackPressHandler.h"
#include "ui/PopupWidgets.h"

namespace {

// The id doubles as title and as the stem of both preview paths, so a theme can be told apart by
// its id alone. By default it is free.
ThemeItemData Theme(const std::string& id, ItemUnlockType kind = ItemUnlockType::Free, int price = 0) {
  ThemeItemData theme;
  theme.id = id;
  theme.unlockType = kind;
  theme.price = price;
  theme.title = id;
  theme.previewImage = "Sprites/Themes/Previews/" + id;
  theme.previewLocked = "Sprites/Themes/Previews/" + id + "_Locked";
  return theme;
}

class ThemeScreenTest : public ShopCellTest {
 protected:
  void SetUp() override {
    ShopCellTest::SetUp();
    screen = ThemeScreen::Build(canvas);
    page = screen->pagesTheme.Get();
    // The flag is kept as a "current " prefix. An entry that equals a bare id therefore also
    // proves that the theme was announced as a preview, not as the one in use.
    ThemeScreen::OnThemSelected.Add(
        [this](bool current, const std::string& id) { previews.push_back((current ? "current " : "") + id); });
    ThemeScreen::OnThemeClose.Add([this] { ++closed; });
  }
  void Catalogue(const std::vector<ThemeItemData>& themes) {
    ListThemeData list;
    list.listItems = themes;
    ThemeManager::UpdateListThemeData(list);
  }
  // The shipped rooms, the coming-soon filler and as many extra rooms as asked.
  void ShippedRooms(int extra = 0) {
    // The order counts: rows hold two rooms, so Default and Winter share the first row and Spring,
    // at index 2, opens the second.
    std::vector<ThemeItemData> themes{Theme("Default"),
                                      Theme("Winter", ItemUnlockType::RoomReward),
                                      Theme("Spring", ItemUnlockType::Currency, 800),
                                      Theme("Beach", ItemUnlockType::Ads, 5),
                                      Theme("Christmas_House", ItemUnlockType::Ads, 3),
                                      Theme("CommingSoon", ItemUnlockType::NotAvailable)};
    for (int i = 0; i < extra; ++i) themes.push_back(Theme("Extra" + std::to_string(i)));
    Catalogue(themes);
    // The lookup by id needs the catalogue, so this comes after it has been set.
    ThemeManager::CurrentTheme(ThemeManager::GetThemeItemData("Default"));
  }
  // Forces Home and clears the lock first, so that the state machine accepts the change even when
  // a test opens the screen a second time. The assertion returns from this helper only; the
  // calling test carries on.
  void Open() {
    machine->gameState = GameState::Home;
    machine->stateLocked = false;
    ASSERT_TRUE(machine->ChangeToTheme());
    screen->Show([this] { ++callbacks; });
    host->StepSeconds(1.0);
  }
  std::vector<std::string> ShownIds() const {
    std::vector<std::string> ids;
    // A null entry is shown as "(none)", so a gap in the list makes a comparison fail readably and
    // does not crash.
    for (const auto& item : page->listData) ids.push_back(item ? item->id : "(none)");
    return ids;
  }
  // Joins the names of the active covers with "+". Two covers left on together give, for example,
  // "spring+winter", which matches no single expected name, so one comparison also proves that the
  // others are off.
  std::string Cover() const {
    std::string shown;
    for (auto [name, cover] : {std::pair{"spring", screen->springCover}, std::pair{"winter", screen->winterCover},
                               std::pair{"beach", screen->beachCover}, std::pair{"default", screen->defaultCover}}) {
      if (cover->activeSelf()) shown += (shown.empty() ? "" : "+") + std::string(name);
    }
    return shown;
  }
  // Gives null when no built cell carries the id. Cells without data are skipped.
  ShopItemView* CellOf(const std::string& id) const {
    for (const auto& shelf : page->listShelfItems) {
      for (const auto& cell : shelf->GetListItemOnShelf()) {
        if (cell && cell->GetData() && cell->GetData()->id == id) return cell.Get();
      }
    }
    return nullptr;
  }

  ThemeScreen* screen = nullptr;
  ShopItemPage* page = nullptr;
  std::vector<std::string> previews;
  int closed = 0;
  int callbacks = 0;
};

TEST_F(ThemeScreenTest, OpeningShowsTheStoredThemesCoverAndRowsOfTwo) {
  ShippedRooms();
  for (const char* stored : {"", "Winter"}) {
    SCOPED_TRACE(stored);
    // Written straight into the preferences after ShippedRooms has picked Default, so the second
    // pass can show the winter cover only if opening takes the stored id into account.
    engine::PlayerPrefs::SetString(ThemeManager::CURRENT_THEME, stored);
    Open();
    EXPECT_TRUE(screen->IsShown());
    EXPECT_EQ(Cover(), *stored ? "winter" : "default");
    // Closing between the passes makes the second opening a real one, which has to replace the
    // cover left by the first.
    screen->GoHome();
    host->StepSeconds(1.0);
  }
  // Five rooms in rows of two: the last row is topped up with the coming-soon filler.
  EXPECT_EQ(ShownIds(),
            (std::vector<std::string>{"Default", "Winter", "Spring", "Beach", "Christmas_House", "CommingSoon"}));
  EXPECT_EQ(page->listShelfItems.size(), 3u);
}

TEST_F(ThemeScreenTest, PreviewingAThemeShowsOnlyItsCoverAndTellsTheBackground) {
  ShippedRooms();
  Open();
  struct Case {
    const char* tapped;
    const char* cover;
  };
  // No room here has been unlocked, so a tap on a paid or ad room is a preview. Christmas_House
  // has no cover object of its own and falls back to the default one, which also shows that
  // Spring's cover is taken away again.
  for (const Case& c : {Case{"Beach", "beach"}, Case{"Spring", "spring"}, Case{"Christmas_House", "default"}}) {
    SCOPED_TRACE(c.tapped);
    ShopItemView* cell = CellOf(c.tapped);
    ASSERT_NE(cell, nullptr);
    cell->OnSelectClick();
    EXPECT_EQ(Cover(), c.cover);
    EXPECT_EQ(previews.back(), c.tapped);
  }
  // The coming-soon filler changes neither the cover nor the background.
  const std::size_t before = previews.size();
  CellOf("CommingSoon")->OnSelectClick();
  EXPECT_EQ(Cover(), "default");
  EXPECT_EQ(previews.size(), before);
}

TEST_F(ThemeScreenTest, TappingAnOwnedThemeEquipsIt) {
  ShippedRooms();
  // Marks the ad room as owned without going through any ads. It is stored before the screen opens
  // and builds its cells.
  engine::PlayerPrefs::SetInt(ShopManager::ITEM_UNLOCK + "Beach", 1);
  Open();
  CellOf("Beach")->OnSelectClick();
  ASSERT_TRUE(ThemeManager::CurrentTheme());
  EXPECT_EQ(ThemeManager::CurrentTheme()->id, "Beach");
  EXPECT_TRUE(CellOf("Beach")->selectedUI->activeSelf());
  // Default was in use until the tap, so its mark has to go when Beach gets one.
  EXPECT_FALSE(CellOf("Default")->selectedUI->activeSelf());
}

TEST_F(ThemeScreenTest, TheFocusBringsTheCurrentThemesRowIntoView) {
  struct Case {
    int index;
    float position;
  };
  // Ten items make five rows, and 1 is the top of the scroll range. Below the first row the values
  // equal 1 - (row + 1) / 5: index 2 is in row 1 and gives 0.6, index 5 in row 2 gives 0.4, index
  // 9 in row 4 gives 0. The first row stays at 1.
  for (const Case& c : {Case{0, 1.0f}, Case{1, 1.0f}, Case{2, 0.6f}, Case{5, 0.4f}, Case{9, 0.0f}}) {
    EXPECT_FLOAT_EQ(ThemeScreen::FocusPosition(c.index, 10), c.position) << c.index;
  }
  // Ten rooms on the page, the third of them in use.
  ShippedRooms(5);
  ThemeManager::CurrentTheme(ThemeManager::GetThemeItemData("Spring"));
  Open();
  // Five shipped rooms and five extras fill the rows evenly, so no filler is added. The count must
  // be ten for the 0.6 worked out above to apply to Spring at index 2.
  ASSERT_EQ(page->CountBuiltCells(), 10);
  EXPECT_TRUE(page->GetScrollReact()->vertical);
  EXPECT_NEAR(page->GetScrollReact()->verticalNormalizedPosition(), 0.6f, 0.01f);
  // Winter is at index 1, in the first row, so the open page scrolls back to the top.
  screen->FocusSelectedTheme(ThemeManager::GetThemeItemData("Winter"));
  EXPECT_NEAR(page->GetScrollReact()->verticalNormalizedPosition(), 1.0f, 0.01f);
}

TEST_F(ThemeScreenTest, EventThemesMoveToTheirPlaceAndBadPlacesAreLeftOut) {
  ShippedRooms();
  // Four kinds of place are tried: a valid one moves the room to the front, an unknown id adds
  // nothing, 40 lies past the list and drops Beach, and -1 leaves Spring where it was. Four rooms
  // remain, so no filler is needed.
  ThemeScreen::SetThemeEvent("Christmas_House", 0);
  ThemeScreen::SetThemeEvent("Unknown_Theme", 1);
  ThemeScreen::SetThemeEvent("Beach", 40);
  ThemeScreen::SetThemeEvent("Spring", -1);
  Open();
  // Moved, not shown twice; a theme placed past the list is not shown at all.
  EXPECT_EQ(ShownIds(), (std::vector<std::string>{"Christmas_House", "Default", "Winter", "Spring"}));
  const ShopItemShelfView* firstRow = page->listShelfItems.front().Get();
  // The same list again keeps the rows.
  screen->GoHome();
  Open();
  // Comparing addresses shows that the shelf object itself was kept; rebuilt rows with equal
  // contents would not be enough.
  EXPECT_EQ(page->listShelfItems.front().Get(), firstRow);
}

TEST_F(ThemeScreenTest, WithoutAComingSoonRecordTheLastRowIsLeftShort) {
  // Three rooms in rows of two need two shelves, and with no filler record the second holds a
  // single cell.
  Catalogue({Theme("Default"), Theme("Winter"), Theme("Spring")});
  Open();
  EXPECT_EQ(ShownIds(), (std::vector<std::string>{"Default", "Winter", "Spring"}));
  ASSERT_EQ(page->listShelfItems.size(), 2u);
  EXPECT_EQ(page->listShelfItems.back()->GetListItemOnShelf().size(), 1u);
}

TEST_F(ThemeScreenTest, HomeClosesTheScreenOnlyWhenTheStateMachineAgrees) {
  ShippedRooms();
  Open();
  // A machine that refuses Home (here: still locked) keeps the screen up and its way out with it.
  machine->stateLocked = true;
  // The refused close must have no side effects: neither the close event nor the callback handed
  // to Show may fire.
  screen->HideUI();
  EXPECT_EQ(machine->gameState, GameState::Theme);
  EXPECT_TRUE(screen->IsShown());
  EXPECT_TRUE(BackPressHandler::Contains(screen));
  EXPECT_EQ(closed, 0);
  EXPECT_EQ(callbacks, 0);

  machine->stateLocked = false;
  screen->GoHome();
  EXPECT_EQ(machine->gameState, GameState::Home);
  EXPECT_FALSE(screen->IsShown());
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(callbacks, 1);
  EXPECT_FALSE(BackPressHandler::Contains(screen));
}

// As the player sees the screen: the cover of the room in use behind the title, the live room
// left clear below it, then the rows of rooms.
TEST_F(ThemeScreenTest, TheScreenDrawsTheCoverOverTheRowsOfRooms) {
  LocalizationManager::Create();
  host->AttachRenderer();
  // The screen is already on the canvas from SetUp, so the room picture is moved to the first
  // sibling place to lie behind it.
  popupkit::Picture("Room", canvas, "Themes/Default/Background", {0, 0}, {1080, 1920})
      ->gameObject()
      ->SetSiblingIndex(0);
  ShippedRooms();
  engine::PlayerPrefs::SetInt(ShopManager::ITEM_UNLOCK + "Beach", 1);
  Open();
  TempFolder dir;
  const std::string shot = dir / "theme-screen.png";
  ASSERT_TRUE(host->Screenshot(shot));
  KeepScreenshot("theme-screen.png");
  testsupport::Shot picture(shot);
  ASSERT_NE(picture.surface, nullptr);
  // The band's shade under the cover, and no card over the room between band and page.
  EXPECT_TRUE(testsupport::Shot::Near(picture.At(540, 194), {0xE2, 0x69, 0x2A}, 30));
  // The colour that must be absent here is the one that must be present at y 1000, so together the
  // two checks put the page's upper edge between those heights.
  EXPECT_FALSE(testsupport::Shot::Near(picture.At(540, 600), {0xFF, 0xF1, 0xDC}, 20));
  EXPECT_TRUE(testsupport::Shot::Near(picture.At(540, 1000), {0xFF, 0xF1, 0xDC}, 30));
}

}  // namespace
