/*
 * Plays keyed animations on a fixed set of tracks and writes the blended pose into a skeleton. Set
 * calls put an entry on a track at once, Add calls chain it behind the last one through next_, and
 * a replaced entry stays reachable through mixingFrom_ until its fade is over. Update moves the
 * playing and fading entries, promotes queued ones and collects notices, and Apply then poses from
 * the times Update left. Notices gather in queue_ and go out through Drain as the last step of a
 * public call, after the tracks have changed.
 */
#include "engine/anim/AnimationState.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/anim/Skeleton.h"

namespace engine {
namespace {

// Bounds the work after a huge step: with last at 100 the scan starts no earlier than loop 36, and
// events and completions of loops before that are dropped, not postponed.
constexpr int kMaxLoopsPerUpdate = 64;

// Last key at or before t, or -1 when there is none. Keys must be sorted by time: with keys at 0,
// 0.5 and 1, t = 0.5 gives 1.
template <class Key>
int KeyIndex(const std::vector<Key>& keys, float t) {
  auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; });
  return static_cast<int>(it - keys.begin()) - 1;
}

// Blend position between key i and the next one.
template <class Key>
bool Segment(const std::vector<Key>& keys, float t, int& i, float& f) {
  i = KeyIndex(keys, t);
  // Before the first key, that key's value is held.
  if (i < 0) {
    i = 0;
    f = 0.0f;
    return false;
  }
  if (i >= static_cast<int>(keys.size()) - 1 || keys[i].curve == CurveType::Stepped) {
    f = 0.0f;
    return false;
  }
  float span = keys[i + 1].time - keys[i].time;
  f = span > 0.0f ? (t - keys[i].time) / span : 1.0f;
  return true;
}

Color ColorLerp(Color a, Color b, float f) {
  return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f};
}

}  // namespace

// Jumps without reporting what lies between: lastTime_ moves along, so in an animation with a
// length even a key exactly at the new time stays silent.
void TrackEntry::SetTrackTime(float seconds) {
  trackTime_ = std::max(0.0f, seconds);
  lastTime_ = trackTime_;
}

// With a duration of 2 and a trackTime_ of 5, a loop gives 1 and a single play gives 2.
float TrackEntry::animationTime() const {
  float d = duration();
  if (d <= 0.0f) return 0.0f;
  if (loop) return std::fmod(trackTime_, d);
  return std::min(trackTime_, d);
}

AnimationState::AnimationState(SkeletonDataPtr data)
    : data_(data ? std::move(data) : std::make_shared<SkeletonData>()) {}

bool AnimationState::ValidTrack(int track) const {
  if (track >= 0 && track < TrackCount) return true;
  Log::Error("Animation track " + std::to_string(track) + " is out of range 0.." + std::to_string(TrackCount - 1));
  return false;
}

// A recycled entry must not carry over handlers, links or times, so a field added to TrackEntry
// needs its default restored here too.
void TrackEntry::Reset() {
  loop = false;
  delay = 0.0f;
  timeScale = 1.0f;
  mixDuration = 0.0f;
  onStart.Clear();
  onComplete.Clear();
  onEnd.Clear();
  onEvent.Clear();
  name_.clear();
  animation_ = nullptr;
  track_ = 0;
  trackTime_ = 0.0f;
  lastTime_ = -1.0f;
  mixTime_ = 0.0f;
  nextStart_ = 0.0f;
  nextStartKnown_ = false;
  completions_ = 0;
  started_ = false;
  ended_ = false;
  mixingFrom_ = nullptr;
  next_ = nullptr;
}

// A use count of 1 means the entry is on no track, in no queue, fading nowhere and in no caller's
// hand. A handle that a caller keeps therefore blocks reuse, and entries_ grows when none is free.
TrackEntryPtr AnimationState::MakeEntry(int track, const AnimationData* animation, std::string_view name, bool loop) {
  TrackEntryPtr entry;
  for (const TrackEntryPtr& made : entries_) {
    if (made.use_count() == 1) {
      entry = made;
      entry->Reset();
      break;
    }
  }
  if (!entry) {
    entry = std::make_shared<TrackEntry>();
    entries_.push_back(entry);
  }
  entry->track_ = track;
  entry->animation_ = animation;
  entry->name_.assign(name);
  entry->loop = loop;
  return entry;
}

// The pair is ordered: a fade set from A to B says nothing about B to A.
void AnimationState::SetMix(std::string_view from, std::string_view to, float duration) {
  mixes_[{std::string(from), std::string(to)}] = std::max(0.0f, duration);
}

float AnimationState::GetMix(std::string_view from, std::string_view to) const {
  auto it = mixes_.find(std::make_pair(std::string(from), std::string(to)));
  return it == mixes_.end() ? defaultMix : it->second;
}

// The name is looked up before the track is touched, so an unknown one leaves the current
// animation and its queue running. Outside a callback, Drain has already delivered Start when the
// handle is returned, so handlers added to it meet later notices only.
TrackEntryPtr AnimationState::SetAnimation(int track, std::string_view animationName, bool loop) {
  if (!ValidTrack(track)) return nullptr;
  const AnimationData* animation = data_->FindAnimation(animationName);
  if (!animation) {
    Log::Error("Skeleton '" + data_->name + "' has no animation '" + std::string(animationName) + "'");
    return nullptr;
  }
  auto entry = MakeEntry(track, animation, animationName, loop);
  if (const TrackEntryPtr& current = tracks_[track]) {
    DisposeQueue(current->next_);
    current->next_ = nullptr;
    entry->mixDuration = GetMix(current->name_, animationName);
  }
  SetCurrent(track, entry);
  Drain();
  return entry;
}

// Behind another entry the delay keeps its sign and counts from that entry's completion; on an
// empty track it is at least 0 and becomes a wait in Advance.
TrackEntryPtr AnimationState::AddAnimation(int track, std::string_view animationName, bool loop, float delay) {
  if (!ValidTrack(track)) return nullptr;
  const AnimationData* animation = data_->FindAnimation(animationName);
  if (!animation) {
    Log::Error("Skeleton '" + data_->name + "' has no animation '" + std::string(animationName) + "'");
    return nullptr;
  }
  auto entry = MakeEntry(track, animation, animationName, loop);
  TrackEntryPtr last = tracks_[track];
  if (!last) {
    entry->delay = std::max(0.0f, delay);
    SetCurrent(track, entry);
    Drain();
    return entry;
  }
  while (last->next_) last = last->next_;
  entry->mixDuration = GetMix(last->name_, animationName);
  entry->delay = delay;
  last->next_ = entry;
  // Only the entry on the track has a running time to schedule from; for one further down the
  // queue SetCurrent does it later.
  if (last == tracks_[track]) ScheduleNext(*last);
  return entry;
}

// An empty entry adds nothing to the pose; its growing mix weight just takes weight from what it
// replaces.
TrackEntryPtr AnimationState::SetEmptyAnimation(int track, float mixDuration) {
  if (!ValidTrack(track)) return nullptr;
  auto entry = MakeEntry(track, nullptr, "<empty>", false);
  entry->mixDuration = std::max(0.0f, mixDuration);
  if (const TrackEntryPtr& current = tracks_[track]) {
    DisposeQueue(current->next_);
    current->next_ = nullptr;
  }
  SetCurrent(track, entry);
  Drain();
  return entry;
}

TrackEntryPtr AnimationState::AddEmptyAnimation(int track, float mixDuration, float delay) {
  if (!ValidTrack(track)) return nullptr;
  TrackEntryPtr last = tracks_[track];
  if (!last) return SetEmptyAnimation(track, mixDuration);
  while (last->next_) last = last->next_;
  auto entry = MakeEntry(track, nullptr, "<empty>", false);
  entry->mixDuration = std::max(0.0f, mixDuration);
  entry->delay = delay;
  last->next_ = entry;
  if (last == tracks_[track]) ScheduleNext(*last);
  return entry;
}

void AnimationState::SetEmptyAnimations(float mixDuration) {
  for (int t = 0; t < TrackCount; ++t) {
    if (tracks_[t]) SetEmptyAnimation(t, mixDuration);
  }
}

void AnimationState::ClearTrack(int track) {
  if (!ValidTrack(track)) return;
  TrackEntryPtr current = tracks_[track];
  if (!current) return;
  DisposeQueue(current->next_);
  current->next_ = nullptr;
  tracks_[track] = nullptr;
  EndEntry(current);
  Drain();
}

// Drain comes after the loop, so no handler runs between two tracks and an animation started by
// one is not cleared again by this call.
void AnimationState::ClearTracks() {
  for (int t = 0; t < TrackCount; ++t) {
    TrackEntryPtr current = tracks_[t];
    if (!current) continue;
    DisposeQueue(current->next_);
    current->next_ = nullptr;
    tracks_[t] = nullptr;
    EndEntry(current);
  }
  Drain();
}

TrackEntryPtr AnimationState::GetCurrent(int track) const {
  if (track < 0 || track >= TrackCount) return nullptr;
  return tracks_[track];
}

// Replacing an entry in the middle of its own fade makes a chain: C mixes from B, which still
// mixes from A.
void AnimationState::SetCurrent(int track, TrackEntryPtr entry) {
  // The replaced entry stays as the one mixed from; it ends once the mix is over (at the next
  // update when there is none), so a mix duration set right after this call still applies.
  entry->mixingFrom_ = tracks_[track];
  entry->mixTime_ = 0.0f;
  tracks_[track] = entry;
  entry->started_ = true;
  queue_.push_back({Notice::Start, entry, {}});
  if (entry->next_) ScheduleNext(*entry);
}

// Ends the entry and everything it still fades from, newest first. ended_ limits each entry to one
// End notice, and cutting mixingFrom_ releases the chain for reuse.
void AnimationState::EndEntry(const TrackEntryPtr& entry) {
  if (!entry || entry->ended_) return;
  entry->ended_ = true;
  queue_.push_back({Notice::End, entry, {}});
  TrackEntryPtr from = std::move(entry->mixingFrom_);
  entry->mixingFrom_ = nullptr;
  EndEntry(from);
}

// Entries dropped before their turn never sent Start, so they are marked as ended without an End
// notice.
void AnimationState::DisposeQueue(TrackEntryPtr first) {
  for (TrackEntryPtr e = std::move(first); e; e = e->next_) e->ended_ = true;
}

// A loop of length 1 gives 3 at a track time of 2.3, and also at exactly 2. Without a length the
// result is the present time, so only the delay holds the follower back.
void AnimationState::ScheduleNext(TrackEntry& entry) {
  // The entry's next completion; the queued entry's delay is added when it is checked.
  float d = entry.duration();
  if (d <= 0.0f) {
    entry.nextStart_ = entry.trackTime_;
  } else if (entry.loop) {
    entry.nextStart_ = (std::floor(entry.trackTime_ / d) + 1.0f) * d;
  } else {
    entry.nextStart_ = d;
  }
  entry.nextStartKnown_ = true;
}

// Reports keys later than lastTime_ and up to the new time, so a key on which two steps meet fires
// once. The scan stops at the first later key, which needs the events sorted by time.
void AnimationState::Advance(const TrackEntryPtr& entryPtr, float delta, bool notify) {
  TrackEntry& entry = *entryPtr;
  // A delay of 0.25 with a step of 0.4 leaves 0.15 to play. lastTime_ stays put during the wait,
  // so keys at time 0 fire when it ends.
  if (entry.delay > 0.0f) {
    entry.delay -= delta;
    if (entry.delay > 0.0f) return;
    delta = -entry.delay;
    entry.delay = 0.0f;
  }
  entry.trackTime_ += delta * entry.timeScale;
  float from = entry.lastTime_;
  float now = entry.trackTime_;
  entry.lastTime_ = now;
  if (!notify || now < from) return;
  const AnimationData* anim = entry.animation_;
  float d = entry.duration();
  auto fire = [&](float after, float upTo) {
    if (!anim) return;
    for (const EventKey& k : anim->events) {
      if (k.time <= after) continue;
      if (k.time > upTo) break;
      const EventData& ev = data_->events[k.event];
      queue_.push_back({Notice::Event, entryPtr, {ev.name, k.time, k.intValue, k.floatValue, k.stringValue}});
    }
  };
  // With no length there is no end to cross, so completions_ is what keeps this to a single
  // report, even for a loop.
  if (d <= 0.0f) {
    if (entry.completions_ == 0) {
      fire(-1.0f, 0.0f);
      ++entry.completions_;
      queue_.push_back({Notice::Complete, entryPtr, {}});
    }
    return;
  }
  if (!entry.loop) {
    fire(from, std::min(now, d));
    if (from < d && now >= d) {
      ++entry.completions_;
      queue_.push_back({Notice::Complete, entryPtr, {}});
    }
    return;
  }
  // Going from 0.8 to 2.3 with d = 1 visits loops 0 to 2: keys after 0.8 up to 1, then a whole
  // loop, then keys from 0 up to 0.3, with a Complete after each of the first two.
  int first = from < 0.0f ? 0 : static_cast<int>(std::floor(from / d));
  int last = static_cast<int>(std::floor(now / d));
  first = std::max(first, last - kMaxLoopsPerUpdate);
  for (int loop = first; loop <= last; ++loop) {
    float start = loop * d;
    float after = (loop == first && from >= 0.0f) ? from - start : -1.0f;
    if (loop > first && after >= 0.0f) after = -1.0f;
    float upTo = loop == last ? now - start : d;
    fire(after, upTo);
    if (loop < last) {
      ++entry.completions_;
      queue_.push_back({Notice::Complete, entryPtr, {}});
    }
  }
}

void AnimationState::Update(float deltaSeconds) {
  float delta = std::max(0.0f, deltaSeconds) * timeScale;
  for (int t = 0; t < TrackCount; ++t) {
    TrackEntryPtr entry = tracks_[t];
    if (!entry) continue;
    Advance(entry, delta, true);

    // Everything this entry still mixes from keeps playing, silently, until the mix is over.
    for (TrackEntry* to = entry.get(); to->mixingFrom_;) {
      TrackEntryPtr from = to->mixingFrom_;
      Advance(from, delta, false);
      to->mixTime_ += delta;
      // At full weight nothing beneath shows any more, so an outer fade that finishes ends the
      // whole remaining chain, inner fades included.
      if (to->mixTime_ >= to->mixDuration) {
        to->mixingFrom_ = nullptr;
        EndEntry(from);
        break;
      }
      to = from.get();
    }

    if (TrackEntryPtr next = entry->next_) {
      if (!entry->nextStartKnown_) ScheduleNext(*entry);
      // The delay is read here and not when scheduling, so it can still be changed on a queued
      // entry. A nextStart_ of 1 and a delay of -0.2 start it at 0.8.
      float startAt = std::max(0.0f, entry->nextStart_ + next->delay);
      if (entry->trackTime_ >= startAt) {
        // Time past the start point is handed on, so the follower does not start late by part of a
        // frame. It is turned back into unscaled seconds: 0.1 over at a timeScale of 2 gives 0.05.
        float overshoot = (entry->trackTime_ - startAt) / std::max(entry->timeScale, 1e-6f);
        entry->next_ = nullptr;
        // This delay has been served; left in place, Advance would wait for it again.
        next->delay = 0.0f;
        SetCurrent(t, next);
        Advance(next, overshoot, true);
        // The track now holds the follower, which the check below would throw out if the entry it
        // replaced was an empty one.
        continue;
      }
    }
    // An empty entry whose fade is over leaves the track.
    if (entry->isEmptyAnimation() && !entry->mixingFrom_ && !entry->next_) {
      tracks_[t] = nullptr;
      EndEntry(entry);
    }
  }
  Drain();
}

// Each track is measured against a snapshot of the pose that the lower tracks left. The buffers
// are sized on each call to fit the skeleton passed in.
void AnimationState::Apply(Skeleton& skeleton) {
  skeleton.SetBonesToSetupPose();
  auto& bones = skeleton.bones();
  auto& slots = skeleton.slots();
  boneBase_.resize(bones.size());
  colorBase_.resize(slots.size());
  for (int t = 0; t < TrackCount; ++t) {
    TrackEntry* entry = tracks_[t].get();
    if (!entry) continue;
    for (size_t i = 0; i < bones.size(); ++i) {
      const Bone& b = bones[i];
      boneBase_[i] = {b.x, b.y, b.rotation, b.scaleX, b.scaleY};
    }
    for (size_t i = 0; i < slots.size(); ++i) colorBase_[i] = slots[i].color;
    ApplyEntry(*entry, skeleton, 1.0f, true);
  }
}

void AnimationState::ApplyEntry(TrackEntry& entry, Skeleton& skeleton, float weight, bool attachments) {
  // Each entry adds its difference from the track's base pose, weighted; the weights of an entry
  // and everything it mixes from add up to one, so the result is a true cross-fade.
  if (entry.mixingFrom_) {
    // A mixTime_ of 0.1 out of 0.4 gives m = 0.25: the old side gets 0.75 of the weight, split
    // further if it is itself fading. Attachments cannot be blended, so only the newest entry sets
    // them.
    float m = entry.mixDuration > 0.0f ? mathf::Clamp01(entry.mixTime_ / entry.mixDuration) : 1.0f;
    ApplyEntry(*entry.mixingFrom_, skeleton, weight * (1.0f - m), false);
    weight *= m;
  }
  const AnimationData* anim = entry.animation_;
  // The share of an empty entry is left to the base pose, which is what makes it a fade-out.
  if (!anim || weight <= 0.0f) return;
  float time = entry.animationTime();
  auto& bones = skeleton.bones();
  auto& slots = skeleton.slots();
  for (const BoneTimeline& tl : anim->bones) {
    if (tl.bone >= static_cast<int>(bones.size())) continue;
    int i;
    float f;
    bool blend = Segment(tl.keys, time, i, f);
    const auto& k0 = tl.keys[i];
    float vx = k0.x, vy = k0.y;
    if (blend) {
      vx += (tl.keys[i + 1].x - k0.x) * f;
      vy += (tl.keys[i + 1].y - k0.y) * f;
    }
    Bone& bone = bones[tl.bone];
    const BoneData& setup = *bone.data;
    const BoneBase& base = boneBase_[tl.bone];
    switch (tl.property) {
      case BoneTimeline::Property::Rotate:
        bone.rotation += mathf::DeltaAngle(base.rotation, setup.rotation + vx) * weight;
        break;
      case BoneTimeline::Property::Translate:
        // Measured from base because the bone already holds other entries' shares: from base 0,
        // targets of 10 at weight 0.75 and 20 at 0.25 add up to 12.5.
        bone.x += (setup.x + vx - base.x) * weight;
        bone.y += (setup.y + vy - base.y) * weight;
        break;
      case BoneTimeline::Property::Scale:
        // Scale keys multiply the setup scale, while rotation and translation keys are added to
        // the setup values.
        bone.scaleX += (setup.scaleX * vx - base.scaleX) * weight;
        bone.scaleY += (setup.scaleY * vy - base.scaleY) * weight;
        break;
    }
  }
  for (const ColorTimeline& tl : anim->colors) {
    if (tl.slot >= static_cast<int>(slots.size())) continue;
    int i;
    float f;
    bool blend = Segment(tl.keys, time, i, f);
    Color target = blend ? ColorLerp(tl.keys[i].color, tl.keys[i + 1].color, f) : tl.keys[i].color;
    Color base = colorBase_[tl.slot];
    Color& c = slots[tl.slot].color;
    c.r += (target.r - base.r) * weight;
    c.g += (target.g - base.g) * weight;
    c.b += (target.b - base.b) * weight;
    c.a += (target.a - base.a) * weight;
  }
  if (!attachments) return;
  for (const AttachmentTimeline& tl : anim->attachments) {
    if (tl.slot >= static_cast<int>(slots.size())) continue;
    // Attachments switch at their key; before the first one the slot keeps what it has.
    int i = KeyIndex(tl.keys, time);
    if (i < 0) continue;
    slots[tl.slot].attachment = skeleton.GetAttachment(tl.slot, tl.keys[i].attachment);
  }
}

// A call made from a handler returns at once here, and the loop already running delivers its
// notices in order.
void AnimationState::Drain() {
  if (draining_) return;
  draining_ = true;
  for (size_t i = 0; i < queue_.size(); ++i) {
    // A copy, since a handler may grow queue_ and move its elements.
    Queued q = queue_[i];
    TrackEntry& e = *q.entry;
    switch (q.kind) {
      case Notice::Start:
        e.onStart.Invoke(e);
        onStart.Invoke(e);
        break;
      case Notice::Complete:
        e.onComplete.Invoke(e);
        onComplete.Invoke(e);
        break;
      case Notice::End:
        e.onEnd.Invoke(e);
        onEnd.Invoke(e);
        break;
      case Notice::Event:
        e.onEvent.Invoke(e, q.event);
        onEvent.Invoke(e, q.event);
        break;
    }
  }
  // Letting go of these handles allows finished entries to be reused.
  queue_.clear();
  draining_ = false;
}

}  // namespace engine
