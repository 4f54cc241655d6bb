#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/AsyncOperation.h"
#include "engine/Math.h"

namespace engine {

// The parsed, read-only content of one skeleton file (the format is in SkeletonFormat.md).
// Many skeletons and animation states may share one SkeletonData.

struct BoneData {
  std::string name;
  int index = 0;
  int parent = -1;  // index of the parent bone; -1 for a root
  float x = 0.0f;
  float y = 0.0f;
  float rotation = 0.0f;  // degrees, counter-clockwise
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  float length = 0.0f;
};

struct SlotData {
  std::string name;
  int index = 0;
  int bone = 0;
  Color color = Color::White();
  std::string attachment;  // shown in the setup pose; empty for none
};

// A textured rectangle placed in its bone's space.
struct AttachmentData {
  std::string name;
  std::string texture;
  float width = 0.0f;
  float height = 0.0f;
  float x = 0.0f;
  float y = 0.0f;
  float rotation = 0.0f;
  float scaleX = 1.0f;
  float scaleY = 1.0f;
};

// Orders (slot, name) keys as the pair would, and lets a (slot, view) key find one: the poses look
// attachments up every frame, and a key made of a string copy would build that string each time.
struct SlotAttachmentLess {
  using is_transparent = void;
  template <class A, class B>
  bool operator()(const A& a, const B& b) const {
    if (a.first != b.first) return a.first < b.first;
    return std::string_view(a.second) < std::string_view(b.second);
  }
};

struct SkinData {
  std::string name;
  // (slot index, attachment name) to attachment.
  std::map<std::pair<int, std::string>, AttachmentData, SlotAttachmentLess> attachments;

  const AttachmentData* Find(int slot, std::string_view attachment) const;
};

struct EventData {
  std::string name;
  int intValue = 0;
  float floatValue = 0.0f;
  std::string stringValue;
};

enum class CurveType { Linear, Stepped };

struct BoneTimeline {
  enum class Property { Rotate, Translate, Scale };
  struct Key {
    float time = 0.0f;
    float x = 0.0f;  // rotate: degrees
    float y = 0.0f;
    CurveType curve = CurveType::Linear;  // from this key to the next
  };
  int bone = 0;
  Property property = Property::Rotate;
  std::vector<Key> keys;
};

struct AttachmentTimeline {
  struct Key {
    float time = 0.0f;
    std::string attachment;  // empty hides the slot
  };
  int slot = 0;
  std::vector<Key> keys;
};

struct ColorTimeline {
  struct Key {
    float time = 0.0f;
    Color color;
    CurveType curve = CurveType::Linear;
  };
  int slot = 0;
  std::vector<Key> keys;
};

struct EventKey {
  float time = 0.0f;
  int event = 0;  // index into SkeletonData::events
  int intValue = 0;
  float floatValue = 0.0f;
  std::string stringValue;
};

struct AnimationData {
  std::string name;
  float duration = 0.0f;
  std::vector<BoneTimeline> bones;
  std::vector<AttachmentTimeline> attachments;
  std::vector<ColorTimeline> colors;
  std::vector<EventKey> events;  // by time
};

class SkeletonData;
using SkeletonDataPtr = std::shared_ptr<const SkeletonData>;

// A skeleton file parsed on a worker thread; done (on the frame loop) with data or an error.
class SkeletonDataRequest : public AsyncOperation {
 public:
  SkeletonDataPtr data;
};

class SkeletonData {
 public:
  struct ParseResult {
    SkeletonDataPtr data;  // null when the file could not be read at all
    std::string error;
    std::vector<std::string> warnings;  // parts that were skipped
    explicit operator bool() const { return data != nullptr; }
  };

  // Parses a skeleton file; touches nothing shared, so any thread may call it. Broken parts
  // (unknown bones or slots, bad keys) are skipped and listed in warnings.
  static ParseResult ParseQuiet(std::string_view text, std::string_view sourceName = "skeleton");
  // The same, writing the error and the warnings to the log.
  static ParseResult Parse(std::string_view text, std::string_view sourceName = "skeleton");
  static ParseResult Load(const std::string& path);
  // Parses on a worker thread; the request finishes on the frame loop (FrameStart), where the
  // warnings are logged.
  static std::shared_ptr<SkeletonDataRequest> ParseAsync(std::string text, std::string sourceName = "skeleton");

  std::string name;
  std::vector<BoneData> bones;  // parents before children
  std::vector<SlotData> slots;  // in setup draw order, back to front
  std::vector<SkinData> skins;
  int defaultSkin = -1;  // the skin named "default", when there is one
  std::vector<EventData> events;
  std::vector<AnimationData> animations;

  int FindBoneIndex(std::string_view boneName) const;
  int FindSlotIndex(std::string_view slotName) const;
  const BoneData* FindBone(std::string_view boneName) const;
  const SlotData* FindSlot(std::string_view slotName) const;
  const SkinData* FindSkin(std::string_view skinName) const;
  const AnimationData* FindAnimation(std::string_view animationName) const;
  int FindEventIndex(std::string_view eventName) const;
  // Seconds; 0 when there is no such animation.
  float AnimationDuration(std::string_view animationName) const;
  std::vector<std::string> SkinNames() const;
  std::vector<std::string> AnimationNames() const;
};

}  // namespace engine
