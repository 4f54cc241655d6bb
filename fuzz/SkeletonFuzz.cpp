/*
 * Parses arbitrary text as skeleton data and checks that the indices linking bones, slots, skins,
 * events and animations are in bounds and that animation keys are in time order. A refused parse
 * must carry an error.
 */
#include <cmath>

#include "FuzzSupport.h"
#include "engine/anim/SkeletonData.h"

namespace {

// Negatives are rejected before the cast to an unsigned type. With a size of 0 every index is out
// of range.
bool InRange(int index, std::size_t size) {
  return index >= 0 && static_cast<std::size_t>(index) < size;
}

// True when no key is earlier than the one before it: times 0, 1, 1 pass and 0, 2, 1 fail. Empty
// and one-key lists pass.
template <class Keys>
bool Sorted(const Keys& keys) {
  for (std::size_t i = 1; i < keys.size(); ++i) {
    if (keys[i].time < keys[i - 1].time) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using fuzzsupport::Check;
  auto result = engine::SkeletonData::ParseQuiet(fuzzsupport::Text(data, size), "fuzz");
  if (!result) {
    Check(!result.error.empty(), "a refused skeleton says why");
    return 0;
  }
  // The posing code indexes by these numbers without checks; the parser promises they hold.
  const engine::SkeletonData& skeleton = *result.data;
  for (std::size_t i = 0; i < skeleton.bones.size(); ++i) {
    const auto& bone = skeleton.bones[i];
    Check(bone.index == static_cast<int>(i), "bones know their index");
    // A parent of -1 means none. Keeping the parent's index below the bone's own rules out cycles
    // and lets a single forward pass reach parents first.
    Check(bone.parent >= -1 && bone.parent < bone.index, "parents come before their children");
  }
  for (std::size_t i = 0; i < skeleton.slots.size(); ++i) {
    Check(skeleton.slots[i].index == static_cast<int>(i), "slots know their index");
    Check(InRange(skeleton.slots[i].bone, skeleton.bones.size()), "a slot's bone exists");
  }
  // Here -1 is allowed and means that there is no default skin.
  Check(skeleton.defaultSkin == -1 || InRange(skeleton.defaultSkin, skeleton.skins.size()), "the default skin exists");
  for (const auto& skin : skeleton.skins) {
    for (const auto& [key, attachment] : skin.attachments) {
      // The first half of an attachment's key is its slot index.
      Check(InRange(key.first, skeleton.slots.size()), "a skin's slot exists");
    }
  }
  for (const auto& animation : skeleton.animations) {
    Check(!std::isnan(animation.duration) && animation.duration >= 0.0f, "durations are not negative");
    for (const auto& timeline : animation.bones) {
      Check(InRange(timeline.bone, skeleton.bones.size()), "a bone timeline's bone exists");
      Check(Sorted(timeline.keys), "bone keys are sorted by time");
    }
    for (const auto& timeline : animation.attachments) {
      Check(InRange(timeline.slot, skeleton.slots.size()), "an attachment timeline's slot exists");
      Check(Sorted(timeline.keys), "attachment keys are sorted by time");
    }
    for (const auto& timeline : animation.colors) {
      Check(InRange(timeline.slot, skeleton.slots.size()), "a colour timeline's slot exists");
      Check(Sorted(timeline.keys), "colour keys are sorted by time");
    }
    for (const auto& key : animation.events) {
      Check(InRange(key.event, skeleton.events.size()), "an event key's event exists");
    }
    Check(Sorted(animation.events), "event keys are sorted by time");
  }
  return 0;
}
