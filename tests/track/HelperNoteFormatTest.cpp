/*
 * Checks how a chart note gets its lane, type and velocity class. The lane comes from six label
 * lists on the helper; the type asks first whether the label is valid and no signal, then looks at
 * the special flag, the long flag and the mini time windows. Lane lists may be edited on a live
 * helper and count at once, but a newly added label has no type until RebuildValidNotes runs. The
 * last tests cover the single shared instance and lookups repeated in different orders, where an
 * earlier answer must not leak into a later one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "platform/headless/HeadlessHost.h"
#include "track/chart/HelperNoteFormat.h"
#include "track/chart/NoteData.h"
#include "track/chart/Wexo_MidiLoader.h"

using NoteType = HelperNoteFormat::NoteType;
using LaneType = HelperNoteFormat::LaneType;
using Velocity = HelperNoteFormat::Velocity;

namespace {

// The default velocity of 100 is 100 / 128 = 0.78, just under the 0.8 where Heavy starts.
NoteData Note(const std::string& label, double timeMs = 0.0, bool isLong = false, bool special = false,
              int velocity = 100) {
  NoteData n;
  n.noteLabel = label;
  n.timeSinceMidiPlayed = timeMs;
  n.isLong = isLong;
  n.haveSpecialEffect = special;
  n.velocity = velocity;
  return n;
}

class HelperNoteFormatTest : public ::testing::Test {
 protected:
  // Declared before the helper because members are built in order, and the game object needs a
  // running host to be created in.
  platform::HeadlessHost host;
  HelperNoteFormat* helper = engine::GameObject::Create("Helper")->AddComponent<HelperNoteFormat>();
};

}  // namespace

// The octave is number / 12 and the name comes from the remainder: 94 = 7 x 12 + 10 is A7#, 127 =
// 10 x 12 + 7 is G10. Numbers outside 0..127 give "xx". The position of the sharp matters because
// lanes are found by comparing label texts.
TEST(NoteLabels, OctaveComesBeforeTheSharp) {
  struct Case {
    int number;
    const char* label;
  };
  const Case cases[] = {{0, "C0"},    {1, "C0#"},  {2, "D0"},    {11, "B0"},  {93, "A7"},
                        {94, "A7#"},  {96, "C8"},  {97, "C8#"},  {99, "D8#"}, {101, "F8"},
                        {102, "F8#"}, {103, "G8"}, {127, "G10"}, {128, "xx"}, {-1, "xx"}};
  for (const Case& c : cases) EXPECT_EQ(Wexo_MidiLoader::GetNoteLabel(c.number), c.label) << c.number;
}

TEST_F(HelperNoteFormatTest, LanesByLabel) {
  struct Case {
    int number;
    LaneType lane;
    NoteType type;
  };
  // Lanes run downwards in pitch, from 101 (F8) in lane One to 96 (C8) in lane Four. 103 (G8) and
  // 102 (F8#) are in no list, and 93 (A7) is a signal, so these have neither lane nor type.
  const Case cases[] = {
      {101, LaneType::One, NoteType::Short},       {100, LaneType::One_half, NoteType::Short},
      {99, LaneType::Two, NoteType::Short},        {98, LaneType::Three, NoteType::Short},
      {97, LaneType::Three_half, NoteType::Short}, {96, LaneType::Four, NoteType::Short},
      {103, LaneType::None, NoteType::None},       {93, LaneType::None, NoteType::None},
      {102, LaneType::None, NoteType::None},
  };
  for (const Case& c : cases) {
    const NoteData note = Note(Wexo_MidiLoader::GetNoteLabel(c.number));
    const HelperNoteFormat::NoteFormat format = helper->GetNoteFormat(note);
    EXPECT_EQ(format.noteLane, c.lane) << c.number;
    EXPECT_EQ(format.noteType, c.type) << c.number;
  }
}

TEST(NoteVelocity, ClassesByVelocityOver128) {
  struct Case {
    int velocity;
    Velocity expected;
  };
  // The pairs sit on both sides of the limits: 31 / 128 = 0.242 and 32 / 128 = 0.25, then 102 /
  // 128 = 0.797 and 103 / 128 = 0.805.
  const Case cases[] = {{0, Velocity::Soft},     {31, Velocity::Soft},   {32, Velocity::Normal},
                        {102, Velocity::Normal}, {103, Velocity::Heavy}, {127, Velocity::Heavy}};
  for (const Case& c : cases) {
    EXPECT_EQ(HelperNoteFormat::GetNoteVelocity(Note("D8", 0, false, false, c.velocity)), c.expected) << c.velocity;
  }
  // Velocities set outside 0..127 class as their share of 128 would.
  for (const int velocity : {-1000000, -1, 128, 1000, 1 << 30}) {
    const float share = static_cast<float>(velocity) / 128.0f;
    // Counts the limits reached: none is Soft, one Normal, two Heavy, which needs the enum values
    // 0, 1, 2 in that order. For example -1 gives a share below 0, so Soft, and 128 gives 1.0, so
    // Heavy.
    const auto expected = static_cast<Velocity>(static_cast<int>(share >= 0.25f) + static_cast<int>(share >= 0.8f));
    EXPECT_EQ(HelperNoteFormat::GetNoteVelocity(Note("D8", 0, false, false, velocity)), expected) << velocity;
  }
}

TEST_F(HelperNoteFormatTest, TypeOrderIsSpecialThenLongThenMini) {
  helper->AddMiniTimeLimits(1000.0, 1500.0);
  struct Case {
    const char* what;
    NoteData note;
    NoteType expected;
  };
  // Both ends of the window belong to it, so 1000 and 1500 are Mini while 999.999 and 1500.001 are
  // Short. The last two rows show that the label is judged before time and flags: G8 stays None in
  // spite of its special flag.
  const Case cases[] = {
      {"special and long", Note("D8", 1200, true, true), NoteType::Special},
      {"long inside a window", Note("D8", 1200, true), NoteType::Long},
      {"short at the window's start", Note("F8", 1000), NoteType::Mini},
      {"short at the window's end", Note("F8", 1500), NoteType::Mini},
      {"short just after the window", Note("F8", 1500.001), NoteType::Short},
      {"short before the window", Note("F8", 999.999), NoteType::Short},
      {"marker label stays none", Note("A7", 1200), NoteType::None},
      {"unknown label", Note("G8", 1200, false, true), NoteType::None},
  };
  for (const Case& c : cases) EXPECT_EQ(helper->GetNoteType(c.note), c.expected) << c.what;
  // The second argument is a type asked for by the caller. Short overrides the long flag, but Mini
  // does not, and the note stays Long.
  EXPECT_EQ(helper->GetNoteFormat(Note("D8", 1200, true), NoteType::Short).noteType, NoteType::Short);
  EXPECT_EQ(helper->GetNoteFormat(Note("D8", 1200, true), NoteType::Mini).noteType, NoteType::Long);
}

TEST_F(HelperNoteFormatTest, OverlappingAndUnsortedWindowsAllCount) {
  helper->AddMiniTimeLimits(5000, 6000);
  helper->AddMiniTimeLimits(1000, 4000);
  helper->AddMiniTimeLimits(1500, 2000);  // inside the one before
  struct Case {
    double t;
    bool mini;
  };
  // 2500 is the telling case: it lies past the end of 1500..2000 but still inside 1000..4000, so
  // looking just at the window that started last would miss it. 4001 falls in the gap before 5000.
  const Case cases[] = {{999, false},  {1000, true}, {2500, true}, {4000, true},
                        {4001, false}, {5000, true}, {6000, true}, {6000.5, false}};
  for (const Case& c : cases) EXPECT_EQ(helper->IsInMiniWindow(c.t), c.mini) << c.t;
  // The same times backwards, then jumping about below: the answer may not depend on the time
  // asked before.
  for (auto c = std::rbegin(cases); c != std::rend(cases); ++c)
    EXPECT_EQ(helper->IsInMiniWindow(c->t), c->mini) << c->t;
  for (const double t : {5500.0, 999.0, 6000.0, 1000.0, 4001.0, 2500.0}) {
    // Of these six times, 999 and 4001 are the two outside the windows.
    EXPECT_EQ(helper->IsInMiniWindow(t), t != 999.0 && t != 4001.0) << t;
  }
  helper->ClearMiniTimeLimits();
  EXPECT_FALSE(helper->IsInMiniWindow(2500));
  EXPECT_TRUE(helper->miniNoteTimes().empty());
}

TEST_F(HelperNoteFormatTest, ListsChangedAfterWakeCountAtOnceAndValidNotesOnRebuild) {
  const NoteData g8 = Note("G8");
  EXPECT_EQ(helper->GetNoteFormat(g8).noteLane, LaneType::None);
  helper->Lane2Notes = {"D8#", "G8"};
  EXPECT_EQ(helper->GetNoteFormat(g8).noteLane, LaneType::Two);
  EXPECT_EQ(helper->GetNoteType(g8), NoteType::None);  // not valid until the list is rebuilt
  helper->RebuildValidNotes();
  EXPECT_EQ(helper->GetNoteType(g8), NoteType::Short);
  helper->signalNotes = {"G8"};
  // Being a signal takes the type away at once, without a rebuild, yet the lane is still answered
  // from the lane lists.
  EXPECT_EQ(helper->GetNoteType(g8), NoteType::None);
  EXPECT_EQ(helper->GetNoteLaneType(g8), LaneType::Two);
  helper->Lane2Notes = {"D8#"};
  EXPECT_EQ(helper->GetNoteLaneType(g8), LaneType::None);
}

TEST_F(HelperNoteFormatTest, LabelsAreMatchedAsWholeTextsEvenWhenNoNoteHasThem) {
  // Mixes labels that GetNoteLabel cannot produce with a real one. Matching by note number instead
  // of text would confuse "C08" with "C8", which must stay in lane Four, and would have no number
  // for "x".
  helper->Lane1Notes = {"F8", "x", "E8#", "C08", "f8"};
  helper->RebuildValidNotes();
  struct Case {
    const char* label;
    LaneType lane;
    NoteType type;
  };
  const Case cases[] = {
      {"F8", LaneType::One, NoteType::Short},  {"x", LaneType::One, NoteType::Short},
      {"E8#", LaneType::One, NoteType::Short}, {"C08", LaneType::One, NoteType::Short},
      {"f8", LaneType::One, NoteType::Short},  {"F8 ", LaneType::None, NoteType::None},
      {"F", LaneType::None, NoteType::None},   {"", LaneType::None, NoteType::None},
      {"C8", LaneType::Four, NoteType::Short}, {"G10", LaneType::None, NoteType::None},
      {"F8#", LaneType::None, NoteType::None}, {"xx", LaneType::None, NoteType::None},
  };
  for (const Case& c : cases) {
    const HelperNoteFormat::NoteFormat format = helper->GetNoteFormat(Note(c.label));
    EXPECT_EQ(format.noteLane, c.lane) << c.label;
    EXPECT_EQ(format.noteType, c.type) << c.label;
  }
}

TEST_F(HelperNoteFormatTest, ValidNotesAreSignalsThenLanesInOrder) {
  // A7 and A7# are the signals; one label per lane follows, from lane 1 to lane 4. Comparing
  // vectors checks the order too.
  EXPECT_EQ(helper->allValidNotes, (std::vector<std::string>{"A7", "A7#", "F8", "E8", "D8#", "D8", "C8#", "C8"}));
}

TEST_F(HelperNoteFormatTest, FirstInstanceStaysAndALaterCopyDestroysItsObject) {
  EXPECT_EQ(HelperNoteFormat::instance.Get(), helper);
  engine::GameObject* copyObject = engine::GameObject::Create("Copy");
  copyObject->AddComponent<HelperNoteFormat>();
  // The Ref turns empty when its object is destroyed, which the raw pointer could not show. The
  // destruction is checked after a step, and it takes the whole object, not just the component.
  engine::Ref<engine::GameObject> copy(copyObject);
  host.Step();
  EXPECT_FALSE(copy);
  EXPECT_EQ(HelperNoteFormat::instance.Get(), helper);
}

TEST(HelperNoteFormatScene, ANewInstanceStartsWithoutWindows) {
  platform::HeadlessHost host;
  engine::GameObject* first = engine::GameObject::Create("Helper");
  // The window 0..100 would contain the 50 asked for at the end if windows outlived the instance
  // they were added to.
  first->AddComponent<HelperNoteFormat>()->AddMiniTimeLimits(0, 100);
  engine::GameObject::Destroy(first);
  // The step completes the destruction; after it the shared instance is empty and the next helper
  // can take its place.
  host.Step();
  EXPECT_EQ(HelperNoteFormat::instance.Get(), nullptr);
  HelperNoteFormat* second = engine::GameObject::Create("Helper")->AddComponent<HelperNoteFormat>();
  EXPECT_EQ(HelperNoteFormat::instance.Get(), second);
  EXPECT_FALSE(second->IsInMiniWindow(50));
}

// Classes are remembered by label; whatever the order of asking and however often, and after a list
// changes, every label gets what the lists say.
TEST_F(HelperNoteFormatTest, EveryLabelGetsItsListsAnswerInAnyOrderAndAfterAChange) {
  std::vector<std::string> labels = {"", "x", "EndSong", "f8", "C08"};
  for (int n = 0; n < 128; ++n) labels.push_back(Wexo_MidiLoader::GetNoteLabel(n));
  // Works the answer out afresh from the lists, the first matching list winning. The list index is
  // cast to a lane, so the array must follow the order of the enum: index 0 is One, index 5 is
  // Four.
  const auto expectedLane = [this](const std::string& label) {
    const NoteLabelList* lanes[] = {&helper->Lane1Notes, &helper->Lane1_5Notes, &helper->Lane2Notes,
                                    &helper->Lane3Notes, &helper->Lane3_5Notes, &helper->Lane4Notes};
    for (int i = 0; i < 6; ++i) {
      if (HelperNoteFormat::LabelIn(lanes[i]->labels(), label)) return static_cast<LaneType>(i);
    }
    return LaneType::None;
  };
  const auto checkAll = [&](const char* when) {
    // The second pass asks for the same labels from the end backwards, so each of them is looked
    // up again after its class may have been remembered.
    for (int pass = 0; pass < 2; ++pass) {
      for (std::size_t i = 0; i < labels.size(); ++i) {
        const std::string& label = pass == 0 ? labels[i] : labels[labels.size() - 1 - i];
        EXPECT_EQ(helper->GetNoteLaneType(Note(label)), expectedLane(label)) << when << ": " << label;
      }
    }
  };
  checkAll("default lists");
  // EndSong had no lane in the first check and C8 had lane Four; both were already asked for, so a
  // remembered answer that survived the change would fail here.
  helper->Lane2Notes = {"D8#", "G8", "C0", "EndSong"};
  helper->Lane4Notes = {};
  checkAll("after a change");
  EXPECT_EQ(helper->GetNoteLaneType(Note("EndSong")), LaneType::Two);
  EXPECT_EQ(helper->GetNoteLaneType(Note("C8")), LaneType::None);
}
