/*
 * Loads a sprite from a zipped bundle, draws it with the headless renderer and checks the pixels,
 * then checks which texture paths the render backend agrees to resolve. The bundle's image reaches
 * the renderer as an absolute path in the cache folder, so that folder has to be accepted while
 * other absolute paths are not.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/GameObject.h"
#include "engine/bundles/AssetBundle.h"
#include "engine/bundles/BuiltInBundleLoaders.h"
#include "engine/io/Files.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/storage/Paths.h"
#include "platform/common/SdlRenderBackend.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/headless/HeadlessRenderer.h"
#include "support/PngWriter.h"
#include "support/ScratchFolder.h"
#include "support/ZipWriter.h"

using engine::Color;

namespace {

// Allows about 5 steps of 255 in each channel and ignores alpha.
bool Near(Color a, Color b) {
  return std::abs(a.r - b.r) < 0.02f && std::abs(a.g - b.g) < 0.02f && std::abs(a.b - b.b) < 0.02f;
}

TEST(BundleSprites, DrawFromTheirCacheFileAndOtherAbsolutePathsStayRefused) {
  testsupport::ScratchFolder folder;
  // Set before the bundle is loaded, since its sprites are drawn from files in this cache.
  engine::Paths::SetTemporaryCachePath(folder.Join("cache"));
  engine::RegisterBuiltInBundleLoaders();
  platform::HeadlessHost::Options options;
  options.screenWidth = 200;
  options.screenHeight = 200;
  platform::HeadlessHost host(options);
  host.AttachRenderer();

  nlohmann::json manifest = {
      {"name", "icons"},
      {"hash", "00112233445566778899aabbccddeeff"},
      {"assets", nlohmann::json::array({{{"name", "Leaf"}, {"type", "sprite"}, {"path", "leaf.png"}}})}};
  const std::string path = folder.Join("icons.bundle");
  ASSERT_TRUE(testsupport::WriteZip(
      path, {{"manifest.json", manifest.dump()}, {"leaf.png", testsupport::MakePng(8, 8, Color(0, 1, 0))}}));
  auto bundle = engine::AssetBundle::LoadFromFile(path);
  ASSERT_TRUE(bundle);
  auto sprite = bundle->LoadAsset<engine::Sprite>("Leaf");
  ASSERT_TRUE(sprite);

  auto* camera = engine::GameObject::Create("Camera")->AddComponent<engine::Camera>();
  camera->transform().SetPosition({0, 0, -10});
  camera->backgroundColor = Color::Black();
  // 8 px at 4 px per unit: two units, 40 of the screen's 200 px for 10 units.
  auto* leaf = engine::GameObject::Create("Leaf")->AddComponent<engine::SpriteRenderer>();
  // Changing a copy leaves the bundle's own sprite as it was loaded.
  auto drawn = std::make_shared<engine::Sprite>(*sprite);
  drawn->pixelsPerUnit = 4;
  leaf->sprite = drawn;
  host.Step(2);
  ASSERT_TRUE(host.Screenshot(folder.Join("leaf.png")));
  EXPECT_TRUE(Near(host.renderer()->PixelAt(100, 100), Color(0, 1, 0)));
  // The sprite covers 20 px either side of the centre, 80 to 120, so 125 lies just outside it.
  EXPECT_TRUE(Near(host.renderer()->PixelAt(100, 125), Color::Black()));
  EXPECT_FALSE(host.log().Contains("Missing texture"));

  EXPECT_EQ(platform::SdlRenderBackend::ResolveTexturePath(sprite->texture), sprite->texture);
  // A cache name with no file, and absolute paths outside the cache, resolve to nothing.
  EXPECT_EQ(
      platform::SdlRenderBackend::ResolveTexturePath(engine::BundleSpriteCache::Folder() + "/0123456789abcdef-9.png"),
      "");
  // The screenshot above wrote a real file here, so the refusal comes from where it is, not from
  // its absence.
  EXPECT_EQ(platform::SdlRenderBackend::ResolveTexturePath(folder.Join("leaf.png")), "");
  bundle->Unload(false);
  engine::Paths::SetTemporaryCachePath("");
}

}  // namespace
