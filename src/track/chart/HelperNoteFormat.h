#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Shared.h"
#include "run/tuning/GameplaySceneTesterSetting.h"
#include "track/chart/NoteData.h"
#include "track/chart/NoteLabelList.h"

// The scene's note classifier: a note's type, velocity class and lane from its label, and the
// mini-note windows of the chart read last.
class HelperNoteFormat : public engine::Component {
 private:
  struct State {
    engine::Ref<HelperNoteFormat> instance;
  };

 public:
  // One byte each, so a NoteFormat is three bytes to pass around.
  enum class NoteType : std::uint8_t { Long = 0, Short = 1, Mini = 2, Special = 3, None = 4 };
  enum class Velocity : std::uint8_t { Soft = 0, Normal = 1, Heavy = 2 };
  enum class LaneType : std::uint8_t { One = 0, One_half = 1, Two = 2, Three = 3, Three_half = 4, Four = 5, None = 6 };

  struct MiniNoteTimeLimit {
    double startMilliseconds = 0.0;
    double endMilliseconds = 0.0;
    // Both ends belong to the window.
    bool IsMiniNote(double t) const { return startMilliseconds <= t && t <= endMilliseconds; }
  };

  struct NoteFormat {
    NoteType noteType = NoteType::None;
    Velocity noteVelocity = Velocity::Soft;
    LaneType noteLane = LaneType::None;
  };

  static constexpr int MIN_VELOCITY = 0;
  static constexpr int MAX_VELOCITY = 127;
  static constexpr float VELOCITY_SOFT_MAX = 0.25f;
  static constexpr float VELOCITY_NORMAL_MAX = 0.8f;

  // Label lists; the scene may set others before the component wakes.
  NoteLabelList Lane1Notes{"F8"};
  NoteLabelList Lane1_5Notes{"E8"};
  NoteLabelList Lane2Notes{"D8#"};
  NoteLabelList Lane3Notes{"D8"};
  NoteLabelList Lane3_5Notes{"C8#"};
  NoteLabelList Lane4Notes{"C8"};
  NoteLabelList signalNotes{"A7", "A7#"};
  std::string specialNoteLabel = "F8#";
  // Rebuilt on wake: signalNotes, then the six lane lists in lane order.
  NoteLabelList allValidNotes;

  HelperNoteFormat() {
    for (NoteLabelList* list : {&Lane1Notes, &Lane1_5Notes, &Lane2Notes, &Lane3Notes, &Lane3_5Notes, &Lane4Notes,
                                &signalNotes, &allValidNotes}) {
      list->AlsoCountIn(&labelListChanges_);
    }
  }

  // The scene's instance (the first to wake), or null.
  static constexpr engine::Shared<&State::instance> instance{};

  void Awake() override;
  bool WantsUpdate() const override { return false; }

  // Every caller passes None, so the type is the note's own; Short forces a short note. Inline, so
  // that the caller takes the three fields as they are worked out.
  NoteFormat GetNoteFormat(const NoteData& note, NoteType type = NoteType::None) const {
    const LabelClass labelClass = ClassOf(note.noteLabel);
    return {type == NoteType::Short ? NoteType::Short : TypeOf(note, labelClass), GetNoteVelocity(note),
            labelClass.lane};
  }
  NoteType GetNoteType(const NoteData& note) const;
  // velocity / 128 against the bounds, as whole velocities: 32 / 128 is the soft bound and 103 the
  // first velocity at or over the normal one (102 / 128 = 0.797).
  static Velocity GetNoteVelocity(const NoteData& note) {
    static_assert(32 / 128.0f >= VELOCITY_SOFT_MAX && 31 / 128.0f < VELOCITY_SOFT_MAX);
    static_assert(103 / 128.0f >= VELOCITY_NORMAL_MAX && 102 / 128.0f < VELOCITY_NORMAL_MAX);
    return static_cast<Velocity>(static_cast<int>(note.velocity >= 32) + static_cast<int>(note.velocity >= 103));
  }
  LaneType GetNoteLaneType(const NoteData& note) const;
  // The side of the cat whose lanes the format's lane belongs to (Right also for None).
  static GameplaySceneTesterSetting::CatIndex IsLeftLane(const NoteFormat& format);

  const std::vector<MiniNoteTimeLimit>& miniNoteTimes() const { return miniNoteTimes_; }
  bool IsInMiniWindow(double t) const {
    if (windowsDirty_) SortWindows();
    // k windows start at or before t; any of them that ends at or after t holds t. Notes are mostly
    // asked for in time order, so t mostly lies after the same window starts as the last one asked.
    const std::size_t count = sortedWindows_.size();
    std::size_t k = windowHint_ < count ? windowHint_ : count;
    if ((k < count && sortedWindows_[k].startMilliseconds <= t) ||
        (k > 0 && t < sortedWindows_[k - 1].startMilliseconds)) {
      k = SeekWindow(t, k);
    }
    return k > 0 && maxEnds_[k - 1] >= t;
  }
  // The loader adds the windows of the chart it reads and empties them for the next chart.
  void AddMiniTimeLimits(double startMilliseconds, double endMilliseconds);
  void ClearMiniTimeLimits();

  void RebuildValidNotes();
  // Labels are compared as whole strings.
  static bool LabelIn(const std::vector<std::string>& list, std::string_view label);

 private:
  // What the label lists make of one label.
  struct LabelClass {
    bool valid = false;  // in allValidNotes and not a signal
    LaneType lane = LaneType::None;
  };

  NoteType TypeOf(const NoteData& note, const LabelClass& labelClass) const {
    // Every test is made and the answer picked without branching: which tests hold varies from note
    // to note, so branches on them would mostly guess wrong.
    const bool mini = IsInMiniWindow(note.timeSinceMidiPlayed);
    NoteType type = mini ? NoteType::Mini : NoteType::Short;
    type = note.isLong ? NoteType::Long : type;
    type = note.haveSpecialEffect ? NoteType::Special : type;
    return labelClass.valid ? type : NoteType::None;
  }
  // Most labels are one of a handful, so their classes are kept by label word; an entry counts only
  // while the label lists are as they were when it was made.
  LabelClass ClassOf(const NoteLabel& label) const {
    const std::uint64_t word = label.word();
    const ClassEntry& entry = classCache_[CacheSlot(word)];
    if (entry.word == word && entry.changes == LabelListChanges()) return entry.labelClass;
    return ClassOfUncached(label);
  }
  LabelClass ClassOfUncached(const NoteLabel& label) const;
  static std::size_t CacheSlot(std::uint64_t word) {
    return static_cast<std::size_t>((word * 0x9E3779B97F4A7C15ull) >> (64 - kCacheBits));
  }
  LabelClass ClassOfLabel(std::string_view label) const;
  void RebuildLabelClasses() const;
  // Every assignment of a label list adds one, so the count moves with any change.
  std::uint64_t LabelListChanges() const { return labelListChanges_; }
  void SortWindows() const;
  // The number of windows that start at or before t, searched from k, the last answer.
  std::size_t SeekWindow(double t, std::size_t k) const;

  // The class of every note number's label, rebuilt when a label list has changed since.
  mutable std::array<LabelClass, 128> labelClasses_{};
  mutable std::uint64_t labelClassesChanges_ = 0;
  mutable bool labelClassesBuilt_ = false;
  std::uint64_t labelListChanges_ = 0;
  struct ClassEntry {
    std::uint64_t word = 0;
    std::uint64_t changes = ~std::uint64_t{0};  // matches no count: the entry is empty
    LabelClass labelClass;
  };
  static constexpr int kCacheBits = 5;
  mutable std::array<ClassEntry, std::size_t{1} << kCacheBits> classCache_{};

  std::vector<MiniNoteTimeLimit> miniNoteTimes_;
  // Windows by start with the running maximum of their ends, so a lookup is one binary search.
  mutable std::vector<MiniNoteTimeLimit> sortedWindows_;
  mutable std::vector<double> maxEnds_;
  mutable bool windowsDirty_ = false;
  // Where the last lookup landed: notes are mostly asked for in time order.
  mutable std::size_t windowHint_ = 0;
};
