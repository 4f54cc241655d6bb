/*
 * On the first frame, centres each of two scrolls between a pair of lanes and sizes it from the
 * gap between them.
 */
#include "economy/themed/LunarIndoorBackGround.h"

#include "economy/themed/DistichAnimation.h"
#include "shell/GameSystem.h"
#include "track/EatableGenerator2.h"

void LunarIndoorBackGround::OnFirstFrame() {
  BackgroundObjects::OnFirstFrame();
  EatableGenerator2* generator = EatableGenerator2::instance.Get();
  if (!generator) {
    GameSystem::Log("LunarIndoorBackGround: no note generator; the scrolls keep their places", LogLevel::Warning);
    return;
  }
  const float one = generator->laneOneX();
  const float two = generator->laneTwoX();
  const float three = generator->laneThreeX();
  const float four = generator->laneFourX();
  // Lanes at -3 and -1 put the scroll at -2 with size 2 + 0.68 = 2.68, to which InitDistich adds
  // its own margin.
  if (DistichAnimation* left = disTichLeft.Get()) left->InitDistich((one + two) / 2.0f, two - one + margin);
  if (DistichAnimation* right = disTichRight.Get()) right->InitDistich((three + four) / 2.0f, four - three + margin);
}
