#include "track/chart/HelperNoteFormat.h"

#include <algorithm>

#include "engine/Singleton.h"
#include "track/chart/NoteData.h"

namespace {

bool Holds(const std::vector<std::string>& list, const std::string& label) {
  return HelperNoteFormat::LabelIn(list, label);
}

}  // namespace

bool HelperNoteFormat::LabelIn(const std::vector<std::string>& list, std::string_view label) {
  // Labels are two or three letters; a plain loop beats a library compare call per entry.
  for (const std::string& entry : list) {
    if (entry.size() != label.size()) continue;
    std::size_t i = 0;
    while (i < label.size() && entry[i] == label[i]) ++i;
    if (i == label.size()) return true;
  }
  return false;
}

void HelperNoteFormat::Awake() {
  if (!engine::ClaimSingleton(instance, this, false, true)) return;
  RebuildValidNotes();
}

void HelperNoteFormat::RebuildValidNotes() {
  allValidNotes = signalNotes;
  for (const auto* lane : {&Lane1Notes, &Lane1_5Notes, &Lane2Notes, &Lane3Notes, &Lane3_5Notes, &Lane4Notes}) {
    allValidNotes.insert(allValidNotes.end(), lane->begin(), lane->end());
  }
}

HelperNoteFormat::NoteFormat HelperNoteFormat::GetNoteFormat(const NoteData& note, NoteType type) const {
  NoteFormat format;
  format.noteType = type == NoteType::Short ? NoteType::Short : GetNoteType(note);
  format.noteVelocity = GetNoteVelocity(note);
  format.noteLane = GetNoteLaneType(note);
  return format;
}

HelperNoteFormat::NoteType HelperNoteFormat::GetNoteType(const NoteData& note) const {
  if (!Holds(allValidNotes, note.noteLabel) || Holds(signalNotes, note.noteLabel)) return NoteType::None;
  if (note.haveSpecialEffect) return NoteType::Special;
  if (note.isLong) return NoteType::Long;
  if (IsInMiniWindow(note.timeSinceMidiPlayed)) return NoteType::Mini;
  return NoteType::Short;
}

HelperNoteFormat::Velocity HelperNoteFormat::GetNoteVelocity(const NoteData& note) {
  const float v = static_cast<float>(note.velocity) / 128.0f;
  if (v < VELOCITY_SOFT_MAX) return Velocity::Soft;
  if (v < VELOCITY_NORMAL_MAX) return Velocity::Normal;
  return Velocity::Heavy;
}

HelperNoteFormat::LaneType HelperNoteFormat::GetNoteLaneType(const NoteData& note) const {
  const std::vector<std::string>* lanes[] = {&Lane1Notes, &Lane1_5Notes, &Lane2Notes,
                                             &Lane3Notes, &Lane3_5Notes, &Lane4Notes};
  for (int i = 0; i < 6; ++i) {
    if (Holds(*lanes[i], note.noteLabel)) return static_cast<LaneType>(i);
  }
  return LaneType::None;
}

void HelperNoteFormat::AddMiniTimeLimits(double startMilliseconds, double endMilliseconds) {
  miniNoteTimes_.push_back({startMilliseconds, endMilliseconds});
  windowsDirty_ = true;
}

void HelperNoteFormat::ClearMiniTimeLimits() {
  miniNoteTimes_.clear();
  windowsDirty_ = true;
}

bool HelperNoteFormat::IsInMiniWindow(double t) const {
  if (windowsDirty_) SortWindows();
  // The last window that starts at or before t; any window up to it that ends at or after t holds t.
  auto it = std::upper_bound(sortedWindows_.begin(), sortedWindows_.end(), t,
                             [](double time, const MiniNoteTimeLimit& w) { return time < w.startMilliseconds; });
  if (it == sortedWindows_.begin()) return false;
  return maxEnds_[static_cast<std::size_t>(it - sortedWindows_.begin()) - 1] >= t;
}

void HelperNoteFormat::SortWindows() const {
  sortedWindows_ = miniNoteTimes_;
  std::stable_sort(
      sortedWindows_.begin(), sortedWindows_.end(),
      [](const MiniNoteTimeLimit& a, const MiniNoteTimeLimit& b) { return a.startMilliseconds < b.startMilliseconds; });
  maxEnds_.resize(sortedWindows_.size());
  double maxEnd = 0.0;
  for (std::size_t i = 0; i < sortedWindows_.size(); ++i) {
    maxEnd = i == 0 ? sortedWindows_[i].endMilliseconds : std::max(maxEnd, sortedWindows_[i].endMilliseconds);
    maxEnds_[i] = maxEnd;
  }
  windowsDirty_ = false;
}

GameplaySceneTesterSetting::CatIndex HelperNoteFormat::IsLeftLane(const NoteFormat& format) {
  switch (format.noteLane) {
    case LaneType::One:
    case LaneType::One_half:
    case LaneType::Two: return GameplaySceneTesterSetting::CatIndex::Left;
    default: return GameplaySceneTesterSetting::CatIndex::Right;
  }
}
