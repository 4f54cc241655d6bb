/*
 * Checks which eating effect a cat picks for a note, where the effect object comes from and what
 * becomes of it when play stops. The choice combines the note's type and velocity with the colour
 * that the shared tuning gives the cat's side. Spawning uses a theme's template when a food source
 * is installed, and otherwise wakes a default effect that was prepared when play began. The
 * fixture keeps effects under a separate holder object, so its child count shows what was made or
 * removed.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "run/CatMovement.h"
#include "run/CatVFX.h"
#include "run/tuning/GameplaySceneTesterSetting.h"
#include "shell/StatesManager.h"
#include "support/TrackTestKit.h"
#include "track/EatableGenerator2.h"
#include "track/EatableObject.h"
#include "track/EatableStar.h"
#include "track/NoteThemeSO.h"

using Kind = CatVFX::EffectKind;
using ThemeColor = GameplaySceneTesterSetting::ThemeColor;
using GameState = StatesManager::GameState;

namespace {

class CatVFXTest : public testsupport::TrackTest {
 protected:
  void SetUp() override {
    TrackTest::SetUp();
    vfx = MakeCat(true);
  }
  void TearDown() override {
    // Both settings are static and would leak into the next test. The food source can also hold a
    // reference to a theme local to one test, which is gone by now.
    GameplaySceneTesterSetting::currentFoodSource = nullptr;
    EatableGenerator2::DisableEatingVfx = false;
    TrackTest::TearDown();
  }
  // The side is stored on the movement component, and CatVFX reaches it through its reference.
  CatVFX* MakeCat(bool left) {
    auto* cat = engine::GameObject::Create(left ? "LeftCat" : "RightCat");
    auto* movement = cat->AddComponent<CatMovement>();
    movement->isLeft = left;
    auto* holder = engine::GameObject::Create("Holder");
    auto* v = cat->AddComponent<CatVFX>();
    v->catMovement = engine::Ref<CatMovement>(movement);
    v->vfxHolder = engine::Ref<engine::Transform>(&holder->transform());
    return v;
  }
  EatableObject* Note(const char* label, int velocity, bool star = false) {
    auto* go = engine::GameObject::Create("Food");
    // A star is told apart by its class, not by its note data.
    EatableObject* e = star ? go->AddComponent<EatableStar>() : go->AddComponent<EatableObject>();
    e->noteData.noteLabel = label;
    e->noteData.velocity = velocity;
    return e;
  }
  CatVFX* vfx = nullptr;
};

TEST_F(CatVFXTest, EffectFollowsTheKindAndTheCatsLaneColour) {
  struct Case {
    bool leftCat;
    ThemeColor leftColour, rightColour;
    int velocity;
    bool star;
    Kind kind;
    int colour;
  };
  // Pink maps to index 1 and Brown to 0, read from the colour of the cat's own side: in the fourth
  // row the right cat takes rightColour, Pink, and gets 1. Velocity 127 gives Strong, while 64 and
  // 10 give Shot. A star stays a star whatever its velocity.
  const Case cases[] = {
      {true, ThemeColor::Pink, ThemeColor::Brown, 127, false, Kind::Strong, 1},
      {true, ThemeColor::Brown, ThemeColor::Pink, 127, false, Kind::Strong, 0},
      {true, ThemeColor::Brown, ThemeColor::Pink, 64, false, Kind::Shot, 0},
      {false, ThemeColor::Brown, ThemeColor::Pink, 64, false, Kind::Shot, 1},
      {false, ThemeColor::Brown, ThemeColor::Brown, 10, false, Kind::Shot, 0},
      {false, ThemeColor::Brown, ThemeColor::Pink, 64, true, Kind::Star, 0},
  };
  CatVFX* right = MakeCat(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.leftCat << " " << c.velocity);
    rig.tuning->leftObjectColor = c.leftColour;
    rig.tuning->rightObjectColor = c.rightColour;
    const CatVFX& cat = c.leftCat ? *vfx : *right;
    const CatVFX::EffectChoice got = cat.ChooseEffect(*Note("F8", c.velocity, c.star));
    EXPECT_EQ(got.kind, c.kind);
    // The colour is not compared for stars, so the 0 in the last row is only a filler.
    if (c.kind != Kind::Star) {
      EXPECT_EQ(got.colour, c.colour);
    }
  }
}

TEST_F(CatVFXTest, ThemeTemplateAtTheLaneColourIsSpawnedUnderTheHolder) {
  NoteThemeSO theme;
  std::vector<std::string> made;
  // The builder notes its name when it runs and creates the object under the parent it is given.
  // The name is captured by value because the builder outlives this call.
  const auto named = [&made](std::string n) -> engine::Prefabs::Builder {
    return [&made, n](engine::GameObject* p) {
      made.push_back(n);
      return engine::GameObject::Create(n, p);
    };
  };
  // The order matters: index 0 is brown and index 1 pink, matching the colour index that
  // ChooseEffect returns.
  theme.EatVFXStrong = {named("strong brown"), named("strong pink")};
  theme.EatVFXShot = {named("shot brown"), named("shot pink")};
  GameplaySceneTesterSetting::currentFoodSource = [&theme] {
    return std::optional(GameplaySceneTesterSetting::CurrentFood{"Test", &theme});
  };
  rig.tuning->leftObjectColor = ThemeColor::Pink;
  rig.tuning->rightObjectColor = ThemeColor::Brown;
  // Velocity 127 selects the strong list and the left lane's Pink selects index 1, hence "strong
  // pink".
  engine::GameObject* fx = vfx->SpawnVfx(*Note("F8", 127), {1, 2, 0});
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(fx->name(), "strong pink");
  EXPECT_EQ(fx->transform().parent(), vfx->VfxHolder());
  EXPECT_FLOAT_EQ(fx->transform().position().y, 2.0f);
}

TEST_F(CatVFXTest, DefaultEffectsExistForEveryKindAndEndOnStop) {
  // Long is covered here because the table of choices above has no row for it.
  for (Kind kind : {Kind::Shot, Kind::Strong, Kind::Long, Kind::Star}) {
    engine::GameObject* fx = CatVFX::MakeDefaultEffect(kind, engine::Color::White(), vfx->VfxHolder()->gameObject());
    auto* ps = fx->GetComponent<engine::ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    // Simulating directly moves the particles on without running frames; 0.05 seconds must be
    // enough for the first ones to appear.
    ps->Simulate(0.05f);
    EXPECT_GT(ps->particleCount(), 0);
  }
  Enter(GameState::Paused);
  for (engine::ParticleSystem* ps : vfx->VfxHolder()->gameObject()->GetComponentsInChildren<engine::ParticleSystem>()) {
    EXPECT_FALSE(ps->isEmitting());
    // Emission has stopped, so a simulated second lets the remaining particles die. The frames
    // that follow then remove the finished effects from the holder.
    ps->Simulate(1.0f);
  }
  host->Step(2);
  EXPECT_TRUE(vfx->VfxHolder()->gameObject()->children().empty());
}

// The first long note or star of a song must not build its effect mid-play.
TEST_F(CatVFXTest, PlayStartsWithTheDefaultEffectsAsleepAndEatingWakesThemInsteadOfMakingMore) {
  engine::GameObject* holder = vfx->VfxHolder()->gameObject();
  Enter(GameState::Playing);
  const std::size_t made = holder->children().size();
  // Shot, strong and long in both lane colours, and the star.
  EXPECT_EQ(made, 7u);
  for (const auto& fx : holder->children()) EXPECT_FALSE(fx->activeSelf());
  // A pause and a return to play must not stack a second set on top of the first.
  Enter(GameState::Paused);
  Enter(GameState::Playing);
  EXPECT_EQ(holder->children().size(), made);
  rig.tuning->leftObjectColor = ThemeColor::Pink;
  // The strong pink effect and then the star are both taken from the prepared set, so the child
  // count below stays the same.
  for (bool star : {false, true}) {
    engine::GameObject* fx = vfx->SpawnVfx(*Note("F8", 127, star), {1, 2, 0});
    ASSERT_NE(fx, nullptr);
    EXPECT_TRUE(fx->activeSelf());
  }
  EXPECT_EQ(holder->children().size(), made);
}

TEST_F(CatVFXTest, PraiseWordStillShowsWithEffectsSwitchedOff) {
  auto* wordObject = engine::GameObject::Create("Word");
  auto* word = wordObject->AddComponent<RandomText>();
  vfx->textFx = engine::Ref<RandomText>(word);
  EatableGenerator2::DisableEatingVfx = true;
  // This entry point handles both the word and the effect, and the static switch turns off only
  // the effect.
  vfx->OnEatingStarted(*Note("F8", 64), {0, 0, 0});
  EXPECT_TRUE(vfx->VfxHolder()->gameObject()->children().empty());
  EXPECT_TRUE(wordObject->activeSelf());
}

}  // namespace
