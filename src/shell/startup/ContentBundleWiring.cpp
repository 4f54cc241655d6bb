/*
 * Connects the bundle loader to the game by two routes. Data updates arrive as JSON, are read into
 * a typed list and go to a static method of the shop or theme manager. Object templates go by name
 * to a builder, which gets the template, its bundle and a parent object and may return the object
 * it made. Bad data is logged and dropped.
 */
#include "shell/startup/ContentBundleWiring.h"

#include <map>
#include <memory>
#include <string>

#include "economy/ShopItemData.h"
#include "economy/ShopManager.h"
#include "economy/ThemeManager.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/bundles/AssetBundle.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "shell/startup/SplashScene.h"
#include "songs/AssetBundleLoader.h"
#include "ui/PopupWidgets.h"
#include "ui/localization/LocalizationLibrary.h"

namespace {

// The target is a plain function pointer, so it takes static methods only. It is not called when
// reading fails, so a malformed list never reaches the manager.
template <class T>
void ReadInto(const nlohmann::json& data, const char* what, void (*apply)(const T&)) {
  T list;
  if (!engine::FromJson(data, list, what)) {
    engine::Log::Error(std::string("The bundle's ") + what + " is not a list of items");
    return;
  }
  apply(list);
}

// {"translations": {"en": {"key": "text"}, "de": {...}}}
engine::GameObject* BuildTranslations(const BundleTemplate& tmpl, engine::AssetBundle&, engine::GameObject*) {
  auto it = tmpl.data.find("translations");
  if (it == tmpl.data.end() || !it->is_object()) {
    engine::Log::Error("Object template " + tmpl.name + " holds no translations");
    return nullptr;
  }
  for (const auto& [code, table] : it->items()) {
    // A bad language table is logged and the loop goes on, so one faulty entry doesn't cost the
    // other languages their texts.
    auto texts = engine::JsonToStringMap(table, tmpl.name);
    if (!texts || !LocalizationLibrary::AddTranslations(code, *texts)) {
      engine::Log::Error("Object template " + tmpl.name + ": no translations taken for '" + code + "'");
    }
  }
  // Null is also the result of success here, because translations create no scene object.
  return nullptr;
}

// {"sprite": "<sprite asset of the bundle>", "background": "#RRGGBB"}: the picture over a colour
// that fills what the picture leaves of the screen.
engine::GameObject* BuildSplashPicture(const BundleTemplate& tmpl, engine::AssetBundle& bundle,
                                       engine::GameObject* parent) {
  auto spriteName = tmpl.data.find("sprite");
  // The type is tested first because get<std::string>() throws on a value that is not a string.
  if (spriteName == tmpl.data.end() || !spriteName->is_string()) {
    engine::Log::Error("Object template " + tmpl.name + " names no picture");
    return nullptr;
  }
  auto sprite = bundle.LoadAsset<engine::Sprite>(spriteName->get<std::string>(), "sprite");
  if (!sprite) return nullptr;
  // The root is made only once the sprite has loaded, so a failed load leaves no empty object
  // under the parent.
  auto* root = popupkit::Stretched(tmpl.name, parent)->gameObject();
  if (auto colour = tmpl.data.find("background"); colour != tmpl.data.end() && colour->is_string()) {
    const std::string hex = colour->get<std::string>();
    // Accepts a hash and six digits: "#FFE3C2" loses its first character and is read in base 16 as
    // 0xFFE3C2. Another length leaves the picture without a fill.
    if (hex.size() == 7 && hex[0] == '#') {
      root->AddComponent<engine::Image>()->SetColor(
          engine::Color::FromRgb(static_cast<std::uint32_t>(std::stoul(hex.substr(1), nullptr, 16))));
    }
  }
  auto* image = popupkit::Stretched("Picture", root)->gameObject()->AddComponent<engine::Image>();
  image->SetSprite(engine::SpriteRegion{sprite->texture, sprite->rect, {}, sprite->pixelsPerUnit});
  // Keeping the aspect leaves uncovered edges on screens of another shape, where the root's colour
  // shows.
  image->SetPreserveAspect(true);
  image->SetRaycastTarget(false);
  return root;
}

}  // namespace

void WireContentBundles() {
  AssetBundleLoader::Hooks& hooks = AssetBundleLoader::hooks.value();
  hooks.updateCharacterData = [](const nlohmann::json& data) {
    ReadInto<ListCharacterData>(data, "ListUpdateCharacterData", &ShopManager::UpdateListCharacterData);
  };
  hooks.updateFoodData = [](const nlohmann::json& data) {
    ReadInto<ListFoodData>(data, "ListUpdateFoodData", &ShopManager::UpdateListFood);
  };
  hooks.updateThemeData = [](const nlohmann::json& data) {
    ReadInto<ListThemeData>(data, "ListUpdateThemeData", &ThemeManager::UpdateListThemeData);
  };
  hooks.setSplashBackground = [](const AssetBundleLoader::MakeObject& make) {
    SplashScene* splash = SplashScene::Instance.Get();
    // False tells the loader that no splash was there to take the picture.
    if (!splash) return false;
    splash->SetSplashBackground(make);
    return true;
  };
  auto& builders = AssetBundleLoader::templateBuilders.value();
  builders["LocalizationManager"] = BuildTranslations;
  builders["UpdateSplash"] = BuildSplashPicture;
}
