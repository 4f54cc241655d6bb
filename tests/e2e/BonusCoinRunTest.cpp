/*
 * Plays whole songs by launching the game executable headless with autoplay, then judges each run
 * from the outside. Two sources are compared: the JSON report holds the end result, while the
 * console text shows the order in which things happened. Each test takes its own temporary folder,
 * and any preferences go into it before Play launches the game on that folder. The console text is
 * split into lines so that a line's index can stand for its place in time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/Executable.h"

using testsupport::RunExecutable;

namespace {

constexpr const char* kSong = "OdeToJoy_WexoCats";

// Stored preferences the run reads, written before it starts; LogLevel 1 lets the game's debug
// lines through to the console.
void WritePreferences(const TempFolder& dir, const std::string& intsJson) {
  // The text is pasted in unchecked, so it must be a complete JSON object. The temporary stream
  // closes at the end of this statement, so the file is complete before a run starts.
  std::ofstream(dir / "preferences.json") << R"({"int": )" << intsJson << "}";
}

std::vector<std::string> States(const nlohmann::json& report) {
  std::vector<std::string> out;
  for (const auto& s : report["states"]) out.push_back(s.get<std::string>());
  return out;
}

// One caught coin: the index of its console line, and the score before and after it.
struct Catch {
  std::size_t line;
  int before, after;
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Returns the number of lines when the text is absent, which is past every real index, so a caller
// can tell by comparing with lines.size().
std::size_t FirstLineWith(const std::vector<std::string>& lines, const std::string& text) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find(text) != std::string::npos) return i;
  }
  return lines.size();
}

struct PlayedRun {
  testsupport::ExeResult exe;
  nlohmann::json report;
};

PlayedRun Play(const TempFolder& dir, const std::string& song, std::vector<std::string> extra = {}) {
  std::vector<std::string> args{"--headless",        "--autoplay", "--song",   song,          "--report",
                                dir / "report.json", "--data-dir", dir.path(), "--log-level", "debug"};
  args.insert(args.end(), extra.begin(), extra.end());
  PlayedRun run{RunExecutable(DRAVONQUIL_EXE, args), {}};
  // Without a readable report the field stays null, which the tests check before they look inside
  // it.
  if (auto json = testsupport::ReadJsonFile(dir / "report.json")) run.report = *json;
  return run;
}

TEST(BonusCoinRun, CoinsFallAfterTheLastNoteAndEachCaughtCoinPaysFive) {
  TempFolder dir;
  WritePreferences(dir, R"({"LogLevel": 1})");
  const PlayedRun run = Play(dir, kSong);
  ASSERT_EQ(run.exe.exitCode, 0) << run.exe.output;
  ASSERT_FALSE(run.report.is_null()) << run.exe.output;
  EXPECT_EQ(run.report["finalState"], "Complete");

  const std::vector<std::string> lines = Lines(run.exe.output);
  // A line ending in "score 120 -> 125" gives before 120 and after 125.
  const std::regex caught(R"(Bonus coin caught: score (\d+) -> (\d+))");
  std::vector<Catch> catches;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::smatch m;
    if (std::regex_search(lines[i], m, caught)) catches.push_back({i, std::stoi(m[1]), std::stoi(m[2])});
  }
  // The song's coin pattern is a full row per cat: whichever lane a cat stands in, it catches.
  ASSERT_GE(catches.size(), 2u) << run.exe.output.substr(0, 4000);
  const std::size_t lastNote = FirstLineWith(lines, "Last note of the song hit the cat.");
  ASSERT_LT(lastNote, lines.size());
  for (const Catch& c : catches) {
    EXPECT_GT(c.line, lastNote);
    EXPECT_EQ(c.after, c.before + 5);
  }
  // Each catch must start from the score the previous one left, as in 120 -> 125, then 125 -> 130;
  // a gap would mean something else scored between two coins.
  for (std::size_t i = 1; i < catches.size(); ++i) EXPECT_EQ(catches[i].before, catches[i - 1].after);
  // Nothing scores after the coins, and the wallet is paid the whole score.
  EXPECT_EQ(run.report["score"], catches.back().after);
  // Holds because the folder is new and no stored coins were written to it.
  EXPECT_EQ(run.report["coins"], run.report["score"]);
  EXPECT_EQ(run.report["notesEaten"], run.report["notes"]);
  // The song still ends behind the coins, and the basket came out for them.
  EXPECT_GT(FirstLineWith(lines, "Last note hit the bar."), catches.back().line);
}

TEST(BonusCoinRun, EndlessRunHasOneLifeAndReplaysTheSongFaster) {
  TempFolder dir;
  // Three lives are stored on purpose: the report must still show one.
  WritePreferences(dir, R"({"LogLevel": 1, "TutorialPassed": 1, "IsEndless": 1, "LifeCount": 3})");
  const PlayedRun run = Play(dir, kSong, {"--seconds", "260"});
  ASSERT_EQ(run.exe.exitCode, 0) << run.exe.output;
  ASSERT_FALSE(run.report.is_null()) << run.exe.output;
  const auto states = States(run.report);
  EXPECT_EQ(std::count(states.begin(), states.end(), "Complete"), 0);
  EXPECT_EQ(run.report["finalState"], "Playing");
  EXPECT_EQ(run.report["lives"], 1);
  // Two laps after the first one, each 0.2 faster: the mixer is set to 1 / 1.2 and then 1 / 1.4.
  const std::string& out = run.exe.output;
  // The searched numbers are cut short, not rounded: 1 / 1.4 is 0.714285..., so "0.7142" matches
  // however many digits are printed after it.
  EXPECT_NE(out.find("Endless mode audio mixer pitch is 0.8333"), std::string::npos);
  EXPECT_NE(out.find("Endless mode audio mixer pitch is 0.7142"), std::string::npos);
}

TEST(BonusCoinRun, TutorialSongCanBeAskedForByItsId) {
  TempFolder dir;
  const std::string tutorial = "TwinkleTwinkle_WexoCats_Tutorial";
  const PlayedRun run = Play(dir, tutorial);
  ASSERT_EQ(run.exe.exitCode, 0) << run.exe.output;
  ASSERT_FALSE(run.report.is_null()) << run.exe.output;
  // The game must accept the id as it is, and the report must name that same song.
  EXPECT_EQ(run.exe.output.find("Unknown song"), std::string::npos);
  EXPECT_EQ(run.report["songId"], tutorial);
  EXPECT_EQ(run.report["finalState"], "Complete");
}

}  // namespace
