/*
 * Runs the character preview screen with a known list of cats and checks what its keys, buttons
 * and drop-down do to the figure. Each test changes the input, steps the host and then reads the
 * screen's public fields or the animation on the figure's body track. The figure loads on worker
 * threads, so the fixture waits for it before a test begins. The offered list is a filtered copy
 * of the full one, and the selected index refers to that filtered list.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "economy/ShopItemData.h"
#include "engine/GameObject.h"
#include "engine/anim/AnimationState.h"
#include "engine/input/Input.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "run/CharacterAnimation.h"
#include "run/SpineComponent.h"
#include "run/screens/AnimationTesting.h"
#include "support/GameTest.h"
#include "support/WorkerWait.h"

using engine::KeyCode;

namespace {

// The order matters, since tests use positions in this list as character indices: 6 is
// Wednesday_Cat and 11 is Smurf_Cat.
const std::vector<std::string> kSkins = {"Brown_Cat", "White_Cat",   "Yellow_Cat",    "Cat_Bunny",
                                         "Cat_Egg",   "Cat_Chicken", "Wednesday_Cat", "Frankenstein",
                                         "Witch",     "Ghost",       "Enid_Cat",      "Smurf_Cat"};

// The title differs from the skin name, so a test can tell the drop-down's label, "Brown_Cat
// title", from the name shown on screen, "Brown_Cat".
std::shared_ptr<CharacterData> Cat(const std::string& skin, ItemUnlockType unlock = ItemUnlockType::Free) {
  auto cat = std::make_shared<CharacterData>();
  cat->skinName = skin;
  cat->SetID();
  cat->title = skin + " title";
  cat->unlockType = unlock;
  return cat;
}

// The scene as its builder makes it, with twelve selectable cats and two that are not offered.
class AnimationTestingTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    host->SetDeltaTime(0.05);
    testing = AnimationTesting::Build();
    // The builder's own cats are replaced before the first step, so the offered list is made from
    // these.
    testing->listCharacterData.clear();
    for (std::size_t i = 0; i < kSkins.size(); ++i) {
      testing->listCharacterData.push_back(Cat(kSkins[i]));
      // An unavailable cat in the middle makes the two lists run out of step: Wednesday_Cat is at
      // 7 in the full list but at 6 in the offered one. A mix-up of the indices would then pick
      // the wrong cat.
      if (i == 5) testing->listCharacterData.push_back(Cat("Black_Cat", ItemUnlockType::NotAvailable));
    }
    testing->listCharacterData.push_back(Cat("Cat1_Grey", ItemUnlockType::NotAvailable));
    host->Step();
    ASSERT_TRUE(testsupport::StepUntilWorkersDone(*host, [this] { return Figure().isLoaded; }));
    host->Step();
  }

  CharacterAnimation& Figure() { return *testing->character.Get(); }
  // Gives the name of the animation now on the body track, or an empty string when there is no
  // active figure, no animation state or nothing on the track.
  std::string Body() {
    SpineComponent* spine = Figure().ActiveCharacter();
    engine::AnimationState* state = spine ? spine->AnimationState() : nullptr;
    engine::TrackEntryPtr e = state ? state->GetCurrent(CharacterAnimation::kBodyTrack) : nullptr;
    return e ? e->animationName() : std::string();
  }
  std::string Shown() { return testing->characterName->text(); }
  // Finds a button by its action, not its position, and gives null when no child of the group
  // carries that action.
  ActionButton* Button(CharacterAction action) {
    engine::GameObject* group = testing->buttonGroup.Get();
    for (int i = 0; i < group->childCount(); ++i) {
      auto* button = group->GetChild(i)->GetComponent<ActionButton>();
      if (button && button->action == action) return button;
    }
    return nullptr;
  }
  // Raises the click event directly, without any pointer input. A failed assertion leaves this
  // helper but not the test that called it.
  void Click(CharacterAction action) {
    ActionButton* button = Button(action);
    ASSERT_TRUE(button && button->button.Get());
    button->button->onClick.Invoke();
  }

  AnimationTesting* testing = nullptr;
};

TEST_F(AnimationTestingTest, OnlySelectableCatsAreOfferedAndTheArrowsWrapAround) {
  ASSERT_EQ(testing->listData.size(), 12u);
  ASSERT_EQ(testing->skinSelect->options.size(), 12u);
  EXPECT_EQ(testing->skinSelect->options.front().text, "Brown_Cat title");
  for (const auto& cat : testing->listData) EXPECT_NE(cat->unlockType, ItemUnlockType::NotAvailable);
  EXPECT_EQ(Shown(), "Brown_Cat");
  // Left from index 0 wraps to the last of twelve, 11, and right from there returns to 0.
  host->PressKey(KeyCode::LeftArrow);
  EXPECT_EQ(testing->currentCharacter, 11);
  EXPECT_EQ(Shown(), "Smurf_Cat");
  host->PressKey(KeyCode::RightArrow);
  EXPECT_EQ(testing->currentCharacter, 0);
  EXPECT_EQ(Shown(), "Brown_Cat");
  // A full round of the right arrow meets every offered cat once.
  std::vector<std::string> seen;
  for (std::size_t i = 0; i < kSkins.size(); ++i) {
    host->PressKey(KeyCode::RightArrow);
    seen.push_back(Shown());
  }
  // Twelve presses starting from Brown_Cat end on Brown_Cat again, so the round has neither
  // skipped nor added a stop.
  EXPECT_EQ(seen.back(), "Brown_Cat");
  for (const std::string& skin : {std::string("Black_Cat"), std::string("Cat1_Grey")}) {
    EXPECT_EQ(std::count(seen.begin(), seen.end(), skin), 0) << skin;
  }
  // The drop-down's own value stays where it was.
  EXPECT_EQ(testing->skinSelect->value(), 0);
}

TEST_F(AnimationTestingTest, TheDropDownPicksACat) {
  testing->skinSelect->SetValue(6);
  EXPECT_EQ(testing->currentCharacter, 6);
  EXPECT_EQ(Shown(), "Wednesday_Cat");
}

TEST_F(AnimationTestingTest, NumberKeysPlayTheirActionsAndTheLongEatEndsOnRelease) {
  struct Case {
    KeyCode key;
    std::string body;
  };
  // Idle comes last, after loading, so its row passes only if the key really changes the
  // animation.
  const Case cases[] = {{KeyCode::Alpha2, "idle_playing"}, {KeyCode::Alpha3, "eat_short"}, {KeyCode::Alpha5, "missed"},
                        {KeyCode::Alpha6, "lose"},         {KeyCode::Alpha8, "loading"},   {KeyCode::Alpha1, "idle"}};
  for (const Case& c : cases) {
    host->PressKey(c.key);
    EXPECT_EQ(Body(), c.body) << static_cast<int>(c.key);
  }
  // The key is held over one step and released before the next, because the long eat begins on the
  // press and ends on the release.
  host->KeyDown(KeyCode::Alpha4);
  host->Step();
  EXPECT_EQ(Body(), "eat_long_begin");
  host->KeyUp(KeyCode::Alpha4);
  host->Step();
  EXPECT_EQ(Body(), "eat_long_end");
}

TEST_F(AnimationTestingTest, ANumberKeyFrameIgnoresTheArrows) {
  host->KeyDown(KeyCode::Alpha3);
  host->KeyDown(KeyCode::RightArrow);
  // Both keys go down in the same frame. The number key plays its action and the arrow is dropped,
  // so the index stays 0.
  host->Step();
  EXPECT_EQ(testing->currentCharacter, 0);
  EXPECT_EQ(Body(), "eat_short");
}

TEST_F(AnimationTestingTest, TheEatLongButtonEndsTheLongEatASecondLaterUnlessAnotherButtonCameFirst) {
  Click(CharacterAction::EatLong);
  EXPECT_EQ(Body(), "eat_long_begin");
  // The two advances bracket the one-second delay: 0.9 s is too early, and 1.1 s in all is past
  // it.
  host->AdvanceRealTime(0.9);
  host->Step();
  EXPECT_NE(Body(), "eat_long_end");
  host->AdvanceRealTime(0.2);
  host->Step();
  EXPECT_EQ(Body(), "eat_long_end");

  Click(CharacterAction::EatLong);
  host->AdvanceRealTime(0.5);
  host->Step();
  // This click comes 0.5 s into the delay and cancels the pending end. The clock then runs to 1.5
  // s, where an end still pending would have replaced the animation.
  Click(CharacterAction::MissObject);
  EXPECT_EQ(Body(), "missed");
  host->AdvanceRealTime(1.0);
  host->Step();
  EXPECT_NE(Body(), "eat_long_end");
}

TEST_F(AnimationTestingTest, TheKeyGuideAndTheButtonsFollowTheKeyMap) {
  engine::GameObject* guide = testing->descriptionGroup.Get();
  ASSERT_EQ(guide->childCount(), 9);
  // The guide's children follow the key map's order, so child 5 is the sixth entry, Alpha6.
  auto* sixth = guide->GetChild(5)->GetComponent<KeyMapGuide>();
  EXPECT_EQ(sixth->key->text(), "Alpha6");
  EXPECT_EQ(sixth->action->text(), "Cry");
  ASSERT_EQ(testing->buttonGroup->childCount(), 9);
  EXPECT_EQ(Button(CharacterAction::Listening)->label->text(), "Listening");
  EXPECT_EQ(testing->eatLongKey, KeyCode::Alpha4);
}

TEST_F(AnimationTestingTest, TheMaterialListShowsTheTexturesOfTheCatOnScreen) {
  host->Step();
  // The list is looked up again on each call, so the same helper sees the new textures after the
  // cat changes.
  auto has = [this](const std::string& name) {
    const auto& shown = testing->currentMaterials;
    return std::find(shown.begin(), shown.end(), name) != shown.end();
  };
  EXPECT_TRUE(has("Sprites/Cats/Brown_Cat/Body"));
  EXPECT_FALSE(has("Sprites/Cats/White_Cat/Body"));
  EXPECT_EQ(testing->materialsGroup->childCount(), static_cast<int>(testing->currentMaterials.size()));
  host->PressKey(KeyCode::RightArrow);
  host->Step();
  EXPECT_TRUE(has("Sprites/Cats/White_Cat/Body"));
  EXPECT_FALSE(has("Sprites/Cats/Brown_Cat/Body"));
}

TEST_F(AnimationTestingTest, TheMaterialListIsRebuiltOnlyForAChangeOrALongerList) {
  using V = std::vector<std::string>;
  struct Case {
    V shown;
    V now;
    bool rebuilt;
  };
  // A list that merely got shorter is not rebuilt: going from a and b to a alone, or to nothing,
  // gives false. One new name is enough for true, even at equal length, as when a and b become a
  // and c.
  const Case cases[] = {
      {{}, {"a"}, true},         {{"a", "b"}, {"a", "b"}, false}, {{"a", "b"}, {"a"}, false},
      {{"a"}, {"a", "b"}, true}, {{"a", "b"}, {"a", "c"}, true},  {{"a", "b"}, {}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AnimationTesting::MaterialsChanged(c.shown, c.now), c.rebuilt) << c.shown.size() << "/" << c.now.size();
  }
}

// Leaves out the cat list and the wait for loading, because here the screen has to start with
// nobody to show.
class AnimationTestingWithoutCatsTest : public testsupport::GameTest {};

TEST_F(AnimationTestingWithoutCatsTest, SelectingWithNoCatDoesNothing) {
  AnimationTesting* testing = AnimationTesting::Build();
  testing->listCharacterData = {Cat("Black_Cat", ItemUnlockType::NotAvailable)};
  host->Step();
  EXPECT_TRUE(testing->listData.empty());
  for (KeyCode key : {KeyCode::RightArrow, KeyCode::LeftArrow}) host->PressKey(key);
  // Index 3 lies outside the empty list. The call must leave the index at 0 and the name blank.
  testing->SelectCharacter(3);
  testing->OnSkinSelect(0);
  EXPECT_EQ(testing->currentCharacter, 0);
  EXPECT_EQ(testing->characterName->text(), "");
}

}  // namespace
