/*
 * Checks that the spinner turns its object by a rate in degrees a second, in local or in world
 * space. Each case builds a disc under a parent turned by 30 degrees and compares its angles
 * before and after two seconds of frames.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "run/scene/AutoRotate.h"
#include "support/GameTest.h"

namespace {

using AutoRotateTest = testsupport::GameTest;

// A spinner under a turned parent: local turns add to its own angle, world turns to its world one.
TEST_F(AutoRotateTest, TurnsByItsRateEachSecondInItsSpace) {
  struct Case {
    AutoRotate::spaceEnum space;
    float rate;
  };
  for (const Case c : {Case{AutoRotate::spaceEnum::Local, 90.0f}, Case{AutoRotate::spaceEnum::World, -45.0f},
                       Case{AutoRotate::spaceEnum::Local, 0.0f}}) {
    auto* parent = engine::GameObject::Create("Parent");
    parent->transform().SetLocalRotation(30.0f);
    auto* disc = engine::GameObject::Create("Disc", parent);
    auto* spinner = disc->AddComponent<AutoRotate>();
    spinner->rotateVector = {0, 0, c.rate};
    spinner->rotateSpace = c.space;
    // One frame runs before the starting angles are read, so only the turn of the following two
    // seconds is measured.
    host->Step();
    const float local = disc->transform().localRotation();
    const float world = disc->transform().rotation();
    host->StepSeconds(2.0);
    // A rate of 90 gives 180 degrees and -45 gives -90. The parent stays still, so the local and
    // world angles change by the same amount.
    EXPECT_NEAR(disc->transform().localRotation() - local, c.rate * 2.0f, 1.0f);
    EXPECT_NEAR(disc->transform().rotation() - world, c.rate * 2.0f, 1.0f);
    engine::GameObject::Destroy(parent);
    host->Step();
  }
}

}  // namespace
