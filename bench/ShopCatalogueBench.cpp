/*
 * Measures loading the shop catalogue and applying remote prices to it. The setup derives a
 * full-size catalogue from the built-in records, writes it as JSON into a temporary folder and
 * points the asset path there. Each iteration then empties the catalogue, reads the files again
 * and applies the same pricing text. Paths, log level and the ShopManager lists are shared state,
 * so the order of setup and reset matters.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "economy/ShopItemData.h"
#include "economy/ShopManager.h"
#include "engine/Log.h"
#include "engine/json/JsonRecord.h"
#include "engine/resources/Resources.h"
#include "engine/storage/Paths.h"
#include "platform/headless/HeadlessHost.h"
#include "support/TempFolder.h"

namespace {

// Replaces a file of the same name. The temporary stream closes at the end of its statement, so
// the text is on its way to disk before a load can ask for it.
void Write(const TempFolder& folder, const std::string& name, const std::string& text) {
  const std::filesystem::path path = std::filesystem::path(folder.path()) / "Resources" / "Data" / (name + ".json");
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

// The launch load of the shop: a cat for every id of the fixed order (written in reverse, so every
// id is searched for), the built-in foods and themes, then a remote price for every cat and food.
void ShopCatalogueLoadWithRemotePricing(benchmark::State& state) {
  TempFolder folder;
  engine::Paths::SetPersistentDataPath(folder.path());
  // Remembered so the level can be put back after the measurement.
  const auto level = engine::Log::ConsoleLevel();
  engine::Log::SetConsoleLevel(engine::Log::Level::Off);
  {
    // The inner block ends the host before the log level and paths are reset below it.
    platform::HeadlessHost host;
    // These come from the normal assets, so they must be read before SetAssetsPath switches to the
    // temporary folder.
    const auto builtInCats = engine::Resources::LoadAsset<ListCharacterData>("CharacterData");
    const auto foods = engine::Resources::LoadAsset<ListFoodData>("FoodItemData");
    const auto themes = engine::Resources::LoadAsset<ListThemeData>("ThemeItemData");
    // An empty cat list is refused too, because its first record is the template for every
    // generated cat.
    if (!builtInCats || builtInCats->listItems.empty() || !foods || !themes) {
      state.SkipWithError("the built-in item records are missing");
      return;
    }
    ListCharacterData cats;
    cats.groups = builtInCats->groups;
    const auto& order = ShopManager::characterOrdering;
    engine::Json pricing = {{"items", engine::Json::array()}};
    for (auto id = order.rbegin(); id != order.rend(); ++id) {
      CharacterData cat = builtInCats->listItems.front();
      // Both fields take the ordering's id; everything else stays as in the template.
      cat.id = cat.skinName = *id;
      cats.listItems.push_back(cat);
      pricing["items"].push_back({{"id", *id}, {"unlockType", "Currency"}, {"price", 300}, {"index", 45}});
    }
    for (const FoodItemData& food : foods->listItems) {
      pricing["items"].push_back({{"id", food.id}, {"unlockType", "Ads"}, {"price", 2}});
    }
    Write(folder, "CharacterData", engine::ToJsonText(cats));
    Write(folder, "FoodItemData", engine::ToJsonText(*foods));
    Write(folder, "ThemeItemData", engine::ToJsonText(*themes));
    const std::string pricingText = engine::DumpJson(pricing);
    engine::Paths::SetAssetsPath(folder.path());

    for (auto _ : state) {
      // Loaded assets and the static lists outlive an iteration. Emptying both makes each pass a
      // first load, and that clearing is part of the measured time.
      engine::Resources::UnloadAssets();
      ShopManager::CharacterData->clear();
      ShopManager::ListFoodData->clear();
      ShopManager::LoadCharacterData();
      ShopManager::LoadFoodItemData();
      benchmark::DoNotOptimize(engine::Resources::LoadAssetShared<ListThemeData>("ThemeItemData"));
      // Runs after the cats and foods are loaded, since the prices are meant for items already in
      // those lists.
      ShopManager::ApplyShopControl(pricingText);
      benchmark::DoNotOptimize(ShopManager::CharacterData->size());
    }
  }
  engine::Log::SetConsoleLevel(level);
  // Both paths pointed into the folder, which is local to this function, so they are cleared
  // before it goes out of scope.
  engine::Paths::SetAssetsPath({});
  engine::Paths::SetPersistentDataPath({});
  state.counters["target_ms"] = 5.0;
  state.SetLabel("target < 5 ms a load");
}
BENCHMARK(ShopCatalogueLoadWithRemotePricing)->Unit(benchmark::kMillisecond);

}  // namespace
