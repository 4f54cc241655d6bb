/*
 * Drives the spider, the couplet scrolls, the lunar backdrop and the wedding setting through
 * simulated frames and checks what a player would see: animator state, shown characters, text,
 * position and scale. Hanging decorations are built by MakeHanging, and MakeDistich adds greeting
 * characters on top of it. Tests then push game states, key presses or the last-note event and run
 * the host so that time passes. Some checks deliberately come straight after an event with no
 * frame in between, so adding a step there would weaken them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "economy/themed/DistichAnimation.h"
#include "economy/themed/LunarIndoorBackGround.h"
#include "economy/themed/SpiderAnimation.h"
#include "economy/themed/WeddingThemeSetting.h"
#include "engine/GameObject.h"
#include "engine/anim/FrameAnimator.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "shell/SettingManager.h"
#include "support/TrackTestKit.h"
#include "track/EatableGenerator2.h"
#include "track/LastNoteHitSignifier.h"
#include "ui/localization/LocalizedTextInGame.h"

using GameState = StatesManager::GameState;
using engine::GameObject;

namespace {

// The state names double as the values MakeHanging stores in animDown and animUp and as the
// strings the tests compare with currentState(). Because the default is "idle", a decoration that
// was never moved can be told from one that was lowered and raised again.
std::shared_ptr<const engine::FrameAnimatorController> UpDownController() {
  auto controller = std::make_shared<engine::FrameAnimatorController>();
  for (const char* name : {"idle", "down", "up"}) {
    engine::FrameClip clip;
    clip.name = name;
    clip.frames = {std::string(name) + "_0", std::string(name) + "_1"};
    clip.loop = false;
    controller->states.push_back(clip);
  }
  controller->defaultState = "idle";
  return controller;
}

// Sizes are given in world units and turned into a sprite rectangle at 100 per unit, so a width of
// 2.0 makes a rectangle 200 wide. The lunar test relies on this when it multiplies a scale by the
// same width to get the visible size back.
engine::SpriteRenderer* Sprite(const std::string& name, GameObject* parent, float width, float height) {
  auto* go = GameObject::Create(name, parent);
  auto* renderer = go->AddComponent<engine::SpriteRenderer>();
  renderer->sprite = engine::Sprite::Create("Sprites/Square", engine::Rect(0, 0, width * 100, height * 100));
  return renderer;
}

class SceneryAnimationsTest : public testsupport::TrackTest {
 protected:
  // T must offer animator, animDown and animUp. The controller is set on the animator before the
  // component is added, and no frame runs in here, so the fields are filled by the time the caller
  // first steps the host.
  template <class T>
  T* MakeHanging(const std::string& name) {
    auto* go = GameObject::Create(name);
    auto* animator = go->AddComponent<engine::FrameAnimator>();
    animator->SetController(UpDownController());
    auto* hanging = go->AddComponent<T>();
    hanging->animator = engine::Ref<engine::FrameAnimator>(animator);
    hanging->animDown = "down";
    hanging->animUp = "up";
    return hanging;
  }

  // A couplet with n greeting characters, each a world text under its own object, all shown.
  DistichAnimation* MakeDistich(int n) {
    DistichAnimation* distich = MakeHanging<DistichAnimation>("Distich");
    for (int i = 0; i < n; ++i) {
      auto* character = GameObject::Create("Character" + std::to_string(i), distich->gameObject());
      // A scale other than 1 lets the greeting tests tell a character returned to its own scale
      // from one that was simply reset to 1.
      character->transform().SetLocalScale({0.8f, 0.8f, 1});
      auto* label = GameObject::Create("Text", character);
      label->AddComponent<engine::Text>()->SetText("x");
      distich->listSpritesYear.emplace_back(character);
    }
    // The list is filled before this frame runs, so the couplet's first frame already sees its
    // characters. The step advances the whole host, including other objects a test has made by
    // then.
    host->Step();
    return distich;
  }

  // MakeDistich puts the Text on a child object, so the lookup has to go through the children of
  // the character.
  static std::string TextOf(const engine::Ref<GameObject>& character) {
    return character->GetComponentInChildren<engine::Text>(true)->text();
  }

  // Counts the characters' own active flags, so switching off a parent would not change the
  // result.
  int ShownCharacters(const DistichAnimation* distich) const {
    int shown = 0;
    for (const auto& c : distich->listSpritesYear) shown += c->activeSelf() ? 1 : 0;
    return shown;
  }

  // Gives every state a frame of its own before the next one arrives. An empty list runs no frame,
  // which the first case below uses to check an untouched pair.
  void Sequence(const std::vector<GameState>& states) {
    for (GameState s : states) {
      Enter(s);
      host->Step();
    }
  }
};

// The two decorations differ on Paused and ShowRevive: the spider goes up while the couplet stays
// down. Complete, Failed and Home raise both, and Continue followed by Missed leaves both down.
TEST_F(SceneryAnimationsTest, TheSpiderAndTheCoupletFollowTheStatesTheirOwnWay) {
  struct Case {
    std::vector<GameState> states;
    bool spiderDown;
    bool coupletDown;
  };
  const Case cases[] = {
      {{}, false, false},
      {{GameState::Playing}, true, true},
      {{GameState::Playing, GameState::Paused}, false, true},
      {{GameState::Playing, GameState::ShowRevive}, false, true},
      {{GameState::Playing, GameState::Complete}, false, false},
      {{GameState::Playing, GameState::Failed}, false, false},
      {{GameState::Playing, GameState::Home}, false, false},
      {{GameState::Playing, GameState::Continue, GameState::Missed}, true, true},
      {{GameState::Playing, GameState::Paused, GameState::Playing}, true, true},
  };
  for (const Case& c : cases) {
    SpiderAnimation* spider = MakeHanging<SpiderAnimation>("Spider");
    DistichAnimation* couplet = MakeDistich(2);
    Sequence(c.states);
    EXPECT_EQ(spider->isApeared, c.spiderDown) << c.states.size();
    EXPECT_EQ(couplet->isApeared, c.coupletDown) << c.states.size();
    // "idle" is expected just for the case without states. In the cases that raise the spider it
    // must have reached "up", not fallen back to the default state.
    EXPECT_EQ(spider->animator->currentState(), c.states.empty() ? "idle" : c.spiderDown ? "down" : "up");
    // The old pair is destroyed and a frame is run before the next case builds two objects with
    // the same names.
    GameObject::Destroy(spider->gameObject());
    GameObject::Destroy(couplet->gameObject());
    host->Step();
  }
}

TEST_F(SceneryAnimationsTest, TwoPlayingChangesLowerTheDecorationOnce) {
  SpiderAnimation* spider = MakeHanging<SpiderAnimation>("Spider");
  host->Step();
  Enter(GameState::Playing);
  host->StepSeconds(0.1);
  const float played = spider->animator->stateTime();
  // Guards the last comparison: had the clip not advanced, a restarted clip at time 0 would pass
  // it as well.
  ASSERT_GT(played, 0.05f);
  Enter(GameState::Playing);
  EXPECT_EQ(spider->animator->currentState(), "down");
  // No frame runs after the second Playing, so a restart would show as a state time below the
  // roughly 0.1 s already played.
  EXPECT_GE(spider->animator->stateTime(), played);
}

// No game state is entered here, so the changes to isApeared come from the keys alone.
TEST_F(SceneryAnimationsTest, TheArrowKeysLowerAndRaiseTheDecoration) {
  SpiderAnimation* spider = MakeHanging<SpiderAnimation>("Spider");
  host->Step();
  host->PressKey(engine::KeyCode::DownArrow);
  host->Step();
  EXPECT_TRUE(spider->isApeared);
  host->PressKey(engine::KeyCode::UpArrow);
  host->Step();
  EXPECT_FALSE(spider->isApeared);
}

TEST_F(SceneryAnimationsTest, FourGreetingCharactersShowOneEveryQuarterSecondAfterTheLastNote) {
  DistichAnimation* couplet = MakeDistich(4);
  Enter(GameState::Playing);
  host->Step();
  // The characters were created shown, so a count of 0 means the couplet itself has hidden them by
  // now.
  ASSERT_EQ(ShownCharacters(couplet), 0);
  LastNoteHitSignifier::OnLastNoteHitSignifierComponentHitCat->Invoke();
  // The checks fall at about 0.12, 0.37, 0.62 and 0.87 s, near the middle of each quarter-second
  // interval, so a frame's worth of drift does not change the count.
  host->StepSeconds(0.12);
  EXPECT_EQ(ShownCharacters(couplet), 1);
  for (int expected = 2; expected <= 4; ++expected) {
    host->StepSeconds(0.25);
    EXPECT_EQ(ShownCharacters(couplet), expected);
  }
  // Leaves the fourth character time to finish its appearance before the scales are compared with
  // the starting 0.8.
  host->StepSeconds(0.3);
  for (const auto& c : couplet->listSpritesYear) EXPECT_NEAR(c->transform().localScale().x, 0.8f, 1e-4f);
}

TEST_F(SceneryAnimationsTest, TheGreetingEndsWhenTheScrollMoves) {
  DistichAnimation* couplet = MakeDistich(4);
  Enter(GameState::Playing);
  LastNoteHitSignifier::OnLastNoteHitSignifierComponentHitCat->Invoke();
  // 0.4 s lies between the second character at 0.25 s and the third at 0.5 s.
  host->StepSeconds(0.4);
  ASSERT_EQ(ShownCharacters(couplet), 2);
  Enter(GameState::Complete);
  // Checked without a frame after Complete, so the characters must be hidden by the state change
  // itself and not by a later update.
  EXPECT_EQ(ShownCharacters(couplet), 0);
  // The two remaining characters were due within this second, so a greeting that was still running
  // would reveal itself here.
  host->StepSeconds(1.0);
  EXPECT_EQ(ShownCharacters(couplet), 0);
  for (const auto& c : couplet->listSpritesYear) EXPECT_NEAR(c->transform().localScale().x, 0.8f, 1e-4f);
}

// The separator is the three characters backslash, s and plus, not a pattern for white space,
// which is why "Happy New Year" stays in one piece. The rows fit a split into at most four pieces:
// a fifth stays attached to the fourth as "d\s+e". With two characters, pieces beyond "b" are
// dropped, and with too few pieces the later characters keep their "x".
TEST_F(SceneryAnimationsTest, TheGreetingTextIsSplitAtTheLiteralSeparatorIntoAsManyCharactersAsThereAre) {
  struct Case {
    const char* text;
    int characters;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"Chuc\\s+Mung\\s+Nam\\s+Moi", 4, {"Chuc", "Mung", "Nam", "Moi"}},
      {"Happy New Year", 4, {"Happy New Year", "x", "x", "x"}},
      {"a\\s+b\\s+c\\s+d\\s+e", 4, {"a", "b", "c", "d\\s+e"}},
      {"a\\s+\\s+b", 3, {"a", "", "b"}},
      {"a\\s+b\\s+c\\s+d", 2, {"a", "b"}},
      {"a\\s+b", 0, {}},
  };
  for (const Case& c : cases) {
    DistichAnimation* couplet = MakeDistich(c.characters);
    auto* source = GameObject::Create("Greeting");
    source->AddComponent<engine::Text>()->SetText(c.text);
    couplet->localizedTextInGame = engine::Ref<LocalizedTextInGame>(source->AddComponent<LocalizedTextInGame>());
    // Called by hand with no frame after the source was made, so the text set above is what gets
    // split.
    couplet->OnTranslationUpdate();
    // Stops the test before the loop below could index past the end of the list.
    ASSERT_EQ(couplet->listSpritesYear.size(), c.expected.size()) << c.text;
    for (std::size_t i = 0; i < c.expected.size(); ++i)
      EXPECT_EQ(TextOf(couplet->listSpritesYear[i]), c.expected[i]) << c.text << " " << i;
    GameObject::Destroy(couplet->gameObject());
    GameObject::Destroy(source);
    host->Step();
  }
}

TEST_F(SceneryAnimationsTest, ACoupletWithoutItsTextChangesNothing) {
  DistichAnimation* couplet = MakeDistich(2);
  // localizedTextInGame was left unset, so the call has to cope with an empty reference and leave
  // the "x" in place.
  couplet->OnTranslationUpdate();
  EXPECT_EQ(TextOf(couplet->listSpritesYear[0]), "x");
}

TEST_F(SceneryAnimationsTest, TheLunarBackdropHangsEachScrollOverItsCatsLanes) {
  EatableGenerator2* generator = rig.generator.Get();
  ASSERT_TRUE(generator);
  const float one = generator->laneOneX(), two = generator->laneTwoX();
  const float three = generator->laneThreeX(), four = generator->laneFourX();
  ASSERT_LT(one, two);
  ASSERT_LT(three, four);

  auto* backdrop = GameObject::Create("Lunar");
  // MakeDistich runs host frames below, before the scrolls are assigned. Keeping the backdrop
  // inactive until then stops it from arranging anything with empty references.
  backdrop->SetActive(false);
  auto* lunar = backdrop->AddComponent<LunarIndoorBackGround>();
  DistichAnimation* scrolls[2] = {MakeDistich(0), MakeDistich(0)};
  engine::SpriteRenderer* papers[2];
  engine::SpriteRenderer* rolls[2];
  for (int i = 0; i < 2; ++i) {
    // Height 3 and depth 1 differ from 0, so the checks below can show that only x is moved.
    scrolls[i]->transform().SetPosition({0, 3, 1});
    papers[i] = Sprite("Paper", scrolls[i]->gameObject(), 2.0f, 4.0f);
    rolls[i] = Sprite("Roll", scrolls[i]->gameObject(), 1.0f, 0.5f);
    scrolls[i]->paper = engine::Ref<engine::SpriteRenderer>(papers[i]);
    scrolls[i]->roll = engine::Ref<engine::SpriteRenderer>(rolls[i]);
  }
  lunar->disTichLeft = engine::Ref<DistichAnimation>(scrolls[0]);
  lunar->disTichRight = engine::Ref<DistichAnimation>(scrolls[1]);
  backdrop->SetActive(true);
  host->Step();

  const float centres[2] = {(one + two) / 2, (three + four) / 2};
  // With lanes 1 unit apart the size is 1.68, which makes the paper 3.18 wide and the roll 3.68.
  // On a paper sprite 2 units wide that is a scale of 1.59.
  const float sizes[2] = {two - one + 0.68f, four - three + 0.68f};
  for (int i = 0; i < 2; ++i) {
    const engine::Vector3 p = scrolls[i]->transform().position();
    EXPECT_NEAR(p.x, centres[i], 1e-4f);
    EXPECT_FLOAT_EQ(p.y, 3.0f);
    EXPECT_FLOAT_EQ(p.z, 1.0f);
    // The paper is margin + size wide and the roll half a unit wider; both keep their height.
    EXPECT_NEAR(papers[i]->transform().localScale().x * 2.0f, 1.5f + sizes[i], 1e-4f);
    EXPECT_NEAR(rolls[i]->transform().localScale().x * 1.0f, 2.0f + sizes[i], 1e-4f);
    EXPECT_FLOAT_EQ(papers[i]->transform().localScale().y, 1.0f);
    EXPECT_FLOAT_EQ(rolls[i]->transform().localScale().y, 1.0f);
  }
}

TEST_F(SceneryAnimationsTest, TheWeddingSettingArrangesTheSceneATenthOfASecondAfterItStarts) {
  struct Case {
    bool wedding;
  };
  for (const Case c : {Case{false}, Case{true}}) {
    SettingManager::SetBool(SettingManager::SettingName::WeddingTheme, c.wedding);
    auto* scene = GameObject::Create("Scene");
    auto* arch = GameObject::Create("Arch", scene);
    auto* plain = GameObject::Create("PlainWall", scene);
    auto* table = GameObject::Create("Table", scene);
    // Differs from both configured positions, so the table shows whether it has been moved yet.
    table->transform().SetLocalPosition({9, 9, 9});
    auto* setting = scene->AddComponent<WeddingThemeSetting>();
    setting->enableOnWedding = {engine::Ref<GameObject>(arch)};
    setting->disableOnWedding = {engine::Ref<GameObject>(plain)};
    setting->positionChanged = {engine::Ref<GameObject>(table)};
    setting->orginalPosition = {1, 2, 0};
    setting->weddingPosition = {3, 4, 0};
    host->Step();
    // The scene's own arrangement holds until the wait is over.
    EXPECT_TRUE(arch->activeSelf());
    EXPECT_FLOAT_EQ(table->transform().localPosition().x, 9.0f);
    // The wait is advanced in real time, a little past the tenth of a second, and the step after
    // it gives the component a frame in which to act on it.
    host->AdvanceRealTime(0.12);
    host->Step();
    EXPECT_EQ(arch->activeSelf(), c.wedding);
    // Both lists are switched in both cases: without the wedding the arch is hidden and the plain
    // wall stays, and the table is moved to orginalPosition.
    EXPECT_EQ(plain->activeSelf(), !c.wedding);
    EXPECT_FLOAT_EQ(table->transform().localPosition().x, c.wedding ? 3.0f : 1.0f);
    EXPECT_FLOAT_EQ(table->transform().localPosition().y, c.wedding ? 4.0f : 2.0f);
    GameObject::Destroy(scene);
    host->Step();
  }
}

}  // namespace
