/*
 * Keeps the shared catalogue of themes and the player's choice from it, with choice and ownership
 * held in PlayerPrefs. Initialize starts asynchronous loads of JSON text; when the theme list
 * arrives it passes through AppendThemes into ListThemeData, and LoadCurrentTheme then matches the
 * stored id against it, dresses the cats and raises OnCurrentThemeLoaded. Content updates take the
 * same path later, so a stored theme may be found only then. A player's pick goes through
 * SetCurrentTheme, which stores it before announcing it. The cat hook has to be registered before
 * the list load completes, or the first theme's pictures are not applied.
 */
#include "economy/ThemeManager.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

#include "economy/ShopManager.h"
#include "engine/json/Json.h"
#include "engine/resources/Resources.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/system/Random.h"
#include "services/TrackCounter.h"
#include "shell/GameSystem.h"
#include "shell/SettingManager.h"

namespace {

constexpr const char* kThemeItemDataAsset = "ThemeItemData";
constexpr const char* kThemeDataAsset = "ThemeDataAsset";
constexpr const char* kThemeBackgroundDataAsset = "ThemeBackgroundData";
constexpr const char* kCanNotLoadThemeItemData = "Can not load Theme Item Data";

// The stored flag of the tutorial that shows the skins (the tutorial overlay writes it).
const std::string kSkinsTutorialPassed = "Tutorial_Skins";

// The song events the theme button compares, counted under their member names.
enum class ThemeButtonCounter { song_introduce_skin, song_result };

// Everything other than song_introduce_skin comes out as "song_result", so a third counter needs
// its own branch here.
std::string ToText(ThemeButtonCounter counter) {
  return counter == ThemeButtonCounter::song_introduce_skin ? "song_introduce_skin" : "song_result";
}

engine::Color ToColor(const ItemColor& c) {
  return {c.r, c.g, c.b, c.a};
}

// An empty path gives a null sprite, so a theme may leave out any of its pictures. The pivot is
// the centre, and at 200 pixels per unit a picture 400 pixels wide spans 2 units.
engine::SpritePtr ThemePicture(const std::string& path) {
  if (path.empty()) return nullptr;
  return engine::Sprite::Create(path, {}, {0.5f, 0.5f}, ThemeManager::kThemePicturePixelsPerUnit);
}

// The hook is tested before any sprite is created, so without one no picture is loaded. A
// registered hook must accept null for each picture the theme leaves empty.
void ApplyCatSprites(const ThemeItemData& theme) {
  const auto& apply = ThemeManager::hooks->applyCatSprites;
  if (!apply) return;
  const ThemeGamePlayObject& pictures = theme.gamePlayObject;
  apply(ThemePicture(pictures.basketSprite), ThemePicture(pictures.feetSprite), ThemePicture(pictures.effectSprite));
}

// The document of a built-in data asset when it is an object holding the member listed, else none.
std::optional<engine::Json> ReadAssetDocument(const engine::ResourceRequest& request, const char* member) {
  if (!request.text()) return std::nullopt;
  auto json = engine::ParseJson(*request.text(), request.path());
  // Requiring the member makes a document without its main list a failed load, instead of one that
  // could pass as an empty list.
  if (!json || !json->is_object() || !json->contains(member)) return std::nullopt;
  return json;
}

}  // namespace

std::string ToText(ComponentIdImage id) {
  switch (id) {
    case ComponentIdImage::Icon_Setting: return "Icon_Setting";
    case ComponentIdImage::Icon_Song: return "Icon_Song";
    case ComponentIdImage::Icon_Theme: return "Icon_Theme";
    case ComponentIdImage::Icon_Skin: return "Icon_Skin";
    case ComponentIdImage::Icon_DailyReward: return "Icon_DailyReward";
    case ComponentIdImage::Icon_Building: return "Icon_Building";
    case ComponentIdImage::Icon_ExtraHeart: return "Icon_ExtraHeart";
    case ComponentIdImage::Icon_Pause: return "Icon_Pause";
    case ComponentIdImage::Icon_Back: return "Icon_Back";
  }
  // Ids are stored as integers, so a value outside the enum can reach this point; 12, for example,
  // prints as "12".
  return std::to_string(static_cast<int>(id));
}

std::string ToText(ComponentIdText id) {
  switch (id) {
    case ComponentIdText::Text_Setting: return "Text_Setting";
    case ComponentIdText::Text_Songs: return "Text_Songs";
    case ComponentIdText::Text_Currency_Coin: return "Text_Currency_Coin";
    case ComponentIdText::Text_SongName: return "Text_SongName";
    case ComponentIdText::Text_GuideLeft: return "Text_GuideLeft";
    case ComponentIdText::Text_Pause: return "Text_Pause";
    case ComponentIdText::Text_GuideRight: return "Text_GuideRight";
    case ComponentIdText::Text_Default: return "Text_Default";
    case ComponentIdText::Text_Score: return "Text_Score";
    case ComponentIdText::Text_Guide: return "Text_Guide";
  }
  // The text ids start at 1, so a stored 0 matches no case and prints as "0".
  return std::to_string(static_cast<int>(id));
}

// Ties each "type" name in the asset to the class built for it. It has to run before the asset is
// parsed, and a new record kind needs its own line here.
void ListThemeDataAsset::RegisterRecordTypes() {
  engine::JsonTypes<ThemeComponentBase>::Register<ThemeComponentImage>("ThemeComponentImage");
  engine::JsonTypes<ThemeComponentBase>::Register<ThemeComponentText>("ThemeComponentText");
  engine::JsonTypes<ThemeComponentBase>::Register<ThemeComponentTextAll>("ThemeComponentTextAll");
}

// The flag records that the loads were started, not that they finished: the catalogue can still be
// empty while IsInitialized() is true. The background list is not loaded from here;
// LoadGameBackgroundTheme is a separate call.
void ThemeManager::Initialize() {
  if (isInitialized) {
    GameSystem::Log("Theme already initialized.", LogLevel::Error);
    return;
  }
  LoadThemeItemData();
  LoadThemeDataAsset();
  isInitialized = true;
}

void ThemeManager::LoadThemeItemData() {
  auto request = engine::Resources::LoadTextAsync(engine::Resources::AssetPath(kThemeItemDataAsset));
  request->OnCompleted([](engine::AsyncOperation& operation) {
    // The try spans parsing, appending and LoadCurrentTheme, so a std::exception from any of them
    // ends as a log line instead of leaving the callback. Themes appended before the exception
    // stay in the catalogue.
    try {
      const auto json = ReadAssetDocument(static_cast<engine::ResourceRequest&>(operation), "listItems");
      ::ListThemeData list;
      if (!json || !engine::FromJson(*json, list, kThemeItemDataAsset)) {
        GameSystem::Log(kCanNotLoadThemeItemData, LogLevel::Error);
        return;
      }
      std::vector<ThemePtr> themes;
      for (ThemeItemData& theme : list.listItems) themes.push_back(std::make_shared<ThemeItemData>(std::move(theme)));
      AppendThemes(themes, kThemeItemDataAsset);
      // Has to follow AppendThemes, because the stored id is looked up in the catalogue just
      // filled.
      LoadCurrentTheme();
    } catch (const std::exception& e) {
      GameSystem::Log(std::string("The theme list load ended: ") + e.what(), LogLevel::Error);
    }
  });
}

void ThemeManager::LoadThemeDataAsset() {
  auto request = engine::Resources::LoadTextAsync(engine::Resources::AssetPath(kThemeDataAsset));
  request->OnCompleted([](engine::AsyncOperation& operation) {
    try {
      ListThemeDataAsset::RegisterRecordTypes();
      const auto json = ReadAssetDocument(static_cast<engine::ResourceRequest&>(operation), "themeDataAssetDefault");
      ListThemeDataAsset asset;
      if (!json || !engine::FromJson(*json, asset, kThemeDataAsset)) {
        GameSystem::Log(kCanNotLoadThemeItemData, LogLevel::Error);
        return;
      }
      // The records are gathered aside and then replace the shared list whole, so loading again
      // does not pile up duplicates. Each unique_ptr hands its record over to a shared_ptr to
      // const, which lets readers share it without changing it.
      std::vector<std::shared_ptr<const ThemeComponentBase>> records;
      for (auto& record : asset.themeDataAssetDefault) records.push_back(std::move(record));
      defaultThemeDataAssets = std::move(records);
      outlineColorDefault = ToColor(asset.outlineColorDefault);
    } catch (const std::exception& e) {
      GameSystem::Log(std::string("The theme component load ended: ") + e.what(), LogLevel::Error);
    }
  });
}

void ThemeManager::LoadGameBackgroundTheme() {
  auto request = engine::Resources::LoadTextAsync(engine::Resources::AssetPath(kThemeBackgroundDataAsset));
  request->OnCompleted([](engine::AsyncOperation& operation) {
    const auto json = ReadAssetDocument(static_cast<engine::ResourceRequest&>(operation), "listThemeBackgroundData");
    ListThemeBackgroundData list;
    if (!json || !engine::FromJson(*json, list, kThemeBackgroundDataAsset)) {
      GameSystem::Log("Can not load LoadGameBackgroundTheme", LogLevel::Error);
      return;
    }
    // Replaces the earlier list as a whole; a failed load returns before this and leaves that list
    // as it was.
    listThemeBackgroundData = std::move(list);
  });
}

// Keeps the catalogue free of null entries, empty ids and repeated ids; the loops below
// dereference entries without checking and count on this. Each accepted theme is added before the
// next is tested, so repeats within one batch are caught too: a catalogue of Default given Winter,
// Winter and an empty id ends as Default, Winter.
void ThemeManager::AppendThemes(const std::vector<ThemePtr>& themes, const std::string& source) {
  for (const ThemePtr& theme : themes) {
    if (!theme) continue;
    if (theme->id.empty()) {
      GameSystem::Log("A theme of " + source + " has no id; left out", LogLevel::Error);
      continue;
    }
    // Lookups go by id, so a second record of an id could never be shown or picked.
    if (GetThemeItemData(theme->id)) {
      GameSystem::Log("Theme " + theme->id + " of " + source + " is already in the catalogue; keeping the first",
                      LogLevel::Warning);
      continue;
    }
    ListThemeData.push_back(theme);
  }
}

void ThemeManager::UpdateListThemeData(const ::ListThemeData& update) {
  const size_t before = ListThemeData.size();
  std::vector<ThemePtr> themes;
  for (const ThemeItemData& theme : update.listItems) themes.push_back(std::make_shared<ThemeItemData>(theme));
  AppendThemes(themes, "a content update");
  // The current theme is resolved again only if something was added. An update with nothing but
  // known ids leaves the size unchanged, so the cats are not dressed again and no event is raised.
  if (ListThemeData.size() > before) LoadCurrentTheme();
}

// A stored id found in the catalogue wins, even over a current theme already held. If it is not
// found, a theme already current stays, and a fallback is chosen only when there is none. With
// "Winter" stored and only Default loaded, Default becomes current; once an update brings Winter,
// the next call switches to it.
void ThemeManager::LoadCurrentTheme() {
  const std::string stored = engine::PlayerPrefs::GetString(CURRENT_THEME, THEME_DEFAULT);
  if (ThemePtr found = GetThemeItemData(stored)) {
    currentTheme = found;
  } else if (!currentTheme.value() && !ListThemeData.empty()) {
    ThemePtr fallback = GetThemeItemData(THEME_DEFAULT);
    // front() relies on the non-empty test in the branch condition.
    if (!fallback) fallback = ListThemeData.front();
    // The stored id stays, so a theme that comes back with a later update is current again.
    GameSystem::Log("Theme " + stored + " is not in the catalogue; the current theme is " + fallback->id,
                    LogLevel::Warning);
    // Assigned directly because the setter CurrentTheme(fallback) would delete or overwrite the
    // stored id.
    currentTheme = fallback;
  }
  // With no theme resolved, listeners are not told that one has loaded.
  if (!currentTheme.value()) return;
  ApplyCatSprites(*currentTheme.value());
  OnCurrentThemeLoaded.Invoke();
}

// A read with nothing current looks up the stored id and keeps the result, but does not choose a
// fallback, dress the cats or raise an event. Callers must handle null.
ThemeManager::ThemePtr ThemeManager::CurrentTheme() {
  if (!currentTheme.value()) {
    currentTheme = GetThemeItemData(engine::PlayerPrefs::GetString(CURRENT_THEME, THEME_DEFAULT));
  }
  return currentTheme;
}

// Raises no event and checks neither ownership nor the catalogue; SetCurrentTheme does the lookup
// and the announcing.
void ThemeManager::CurrentTheme(const ThemePtr& theme) {
  if (!theme) {
    GameSystem::Log("CurrentTheme: no theme given; the current theme stays", LogLevel::Error);
    return;
  }
  currentTheme = theme;
  ApplyCatSprites(*theme);
  // The default is never stored, so a player who never chose keeps following it.
  if (theme->id == THEME_DEFAULT) {
    engine::PlayerPrefs::DeleteKey(CURRENT_THEME);
  } else {
    engine::PlayerPrefs::SetString(CURRENT_THEME, theme->id);
  }
  engine::PlayerPrefs::Save();
}

void ThemeManager::SetCurrentTheme(const std::string& themeId) {
  if (themeId.empty()) return;
  const ThemePtr current = CurrentTheme();
  if (current && current->id == themeId) return;
  const ThemePtr theme = GetThemeItemData(themeId);
  if (!theme) {
    GameSystem::Log("SetCurrentTheme: theme " + themeId + " is not in the catalogue; the current theme stays",
                    LogLevel::Warning);
    return;
  }
  CurrentTheme(theme);
  // Raised after the theme is held and stored, so a listener that calls CurrentTheme() already
  // gets the new one.
  OnChangeCurrentTheme.Invoke(false, themeId);
}

void ThemeManager::SetCurrentTheme(const ThemePtr& theme, bool) {
  if (!theme) {
    GameSystem::Log("SetCurrentTheme: no theme given; the current theme stays", LogLevel::Error);
    return;
  }
  // Only the id is passed on, so the catalogue's own record becomes current, not necessarily the
  // object given. A real change is announced twice, here and below; a theme already current once;
  // one the catalogue lacks not at all.
  SetCurrentTheme(theme->id);
  const ThemePtr current = CurrentTheme();
  // Announced again for the listeners that preview other themes, but only a theme now current.
  if (!current || current->id != theme->id) return;
  OnChangeCurrentTheme.Invoke(false, theme->id);
}

// Only announces a selection: the current theme and the stored id stay as they are. Listeners for
// the record hear it before listeners for the id.
void ThemeManager::InvokeActionThemeSelected(const ThemePtr& theme) {
  if (!theme) return;
  OnThemeChanged.Invoke(theme);
  onThemeSelectedChanged.Invoke(theme->id);
}

void ThemeManager::InvokeActionThemeSelected(const std::string&) {}

// Asking goes through CurrentTheme(), so it may itself resolve the stored theme; with none
// resolved the answer is false.
bool ThemeManager::IsCurrentThemeSwimmingPool() {
  const ThemePtr current = CurrentTheme();
  return current && current->id == THEME_WATERPARK;
}

bool ThemeManager::IsWinterTheme() {
  const ThemePtr current = CurrentTheme();
  return current && std::find(WINTER_THEMES.begin(), WINTER_THEMES.end(), current->id) != WINTER_THEMES.end();
}

ThemeManager::ThemePtr ThemeManager::GetThemeItemData(const std::string& id) {
  for (const ThemePtr& theme : ListThemeData) {
    if (theme->id == id) return theme;
  }
  return nullptr;
}

ThemeManager::ThemePtr ThemeManager::GetThemeDataById(const std::string& id) {
  return GetThemeItemData(id);
}

std::vector<ThemeManager::ThemePtr> ThemeManager::GetListThemeItemData() {
  std::vector<ThemePtr> visible;
  for (const ThemePtr& theme : ListThemeData) {
    if (IsThemeVisible(*theme)) visible.push_back(theme);
  }
  return visible;
}

std::vector<ThemeManager::ThemePtr> ThemeManager::GetListThemeItemDataWithoutEventTheme() {
  return GetListThemeItemData();
}

// Unknown ids are skipped without a log line, and a repeated id repeats its theme: Winter, an
// unknown id, Winter gives Winter twice. The result can therefore differ in length from the ids.
std::vector<ThemeManager::ThemePtr> ThemeManager::GetListThemeByListIds(const std::vector<std::string>& ids) {
  std::vector<ThemePtr> themes;
  for (const std::string& id : ids) {
    for (const ThemePtr& theme : ListThemeData) {
      if (theme->id == id) themes.push_back(theme);
    }
  }
  return themes;
}

ThemeManager::ThemePtr ThemeManager::GetComingSoonTheme() {
  return GetThemeItemData(THEME_COMING_SOON);
}

// NotAvailable hides a theme even from a player who owns it. Otherwise ownership is enough, so a
// theme later disabled stays visible to its owners.
bool ThemeManager::IsThemeVisible(const ThemeItemData& theme) {
  if (theme.unlockType == ItemUnlockType::NotAvailable) return false;
  return theme.enabled || IsThemeUnlocked(theme.id);
}

std::shared_ptr<const ThemeComponentImage> ThemeManager::GetThemeImageData(ComponentIdImage) {
  return nullptr;
}

// The UnlockAllItems setting at 1 makes every id count as owned, catalogued or not, which also
// leaves no candidates for the random picks and no theme notifications. Otherwise the flag is read
// per id, for example under "itemUnlocked.Winter", and an absent key means locked.
bool ThemeManager::IsThemeUnlocked(const std::string& id) {
  return SettingManager::GetInt(SettingManager::SettingName::UnlockAllItems) == 1 ||
         engine::PlayerPrefs::GetInt(THEME_UNLOCK + id, 0) == 1;
}

void ThemeManager::UnlockTheme(const std::string& themeId, const ExtraParams*) {
  if (themeId.empty()) {
    GameSystem::Log("UnlockTheme: no theme id; nothing unlocked", LogLevel::Error);
    return;
  }
  // Rewards may name a theme a content update has yet to bring; the unlock is kept for it.
  if (!GetThemeItemData(themeId)) {
    GameSystem::Log("UnlockTheme: theme " + themeId + " is not in the catalogue yet; its unlock is stored",
                    LogLevel::Warning);
  }
  engine::PlayerPrefs::SetInt(THEME_UNLOCK + themeId, 1);
  engine::PlayerPrefs::Save();
}

// Unlike the overload with extra parameters, this one refuses ids the catalogue lacks. The
// explicit nullptr selects that other overload, which does the storing.
void ThemeManager::UnlockTheme(const std::string& themeId) {
  const ThemePtr theme = GetThemeItemData(themeId);
  if (!theme) {
    GameSystem::Log("UnlockTheme: theme " + themeId + " is not in the catalogue; nothing unlocked", LogLevel::Warning);
    return;
  }
  UnlockTheme(theme->id, nullptr);
}

void ThemeManager::UnlockTheme(const std::vector<std::string>& themeIds) {
  for (const std::string& id : themeIds) UnlockTheme(id);
}

// Stores unlocks even for ids not yet in the catalogue, whereas UnlockTheme with a list of ids
// drops those.
void ThemeManager::UnlockThemes(const std::vector<std::string>& themeIds, const ExtraParams* extraParams) {
  for (const std::string& id : themeIds) UnlockTheme(id, extraParams);
  engine::PlayerPrefs::Save();
}

// Sets a flag separate from ownership: the theme still counts as locked until UnlockTheme runs.
// The id need not be in the catalogue.
void ThemeManager::SetAvailableTheme(const std::string& id) {
  if (id.empty()) {
    GameSystem::Log("SetAvailableTheme: no theme id; nothing stored", LogLevel::Error);
    return;
  }
  engine::PlayerPrefs::SetInt(AVAILABLE_NEW_REWARD_THEME + id, 1);
  engine::PlayerPrefs::Save();
}

bool ThemeManager::IsAvailableTheme(const std::string& id) {
  return engine::PlayerPrefs::GetInt(AVAILABLE_NEW_REWARD_THEME + id, 0) == 1;
}

int ThemeManager::CountNotificationTheme() {
  int count = 0;
  for (const ThemePtr& theme : ListThemeData) {
    // An owned theme is news no more, whatever its kind.
    if (IsThemeUnlocked(theme->id)) continue;
    if (ShopManager::CheckNotification(*theme)) ++count;
  }
  return count;
}

bool ThemeManager::IsEnableThemeButton() {
  // The default theme does not count, so the button needs at least one other theme that is visible
  // or newly won.
  const bool anotherTheme = std::any_of(ListThemeData.begin(), ListThemeData.end(), [](const ThemePtr& theme) {
    return theme->id != THEME_DEFAULT && (IsThemeVisible(*theme) || IsAvailableTheme(theme->id));
  });
  if (!anotherTheme) return false;
  // The introduction count must be below the result count: 2 against 3 passes, while 3 against 3,
  // or 0 against 0 before any song, hides the button.
  if (TrackCounter::GetCounter(ThemeButtonCounter::song_introduce_skin) >=
      TrackCounter::GetCounter(ThemeButtonCounter::song_result)) {
    return false;
  }
  return engine::PlayerPrefs::GetInt(kSkinsTutorialPassed, 0) == 1;
}

// Built afresh for each request, so a theme unlocked since the last one is no longer offered.
std::vector<ThemeManager::ThemePtr> ThemeManager::RandomCandidates() {
  std::vector<ThemePtr> candidates;
  for (const ThemePtr& theme : ListThemeData) {
    if (theme->id != THEME_DEFAULT && !IsThemeUnlocked(theme->id)) candidates.push_back(theme);
  }
  return candidates;
}

ThemeManager::ThemePtr ThemeManager::GetRandomThemeForEvent() {
  const std::vector<ThemePtr> candidates = RandomCandidates();
  if (candidates.empty()) return nullptr;
  // The index needs Range to leave out its upper bound: with 3 candidates the valid indices are 0
  // to 2.
  return candidates[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
}

// Each pick is an independent draw, so themes can repeat; a single candidate fills all 20 places.
// With no candidates the list comes back empty, and that early return also keeps the loop from
// indexing an empty vector.
std::vector<ThemeManager::ThemePtr> ThemeManager::GetListRandomThemeForEvent() {
  const std::vector<ThemePtr> candidates = RandomCandidates();
  std::vector<ThemePtr> picks;
  if (candidates.empty()) return picks;
  while (picks.size() < static_cast<size_t>(kRandomThemeListSize)) {
    picks.push_back(candidates[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))]);
  }
  return picks;
}
