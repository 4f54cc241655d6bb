/*
 * Reads skeleton JSON into bones, slots, skins, events and animations, with names resolved to
 * indices. The small value readers throw on a wrong type; the section readers catch that around
 * one entry, record a warning and go on, so a damaged entry costs only itself and whatever refers
 * to it. Sections are read in order of dependence, since each looks up names in the ones before
 * it. ParseQuiet does the work and returns the messages, Parse also logs them, and Load adds
 * reading the text from a path.
 */
#include "engine/anim/SkeletonData.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/io/Files.h"

namespace engine {
namespace {

using Json = nlohmann::ordered_json;  // keeps skins and animations in file order

// Collects what was skipped while one file is read.
struct Reader {
  std::string source;
  std::vector<std::string> warnings;

  // Warnings are collected, not logged, so that ParseQuiet can hand them to its caller.
  void Warn(const std::string& text) { warnings.push_back("Skeleton '" + source + "': " + text); }
};

// A missing key and an explicit null both count as absent and are reported through present; a
// value of another type throws, which makes the caller skip the entry.
double RawNumber(const Json& obj, const char* key, bool& present) {
  auto it = obj.find(key);
  present = it != obj.end() && !it->is_null();
  if (!present) return 0.0;
  if (!it->is_number()) throw std::runtime_error(std::string("'") + key + "' is not a number");
  return it->get<double>();
}

// Converting a value outside the target's range is undefined, so it is clamped first; NaN keeps
// the fallback.
float ToFloat(double value, float fallback) {
  if (std::isnan(value)) return fallback;
  constexpr double largest = std::numeric_limits<float>::max();
  // A value such as 1e300 becomes the largest float instead of overflowing.
  return static_cast<float>(std::clamp(value, -largest, largest));
}

float Number(const Json& obj, const char* key, float fallback) {
  bool present = false;
  double value = RawNumber(obj, key, present);
  return present ? ToFloat(value, fallback) : fallback;
}

// where names the value in a warning when it is clamped.
int Integer(const Json& obj, const char* key, int fallback, Reader& r, const std::string& where) {
  bool present = false;
  double value = RawNumber(obj, key, present);
  if (!present || std::isnan(value)) return fallback;
  constexpr double lowest = std::numeric_limits<int>::min();
  constexpr double highest = std::numeric_limits<int>::max();
  // The fraction is dropped before the range check: -2.7 becomes -2, and 2147483647.9 becomes
  // 2147483647 without a warning. Both int limits are exact as doubles, so the comparison is exact
  // too.
  const double whole = std::trunc(value);
  const int clamped = static_cast<int>(std::clamp(whole, lowest, highest));
  if (whole < lowest || whole > highest) {
    r.Warn(where + ": '" + key + "' " + obj.find(key)->dump() + " is out of range; clamped to " +
           std::to_string(clamped));
  }
  return clamped;
}

// Missing and null give an empty text, which callers treat as "not given"; whether that is allowed
// is up to them.
std::string Text(const Json& obj, const char* key) {
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return {};
  if (!it->is_string()) throw std::runtime_error(std::string("'") + key + "' is not a text");
  return it->get<std::string>();
}

// [x, y] pairs; a missing key keeps the fallback.
std::pair<float, float> Pair(const Json& obj, const char* key, std::pair<float, float> fallback) {
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return fallback;
  if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number()) {
    throw std::runtime_error(std::string("'") + key + "' is not a pair of numbers");
  }
  return {ToFloat((*it)[0].get<double>(), fallback.first), ToFloat((*it)[1].get<double>(), fallback.second)};
}

// Returns -1 for a character that is not a hex digit, which ParseColor turns into an error.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Accepts six or eight hex digits with an optional leading '#'. "#FF8000" gives 1, 128 / 255
// (about 0.502) and 0; with only six digits the fourth part stays at 1.
Color ParseColor(const Json& value) {
  if (!value.is_string()) throw std::runtime_error("a colour is not a text");
  std::string s = value.get<std::string>();
  if (!s.empty() && s[0] == '#') s.erase(0, 1);
  if (s.size() != 6 && s.size() != 8) throw std::runtime_error("bad colour '" + value.get<std::string>() + "'");
  float parts[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < s.size() / 2; ++i) {
    int hi = HexDigit(s[2 * i]), lo = HexDigit(s[2 * i + 1]);
    if (hi < 0 || lo < 0) throw std::runtime_error("bad colour '" + value.get<std::string>() + "'");
    parts[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return {parts[0], parts[1], parts[2], parts[3]};
}

// Only a boolean true makes a key stepped; a number or text under "step" is ignored and the key
// stays linear.
CurveType Curve(const Json& key) {
  auto it = key.find("step");
  return it != key.end() && it->is_boolean() && it->get<bool>() ? CurveType::Stepped : CurveType::Linear;
}

// Throws for anything but an object. Negative times are raised to 0, so no key lies before the
// start of its animation.
float KeyTime(const Json& key) {
  if (!key.is_object()) throw std::runtime_error("a key is not an object");
  return std::max(0.0f, Number(key, "t", 0.0f));
}

// Reads bones in file order, and a parent must already have been read. This gives every child a
// higher index than its parent, rules out cycles, and lets Skeleton::UpdateWorldTransform work in
// a single pass. When a bone is skipped, bones naming it as parent are skipped too.
void ReadBones(const Json& root, SkeletonData& data, Reader& r) {
  auto it = root.find("bones");
  if (it == root.end()) return;
  if (!it->is_array()) {
    r.Warn("'bones' is not a list");
    return;
  }
  for (const Json& b : *it) {
    try {
      if (!b.is_object()) throw std::runtime_error("a bone is not an object");
      BoneData bone;
      bone.name = Text(b, "name");
      if (bone.name.empty()) throw std::runtime_error("a bone has no name");
      // Names must be unique because all later sections refer to bones by name.
      if (data.FindBoneIndex(bone.name) >= 0) throw std::runtime_error("bone '" + bone.name + "' comes twice");
      std::string parent = Text(b, "parent");
      if (!parent.empty()) {
        bone.parent = data.FindBoneIndex(parent);
        if (bone.parent < 0) throw std::runtime_error("bone '" + bone.name + "' has unknown parent '" + parent + "'");
      }
      std::tie(bone.x, bone.y) = Pair(b, "at", {0.0f, 0.0f});
      bone.rotation = Number(b, "rotation", 0.0f);
      std::tie(bone.scaleX, bone.scaleY) = Pair(b, "scale", {1.0f, 1.0f});
      bone.length = Number(b, "length", 0.0f);
      // Set only when the bone is sure to be kept, so index equals the position in the vector. If
      // the second of three bones is skipped, the third gets index 1.
      bone.index = static_cast<int>(data.bones.size());
      data.bones.push_back(std::move(bone));
    } catch (const std::exception& e) {
      r.Warn(std::string(e.what()) + "; bone skipped");
    }
  }
}

// Unlike a bone's parent, a slot's bone is required: a missing name fails the lookup, since no
// bone has an empty name. The attachment name is stored unchecked because the skins are read
// later.
void ReadSlots(const Json& root, SkeletonData& data, Reader& r) {
  auto it = root.find("slots");
  if (it == root.end()) return;
  if (!it->is_array()) {
    r.Warn("'slots' is not a list");
    return;
  }
  for (const Json& s : *it) {
    try {
      if (!s.is_object()) throw std::runtime_error("a slot is not an object");
      SlotData slot;
      slot.name = Text(s, "name");
      if (slot.name.empty()) throw std::runtime_error("a slot has no name");
      if (data.FindSlotIndex(slot.name) >= 0) throw std::runtime_error("slot '" + slot.name + "' comes twice");
      std::string bone = Text(s, "bone");
      slot.bone = data.FindBoneIndex(bone);
      if (slot.bone < 0) throw std::runtime_error("slot '" + slot.name + "' has unknown bone '" + bone + "'");
      slot.attachment = Text(s, "attachment");
      // A malformed colour throws and drops the whole slot, not just its colour.
      if (auto c = s.find("color"); c != s.end() && !c->is_null()) slot.color = ParseColor(*c);
      slot.index = static_cast<int>(data.slots.size());
      data.slots.push_back(std::move(slot));
    } catch (const std::exception& e) {
      r.Warn(std::string(e.what()) + "; slot skipped");
    }
  }
}

// Each skin maps a slot index and an attachment name to an attachment. A bad slot entry or
// attachment is left out on its own and the rest of the skin is kept.
void ReadSkins(const Json& root, SkeletonData& data, Reader& r) {
  auto it = root.find("skins");
  if (it == root.end()) return;
  if (!it->is_object()) {
    r.Warn("'skins' is not an object");
    return;
  }
  for (const auto& [skinName, slots] : it->items()) {
    SkinData skin;
    skin.name = skinName;
    if (!slots.is_object()) {
      r.Warn("skin '" + skinName + "' is not an object; skipped");
      continue;
    }
    for (const auto& [slotName, attachments] : slots.items()) {
      int slot = data.FindSlotIndex(slotName);
      if (slot < 0 || !attachments.is_object()) {
        r.Warn("skin '" + skinName + "' names unknown slot '" + slotName + "'; skipped");
        continue;
      }
      for (const auto& [attachmentName, a] : attachments.items()) {
        try {
          if (!a.is_object()) throw std::runtime_error("not an object");
          AttachmentData att;
          att.name = attachmentName;
          att.texture = Text(a, "texture");
          // Without a "size" the attachment is kept, with zero width and height.
          std::tie(att.width, att.height) = Pair(a, "size", {0.0f, 0.0f});
          std::tie(att.x, att.y) = Pair(a, "offset", {0.0f, 0.0f});
          att.rotation = Number(a, "rotation", 0.0f);
          std::tie(att.scaleX, att.scaleY) = Pair(a, "scale", {1.0f, 1.0f});
          skin.attachments.emplace(std::make_pair(slot, attachmentName), std::move(att));
        } catch (const std::exception& e) {
          r.Warn("attachment '" + attachmentName + "' of skin '" + skinName + "': " + e.what() + "; skipped");
        }
      }
    }
    // The size before push_back is the index this skin is about to get, so the two lines must stay
    // in this order.
    if (skin.name == "default") data.defaultSkin = static_cast<int>(data.skins.size());
    data.skins.push_back(std::move(skin));
  }
}

// Events are declared here with default values, which ReadEventKeys copies into keys that do not
// give their own.
void ReadEvents(const Json& root, SkeletonData& data, Reader& r) {
  auto it = root.find("events");
  if (it == root.end()) return;
  if (!it->is_object()) {
    r.Warn("'events' is not an object");
    return;
  }
  for (const auto& [eventName, e] : it->items()) {
    try {
      EventData ev;
      ev.name = eventName;
      // A value that is not an object, such as null, still declares the event with the defaults of
      // EventData.
      if (e.is_object()) {
        ev.intValue = Integer(e, "int", 0, r, "event '" + eventName + "'");
        ev.floatValue = Number(e, "float", 0.0f);
        ev.stringValue = Text(e, "string");
      }
      data.events.push_back(std::move(ev));
    } catch (const std::exception& ex) {
      r.Warn("event '" + eventName + "': " + ex.what() + "; skipped");
    }
  }
}

// Orders keys by time. The sort is stable, so keys with equal times keep their file order.
// ReadAnimations relies on the last key being the latest.
template <class Key>
void SortKeys(std::vector<Key>& keys) {
  std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

// Builds one timeline for each property of each bone. A timeline is kept or dropped as a whole:
// one bad key throws out of the key loop, and the other timelines of the bone are still read.
void ReadBoneTimelines(const Json& bones, AnimationData& anim, const SkeletonData& data, Reader& r) {
  for (const auto& [boneName, props] : bones.items()) {
    int bone = data.FindBoneIndex(boneName);
    if (bone < 0 || !props.is_object()) {
      r.Warn("animation '" + anim.name + "' names unknown bone '" + boneName + "'; skipped");
      continue;
    }
    for (const auto& [prop, keys] : props.items()) {
      BoneTimeline tl;
      tl.bone = bone;
      if (prop == "rotate") {
        tl.property = BoneTimeline::Property::Rotate;
      } else if (prop == "translate") {
        tl.property = BoneTimeline::Property::Translate;
      } else if (prop == "scale") {
        tl.property = BoneTimeline::Property::Scale;
      } else {
        r.Warn("animation '" + anim.name + "': unknown bone timeline '" + prop + "'; skipped");
        continue;
      }
      try {
        if (!keys.is_array()) throw std::runtime_error("keys are not a list");
        for (const Json& k : keys) {
          BoneTimeline::Key key;
          key.time = KeyTime(k);
          key.curve = Curve(k);
          if (tl.property == BoneTimeline::Property::Rotate) {
            key.x = Number(k, "v", 0.0f);
          } else {
            // A key without "v" gets the value that changes nothing: 1 for scale, 0 for
            // translation.
            float none = tl.property == BoneTimeline::Property::Scale ? 1.0f : 0.0f;
            std::tie(key.x, key.y) = Pair(k, "v", {none, none});
          }
          tl.keys.push_back(key);
        }
        SortKeys(tl.keys);
        // Empty timelines are left out because ReadAnimations calls keys.back() on each one, which
        // is undefined for an empty vector.
        if (!tl.keys.empty()) anim.bones.push_back(std::move(tl));
      } catch (const std::exception& e) {
        r.Warn("animation '" + anim.name + "', bone '" + boneName + "' " + prop + ": " + e.what() + "; skipped");
      }
    }
  }
}

// Works like ReadBoneTimelines, with attachment and colour keys going to separate lists.
// Attachment keys carry no curve.
void ReadSlotTimelines(const Json& slots, AnimationData& anim, const SkeletonData& data, Reader& r) {
  for (const auto& [slotName, props] : slots.items()) {
    int slot = data.FindSlotIndex(slotName);
    if (slot < 0 || !props.is_object()) {
      r.Warn("animation '" + anim.name + "' names unknown slot '" + slotName + "'; skipped");
      continue;
    }
    for (const auto& [prop, keys] : props.items()) {
      try {
        if (!keys.is_array()) throw std::runtime_error("keys are not a list");
        if (prop == "attachment") {
          AttachmentTimeline tl;
          tl.slot = slot;
          // A key with a missing or null "v" is accepted and stores an empty name, whereas a
          // colour key without a value rejects its timeline.
          for (const Json& k : keys) tl.keys.push_back({KeyTime(k), Text(k, "v")});
          SortKeys(tl.keys);
          if (!tl.keys.empty()) anim.attachments.push_back(std::move(tl));
        } else if (prop == "color") {
          ColorTimeline tl;
          tl.slot = slot;
          for (const Json& k : keys) {
            auto v = k.find("v");
            if (v == k.end()) throw std::runtime_error("a colour key has no value");
            tl.keys.push_back({KeyTime(k), ParseColor(*v), Curve(k)});
          }
          SortKeys(tl.keys);
          if (!tl.keys.empty()) anim.colors.push_back(std::move(tl));
        } else {
          // Thrown so that the handler below adds the animation, slot and property names to the
          // warning.
          throw std::runtime_error("unknown slot timeline");
        }
      } catch (const std::exception& e) {
        r.Warn("animation '" + anim.name + "', slot '" + slotName + "' " + prop + ": " + e.what() + "; skipped");
      }
    }
  }
}

// Each key is caught separately here, so a bad event key is dropped alone and the others remain.
void ReadEventKeys(const Json& events, AnimationData& anim, const SkeletonData& data, Reader& r) {
  if (!events.is_array()) {
    r.Warn("animation '" + anim.name + "': events are not a list; skipped");
    return;
  }
  for (const Json& k : events) {
    try {
      EventKey key;
      key.time = KeyTime(k);
      std::string name = Text(k, "name");
      key.event = data.FindEventIndex(name);
      if (key.event < 0) throw std::runtime_error("unknown event '" + name + "'");
      const EventData& ev = data.events[key.event];
      // The declared event supplies whatever the key leaves out: if the event has int 3 and the
      // key has no "int", the key gets 3.
      key.intValue = Integer(k, "int", ev.intValue, r, "animation '" + anim.name + "', event '" + name + "'");
      key.floatValue = Number(k, "float", ev.floatValue);
      // Here contains() decides, so an explicit null replaces the default with an empty text,
      // while a null "int" or "float" keeps the default.
      key.stringValue = k.contains("string") ? Text(k, "string") : ev.stringValue;
      anim.events.push_back(std::move(key));
    } catch (const std::exception& e) {
      r.Warn("animation '" + anim.name + "': " + e.what() + "; event key skipped");
    }
  }
  SortKeys(anim.events);
}

void ReadAnimations(const Json& root, SkeletonData& data, Reader& r) {
  auto it = root.find("animations");
  if (it == root.end()) return;
  if (!it->is_object()) {
    r.Warn("'animations' is not an object");
    return;
  }
  for (const auto& [animName, a] : it->items()) {
    AnimationData anim;
    anim.name = animName;
    if (!a.is_object()) {
      r.Warn("animation '" + animName + "' is not an object; skipped");
      continue;
    }
    if (auto b = a.find("bones"); b != a.end() && b->is_object()) ReadBoneTimelines(*b, anim, data, r);
    if (auto s = a.find("slots"); s != a.end() && s->is_object()) ReadSlotTimelines(*s, anim, data, r);
    if (auto e = a.find("events"); e != a.end()) ReadEventKeys(*e, anim, data, r);
    // Finds the latest key time over all timelines. This has to follow the readers above, which
    // sort the keys and leave out empty timelines.
    float last = 0.0f;
    for (auto& tl : anim.bones) last = std::max(last, tl.keys.back().time);
    for (auto& tl : anim.attachments) last = std::max(last, tl.keys.back().time);
    for (auto& tl : anim.colors) last = std::max(last, tl.keys.back().time);
    for (auto& ev : anim.events) last = std::max(last, ev.time);
    auto d = a.find("duration");
    // A numeric "duration" wins even when it is shorter than the keys, and a negative one becomes
    // 0. Otherwise the latest key decides: keys at 0.5 and 1.25 give 1.25.
    anim.duration = d != a.end() && d->is_number() ? std::max(0.0f, ToFloat(d->get<double>(), 0.0f)) : last;
    data.animations.push_back(std::move(anim));
  }
}

}  // namespace

// The slot index is part of the key, so two slots can use the same attachment name for different
// attachments. The result points into the map and is null when nothing matches.
const AttachmentData* SkinData::Find(int slot, std::string_view attachment) const {
  auto it = attachments.find(std::pair<int, std::string_view>(slot, attachment));
  return it == attachments.end() ? nullptr : &it->second;
}

// Logs nothing. A result has either data, possibly with warnings, or an error and no data.
SkeletonData::ParseResult SkeletonData::ParseQuiet(std::string_view text, std::string_view sourceName) {
  ParseResult result;
  Reader reader{std::string(sourceName), {}};
  // The last argument turns off parse exceptions; malformed text comes back as a discarded value,
  // checked next.
  Json root = Json::parse(text, nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    result.error = "Skeleton '" + reader.source + "' is not a JSON object";
    return result;
  }
  try {
    auto data = std::make_shared<SkeletonData>();
    data->name = root.contains("name") && root["name"].is_string() ? root["name"].get<std::string>() : reader.source;
    // The order matters: slots look up bones, skins look up slots, and animations look up bones,
    // slots and events.
    ReadBones(root, *data, reader);
    ReadSlots(root, *data, reader);
    ReadSkins(root, *data, reader);
    ReadEvents(root, *data, reader);
    ReadAnimations(root, *data, reader);
    // Having no bones is only a warning, so the caller still receives data.
    if (data->bones.empty()) reader.Warn("no bones");
    result.data = std::move(data);
  } catch (const std::exception& e) {
    result.error = "Skeleton '" + reader.source + "' could not be read: " + e.what();
  }
  result.warnings = std::move(reader.warnings);
  return result;
}

SkeletonData::ParseResult SkeletonData::Parse(std::string_view text, std::string_view sourceName) {
  ParseResult result = ParseQuiet(text, sourceName);
  for (const auto& w : result.warnings) Log::Warning(w);
  if (!result.error.empty()) Log::Error(result.error);
  return result;
}

// Logs its own error when the file cannot be read, because Parse, which logs all other messages,
// is not reached then.
SkeletonData::ParseResult SkeletonData::Load(const std::string& path) {
  auto text = Files::ReadText(path);
  if (!text) {
    ParseResult result;
    result.error = "Skeleton file '" + path + "' could not be read";
    Log::Error(result.error);
    return result;
  }
  return Parse(*text, path);
}

// A linear search that also works while ReadBones is still filling the list, which is how
// duplicates and parents are checked. Returns -1 when there is no such bone.
int SkeletonData::FindBoneIndex(std::string_view boneName) const {
  for (const auto& b : bones) {
    if (b.name == boneName) return b.index;
  }
  return -1;
}

int SkeletonData::FindSlotIndex(std::string_view slotName) const {
  for (const auto& s : slots) {
    if (s.name == slotName) return s.index;
  }
  return -1;
}

// The pointer refers to an element of the vector, so adding or removing bones can invalidate it.
const BoneData* SkeletonData::FindBone(std::string_view boneName) const {
  int i = FindBoneIndex(boneName);
  return i < 0 ? nullptr : &bones[i];
}

const SlotData* SkeletonData::FindSlot(std::string_view slotName) const {
  int i = FindSlotIndex(slotName);
  return i < 0 ? nullptr : &slots[i];
}

const SkinData* SkeletonData::FindSkin(std::string_view skinName) const {
  for (const auto& s : skins) {
    if (s.name == skinName) return &s;
  }
  return nullptr;
}

const AnimationData* SkeletonData::FindAnimation(std::string_view animationName) const {
  for (const auto& a : animations) {
    if (a.name == animationName) return &a;
  }
  return nullptr;
}

// Events are identified by their position in the list, and that position is what EventKey::event
// stores.
int SkeletonData::FindEventIndex(std::string_view eventName) const {
  for (size_t i = 0; i < events.size(); ++i) {
    if (events[i].name == eventName) return static_cast<int>(i);
  }
  return -1;
}

// An unknown name gives 0, the same as an animation of no length; use FindAnimation to tell them
// apart.
float SkeletonData::AnimationDuration(std::string_view animationName) const {
  const AnimationData* a = FindAnimation(animationName);
  return a ? a->duration : 0.0f;
}

// Names come in file order, because the JSON type used for reading keeps it.
std::vector<std::string> SkeletonData::SkinNames() const {
  std::vector<std::string> out;
  for (const auto& s : skins) out.push_back(s.name);
  return out;
}

std::vector<std::string> SkeletonData::AnimationNames() const {
  std::vector<std::string> out;
  for (const auto& a : animations) out.push_back(a.name);
  return out;
}

}  // namespace engine
