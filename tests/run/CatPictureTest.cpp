/*
 * Checks that the gameplay cats get their picture from a skeleton loaded in the background, and
 * that the drawn mouth lines up with the collider that eats. The fixture builds the rig, and the
 * tests step the host until Dressed reports both cats ready. Picture follows the references from a
 * cat to its skeleton animation, and MouthCentre reads the drawn mouth from that. The result is
 * compared in world units with the position of the cat's catCollision object.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/GameObject.h"
#include "engine/anim/AnimationState.h"
#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/physics/BoxCollider2D.h"
#include "run/CatBodyLogicCollision.h"
#include "run/CatCharacter.h"
#include "run/CharacterAnimation.h"
#include "run/GameplayRig.h"
#include "run/SpineComponent.h"
#include "support/TrackTestKit.h"
#include "support/WorkerWait.h"

namespace {

// The two cats of the gameplay scene, drawn by the shared skeleton once it has loaded.
class CatPictureTest : public testsupport::TrackTest {
 protected:
  void SetUp() override {
    TrackTest::SetUp();
    run = GameplayRig::Build();
  }
  // Gives null when a link between the cat and its picture is missing, so it can be asked before
  // loading has finished. Callers that dereference the result wait for Dressed first.
  static engine::SkeletonAnimation* Picture(const engine::Ref<CatCharacter>& cat) {
    CharacterAnimation* anim = cat.Get() ? cat->animation.Get() : nullptr;
    SpineComponent* shown = anim ? anim->activeCharacter.Get() : nullptr;
    return shown ? shown->skeletonAnimation.Get() : nullptr;
  }
  // A picture that exists but is not yet valid still counts as undressed, and one such cat is
  // enough for false.
  bool Dressed() const {
    for (const auto* cat : {&run.leftCat, &run.rightCat}) {
      engine::SkeletonAnimation* p = Picture(*cat);
      if (!p || !p->valid()) return false;
    }
    return true;
  }
  // The centre of the mouth slot's picture, in world units.
  static engine::Vector2 MouthCentre(engine::SkeletonAnimation& picture) {
    const int slot = picture.skeletonData()->FindSlotIndex("mouth");
    for (const engine::AttachmentQuad& q : picture.WorldQuads()) {
      if (q.slot != slot) continue;
      engine::Vector2 sum{0, 0};
      // Adding a quarter of each corner gives their mean: corners at x 1, 3, 3 and 1 give 2.
      for (const engine::Vector2& c : q.corners) sum = {sum.x + c.x / 4.0f, sum.y + c.y / 4.0f};
      return sum;
    }
    // ADD_FAILURE fails the test without stopping it, so a value still has to be returned.
    ADD_FAILURE() << "no mouth is drawn";
    return {};
  }
  GameplayRig run;
};

TEST_F(CatPictureTest, SkeletonArrivesOffTheFrameInTheFirstTwoSkinsPlayingIdle) {
  EXPECT_FALSE(Dressed()) << "the skeleton is parsed on a worker, not while the scene is built";
  // ASSERT ends the test if the wait fails, so the loop below does not dereference a null picture.
  ASSERT_TRUE(testsupport::StepUntilWorkersDone(*host, [&] { return Dressed(); }));
  struct Case {
    const engine::Ref<CatCharacter>* cat;
    const char* skin;
  };
  for (const Case& c : {Case{&run.leftCat, "Brown_Cat"}, Case{&run.rightCat, "White_Cat"}}) {
    SCOPED_TRACE(c.skin);
    engine::SkeletonAnimation* picture = Picture(*c.cat);
    ASSERT_NE(picture->skeleton()->skin(), nullptr);
    EXPECT_EQ(picture->skeleton()->skin()->name, c.skin);
    const engine::TrackEntryPtr idle = picture->state()->GetCurrent(0);
    ASSERT_NE(idle, nullptr);
    // Compared with the cat's own animIdleStart, so the check holds whatever idle the cat is
    // given.
    EXPECT_EQ(idle->animationName(), (*c.cat)->animation->animIdleStart);
    EXPECT_TRUE(idle->loop);
  }
  EXPECT_FALSE(host->log().Contains("No cat skin"));
}

TEST_F(CatPictureTest, MouthIsDrawnOnTheEatColliderWhereverTheCatStands) {
  ASSERT_TRUE(testsupport::StepUntilWorkersDone(*host, [&] { return Dressed(); }));
  struct Case {
    const engine::Ref<CatCharacter>* cat;
    float x;
  };
  // Both cats are placed near the two ends of their lanes. A picture that stayed behind would miss
  // the collider by far more than the tolerance.
  const Case cases[] = {{&run.leftCat, -3.3f}, {&run.leftCat, -1.7f}, {&run.rightCat, 1.7f}, {&run.rightCat, 3.3f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    engine::GameObject* cat = (*c.cat)->gameObject();
    engine::Vector3 p = cat->transform().position();
    // Only x changes, as y and z are read back first. The step that follows lets the picture catch
    // up before it is measured.
    cat->transform().SetPosition({c.x, p.y, p.z});
    host->Step();
    const engine::Vector3 eat = (*c.cat)->catCollision->transform().position();
    const engine::Vector2 mouth = MouthCentre(*Picture(*c.cat));
    // Within the mouth collider (0.8 x 0.3): the idle loop only breathes.
    EXPECT_NEAR(mouth.x, eat.x, 0.05f);
    // Half the collider's height, 0.15 for 0.3, is the furthest the mouth's centre may stray in y.
    EXPECT_NEAR(mouth.y, eat.y, GameplayRig::kMouthHeight / 2.0f);
  }
}

TEST_F(CatPictureTest, EatColliderKeepsItsPlaceAndSize) {
  ASSERT_TRUE(testsupport::StepUntilWorkersDone(*host, [&] { return Dressed(); }));
  for (const auto* cat : {&run.leftCat, &run.rightCat}) {
    engine::GameObject* mouth = (*cat)->catCollision->gameObject();
    // A local offset, so it does not depend on where the cat stands. It is read after dressing, to
    // catch a picture that shifts or resizes the mouth object on arrival.
    EXPECT_FLOAT_EQ(mouth->transform().localPosition().y, GameplayRig::kMouthOffsetY);
    auto* box = mouth->GetComponent<engine::BoxCollider2D>();
    ASSERT_NE(box, nullptr);
    EXPECT_FLOAT_EQ(box->size.x, GameplayRig::kMouthWidth);
    EXPECT_FLOAT_EQ(box->size.y, GameplayRig::kMouthHeight);
  }
}

}  // namespace
