/*
 * Drives the static sound calls against a freshly built manager and reads the results from its two
 * audio sources: effects are counted as one-shots on one, event music is observed on the other.
 * Tests step the host to move time, which lets them look just before and just after a lock or a
 * delay runs out. Later tests bring in the menu music, a destroyed manager and a toggle that plays
 * through the same calls.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/storage/Paths.h"
#include "engine/ui/Toggle.h"
#include "shell/SettingManager.h"
#include "shell/StatesManager.h"
#include "support/GameTest.h"
#include "ui/audio/AudioTestKit.h"
#include "ui/audio/GeneralSFXManager.h"
#include "ui/audio/SoundEffectData.h"
#include "ui/audio/SoundManager.h"
#include "ui/audio/ToggleSfx.h"

namespace {

class SoundManagerTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    // The path comes before the base setup and the manager after it, because building the manager
    // loads its clips from the assets.
    engine::Paths::SetAssetsPath(DRAVONQUIL_SOURCE_DIR "/assets");
    GameTest::SetUp();
    manager = SoundManager::Build();
  }
  void TearDown() override {
    GameTest::TearDown();
    engine::Paths::SetAssetsPath("");
  }
  // Both helpers dereference the manager, so they are good only while it lives.
  engine::AudioSource& Ui() { return *manager->audioSource.Get(); }
  engine::AudioSource& Event() { return *manager->eventAudioSource.Get(); }

  SoundManager* manager = nullptr;
};

TEST_F(SoundManagerTest, BuildsWithEveryBuiltInClip) {
  for (const auto* clip : {&manager->sfxClick, &manager->sfxPurchased, &manager->sfxEquip, &manager->sfxMeow,
                           &manager->sfxNewItem, &manager->sfxNewSong, &manager->sfxIncreasing, &manager->sfxGetBonus,
                           &manager->sfxPickup, &manager->sfxSuccess, &manager->sfxError}) {
    // The assert ends the test on a null clip, before length() and name() would dereference it.
    ASSERT_NE(*clip, nullptr);
    EXPECT_GT((*clip)->length(), 0.0) << (*clip)->name();
  }
  EXPECT_EQ(SoundManager::instance.Get(), manager);
  // A name that isn't found gives a null clip and a log line instead of stopping the game.
  EXPECT_EQ(SoundManager::LoadClip("NoSuchSound"), nullptr);
  EXPECT_TRUE(host->log().Contains("Sound Sounds/NoSuchSound is not in the resources; it stays silent"));
}

TEST_F(SoundManagerTest, EachSoundPlaysItsClipOneShot) {
  struct Case {
    // This pointer type also picks the purchase overload without a callback.
    void (*play)();
    // A pointer to member, so the table needs no manager; it is resolved against the current one
    // with manager->*c.clip.
    std::shared_ptr<engine::AudioClip> SoundManager::*clip;
  };
  const Case cases[] = {
      {SoundManager::PlayPurchasedSfx, &SoundManager::sfxPurchased},
      {SoundManager::PlayEquipSfx, &SoundManager::sfxEquip},
      {SoundManager::PlayNewItemSfx, &SoundManager::sfxNewItem},
      {SoundManager::PlayIncreasingSfx, &SoundManager::sfxIncreasing},
      {SoundManager::PlayGetBonusSfx, &SoundManager::sfxGetBonus},
      {SoundManager::PlayPickUpSound, &SoundManager::sfxPickup},
      {SoundManager::PlayMeowSfx, &SoundManager::sfxMeow},
      {SoundManager::PlayNewSongSfx, &SoundManager::sfxNewSong},
      {SoundManager::PlaySuccessSound, &SoundManager::sfxSuccess},
      {SoundManager::PlayClickSfx, &SoundManager::sfxClick},
  };
  // Time isn't stepped between the rows, so the count must go 1, 2, 3 and on to 10: these effects
  // don't hold each other back.
  int shots = 0;
  for (const Case& c : cases) {
    c.play();
    EXPECT_EQ(Ui().oneShotCount(), ++shots) << (manager->*c.clip)->name();
    EXPECT_EQ(Ui().lastOneShotClip(), manager->*c.clip);
  }
  SoundManager::StopAllSounds();
  EXPECT_FALSE(Ui().isPlaying());
}

TEST_F(SoundManagerTest, ClicksAndErrorsShareATenthOfASecondLock) {
  struct Case {
    void (*first)();
    void (*second)();
    double gap;
    int plays;
  };
  // A gap of 0.05 s falls inside the lock, so the second call is dropped and one play is counted.
  // A gap of 0.15 s is past it and gives two. The mixed rows show that a click blocks an error
  // sound and the other way round.
  const Case cases[] = {
      {SoundManager::PlayClickSfx, SoundManager::PlayClickSfx, 0.05, 1},
      {SoundManager::PlayClickSfx, SoundManager::PlayClickSfx, 0.15, 2},
      {SoundManager::PlayClickSfx, SoundManager::PlayErrorSound, 0.05, 1},
      {SoundManager::PlayErrorSound, SoundManager::PlayClickSfx, 0.05, 1},
      {SoundManager::PlayErrorSound, SoundManager::PlayErrorSound, 0.15, 2},
  };
  for (const Case& c : cases) {
    // The one-shot count runs on across rows, so each row measures its own difference.
    const int before = Ui().oneShotCount();
    c.first();
    host->StepSeconds(c.gap);
    c.second();
    EXPECT_EQ(Ui().oneShotCount() - before, c.plays) << c.gap;
    // Half a second outlasts any lock the second call took, so the next row starts unlocked, which
    // isFinish confirms.
    host->StepSeconds(0.5);
    EXPECT_TRUE(SoundManager::isFinish);
  }
}

TEST_F(SoundManagerTest, AOneOnlySoundSilencesClicksForItsWholeLength) {
  // The clip's length of 2.0 s is also how long the lock lasts.
  auto unlock = audiotest::Clip("unlock", 2.0);
  SoundManager::PlayOnlyOneSound(unlock);
  EXPECT_EQ(Ui().lastOneShotClip(), unlock);
  const int after = Ui().oneShotCount();
  // At 0.1 s, 1.0 s and 1.9 s.
  for (double step : {0.1, 0.9, 0.9}) {
    host->StepSeconds(step);
    SoundManager::PlayClickSfx();
    SoundManager::PlayErrorSound();
    SoundManager::PlayOnlyOneSound(unlock);
  }
  EXPECT_EQ(Ui().oneShotCount(), after);
  // This reaches 2.1 s, just past the clip's end. The refused calls before it, the last at 1.9 s,
  // must not have extended the lock, or this click would be dropped too.
  host->StepSeconds(0.2);
  SoundManager::PlayClickSfx();
  EXPECT_EQ(Ui().oneShotCount(), after + 1);
  // A click locks a one-only sound out too.
  SoundManager::PlayOnlyOneSound(unlock);
  EXPECT_EQ(Ui().oneShotCount(), after + 1);
}

TEST_F(SoundManagerTest, PurchaseCallsBackAfterItsDelayWithOrWithoutSound) {
  struct Case {
    bool sound;
    float delay;
  };
  for (Case c : {Case{true, 0.25f}, Case{false, 0.25f}, Case{true, 0.0f}, Case{false, 0.0f}}) {
    SettingManager::SetBool(SettingManager::SettingName::Sound, c.sound);
    const int before = Ui().oneShotCount();
    // A delay of zero stands for the length of the purchase clip, even when sound is off and the
    // clip isn't played.
    const double wait = c.delay > 0 ? c.delay : manager->sfxPurchased->length();
    int called = 0;
    SoundManager::PlayPurchasedSfx([&] { ++called; }, c.delay);
    EXPECT_EQ(Ui().oneShotCount() - before, c.sound ? 1 : 0);
    // Looks 0.05 s either side of the due time: with a delay of 0.25 s there is no call at 0.20 s
    // and exactly one at 0.30 s.
    host->StepSeconds(wait - 0.05);
    EXPECT_EQ(called, 0) << c.sound << " " << c.delay;
    host->StepSeconds(0.1);
    EXPECT_EQ(called, 1) << c.sound << " " << c.delay;
  }
}

TEST_F(SoundManagerTest, SoundOffPlaysNothing) {
  SettingManager::SetBool(SettingManager::SettingName::Sound, false);
  auto clip = audiotest::Clip("event", 1.0);
  for (auto play : {SoundManager::PlayClickSfx, SoundManager::PlayErrorSound, SoundManager::PlayPurchasedSfx,
                    SoundManager::PlayEquipSfx, SoundManager::PlayNewItemSfx, SoundManager::PlayIncreasingSfx,
                    SoundManager::PlayGetBonusSfx, SoundManager::PlayPickUpSound, SoundManager::PlayMeowSfx,
                    SoundManager::PlayNewSongSfx, SoundManager::PlaySuccessSound}) {
    play();
  }
  SoundManager::PlaySound(clip);
  SoundManager::PlayOnlyOneSound(clip);
  SoundManager::PlayIntroEventSound(clip);
  SoundManager::PlayEventSound(clip, true);
  EXPECT_EQ(Ui().oneShotCount(), 0);
  EXPECT_EQ(Event().playCount(), 0);
  // A muted intro must not count as playing, and on the next line a muted click or one-only sound
  // must not hold the lock.
  EXPECT_FALSE(SoundManager::IsPlayIntroEventSound());
  EXPECT_TRUE(SoundManager::isFinish);
}

TEST_F(SoundManagerTest, StopEventSoundStopsOnlyItsOwnClip) {
  auto theme = audiotest::Clip("theme", 5.0);
  SoundManager::PlayEventSound(theme, true);
  EXPECT_TRUE(Event().loop());
  // A stop is matched against the clip that is playing, so a caller that stops its own sound can't
  // cut off somebody else's music.
  SoundManager::StopEventSound(audiotest::Clip("other", 1.0));
  EXPECT_TRUE(Event().isPlaying());
  SoundManager::StopEventSound(theme);
  EXPECT_FALSE(Event().isPlaying());
}

TEST_F(SoundManagerTest, IntroEventMusicHoldsTheMenuMusicUntilResumed) {
  auto* machine = engine::GameObject::Create("States")->AddComponent<StatesManager>();
  auto* menu = GeneralSFXManager::Build();
  // The state is set by hand and then announced; the menu music starts from that, some frames
  // later once the workers are done.
  machine->gameState = StatesManager::GameState::Home;
  StatesManager::OnGameStateChanged(StatesManager::GameState::Home);
  ASSERT_TRUE(host->StepUntil(
      [&] {
        host->WaitForWorkers();
        return menu->_backgroundAudioSource->isPlaying();
      },
      60));
  auto intro = audiotest::Clip("intro", 5.0);
  SoundManager::PlayIntroEventSound(intro);
  EXPECT_TRUE(SoundManager::IsPlayIntroEventSound());
  EXPECT_EQ(Event().clip(), intro);
  EXPECT_TRUE(Event().loop());
  EXPECT_TRUE(Event().isPlaying());
  // The menu music is paused and its isBgmPlaying flag stays true, unlike a change to the Playing
  // state, which clears the flag.
  EXPECT_TRUE(menu->_backgroundAudioSource->isPaused());
  EXPECT_TRUE(menu->isBgmPlaying);

  SoundManager::StopIntroEventSound();
  EXPECT_FALSE(SoundManager::IsPlayIntroEventSound());
  EXPECT_FALSE(Event().isPlaying());
  EXPECT_FALSE(Event().loop());
  // Ending the intro doesn't bring the menu music back by itself; that takes the separate
  // ResumeBGM call.
  EXPECT_TRUE(menu->_backgroundAudioSource->isPaused());
  GeneralSFXManager::ResumeBGM();
  EXPECT_TRUE(menu->_backgroundAudioSource->isPlaying());
}

TEST_F(SoundManagerTest, NothingHappensWithoutAManager) {
  // From here on manager points to a destroyed object, so the test keeps to static calls and
  // leaves Ui() and Event() alone.
  engine::GameObject::DestroyImmediate(manager->gameObject());
  ASSERT_EQ(SoundManager::instance.Get(), nullptr);
  SoundManager::PlayClickSfx();
  SoundManager::PlayEventSound(audiotest::Clip("event", 1.0), false);
  SoundManager::StopIntroEventSound();
  EXPECT_TRUE(SoundManager::isFinish);
  EXPECT_FALSE(SoundManager::IsPlayIntroEventSound());
}

TEST_F(SoundManagerTest, AToggleSwitchedOnPlaysItsSound) {
  auto* go = engine::GameObject::Create("Toggle");
  auto* toggle = go->AddComponent<engine::Toggle>();
  auto* sfx = go->AddComponent<ToggleSfx>();
  sfx->soundFx = audiotest::Clip("toggle", 0.2);
  // The new components get a frame before the toggle is switched.
  host->Step();
  toggle->SetIsOn(true);
  EXPECT_EQ(Ui().oneShotCount(), 1);
  EXPECT_EQ(Ui().lastOneShotClip(), sfx->soundFx);
  toggle->SetIsOn(false);
  EXPECT_EQ(Ui().oneShotCount(), 1);
}

}  // namespace
