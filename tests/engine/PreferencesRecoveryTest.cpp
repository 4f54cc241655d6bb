/*
 * Checks what happens when a new engine first reads a damaged preferences.json, or finds the
 * leftovers of a killed save. Each test writes the files by hand into a temporary folder, then
 * starts a HeadlessHost and reads through PlayerPrefs, so the store meets the damage at its first
 * use. The outcome is checked in the values, in the host's log and in the files left in the
 * folder.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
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

class PreferencesRecovery : public ::testing::Test {
 protected:
  PreferencesRecovery() { engine::Paths::SetPersistentDataPath(folder.path()); }
  // Runs before the folder member is destroyed, so the path never outlives the folder it names.
  ~PreferencesRecovery() override { engine::Paths::SetPersistentDataPath({}); }

  std::string File() const { return folder / "preferences.json"; }
  // directory_iterator promises no order, so the names are sorted to let a test compare whole
  // lists.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder.path())) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  TempFolder folder;
};

}  // namespace

TEST_F(PreferencesRecovery, OneBadValueIsDroppedAloneAndTheFileIsKeptAside) {
  struct Case {
    const char* bad;  // the value that cannot be kept, as the file's "int" section holds it
    const char* key;
  };
  const Case cases[] = {
      {R"("b":1.5)", "b"},          // a float among the ints
      {R"("b":4294967296)", "b"},   // past an int
      {R"("b":-2147483649)", "b"},  // below an int
      {R"("b":"7")", "b"},          // text
      {R"("b":[1])", "b"},          // an array
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bad);
    // The bad value sits between two good ones, as in {"int":{"a":3,"b":1.5,"c":-4}, so the loss
    // of either neighbour would show.
    const std::string text =
        std::string(R"({"int":{"a":3,)") + c.bad + R"(,"c":-4},"float":{"f":0.5},)" + R"("string":{"s":"kept"}})";
    ASSERT_TRUE(Files::WriteTextAtomic(File(), text));
    {
      platform::HeadlessHost host;
      // Must come before the first PlayerPrefs call: that call loads the file, and the name of the
      // copy ends in the time of the load.
      host.engine().Get<engine::CalendarClock>().SetFixedNow(1700000000123);
      EXPECT_EQ(PlayerPrefs::GetInt("a"), 3);
      EXPECT_EQ(PlayerPrefs::GetInt("c"), -4);
      EXPECT_EQ(PlayerPrefs::GetFloat("f"), 0.5f);
      EXPECT_EQ(PlayerPrefs::GetString("s"), "kept");
      EXPECT_FALSE(PlayerPrefs::HasKey(c.key));
      EXPECT_TRUE(host.log().Contains(engine::Log::Level::Error,
                                      "Preferences file " + File() + ": dropped the value of \"b\" in \"int\""));
      const std::string aside = File() + ".corrupt-1700000000123";
      EXPECT_EQ(host.engine().Get<engine::PreferenceStore>().setAsidePath(), aside);
      EXPECT_EQ(Files::ReadText(aside), text);
      EXPECT_TRUE(host.log().Contains("kept it as " + aside + " and kept its other values"));
      // The kept values are on disk at once, so a kill now loses nothing more.
      auto saved = engine::ParseJson(Files::ReadText(File()).value_or("{}"));
      ASSERT_TRUE(saved);
      // These are a and c; b was not written back.
      EXPECT_EQ((*saved)["int"].size(), 2u);
      EXPECT_EQ((*saved)["string"]["s"], "kept");
    }
    platform::HeadlessHost relaunch;
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 3);
    // The first host rewrote the file without b, so this load finds nothing to set aside.
    EXPECT_TRUE(relaunch.engine().Get<engine::PreferenceStore>().setAsidePath().empty());
    // Every case uses the same fixed time, so the copy has to go before the next case needs its
    // name.
    std::filesystem::remove(File() + ".corrupt-1700000000123");
  }
}

TEST_F(PreferencesRecovery, BadValuesInEverySectionGoAndTheirNeighboursStay) {
  ASSERT_TRUE(Files::WriteTextAtomic(File(), R"({"int":{"i":1,"x":2.5},"float":{"f":1.5,"y":"no"},)"
                                             R"("string":{"s":"a","z":3}})"));
  platform::HeadlessHost host;
  // The keys are expected sorted across the sections, not in the file's order i, f, s.
  EXPECT_EQ(host.engine().Get<engine::PreferenceStore>().Keys(), (std::vector<std::string>{"f", "i", "s"}));
  for (const char* key : {"\"x\" in \"int\"", "\"y\" in \"float\"", "\"z\" in \"string\""}) {
    EXPECT_TRUE(host.log().Contains(engine::Log::Level::Error, std::string("dropped the value of ") + key)) << key;
  }
}

TEST_F(PreferencesRecovery, TemporaryFilesOfAKilledSaveAreRemovedWhenTheStoreOpens) {
  // The number after "tmp-" is this process's own id, and such a file must stay; the leftovers
  // carry other numbers.
  const std::string ours = "preferences.json.tmp-" + std::to_string(::getpid()) + "-1-0";
  const std::vector<std::string> leftovers = {"preferences.json.tmp-1-2-3", "preferences.json.tmp-999999-0-7"};
  const std::vector<std::string> others = {"other.json.tmp-1-2-3", "preferences.json", ours};
  for (const auto& name : leftovers) ASSERT_TRUE(Files::WriteTextAtomic(folder / name, "{\"int\":{"));
  for (const auto& name : others) ASSERT_TRUE(Files::WriteTextAtomic(folder / name, "{}"));

  platform::HeadlessHost host;
  // This lookup opens the store, and the cleanup happens then.
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  for (const auto& name : leftovers) {
    EXPECT_FALSE(Files::Exists(folder / name)) << name;
    EXPECT_TRUE(host.log().Contains("Removed the unfinished preferences file " + (folder / name)));
  }
  std::vector<std::string> expected = others;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Entries(), expected);
}
