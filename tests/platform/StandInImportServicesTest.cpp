#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/FilePickerService.h"
#include "engine/services/NativeClassService.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/sdk/StandInFilePicker.h"
#include "platform/sdk/StandInStorageClass.h"

namespace {

using Paths = std::vector<std::string>;

std::optional<Paths> Pick(platform::HeadlessHost& host) {
  std::optional<Paths> answer;
  engine::FilePickerService::PickFiles({"audio/midi", "audio/mpeg"}, [&](Paths paths) { answer = std::move(paths); });
  EXPECT_FALSE(answer.has_value()) << "the picker answers on a later frame";
  host.Step(2);
  return answer;
}

// A test's queue answers first, one pick each, then the command line's files, then the settings;
// only charts and MP3 files are handed over.
TEST(StandInFilePicker, AnswersFromTheQueueThenTheCommandLineThenTheSettingsWithChartsAndMp3Only) {
  platform::HeadlessHost host;
  platform::StandInFilePicker picker;
  engine::FilePickerService::SetBackend(&picker);
  picker.settings().Set("paths", "/s/set.mid, /s/set.mp3");
  EXPECT_EQ(Pick(host), (Paths{"/s/set.mid", "/s/set.mp3"}));

  picker.SetPickedFiles(platform::StandInSettings::SplitList("/c/a.MIDI,/c/cover.png, /c/a.Mp3 ,"));
  picker.QueuePick({"/q/first.mid", "/q/notes.txt"});
  picker.QueuePick({"/q/second.mp3"});
  EXPECT_EQ(Pick(host), (Paths{"/q/first.mid"}));
  EXPECT_TRUE(host.log().Contains("/q/notes.txt is neither a chart nor an MP3 file"));
  EXPECT_EQ(Pick(host), (Paths{"/q/second.mp3"}));
  EXPECT_EQ(Pick(host), (Paths{"/c/a.MIDI", "/c/a.Mp3"}));
}

// With nothing to give, the desktop says it has no picker of its own and the answer is a cancel.
TEST(StandInFilePicker, WithNothingGivenItSaysThereIsNoSystemPickerAndCancels) {
  platform::HeadlessHost host;
  platform::StandInFilePicker picker;
  engine::FilePickerService::SetBackend(&picker);
  for (const Paths& offered : {Paths{}, Paths{"/only/a/picture.png"}}) {
    host.log().Clear();
    picker.QueuePick(offered);
    const std::optional<Paths> answer = Pick(host);
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(answer->empty());
    EXPECT_TRUE(host.log().Contains("no system file picker"));
  }
}

// The storage class answers the home folder and "/", or the roots set, or fails when told; the
// read permission is granted.
TEST(StandInStorageClass, AnswersTheStorageRootsAsSetAndFailsWhenTold) {
  platform::HeadlessHost host;
  platform::StandInStorageClass storage;
  engine::NativeClassService::SetBackend(&storage);
  const char* home = std::getenv("HOME");
  Paths expected;
  if (home && std::string(home) != "/" && *home) expected.emplace_back(home);
  expected.emplace_back("/");
  engine::NativeCallResult roots = engine::NativeClassService::CallStatic("any.Storage", "getStoragePaths");
  ASSERT_TRUE(roots.ok);
  EXPECT_EQ(roots.values, expected);

  storage.settings().Set("paths", "/set/one,/set/two");
  EXPECT_EQ(engine::NativeClassService::CallStatic("any.Storage", "getStoragePaths").values,
            (Paths{"/set/one", "/set/two"}));
  storage.SetStoragePaths({"/data/a", "/data/b"});
  EXPECT_EQ(engine::NativeClassService::CallStatic("any.Storage", "getStoragePaths").values,
            (Paths{"/data/a", "/data/b"}));
  storage.SetStoragePathsFail(true);
  roots = engine::NativeClassService::CallStatic("any.Storage", "getStoragePaths");
  EXPECT_FALSE(roots.ok);
  EXPECT_FALSE(roots.error.empty());

  EXPECT_FALSE(engine::NativeClassService::CallStatic("any.Storage", "formatCard").ok);
  EXPECT_TRUE(engine::NativeClassService::HasPermission("android.permission.READ_EXTERNAL_STORAGE"));

  // Without a backend the call fails and nothing needs permission.
  engine::NativeClassService::SetBackend(nullptr);
  EXPECT_FALSE(engine::NativeClassService::CallStatic("any.Storage", "getStoragePaths").ok);
  EXPECT_TRUE(engine::NativeClassService::HasPermission("android.permission.READ_EXTERNAL_STORAGE"));
}

}  // namespace
