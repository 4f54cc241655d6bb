/*
 * Plays whole songs on autoplay and compares the note counts in the run's report with the chart
 * itself, which the test loads separately through the game's own MIDI loader. The song id is taken
 * from the report, so the tutorial case needs no id of its own. One case plays straight through
 * and the other goes through the Continue state, and both must end with the same kind of totals.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "engine/io/Files.h"
#include "engine/storage/Paths.h"
#include "platform/headless/HeadlessHost.h"
#include "support/Executable.h"
#include "track/chart/Wexo_MidiLoader.h"

using testsupport::RunExecutable;

namespace {

// The notes of a shipped chart, read the way the game reads it.
std::vector<NoteData> ChartNotes(const std::string& songId) {
  platform::HeadlessHost host;
  auto bytes = engine::Files::ReadBytes(engine::Paths::resourcesPath() + "/Midi/" + songId + ".mid");
  // A chart that cannot be read becomes an empty list, which the test stops on before it compares
  // any counts.
  if (!bytes) return {};
  auto read = Wexo_MidiLoader::ReadChart(std::span<const std::uint8_t>(bytes->data(), bytes->size()));
  return read.notes;
}

TEST(RunReportCounts, NotesAreTheChartsAndEachEatenNoteCountsOnceAfterARewind) {
  struct Case {
    const char* name;
    std::string songId;       // empty: a fresh install's tutorial
    const char* preferences;  // stored before the run
    bool continues;           // the run misses a note and goes on after a rewind
  };
  const Case cases[] = {
      {"tutorial, whose last note is long", "", "{}", false},
      {"a miss, a rewind and the replay", "FrereJacques_WexoCats", R"({"LifeCount": 3, "autoplay.missNote": 10})",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    // The case's text is pasted in as the value of "int", so it has to be a complete JSON object:
    // "{}" gives {"int": {}}.
    std::ofstream(dir / "preferences.json") << R"({"int": )" << c.preferences << "}";
    const std::string report = dir / "report.json";
    std::vector<std::string> args = {"--headless", "--autoplay", "--report",    report,
                                     "--data-dir", dir.path(),   "--log-level", "error"};
    if (!c.songId.empty()) args.insert(args.end(), {"--song", c.songId});
    auto run = RunExecutable(DRAVONQUIL_EXE, args);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto json = testsupport::ReadJsonFile(report);
    ASSERT_TRUE(json) << run.output;
    ASSERT_EQ((*json)["finalState"], "Complete") << json->dump();
    const auto& states = (*json)["states"];
    // Checked both ways: the miss case must pass through Continue, and the tutorial case must not.
    EXPECT_EQ(std::find(states.begin(), states.end(), "Continue") != states.end(), c.continues) << json->dump();

    const std::vector<NoteData> chart = ChartNotes((*json)["songId"].get<std::string>());
    ASSERT_FALSE(chart.empty());
    if (c.songId.empty()) {
      ASSERT_TRUE(chart.back().isLong) << "the case needs a chart that ends on a long note";
    }
    EXPECT_EQ((*json)["notes"], chart.size());
    // Notes replayed after the rewind must not be added again. If a chart had 40 notes and 5 eaten
    // ones were replayed, the report must still say 40, not 45.
    EXPECT_EQ((*json)["notesEaten"], chart.size());
  }
}

}  // namespace
