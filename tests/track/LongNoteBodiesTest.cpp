/*
 * Checks which body a long note draws along its length for a theme mode and food, and how that
 * body sits on the note. BodyFor makes the choice; taking a note from the pool builds it, and for
 * three foods the result is a LongCandy child whose line spans the note. Invisible logic layers
 * remain beside it. The fixture supplies its own theme through the static food source, so a test
 * calls Eat before Take. Once the cat hits, the line's start follows the sync bar while its end
 * stays.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "run/tuning/GameplaySceneTesterSetting.h"
#include "support/TrackTestKit.h"
#include "track/LongCandy.h"
#include "track/LongNote.h"
#include "track/LongNoteMidLayer.h"
#include "track/LongNotePool.h"
#include "track/NoodlesShowBehavior.h"
#include "track/NoteThemeSO.h"

using Mode = NoteThemeSO::MidLayerGenerateMode;
using Body = LongNote::BodyKind;

namespace {

TEST(NoodleToppings, SpreadEvenlyAndCentredAlongTheBody) {
  struct Case {
    float length;
    std::vector<float> margins;
  };
  // Length 5 holds four toppings 1.103 apart, centred on 2.5: (0.8455 + 4.1545) / 2. Shorter
  // bodies get one in the middle, and even length 0 gets one at 0 rather than an empty list.
  const Case cases[] = {
      {5.0f, {0.8455f, 1.9485f, 3.0515f, 4.1545f}},
      {2.0f, {1.0f}},
      {1.0f, {0.5f}},
      {0.0f, {0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    const std::vector<float> got = NoodlesShowBehavior::ToppingMargins(c.length);
    // Stops here on a wrong count, since the loop below indexes the expected margins by the size
    // of the result.
    ASSERT_EQ(got.size(), c.margins.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.margins[i], 1e-4f);
  }
}

TEST(LongNoteBodyChoice, FollowsTheModeAndTheFood) {
  struct Case {
    Mode mode;
    const char* food;
    Body body;
  };
  // Food matters under TextureWithoutBaseLayer, where three foods have a body of their own and
  // another, such as IceCream, falls back to Plain. Under Texture even Candy is Plain.
  const Case cases[] = {
      {Mode::StackingLayers, "Candy", Body::Stacked},
      {Mode::Texture, "Candy", Body::Plain},
      {Mode::TextureWithoutBaseLayer, "Candy", Body::SourCandy},
      {Mode::TextureWithoutBaseLayer, "Halloween_Food", Body::WormCandy},
      {Mode::TextureWithoutBaseLayer, "LunarNewYear_Food", Body::Noodles},
      {Mode::TextureWithoutBaseLayer, "IceCream", Body::Plain},
      {Mode::Texture, "IceCream", Body::Plain},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.food);
    EXPECT_EQ(LongNote::BodyFor(c.mode, c.food), c.body);
  }
}

class LongNoteBodiesTest : public testsupport::TrackTest {
 protected:
  void SetUp() override {
    TrackTest::SetUp();
    // The mode in which the food picks the body; a test wanting another mode changes it before
    // taking a note.
    theme.midLayerMode = Mode::TextureWithoutBaseLayer;
    theme.haveBaseLayer = false;
    const auto picture = engine::Sprite::Create("Sprites/Food/Candy/MidLayerPink", {}, {0.5f, 0.5f}, 200.0f);
    theme.PinkMidLayerSprites = theme.BrownMidLayerSprites = {picture};
  }
  void TearDown() override {
    // The source points at this fixture's theme, so it has to be cleared before the fixture is
    // gone.
    GameplaySceneTesterSetting::currentFoodSource = nullptr;
    TrackTest::TearDown();
  }
  void Eat(const std::string& food) {
    // The food name is captured by copy because the source is called later, when a note is built.
    GameplaySceneTesterSetting::currentFoodSource = [this, food] {
      return std::optional(GameplaySceneTesterSetting::CurrentFood{food, &theme});
    };
  }
  // The default of 1000 ms makes a note exactly as long as one second of travel, which the length
  // check relies on.
  LongNote* Take(const char* label, double durationMs = 1000.0) {
    NoteData data;
    data.index = 0;
    data.noteLabel = label;
    data.isLong = true;
    data.velocity = 64;
    data.durationMilliseconds = durationMs;
    data.timeSinceMidiPlayed = 1000.0;
    return rig.longPool->Get({0.0f, 2.0f, 0.0f}, data);
  }
  static std::string BodyName(const LongNote& note) {
    const LongCandy* candy = note.LineBody();
    return candy ? candy->gameObject()->name() : std::string();
  }
  NoteThemeSO theme;
};

TEST_F(LongNoteBodiesTest, EachThemedFoodGetsItsLineBodySpanningTheNote) {
  struct Case {
    const char* food;
    Body body;
    bool caps;
    bool toppings;
  };
  const Case cases[] = {
      {"Candy", Body::SourCandy, false, false},
      {"Halloween_Food", Body::WormCandy, true, false},
      {"LunarNewYear_Food", Body::Noodles, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.food);
    Eat(c.food);
    LongNote* note = Take("F8");
    ASSERT_NE(note, nullptr);
    ASSERT_TRUE(note->isInitiated);
    EXPECT_EQ(note->Body(), c.body);
    LongCandy* candy = note->LineBody();
    ASSERT_NE(candy, nullptr);
    // Speed times the one second that the default duration lasts.
    const float length = rig.tuning->NotesMoveSpeed() * 1.0f;
    EXPECT_FLOAT_EQ(note->endPointY - note->startPointY, length);
    EXPECT_EQ(candy->isShowBotTopSpriteRenderer, c.caps);
    // The caps sit inside the note's length, so the worm is no longer than its note.
    const float inset = c.caps ? candy->GetStartSprite()->sprite->WorldSize().y : 0.0f;
    EXPECT_NEAR(candy->LocalStartPos().y, inset, 1e-4f);
    EXPECT_EQ(candy->line->sortingOrder, -1);
    const LongNoteMidLayer* mid = candy->GetComponent<LongNoteMidLayer>();
    ASSERT_NE(mid, nullptr);
    EXPECT_FALSE(mid->IsLogic());
    EXPECT_EQ(mid->Layer(), LongNoteMidLayer::LayerMode::OneTail);
    // The invisible logic layers are still there for the eating and floor logic.
    int logic = 0;
    // Counts the layers among the note's direct children; the drawn body is a child as well, but
    // it is no logic layer.
    for (const auto& child : note->gameObject()->children()) {
      const LongNoteMidLayer* layer = child->GetComponent<LongNoteMidLayer>();
      if (layer && layer->IsLogic()) ++logic;
    }
    EXPECT_GE(logic, 2);
    // Toppings are looked for after two frames, and the comparison with the flag also proves that
    // the other foods have none.
    host->Step(2);
    const auto toppings = candy->gameObject()->GetComponentsInChildren<NoodlesTopping>();
    EXPECT_EQ(!toppings.empty(), c.toppings);
    // Given back before the next food is set, so the pool may hand out the same note and it then
    // has to change its body.
    note->TryRelease();
    host->Step();
  }
}

TEST_F(LongNoteBodiesTest, WormAndNoodlesTakeTheTemplateOfTheirSide) {
  for (const char* food : {"Halloween_Food", "LunarNewYear_Food"}) {
    SCOPED_TRACE(food);
    Eat(food);
    std::vector<std::string> textures;
    for (const char* label : {"F8", "C8"}) {
      LongNote* note = Take(label);
      ASSERT_NE(note, nullptr);
      ASSERT_NE(note->LineBody(), nullptr);
      const bool left = note->catIndex == GameplaySceneTesterSetting::CatIndex::Left;
      // The first two characters record the side; the check after the loop cuts them off to see
      // that F8 and C8 fell on different sides.
      textures.push_back(std::string(left ? "L:" : "R:") + note->LineBody()->line->texture);
      note->TryRelease();
      host->Step();
    }
    EXPECT_NE(textures[0].substr(0, 2), textures[1].substr(0, 2)) << "both labels fell on one side";
    EXPECT_NE(textures[0], textures[1]);
  }
}

TEST_F(LongNoteBodiesTest, TextureModeFoodOfTheCandyGetsThePlainBody) {
  // The same food gets the sour candy body in the fixture's usual mode, so the mode alone makes
  // the difference here.
  theme.midLayerMode = Mode::Texture;
  Eat("Candy");
  LongNote* note = Take("F8");
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->Body(), Body::Plain);
  EXPECT_EQ(note->LineBody(), nullptr);
}

TEST_F(LongNoteBodiesTest, LineEndsRefuseAStartAboveTheEndAndFollowTheSyncBarWhileEaten) {
  Eat("Candy");
  LongNote* note = Take("F8");
  ASSERT_NE(note, nullptr);
  LongCandy& candy = *note->LineBody();
  const engine::Vector3 start = candy.LocalStartPos(), end = candy.LocalEndPos();
  // A start at 9 above an end at 1 is refused as a whole: neither end moves.
  candy.SetPointsLocalPosition({0, 9, 0}, {0, 1, 0}, false);
  EXPECT_FLOAT_EQ(candy.LocalStartPos().y, start.y);
  EXPECT_FLOAT_EQ(candy.LocalEndPos().y, end.y);
  // Raises the hit event directly, without a cat; the line follows on the next frame, hence the
  // step.
  note->OnCatHit.Invoke();
  host->Step();
  // The sync bar is given in world space and the line in the note's space, so the note's own
  // height is taken off.
  const float syncLocal = rig.tuning->GetSyncPositionY() - note->transform().position().y;
  EXPECT_NEAR(candy.LocalStartPos().y, syncLocal, 1e-4f);
  EXPECT_FLOAT_EQ(candy.LocalEndPos().y, end.y);
  EXPECT_EQ(candy.line->positionCount(), 2);
}

}  // namespace
