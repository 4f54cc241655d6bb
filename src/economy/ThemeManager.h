#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "economy/ShopItemData.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Shared.h"
#include "engine/json/JsonRecord.h"
#include "engine/render/Sprite.h"

// Which scene image a theme's image record dresses; stored as its integer.
enum class ComponentIdImage {
  Icon_Setting = 0,
  Icon_Song = 1,
  Icon_Theme = 2,
  Icon_Skin = 3,
  Icon_DailyReward = 4,
  Icon_Building = 5,
  Icon_ExtraHeart = 6,
  Icon_Pause = 7,
  Icon_Back = 8,
};

// Which scene text a theme's text record dresses; stored as its integer.
enum class ComponentIdText {
  Text_Setting = 1,
  Text_Songs = 2,
  Text_Currency_Coin = 3,
  Text_SongName = 4,
  Text_GuideLeft = 5,
  Text_Pause = 6,
  Text_GuideRight = 7,
  Text_Default = 8,
  Text_Score = 9,
  Text_Guide = 10,
};

// Member names, as log lines print them.
std::string ToText(ComponentIdImage id);
std::string ToText(ComponentIdText id);

// The theme component records of the asset "ThemeDataAsset". Each entry of a list names its kind
// under "type".
class ThemeComponentBase {
 public:
  virtual ~ThemeComponentBase() = default;
  virtual void SetData() {}
};

class ThemeComponentImage : public ThemeComponentBase {
 public:
  std::string image;  // a sprite's resource path; empty for none
  ComponentIdImage id = ComponentIdImage::Icon_Setting;

  static constexpr auto jsonFields = std::make_tuple(engine::JsonField("image", &ThemeComponentImage::image),
                                                     engine::JsonField("id", &ThemeComponentImage::id));
};

class ThemeComponentText : public ThemeComponentBase {
 public:
  ComponentIdText id = ComponentIdText::Text_Default;
  bool isOutLined = false;
  ItemColor textColor;
  ItemColor outlinedColor;

  static constexpr auto jsonFields =
      std::make_tuple(engine::JsonField("id", &ThemeComponentText::id),
                      engine::JsonField("isOutLined", &ThemeComponentText::isOutLined),
                      engine::JsonField("textColor", &ThemeComponentText::textColor),
                      engine::JsonField("outlinedColor", &ThemeComponentText::outlinedColor));
};

class ThemeComponentTextAll : public ThemeComponentBase {
 public:
  bool isOutLined = false;
  ItemColor textColorChangeToAll;
  ItemColor outlinedColorChangeToAll;

  static constexpr auto jsonFields =
      std::make_tuple(engine::JsonField("isOutLined", &ThemeComponentTextAll::isOutLined),
                      engine::JsonField("textColorChangeToAll", &ThemeComponentTextAll::textColorChangeToAll),
                      engine::JsonField("outlinedColorChangeToAll", &ThemeComponentTextAll::outlinedColorChangeToAll));
};

// The asset "ThemeDataAsset".
class ListThemeDataAsset {
 public:
  std::vector<std::unique_ptr<ThemeComponentBase>> themeDataAssetDefault;
  std::map<std::string, std::vector<std::unique_ptr<ThemeComponentBase>>> listThemeDataAsset;
  ItemColor outlineColorDefault;

  // The three record kinds by the names the asset gives them; safe to call again.
  static void RegisterRecordTypes();

  static constexpr auto jsonFields =
      std::make_tuple(engine::JsonField("themeDataAssetDefault", &ListThemeDataAsset::themeDataAssetDefault),
                      engine::JsonField("listThemeDataAsset", &ListThemeDataAsset::listThemeDataAsset),
                      engine::JsonField("outlineColorDefault", &ListThemeDataAsset::outlineColorDefault));
};

// One theme's background as the asset "ThemeBackgroundData" lists it.
class ThemeBackgroundData {
 public:
  std::string backgroundTheme;
  std::string backgroundTemplate;
  bool isOnListShelf = false;
  bool isOnSyncBarImage = false;

  static constexpr auto jsonFields =
      std::make_tuple(engine::JsonField("backgroundTheme", &ThemeBackgroundData::backgroundTheme),
                      engine::JsonField("backgroundTemplate", &ThemeBackgroundData::backgroundTemplate),
                      engine::JsonField("isOnListShelf", &ThemeBackgroundData::isOnListShelf),
                      engine::JsonField("isOnSyncBarImage", &ThemeBackgroundData::isOnSyncBarImage));
};

class ListThemeBackgroundData {
 public:
  std::vector<ThemeBackgroundData> listThemeBackgroundData;

  static constexpr auto jsonFields =
      std::make_tuple(engine::JsonField("listThemeBackgroundData", &ListThemeBackgroundData::listThemeBackgroundData));
};

// The catalogue of scenery themes: loads the built-in list at launch and takes themes from content
// updates, keeps the current theme across launches, answers which themes are visible, owned or
// newly won, records unlocks and picks themes for events. Ownership is the shop's stored flag.
class ThemeManager {
 public:
  using ThemePtr = std::shared_ptr<ThemeItemData>;
  using ExtraParams = std::map<std::string, std::string>;

  static inline const std::string CURRENT_THEME = "currentTheme";
  static inline const std::string THEME_UNLOCK = "itemUnlocked.";
  static inline const std::string THEME_DEFAULT = "Default";
  static inline const std::string THEME_COMING_SOON = "CommingSoon";
  static inline const std::string AVAILABLE_NEW_REWARD_THEME = "Available.New.RewardTheme";
  static inline const std::string THEME_WATERPARK = "theme_waterpark";
  static inline const std::vector<std::string> WINTER_THEMES{"Christmas_Frozen", "Christmas_House", "Winter"};
  // The roulette of an event's random reward spins through this many picks.
  static constexpr int kRandomThemeListSize = 20;
  // The theme pictures are drawn at twice their shown size.
  static constexpr float kThemePicturePixelsPerUnit = 200.0f;

  // The run's cats sit above the catalogue; the game's wiring registers how they take a theme's
  // pictures. Unset, nothing is applied.
  struct Hooks {
    std::function<void(engine::SpritePtr basket, engine::SpritePtr feet, engine::SpritePtr effect)> applyCatSprites;
  };

 private:
  struct State {
    std::vector<ThemePtr> listThemeData;
    ThemePtr currentTheme;
    std::vector<std::shared_ptr<const ThemeComponentBase>> defaultThemeDataAssets;
    engine::Color outlineColorDefault = engine::Color::White();
    bool isInitialized = false;
    ListThemeBackgroundData listThemeBackgroundData;
    Hooks hooks;
    engine::Event<bool, std::string> OnChangeCurrentTheme;
    engine::Event<ThemePtr> OnThemeChanged;
    engine::Event<std::string> onThemeSelectedChanged;
    engine::Event<const ThemeComponentImage&> OnThemSelectedChangeImage;
    engine::Event<const ThemeComponentText&> OnThemSelectedChangeText;
    engine::Event<const ThemeComponentTextAll&> OnThemSelectedChangeAllText;
    engine::Event<> OnCurrentThemeLoaded;
  };

 public:
  // The catalogue in load order: the built-in list, then the themes of content updates.
  static constexpr engine::Shared<&State::listThemeData> ListThemeData{};
  static constexpr engine::Shared<&State::defaultThemeDataAssets> defaultThemeDataAssets{};
  static constexpr engine::Shared<&State::outlineColorDefault> outlineColorDefault{};
  static constexpr engine::Shared<&State::listThemeBackgroundData> listThemeBackgroundData{};
  static constexpr engine::Shared<&State::hooks> hooks{};

  // (show the current theme, theme id): the current theme was set.
  static constexpr engine::Shared<&State::OnChangeCurrentTheme> OnChangeCurrentTheme{};
  static constexpr engine::Shared<&State::OnThemeChanged> OnThemeChanged{};
  static constexpr engine::Shared<&State::onThemeSelectedChanged> onThemeSelectedChanged{};
  static constexpr engine::Shared<&State::OnThemSelectedChangeImage> OnThemSelectedChangeImage{};
  static constexpr engine::Shared<&State::OnThemSelectedChangeText> OnThemSelectedChangeText{};
  static constexpr engine::Shared<&State::OnThemSelectedChangeAllText> OnThemSelectedChangeAllText{};
  // The current theme was resolved from the stored id (at launch and after a content update).
  static constexpr engine::Shared<&State::OnCurrentThemeLoaded> OnCurrentThemeLoaded{};

  // Once per engine: starts the loads of the theme list and of the component asset.
  static void Initialize();
  static bool IsInitialized() { return isInitialized; }
  static void LoadThemeItemData();
  static void LoadThemeDataAsset();
  static void LoadGameBackgroundTheme();
  static void LoadCurrentTheme();
  // Appends the update's themes whose ids the catalogue lacks.
  static void UpdateListThemeData(const ::ListThemeData& update);

  // The current theme; none until the catalogue holds the stored one (a later read tries again).
  static ThemePtr CurrentTheme();
  // Holds the theme, dresses the cats in it and stores it.
  static void CurrentTheme(const ThemePtr& theme);
  // Nothing for an empty id, the current one or one the catalogue lacks.
  static void SetCurrentTheme(const std::string& themeId);
  // Announces the theme again even when it was current already.
  static void SetCurrentTheme(const ThemePtr& theme, bool logEvent);
  static void InvokeActionThemeSelected(const ThemePtr& theme);
  static void InvokeActionThemeSelected(const std::string& themeId);
  static bool IsCurrentThemeSwimmingPool();
  static bool IsWinterTheme();

  static ThemePtr GetThemeItemData(const std::string& id);
  static ThemePtr GetThemeDataById(const std::string& id);
  static std::vector<ThemePtr> GetListThemeItemData();
  static std::vector<ThemePtr> GetListThemeItemDataWithoutEventTheme();
  // For each id in order, every theme with that id.
  static std::vector<ThemePtr> GetListThemeByListIds(const std::vector<std::string>& ids);
  static ThemePtr GetComingSoonTheme();
  static bool IsThemeVisible(const ThemeItemData& theme);
  // No theme carries image records yet: none for every id.
  static std::shared_ptr<const ThemeComponentImage> GetThemeImageData(ComponentIdImage id);

  static bool IsThemeUnlocked(const std::string& id);
  static void UnlockTheme(const std::string& themeId, const ExtraParams* extraParams);
  static void UnlockTheme(const std::string& themeId);
  static void UnlockTheme(const std::vector<std::string>& themeIds);
  static void UnlockThemes(const std::vector<std::string>& themeIds, const ExtraParams* extraParams);
  // A theme won in the tower may now be unlocked on the themes page.
  static void SetAvailableTheme(const std::string& id);
  static bool IsAvailableTheme(const std::string& id);
  static int CountNotificationTheme();
  static bool IsEnableThemeButton();

  static ThemePtr GetRandomThemeForEvent();
  static std::vector<ThemePtr> GetListRandomThemeForEvent();

 private:
  static constexpr engine::Shared<&State::currentTheme> currentTheme{};
  static constexpr engine::Shared<&State::isInitialized> isInitialized{};

  // Themes not owned, other than the default.
  static std::vector<ThemePtr> RandomCandidates();
  static void AppendThemes(const std::vector<ThemePtr>& themes, const std::string& source);
};
