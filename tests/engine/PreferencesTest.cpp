/*
 * Tests the preferences from the calls of PlayerPrefs down to the JSON file that PreferenceStore
 * keeps in the persistent data folder. A restart is played by destroying one HeadlessHost and
 * building another over the same folder, so whatever the second one sees must have come from disk.
 * The store is opened by the first call that needs it, which is why the tests prepare files, clock
 * and path before that call. Other tests cover damaged files, refused writes and the moments at
 * which changes are saved without a call to Save.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/io/Files.h"
#include "engine/json/Json.h"
#include "engine/storage/Paths.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/system/Calendar.h"
#include "platform/headless/HeadlessHost.h"
#include "support/TempFolder.h"

using engine::Files;
using engine::PlayerPrefs;

namespace {

// Gives each test an empty data folder of its own. The folder is a member, so it exists before the
// constructor body hands out its path and is destroyed only after the destructor body has cleared
// it.
class Preferences : public ::testing::Test {
 protected:
  Preferences() { engine::Paths::SetPersistentDataPath(folder.path()); }
  ~Preferences() override { engine::Paths::SetPersistentDataPath({}); }

  std::string File() const { return folder / "preferences.json"; }
  // Lists everything in the folder, so that stray temporary files and copies show up too. Sorting
  // is needed because directory_iterator promises no order.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder.path())) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  TempFolder folder;
};

}  // namespace

TEST_F(Preferences, ValuesAreVisibleBeforeSaveAndReadBackAfterRestart) {
  {
    platform::HeadlessHost host;
    PlayerPrefs::SetInt("session_count", 3);
    PlayerPrefs::SetFloat("Min Scale", 0.1f);
    // Quotes, a newline and bytes outside ASCII all need care in JSON, so this value tests the
    // escaping both ways.
    PlayerPrefs::SetString("current_song", "song \"7\"\n\xe7\x8c\xab");
    EXPECT_EQ(PlayerPrefs::GetInt("session_count"), 3);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("Min Scale"), 0.1f);
    EXPECT_EQ(PlayerPrefs::GetString("current_song"), "song \"7\"\n\xe7\x8c\xab");
    EXPECT_TRUE(PlayerPrefs::HasKey("session_count"));
    // Setting a value changes only memory; the file appears with Save.
    EXPECT_FALSE(Files::Exists(File()));
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_TRUE(Files::Exists(File()));
  }
  // The first host is gone by now, so these values can only come from the file.
  platform::HeadlessHost host;
  EXPECT_EQ(PlayerPrefs::GetInt("session_count"), 3);
  EXPECT_EQ(PlayerPrefs::GetFloat("Min Scale"), 0.1f);  // exact, through its shortest text
  EXPECT_EQ(PlayerPrefs::GetString("current_song"), "song \"7\"\n\xe7\x8c\xab");
  EXPECT_FALSE(host.log().Contains(engine::Log::Level::Error, ""));
}

TEST_F(Preferences, ReadingAKeyAsAnotherKindGivesTheFallback) {
  platform::HeadlessHost host;
  PlayerPrefs::SetInt("i", 5);
  PlayerPrefs::SetFloat("f", 2.0f);
  PlayerPrefs::SetString("s", "7");
  for (const char* key : {"i", "f", "s", "missing"}) {
    SCOPED_TRACE(key);
    // A std::string makes the comparisons below compare characters; with const char* they would
    // compare addresses.
    std::string k = key;
    // There is no conversion between kinds: the string "7" is not read as 7, nor the int 5 as 5.0.
    EXPECT_EQ(PlayerPrefs::GetInt(key, -1), k == "i" ? 5 : -1);
    EXPECT_EQ(PlayerPrefs::GetFloat(key, -1.0f), k == "f" ? 2.0f : -1.0f);
    EXPECT_EQ(PlayerPrefs::GetString(key, "none"), k == "s" ? "7" : "none");
  }
}

TEST_F(Preferences, KindsSurviveARestartApart) {
  {
    platform::HeadlessHost host;
    // A whole number is the hard case: if the file did not keep the kinds apart, 2.0 could come
    // back as the int 2.
    PlayerPrefs::SetFloat("f", 2.0f);
    // The lowest int is built by subtraction because 2147483648 does not fit an int, so it cannot
    // be written as a negated int literal.
    PlayerPrefs::SetInt("i", -2147483647 - 1);
    PlayerPrefs::Save();
  }
  platform::HeadlessHost host;
  EXPECT_EQ(PlayerPrefs::GetInt("f", -1), -1);
  EXPECT_EQ(PlayerPrefs::GetFloat("f"), 2.0f);
  EXPECT_EQ(PlayerPrefs::GetInt("i"), -2147483647 - 1);
}

TEST_F(Preferences, FloatsBeyondAFloatsRangeKeepTheRestOfTheFileAcrossRestarts) {
  // A number too large for a float, and values JSON cannot hold, are stored as the nearest float.
  ASSERT_TRUE(Files::WriteTextAtomic(File(), R"({"int":{"coins":5},"float":{"huge":1e39,"low":-1e300}})"));
  {
    platform::HeadlessHost host;
    // 1e39 is a valid JSON number but lies above FLT_MAX, about 3.4e38, so it is clamped and not
    // treated as damage.
    EXPECT_EQ(PlayerPrefs::GetFloat("huge"), FLT_MAX);
    EXPECT_EQ(PlayerPrefs::GetFloat("low"), -FLT_MAX);
    PlayerPrefs::SetFloat("inf", std::numeric_limits<float>::infinity());
    PlayerPrefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(PlayerPrefs::Save());
  }
  platform::HeadlessHost host;
  // A load drops a float that is not a number and sets the file aside, so an empty path shows that
  // infinity and NaN were saved as plain numbers.
  EXPECT_TRUE(host.engine().Get<engine::PreferenceStore>().setAsidePath().empty());
  EXPECT_EQ(PlayerPrefs::GetInt("coins"), 5);
  EXPECT_EQ(PlayerPrefs::GetFloat("huge"), FLT_MAX);
  EXPECT_EQ(PlayerPrefs::GetFloat("inf"), FLT_MAX);
  // NaN has no nearest float and becomes 0. The fallback of -1 tells a stored 0 from a missing
  // key.
  EXPECT_EQ(PlayerPrefs::GetFloat("nan", -1.0f), 0.0f);
}

TEST_F(Preferences, SetReplacesTheKindAndDeleteRemoves) {
  platform::HeadlessHost host;
  PlayerPrefs::SetInt("k", 1);
  // A key has one kind at a time, so this removes the int 1 instead of leaving it beside the
  // string.
  PlayerPrefs::SetString("k", "one");
  EXPECT_EQ(PlayerPrefs::GetInt("k", -1), -1);
  EXPECT_EQ(PlayerPrefs::GetString("k"), "one");
  PlayerPrefs::SetInt("other", 2);
  PlayerPrefs::DeleteKey("k");
  EXPECT_FALSE(PlayerPrefs::HasKey("k"));
  EXPECT_TRUE(PlayerPrefs::HasKey("other"));
  // Puts "other" on disk first, so the empty sections read back below prove that DeleteAll reaches
  // the file with the next Save.
  PlayerPrefs::Save();
  PlayerPrefs::DeleteAll();
  EXPECT_FALSE(PlayerPrefs::HasKey("other"));
  PlayerPrefs::Save();
  auto saved = engine::ParseJson(*Files::ReadText(File()));
  ASSERT_TRUE(saved);
  EXPECT_TRUE((*saved)["int"].empty());
  EXPECT_TRUE((*saved)["string"].empty());
}

TEST_F(Preferences, FileCutInHalfIsKeptAsideAndTheNextSaveWritesAWholeFile) {
  {
    platform::HeadlessHost host;
    for (int i = 0; i < 50; ++i) PlayerPrefs::SetInt("songUnlocked." + std::to_string(i), 1);
    PlayerPrefs::Save();
  }
  std::string whole = *Files::ReadText(File());
  // The cut loses the closing braces, so the text no longer parses at all. No single value can be
  // rescued, unlike in a file where just one value is bad.
  std::string half = whole.substr(0, whole.size() / 2);
  ASSERT_TRUE(Files::WriteTextAtomic(File(), half));

  platform::HeadlessHost host;
  // Has to be set before HasKey below, which loads the file and names the copy after the current
  // time.
  host.engine().Get<engine::CalendarClock>().SetFixedNow(1700000000123);
  EXPECT_FALSE(PlayerPrefs::HasKey("songUnlocked.0"));
  EXPECT_EQ(PlayerPrefs::GetInt("songUnlocked.0", -1), -1);
  std::string aside = File() + ".corrupt-1700000000123";
  EXPECT_EQ(Files::ReadText(aside), half);
  // The log names the file inside the data folder, never by the player's full path.
  EXPECT_TRUE(
      host.log().Contains(engine::Log::Level::Error, "Preferences file preferences.json is unusable (bad JSON"));
  EXPECT_TRUE(host.log().Contains("kept it as preferences.json.corrupt-1700000000123 and started with an empty store"));
  EXPECT_FALSE(host.log().Contains(folder.path()));

  PlayerPrefs::SetInt("total_star", 9);
  ASSERT_TRUE(PlayerPrefs::Save());
  auto saved = engine::ParseJson(*Files::ReadText(File()));
  ASSERT_TRUE(saved);
  // One entry means that none of the 50 old keys found its way into the new file.
  EXPECT_EQ((*saved)["int"].size(), 1u);
  EXPECT_EQ((*saved)["int"]["total_star"], 9);
  // The later save must leave the copy as it was.
  EXPECT_EQ(Files::ReadText(aside), half);
}

// Covers files from which nothing can be kept: text that does not parse, a top level or a section
// of the wrong type, and sections whose one value is bad. With no good neighbour to keep, the
// store starts empty and no new preferences.json is written.
TEST_F(Preferences, EveryUnusableFileStartsAnEmptyStoreAndIsKept) {
  struct Case {
    const char* text;
    // A part of the error message that shows which check refused the file.
    const char* reason;
  };
  const Case cases[] = {
      {"", "bad JSON"},
      {"\x01\x02garbage", "bad JSON"},
      {"[1,2]", "not an object"},
      {R"({"int":5})", "\"int\" is number"},
      {R"({"int":{"a":"x"}})", "\"a\""},
      {R"({"int":{"a":1.5}})", "\"a\""},
      {R"({"int":{"big":4294967296}})", "\"big\""},
      {R"({"float":{"f":"1"}})", "\"f\""},
      {R"({"string":{"s":3}})", "\"s\""},
  };
  // The copies of all cases pile up in one folder and the clock is not fixed. A copy that
  // overwrote an earlier one would make the count after the loop too small.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_TRUE(Files::WriteTextAtomic(File(), c.text));
    platform::HeadlessHost host;
    auto& store = host.engine().Get<engine::PreferenceStore>();
    EXPECT_TRUE(store.Keys().empty());
    EXPECT_TRUE(host.log().Contains(engine::Log::Level::Error, c.reason));
    EXPECT_EQ(Files::ReadText(store.setAsidePath()), std::string(c.text));
    EXPECT_FALSE(Files::Exists(File()));
  }
  // Each bad file was kept under a name of its own.
  EXPECT_EQ(Entries().size(), std::size(cases));
}

TEST_F(Preferences, UnknownSectionsAreIgnored) {
  // An array would be dropped as a bad value inside "int", but in a section the store does not
  // know it is no damage, and the file is not set aside.
  ASSERT_TRUE(Files::WriteTextAtomic(File(), R"({"int":{"a":1},"later":{"x":[1]}})"));
  platform::HeadlessHost host;
  EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
  EXPECT_TRUE(host.engine().Get<engine::PreferenceStore>().setAsidePath().empty());
}

TEST_F(Preferences, ChangedValuesAreSavedAtPauseQuitAndShutdown) {
  // Reads the file and not the store, so it tells what has really been saved. A missing file, bad
  // JSON and an absent key all give -1, which no value in this test uses.
  auto savedInt = [&](const std::string& key) -> int {
    auto saved = engine::ParseJson(Files::ReadText(File()).value_or("{}"));
    if (!saved || !saved->contains("int") || !(*saved)["int"].contains(key)) return -1;
    return (*saved)["int"][key].get<int>();
  };
  {
    platform::HeadlessHost host;
    PlayerPrefs::SetInt("a", 1);
    // Nothing here calls Save, so the pause itself must have written the file.
    host.SetPause(true);
    EXPECT_EQ(savedInt("a"), 1);
    host.SetPause(false);
    PlayerPrefs::SetInt("b", 2);
    host.engine().Quit();
    EXPECT_EQ(savedInt("b"), 2);
    PlayerPrefs::SetInt("c", 3);
    // Quit has already saved, and a change made after it stays in memory for now.
    EXPECT_EQ(savedInt("c"), -1);
  }
  // The host was destroyed at the end of the block, and its shutdown wrote the last change.
  EXPECT_EQ(savedInt("c"), 3);
}

TEST_F(Preferences, AWriteRefusedByTheFaultHookLeavesTheLastFileAndIsTriedAgain) {
  platform::HeadlessHost host;
  auto& store = host.engine().Get<engine::PreferenceStore>();
  PlayerPrefs::SetInt("a", 1);
  ASSERT_TRUE(PlayerPrefs::Save());
  const std::string first = *Files::ReadText(File());
  std::vector<std::string> asked;
  // The hook receives the full text about to be written, and returning false refuses the write.
  // The text is copied, since a string_view need not stay valid after the call.
  store.beforeWrite = [&](std::string_view text) {
    asked.emplace_back(text);
    return false;
  };
  PlayerPrefs::SetInt("b", 2);
  EXPECT_FALSE(PlayerPrefs::Save());
  EXPECT_TRUE(host.log().Contains(engine::Log::Level::Error,
                                  "Preferences not saved: the write of preferences.json was refused"));
  // A refused write must not touch the previous file, which still holds only a.
  EXPECT_EQ(Files::ReadText(File()), first);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].find("\"b\":2"), std::string::npos) << asked[0];
  // The store has to stay dirty, or the next Save could take the change to b as already written.
  EXPECT_TRUE(store.dirty());
  store.beforeWrite = nullptr;
  EXPECT_TRUE(PlayerPrefs::Save());
  // The second try writes exactly the text that was refused, so nothing was lost or changed in
  // between.
  EXPECT_EQ(Files::ReadText(File()), asked[0]);
  EXPECT_EQ(Entries(), std::vector<std::string>{"preferences.json"});
}

TEST_F(Preferences, SavesLeaveNoTemporaryFiles) {
  platform::HeadlessHost host;
  for (int i = 0; i < 5; ++i) {
    // A new value each round gives every Save something to write.
    PlayerPrefs::SetInt("n", i);
    ASSERT_TRUE(PlayerPrefs::Save());
  }
  EXPECT_EQ(Entries(), std::vector<std::string>{"preferences.json"});
}

TEST_F(Preferences, TheStoreIsLoadedFromThePathInForceAtFirstUse) {
  TempFolder later;
  platform::HeadlessHost host;
  // The host already exists, but no preference has been used yet, so the store must still pick up
  // this path.
  engine::Paths::SetPersistentDataPath(later.path());
  PlayerPrefs::SetInt("a", 1);
  PlayerPrefs::Save();
  EXPECT_TRUE(Files::Exists(later / "preferences.json"));
  EXPECT_FALSE(Files::Exists(File()));
  // Locals are destroyed before the fixture, so without this the path would still name the folder
  // of later after later is gone.
  engine::Paths::SetPersistentDataPath(folder.path());
}

// A damaged file loses only what is damaged; leftovers of a killed save go at start.
TEST_F(Preferences, OneBadValueIsDroppedAloneAndTheFileIsKeptAside) {
  struct Case {
    const char* bad;  // the value that cannot be kept, as the file's "int" section holds it
    const char* key;
  };
  // The two large numbers lie just outside an int: 4294967296 is 2^32 and -2147483649 is one below
  // the lowest int. A narrowing cast could turn them into ordinary values unnoticed.
  const Case cases[] = {
      {R"("b":1.5)", "b"},          // a float among the ints
      {R"("b":4294967296)", "b"},   // past an int
      {R"("b":-2147483649)", "b"},  // below an int
      {R"("b":"7")", "b"},          // text
      {R"("b":[1])", "b"},          // an array
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bad);
    // Good values stand before and after the bad one, so a reader that stopped at the damage would
    // lose c, f and s.
    const std::string text =
        std::string(R"({"int":{"a":3,)") + c.bad + R"(,"c":-4},"float":{"f":0.5},)" + R"("string":{"s":"kept"}})";
    ASSERT_TRUE(Files::WriteTextAtomic(File(), text));
    {
      platform::HeadlessHost host;
      // The time becomes part of the copy's name, so it is fixed before the first lookup loads the
      // file.
      host.engine().Get<engine::CalendarClock>().SetFixedNow(1700000000123);
      EXPECT_EQ(PlayerPrefs::GetInt("a"), 3);
      EXPECT_EQ(PlayerPrefs::GetInt("c"), -4);
      EXPECT_EQ(PlayerPrefs::GetFloat("f"), 0.5f);
      EXPECT_EQ(PlayerPrefs::GetString("s"), "kept");
      EXPECT_FALSE(PlayerPrefs::HasKey(c.key));
      EXPECT_TRUE(host.log().Contains(engine::Log::Level::Error,
                                      "Preferences file preferences.json: dropped the value of \"b\" in \"int\""));
      const std::string aside = File() + ".corrupt-1700000000123";
      EXPECT_EQ(host.engine().Get<engine::PreferenceStore>().setAsidePath(), aside);
      // The copy holds the original text, bad value included, so nothing the player had is lost
      // for good.
      EXPECT_EQ(Files::ReadText(aside), text);
      EXPECT_TRUE(host.log().Contains("kept it as preferences.json.corrupt-1700000000123 and kept its other values"));
      // The kept values are on disk at once, so a kill now loses nothing more.
      auto saved = engine::ParseJson(Files::ReadText(File()).value_or("{}"));
      ASSERT_TRUE(saved);
      EXPECT_EQ((*saved)["int"].size(), 2u);
      EXPECT_EQ((*saved)["string"]["s"], "kept");
    }
    // Starts from the repaired file, which must load without a second copy being made.
    platform::HeadlessHost relaunch;
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 3);
    EXPECT_TRUE(relaunch.engine().Get<engine::PreferenceStore>().setAsidePath().empty());
    // Frees the name for the next case, which runs at the same fixed time.
    std::filesystem::remove(File() + ".corrupt-1700000000123");
  }
}

TEST_F(Preferences, BadValuesInEverySectionGoAndTheirNeighboursStay) {
  ASSERT_TRUE(Files::WriteTextAtomic(File(), R"({"int":{"i":1,"x":2.5},"float":{"f":1.5,"y":"no"},)"
                                             R"("string":{"s":"a","z":3}})"));
  platform::HeadlessHost host;
  // One good key survives per section. The expected order is by key, across sections.
  EXPECT_EQ(host.engine().Get<engine::PreferenceStore>().Keys(), (std::vector<std::string>{"f", "i", "s"}));
  for (const char* key : {"\"x\" in \"int\"", "\"y\" in \"float\"", "\"z\" in \"string\""}) {
    EXPECT_TRUE(host.log().Contains(engine::Log::Level::Error, std::string("dropped the value of ") + key)) << key;
  }
}

TEST_F(Preferences, TemporaryFilesOfAKilledSaveAreRemovedWhenTheStoreOpens) {
  // Temporary names carry a process id first. This one has the id of the running process and must
  // survive, while the leftovers below have other ids.
  const std::string ours = "preferences.json.tmp-" + std::to_string(::getpid()) + "-1-0";
  const std::vector<std::string> leftovers = {"preferences.json.tmp-1-2-3", "preferences.json.tmp-999999-0-7"};
  const std::vector<std::string> others = {"other.json.tmp-1-2-3", "preferences.json", ours};
  // The text is cut short like a write that never finished.
  for (const auto& name : leftovers) ASSERT_TRUE(Files::WriteTextAtomic(folder / name, "{\"int\":{"));
  for (const auto& name : others) ASSERT_TRUE(Files::WriteTextAtomic(folder / name, "{}"));

  platform::HeadlessHost host;
  // Opens the store, which triggers the cleanup.
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  for (const auto& name : leftovers) {
    EXPECT_FALSE(Files::Exists(folder / name)) << name;
    EXPECT_TRUE(host.log().Contains(engine::Log::Level::Warning, "Removed the unfinished preferences file " + name));
  }
  std::vector<std::string> expected = others;
  std::sort(expected.begin(), expected.end());
  // Comparing the whole folder also shows that another file's temporary and the good
  // preferences.json were left alone.
  EXPECT_EQ(Entries(), expected);
}
