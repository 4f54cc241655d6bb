#include "track/chart/HelperNoteFormat.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "engine/Singleton.h"
#include "track/chart/NoteData.h"
#include "track/chart/Wexo_MidiLoader.h"

namespace {

bool Holds(const std::vector<std::string>& list, std::string_view label) {
  return HelperNoteFormat::LabelIn(list, label);
}

// A label of two to four characters and its length as one number, so a label is checked with one
// comparison. A std::string ends in a zero, so the character after a shorter label can be read.
std::uint64_t PackLabel(const std::string& label) {
  const std::size_t size = label.size();
  const char* s = label.c_str();
  const auto at = [s](std::size_t i) { return std::uint64_t{static_cast<unsigned char>(s[i])}; };
  return size | at(0) << 8 | at(1) << 16 | at(2) << 24 | (size >= 3 ? at(3) : 0) << 32;
}

// The note number whose chart label this is, or -1 for any other text.
int NoteNumberOfLabel(const std::string& label) {
  static const std::array<std::uint64_t, 128> kPacked = [] {
    std::array<std::uint64_t, 128> packed{};
    for (int n = 0; n < 128; ++n) packed[static_cast<std::size_t>(n)] = PackLabel(Wexo_MidiLoader::GetNoteLabel(n));
    return packed;
  }();
  static constexpr int kSteps[] = {9, 11, 0, 2, 4, 5, 7};  // A to G, from C
  const std::size_t size = label.size();
  if (size < 2 || size > 4) return -1;
  const char* s = label.c_str();
  const unsigned letter = static_cast<unsigned>(s[0] - 'A');
  if (letter > 6) return -1;
  // A letter, the octave (0 to 10), then '#' for a sharp; the packed label has the last word.
  const bool ten = s[1] == '1' && s[2] == '0';
  const unsigned octave = ten ? 10u : static_cast<unsigned>(s[1] - '0');
  if (octave > 10) return -1;
  const int n = static_cast<int>(octave) * 12 + kSteps[letter] + (s[ten ? 3 : 2] == '#' ? 1 : 0);
  if (n > 127) return -1;
  return kPacked[static_cast<std::size_t>(n)] == PackLabel(label) ? n : -1;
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
  std::vector<std::string> all = signalNotes.labels();
  for (const auto* lane : {&Lane1Notes, &Lane1_5Notes, &Lane2Notes, &Lane3Notes, &Lane3_5Notes, &Lane4Notes}) {
    all.insert(all.end(), lane->begin(), lane->end());
  }
  allValidNotes = std::move(all);
}

HelperNoteFormat::NoteType HelperNoteFormat::GetNoteType(const NoteData& note) const {
  return TypeOf(note, ClassOf(note.noteLabel));
}

HelperNoteFormat::NoteType HelperNoteFormat::TypeOf(const NoteData& note, const LabelClass& labelClass) const {
  // Every test is made and the answer picked without branching: which tests hold varies from note
  // to note, so branches on them would mostly guess wrong.
  const bool mini = IsInMiniWindow(note.timeSinceMidiPlayed);
  NoteType type = mini ? NoteType::Mini : NoteType::Short;
  type = note.isLong ? NoteType::Long : type;
  type = note.haveSpecialEffect ? NoteType::Special : type;
  return labelClass.valid ? type : NoteType::None;
}

HelperNoteFormat::LabelClass HelperNoteFormat::ClassOf(const std::string& label) const {
  const int n = NoteNumberOfLabel(label);
  if (n < 0) return ClassOfLabel(label);
  if (!labelClassesBuilt_ || LabelListChanges() != labelClassesChanges_) RebuildLabelClasses();
  return labelClasses_[static_cast<std::size_t>(n)];
}

void HelperNoteFormat::RebuildLabelClasses() const {
  for (int i = 0; i < 128; ++i) {
    labelClasses_[static_cast<std::size_t>(i)] = ClassOfLabel(Wexo_MidiLoader::GetNoteLabel(i));
  }
  labelClassesChanges_ = LabelListChanges();
  labelClassesBuilt_ = true;
}

HelperNoteFormat::LabelClass HelperNoteFormat::ClassOfLabel(std::string_view label) const {
  LabelClass labelClass;
  labelClass.valid = Holds(allValidNotes, label) && !Holds(signalNotes, label);
  const std::vector<std::string>* lanes[] = {&Lane1Notes.labels(), &Lane1_5Notes.labels(), &Lane2Notes.labels(),
                                             &Lane3Notes.labels(), &Lane3_5Notes.labels(), &Lane4Notes.labels()};
  for (int i = 0; i < 6; ++i) {
    if (Holds(*lanes[i], label)) {
      labelClass.lane = static_cast<LaneType>(i);
      break;
    }
  }
  return labelClass;
}

// Every assignment adds one to its list's count, so the sum moves with any change.
std::uint64_t HelperNoteFormat::LabelListChanges() const {
  return Lane1Notes.changes() + Lane1_5Notes.changes() + Lane2Notes.changes() + Lane3Notes.changes() +
         Lane3_5Notes.changes() + Lane4Notes.changes() + signalNotes.changes() + allValidNotes.changes();
}

HelperNoteFormat::Velocity HelperNoteFormat::GetNoteVelocity(const NoteData& note) {
  const float v = static_cast<float>(note.velocity) / 128.0f;
  return static_cast<Velocity>(static_cast<int>(v >= VELOCITY_SOFT_MAX) + static_cast<int>(v >= VELOCITY_NORMAL_MAX));
}

HelperNoteFormat::LaneType HelperNoteFormat::GetNoteLaneType(const NoteData& note) const {
  return ClassOf(note.noteLabel).lane;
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
  // k windows start at or before t; any of them that ends at or after t holds t. Notes are mostly
  // asked for in time order, so t mostly lies after the same window starts as the last one asked.
  const std::size_t count = sortedWindows_.size();
  std::size_t k = std::min(windowHint_, count);
  if ((k < count && sortedWindows_[k].startMilliseconds <= t) ||
      (k > 0 && t < sortedWindows_[k - 1].startMilliseconds)) {
    k = SeekWindow(t, k);
  }
  return k > 0 && maxEnds_[k - 1] >= t;
}

std::size_t HelperNoteFormat::SeekWindow(double t, std::size_t k) const {
  auto startsAfter = [](double time, const MiniNoteTimeLimit& w) { return time < w.startMilliseconds; };
  const auto first = sortedWindows_.begin();
  const std::size_t count = sortedWindows_.size();
  if (k < count && !startsAfter(t, sortedWindows_[k])) {
    ++k;
    if (k < count && !startsAfter(t, sortedWindows_[k])) {
      k = static_cast<std::size_t>(
          std::upper_bound(first + static_cast<std::ptrdiff_t>(k) + 1, sortedWindows_.end(), t, startsAfter) - first);
    }
  } else {
    k = static_cast<std::size_t>(std::upper_bound(first, first + static_cast<std::ptrdiff_t>(k) - 1, t, startsAfter) -
                                 first);
  }
  windowHint_ = k;
  return k;
}

void HelperNoteFormat::SortWindows() const {
  sortedWindows_ = miniNoteTimes_;
  auto byStart = [](const MiniNoteTimeLimit& a, const MiniNoteTimeLimit& b) {
    return a.startMilliseconds < b.startMilliseconds;
  };
  // A chart's windows come in start order; the sort (and its buffer) is for any others.
  if (!std::is_sorted(sortedWindows_.begin(), sortedWindows_.end(), byStart)) {
    std::stable_sort(sortedWindows_.begin(), sortedWindows_.end(), byStart);
  }
  maxEnds_.resize(sortedWindows_.size());
  double maxEnd = 0.0;
  for (std::size_t i = 0; i < sortedWindows_.size(); ++i) {
    maxEnd = i == 0 ? sortedWindows_[i].endMilliseconds : std::max(maxEnd, sortedWindows_[i].endMilliseconds);
    maxEnds_[i] = maxEnd;
  }
  windowHint_ = 0;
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
