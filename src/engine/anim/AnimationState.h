#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Event.h"
#include "engine/anim/SkeletonData.h"

namespace engine {

class Skeleton;

// A named event key met while an animation plays.
struct AnimationEvent {
  std::string name;
  float time = 0.0f;  // in the animation
  int intValue = 0;
  float floatValue = 0.0f;
  std::string stringValue;
};

class TrackEntry;
using TrackEntryPtr = std::shared_ptr<TrackEntry>;

// One animation played on a track. The handle stays valid after the entry has ended; changing
// an ended entry has no effect.
class TrackEntry {
 public:
  const std::string& animationName() const { return name_; }
  const AnimationData* animation() const { return animation_; }
  int trackIndex() const { return track_; }
  bool isEmptyAnimation() const { return animation_ == nullptr; }

  bool loop = false;
  // Seconds the entry waits before its time runs. A set entry holds its first frame meanwhile; a
  // queued one starts this long after the entry before it completes (negative: earlier).
  float delay = 0.0f;
  float timeScale = 1.0f;
  // Seconds of cross-fade from the entry this one replaces.
  float mixDuration = 0.0f;

  // Seconds played since the entry started, loops included (scaled by the time scales).
  float trackTime() const { return trackTime_; }
  void SetTrackTime(float seconds);
  // Where the pose is taken: trackTime wrapped into the animation for a loop, held at its end otherwise.
  float animationTime() const;
  float duration() const { return animation_ ? animation_->duration : 0.0f; }
  float mixTime() const { return mixTime_; }
  bool isMixing() const { return mixingFrom_ != nullptr; }
  // Completed at least once (the end of a non-looping animation, the first loop of a looping one).
  bool isComplete() const { return completions_ > 0; }
  bool hasEnded() const { return ended_; }

  Event<TrackEntry&> onStart;
  Event<TrackEntry&> onComplete;  // at each loop's end, or once at the end
  Event<TrackEntry&> onEnd;       // replaced (after its mix-out), cleared or emptied
  Event<TrackEntry&, const AnimationEvent&> onEvent;

 private:
  friend class AnimationState;

  std::string name_;
  const AnimationData* animation_ = nullptr;
  int track_ = 0;
  float trackTime_ = 0.0f;
  float lastTime_ = -1.0f;  // before the start, so keys at 0 fire on the first update
  float mixTime_ = 0.0f;
  float nextStart_ = 0.0f;  // trackTime at which `next_` takes over
  bool nextStartKnown_ = false;
  int completions_ = 0;
  bool started_ = false;
  bool ended_ = false;
  TrackEntryPtr mixingFrom_;
  TrackEntryPtr next_;

  // Back to a fresh entry's state, for reuse once no one holds it.
  void Reset();
};

// Plays animations of one skeleton data on tracks 0..2. Higher tracks are applied over lower
// ones and replace the values they key. Within a track, a new entry cross-fades from the one it
// replaces over its mixDuration. Callbacks run on the caller's thread (the frame loop), after the
// whole update; they may set or clear animations.
class AnimationState {
 public:
  static constexpr int TrackCount = 3;

  explicit AnimationState(SkeletonDataPtr data);

  const SkeletonData& data() const { return *data_; }

  // Plays the animation now, replacing what the track plays; null (logged) when it is unknown.
  TrackEntryPtr SetAnimation(int track, std::string_view animationName, bool loop);
  // Queues the animation after the last one of the track; plays at once on an empty track.
  TrackEntryPtr AddAnimation(int track, std::string_view animationName, bool loop, float delay);
  // Fades the track out to the setup pose over mixDuration.
  TrackEntryPtr SetEmptyAnimation(int track, float mixDuration);
  TrackEntryPtr AddEmptyAnimation(int track, float mixDuration, float delay);
  void SetEmptyAnimations(float mixDuration);
  // Empties every track at once, without mixing; the pose returns to the setup pose.
  void ClearTracks();
  void ClearTrack(int track);
  TrackEntryPtr GetCurrent(int track) const;

  // Cross-fade used when `to` replaces `from`, else defaultMix.
  void SetMix(std::string_view from, std::string_view to, float duration);
  float GetMix(std::string_view from, std::string_view to) const;
  float defaultMix = 0.0f;
  float timeScale = 1.0f;

  void Update(float deltaSeconds);
  // Poses the skeleton: bones from the setup pose, then every track in order.
  void Apply(Skeleton& skeleton);

  Event<TrackEntry&> onStart;
  Event<TrackEntry&> onComplete;
  Event<TrackEntry&> onEnd;
  Event<TrackEntry&, const AnimationEvent&> onEvent;

 private:
  enum class Notice { Start, Complete, End, Event };
  struct Queued {
    Notice kind;
    TrackEntryPtr entry;
    AnimationEvent event;
  };

  bool ValidTrack(int track) const;
  TrackEntryPtr MakeEntry(int track, const AnimationData* animation, std::string_view name, bool loop);
  void SetCurrent(int track, TrackEntryPtr entry);
  void EndEntry(const TrackEntryPtr& entry);
  void DisposeQueue(TrackEntryPtr first);
  void Advance(const TrackEntryPtr& entry, float delta, bool notify);
  void ScheduleNext(TrackEntry& entry);
  void ApplyEntry(TrackEntry& entry, Skeleton& skeleton, float weight, bool attachments);
  void Drain();

  SkeletonDataPtr data_;
  TrackEntryPtr tracks_[TrackCount];
  std::map<std::pair<std::string, std::string>, float, std::less<>> mixes_;
  std::vector<Queued> queue_;
  bool draining_ = false;
  // Every entry made; one that only this list holds has ended unseen and is reused, so playing an
  // animation allocates nothing.
  std::vector<TrackEntryPtr> entries_;
  struct BoneBase {
    float x, y, rotation, scaleX, scaleY;
  };
  std::vector<BoneBase> boneBase_;
  std::vector<Color> colorBase_;
};

}  // namespace engine
