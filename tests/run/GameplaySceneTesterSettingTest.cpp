/*
 * Checks the tuning component that sits between the stored settings and the gameplay code. Some
 * values are cached in the component and change only when it reads them again, while the static
 * getters follow the store directly; many tests turn on that difference. The usual order is to
 * write settings, create the component with Make, then compare what it reports. The log is checked
 * too where a bad value falls back to a default, because the returned value alone may not show it.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/storage/PlayerPrefs.h"
#include "run/tuning/GameplaySceneTesterSetting.h"
#include "run/tuning/IScreenPercentagePosition.h"
#include "shell/SettingManager.h"
#include "shell/StatesManager.h"
#include "songs/SongManager.h"
#include "support/GameTest.h"

using SettingName = SettingManager::SettingName;
using Tuning = GameplaySceneTesterSetting;
using GameState = StatesManager::GameState;

namespace {

// Keeps every fraction it is given, so a test can check both the value and how often it was sent.
class Placed : public engine::Component, public IScreenPercentagePosition {
 public:
  void SetPosition(float fraction) override { received.push_back(fraction); }
  std::vector<float> received;
};

// Throws on placement, to show that one failing object does not stop the others from being placed.
class BrokenPlaced : public engine::Component, public IScreenPercentagePosition {
 public:
  void SetPosition(float) override { throw std::runtime_error("no shelf"); }
};

class TuningTest : public testsupport::GameTest {
 protected:
  // Cached settings are taken from the store around creation, so a test that wants its own values
  // writes them before calling this.
  Tuning* Make(const std::string& name = "Tuning") { return engine::GameObject::Create(name)->AddComponent<Tuning>(); }
};

TEST_F(TuningTest, EmptyStoreGivesTheCodeDefaults) {
  Tuning* t = Make();
  EXPECT_FLOAT_EQ(t->NotesMoveSpeed(), 6.5f);
  EXPECT_FLOAT_EQ(t->LongNoteTimestep(), 0.25f);
  EXPECT_EQ(t->LongNoteScorePerTimestep(), 3);
  EXPECT_EQ(Tuning::LifeCount(), 1);
  EXPECT_EQ(Tuning::RunLifeCount(), 1);
  EXPECT_FLOAT_EQ(t->TouchSensitivity(), 3.5f);
  EXPECT_FLOAT_EQ(Tuning::Offset(), 1.55f);
  EXPECT_FLOAT_EQ(Tuning::RewindTime(), 1.0f);
  EXPECT_FLOAT_EQ(Tuning::NoteScale(), 1.0f);
  EXPECT_EQ(Tuning::StacksPerScoreStep(), 5);
  EXPECT_FLOAT_EQ(Tuning::Latency(), 0.0f);
  EXPECT_FALSE(Tuning::IsEndlessMode());
  // An empty store has no passed tutorial, so the game counts as being in it.
  EXPECT_TRUE(Tuning::IsTutorial());
  EXPECT_FLOAT_EQ(t->GameSpeed(), 1.0f);
}

TEST_F(TuningTest, LaneColoursFollowTheSettingsDefaultsAndBadIndexGivesTheLeftOne) {
  Tuning* t = Make();
  EXPECT_EQ(t->GetLaneColorOfOneCat(Tuning::CatIndex::Left), Tuning::ThemeColor::Brown);
  EXPECT_EQ(t->GetLaneColorOfOneCat(Tuning::CatIndex::Right), Tuning::ThemeColor::Pink);
  EXPECT_EQ(t->leftObjectColor_Default, Tuning::ThemeColor::Brown);
  EXPECT_EQ(t->rightObjectColor_Default, Tuning::ThemeColor::Pink);
  // None is no lane. The call still returns a usable colour, the left one, and logs the bad index.
  EXPECT_EQ(t->GetLaneColorOfOneCat(Tuning::CatIndex::None), Tuning::ThemeColor::Brown);
  EXPECT_TRUE(host->log().Contains("Invalid index"));
}

TEST_F(TuningTest, StoredLaneColoursWinAndUnknownOnesFallBackToTheDefault) {
  SettingManager::SetInt(SettingName::LeftObjectColor, 1);
  SettingManager::SetInt(SettingName::RightObjectColor, 7);
  Tuning* t = Make();
  EXPECT_EQ(t->LeftObjectColor(), Tuning::ThemeColor::Pink);
  EXPECT_EQ(t->RightObjectColor(), Tuning::ThemeColor::Pink);
  // Pink is also the right lane's default, so the colour alone would not tell whether 7 was turned
  // down. The log line does.
  EXPECT_TRUE(host->log().Contains("Invalid RightObjectColor 7"));
}

TEST_F(TuningTest, GameSpeedIsClampedToOneToThree) {
  Tuning* t = Make();
  struct Case {
    float given, kept;
  };
  // Below, above and inside the range: 0.5 rises to 1, 4 drops to 3, and 2.25 passes unchanged.
  for (const Case& c : {Case{0.5f, 1.0f}, Case{4.0f, 3.0f}, Case{2.25f, 2.25f}}) {
    t->SetGameSpeed(c.given);
    EXPECT_FLOAT_EQ(t->GameSpeed(), c.kept) << c.given;
  }
}

TEST_F(TuningTest, EndlessModeGivesOneLifeWithoutTouchingTheStoredCount) {
  // Endless mode reads as off until the tutorial is passed, so without this line the run would get
  // 3 lives.
  SettingManager::SetBool(SettingName::TutorialPassed, true);
  SettingManager::SetBool(SettingName::IsEndless, true);
  SettingManager::SetInt(SettingName::LifeCount, 3);
  Tuning* t = Make();
  t->ResetEndlessSettings();
  // Read straight from the store, with -1 as the fallback, to show that the 3 is really still
  // saved.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("LifeCount", -1), 3);
  EXPECT_EQ(Tuning::LifeCount(), 3);
  // LifeCount reports the setting and RunLifeCount what a run receives. They differ only while
  // endless mode is on, so switching it off gives 3 again with nothing to restore.
  EXPECT_EQ(Tuning::RunLifeCount(), 1);
  SettingManager::SetBool(SettingName::IsEndless, false);
  EXPECT_EQ(Tuning::RunLifeCount(), 3);
}

TEST_F(TuningTest, EndlessModeReadsOffDuringTheTutorialWithoutWriting) {
  // Written past the setter, to give the getter a stored value that it must ignore and leave in
  // place.
  engine::PlayerPrefs::SetInt("IsEndless", 1);
  EXPECT_FALSE(Tuning::IsEndlessMode());
  EXPECT_EQ(engine::PlayerPrefs::GetInt("IsEndless", -1), 1);
  Tuning::SetIsEndlessMode(true);
  // During the tutorial the setter does not save the request; it removes the key, including the 1
  // written above. Once the tutorial is passed, the same call takes effect.
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("IsEndless"));
  SettingManager::SetBool(SettingName::TutorialPassed, true);
  Tuning::SetIsEndlessMode(true);
  EXPECT_TRUE(Tuning::IsEndlessMode());
}

TEST_F(TuningTest, StartDelayAddsTheCurrentSongsDelayAndWorksWithoutASong) {
  Tuning* t = Make();
  // Without a song the delay is the base of 1 second alone, and the lack of a song is logged.
  EXPECT_FLOAT_EQ(t->SongStartDelay(), 1.0f);
  EXPECT_TRUE(host->log().Contains("No current song"));
  // The source is asked at the time of the call, so a component made earlier sees the new song: 1
  // + 2 = 3.
  Tuning::currentSongSource = [] { return Tuning::CurrentSong{"song-7", 2}; };
  EXPECT_FLOAT_EQ(t->SongStartDelay(), 3.0f);
  EXPECT_TRUE(host->log().Contains("Song Specific info = song-7"));
  EXPECT_TRUE(host->log().Contains("Song Specific Delay Time = 2"));
  t->SetSongStartDelay(0.5f);
  // The setter replaces only the base, and the song's own delay is still added: 0.5 + 2 = 2.5.
  EXPECT_FLOAT_EQ(t->SongStartDelay(), 2.5f);
}

TEST_F(TuningTest, TutorialVariantsSetSpeedsOffsetsAndRewind) {
  struct Case {
    TutorialVariants variant;
    // The first speed and the rewind apply while isTutorial is set, the second speed outside it.
    // Var2 slows only the tutorial, while Var3 also changes ordinary songs, with speed 5, offset 1
    // and a wider hit box.
    float tutorialSpeed, songSpeed, offset, tutorialRewind, hitBox;
  };
  const Case cases[] = {
      {TutorialVariants::Var0, 6.5f, 6.5f, 1.55f, 1.0f, 100.0f},
      {TutorialVariants::Var1, 6.5f, 6.5f, 1.55f, 1.5f, 100.0f},
      {TutorialVariants::Var2, 5.0f, 6.5f, 1.55f, 1.0f, 100.0f},
      {TutorialVariants::Var3, 5.0f, 5.0f, 1.0f, 1.0f, 150.0f},
  };
  for (const Case& c : cases) {
    // Clears what the previous case left in the settings, so that Var3's values or an old variant
    // cannot leak into another case.
    SettingManager::ResetDefaults();
    SettingManager::SetInt(SettingName::TutorialConfigVariant, static_cast<int>(c.variant));
    Tuning* t = Make();
    const char* name =
        SettingManager::GetDropdownOptions(SettingName::TutorialConfigVariant)[static_cast<int>(c.variant)].c_str();
    SongManager::isTutorial = true;
    EXPECT_FLOAT_EQ(t->NotesMoveSpeed(), c.tutorialSpeed) << name;
    EXPECT_FLOAT_EQ(Tuning::RewindTime(), c.tutorialRewind) << name;
    SongManager::isTutorial = false;
    EXPECT_FLOAT_EQ(t->NotesMoveSpeed(), c.songSpeed) << name;
    // A longer rewind belongs to the tutorial only: Var1's 1.5 is back to 1 here.
    EXPECT_FLOAT_EQ(Tuning::RewindTime(), 1.0f) << name;
    EXPECT_FLOAT_EQ(Tuning::Offset(), c.offset) << name;
    EXPECT_FLOAT_EQ(SettingManager::GetFloat(SettingName::EatHitBoxXScale), c.hitBox) << name;
    // Destroyed at once, because a second instance gives way to a living first one and the next
    // case needs its own.
    engine::GameObject::DestroyImmediate(t->gameObject());
  }
}

TEST_F(TuningTest, StoredMoveSpeedComesBackAfterTheThirdVariantsPreset) {
  SettingManager::SetInt(SettingName::TutorialConfigVariant, 3);
  Tuning* t = Make();
  EXPECT_FLOAT_EQ(t->NotesMoveSpeed(), 5.0f);
  SettingManager::SetFloat(SettingName::MoveSpeed, 7.0f);
  // Writing the setting does not touch the cached speed. This read is what replaces the preset's 5
  // with the stored 7.
  t->ReadGameplaySettings();
  EXPECT_FLOAT_EQ(t->NotesMoveSpeed(), 7.0f);
}

TEST_F(TuningTest, RemoteVariantRaisesTheSettingUpdate) {
  Make();
  int updates = 0;
  Tuning::OnSettingUpdate.Add([&] { ++updates; });
  // With false the config is applied without an event. Only true, the remote case, tells listeners
  // to refresh.
  Tuning::SetupTutorialConfig(false);
  EXPECT_EQ(updates, 0);
  Tuning::SetupTutorialConfig(true);
  EXPECT_EQ(updates, 1);
}

TEST_F(TuningTest, HomeReReadsCachedValuesOnlyAfterSettings) {
  auto* machine = engine::GameObject::Create("States")->AddComponent<StatesManager>();
  Tuning* t = Make();
  SettingManager::SetFloat(SettingName::MoveSpeed, 8.0f);
  // The previous state is set by hand and the event raised directly, so no real transition or lock
  // is involved. The component decides by lastState: after Shop it keeps 6.5, after Settings it
  // reads 8.
  machine->lastState = GameState::Shop;
  StatesManager::OnGameStateChanged.Invoke(GameState::Home);
  EXPECT_FLOAT_EQ(t->NotesMoveSpeed(), 6.5f);
  machine->lastState = GameState::Settings;
  StatesManager::OnGameStateChanged.Invoke(GameState::Home);
  EXPECT_FLOAT_EQ(t->NotesMoveSpeed(), 8.0f);
}

TEST_F(TuningTest, SettersStoreAndCachedOnesReRead) {
  Tuning* t = Make();
  // Unlike a direct write to SettingManager, this setter also refreshes the cached value, so the
  // getter is right at once.
  t->SetNotesMoveSpeed(9.0f);
  EXPECT_FLOAT_EQ(t->NotesMoveSpeed(), 9.0f);
  EXPECT_FLOAT_EQ(SettingManager::GetFloat(SettingName::MoveSpeed), 9.0f);
  EXPECT_TRUE(host->log().Contains("Note movespeed new = 9"));
  t->SetLongNoteTimestep(0.5f);
  EXPECT_FLOAT_EQ(t->LongNoteTimestep(), 0.5f);
  Tuning::SetLifeCount(3);
  EXPECT_EQ(Tuning::LifeCount(), 3);
  EXPECT_TRUE(host->log().Contains("New Life Count = 3"));
  bool synced = false;
  Tuning::onTestSyncStatusChanged.Add([&](bool on) { synced = on; });
  Tuning::SetTestSyncEnabled(true);
  EXPECT_TRUE(synced);
  EXPECT_TRUE(Tuning::TestSyncEnabled());
  t->SetMIN_SCALE(0.8f);
  // This value is looked up under its literal key, which contains a space; changing the key would
  // lose the saved value.
  EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("Min Scale"), 0.8f);
}

TEST_F(TuningTest, SkinNames) {
  Tuning* t = Make();
  EXPECT_EQ(t->GetLeftCatSkinName(true), "White_Cat");
  EXPECT_EQ(t->GetLeftCatSkinName(false), "Brown_Cat");
  EXPECT_EQ(t->GetCatSkinName(Tuning::CatSkin::Reindeer), "Reindeer_Cat");
  // 9 is no known skin. The answer is an empty optional and a log line, not a substitute name.
  EXPECT_EQ(t->GetCatSkinName(static_cast<Tuning::CatSkin>(9)), std::nullopt);
  EXPECT_TRUE(host->log().Contains("Tuning cannot find cat skin name"));
}

TEST_F(TuningTest, CreationPlacesEveryScreenPercentageObjectEvenWhenOneFails) {
  SettingManager::SetFloat(SettingName::CatHeightPercentage, 0.3f);
  engine::GameObject::Create("Broken")->AddComponent<BrokenPlaced>();
  auto* a = engine::GameObject::Create("A")->AddComponent<Placed>();
  auto* b = engine::GameObject::Create("B")->AddComponent<Placed>();
  // Made after the three objects, because it gathers them when it is created.
  Tuning* t = Make();
  // The failing object is counted too: it stays in the list although its placement threw.
  EXPECT_EQ(t->affectedObjectCount(), 3u);
  EXPECT_EQ(a->received, std::vector<float>{0.3f});
  EXPECT_EQ(b->received, std::vector<float>{0.3f});
  EXPECT_TRUE(host->log().Contains("Broken failed to take the cat height: no shelf"));
  t->SetupSyncScreenPositionSettings();
  // Calling the setup again sends the fraction a second time, so the list grows from 1 to 2.
  EXPECT_EQ(a->received.size(), 2u);
}

TEST_F(TuningTest, FirstFrameReadsTheSyncBarAndAnnouncesOnce) {
  auto* bar = engine::GameObject::Create("SyncBar");
  bar->SetTag("SyncBar");
  bar->transform().SetPosition({0, -2.75f, 0});
  int announced = 0;
  Tuning::OnFinishReadingValues.Add([&] { ++announced; });
  Tuning* t = Make();
  // Three frames, to show that the announcement belongs to the first one and is not repeated.
  host->Step(3);
  EXPECT_FLOAT_EQ(t->GetSyncPositionY(), -2.75f);
  EXPECT_EQ(announced, 1);
}

TEST_F(TuningTest, SecondInstanceGivesWay) {
  Tuning* first = Make("First");
  Make("Second");
  // The second object goes away only once a frame has run, and the first stays the shared
  // instance.
  host->Step();
  EXPECT_EQ(Tuning::instance.Get(), first);
  EXPECT_EQ(engine::GameObject::Find("Second"), nullptr);
}

TEST_F(TuningTest, CurrentFoodChoosesTheThemeAndItsId) {
  Tuning* t = Make();
  EXPECT_EQ(t->FoodTheme(), "IceCream");
  EXPECT_EQ(t->GetTheme(), nullptr);
  Tuning::currentFoodSource = [] { return Tuning::CurrentFood{"Donut", nullptr}; };
  // The food is taken when a component is created, so a new one is needed to see Donut. No Step
  // runs before the check, so this second instance is still there to be read.
  Tuning* again = Make("Again");
  EXPECT_EQ(again->FoodTheme(), "Donut");
}

}  // namespace
