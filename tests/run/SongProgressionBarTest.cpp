/*
 * Checks the song progress bar of the gameplay HUD: how far it fills, which star marks are lit,
 * where they stand and when it all starts over. The fixture loads a chart with known times and
 * builds the real HUD over it. The tests then raise the static events that the track raises in
 * play, for an eaten note, a caught star or new star places, and read the bar's image and marks.
 * The fill is the eaten note's end, measured from the first note's start, over the whole span of
 * the chart.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "economy/ScoresManager.h"
#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "run/CatBodyLogicCollision.h"
#include "run/screens/GameplayHud.h"
#include "run/screens/SongProgressionBar.h"
#include "shell/SettingManager.h"
#include "songs/SongInfo.h"
#include "songs/SongManager.h"
#include "support/TrackTestKit.h"
#include "track/EatableGenerator2.h"
#include "track/EatableStar.h"
#include "track/chart/NoteData.h"
#include "ui/StateWidgets.h"

using GameState = StatesManager::GameState;
using SettingName = SettingManager::SettingName;

namespace {

// Fills in just the place in the chart, the start and the length, which are the values these tests
// vary.
NoteData Eaten(int index, double startMs, double durationMs) {
  NoteData note;
  note.index = index;
  note.timeSinceMidiPlayed = startMs;
  note.durationMilliseconds = durationMs;
  return note;
}

// The bar of the real HUD over a chart whose notes span 1000 ms to 61000 ms.
class SongProgressionBarTest : public testsupport::TrackTest {
 protected:
  void SetUp() override {
    TrackTest::SetUp();
    auto song = std::make_shared<SongInfo>();
    song->id = "bar_song";
    SongManager::currentSong = song;
    std::vector<testsupport::ChartNote> notes = testsupport::EvenNotes(1000, 60000, 1000);
    // Ends at 60900 + 100 = 61000 ms, so the chart spans 60000 ms from its first note and half of
    // it lies at 31000 ms.
    notes.push_back({testsupport::kF8, 60900, 100});
    ASSERT_TRUE(LoadChart("bar_song", testsupport::ChartAtMs(notes)));
    hud = GameplayHud::Build();
    host->Step();
    bar = hud.progressionBar.Get();
    ASSERT_NE(bar, nullptr);
    // Marks reads three entries by index, so the count must be certain before any test runs.
    ASSERT_EQ(bar->stars.size(), 3u);
  }
  float Fill() const { return bar->progressImage->fillAmount(); }
  // A mark counts as lit when it shows its active sprite. If both sprites were the same, the
  // comparison would say nothing, hence the check that they differ.
  bool Lit(std::size_t i) const {
    const SpriteStates& mark = *bar->stars[i].Get();
    const engine::Image* image = mark.GetComponent<engine::Image>();
    EXPECT_NE(mark.spriteActive, mark.spriteInActive);
    return image->sprite() == mark.spriteActive;
  }
  std::vector<bool> Marks() const { return {Lit(0), Lit(1), Lit(2)}; }
  // Shows the bar again after the machine went from `from` to the current state.
  void ShowAgainAfter(GameState from, GameState now) {
    // The state changes while the bar is hidden, so it has to decide on being shown again whether
    // to reset. Writing `from` straight into the machine announces no change to that state.
    bar->gameObject()->SetActive(false);
    machine->gameState = from;
    Enter(now);
    bar->gameObject()->SetActive(true);
  }

  GameplayHud hud;
  SongProgressionBar* bar = nullptr;
};

TEST_F(SongProgressionBarTest, FillJumpsToTheEndOfEachEatenNote) {
  EatableGenerator2& generator = *EatableGenerator2::instance.Get();
  ASSERT_DOUBLE_EQ(generator.GetActiveNoteList().front().timeSinceMidiPlayed, 1000.0);
  ASSERT_FLOAT_EQ(generator.SongLengthMS(), 61000.0f);
  struct Case {
    NoteData note;
    float fill;  // afterwards
  };
  // The order matters, as the ignored notes must leave the 0.5 set by the first. The long note
  // gives (11000 + 5000 - 1000) / 60000 = 0.25, and the note after the rewind (21000 - 1000) /
  // 60000 = 1/3.
  const Case cases[] = {
      {Eaten(30, 31000, 0), 0.5f},     {Eaten(0, 1000, 100), 0.5f},  // the first note never moves it
      {Eaten(-1, 50000, 0), 0.5f},                                   // nor a note without a place in the chart
      {Eaten(10, 11000, 5000), 0.25f},                               // the end of a long note
      {Eaten(59, 60900, 100), 1.0f},                                 // the last note fills it
      {Eaten(20, 21000, 0), 1.0f / 3},                               // a note eaten after a rewind moves it back
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note.ToString());
    CatBodyLogicCollision::OnCatEatANote.Invoke(c.note);
    EXPECT_NEAR(Fill(), c.fill, 1e-5f);
  }
}

// The note starts before the chart's first one, so its progress is (400 - 1000) / 60000 = -0.01.
// It has a valid index, so it is not passed over like the first note, and the old fill must stay.
TEST_F(SongProgressionBarTest, ANoteBeforeTheFirstIsLoggedAndNotShown) {
  bar->SetProgress(0.4f);
  CatBodyLogicCollision::OnCatEatANote.Invoke(Eaten(3, 400, 0));
  EXPECT_FLOAT_EQ(Fill(), 0.4f);
  EXPECT_TRUE(host->log().Contains("SongProgressionBar Progress = -0.01 invalid?"));
}

// Both notes start at 2000 ms and last no time, so the span to divide by is zero. The bar must
// come out full and not as an undefined number.
TEST_F(SongProgressionBarTest, ASongOfOneInstantIsFullOnceANoteIsEaten) {
  ASSERT_TRUE(LoadChart("instant", testsupport::ChartAtMs({{testsupport::kF8, 2000, 0}, {testsupport::kC8, 2000, 0}})));
  ASSERT_FLOAT_EQ(EatableGenerator2::instance->SongLengthMS(), 2000.0f);
  bar->SetProgress(0.0f);
  // Index 1, because a note with index 0 would not move the bar.
  CatBodyLogicCollision::OnCatEatANote.Invoke(Eaten(1, 2000, 0));
  EXPECT_FLOAT_EQ(Fill(), 1.0f);
}

// With two stars on record, variants 1 and 3 light the first two marks on a reset and variant 0
// lights none.
TEST_F(SongProgressionBarTest, ResetShowsTheBestStarsOnlyWhenTheResultVariantAsksForThem) {
  ScoresManager::RecordStarHighScore("bar_song", 2);
  struct Case {
    int variant;  // ResultAdsImprovement
    std::vector<bool> marks;
  };
  for (const Case& c : {Case{0, {false, false, false}}, Case{1, {true, true, false}}, Case{3, {true, true, false}}}) {
    SCOPED_TRACE(c.variant);
    SettingManager::SetInt(SettingName::ResultAdsImprovement, c.variant);
    // All marks are lit and the fill is set beforehand, so that a reset which skipped any of them
    // would show.
    for (auto& mark : bar->stars) mark->SetState(true);
    bar->SetProgress(0.8f);
    bar->ResetProgress();
    EXPECT_EQ(Marks(), c.marks);
    EXPECT_FLOAT_EQ(Fill(), 0.0f);
  }
}

TEST_F(SongProgressionBarTest, ShownAgainItResetsOnlyAfterAMenuOrAFinishedSong) {
  // With this variant a reset leaves the marks dark, so a lit mark can only be one that was kept.
  SettingManager::SetInt(SettingName::ResultAdsImprovement, 0);
  struct Case {
    GameState from, now;
    bool resets;
  };
  // The state left behind decides, not the one entered: Playing after Resume keeps the progress,
  // while Playing after ActionPhase clears it.
  const Case cases[] = {
      {GameState::Paused, GameState::Resume, false},       {GameState::Missed, GameState::Continue, false},
      {GameState::ShowRevive, GameState::Revive, false},   {GameState::Resume, GameState::Playing, false},
      {GameState::Home, GameState::ActionPhase, true},     {GameState::ActionPhase, GameState::Playing, true},
      {GameState::Complete, GameState::Home, true},        {GameState::Failed, GameState::Restart, true},
      {GameState::Restart, GameState::ActionPhase, true},  {GameState::SelectSong, GameState::ActionPhase, true},
      {GameState::Download, GameState::ActionPhase, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.from));
    bar->SetProgress(0.6f);
    // Gives the bar a mark to lose as well as a fill, so both are seen to be kept or cleared
    // together.
    bar->ActivateStar(1);
    ShowAgainAfter(c.from, c.now);
    EXPECT_FLOAT_EQ(Fill(), c.resets ? 0.0f : 0.6f);
    EXPECT_EQ(Lit(1), !c.resets);
  }
}

TEST_F(SongProgressionBarTest, EatenStarsLightTheirMarkAndOthersNothing) {
  bar->ResetProgress();
  const NoteData star = Eaten(12, 13000, 0);
  // The marks are 0 to 2, so these numbers lie just past the end, below the start and far outside.
  // None may light anything.
  for (const int k : {3, -1, 7}) EatableStar::OnCatHitStar.Invoke(star, k);
  EXPECT_EQ(Marks(), (std::vector<bool>{false, false, false}));
  EatableStar::OnCatHitStar.Invoke(star, 1);
  EXPECT_EQ(Marks(), (std::vector<bool>{false, true, false}));
  // Stars may be reported out of order, and a mark that is already lit stays lit.
  EatableStar::OnCatHitStar.Invoke(star, 0);
  EatableStar::OnCatHitStar.Invoke(star, 2);
  EXPECT_EQ(Marks(), (std::vector<bool>{true, true, true}));
}

TEST_F(SongProgressionBarTest, MarksSitAlongTheStripAtTheStarsPlaces) {
  auto* root = bar->gameObject()->GetTransform<engine::RectTransform>();
  // With both anchors at one point the size is given outright, so the strip is 600 wide whatever
  // the screen.
  root->SetAnchors({0.5f, 1}, {0.5f, 1});
  root->SetSizeDelta({600, GameplayHud::kStarMarkSize});
  host->Step();
  ASSERT_FLOAT_EQ(bar->starsGroup->rect().width, 600.0f);
  struct Case {
    std::vector<float> positions;
    std::vector<float> xs;
  };
  // A mark's x is its place times the width, so 0.3 gives 180. The second case relies on the
  // first: only one place comes in, and the other marks keep 360 and 600. In the third, 0.95 has
  // no mark to go to.
  const Case cases[] = {
      {{0.3f, 0.6f, 1.0f}, {180, 360, 600}},
      {{0.5f}, {300, 360, 600}},                    // fewer places: the other marks stay
      {{0.1f, 0.2f, 0.9f, 0.95f}, {60, 120, 540}},  // more places than marks
  };
  for (const Case& c : cases) {
    EatableGenerator2::OnStarRelativePositionUpdated.Invoke(c.positions);
    host->Step();
    for (std::size_t i = 0; i < c.xs.size(); ++i) {
      const engine::Vector3 local = bar->stars[i]->transform().localPosition();
      EXPECT_NEAR(local.x, c.xs[i], 1e-3f) << i;
      EXPECT_NEAR(local.y, 0.0f, 1e-3f) << i;
    }
  }
}

TEST_F(SongProgressionBarTest, HiddenBarListensToNothing) {
  bar->SetProgress(0.2f);
  bar->gameObject()->SetActive(false);
  CatBodyLogicCollision::OnCatEatANote.Invoke(Eaten(30, 31000, 0));
  EatableStar::OnCatHitStar.Invoke(Eaten(30, 31000, 0), 0);
  EXPECT_FLOAT_EQ(Fill(), 0.2f);
  EXPECT_FALSE(Lit(0));
}

}  // namespace
