/*
 * Gives a group of FlexibleSizeUI elements the width of the largest: 120, 180 and 150 all become
 * 180. ForceUpdate starts the measuring, and a global routine later reads each currentSize,
 * applies the maximum and calls back.
 */
#include "ui/layout/UISizeEqualizer.h"

#include <algorithm>

#include "engine/routine/Routine.h"
#include "engine/routine/Waits.h"
#include "ui/layout/FlexibleSizeUI.h"

namespace {

// Runs on its own, not on the equalizer, so that a screen hidden meanwhile still gets its callback.
engine::Routine EqualizeLater(engine::Ref<UISizeEqualizer> owner, std::function<void()> onComplete) {
  for (int i = 0; i < 3; ++i) co_await engine::EndOfFrame();
  UISizeEqualizer* equalizer = owner.Get();
  // The owner may be destroyed during the waits; the routine then ends without calling onComplete.
  if (!equalizer) co_return;
  float largest = 0.0f;
  for (const auto& ref : equalizer->equalizedObjects) {
    if (const FlexibleSizeUI* e = ref.Get()) largest = std::max(largest, e->currentSize);
  }
  // With nothing measured the widths are left alone instead of being set to 0, and the callback
  // still runs.
  if (largest > 0.0f) {
    for (const auto& ref : equalizer->equalizedObjects) {
      if (FlexibleSizeUI* e = ref.Get()) e->SetSize(largest);
    }
  }
  if (onComplete) onComplete();
}

}  // namespace

void UISizeEqualizer::ForceUpdate(std::function<void()> onComplete) {
  for (const auto& ref : equalizedObjects) {
    if (FlexibleSizeUI* e = ref.Get()) {
      e->updateOnStart = false;
      e->ForceUpdate();
    }
  }
  engine::StartGlobalRoutine(EqualizeLater(engine::Ref<UISizeEqualizer>(this), std::move(onComplete)));
}

// Null references count as updated, so an empty group yields true.
bool UISizeEqualizer::AllObjectUpdated() const {
  return std::all_of(equalizedObjects.begin(), equalizedObjects.end(), [](const engine::Ref<FlexibleSizeUI>& ref) {
    const FlexibleSizeUI* e = ref.Get();
    return !e || e->isUpdated;
  });
}
