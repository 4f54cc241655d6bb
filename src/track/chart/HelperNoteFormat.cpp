/*
 * Sorts notes into lanes by their text label and keeps the time windows for mini notes. Labels
 * that name a note number are answered from a 128-entry table, others by scanning the lists, and
 * both results go into a cache stamped with the lists' change count. Windows are stored as they
 * arrive and put in order later, when the dirty flag calls for it. Const lookups write the cache,
 * the table and the search hint, so they are not pure reads.
 */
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

// The note number whose chart label this is, or -1 for any other text.
int NoteNumberOfLabel(const NoteLabel& label) {
  static const std::array<std::uint64_t, 128> kWords = [] {
    std::array<std::uint64_t, 128> words{};
    for (int n = 0; n < 128; ++n) {
      words[static_cast<std::size_t>(n)] = NoteLabel(Wexo_MidiLoader::GetNoteLabel(n)).word();
    }
    return words;
  }();
  static constexpr int kSteps[] = {9, 11, 0, 2, 4, 5, 7};  // A to G, from C
  const std::size_t size = label.size();
  if (size < 2 || size > 4) return -1;
  // Zero-filled past the text, so the character after a shorter label can be read.
  const char* s = label.data();
  // Characters below 'A' wrap round to a huge unsigned value, so the one test against 6 rejects
  // both sides of the range.
  const unsigned letter = static_cast<unsigned>(s[0] - 'A');
  if (letter > 6) return -1;
  // A letter, the octave (0 to 10), then '#' for a sharp; the whole word has the last say.
  const bool ten = s[1] == '1' && s[2] == '0';
  const unsigned octave = ten ? 10u : static_cast<unsigned>(s[1] - '0');
  if (octave > 10) return -1;
  // For "A4#" this is 4 * 12 + 9 + 1 = 58. With octave 10 the sharp sign is one place further on.
  const int n = static_cast<int>(octave) * 12 + kSteps[letter] + (s[ten ? 3 : 2] == '#' ? 1 : 0);
  // Octave 10 can reach 120 + 11 + 1 = 132, so this test must come before the table lookup.
  if (n > 127) return -1;
  // Turns away text that yields a number without being its label: "E4#" gives 53, which is spelled
  // as an F.
  return kWords[static_cast<std::size_t>(n)] == label.word() ? n : -1;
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
  // Starts from the signal labels and appends the six lanes. Duplicates stay, as the list only
  // serves membership tests. It is a copy, so later lane changes show up only after another
  // rebuild.
  std::vector<std::string> all = signalNotes.labels();
  for (const auto* lane : {&Lane1Notes, &Lane1_5Notes, &Lane2Notes, &Lane3Notes, &Lane3_5Notes, &Lane4Notes}) {
    all.insert(all.end(), lane->begin(), lane->end());
  }
  allValidNotes = std::move(all);
}

HelperNoteFormat::NoteType HelperNoteFormat::GetNoteType(const NoteData& note) const {
  return TypeOf(note, ClassOf(note.noteLabel));
}

HelperNoteFormat::LabelClass HelperNoteFormat::ClassOfUncached(const NoteLabel& label) const {
  const int n = NoteNumberOfLabel(label);
  const std::uint64_t changes = LabelListChanges();
  LabelClass labelClass;
  if (n < 0) {
    labelClass = ClassOfLabel(label);
  } else {
    // One changed list makes the whole table stale, so all 128 entries are computed again on the
    // next lookup of a note label.
    if (!labelClassesBuilt_ || changes != labelClassesChanges_) RebuildLabelClasses();
    labelClass = labelClasses_[static_cast<std::size_t>(n)];
  }
  // Overwrites whatever label held this slot. The change count stored with it lets an entry from
  // before a list change be recognised.
  classCache_[CacheSlot(label.word())] = {label.word(), changes, labelClass};
  return labelClass;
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
  // allValidNotes contains the signal labels as well, so they have to be excluded here.
  labelClass.valid = Holds(allValidNotes, label) && !Holds(signalNotes, label);
  const std::vector<std::string>* lanes[] = {&Lane1Notes.labels(), &Lane1_5Notes.labels(), &Lane2Notes.labels(),
                                             &Lane3Notes.labels(), &Lane3_5Notes.labels(), &Lane4Notes.labels()};
  // The index becomes the LaneType, so the array must keep the enum's order. A label found in two
  // lanes gets the earlier one.
  for (int i = 0; i < 6; ++i) {
    if (Holds(*lanes[i], label)) {
      labelClass.lane = static_cast<LaneType>(i);
      break;
    }
  }
  return labelClass;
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

// Returns how many windows start at or before t, beginning from the guess k. If window k has not
// started, the caller must already know that k is at least 1 and that window k - 1 starts after t.
// With starts 100, 200, 300, 400, t = 250 and k = 1 move one step to 2; t = 150 and k = 3 search
// the first two and give 1.
std::size_t HelperNoteFormat::SeekWindow(double t, std::size_t k) const {
  auto startsAfter = [](double time, const MiniNoteTimeLimit& w) { return time < w.startMilliseconds; };
  const auto first = sortedWindows_.begin();
  const std::size_t count = sortedWindows_.size();
  if (k < count && !startsAfter(t, sortedWindows_[k])) {
    ++k;
    // Times that rise slowly end after this one step; only a larger jump needs the binary search.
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
  // Entry i holds the latest end among windows 0 to i. For 100-500 and 200-300 both entries are
  // 500, so the longer first window still counts at 400.
  maxEnds_.resize(sortedWindows_.size());
  double maxEnd = 0.0;
  for (std::size_t i = 0; i < sortedWindows_.size(); ++i) {
    // The first window sets the maximum itself, so the initial 0.0 cannot hide a negative end.
    maxEnd = i == 0 ? sortedWindows_[i].endMilliseconds : std::max(maxEnd, sortedWindows_[i].endMilliseconds);
    maxEnds_[i] = maxEnd;
  }
  // The old hint may lie beyond a list that has become shorter.
  windowHint_ = 0;
  windowsDirty_ = false;
}

GameplaySceneTesterSetting::CatIndex HelperNoteFormat::IsLeftLane(const NoteFormat& format) {
  // Any lane other than these three, including an unexpected value, goes to the right cat.
  switch (format.noteLane) {
    case LaneType::One:
    case LaneType::One_half:
    case LaneType::Two: return GameplaySceneTesterSetting::CatIndex::Left;
    default: return GameplaySceneTesterSetting::CatIndex::Right;
  }
}
