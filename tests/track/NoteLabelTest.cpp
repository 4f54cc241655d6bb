/*
 * Holds a note label to the behaviour of the string it was given: size, text, comparison, joining
 * and printing must agree with a std::string of the same content. A label takes at most seven
 * characters. Longer text leaves it empty and logs one error, which the tests read back through a
 * log capture.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Log.h"
#include "track/chart/NoteData.h"
#include "track/chart/NoteLabel.h"
#include "track/chart/Wexo_MidiLoader.h"

namespace {

static_assert(std::is_trivially_copyable_v<NoteData>, "chart notes copy as plain bytes");

TEST(NoteLabel, HoldsEveryNoteNameAndMarkerAsGiven) {
  std::vector<std::string> texts = {"", "x", "C8", "C8#", "G10", "C10#", "EndSong"};
  // MIDI notes run from 0 to 127, so the loop takes in the loader's name for each of them.
  for (int n = 0; n < 128; ++n) texts.push_back(Wexo_MidiLoader::GetNoteLabel(n));
  engine::Log::Capture log;
  for (const std::string& text : texts) {
    NoteLabel label;
    label = text;
    EXPECT_EQ(label.size(), text.size()) << text;
    EXPECT_EQ(label.view(), text);
    EXPECT_TRUE(label == text) << text;
    EXPECT_EQ(label.str(), text);
    EXPECT_EQ("Label = " + label, "Label = " + text);
    std::ostringstream printed;
    printed << label;
    EXPECT_EQ(printed.str(), text);
    EXPECT_EQ(label, NoteLabel(text)) << text;
  }
  EXPECT_TRUE(log.lines().empty());
}

TEST(NoteLabel, EqualLabelsHaveEqualWordsAndDifferentOnesDoNot) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  // Letter case and trailing spaces count: "A7" differs from "a7", and "F8" from "F8 ".
  const Case cases[] = {
      {"C8", "C8", true},   {"C8", "C8#", false}, {"C8#", "C8", false}, {"", "", true},
      {"G10", "G1", false}, {"A7", "a7", false},  {"F8", "F8 ", false}, {"EndSong", "EndSonG", false},
  };
  for (const Case& c : cases) {
    const NoteLabel a(c.a), b(c.b);
    EXPECT_EQ(a == b, c.same) << c.a << " / " << c.b;
    EXPECT_EQ(a.word() == b.word(), c.same) << c.a << " / " << c.b;
    EXPECT_EQ(a == c.b, c.same) << c.a << " / " << c.b;
  }
}

TEST(NoteLabel, TextLongerThanItHoldsIsRefusedWithAnErrorNeverCut) {
  engine::Log::Capture log;
  NoteLabel label("D8");
  label = "EndSongs";
  EXPECT_TRUE(label.empty());
  EXPECT_EQ(label, NoteLabel());
  EXPECT_TRUE(log.Contains(engine::Log::Level::Error, "NoteLabel: \"EndSongs\" is longer than 7 characters"));
  EXPECT_EQ(log.Count("NoteLabel:"), 1);

  // The constructor refuses long text as assignment does, so the count in the same capture goes
  // from 1 to 2.
  const NoteLabel constructed(std::string(40, 'A'));
  EXPECT_TRUE(constructed.empty());
  EXPECT_EQ(log.Count("NoteLabel:"), 2);

  // A refused label is no note's name, so the note is off the lanes rather than on a wrong one.
  NoteData note;
  note.noteLabel = "C8#-long";
  // The text has eight characters; cut at seven it would read "C8#-lon".
  EXPECT_NE(note.noteLabel, "C8#-lon");
  EXPECT_EQ(note.noteLabel, "");
}

}  // namespace
