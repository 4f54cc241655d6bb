/*
 * Tests the song catalogue together with the files it points to. AllRecords gathers the JSON
 * records, CatalogueSongs turns them into file paths, and each resulting song runs through every
 * BuiltInSong test, with its chart parsed in SetUp before the test body starts. Built-in songs
 * resolve into the assets folder and the others into a local fixture folder, so no network is
 * used. The two document tests at the end look at the catalogue as a whole. The reach test moves
 * the cats by the constants below, which are plain copies of the tuning and do not follow a change
 * made elsewhere.
 */
#include <gtest/gtest.h>
#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/io/Files.h"
#include "platform/headless/HeadlessHost.h"
#include "track/chart/HelperNoteFormat.h"
#include "track/chart/NoteData.h"
#include "track/chart/Wexo_MidiLoader.h"

using LaneType = HelperNoteFormat::LaneType;

namespace {

const std::string kAssets = DRAVONQUIL_SOURCE_DIR "/assets";
const std::string kServer = DRAVONQUIL_SOURCE_DIR "/tests/fixtures/songs-server";

// What a cat can do on a 9:16 screen with the default tuning: lane offset 1.55 between the
// points -5, 0 and 5, reach inset by 0.125, and half the remaining way covered each 60 Hz frame.
constexpr double kLaneOffset = 1.55;
constexpr double kMountOffset = 0.125;
constexpr double kLerpPerFrame = 0.5;
constexpr double kFrameMs = 1000.0 / 60.0;
// The cat must come this close to a lane to be under the falling food.
constexpr double kCatchTolerance = 0.1;

// With the offset of 1.55 the lanes One to Four lie at -3.45, -1.55, 1.55 and 3.45, and the half
// lanes midway at -2.5 and 2.5. None yields 0, which is no real place, so callers filter it out
// first.
double LaneX(LaneType lane) {
  const double one = -5.0 + kLaneOffset, two = 0.0 - kLaneOffset, three = 0.0 + kLaneOffset, four = 5.0 - kLaneOffset;
  switch (lane) {
    case LaneType::One: return one;
    case LaneType::One_half: return (one + two) / 2;
    case LaneType::Two: return two;
    case LaneType::Three: return three;
    case LaneType::Three_half: return (three + four) / 2;
    case LaneType::Four: return four;
    case LaneType::None: break;
  }
  return 0.0;
}

// None is not left, so a caller that did not rule it out would count it for the right cat.
bool IsLeft(LaneType lane) {
  return lane == LaneType::One || lane == LaneType::One_half || lane == LaneType::Two;
}

// Where the cat stands to catch a lane: the lane x kept inside its reach.
double CatX(LaneType lane) {
  // The left cat reaches from -3.325 to -1.675 and the right cat from 1.675 to 3.325. Lane One at
  // -3.45 is therefore caught from -3.325, while One_half at -2.5 stays as it is.
  const bool left = IsLeft(lane);
  const double lo = (left ? -5.0 + kLaneOffset : 0.0 + kLaneOffset) + kMountOffset;
  const double hi = (left ? 0.0 - kLaneOffset : 5.0 - kLaneOffset) - kMountOffset;
  return std::clamp(LaneX(lane), lo, hi);
}

// The time a cat needs from under one lane to under another, at least one frame.
double MoveMs(LaneType from, LaneType to) {
  // From One to Two the way is 1.65, and five halvings bring it to about 0.05, under the
  // tolerance. With the starting frame that makes 6 frames, or 100 ms. Staying in the same lane
  // costs the one frame, about 16.7 ms.
  double distance = std::abs(CatX(from) - CatX(to));
  int frames = 1;
  while (distance > kCatchTolerance) {
    distance *= 1.0 - kLerpPerFrame;
    ++frames;
  }
  return frames * kFrameMs;
}

// One catalogue record with its names resolved to paths that can be opened. Failure messages print
// the id, and the density test groups songs by level.
struct SongFiles {
  std::string id;
  std::string level;
  std::string chart;
  std::string audio;
  std::string preview;
  bool builtIn = true;
};

// A missing file gives a null value and bad text a discarded one, since exceptions are turned off
// in the parse. Neither is an object, so callers can test is_object for both. This matters because
// the catalogue is also read while gtest collects its parameters, outside any test body.
nlohmann::json ReadJson(const std::string& path) {
  auto text = engine::Files::ReadText(path);
  if (!text) return nlohmann::json();
  return nlohmann::json::parse(*text, nullptr, false);
}

// "a/b/song.mp3" gives "song.mp3". Without a slash find_last_of returns npos, and adding 1 wraps
// to 0, so the whole text comes back.
std::string AfterLastSlash(const std::string& address) {
  return address.substr(address.find_last_of('/') + 1);
}

std::vector<nlohmann::json> AllRecords() {
  std::vector<nlohmann::json> records;
  const nlohmann::json config = ReadJson(kAssets + "/Resources/Json/SongData_Config.json");
  const nlohmann::json control = ReadJson(kAssets + "/Resources/Json/SongControl.json");
  // A section that is absent or not an array is passed over, so one damaged document still leaves
  // the songs of the other. Pointers keep the documents from being copied into the list.
  for (const auto& [doc, key] : {std::pair{&config, "tutorialSongs"}, {&config, "listSongs"}, {&control, "newSongs"}}) {
    if (!doc->is_object() || !doc->contains(key) || !(*doc)[key].is_array()) continue;
    for (const auto& r : (*doc)[key]) records.push_back(r);
  }
  return records;
}

std::vector<SongFiles> CatalogueSongs() {
  std::vector<SongFiles> songs;
  for (const auto& r : AllRecords()) {
    // value() throws on anything but an object, so other entries must be skipped before the fields
    // are read.
    if (!r.is_object()) continue;
    SongFiles s;
    s.id = r.value("id", "");
    s.level = r.value("level", "");
    // A record without this field counts as downloadable, whatever the default of the struct says.
    s.builtIn = r.value("offlineData", false);
    const std::string data = r.value("fileData", ""), audio = r.value("fileAudio", ""),
                      preview = r.value("filePreview", "");
    // For built-in songs the chart name has no extension and gets ".mid" here, while audio and
    // preview names carry their own. The other songs hold longer addresses, of which the last
    // segment names the file in the fixture folder.
    if (s.builtIn) {
      s.chart = kAssets + "/Resources/Midi/" + data + ".mid";
      s.audio = kAssets + "/StreamingAssets/" + audio;
      s.preview = kAssets + "/StreamingAssets/" + preview;
    } else {
      s.chart = kServer + "/" + AfterLastSlash(data);
      s.audio = kServer + "/" + AfterLastSlash(audio);
      s.preview = kServer + "/" + AfterLastSlash(preview);
    }
    songs.push_back(s);
  }
  return songs;
}

// An empty error is the sign of success. After a decode error the length still covers what was
// read up to that point, so tests look at the error first.
struct Decoded {
  std::string error;
  long rate = 0;
  int channels = 0;
  double seconds = 0.0;
};

// Decodes a whole MP3 file and measures it.
Decoded DecodeMp3(const std::string& path) {
  Decoded out;
  int err = MPG123_OK;
  // From here on each way out of the function has to delete the handle.
  mpg123_handle* mh = mpg123_new(nullptr, &err);
  if (!mh) {
    out.error = "no decoder";
    return out;
  }
  if (mpg123_open(mh, path.c_str()) != MPG123_OK) {
    out.error = std::string("cannot open: ") + mpg123_strerror(mh);
    mpg123_delete(mh);
    return out;
  }
  int encoding = 0;
  if (mpg123_getformat(mh, &out.rate, &out.channels, &encoding) != MPG123_OK) {
    out.error = std::string("no format: ") + mpg123_strerror(mh);
  } else {
    // The buffer is overwritten by each read: only the number of decoded bytes matters, not the
    // samples.
    std::vector<unsigned char> buffer(1 << 16);
    std::size_t total = 0;
    for (;;) {
      std::size_t done = 0;
      const int rc = mpg123_read(mh, buffer.data(), buffer.size(), &done);
      // Added before the result is tested, so that bytes delivered along with a final or failing
      // result still count.
      total += done;
      if (rc == MPG123_DONE) break;
      // Anything other than OK or DONE ends the loop as an error, including a change of format in
      // the middle of the file.
      if (rc != MPG123_OK) {
        out.error = std::string("decode error: ") + mpg123_strerror(mh);
        break;
      }
    }
    // One frame is a sample for every channel. Stereo with 2-byte samples makes 4 bytes, so
    // 7,938,000 bytes are 1,984,500 frames, or 45 seconds at 44100 Hz. The test for zero keeps
    // both divisions defined.
    const int frameBytes = out.channels * mpg123_encsize(encoding);
    if (frameBytes > 0 && out.rate > 0) out.seconds = static_cast<double>(total / frameBytes) / out.rate;
  }
  mpg123_close(mh);
  mpg123_delete(mh);
  return out;
}

Wexo_MidiLoader::ChartRead ReadChartFile(const std::string& path) {
  auto bytes = engine::Files::ReadBytes(path);
  // A missing file is reported in the same form as a chart that does not parse, so callers have
  // one result to check.
  if (!bytes) {
    Wexo_MidiLoader::ChartRead read;
    read.error = "missing file " + path;
    return read;
  }
  return Wexo_MidiLoader::ReadChart(std::span<const std::uint8_t>(bytes->data(), bytes->size()));
}

// A short note ends where it starts, even if it has a duration. A long note at 1000 ms with 500 ms
// of length ends at 1500.
double NoteEnd(const NoteData& n) {
  return n.timeSinceMidiPlayed + (n.isLong ? n.durationMilliseconds : 0.0);
}

// Members are built in the order they are declared, so the host exists by the time the helper's
// game object is created. Keep the host first.
class BuiltInSong : public ::testing::TestWithParam<SongFiles> {
 protected:
  void SetUp() override {
    read = ReadChartFile(GetParam().chart);
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can rely on a chart
    // that was read.
    ASSERT_TRUE(read.ok) << GetParam().id << ": " << read.error;
  }
  // The mapping from note to lane is left to the game's component, so a change there reaches these
  // tests by itself.
  LaneType Lane(const NoteData& n) const { return helper->GetNoteLaneType(n); }

  platform::HeadlessHost host;
  HelperNoteFormat* helper = engine::GameObject::Create("Helper")->AddComponent<HelperNoteFormat>();
  Wexo_MidiLoader::ChartRead read;
};

}  // namespace

TEST_P(BuiltInSong, ChartHasLaneNotesForBothCats) {
  int left = 0, right = 0;
  // A note off the lanes is reported and then left out of both counts; IsLeft would otherwise add
  // it to the right cat.
  for (const NoteData& n : read.notes) {
    const LaneType lane = Lane(n);
    EXPECT_NE(lane, LaneType::None) << GetParam().id << ": note off the lanes: " << n.ToString();
    if (lane == LaneType::None) continue;
    (IsLeft(lane) ? left : right) += 1;
  }
  EXPECT_GT(left, 0) << GetParam().id << ": nothing for the left cat";
  EXPECT_GT(right, 0) << GetParam().id << ": nothing for the right cat";
}

TEST_P(BuiltInSong, AudioAndPreviewDecodeAndOutlastTheChart) {
  double lastEnd = 0.0;
  // Takes the latest end, not the last start, because a long note that began earlier can sound
  // beyond the notes after it.
  for (const NoteData& n : read.notes) lastEnd = std::max(lastEnd, NoteEnd(n));
  const Decoded audio = DecodeMp3(GetParam().audio);
  ASSERT_EQ(audio.error, "") << GetParam().id << ": " << GetParam().audio;
  EXPECT_EQ(audio.rate, 44100) << GetParam().id;
  EXPECT_EQ(audio.channels, 2) << GetParam().id;
  // Requires a full second after the chart: a last note ending at 70,000 ms needs at least 71
  // seconds of audio. The limits of 60 and 120 seconds hold apart from this.
  EXPECT_GE(audio.seconds * 1000.0, lastEnd + 1000.0) << GetParam().id << ": audio ends before the last note";
  EXPECT_GE(audio.seconds, 60.0) << GetParam().id;
  EXPECT_LE(audio.seconds, 120.0) << GetParam().id;

  const Decoded preview = DecodeMp3(GetParam().preview);
  ASSERT_EQ(preview.error, "") << GetParam().id << ": " << GetParam().preview;
  EXPECT_NEAR(preview.seconds, 15.0, 0.5) << GetParam().id << ": preview length";
}

TEST_P(BuiltInSong, MiniWindowsAndSpecialsLandOnLaneNotes) {
  // Compares times exactly. Markers and notes come from the same chart read, so a marker has to
  // share its note's time to the last digit; one that is a millisecond off fails.
  auto startsAt = [&](double t) {
    return std::any_of(read.notes.begin(), read.notes.end(),
                       [&](const NoteData& n) { return n.timeSinceMidiPlayed == t && Lane(n) != LaneType::None; });
  };
  for (const auto& w : read.miniWindows) {
    EXPECT_TRUE(startsAt(w.startMilliseconds))
        << GetParam().id << ": mini window at " << w.startMilliseconds << " ms starts on no lane note";
    EXPECT_GE(w.endMilliseconds, w.startMilliseconds) << GetParam().id;
  }
  for (double t : read.specialEffectTimes) {
    EXPECT_TRUE(startsAt(t)) << GetParam().id << ": special marker at " << t << " ms has no lane note";
  }
}

TEST_P(BuiltInSong, EachCatCanReachEveryNote) {
  for (bool left : {true, false}) {
    // Holds pointers into read.notes, which stay valid because the notes are not changed during
    // the test.
    std::vector<const NoteData*> own;
    for (const NoteData& n : read.notes) {
      if (Lane(n) != LaneType::None && IsLeft(Lane(n)) == left) own.push_back(&n);
    }
    // Notes are put in time order, and those that start together keep their chart order. Such a
    // pair for one cat fails below, since no time is free and even the same lane needs a frame.
    std::stable_sort(own.begin(), own.end(), [](const NoteData* a, const NoteData* b) {
      return a->timeSinceMidiPlayed < b->timeSinceMidiPlayed;
    });
    for (std::size_t i = 1; i < own.size(); ++i) {
      const NoteData& prev = *own[i - 1];
      const NoteData& next = *own[i];
      // The cat is bound to a long note until it ends. If that note runs from 1000 to 1500 ms and
      // the next starts at 1580, 80 ms are free: enough to stay in the lane, too few for the 100
      // ms from One to Two.
      const double free = next.timeSinceMidiPlayed - NoteEnd(prev);
      const double need = MoveMs(Lane(prev), Lane(next));
      EXPECT_GE(free, need) << GetParam().id << ": the " << (left ? "left" : "right") << " cat cannot get from "
                            << prev.ToString() << " to " << next.ToString() << " (" << free << " ms, needs " << need
                            << " ms)";
    }
  }
}

// The song id becomes part of the test name, so gtest needs ids that are unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Catalogue, BuiltInSong, ::testing::ValuesIn(CatalogueSongs()),
                         [](const ::testing::TestParamInfo<SongFiles>& info) { return info.param.id; });
// With an unreadable catalogue there are no songs to instantiate. That is accepted here, and the
// document test below fails on it instead.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(BuiltInSong);

TEST(BuiltInSongDocuments, RecordsAreCompleteAndNameFilesThatExist) {
  const nlohmann::json config = ReadJson(kAssets + "/Resources/Json/SongData_Config.json");
  ASSERT_TRUE(config.is_object()) << "SongData_Config does not parse";
  EXPECT_EQ(config.value("defaultCategory", ""), "Vidovi");
  ASSERT_TRUE(config["tutorialSongs"].is_array());
  // Exactly one tutorial song is expected, and it has to carry the tutorial flag itself.
  ASSERT_EQ(config["tutorialSongs"].size(), 1u);
  EXPECT_TRUE(config["tutorialSongs"][0].value("tutorial", false));

  // Types are compared exactly. The parser stores whole numbers from zero up as unsigned, so a
  // price of -1 or 2.5 fails here already.
  const std::map<std::string, nlohmann::json::value_t> keys = {
      {"id", nlohmann::json::value_t::string},
      {"index", nlohmann::json::value_t::number_unsigned},
      {"itemType", nlohmann::json::value_t::number_unsigned},
      {"name", nlohmann::json::value_t::string},
      {"fileData", nlohmann::json::value_t::string},
      {"fileAudio", nlohmann::json::value_t::string},
      {"cover", nlohmann::json::value_t::string},
      {"filePreview", nlohmann::json::value_t::string},
      {"unlockType", nlohmann::json::value_t::string},
      {"price", nlohmann::json::value_t::number_unsigned},
      {"tutorial", nlohmann::json::value_t::boolean},
      {"isLocal", nlohmann::json::value_t::boolean},
      {"offlineAudio", nlohmann::json::value_t::boolean},
      {"offlineData", nlohmann::json::value_t::boolean},
      {"catSong", nlohmann::json::value_t::boolean},
      {"category", nlohmann::json::value_t::string},
      {"level", nlohmann::json::value_t::string},
      {"enabled", nlohmann::json::value_t::boolean},
      {"isNewSong", nlohmann::json::value_t::boolean},
      {"isForceUpdateIndex", nlohmann::json::value_t::boolean},
      {"firstDelayTime", nlohmann::json::value_t::number_unsigned},
  };
  const std::set<std::string> unlocks = {"Free", "Ads", "Currency", "RoomReward", "Event"};
  const std::set<std::string> levels = {"Easy", "Medium", "Hard"};
  std::set<std::string> ids, unlocksSeen, categoriesSeen;
  int builtIn = 0, downloadable = 0;
  for (const nlohmann::json& r : AllRecords()) {
    const std::string id = r.value("id", "?");
    for (const auto& [key, type] : keys) {
      EXPECT_TRUE(r.contains(key) && r[key].type() == type) << id << ": field " << key;
    }
    // The missing field has been reported above; going on would only add failures that follow from
    // it.
    if (!r.is_object() || !r.contains("unlockType")) continue;
    // The set spans all three sections, so a song listed both as a regular and as a new song is
    // found as well.
    EXPECT_TRUE(ids.insert(id).second) << id << ": listed twice";
    const std::string unlock = r.value("unlockType", "");
    EXPECT_TRUE(unlocks.count(unlock)) << id << ": unlock " << unlock;
    EXPECT_TRUE(levels.count(r.value("level", ""))) << id << ": level";
    // Compares two truth values: price 0 and "Free" must go together. "Free" at 100 fails, and so
    // does "Ads" at 0. A missing price reads as -1 and so counts as not free.
    EXPECT_EQ(r.value("price", -1) == 0, unlock == "Free") << id << ": price " << r.value("price", -1);
    unlocksSeen.insert(unlock);
    categoriesSeen.insert(r.value("category", ""));
    // Chart and audio are built in together or not at all, which lets CatalogueSongs decide by
    // offlineData alone.
    EXPECT_EQ(r.value("offlineAudio", false), r.value("offlineData", false)) << id;
    (r.value("offlineData", false) ? builtIn : downloadable) += 1;
    EXPECT_TRUE(engine::Files::Exists(kAssets + "/Resources/Sprites/Covers/" + r.value("cover", "") + ".png"))
        << id << ": cover";
  }
  for (const SongFiles& s : CatalogueSongs()) {
    for (const std::string& path : {s.chart, s.audio, s.preview}) {
      EXPECT_TRUE(engine::Files::Exists(path)) << s.id << ": missing " << path;
    }
  }
  // Equality works both ways: no unknown kind may appear, and each known kind needs at least one
  // song. The categories below follow the same rule, so a new category has to be added there.
  EXPECT_EQ(unlocksSeen, unlocks);
  EXPECT_EQ(categoriesSeen, (std::set<std::string>{"Vidovi", "Instrumental"}));
  EXPECT_GE(builtIn, 15);
  EXPECT_GE(downloadable, 1);
  EXPECT_TRUE(ids.count("HappyBirthday_WexoCats"));
  EXPECT_TRUE(ids.count("GongXiGongXi_WexoCats"));

  const nlohmann::json control = ReadJson(kAssets + "/Resources/Json/SongControl.json");
  ASSERT_TRUE(control.is_object()) << "SongControl does not parse";
  const auto& versions = control["versions"];
  // The build number the tests are compiled with must be listed, so raising it means adding it to
  // the document too.
  EXPECT_TRUE(versions.is_array() &&
              std::find(versions.begin(), versions.end(), DRAVONQUIL_BUILD_NUMBER) != versions.end())
      << "the song control skips this build";

  const nlohmann::json thumbnails = ReadJson(kAssets + "/Resources/Data/ThumbnailSongData.json");
  ASSERT_TRUE(thumbnails.is_object()) << "ThumbnailSongData does not parse";
  std::set<std::string> withThumbnail;
  for (const auto& t : thumbnails["listThumbnailSongData"]) {
    withThumbnail.insert(t.value("id", ""));
    EXPECT_TRUE(engine::Files::Exists(kAssets + "/Resources/" + t.value("thumbnail", "") + ".png")) << t.dump();
  }
  // Every song needs a thumbnail entry, and no entry may name a song outside the catalogue.
  EXPECT_EQ(withThumbnail, ids);
}

TEST(BuiltInSongDocuments, ChartDensityFollowsTheLevel) {
  std::map<std::string, std::vector<double>> perLevel;
  for (const SongFiles& s : CatalogueSongs()) {
    const auto read = ReadChartFile(s.chart);
    // Charts that fail to load or have no notes are left to the per-song tests. Skipping them also
    // avoids a density without meaning.
    if (!read.ok || read.notes.empty()) continue;
    double last = 0.0;
    for (const NoteData& n : read.notes) last = std::max(last, n.timeSinceMidiPlayed);
    // Notes per second up to the last start: 300 notes with the last at 60,000 ms give 5.
    perLevel[s.level].push_back(read.notes.size() / (last / 1000.0));
  }
  // A level without songs has a mean of 0. Missing Medium or Hard songs therefore fail the
  // comparisons below, but missing Easy songs would pass, hence the separate assertion.
  auto mean = [&](const std::string& level) {
    const auto& v = perLevel[level];
    double sum = 0.0;
    for (double d : v) sum += d;
    return v.empty() ? 0.0 : sum / v.size();
  };
  EXPECT_LT(mean("Easy"), mean("Medium"));
  EXPECT_LT(mean("Medium"), mean("Hard"));
  ASSERT_FALSE(perLevel["Easy"].empty());
  ASSERT_FALSE(perLevel["Hard"].empty());
  // Stricter than the means: even the densest Easy chart must stay below the sparsest Hard one.
  // Medium charts may overlap with both.
  EXPECT_LT(*std::max_element(perLevel["Easy"].begin(), perLevel["Easy"].end()),
            *std::min_element(perLevel["Hard"].begin(), perLevel["Hard"].end()));
}
