/*
 * Tests two tab bars: a generic one that selects by index, and the song category bar that builds
 * its tabs from category names. They share a fixture with the core object, a click sound and a
 * canvas, and each bar's own fixture records the events it raises. A selection starts either from
 * a tap sent through the host or from SelectButton, and the tests compare toggles, click counts,
 * events, sizes and scroll positions. Tab heights are animated, so they are read after 0.2 s,
 * while colours and font sizes are read at once.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/audio/AudioSource.h"
#include "engine/storage/Paths.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "shell/GameSystem.h"
#include "shell/SettingManager.h"
#include "songs/SongInfo.h"
#include "songs/SongManager.h"
#include "support/GameTest.h"
#include "support/UiTestKit.h"
#include "ui/StateWidgets.h"
#include "ui/TabButton.h"
#include "ui/TabButtonManager.h"
#include "ui/TapButtonCategoryManager.h"
#include "ui/audio/AudioTestKit.h"
#include "ui/audio/SoundManager.h"
#include "ui/base/NotificationCount.h"

using engine::GameObject;
using engine::Vector2;

namespace {

const engine::Color kActive = engine::Color::FromRgb(0xFF0000);
const engine::Color kInactive = engine::Color::FromRgb(0x0000FF);

// The core object, the sound player with a short click, and a canvas.
class TabBarTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    // The path is set before the base SetUp and cleared after the base TearDown, so it holds for
    // the whole life of the game under test.
    engine::Paths::SetAssetsPath(DRAVONQUIL_SOURCE_DIR "/assets");
    GameTest::SetUp();
    GameObject::Create("GameSystem")->AddComponent<GameSystem>();
    sounds = SoundManager::Build();
    sounds->sfxClick = audiotest::Clip("click", 0.05);
    canvas = uitest::MakeCanvas();
    host->Step();
  }
  void TearDown() override {
    GameTest::TearDown();
    engine::Paths::SetAssetsPath("");
  }

  // The count runs from the start of the test and is never put back, so expected values add up: 1
  // after the first tap, 2 after the second.
  int Clicks() const { return sounds->audioSource->oneShotCount(); }
  void Tap(TabButton* tab) {
    // The tap lands on the middle of the tab's present rectangle, turned into screen pixels
    // without a camera. It therefore passes through real hit testing and is refused when the
    // toggle is not interactable.
    host->Tap(engine::RectTransform::WorldToScreenPoint(nullptr, tab->Rect()->WorldPointAt({0.5f, 0.5f})));
  }
  // A selected tab is both on and locked. The lock is what keeps a second tap from switching it
  // off or clicking again.
  static bool IsSelected(TabButton* tab) { return tab->toggle()->isOn() && !tab->toggle()->interactable(); }

  SoundManager* sounds = nullptr;
  engine::Canvas* canvas = nullptr;
};

// ---- The generic bar ----

class GenericBarTest : public TabBarTest {
 protected:
  void SetUp() override {
    TabBarTest::SetUp();
    GameObject* root = uitest::MakeStretched("Shop tabs", canvas->gameObject())->gameObject();
    // The bar stays asleep until its tabs, icon and listeners are in place, because its start
    // indexes and unselects the tabs it finds in the list.
    root->SetActive(false);
    bar = root->AddComponent<TabButtonManager>();
    // The centres lie 350 apart and each tab is 300 wide, which leaves a gap of 50, so a tap in
    // the middle of one cannot touch its neighbour.
    for (int i = 0; i < 3; ++i) {
      engine::Image* back = uitest::MakeImage("Tab" + std::to_string(i), root, {0.5f, 0.5f}, {0.5f, 0.5f},
                                              {-350.0f + 350 * i, 0}, {300, 126});
      back->gameObject()->AddComponent<engine::Toggle>()->SetTargetGraphic(back);
      auto* tab = back->gameObject()->AddComponent<TabButton>();
      auto* label = uitest::MakeRect("Label", back->gameObject(), {0, 0}, {1, 0}, {0, 30}, {0, 50})
                        ->gameObject()
                        ->AddComponent<engine::Text>();
      // Neither bar nor tab may change this 44 on a tab without an icon; a later test checks it
      // both selected and unselected.
      label->SetFontSize(44);
      tab->tmpLabel = label;
      bar->listButtons.push_back(tab);
      tabs.push_back(tab);
    }
    // The first tab has an icon, its colours and two-state sprites.
    TabButton* first = tabs[0];
    // The icon starts at 90 by 90, different from the 110 and 130 expected later, so those widths
    // must come from the tab itself.
    first->icon = uitest::MakeImage("Icon", first->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 20}, {90, 90});
    auto* colors = first->gameObject()->AddComponent<ColorState>();
    colors->graphic = first->tmpLabel.Get();
    colors->colorActive = kActive;
    colors->colorInActive = kInactive;
    auto* look = first->gameObject()->AddComponent<SpriteStates>();
    look->spriteActive.texture = "on";
    look->spriteInActive.texture = "off";
    first->spriteStates = {look};
    // The listeners are attached before the bar wakes, so an event raised during its start would
    // be recorded as well and would break the checks for empty lists.
    bar->OnSelectedChange.Add([this](int index, bool selected) { changes.emplace_back(index, selected); });
    for (TabButton* tab : tabs) tab->onSelected.Add([this](TabButton* t) { tapped.push_back(t->index); });
    root->SetActive(true);
    host->Step();
  }

  TabButtonManager* bar = nullptr;
  std::vector<TabButton*> tabs;
  std::vector<std::pair<int, bool>> changes;
  std::vector<int> tapped;
};

TEST_F(GenericBarTest, StartIndexesAndUnselectsEveryTab) {
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(tabs[i]->index, i);
    EXPECT_FALSE(tabs[i]->toggle()->isOn());
    EXPECT_TRUE(tabs[i]->toggle()->interactable());
  }
  // Unselecting the tabs at the start must not play the click.
  EXPECT_EQ(Clicks(), 0);
}

TEST_F(GenericBarTest, ATapSoundsOnceRaisesOnceAndGrowsOnlyThatTab) {
  Tap(tabs[1]);
  EXPECT_EQ(Clicks(), 1);
  EXPECT_EQ(tapped, std::vector<int>{1});
  EXPECT_EQ(changes, (std::vector<std::pair<int, bool>>{{1, true}}));
  // The height grows from 126 to 144 over time, so it is read after the animation has ended. The
  // width must stay at 300.
  host->StepSeconds(0.2);
  EXPECT_TRUE(IsSelected(tabs[1]));
  EXPECT_FLOAT_EQ(tabs[1]->Rect()->height(), 144.0f);
  EXPECT_FLOAT_EQ(tabs[0]->Rect()->height(), 126.0f);
  EXPECT_FLOAT_EQ(tabs[1]->Rect()->width(), 300.0f);

  // The selected tab cannot be tapped again; another one takes over.
  Tap(tabs[1]);
  // The locked tab takes no tap, so the count stays where the first tap left it.
  EXPECT_EQ(Clicks(), 1);
  host->StepSeconds(0.2);
  Tap(tabs[2]);
  EXPECT_EQ(Clicks(), 2);
  EXPECT_EQ(changes.back(), std::make_pair(2, true));
  host->StepSeconds(0.2);
  EXPECT_FALSE(tabs[1]->toggle()->isOn());
  EXPECT_TRUE(tabs[1]->toggle()->interactable());
  EXPECT_FLOAT_EQ(tabs[1]->Rect()->height(), 126.0f);
  EXPECT_FLOAT_EQ(tabs[2]->Rect()->height(), 144.0f);
}

TEST_F(GenericBarTest, SelectingFromCodeIsSilentRaisesNothingAndIgnoresIndexesOutsideTheList) {
  bar->SelectButton(2);
  host->StepSeconds(0.2);
  EXPECT_TRUE(IsSelected(tabs[2]));
  EXPECT_FLOAT_EQ(tabs[2]->Rect()->height(), 144.0f);
  EXPECT_EQ(Clicks(), 0);
  EXPECT_TRUE(changes.empty());
  EXPECT_TRUE(tapped.empty());

  // These are the nearest indexes on either side of the valid 0 to 2. The earlier selection must
  // survive both, and no tab may be unselected on the way.
  for (int index : {-1, 3}) {
    SCOPED_TRACE(index);
    bar->SelectButton(index);
    host->StepSeconds(0.2);
    EXPECT_TRUE(IsSelected(tabs[2]));
    EXPECT_FALSE(tabs[0]->toggle()->isOn());
    EXPECT_FALSE(tabs[1]->toggle()->isOn());
    EXPECT_FLOAT_EQ(tabs[0]->Rect()->height(), 126.0f);
  }
}

TEST_F(GenericBarTest, ATabWithAnIconSwitchesColoursSizesAndSpritesOneWithoutKeepsItsLabel) {
  TabButton* first = tabs[0];
  // The icon takes its colour from the ColorState, whose own graphic is the label, so both follow
  // the same pair of colours.
  EXPECT_EQ(first->icon->color(), kInactive);
  EXPECT_FLOAT_EQ(first->icon->gameObject()->GetTransform<engine::RectTransform>()->width(), 110.0f);
  EXPECT_EQ(first->tmpLabel->fontSize(), TabButton::SIZE_TEXT_UNSELECTED);

  bar->SelectButton(0);
  EXPECT_EQ(first->icon->color(), kActive);
  EXPECT_EQ(first->tmpLabel->color(), kActive);
  EXPECT_FLOAT_EQ(first->icon->gameObject()->GetTransform<engine::RectTransform>()->width(), 130.0f);
  EXPECT_EQ(first->tmpLabel->fontSize(), TabButton::SIZE_TEXT_SELECTED);
  EXPECT_EQ(first->GetComponent<engine::Image>()->sprite().texture, "on");
  // Tab 1 has no icon, so its label keeps its size here and again below, when that tab is the
  // selected one.
  EXPECT_EQ(tabs[1]->tmpLabel->fontSize(), 44);

  bar->SelectButton(1);
  EXPECT_EQ(first->icon->color(), kInactive);
  EXPECT_EQ(first->tmpLabel->fontSize(), TabButton::SIZE_TEXT_UNSELECTED);
  EXPECT_EQ(first->GetComponent<engine::Image>()->sprite().texture, "off");
  EXPECT_EQ(tabs[1]->tmpLabel->fontSize(), 44);
}

// ---- The category bar ----

class CategoryBarTest : public TabBarTest {
 protected:
  // The bar built from the UI pictures inside a frame of that width, on these categories.
  void Build(std::vector<std::string> categories, float frameWidth = 1000.0f) {
    // Both lists get the same names. The copy has to come first, since the move leaves the
    // argument without its contents.
    SongManager::_listCategories = categories;
    SongManager::_listCategoriesCombined = std::move(categories);
    frame = uitest::MakeRect("Frame", canvas->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {frameWidth, 200})
                ->gameObject();
    bar = BuildSongCategoryBar(frame);
    // The listener is added before the bar has run a frame, so a selection made by its start or by
    // the reload would be seen too.
    bar->OnSelectedChange.Add([this](std::string name) { selected.push_back(std::move(name)); });
    host->Step();
    bar->ReloadCategories();
    host->Step(2);
  }
  // Looks a tab up by its category and gives null when there is none. A reload replaces the tabs,
  // so a pointer returned earlier must not be used after one.
  TabButton* Tab(const std::string& category) {
    for (const auto& tab : bar->listButtonsCategory) {
      if (tab->category == category) return tab.Get();
    }
    return nullptr;
  }
  std::vector<std::string> Categories() const {
    std::vector<std::string> names;
    for (const auto& tab : bar->listButtonsCategory) names.push_back(tab->category);
    return names;
  }
  float Scroll() const { return bar->scrollRect->horizontalNormalizedPosition(); }
  float BarWidth() const { return bar->gameObject()->GetTransform<engine::RectTransform>()->width(); }

  GameObject* frame = nullptr;
  TapButtonCategoryManager* bar = nullptr;
  std::vector<std::string> selected;
};

TEST_F(CategoryBarTest, ReloadBuildsOneUnselectedTabPerCategoryWithItsLabelIconAndBadge) {
  // The hook is in place before Build because the badges are filled from it: 2 new songs show the
  // badge on Pop, and 0 hides it on the others.
  NotificationCount::hooks->newSongsInCategory = [](const std::string& category) { return category == "Pop" ? 2 : 0; };
  Build({"Wexocats", "Pop", "Instrumental"});
  EXPECT_EQ(Categories(), (std::vector<std::string>{"Wexocats", "Pop", "Instrumental"}));
  // The bar's own list of names must run in the same order as its tabs.
  EXPECT_EQ(bar->listCategories, Categories());
  for (const auto& tab : bar->listButtonsCategory) {
    SCOPED_TRACE(tab->category);
    EXPECT_EQ(tab->tmpLabel->text(), tab->category);
    EXPECT_EQ(tab->notificationCount->songCategory, tab->category);
    EXPECT_FALSE(tab->toggle()->isOn());
    EXPECT_FLOAT_EQ(tab->Rect()->height(), bar->sizeNormal);
  }
  EXPECT_EQ(Tab("Wexocats")->icon->sprite().texture, "Sprites/UI/Icons/Songs");
  EXPECT_EQ(Tab("Instrumental")->icon->sprite().texture, "Sprites/UI/Icons/MusicNote");
  // No icon names Pop: it keeps the template's.
  EXPECT_EQ(Tab("Pop")->icon->sprite().texture, "Sprites/UI/Icons/MusicNote");
  EXPECT_TRUE(Tab("Pop")->notificationCount->badge->activeSelf());
  EXPECT_EQ(Tab("Pop")->notificationCount->number->text(), "2");
  EXPECT_FALSE(Tab("Wexocats")->notificationCount->badge->activeSelf());
  // Building the tabs selects nothing and makes no sound; a selection has to be asked for.
  EXPECT_TRUE(selected.empty());
  EXPECT_EQ(Clicks(), 0);

  // A reload replaces every tab.
  SongManager::_listCategories = std::vector<std::string>{"Rock"};
  SongManager::_listCategoriesCombined = std::vector<std::string>{"Rock"};
  bar->ReloadCategories();
  host->Step();
  EXPECT_EQ(Categories(), std::vector<std::string>{"Rock"});
  // The search includes inactive objects, so a count of 1 proves that the three old tabs were
  // destroyed and not merely hidden. The frame before it lets the removal finish.
  EXPECT_EQ(GameObject::FindObjectsOfType<TabButton>(true).size(), 1u);
}

TEST_F(CategoryBarTest, FiveTabsWithTheThirdSelectedScrollToTheMiddle) {
  Build({"Wexocats", "Instrumental", "Pop", "Rock", "Jazz"});
  // The scroll position is the tab's index divided by the last index. Pop is at 2 of 4, which
  // gives 0.5, and Jazz at 4 of 4 gives 1.
  bar->SelectButton("Pop");
  EXPECT_FLOAT_EQ(Scroll(), 0.5f);
  EXPECT_EQ(selected, std::vector<std::string>{"Pop"});
  bar->SelectButton("Jazz");
  EXPECT_FLOAT_EQ(Scroll(), 1.0f);
}

TEST_F(CategoryBarTest, TheBarTakesTheTabsWidthUpToItsFrame) {
  struct Case {
    std::vector<std::string> categories;
    float expected;
  };
  // The frame holds two tabs and a bit more: three fill it, two take their own width.
  const float w = kSongCategoryTabWidth, frameWidth = 2 * w + 100;
  for (const Case& c : {Case{{"Wexocats", "Pop", "Rock"}, frameWidth}, Case{{"Wexocats", "Pop"}, 2 * w}}) {
    SCOPED_TRACE(c.categories.size());
    Build(c.categories, frameWidth);
    EXPECT_FLOAT_EQ(BarWidth(), c.expected);
    // The first bar goes away with its frame, and a step lets that happen before the next case
    // builds a new one on the same canvas.
    GameObject::Destroy(frame);
    host->Step();
  }
}

TEST_F(CategoryBarTest, TesterTabsHideWithoutAdminModeButCountInTheScrollPosition) {
  Build({"Wexocats", "Test", "Local", "Tutorial", "Pop", "Rock"}, 500.0f);
  for (const char* tester : {"Test", "Local", "Tutorial"}) {
    ASSERT_TRUE(Tab(tester));
    EXPECT_FALSE(Tab(tester)->gameObject()->activeSelf()) << tester;
  }
  // Three tabs show, wider together than the frame of 500.
  EXPECT_FLOAT_EQ(BarWidth(), 500.0f);
  bar->SelectButton("Pop");
  // Pop has index 4 among six tabs, so 4 / 5 = 0.8. Counting only the three shown tabs would give
  // 1 / 2 = 0.5.
  EXPECT_FLOAT_EQ(Scroll(), 0.8f);

  // The argument alone decides here, without the setting being touched. The reload further down
  // reads AdminMode itself and shows the tester tabs.
  bar->UpdateCategoriesVisibility(true);
  EXPECT_TRUE(Tab("Local")->gameObject()->activeSelf());
  bar->UpdateCategoriesVisibility(false);
  EXPECT_FALSE(Tab("Local")->gameObject()->activeSelf());

  SettingManager::SetBool(SettingManager::SettingName::AdminMode, true);
  bar->ReloadCategories();
  host->Step();
  EXPECT_TRUE(Tab("Tutorial")->gameObject()->activeSelf());
}

TEST_F(CategoryBarTest, AnEmptyNameSelectsTheLastSelectedSongsCategoryOrTheDefault) {
  Build({"Instrumental", "Wexocats"});
  // No song is selected yet, so the default category is used. It is the second tab here, which
  // tells it apart from a bar that simply takes the first.
  bar->SelectButton("");
  EXPECT_TRUE(IsSelected(Tab("Wexocats")));
  EXPECT_FALSE(Tab("Instrumental")->toggle()->isOn());
  EXPECT_EQ(selected, std::vector<std::string>{"Wexocats"});
  // A selection from code makes no click, but unlike on the generic bar it does raise the event.
  EXPECT_EQ(Clicks(), 0);

  auto song = std::make_shared<SongInfo>();
  song->id = "s";
  song->category = "Instrumental";
  // With a song in the selected list, its category takes the place of the default for an empty
  // name.
  SongManager::listSelectedSong = {song};
  bar->SelectButton("");
  EXPECT_TRUE(IsSelected(Tab("Instrumental")));
  EXPECT_FALSE(Tab("Wexocats")->toggle()->isOn());
  EXPECT_EQ(selected.back(), "Instrumental");
}

TEST_F(CategoryBarTest, ANameWithoutATabFallsBackToTheFirstShownTab) {
  Build({"Test", "Pop", "Rock"});
  // No tab has this name. The tab for Test comes first but is hidden, so the choice falls on Pop,
  // and the event carries Pop and not the name that was asked for.
  bar->SelectButton("Wexocats");
  EXPECT_TRUE(IsSelected(Tab("Pop")));
  EXPECT_EQ(selected, std::vector<std::string>{"Pop"});
}

TEST_F(CategoryBarTest, ASingleTabScrollsToTheStart) {
  Build({"Wexocats"});
  bar->SelectButton("Wexocats");
  // With one tab the last index is 0, and dividing 0 by 0 would give a position that is not a
  // number. The content must stay at a finite place, at the start.
  const Vector2 content = bar->contentScrollView->anchoredPosition();
  EXPECT_TRUE(std::isfinite(content.x));
  EXPECT_FLOAT_EQ(Scroll(), 0.0f);
  EXPECT_EQ(selected, std::vector<std::string>{"Wexocats"});
}

TEST_F(CategoryBarTest, ATapSelectsTheCategoryWithOneClickAndOneEvent) {
  Build({"Wexocats", "Pop"});
  bar->SelectButton("Wexocats");
  // The selection from code above raised an event of its own; clearing the list leaves only what
  // the tap causes.
  selected.clear();
  Tap(Tab("Pop"));
  EXPECT_EQ(Clicks(), 1);
  EXPECT_EQ(selected, std::vector<std::string>{"Pop"});
  EXPECT_TRUE(IsSelected(Tab("Pop")));
  EXPECT_FALSE(Tab("Wexocats")->toggle()->isOn());
  host->StepSeconds(0.2);
  // Both heights are read after the animation: the tapped tab has grown to sizeActive and the one
  // before it has shrunk back to sizeNormal.
  EXPECT_FLOAT_EQ(Tab("Pop")->Rect()->height(), bar->sizeActive);
  EXPECT_FLOAT_EQ(Tab("Wexocats")->Rect()->height(), bar->sizeNormal);
}

TEST_F(CategoryBarTest, ScrollingIsOnlyForMoreThanTwoShownTabs) {
  Build({"Wexocats", "Test", "Pop"});
  // Vertical scrolling is switched on first, so the check below proves that the call turns it off
  // and does not just find it off.
  bar->scrollRect->vertical = true;
  bar->CheckEnableScrolling();
  // There are three tabs but Test is hidden, so two are shown and scrolling stays off. Once the
  // hidden tab is shown, the count is three and horizontal scrolling comes on.
  EXPECT_FALSE(bar->scrollRect->horizontal);
  EXPECT_FALSE(bar->scrollRect->vertical);
  bar->UpdateCategoriesVisibility(true);
  bar->CheckEnableScrolling();
  EXPECT_TRUE(bar->scrollRect->horizontal);
}

TEST_F(CategoryBarTest, DataChangesWhenTheCountOrANameAtItsPlaceDiffers) {
  Build({"Wexocats", "Pop"});
  struct Case {
    std::vector<std::string> names;
    bool changed;
  };
  // Names are compared place by place, so the same two in another order count as a change. A
  // shorter or longer list does too, even where all the shared places match.
  for (const Case& c : {Case{{"Wexocats", "Pop"}, false}, Case{{"Pop", "Wexocats"}, true}, Case{{"Wexocats"}, true},
                        Case{{"Wexocats", "Pop", "Rock"}, true}}) {
    EXPECT_EQ(bar->IsDataChanged(c.names), c.changed) << c.names.size();
  }
}

}  // namespace
