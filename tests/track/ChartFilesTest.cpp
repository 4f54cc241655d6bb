/*
 * Checks which chart files the MIDI loader accepts and what it leaves behind when it refuses one.
 * Real files, a FIFO, a device and a folder are offered as the chart of an imported song, and the
 * result is read from the return value, the log, the failure event and the loader's static state.
 * Because that state outlives a load, each refusal follows a good load.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "engine/Log.h"
#include "engine/io/Files.h"
#include "platform/headless/HeadlessHost.h"
#include "support/MidiWriter.h"
#include "support/TempFolder.h"
#include "track/chart/Wexo_MidiLoader.h"

namespace {

// A small valid chart of two short notes, 96 and 98, a quarter apart at 480 ticks. The last test
// counts on there being exactly two.
std::vector<unsigned char> Chart() {
  testing_support::MidiWriter w(1, 480);
  const int t = w.AddTrack();
  w.Note(t, 0, 120, 96, 90);
  w.Note(t, 480, 120, 98, 90);
  const auto bytes = w.Bytes();
  return {bytes.begin(), bytes.end()};
}

SongSource Imported(const std::string& id, const std::string& chartPath) {
  SongSource song;
  song.id = id;
  song.name = "Song " + id;
  song.fileData = chartPath;
  song.isLocal = song.offlineData = song.imported = true;
  return song;
}

}  // namespace

TEST(ChartFiles, ChartsThatAreNotRegularFilesOrTooLargeFailAtOnceWithALogLine) {
  platform::HeadlessHost host;
  TempFolder folder;
  const std::string fifo = folder / "fifo.mid";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string big = folder / "big.mid";
  // One byte over the limit, so the case sits right at the edge: a limit of 4194304 gives the
  // 4194305 in the expected message.
  ASSERT_TRUE(engine::Files::WriteTextAtomic(big, std::string(Wexo_MidiLoader::kMaxChartBytes + 1, 'M')));
  const std::string good = folder / "good.mid";
  ASSERT_TRUE(engine::Files::WriteBytesAtomic(good, Chart()));
  struct Case {
    const char* what;
    std::string path;
    std::string logged;
  };
  const Case cases[] = {
      // Read whole, a FIFO would block the frame loop for good and a device would never end.
      {"a FIFO", fifo, "Cannot read fifo.mid: it is a FIFO, not a regular file"},
      {"an endless device", "/dev/zero", "Cannot read zero: it is a character device, not a regular file"},
      {"a folder", folder.path(), "it is a folder, not a regular file"},
      {"too large to be a chart", big,
       "Cannot read big.mid: it is 4194305 bytes, over the limit of " +
           std::to_string(Wexo_MidiLoader::kMaxChartBytes)},
  };
  int failures = 0;
  // The handle is kept because the event is static while the callback refers to a local counter;
  // it must be removed before the test returns.
  auto failed = Wexo_MidiLoader::OnFailReadingMidi.Add([&](const std::string&) { ++failures; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Loads a good chart first in each round, so notes or a song id left over from it would be
    // seen after the refusal.
    ASSERT_TRUE(Wexo_MidiLoader::LoadSongMidi(Imported("good", good), false));
    host.log().Clear();
    failures = 0;
    EXPECT_FALSE(Wexo_MidiLoader::LoadSongMidi(Imported("hostile", c.path), false));
    EXPECT_TRUE(host.log().Contains(engine::Log::Level::Error, c.logged));
    EXPECT_EQ(failures, 1);
    // Nothing of the earlier chart is kept under the refused song.
    EXPECT_TRUE(Wexo_MidiLoader::GetNoteData().empty());
    EXPECT_EQ(Wexo_MidiLoader::loadedSongId(), "");
  }
  Wexo_MidiLoader::OnFailReadingMidi.Remove(failed);
}

TEST(ChartFiles, OnlyImportedSongsReadChartsByAbsolutePath) {
  platform::HeadlessHost host;
  TempFolder folder;
  const std::string chart = folder / "mine.mid";
  ASSERT_TRUE(engine::Files::WriteBytesAtomic(chart, Chart()));
  SongSource listed = Imported("listed", chart);
  // The imported flag is the one thing that matters here: the same file is refused without it and
  // read with it.
  listed.imported = false;
  EXPECT_FALSE(Wexo_MidiLoader::LoadSongMidi(listed, false));
  EXPECT_TRUE(host.log().Contains(engine::Log::Level::Error,
                                  "listed is not an imported song and names a chart outside the game's folders"));
  EXPECT_TRUE(Wexo_MidiLoader::LoadSongMidi(Imported("mine", chart), false));
  EXPECT_EQ(Wexo_MidiLoader::loadedSongId(), "mine");
  EXPECT_EQ(Wexo_MidiLoader::GetNoteData().size(), 2u);
}
