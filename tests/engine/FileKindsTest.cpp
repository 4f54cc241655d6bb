/*
 * Checks that whole-file reads accept regular files only, and only up to a size limit. The same
 * set of unreadable paths goes through the text, byte and audio loaders, and each refusal must
 * return at once, give no value and leave a log line with the reason.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "engine/Log.h"
#include "engine/audio/AudioClip.h"
#include "engine/io/Files.h"
#include "support/TempFolder.h"

using engine::Files;

namespace {

// Reading any of these whole would block the thread for good or never end.
struct Refused {
  const char* what;
  std::string path;
  const char* logged;
};

// Makes the FIFO inside the given folder, so it can be called once per folder: a second mkfifo on
// that name would fail. It checks with EXPECT because ASSERT cannot be used in a function that
// returns a value.
std::vector<Refused> RefusedPaths(const TempFolder& folder) {
  const std::string fifo = folder / "chart.mid";
  EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  return {
      {"a FIFO with no writer", fifo, "it is a FIFO, not a regular file"},
      {"an endless device", "/dev/zero", "it is a character device, not a regular file"},
      {"a folder", folder.path(), "it is a folder, not a regular file"},
  };
}

}  // namespace

TEST(FileKinds, OnlyRegularFilesAreReadAndTheRestIsRefusedAtOnceWithALogLine) {
  TempFolder folder;
  for (const auto& c : RefusedPaths(folder)) {
    SCOPED_TRACE(c.what);
    engine::Log::Capture log;
    EXPECT_EQ(Files::ReadText(c.path), std::nullopt);
    EXPECT_EQ(Files::ReadBytes(c.path, 1024), std::nullopt);
    // One line from each of the two reads above. The limit of 1024 does not change the reason
    // given: the kind of file is what counts.
    EXPECT_EQ(log.Count(c.logged), 2);
    // Outside the data and assets folders a path is shown by its name alone.
    EXPECT_TRUE(log.Contains(engine::Log::Level::Error, "Cannot read " + Files::FileName(c.path) + ": " + c.logged));
    EXPECT_FALSE(log.Contains(folder.path()));
  }
}

TEST(FileKinds, AudioClipsRefuseFilesThatAreNotRegular) {
  TempFolder folder;
  for (const auto& c : RefusedPaths(folder)) {
    SCOPED_TRACE(c.what);
    engine::Log::Capture log;
    EXPECT_EQ(engine::AudioClip::LoadFromFile(c.path), nullptr);
    // Two messages are expected, the reason for the refusal and the audio loader's own line.
    EXPECT_TRUE(log.Contains(engine::Log::Level::Error, c.logged));
    EXPECT_TRUE(log.Contains(engine::Log::Level::Error, "[Audio] Cannot load audio clip"));
  }
}

TEST(FileKinds, ASizeLimitRefusesLargerFilesAndReadsTheRest) {
  TempFolder folder;
  const std::string path = folder / "ten.bin";
  ASSERT_TRUE(Files::WriteTextAtomic(path, "0123456789"));
  struct Case {
    std::size_t limit;
    bool read;
  };
  // The limit is inclusive: ten bytes pass a limit of 10 and fail at 9. Zero is a real limit and
  // does not mean "no limit".
  const Case cases[] = {{0, false}, {9, false}, {10, true}, {11, true}, {Files::kNoSizeLimit, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit);
    engine::Log::Capture log;
    auto text = Files::ReadText(path, c.limit);
    EXPECT_EQ(text.has_value(), c.read);
    if (c.read) {
      EXPECT_EQ(*text, "0123456789");
    }
    // The size message must appear for refused reads and be absent for the others.
    EXPECT_EQ(log.Contains(engine::Log::Level::Error,
                           "Cannot read ten.bin: it is 10 bytes, over the limit of " + std::to_string(c.limit)),
              !c.read);
  }
}
