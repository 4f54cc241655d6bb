/*
 * Starts delayed actions as engine routines, on the kit's host component while that is active and
 * as global routines otherwise, and builds random version 4 GUID texts.
 */
#include "services/kit/GDKUtils.h"

#include <random>

#include "engine/routine/Routine.h"
#include "engine/routine/Waits.h"
#include "services/kit/ZvkGDK.h"

namespace {

engine::Routine Delayed(float seconds, std::function<void()> action) {
  if (seconds > 0.0f) {
    co_await engine::WaitForSecondsRealtime(seconds);
  } else {
    // Zero or negative seconds still wait for a frame, so the action runs apart from the code that
    // scheduled it.
    co_await engine::NextFrame();
  }
  if (action) action();
}

}  // namespace

engine::RoutineHandle GDKUtils::DelayCall(float seconds, std::function<void()> action) {
  engine::Component* host = ZvkGDK::routineHost();
  if (host && host->isActiveAndEnabled()) return engine::StartRoutine(host, Delayed(seconds, std::move(action)));
  return engine::StartGlobalRoutine(Delayed(seconds, std::move(action)));
}

std::string GDKUtils::NewGuid() {
  static constexpr char kHex[] = "0123456789abcdef";
  std::random_device device;
  std::mt19937_64 generator((static_cast<std::uint64_t>(device()) << 32) ^ device());
  std::uniform_int_distribution<int> digit(0, 15);
  std::string guid;
  for (int i = 0; i < 32; ++i) {
    if (i == 8 || i == 12 || i == 16 || i == 20) guid += '-';
    int value = digit(generator);
    if (i == 12) value = 4;                // version 4
    // Keeps the two low bits and sets the high ones to 10: a 7 (0111) becomes 8 | 3 = 11, written
    // b.
    if (i == 16) value = 8 | (value & 3);  // variant 10xx
    guid += kHex[value];
  }
  return guid;
}
