/*
 * Tests how resources are found, read and cached under the assets folder, with a HeadlessHost in
 * place of a window. The fixture writes a small Resources tree, and the tests then ask for files
 * by paths without extensions, at once or through requests that finish when the host steps a
 * frame. Data assets are parsed into records and kept until they are unloaded. The last tests read
 * picture sizes from PNG files with no screen present.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/io/Files.h"
#include "engine/json/JsonRecord.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureFiles.h"
#include "engine/resources/Resources.h"
#include "engine/storage/Paths.h"
#include "platform/headless/HeadlessHost.h"
#include "support/PngWriter.h"
#include "support/TempFolder.h"

using engine::Files;
using engine::Resources;

namespace {

struct CharacterData {
  // Stays in force when the JSON has no such field, as in the fixture's CharacterData.json.
  std::string defaultCat = "Wexo";
  std::vector<std::string> cats;
  // Ties each JSON name to its member; LoadAsset fills the record through this list.
  static constexpr auto jsonFields = std::make_tuple(engine::JsonField("defaultCat", &CharacterData::defaultCat),
                                                     engine::JsonField("cats", &CharacterData::cats));
};

class ResourcesTest : public ::testing::Test {
 protected:
  ResourcesTest() {
    engine::Paths::SetAssetsPath(assets.path());
    Put("Json/SongData_Config.json", R"({"songs":[]})");
    Put("Json/SongControl.txt", "control");
    // The length is given because the bytes contain zeros; built from the literal alone, the
    // string would end after "MThd".
    Put("Midi/song_1.mid", std::string("MThd\0\0\0\6", 8));
    Put("Midi/song_2.bytes", "MTrk");
    // Leaves out defaultCat and adds an unknown field; neither may make the load fail.
    Put("Data/CharacterData.json", R"({"cats":["Wexo","Kiri"],"later":1})");
    Put("Data/Broken.json", R"({"cats":[)");
    Put("Data/NotARecord.json", R"([1,2,3])");
  }
  ~ResourcesTest() override { engine::Paths::SetAssetsPath({}); }

  // Returns void because ASSERT_TRUE needs that. A failure leaves only this helper, and the caller
  // goes on.
  void Put(const std::string& path, const std::string& text) {
    ASSERT_TRUE(Files::WriteTextAtomic(assets / ("Resources/" + path), text));
  }

  // Declared before host, so it is destroyed after it and the files outlast the engine.
  TempFolder assets;
  platform::HeadlessHost host;
};

}  // namespace

TEST_F(ResourcesTest, PathsWithoutExtensionFindTheirFiles) {
  EXPECT_EQ(Resources::LoadText("Json/SongData_Config"), R"({"songs":[]})");
  EXPECT_EQ(Resources::LoadText("Json/SongControl"), "control");
  EXPECT_EQ(Resources::LoadBytes("Midi/song_1")->size(), 8u);
  EXPECT_EQ(Resources::LoadText("Midi/song_2"), "MTrk");
  // The full file name works as well as the name without its extension.
  EXPECT_EQ(Resources::LoadText("Json/SongControl.txt"), "control");
  EXPECT_EQ((*Resources::LoadJson("Json/SongData_Config"))["songs"].size(), 0u);
  // Listed names keep the folder but drop the extension, so each can be passed straight to a load.
  EXPECT_EQ(Resources::List("Midi"), (std::vector<std::string>{"Midi/song_1", "Midi/song_2"}));
  EXPECT_FALSE(host.log().Contains(engine::Log::Level::Error, ""));
}

TEST_F(ResourcesTest, MissingOrEscapingPathsAreLoggedAndGiveNothing) {
  // In order: a missing file, a folder, a path that climbs out, and an absolute path. The third
  // leads back to a file that exists, so only the rule against leaving the folder can refuse it.
  for (const char* path : {"Json/Nowhere", "Midi/", "../Resources/Json/SongControl", "/etc/hostname"}) {
    SCOPED_TRACE(path);
    // Without this, a message from an earlier path could satisfy the check below.
    host.log().Clear();
    EXPECT_EQ(Resources::LoadText(path), std::nullopt);
    EXPECT_EQ(Resources::LoadBytes(path), std::nullopt);
    EXPECT_TRUE(host.log().Contains(engine::Log::Level::Error, path));
  }
  EXPECT_FALSE(Resources::Exists("Json/Nowhere"));
}

TEST_F(ResourcesTest, AsynchronousLoadsFinishOnALaterFrame) {
  auto text = Resources::LoadTextAsync("Json/SongControl");
  auto bytes = Resources::LoadBytesAsync("Midi/song_1");
  auto missing = Resources::LoadTextAsync("Json/Nowhere");
  bool called = false;
  text->OnCompleted([&](engine::AsyncOperation& op) { called = op.succeeded(); });
  // Even a load that is bound to fail does not finish inside the call, so callers can always
  // attach OnCompleted first.
  EXPECT_FALSE(text->isDone());
  EXPECT_FALSE(missing->isDone());
  host.Step();
  EXPECT_TRUE(called);
  EXPECT_EQ(text->text(), "control");
  EXPECT_EQ(text->progress(), 1.0f);
  EXPECT_EQ(bytes->bytes()->size(), 8u);
  // A failed load still completes, so code waiting for it does not hang; succeeded() tells the two
  // apart.
  EXPECT_TRUE(missing->isDone());
  EXPECT_FALSE(missing->succeeded());
  EXPECT_FALSE(missing->text());
  EXPECT_TRUE(host.log().Contains("Json/Nowhere"));
}

TEST_F(ResourcesTest, ALoadStartedDuringAFrameFinishesOnTheNext) {
  engine::ResourceRequestPtr inner;
  auto outer = Resources::LoadTextAsync("Json/SongControl");
  // This callback runs inside the first Step. The load it starts must wait for the second, or a
  // chain of loads could all run in one frame.
  outer->OnCompleted([&](engine::AsyncOperation&) { inner = Resources::LoadTextAsync("Midi/song_2"); });
  host.Step();
  ASSERT_TRUE(inner);
  EXPECT_FALSE(inner->isDone());
  host.Step();
  EXPECT_EQ(inner->text(), "MTrk");
}

TEST_F(ResourcesTest, DataAssetsAreReadOnceAndKeptForTheEngine) {
  auto data = Resources::LoadAsset<CharacterData>("CharacterData");
  ASSERT_TRUE(data);
  EXPECT_EQ(data->defaultCat, "Wexo");
  EXPECT_EQ(data->cats, (std::vector<std::string>{"Wexo", "Kiri"}));
  Put("Data/CharacterData.json", R"({"cats":[]})");
  // The file now has no cats, but the asset read earlier is still returned with its two.
  EXPECT_EQ(Resources::LoadAsset<CharacterData>("CharacterData")->cats.size(), 2u);
  Resources::UnloadAssets();
  // Unloading drops the kept copy, so this call reads the changed file.
  EXPECT_TRUE(Resources::LoadAsset<CharacterData>("CharacterData")->cats.empty());

  // No file has this name; the record is served from memory.
  Resources::SetAsset("Built", CharacterData{"Kiri", {}});
  EXPECT_EQ(Resources::LoadAsset<CharacterData>("Built")->defaultCat, "Kiri");
}

TEST_F(ResourcesTest, BadDataAssetsAreLoggedAndGiveNothing) {
  // Each name fails in its own way: cut JSON, an array instead of an object, no file, and a path
  // that climbs out although it ends at a good record.
  for (const char* name : {"Broken", "NotARecord", "Missing", "../../Resources/Data/CharacterData"}) {
    SCOPED_TRACE(name);
    host.log().Clear();
    EXPECT_FALSE(Resources::LoadAsset<CharacterData>(name));
    EXPECT_TRUE(host.log().Contains(engine::Log::Level::Error, ""));
  }
}

// Without a screen the pictures' sizes still come from their files, so boxes sized from pictures
// match the windowed game's.
TEST_F(ResourcesTest, PictureSizesComeFromTheirFilesWithoutAScreen) {
  Put("Sprites/Wide.png", testsupport::MakePng(40, 12, engine::Color(1, 0, 0)));
  const engine::Vector2 size = engine::Renderer::TextureSize("Sprites/Wide");
  EXPECT_EQ(size.x, 40.0f);
  EXPECT_EQ(size.y, 12.0f);
  const auto sprite = engine::Sprite::Create("Sprites/Wide", {}, {0.5f, 0.5f}, 100.0f);
  // At 100 pixels per unit, 40 by 12 pixels become 0.4 by 0.12 units.
  EXPECT_FLOAT_EQ(sprite->WorldSize().x, 0.4f);
  EXPECT_FLOAT_EQ(sprite->WorldSize().y, 0.12f);
}

TEST_F(ResourcesTest, BrokenOrMissingPictureFilesHaveNoSize) {
  const std::string png = testsupport::MakePng(8, 8, engine::Color(0, 0, 1));
  std::string zeroWide = png.substr(0, 24);
  // A PNG starts with an 8-byte signature, then the IHDR chunk's length and type, 4 bytes each.
  // The width therefore fills bytes 16 to 19 and the height bytes 20 to 23, so this header is
  // complete but 0 wide.
  zeroWide[16] = zeroWide[17] = zeroWide[18] = zeroWide[19] = '\0';
  const struct {
    const char* name;
    // A std::string and not a const char*, because PNG bytes contain zeros.
    std::string bytes;
  } cases[] = {
      {"Truncated", png.substr(0, 20)},
      {"NotPng", "GIF89a this is no png at all"},
      {"ZeroWide", zeroWide},
      {"Empty", ""},
  };
  for (const auto& c : cases) {
    Put(std::string("Sprites/") + c.name + ".png", c.bytes);
    const engine::Vector2 size = engine::Renderer::TextureSize(std::string("Sprites/") + c.name);
    EXPECT_EQ(size.x, 0.0f) << c.name;
    EXPECT_EQ(size.y, 0.0f) << c.name;
  }
  EXPECT_EQ(engine::Renderer::TextureSize("Sprites/Missing").x, 0.0f);
  EXPECT_EQ(engine::TextureFiles::ResolvePath("../../etc/passwd"), "");
  EXPECT_EQ(engine::Renderer::TextureSize("/etc/passwd").x, 0.0f);
}
