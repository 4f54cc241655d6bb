/*
 * Exercises song loading, launch and import against a catalogue of JSON entries and small files,
 * with a loopback server in place of remote hosts. A test writes its entries, launches, then calls
 * a load or an import and compares the outcome with the loaded chart and audio ids, the popup, the
 * saved preference and the server's hit counts. Loads that need the network finish later, so those
 * tests step the host until a completion callback has filled an optional. Setup has to precede the
 * launch, because the catalogue is read from what was written by then.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/io/Files.h"
#include "engine/net/Reachability.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "shell/SettingManager.h"
#include "songs/CatalogueFixture.h"
#include "songs/DownloadManager.h"
#include "support/LoopbackHttpServer.h"
#include "track/SongPlayer.h"
#include "track/chart/Wexo_MidiLoader.h"
#include "ui/DownloadPopup.h"
#include "ui/NoticePopup.h"
#include "ui/PopupManager.h"
#include "ui/localization/LocalizedText.h"

using catalogue_test::CatalogueTest;
using catalogue_test::ChartBytes;
using catalogue_test::Mp3Bytes;
using catalogue_test::Song;
using engine::Reachability;
using nlohmann::json;

namespace {

class SongLoadingTest : public CatalogueTest {
 protected:
  // Both remote paths serve good content. A test that needs a bad file serves it under another
  // path, which keeps the hit counts of these two meaningful.
  void SetUp() override {
    CatalogueTest::SetUp();
    PopupManager::Create();
    SettingManager::SetBool(SettingManager::SettingName::TutorialPassed, true);
    auto chart = ChartBytes();
    // Built from an iterator range so that zero bytes inside the binary chart are kept; a plain C
    // string would end at the first one.
    server.Serve("/remote.mid", std::string(chart.begin(), chart.end()));
    server.Serve("/remote.mp3", Mp3Bytes());
  }
  // A song whose files are on the loopback server.
  json Remote(const std::string& id, bool offlineChart) {
    // Starts from a built-in entry and overrides just the fields that differ. The audio is remote
    // in both variants, while with offlineChart set the chart fields stay as Song() filled them.
    json song = Song(id, 5);
    song["offlineAudio"] = false;
    song["fileAudio"] = server.Url("/remote.mp3");
    if (!offlineChart) {
      song["offlineData"] = false;
      song["fileData"] = server.Url("/remote.mid");
    }
    return song;
  }
  // Steps with zero time, so completions can arrive without moving the game clock, and yields so
  // other threads get to run. The limit counts iterations, which turns a stuck download into a
  // false result instead of a hang. The last call catches a completion from the final step.
  bool WaitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 2'000'000; ++i) {
      if (done()) return true;
      host->StepWith(0.0);
      std::this_thread::yield();
    }
    return done();
  }

  testsupport::LoopbackHttpServer server;
  // Lasts for the whole test. A test that goes offline declares a second override in its body,
  // which is destroyed before this one.
  Reachability::ScopedOverride online{Reachability::Status::ViaLocalNetwork};
};

}  // namespace

TEST_F(SongLoadingTest, BuiltInChartWithMissingAudioOpensOneAudioOnlyPopup) {
  Launch({{"listSongs", {Song("a", 0), Remote("r", true)}}});
  int starts = 0;
  // Empty means the callback has not run yet, which a plain bool could not tell apart from a
  // reported failure.
  std::optional<bool> done;
  auto r = SongManager::GetSongById("r");
  SongManager::LoadSongForPlaying(
      r, [&](bool ok) { done = ok; }, false, true, false, [&] { ++starts; });
  // Checked before the host is stepped: the start callback, the popup and the chart load all have
  // to happen inside the call itself, ahead of the audio download.
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(PopupManager::downloadPopupOpenCount(), 1);
  ASSERT_TRUE(PopupManager::downloadPopup());
  EXPECT_FALSE(PopupManager::downloadPopup()->downloadData);
  EXPECT_EQ(Wexo_MidiLoader::loadedSongId(), "r");
  ASSERT_TRUE(WaitFor([&] { return done.has_value(); }));
  EXPECT_TRUE(*done);
  EXPECT_EQ(SongPlayer::loadedSongId, "r");
  EXPECT_TRUE(SongManager::IsAudioAvailable(*r));
  // Gives the popup a few frames to close. It is hidden rather than gone, so the pointer is still
  // usable.
  host->Step(12);
  EXPECT_FALSE(PopupManager::downloadPopup()->IsVisible());
}

TEST_F(SongLoadingTest, MissingChartAndAudioDownloadBehindOnePopup) {
  Launch({{"listSongs", {Song("a", 0), Remote("r", false)}}});
  int starts = 0;
  std::optional<bool> done;
  auto r = SongManager::GetSongById("r");
  // Without this, a chart that was already on disk would let the test pass with no chart download
  // at all.
  EXPECT_FALSE(SongManager::IsDataAvailable(*r));
  SongManager::LoadSongForPlaying(
      r, [&](bool ok) { done = ok; }, false, true, false, [&] { ++starts; });
  ASSERT_TRUE(PopupManager::downloadPopup());
  EXPECT_TRUE(PopupManager::downloadPopup()->downloadData);
  ASSERT_TRUE(WaitFor([&] { return done.has_value(); }));
  EXPECT_TRUE(*done);
  // Checked once both files have arrived, so the second download has had its chance to start the
  // load again or open another popup.
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(PopupManager::downloadPopupOpenCount(), 1);
  EXPECT_TRUE(SongManager::IsDataAvailable(*r));
  EXPECT_EQ(Wexo_MidiLoader::loadedSongId(), "r");
  EXPECT_FLOAT_EQ(PopupManager::downloadPopup()->progress(), 1.0f);
}

TEST_F(SongLoadingTest, WithoutNetworkThePlayFailsAndThePopupCloses) {
  Launch({{"listSongs", {Song("a", 0), Remote("r", false)}}});
  // Declared after Launch, so the launch itself still runs online and just the load below meets
  // the missing network.
  Reachability::ScopedOverride offline(Reachability::Status::None);
  std::optional<bool> done;
  SongManager::LoadSongForPlaying(SongManager::GetSongById("r"), [&](bool ok) { done = ok; });
  // Nothing is stepped first, so the failure must be reported within the call. An empty optional
  // does not equal false, so a callback that never ran fails here too.
  EXPECT_EQ(done, false);
  EXPECT_FALSE(PopupManager::downloadPopup()->IsVisible());
  EXPECT_EQ(server.Hits("/remote.mid"), 0);
}

TEST_F(SongLoadingTest, BrokenCachedChartIsDeletedSoTheNextPlayDownloadsItAgain) {
  Launch({{"listSongs", {Song("a", 0), Remote("r", false)}}});
  const std::string cached = *DownloadManager::GetDataPath("r");
  // An error page saved under the chart's cache path makes the first play read it from disk
  // instead of downloading.
  ASSERT_TRUE(engine::Files::WriteTextAtomic(cached, "<html>502 Bad Gateway</html>"));
  auto r = SongManager::GetSongById("r");
  std::optional<bool> done;
  SongManager::LoadSongForPlaying(r, [&](bool ok) { done = ok; });
  EXPECT_EQ(done, false);
  EXPECT_FALSE(engine::Files::Exists(cached));
  // Left filled, the old result would end the wait below at once.
  done.reset();
  SongManager::LoadSongForPlaying(r, [&](bool ok) { done = ok; });
  ASSERT_TRUE(WaitFor([&] { return done.has_value(); }));
  EXPECT_TRUE(*done);
  // Belongs to the second play. A download during the first one would make it two.
  EXPECT_EQ(server.Hits("/remote.mid"), 1);
}

TEST_F(SongLoadingTest, FailedLaunchLoadFallsBackToTheFirstSongAndStillBecomesReady) {
  // Stored before the catalogue starts, since launch picks the current song from this preference.
  engine::PlayerPrefs::SetString("current_song", "broken");
  json broken = Song("broken", 3);
  broken["fileData"] = "nowhere";  // no such built-in chart
  WriteResource("Json/SongData_Config.json", json{{"listSongs", {Song("a", 0), broken}}}.dump());
  WriteChart("a");
  WriteStreamingAudio("a.mp3");
  StartCatalogue();
  EXPECT_EQ(SongManager::GetCurrentSong()->id, "a");
  // The fallback is saved as well, so the next launch does not begin with the broken song again.
  EXPECT_EQ(engine::PlayerPrefs::GetString("current_song"), "a");
  EXPECT_EQ(Wexo_MidiLoader::loadedSongId(), "a");
}

TEST_F(SongLoadingTest, DownloadedAudioThatDoesNotDecodeFailsThePlayAndIsNotKept) {
  server.Serve("/broken.mp3", catalogue_test::FakeMp3Bytes(60000));
  json broken = Remote("r", true);
  broken["fileAudio"] = server.Url("/broken.mp3");
  Launch({{"listSongs", {Song("a", 0), broken}}});
  auto r = SongManager::GetSongById("r");
  std::optional<bool> done;
  SongManager::LoadSongForPlaying(r, [&](bool ok) { done = ok; });
  ASSERT_TRUE(WaitFor([&] { return done.has_value(); }));
  EXPECT_FALSE(*done);
  // A kept file would count as available and the next play would fail on it again.
  EXPECT_FALSE(SongManager::IsAudioAvailable(*r));
  EXPECT_NE(SongPlayer::loadedSongId, "r");
  EXPECT_FALSE(PopupManager::downloadPopup()->IsVisible());
}

// At launch the gameplay scene and its song player do not exist yet.
TEST_F(SongLoadingTest, LaunchWithADownloadableCurrentSongFetchesItsAudioAndKeepsItCurrent) {
  server.Serve("/broken.mp3", catalogue_test::FakeMp3Bytes(60000));
  struct Case {
    const char* name;
    bool online;
    bool brokenAudio;
    const char* current;
  };
  // Good audio online keeps "r" current. No network and undecodable audio both end on "a", the
  // first song.
  const Case cases[] = {
      {"online", true, false, "r"},
      {"offline", false, false, "a"},
      {"audio that does not decode", true, true, "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Relaunch();
    engine::Paths::SetAssetsPath(assets.path());
    SettingManager::SetBool(SettingManager::SettingName::TutorialPassed, true);
    // The online case leaves this file behind, and with it the offline case would succeed from
    // disk.
    if (auto cached = DownloadManager::GetAudioPath("r")) engine::Files::DeleteFile(*cached);
    engine::PlayerPrefs::SetString("current_song", "r");
    Reachability::ScopedOverride network(c.online ? Reachability::Status::ViaLocalNetwork : Reachability::Status::None);
    json remote = Remote("r", true);
    if (c.brokenAudio) remote["fileAudio"] = server.Url("/broken.mp3");
    // The server counts over all cases, so each case compares against its own starting value.
    const int hitsBefore = server.Hits("/remote.mp3");
    WriteResource("Json/SongData_Config.json", json{{"listSongs", {Song("a", 0), remote}}}.dump());
    WriteChart("a");
    WriteChart("r");
    WriteStreamingAudio("a.mp3");
    SongManager::Initialize();
    ASSERT_TRUE(WaitFor([] { return SongManager::IsReady(); }));
    EXPECT_EQ(SongManager::GetCurrentSong()->id, c.current);
    EXPECT_EQ(engine::PlayerPrefs::GetString("current_song"), c.current);
    const bool fetched = c.online && !c.brokenAudio;
    EXPECT_EQ(SongManager::IsAudioAvailable(*SongManager::GetSongById("r")), fetched);
    // The undecodable case also expects zero here, because its request goes to the other path.
    EXPECT_EQ(server.Hits("/remote.mp3") - hitsBefore, fetched ? 1 : 0);
  }
}

TEST_F(CatalogueTest, ImportNamesTheSongAfterItsCleanedFileName) {
  Launch({{"listSongs", {Song("a", 0)}}});
  std::vector<SongRef> imported;
  SongManager::onSongImported.Add([&](const SongRef& s) { imported.push_back(s); });
  SongManager::ImportSong(std::vector<std::string>{"/music/My Song!.MID", "/music/track.Mp3"});
  ASSERT_EQ(imported.size(), 1u);
  // A copy, not a reference into the vector, which may reallocate when the second import adds to
  // it.
  const SongRef song = imported[0];
  // The space and the exclamation mark each become an underscore, giving "My_Song_", and then
  // "_imported" is appended. The display name below keeps both characters.
  EXPECT_EQ(song->id, "My_Song__imported");
  EXPECT_EQ(song->name, "My Song! #");
  EXPECT_EQ(song->unlockType, "Free");
  EXPECT_EQ(song->fileAudio, "/music/track.Mp3");
  EXPECT_TRUE(song->isLocal && song->offlineAudio && song->offlineData);
  // The same chart again is the same song.
  SongManager::ImportSong("/music/My Song!.MID");
  // Compares pointers, so an equal but separate record would fail.
  EXPECT_EQ(imported.back(), song);
  EXPECT_EQ(SongManager::GetLocalSongs().size(), 1u);
}

TEST_F(CatalogueTest, ImportRefusesALoneChartWithThePopup) {
  Launch({{"listSongs", {Song("a", 0)}}});
  // This fixture's own setup is used here, not the one above that creates the popup manager.
  ASSERT_TRUE(PopupManager::Create());
  SongManager::onSongImported.Add([](const SongRef&) {});
  SongManager::ImportSong(std::vector<std::string>{"/music/only.mid"});
  NoticePopup* notice = PopupManager::instance->noticePopup.Get();
  ASSERT_TRUE(notice && notice->IsVisible());
  EXPECT_EQ(notice->title->Text()->text(), "Invalid File");
  EXPECT_EQ(notice->message->Text()->text(), "Please select both midi and mp3 file");
  EXPECT_TRUE(notice->title->translationKey().empty());
  EXPECT_TRUE(SongManager::GetLocalSongs().empty());
}

TEST_F(CatalogueTest, ImportedIdsStayUniquePerFile) {
  Launch({{"listSongs", {Song("a", 0)}}});
  SongRef one = SongManager::AddLocalSong("/one/song.mid", "");
  SongRef two = SongManager::AddLocalSong("/two/song.mid", "");
  SongRef accented = SongManager::AddLocalSong("/x/S\xC3\xB6ng.mid", "");
  // These two names differ in one non-ASCII letter. Replacing its bytes with underscores alone
  // would turn both into "S__ng", so the ids need something more to stay apart.
  SongRef other = SongManager::AddLocalSong("/x/S\xC3\xA4ng.mid", "");
  EXPECT_EQ(one->id, "song_imported");
  // With an empty audio path, the audio is taken from the chart's folder and base name with an mp3
  // extension.
  EXPECT_EQ(two->fileAudio, "/two/song.mp3");
  EXPECT_NE(one->id, two->id);
  EXPECT_NE(accented->id, other->id);
  for (const SongRef& s : {one, two, accented, other}) {
    // The cast matters because isalnum is undefined for negative values, which bytes above 127
    // become where char is signed.
    for (char c : s->id) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.') << s->id;
  }
}

TEST_F(CatalogueTest, ImportedCurrentSongSurvivesARelaunch) {
  SettingManager::SetBool(SettingManager::SettingName::TutorialPassed, true);
  Launch({{"listSongs", {Song("a", 0)}}});
  const std::string chart = data / "mine.mid";
  auto bytes = ChartBytes();
  ASSERT_TRUE(engine::Files::WriteBytesAtomic(chart, std::vector<unsigned char>(bytes.begin(), bytes.end())));
  // Shares the chart's base name, so the empty audio path passed below leads to it.
  ASSERT_TRUE(engine::Files::WriteTextAtomic(data / "mine.mp3", Mp3Bytes()));
  SongRef mine = SongManager::AddLocalSong(chart, "");
  SongManager::SetCurrentSong(mine, true);

  // The catalogue lists just "a", so the imported song has to come back from what was saved before
  // this point.
  Relaunch();
  engine::Paths::SetAssetsPath(assets.path());
  SettingManager::SetBool(SettingManager::SettingName::TutorialPassed, true);
  StartCatalogue();
  ASSERT_TRUE(SongManager::GetCurrentSong());
  EXPECT_EQ(SongManager::GetCurrentSong()->id, "mine_imported");
  EXPECT_EQ(Wexo_MidiLoader::loadedSongId(), "mine_imported");
  EXPECT_EQ(SongManager::GetLocalSongs().size(), 1u);
}
