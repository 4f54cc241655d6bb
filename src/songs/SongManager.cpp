/*
 * Builds the song catalogue at launch and then serves categories, selection, unlocking, badges,
 * loading for play, the tutorial and imports. Initialize starts a routine that reads the built-in
 * list and hands it to BuildCatalogue, which files the songs, applies a remote control that is
 * ready and starts loading the current song. The lists share SongRef records, so a change to one
 * song shows wherever it is held. Unlocks, progress and suggestions live in PlayerPrefs under a
 * prefix plus the song id. Loading takes the chart first and the audio second, downloading what
 * the device lacks.
 */
#include "songs/SongManager.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/io/DisplayPath.h"
#include "engine/io/Files.h"
#include "engine/json/JsonRecord.h"
#include "engine/resources/Resources.h"
#include "engine/routine/Routine.h"
#include "engine/routine/Waits.h"
#include "engine/storage/Paths.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/system/Random.h"
#include "run/tuning/GameplaySceneTesterSetting.h"
#include "services/AnalyticsManager.h"
#include "services/TrackCounter.h"
#include "shell/DeepLinkManager.h"
#include "shell/GameSystem.h"
#include "shell/RemoteConfig.h"
#include "shell/SettingManager.h"
#include "songs/DownloadManager.h"
#include "songs/PreviewManager.h"
#include "songs/SongDocuments.h"
#include "songs/ThumbnailSongData.h"
#include "track/chart/SongSource.h"
#include "track/chart/Wexo_MidiLoader.h"
#include "ui/base/NotificationCount.h"

namespace {

using Setting = SettingManager::SettingName;

bool UnlockAll() {
  return SettingManager::GetBool(Setting::UnlockAllSongs);
}

// For these words the stored value is a progress count to compare with the price; for the others a
// value above 0 means unlocked.
bool IsAdWord(const std::string& word) {
  return word == "Ads" || word == "RoomReward" || word == "Event";
}

void SortByIndex(std::vector<SongRef>& songs) {
  // Stable, so songs with equal indices keep their present order relative to each other.
  std::stable_sort(songs.begin(), songs.end(), [](const SongRef& a, const SongRef& b) { return a->index < b->index; });
}

bool HasId(const std::vector<SongRef>& songs, const std::string& id) {
  return std::any_of(songs.begin(), songs.end(), [&id](const SongRef& s) { return s->id == id; });
}

// Moves the records out, so the caller's vector must not be read for song data afterwards.
std::vector<SongRef> MakeRefs(std::vector<SongInfo>& records) {
  std::vector<SongRef> refs;
  refs.reserve(records.size());
  for (SongInfo& record : records) refs.push_back(std::make_shared<SongInfo>(std::move(record)));
  return refs;
}

Wexo_MidiLoader::SongChart ChartOf(const SongInfo& song) {
  return {song.id, song.name, song.fileData};
}

std::string LowerAscii(std::string text) {
  // std::tolower is undefined for negative values other than EOF, which a plain char can hold; the
  // cast avoids them.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// An FNV-1a hash of the path's bytes, printed as eight hex digits with leading zeros. The same
// path gives the same tag on each run, which keeps an imported song's id stable; the unsigned
// multiplication simply wraps at 32 bits.
std::string PathTag(const std::string& path) {
  std::uint32_t hash = 2166136261u;
  for (unsigned char c : path) {
    hash ^= c;
    hash *= 16777619u;
  }
  // Eight digits and the terminating zero.
  char text[9];
  std::snprintf(text, sizeof text, "%08x", hash);
  return text;
}

constexpr std::size_t kMaxChartBytes = Wexo_MidiLoader::kMaxChartBytes;

// What is kept of the imported songs between launches.
struct LocalSongsDocument {
  std::vector<SongInfo> songs;
  static constexpr auto jsonFields = std::make_tuple(engine::JsonField("songs", &LocalSongsDocument::songs));
};

std::string LocalSongsPath() {
  return engine::Files::Combine(engine::Paths::persistentDataPath(), SongManager::LocalSongsFile);
}

engine::Routine ReadSongListRoutine() {
  auto request = engine::Resources::LoadTextAsync("Json/SongData_Config");
  while (!request->isDone()) co_await engine::NextFrame();
  if (!request->text()) {
    // An empty catalogue is built all the same, so that isInitialized is set and the launch can
    // reach isReady without songs.
    SongManager::BuildCatalogue(JsonSongData{});
    engine::Log::Error("Can not read the built-in song list \"SongData_Config\"; the catalogue is empty");
    co_return;
  }
  JsonSongData data;
  if (!engine::FromJsonText(*request->text(), data, "SongData_Config")) {
    engine::Log::Error("The built-in song list \"SongData_Config\" is not a song list; the catalogue is empty");
    // A fresh record drops whatever the failed parse may have filled in.
    data = JsonSongData{};
  }
  SongManager::BuildCatalogue(std::move(data));
}

void HideDownload() {
  if (SongManager::hooks->hideDownload) SongManager::hooks->hideDownload();
}

// Without a song player (the launch, before the gameplay scene) the catalogue fetches the audio
// itself, under the player's request id, so the scene's player later finds it in place.
void DownloadAudioWithoutPlayer(const SongRef& song, const SongManager::Completion& onComplete) {
  const std::optional<std::string> path = DownloadManager::GetAudioPath(song->id);
  if (!path) {
    if (onComplete) onComplete(false);
    HideDownload();
    return;
  }
  GameSystem::Log("No song player yet; downloading the audio of " + song->id, LogLevel::Debug);
  DownloadManager::DownloadAudio(song->fileAudio, *path, "songDownload." + song->id,
                                 [onComplete](const SongAudioClipPtr& clip) {
                                   if (onComplete) onComplete(clip != nullptr);
                                   if (!clip) HideDownload();
                                 });
}

}  // namespace

SongSource SongManager::ToSongSource(const SongInfo& song) {
  SongSource source;
  source.id = song.id;
  source.name = song.name;
  source.fileData = song.fileData;
  source.offlineData = song.offlineData;
  source.fileAudio = song.fileAudio;
  source.filePreview = song.filePreview;
  source.isLocal = song.isLocal;
  source.offlineAudio = song.offlineAudio;
  source.firstDelayTime = song.firstDelayTime;
  // Judged by id against the player's own list and not by the record's isLocal flag, which a song
  // list can set as well.
  source.imported = std::any_of(SongManager::LocalSongs->begin(), SongManager::LocalSongs->end(),
                                [&](const SongRef& local) { return local && local->id == song.id; });
  return source;
}

// Only starts the work: the catalogue is usable once ReadSongListRoutine has reached
// BuildCatalogue and isInitialized is true. Further calls return at once, during the read as well
// as after it.
void SongManager::Initialize() {
  if (isInitialized) {
    GameSystem::Log("Song already initialized.", LogLevel::Debug);
    return;
  }
  if (initializing) {
    // A second call while the first read runs waits for that one.
    GameSystem::Log("Song already initialized.", LogLevel::Debug);
    return;
  }
  initializing = true;
  // Looks up currentSong at each call, so the answer follows later song changes; nullopt means
  // there is no current song.
  SongSource::currentProvider = []() -> std::optional<SongSource> {
    if (!currentSong) return std::nullopt;
    return ToSongSource(*currentSong);
  };
  GameplaySceneTesterSetting::currentSongSource = []() -> std::optional<GameplaySceneTesterSetting::CurrentSong> {
    if (!currentSong) return std::nullopt;
    return GameplaySceneTesterSetting::CurrentSong{currentSong->id, static_cast<int>(currentSong->firstDelayTime)};
  };
  // Without an active GameSystem to carry the routine it runs globally, so the read does not
  // depend on that component.
  if (GameSystem* core = GameSystem::Instance.Get(); core && core->isActiveAndEnabled()) {
    engine::StartRoutine(core, ReadSongListRoutine());
  } else {
    engine::StartGlobalRoutine(ReadSongListRoutine());
  }
  GameSystem::LogCheckpoint("SongManager.Initialize");
}

// The order matters. Categories are filed before the control sorts and extends them, imported
// songs are read before LoadCurrentSong looks up a saved id, and isInitialized is set before
// LoadSongAtStartUp, which returns at once without it.
void SongManager::BuildCatalogue(JsonSongData data) {
  ListSongData = MakeRefs(data.listSongs);
  TutorialSongs = MakeRefs(data.tutorialSongs);
  TestSongs = MakeRefs(data.testSongs);
  CATEGORY_DEFAULT = data.defaultCategory;
  CATEGORY_TEST = data.testCategory;
  CATEGORY_LOCAL = data.localCategory;
  if (ListSongData.empty()) GameSystem::Log("The song list holds no song", LogLevel::Error);
  // Sorted before filing, so that the reward list and the categories follow the same order.
  SortByIndex(ListSongData);
  ListRewardSongData.clear();
  for (const SongRef& song : ListSongData) {
    if (song->unlockType == "RoomReward") ListRewardSongData.push_back(song);
  }
  ListSongDataByCategories.clear();
  _listCategories.clear();
  FileIntoCategories(ListSongData);
  FileIntoCategories(TutorialSongs);
  RebuildCategoryTabs();
  LoadLocalSongs();

  if (songControlApplied) {
    engine::Log::Info("Song control already applied");
  } else if (RemoteConfig::IsReady) {
    ApplySongControl(RemoteConfig::GetStringConfig("song_control"));
  } else if (GameSystem::IsEditor()) {
    // In the editor the default control stands in while the remote values are not ready.
    ApplySongControl(RemoteConfig::LoadDefaultSongControl());
  }
  CountNotificationNewSong();
  LoadCurrentSong();
  LoadThumbnailSongItemData();
  isInitialized = true;
  initializing = false;
  LoadSongAtStartUp();
}

void SongManager::FileIntoCategories(const std::vector<SongRef>& songs) {
  for (const SongRef& song : songs) {
    auto found = ListSongDataByCategories.find(song->category);
    if (found == ListSongDataByCategories.end()) {
      found = ListSongDataByCategories.emplace(song->category, std::vector<SongRef>{}).first;
      _listCategories.push_back(song->category);
    }
    std::vector<SongRef>& list = found->second;
    // Filing may run again over songs already filed, as UpdateListSong does; those are recognised
    // by pointer and stay where they are.
    if (std::find(list.begin(), list.end(), song) != list.end()) continue;
    if (song->isForceUpdateIndex) {
      // The place must lie inside the list or right at its end. With 3 songs filed, places 0 to 3
      // are inserted, while 4 or -1 is appended with a warning. The result therefore depends on
      // how many songs were filed before this one.
      if (song->index < 0 || static_cast<size_t>(song->index) > list.size()) {
        GameSystem::Log(engine::Format("Song {0} asks for place {1} of {2} in \"{3}\"; appended", song->id, song->index,
                                       list.size(), song->category),
                        LogLevel::Warning);
        list.push_back(song);
      } else {
        list.insert(list.begin() + song->index, song);
      }
    } else {
      list.push_back(song);
    }
  }
}

void SongManager::RebuildCategoryTabs() {
  // Created names stay in creation order; the test and local tabs close the list once each.
  std::vector<std::string> ordered;
  for (const std::string& name : _listCategories) {
    if (std::find(ordered.begin(), ordered.end(), name) == ordered.end()) ordered.push_back(name);
  }
  // A name already present keeps its place: Vidovi, Test, Vidovi becomes Vidovi, Test, Local.
  for (const std::string& name : {CATEGORY_TEST.value(), CATEGORY_LOCAL.value()}) {
    if (std::find(ordered.begin(), ordered.end(), name) == ordered.end()) ordered.push_back(name);
  }
  _listCategories = std::move(ordered);
  _listCategoriesCombined.value() = {CATEGORY_ALL, CATEGORY_TEST, CATEGORY_LOCAL};
}

// New songs come first, then switches, overrides and placement, so the later steps also reach
// songs that the same document adds. The document applies only to builds listed in its versions.
// Empty text or an unlisted build returns before songControlApplied is set, so BuildCatalogue may
// still apply a control later.
void SongManager::ApplySongControl(const std::string& text) {
  engine::Log::Warning("ApplySongControl:" + text);
  if (text.empty()) return;
  try {
    auto parsed = engine::ParseJson(text, "song_control");
    if (!parsed) throw std::runtime_error("not valid JSON");
    if (parsed->is_null()) throw std::runtime_error("no document");
    ListSongControl control;
    if (!engine::FromJson(*parsed, control, "song_control")) throw std::runtime_error("not a song control");

    if (!control.versions) GameSystem::Log("ApplySongControl:No versions", LogLevel::Debug);
    const int build = GameSystem::currentVersion;
    if (!control.versions ||
        std::find(control.versions->begin(), control.versions->end(), build) == control.versions->end()) {
      GameSystem::Log(engine::Format("Skip ApplySongControl due to version is not supported:{0}", build),
                      LogLevel::Warning);
      return;
    }

    std::vector<std::string> touched;
    for (SongInfo& record : control.newSongs) {
      // A known id is skipped, so this list cannot replace a song; changes to existing songs go
      // through control.songs.
      if (HasId(ListSongData, record.id)) continue;
      auto song = std::make_shared<SongInfo>(std::move(record));
      song->isNewSong = true;
      ListSongData.push_back(song);
      const std::vector<SongRef>* found = GetListSongByCategory(song->category);
      if (!found || HasId(*found, song->id)) continue;
      ListSongDataByCategories[song->category].push_back(song);
      // Remembers which categories received a song, so that only those are sorted again, and once
      // each.
      if (std::find(touched.begin(), touched.end(), song->category) == touched.end()) touched.push_back(song->category);
    }
    if (!touched.empty()) {
      for (const std::string& name : touched) SortByIndex(ListSongDataByCategories[name]);
      SortByIndex(ListSongData);
    }

    for (const std::string& id : control.enabledSongs) {
      for (const SongRef& song : ListSongData) {
        if (song->id == id) song->enabled = true;
      }
    }
    for (const std::string& id : control.disabledSongs) {
      for (const SongRef& song : ListSongData) {
        if (song->id == id) song->enabled = false;
      }
    }

    for (const SongInfo& record : control.songs) {
      for (const SongRef& song : ListSongData) {
        if (song->id != record.id) continue;
        // Only a known word is taken over, and the price goes with it: a misspelt type leaves both
        // as they were.
        if (!record.unlockType.empty() &&
            std::find(UnlockTypes.begin(), UnlockTypes.end(), record.unlockType) != UnlockTypes.end()) {
          song->unlockType = record.unlockType;
          song->price = record.price;
        }
        if (!record.fileAudio.empty()) {
          song->fileAudio = record.fileAudio;
          // Goes with the file name, because it decides whether the new file needs a download. The
          // chart below follows the same rule.
          song->offlineAudio = record.offlineAudio;
          GameSystem::Log(song->id + " : overwrite file audio = " + record.fileAudio +
                              " offline = " + (record.offlineAudio ? "True" : "False"),
                          LogLevel::Debug);
        }
        if (!record.fileData.empty()) {
          song->fileData = record.fileData;
          song->offlineData = record.offlineData;
          GameSystem::Log(song->id + " : overwrite file data = " + record.fileData +
                              " offline = " + (record.offlineData ? "True" : "False"),
                          LogLevel::Debug);
        }
        if (!record.filePreview.empty()) song->filePreview = record.filePreview;
        if (!record.level.empty() &&
            std::find(DifficultyLevels.begin(), DifficultyLevels.end(), record.level) != DifficultyLevels.end()) {
          song->level = record.level;
        }
      }
    }

    // Removes songs in the order of the ids, so the block put back follows the control's order: A,
    // B, C, D with topOrder C, A becomes C, A, B, D. Unknown ids are skipped, and a repeated id is
    // found only the first time.
    auto takeOut = [](const std::vector<std::string>& ids) {
      std::vector<SongRef> taken;
      for (const std::string& id : ids) {
        auto it =
            std::find_if(ListSongData.begin(), ListSongData.end(), [&id](const SongRef& s) { return s->id == id; });
        if (it == ListSongData.end()) continue;
        taken.push_back(*it);
        ListSongData.erase(it);
      }
      return taken;
    };
    std::vector<SongRef> top = takeOut(control.topOrder);
    ListSongData.insert(ListSongData.begin(), top.begin(), top.end());
    std::vector<SongRef> bottom = takeOut(control.bottomOrder);
    ListSongData.insert(ListSongData.end(), bottom.begin(), bottom.end());

    // Indices are renumbered to the new places before the category lists are sorted by them; that
    // is how the placement reaches the categories.
    for (size_t i = 0; i < ListSongData.size(); ++i) ListSongData[i]->index = static_cast<int>(i);
    for (auto& [name, list] : ListSongDataByCategories) {
      if (name != CATEGORY_TEST && name != CATEGORY_LOCAL) SortByIndex(list);
    }
  } catch (const std::exception& e) {
    // Unlike the early returns above, a failed document goes on from here and still counts as
    // applied.
    GameSystem::Log(std::string("ApplySongControl error:") + e.what(), LogLevel::Debug);
  }
  CountNotificationNewSong();
  songControlApplied = true;
}

// The catalogue wins over an imported song with the same id. Tutorial and test songs are not
// searched, so an id that stands only there gives null.
SongRef SongManager::GetSongById(const std::string& id) {
  for (const SongRef& song : ListSongData) {
    if (song->id == id) return song;
  }
  for (const SongRef& song : LocalSongs) {
    if (song->id == id) return song;
  }
  return nullptr;
}

SongRef SongManager::GetFirstSong() {
  return ListSongData.empty() ? nullptr : ListSongData.front();
}

// Falls back to the first song without making it current. With an empty catalogue the result is
// still null, so callers have to check it.
SongRef SongManager::GetCurrentSongNotNull() {
  if (currentSong) {
    GameSystem::Log("Current song = " + currentSong->name, LogLevel::Warning);
    return currentSong;
  }
  SongRef first = GetFirstSong();
  GameSystem::Log("Current song is null, return first song on the list " + (first ? first->name : std::string()),
                  LogLevel::Debug);
  return first;
}

// Returns a pointer to the live list, or null for an unknown category. It must not be kept across
// a rebuild of the catalogue, which clears the category map. The test and local names lead to
// their own lists even if the map has an entry of that name.
const std::vector<SongRef>* SongManager::GetListSongByCategory(const std::string& category) {
  if (category == CATEGORY_TEST) return &TestSongs.value();
  if (category == CATEGORY_LOCAL) return &LocalSongs.value();
  if (category == CATEGORY_ALL) return &ListSongData.value();
  auto found = ListSongDataByCategories.find(category);
  return found == ListSongDataByCategories.end() ? nullptr : &found->second;
}

const std::vector<std::string>& SongManager::GetListSongCategory() {
  return SettingManager::GetBool(Setting::ShowSongCategories) ? _listCategories.value()
                                                              : _listCategoriesCombined.value();
}

// Searches the tabs now on show, in order, so the answer depends on the setting: with combined
// tabs a catalogue song is looked for under CATEGORY_ALL first. A song found nowhere gives the
// first tab.
std::string SongManager::GetCategoryBySong(const std::string& songId) {
  const auto& tabs = GetListSongCategory();
  for (const std::string& tab : tabs) {
    const auto* list = GetListSongByCategory(tab);
    if (list && HasId(*list, songId)) return tab;
  }
  return tabs.empty() ? std::string() : tabs.front();
}

std::vector<SongRef> SongManager::GetNewSongs() {
  std::vector<SongRef> found;
  for (const SongRef& song : ListSongData) {
    if (song->isNewSong) found.push_back(song);
  }
  return found;
}

int SongManager::GetFirstIndex() {
  return ListSongData.empty() ? 0 : ListSongData.front()->index;
}

std::optional<std::string> SongManager::GetThumbnailSongName(const SongInfo& song) {
  auto found = listThumbnailSong.find(song.id);
  if (found == listThumbnailSong.end()) return std::nullopt;
  return found->second;
}

// A null song clears the current one and listeners are still told, but the stored id stays. With
// isSaveLocal the id is stored before the event, so listeners already read the new one.
void SongManager::SetCurrentSong(const SongRef& song, bool isSaveLocal) {
  GameSystem::Log("Song manager current song = " + (song ? song->id : std::string()), LogLevel::Warning);
  currentSong = song;
  if (isSaveLocal && song) {
    engine::PlayerPrefs::SetString(KEY_CURRENT_SONG, song->id);
    engine::PlayerPrefs::Save();
  }
  OnSongChanged.Invoke();
}

// Uses a key of its own, which SetCurrentSong does not touch.
void SongManager::SaveNormalCurrentSong(const SongInfo& song) {
  engine::PlayerPrefs::SetString(KEY_CURRENT_NORMAL_SONG, song.id);
  engine::PlayerPrefs::Save();
}

SongRef SongManager::GetNormalCurrentSong() {
  std::string id = engine::PlayerPrefs::GetString(KEY_CURRENT_NORMAL_SONG, "");
  // With nothing stored the current song stands in; an id that has left the lists gives null.
  if (id.empty() && currentSong) id = currentSong->id;
  return GetSongById(id);
}

void SongManager::SelectSong(const SongRef& song) {
  currentlySelectedSong = song;
  OnSongSelected.Invoke(song);
  // With showError false a missing network stays quiet, since the player chose a song and did not
  // ask for a download.
  PreviewManager::RequestPreview(song, false);
}

void SongManager::SelectSong(const SongRef& song, const std::string& category) {
  GameSystem::Log("SelectSong: " + category + " = " + (song ? song->id : std::string()), LogLevel::Debug);
  // Recorded before SelectSong raises its event, so listeners already find the song under its
  // category.
  SetSelectedSongByCategory(song, category);
  SelectSong(song);
}

void SongManager::SetSelectedSongByCategory(const SongRef& song, const std::string& category) {
  selectedSongsByCategory[category] = song;
}

SongRef SongManager::GetSelectedSongByCategory(const std::string& category) {
  auto found = selectedSongsByCategory.find(category);
  return found == selectedSongsByCategory.end() ? nullptr : found->second;
}

void SongManager::PreviewSelectedSong() {
  if (currentlySelectedSong) PreviewManager::RequestPreview(currentlySelectedSong, false);
}

void SongManager::ReselectCurrentSong() {
  if (currentlySelectedSong) {
    SelectSong(currentlySelectedSong);
    return;
  }
  GameSystem::Log("currently selected song is null", LogLevel::Error);
  SelectSong(GetCurrentSongNotNull());
}

// Reads the stored value by one of three rules: a completed unlock needs any value above 0,
// progress under an ad word needs the price, and another word needs any value above 0.
bool SongManager::IsSongUnlocked(const SongInfo& song) {
  if (UnlockAll()) return true;
  const int stored = engine::PlayerPrefs::GetInt(KEY_SONG_UNLOCKED + song.id, 0);
  // A completed unlock holds whatever the song's word has become since.
  if (engine::PlayerPrefs::HasKey(KEY_SONG_UNLOCKED_BY + song.id)) return stored > 0;
  // Otherwise the value means what the word it was written under says (the current word for
  // values stored before the word was kept).
  const std::string word = engine::PlayerPrefs::HasKey(KEY_SONG_PROGRESS_WORD + song.id)
                               ? engine::PlayerPrefs::GetString(KEY_SONG_PROGRESS_WORD + song.id, song.unlockType)
                               : song.unlockType;
  // An "Ads" song with price 3 is locked at a stored 2 and unlocked at 3. If its word becomes
  // "Currency" before the unlock is completed, the count no longer unlocks it, though it is above
  // 0.
  if (IsAdWord(word)) return IsAdWord(song.unlockType) && stored >= song.price;
  return stored > 0;
}

void SongManager::UnlockSong(const SongRef& song, bool sendAnalytics, bool invokeEvent,
                             const std::map<std::string, std::string>* extraParams) {
  if (!song) return;
  // Raised before anything is stored, so a listener that asks IsSongUnlocked still gets the
  // earlier state.
  if (invokeEvent) OnSongUnlocked.Invoke(song);
  // Stores the full price and at least 1, which satisfies both readings in IsSongUnlocked: price 3
  // stores 3, price 0 stores 1.
  engine::PlayerPrefs::SetInt(KEY_SONG_UNLOCKED + song->id, song->price > 1 ? song->price : 1);
  engine::PlayerPrefs::SetString(KEY_SONG_UNLOCKED_BY + song->id, song->unlockType);
  // Drops an earlier way of unlocking, such as "Temporary", so that one remains only if
  // extraParams names it now.
  engine::PlayerPrefs::DeleteKey(KEY_SONG_UNLOCK_TYPE + song->id);
  if (extraParams) {
    auto found = extraParams->find("unlockType");
    if (found != extraParams->end()) engine::PlayerPrefs::SetString(KEY_SONG_UNLOCK_TYPE + song->id, found->second);
  }
  engine::PlayerPrefs::Save();
  if (!sendAnalytics) return;
  AnalyticsManager::SongUnlock(*song);
  const int count = TrackCounter::GetCounter(SongEvent::song_unlock);
  if (count == 1) AnalyticsManager::SendFnSongEvent(FnEvent::fn_song_unlock_1, song.get());
  if (count == 2) AnalyticsManager::SendFnSongEvent(FnEvent::fn_song_unlock_2, song.get());
}

void SongManager::UnLockSongById(const std::string& songId) {
  SongRef song = GetSongById(songId);
  if (!song) {
    GameSystem::Log("UnLockSongById: no song " + songId, LogLevel::Error);
    return;
  }
  UnlockSong(song, true, true);
}

void SongManager::UnlockRewardSong(const SongRef& song, const std::string& eventId) {
  // Event 42 is stored as "EventReward_42", which GetUnlockType takes apart again.
  const std::map<std::string, std::string> extra{{"unlockType", "EventReward_" + eventId}};
  UnlockSong(song, true, true, &extra);
}

// Gives the way of unlocking and, for event rewards, the event's id. A stored "EventReward_42"
// gives "EventReward" and "42"; "Temporary" gives itself and no id; nothing stored gives the
// song's own type.
std::pair<std::string, std::optional<std::string>> SongManager::GetUnlockType(const SongInfo& song) {
  const std::string stored = engine::PlayerPrefs::GetString(KEY_SONG_UNLOCK_TYPE + song.id, "");
  if (stored.empty()) return {song.unlockType, std::nullopt};
  const std::string marker = "EventReward_";
  if (stored.find(marker) == std::string::npos) return {stored, std::nullopt};
  std::string eventId = stored;
  // Each pass removes one marker and shortens the text, so the loop ends when none is left.
  for (size_t at; (at = eventId.find(marker)) != std::string::npos;) eventId.erase(at, marker.size());
  return {"EventReward", eventId};
}

// Records only the way of unlocking. The unlock value stays as it is, so IsSongUnlocked does not
// change its answer through this call.
void SongManager::SetTemporaryUnlock(const SongInfo& song) {
  engine::PlayerPrefs::SetString(KEY_SONG_UNLOCK_TYPE + song.id, "Temporary");
  engine::PlayerPrefs::Save();
}

int SongManager::GetUnlockProgress(const std::string& songId) {
  return engine::PlayerPrefs::GetInt(KEY_SONG_UNLOCKED + songId, 0);
}

void SongManager::SetUnlockProgress(const std::string& songId, int progress) {
  engine::PlayerPrefs::SetInt(KEY_SONG_UNLOCKED + songId, progress);
  if (SongRef song = GetSongById(songId)) {
    // Kept beside the count so that IsSongUnlocked reads it by the rule it was earned under, even
    // if the song's type changes later. For an id in neither list only the count is written.
    engine::PlayerPrefs::SetString(KEY_SONG_PROGRESS_WORD + songId, song->unlockType);
  }
  engine::PlayerPrefs::Save();
}

// A disabled song stays visible once the player has a stake in it: an unlock, an available reward
// or event, or some progress.
bool SongManager::IsSongVisible(const SongInfo& song) {
  return song.enabled || IsSongUnlocked(song) || IsSongRewardAvailable(song) || IsSongEventAvailable(song) ||
         GetUnlockProgress(song.id) > 0 || UnlockAll();
}

namespace {
std::string SpecialKey(SongManager::SpecialSongType type, const std::string& songId) {
  return (type == SongManager::SpecialSongType::REWARD_SONG ? SongManager::KEY_REWARD_SONG_AVAILABLE
                                                            : SongManager::KEY_EVENT_SONG_AVAILABLE) +
         songId;
}
}  // namespace

// Available is not unlocked: the mark makes a reward or event song visible and gives it a badge,
// but leaves the unlock value alone.
void SongManager::SetAvailableSpecialSong(SpecialSongType type, const std::string& songId) {
  engine::PlayerPrefs::SetInt(SpecialKey(type, songId), 1);
  engine::PlayerPrefs::Save();
}

bool SongManager::IsSpecialSongAvailable(SpecialSongType type, const std::string& songId) {
  return engine::PlayerPrefs::GetInt(SpecialKey(type, songId), 0) == 1;
}

// Only these two types can be special; the others give false without a look at the preferences.
bool SongManager::IsSpecialSongAvailable(const SongInfo& song) {
  if (song.unlockType == "Event") return IsSpecialSongAvailable(SpecialSongType::EVENT_SONG, song.id);
  if (song.unlockType == "RoomReward") return IsSpecialSongAvailable(SpecialSongType::REWARD_SONG, song.id);
  return false;
}

bool SongManager::IsSongRewardAvailable(const SongInfo& song) {
  return song.unlockType == "RoomReward" && IsSpecialSongAvailable(SpecialSongType::REWARD_SONG, song.id);
}

bool SongManager::IsSongEventAvailable(const SongInfo& song) {
  return song.unlockType == "Event" && IsSpecialSongAvailable(SpecialSongType::EVENT_SONG, song.id);
}

bool SongManager::IsEventSongAvailable(const std::string& songId) {
  return IsSpecialSongAvailable(SpecialSongType::EVENT_SONG, songId);
}

void SongManager::SetCollectedNewRewardSong(bool collected) {
  engine::PlayerPrefs::SetInt(KEY_NEW_REWARD_SONG, collected ? 1 : 0);
  engine::PlayerPrefs::Save();
}

bool SongManager::IsCollectedNewRewardSong() {
  return engine::PlayerPrefs::GetInt(KEY_NEW_REWARD_SONG, 0) == 1;
}

namespace {
bool HasBadge(const SongInfo& song) {
  // A cleared notification wins over both reasons for a badge. Otherwise a new song needs to be
  // enabled, while an available reward or event song has its badge even when disabled.
  if (NotificationCount::IsNotificationCleared(NotificationType::NewSongs, song.id)) return false;
  return (song.enabled && song.isNewSong) || SongManager::IsSpecialSongAvailable(song);
}
}  // namespace

int SongManager::CountNotificationNewSong() {
  // Written before the update call below, so that the new total is in place when the notifications
  // refresh.
  totalNewSong = static_cast<int>(
      std::count_if(ListSongData.begin(), ListSongData.end(), [](const SongRef& s) { return HasBadge(*s); }));
  NotificationCount::UpdateByNotificationType(NotificationType::NewSongs);
  return totalNewSong;
}

int SongManager::GetNumberNotificationByCategory(const std::string& category) {
  const auto* list = GetListSongByCategory(category);
  if (!list) return 0;
  return static_cast<int>(std::count_if(
      list->begin(), list->end(), [&category](const SongRef& s) { return HasBadge(*s) && s->category == category; }));
}

// The setting is the one switch: the run rules and the song player read the same value.
bool SongManager::IsEndlessMode() {
  return GameplaySceneTesterSetting::IsEndlessMode();
}

void SongManager::SetEndlessMode(bool on) {
  GameplaySceneTesterSetting::SetIsEndlessMode(on);
}

// Chooses in this order: a playable deep-link song, the tutorial song while the tutorial is not
// passed, the song saved last, the first song. The old choice is cleared first, so a later call
// from UpdateListSong follows the same rules.
void SongManager::LoadCurrentSong() {
  currentSong.reset();
  bool fromDeepLink = false;
  const std::string linked = DeepLinkManager::GetDeepLinkSongId();
  if (!linked.empty()) {
    SongRef song = GetSongById(linked);
    if (song && song->IsPlayable()) {
      currentSong = song;
      fromDeepLink = true;
    } else if (song) {
      // A link must not play a song the player has not unlocked.
      GameSystem::Log("Deep-link song " + linked + " is locked; not made current", LogLevel::Warning);
    }
  }
  if (!fromDeepLink) {
    if (!ListSongData.empty() && engine::PlayerPrefs::HasKey(KEY_CURRENT_SONG)) {
      // A saved id that has left the lists gives null, and the first song takes over below.
      currentSong = GetSongById(engine::PlayerPrefs::GetString(KEY_CURRENT_SONG, ""));
    }
    SortByIndex(ListSongData);
    // Overrides the saved song if there is a tutorial song at TutorialSongIndex. The false only
    // leaves out the loading, which LoadSongAtStartUp does at launch.
    if (!SettingManager::GetBool(Setting::TutorialPassed)) LoadTutorialSong(false);
    if (!currentSong) currentSong = GetFirstSong();
  }
  if (currentSong && !isTutorial) SelectedCategory = currentSong->category;
  AnalyticsManager::songInfo = currentSong;
  // Raised again when UpdateListSong adds songs, so listeners must expect more than one call.
  OnLoadCompleted.Invoke();
  GameSystem::Log("SongDataManager.OnInitialized:" + (currentSong ? currentSong->id : std::string()), LogLevel::Debug);
}

void SongManager::LoadThumbnailSongItemData() {
  auto table = engine::Resources::LoadAssetShared<ListThumbnailSongItemView>("ThumbnailSongData");
  if (!table) {
    engine::Log::Error("Can not load ThumbnailSongData");
    return;
  }
  for (const ThumbnailSongData& record : table->listThumbnailSongData) {
    // emplace keeps the first entry, so a later record with the same id is ignored.
    listThumbnailSong.emplace(record.id, record.thumbnail);
  }
}

bool SongManager::IsDataAvailable(const SongInfo& song) {
  return song.offlineData || DownloadManager::CheckDownloadedData(song.id);
}

bool SongManager::IsAudioAvailable(const SongInfo& song) {
  return song.offlineAudio || DownloadManager::CheckDownloadedAudio(song.id);
}

// Gets the chart's bytes from one of three places, an imported song's own file, the bundled Midi
// folder or the downloaded copy, and gives them to the loader. The song must not be null; false
// means that no chart was read.
bool SongManager::ReadChart(const SongRef& song, bool invokeReadMidiFinishEventIfLoaded) {
  // The loader already holds this song, so it is called without bytes and no file is read.
  if (Wexo_MidiLoader::loadedSongId() == song->id && !song->id.empty()) {
    return Wexo_MidiLoader::LoadSongMidi(ChartOf(*song), {}, invokeReadMidiFinishEventIfLoaded);
  }
  std::optional<std::vector<unsigned char>> bytes;
  std::optional<std::string> cached;
  if (song->isLocal && engine::Files::IsFullyQualified(song->fileData)) {
    // The list's own "isLocal" is not enough: only a song the player imported names a file anywhere.
    if (std::find(LocalSongs->begin(), LocalSongs->end(), song) == LocalSongs->end()) {
      engine::Log::Error("Can not load midi file: " + song->id +
                         " is not an imported song and names a chart outside the game's folders");
      return false;
    }
    bytes = engine::Files::ReadBytes(song->fileData, kMaxChartBytes);
  } else if (song->offlineData) {
    // Only the player's own imported songs may name a file anywhere; the list's stay in Midi/.
    if (engine::Paths::SafeJoinRelative(engine::Paths::resourcesPath() + "/Midi", song->fileData)) {
      bytes = engine::Resources::LoadBytes("Midi/" + song->fileData);
    }
  } else {
    // The path is kept beyond the read, because a downloaded file that cannot be parsed is deleted
    // further down.
    cached = DownloadManager::GetDataPath(song->id);
    if (cached) bytes = engine::Files::ReadBytes(*cached, kMaxChartBytes);
  }
  if (!bytes) {
    GameSystem::Log("Can not load midi file:" + song->fileData, LogLevel::Error);
    return false;
  }
  if (!Wexo_MidiLoader::LoadSongMidi(ChartOf(*song), *bytes, invokeReadMidiFinishEventIfLoaded)) {
    GameSystem::Log("Fail to read the midi file. " + song->id, LogLevel::Error);
    // A broken download would count as downloaded for good; the next play fetches it again.
    if (cached) engine::Files::DeleteFile(*cached);
    return false;
  }
  return true;
}

// Takes the chart first and the audio second. A chart on the device is read at once and
// LoadSongAudio goes on from there; otherwise it is downloaded, and the same two steps run in the
// download's completion. Failures reach onComplete as false, and onComplete may be empty.
void SongManager::LoadSongForPlaying(const SongRef& song, Completion onComplete, bool forceLoad,
                                     bool invokeReadMidiFinishEventIfLoaded, bool reloadAfterDownload,
                                     std::function<void()> onDownloadStart) {
  // Holds its own copy of onComplete, because the original is moved into LoadSongAudio below.
  auto fail = [onComplete] {
    if (onComplete) onComplete(false);
  };
  if (!song) {
    GameSystem::Log("LoadSongForPlaying without a song", LogLevel::Error);
    return fail();
  }
  if (IsDataAvailable(*song)) {
    if (!ReadChart(song, invokeReadMidiFinishEventIfLoaded)) return fail();
    LoadSongAudio(song, std::move(onComplete), false, forceLoad, reloadAfterDownload, std::move(onDownloadStart));
    return;
  }
  if (hooks->showDownload) hooks->showDownload(song, true);
  if (onDownloadStart) onDownloadStart();
  DownloadSongData(
      song,
      [](float progress) {
        if (hooks->setDataDownloadProgress) hooks->setDataDownloadProgress(progress);
      },
      [song, onComplete, forceLoad, invokeReadMidiFinishEventIfLoaded, reloadAfterDownload](bool ok) {
        if (!ok || !ReadChart(song, invokeReadMidiFinishEventIfLoaded)) {
          HideDownload();
          if (onComplete) onComplete(false);
          return;
        }
        // The display is up and onDownloadStart has run, so true and nullptr keep LoadSongAudio
        // from doing either a second time.
        LoadSongAudio(song, onComplete, true, forceLoad, reloadAfterDownload, nullptr);
      });
}

// A null song or a refused path is reported through onComplete as well, so a waiting caller is not
// left without an answer.
void SongManager::DownloadSongData(const SongRef& song, Progress onProgress, Completion onComplete) {
  auto path = song ? DownloadManager::GetDataPath(song->id) : std::nullopt;
  if (!path) {
    if (onComplete) onComplete(false);
    return;
  }
  DownloadManager::DownloadFile(song->fileData, *path, std::move(onProgress), std::move(onComplete));
}

// Hands audio that is on the device to the song player and otherwise has it downloaded. Callers
// pass a song that is not null and whose chart has been read.
void SongManager::LoadSongAudio(const SongRef& song, Completion onComplete, bool dataDownloading, bool forceLoad,
                                bool reloadAfterDownload, std::function<void()> onDownloadStart) {
  if (IsAudioAvailable(*song)) {
    HideDownload();
    const Hooks& h = hooks.value();
    // onComplete is copied and not moved, because it is still needed below when the player does
    // not take the song.
    if (h.loadSongForPlaying && h.loadSongForPlaying(ToSongSource(*song), onComplete, forceLoad)) {
      return;
    }
    if (onComplete) {
      // No gameplay scene yet (the splash): the audio is in place, and the scene's player loads it
      // when the run asks for the song.
      onComplete(true);
    }
    return;
  }
  // After a chart download the display is already showing, so only a download that begins with the
  // audio announces itself.
  if (!dataDownloading) {
    if (hooks->showDownload) hooks->showDownload(song, false);
    if (onDownloadStart) onDownloadStart();
  }
  const Hooks& h = hooks.value();
  const bool loading = h.loadSongFromCloud && h.loadSongFromCloud(
                                                  ToSongSource(*song),
                                                  [onComplete](bool ok) {
                                                    if (onComplete) onComplete(ok);
                                                    if (!ok) HideDownload();
                                                  },
                                                  reloadAfterDownload);
  // Reached when the hook is unset or reports that it did not take the job.
  if (!loading) DownloadAudioWithoutPlayer(song, onComplete);
}

void SongManager::ShowDownloadError() {
  if (hooks->showErrorWithTranslation) hooks->showErrorWithTranslation("title_error", "message_download_song_error");
}

// Sets isReady after a failure too, so the launch does not hang on a song that cannot be loaded.
// If the current song fails, the first song of the catalogue is made current and tried once, and
// the result of that second load is ignored.
void SongManager::LoadSongAtStartUp() {
  if (!isInitialized) return;
  if (!currentSong) {
    isReady = true;
    return;
  }
  LoadSongForPlaying(
      currentSong,
      [](bool ok) {
        if (ok) {
          isReady = true;
          return;
        }
        SongRef first = GetFirstSong();
        if (!first) {
          isReady = true;
          return;
        }
        // Saved as well, so the stored choice for the next launch is this song and not the one
        // that failed.
        SetCurrentSong(first, true);
        LoadSongForPlaying(
            first, [](bool) { isReady = true; }, false, true, false, nullptr);
      },
      false, true, false, nullptr);
}

void SongManager::LoadTutorialSong(bool loadSongForPlaying) {
  // An index outside the list changes nothing, isTutorial included: with 2 tutorial songs, 0 and 1
  // are accepted and 2 is not.
  if (TutorialSongIndex < 0 || static_cast<size_t>(TutorialSongIndex) >= TutorialSongs.size()) return;
  isTutorial = true;
  currentSong = TutorialSongs[static_cast<size_t>(TutorialSongIndex)];
  AnalyticsManager::SetSongParams(ScreenLocation::home, PlayType::tutorial);
  engine::Log::Warning("SetTutorialSong: id = " + currentSong->id);
  const std::string loaded = hooks->loadedSongId ? hooks->loadedSongId() : std::string();
  // A song that the player already holds is not loaded again. Without the hook the loaded id is
  // empty, so the song is loaded.
  if (loadSongForPlaying && loaded != currentSong->id) {
    engine::Log::Warning("LoadTutorialSongForPlaying: id = " + currentSong->id);
    LoadSongForPlaying(currentSong, nullptr, false, true, false, nullptr);
  }
}

// The flag makes a second call do nothing. TutorialPassed is not stored here but in
// PassTutorialSong; while it is unset, LoadCurrentSong chooses the tutorial song again.
void SongManager::FinishTutorial() {
  if (!isTutorial) return;
  isTutorial = false;
  if (SongRef first = GetFirstSong()) SetCurrentSong(first, true);
  OnTutorialFinished.Invoke();
}

void SongManager::PassTutorialSong() {
  SettingManager::SetBool(Setting::TutorialPassed, true);
  SettingManager::SaveAll();
}

void SongManager::ApplyTutorialSong(int index) {
  engine::Log::Warning(engine::Format("ApplyTutorialSong: index = {0}", index));
  if (index < 0 || index == TutorialSongIndex) return;
  // Once the tutorial song has been started the choice is fixed, so a late index cannot swap the
  // song under the player.
  if (AnalyticsManager::IsEventTracked(FnEvent::fn_song_start_tutorial)) {
    engine::Log::Warning("Skip ApplyTutorialSong due to song already started");
    return;
  }
  TutorialSongIndex = index;
  // Before the catalogue is built only the index is kept, and LoadCurrentSong picks the song up
  // from it later.
  if (isInitialized && isTutorial) LoadTutorialSong(true);
}

void SongManager::UpdateListSong(const JsonUpdateSongData& update) {
  bool added = false;
  for (const SongInfo& record : update.listSongs) {
    if (HasId(ListSongData, record.id)) continue;
    auto song = std::make_shared<SongInfo>(record);
    ListSongData.push_back(song);
    added = true;
  }
  // With nothing new, the current song is not chosen again and no load event goes out.
  if (!added) return;
  LoadCurrentSong();
  FileIntoCategories(ListSongData);
  RebuildCategoryTabs();
}

// Works byte by byte and keeps the length: "My Song-1" becomes "My_Song_1", and a letter that
// takes two bytes in UTF-8 becomes two underscores. Different names can therefore give the same
// result, which AddLocalSong has to allow for.
std::string SongManager::RemoveSpecialCharacters(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    const auto u = static_cast<unsigned char>(c);
    const bool keep = (u < 128 && std::isalnum(u)) || c == '.' || c == '_';
    if (!keep) c = '_';
  }
  return out;
}

SongRef SongManager::AddLocalSong(const std::string& chartPath, const std::string& audioPath) {
  // Importing the same chart path again returns the existing record; a different audioPath is then
  // ignored.
  for (const SongRef& song : LocalSongs) {
    if (song->isLocal && song->fileData == chartPath) return song;
  }
  const std::string name = engine::Files::FileNameWithoutExtension(chartPath);
  // Without an audio path the .mp3 beside the chart is assumed: songs/x.mid leads to songs/x.mp3.
  const std::string audio = audioPath.empty() ? engine::Files::ChangeExtension(chartPath, ".mp3") : audioPath;
  std::string id = RemoveSpecialCharacters(name) + "_imported";
  // Another file with the same cleaned name (another folder, or letters outside ASCII) gets an id
  // of its own, so the two never share scores and unlocks.
  if (GetSongById(id)) id = RemoveSpecialCharacters(name) + "_" + PathTag(chartPath) + "_imported";
  // The audio file serves as the preview too. The three true values are isLocal, offlineAudio and
  // offlineData, so neither chart nor audio is looked for in the downloads.
  auto song =
      std::make_shared<SongInfo>(0, id, name + " #", chartPath, audio, name, "Free", audio, true, true, true, 0, false);
  song->category = CATEGORY_LOCAL;
  // Membership in this list, and not the isLocal flag alone, is what lets ReadChart open a chart
  // by its full path.
  LocalSongs.push_back(song);
  SaveLocalSongs();
  return song;
}

void SongManager::ImportSong(const std::string& filePath) {
  // With nobody listening, nothing is imported or saved.
  if (onSongImported.Empty()) return;
  SongRef song = AddLocalSong(filePath, "");
  onSongImported.Invoke(song);
}

void SongManager::ImportSong(const std::string& chartPath, const std::string& audioPath) {
  if (onSongImported.Empty()) return;
  SongRef song = AddLocalSong(chartPath, audioPath);
  onSongImported.Invoke(song);
}

// Picks the chart and the audio by extension, whatever its case. If several files of one kind are
// given, the last one wins; if either kind is missing, an error is shown and nothing is imported.
void SongManager::ImportSong(const std::vector<std::string>& paths) {
  std::string chart;
  std::string audio;
  for (const std::string& path : paths) {
    const std::string extension = engine::Files::Extension(path);
    engine::Log::Warning("path=" + engine::DisplayPath(path) + ", extension=" + extension);
    const std::string lower = LowerAscii(extension);
    if (lower == ".mid" || lower == ".midi") chart = path;
    if (lower == ".mp3") audio = path;
  }
  if (chart.empty() || audio.empty()) {
    if (hooks->showErrorWithoutTranslation) {
      hooks->showErrorWithoutTranslation("Invalid File", "Please select both midi and mp3 file");
    }
    return;
  }
  ImportSong(chart, audio);
}

void SongManager::LoadLocalSongs() {
  LocalSongs.clear();
  auto text = engine::Files::ReadText(LocalSongsPath());
  // No file is the normal case before the first import and leaves the list empty.
  if (!text) return;
  LocalSongsDocument document;
  if (!engine::FromJsonText(*text, document, SongManager::LocalSongsFile)) {
    engine::Log::Error("Imported songs list " + engine::DisplayPath(LocalSongsPath()) +
                       " is unreadable; imported songs start empty");
    return;
  }
  for (SongInfo& record : document.songs) {
    // Skips records without an id and ids already in the catalogue or read earlier from this file,
    // because scores and unlocks are kept by id.
    if (record.id.empty() || GetSongById(record.id)) continue;
    // Set whatever the file says, since imported songs use the player's own files and are not
    // downloaded.
    record.isLocal = record.offlineAudio = record.offlineData = true;
    LocalSongs.push_back(std::make_shared<SongInfo>(std::move(record)));
  }
}

// Writes the whole list each time. A failed write is only logged, and the songs stay in memory for
// the current run.
void SongManager::SaveLocalSongs() {
  LocalSongsDocument document;
  for (const SongRef& song : LocalSongs) document.songs.push_back(*song);
  if (!engine::Files::WriteTextAtomic(LocalSongsPath(), engine::ToJsonText(document))) {
    engine::Log::Error("Can not store the imported songs list");
  }
}

// Suggests the first song in catalogue order that is enabled or unlocked, has no best score and
// was not suggested before. When all candidates have been suggested, the marks are cleared and the
// round begins again with the first; without candidates NextSong is empty.
void SongManager::FindNextSong() {
  std::vector<SongRef> candidates;
  for (const SongRef& song : ListSongData) {
    if (!song->enabled && !IsSongUnlocked(*song)) continue;
    // Without the hook no song counts as played, so none is left out here.
    if (hooks->hasBestScore && hooks->hasBestScore(song->id)) continue;
    candidates.push_back(song);
  }
  for (const SongRef& song : candidates) {
    if (!IsSongSuggested(*song)) {
      NextSong = song;
      return;
    }
  }
  if (candidates.empty()) {
    NextSong.reset();
    return;
  }
  ClearSuggestion();
  NextSong = candidates.front();
}

void SongManager::MarkSongSuggested(const SongInfo& song) {
  if (engine::PlayerPrefs::HasKey(KEY_SONG_SUGGESTED + song.id)) return;
  engine::PlayerPrefs::SetInt(KEY_SONG_SUGGESTED + song.id, 1);
  engine::PlayerPrefs::Save();
}

bool SongManager::IsSongSuggested(const SongInfo& song) {
  return engine::PlayerPrefs::HasKey(KEY_SONG_SUGGESTED + song.id) &&
         engine::PlayerPrefs::GetInt(KEY_SONG_SUGGESTED + song.id, 0) != 0;
}

void SongManager::ClearSuggestion() {
  for (const SongRef& song : ListSongData) engine::PlayerPrefs::DeleteKey(KEY_SONG_SUGGESTED + song->id);
  engine::PlayerPrefs::Save();
}

// Chooses among locked, visible "Ads" songs of "Vidovi" and turns to "Instrumental" only when the
// first category offers none. Null means that neither has a candidate.
SongRef SongManager::GetRandomSongForEvent() {
  auto pick = [](const std::string& category) {
    std::vector<SongRef> found;
    for (const SongRef& song : ListSongData) {
      if (!IsSongUnlocked(*song) && IsSongVisible(*song) && song->category == category && song->unlockType == "Ads") {
        found.push_back(song);
      }
    }
    return found;
  };
  std::vector<SongRef> candidates = pick("Vidovi");
  if (candidates.empty()) candidates = pick("Instrumental");
  if (candidates.empty()) return nullptr;
  // The empty case has returned above, so there is at least one song to draw from.
  return candidates[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
}

// Unlike GetRandomSongForEvent, this does not check visibility and takes any locked type except
// "Free". Without candidates the result is empty.
std::vector<SongRef> SongManager::GetListRandomSongForEvent() {
  std::vector<SongRef> candidates;
  for (const SongRef& song : ListSongData) {
    if (!IsSongUnlocked(*song) && song->category == "Vidovi" && song->unlockType != "Free") candidates.push_back(song);
  }
  std::vector<SongRef> picked;
  if (candidates.empty()) return picked;
  // Draws with replacement, so a song can appear more than once; a single candidate comes back 20
  // times.
  for (int i = 0; i < 20; ++i) {
    picked.push_back(candidates[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))]);
  }
  return picked;
}

// The state is static and outlives a test, so it has to be put back by hand, and a new shared
// field needs its line here. The hooks and the stored preferences are not touched.
void SongManager::ResetForTests() {
  CATEGORY_DEFAULT = "Wexocats";
  CATEGORY_TEST = "Test";
  CATEGORY_LOCAL = "Local";
  ListSongData.clear();
  ListRewardSongData.clear();
  ListSongDataByCategories.clear();
  TutorialSongs.clear();
  TestSongs.clear();
  LocalSongs.clear();
  currentSong.reset();
  currentlySelectedSong.reset();
  selectedSongsByCategory.clear();
  selectedSong.reset();
  listSelectedSong.clear();
  SelectedCategory.clear();
  NextSong.reset();
  isTutorial = false;
  TutorialSongIndex = 0;
  isInitialized = false;
  initializing = false;
  isReady = false;
  songControlApplied = false;
  totalNewSong = 0;
  _listCategories.clear();
  _listCategoriesCombined.clear();
  listThumbnailSong.clear();
  OnLoadCompleted.Clear();
  OnSongChanged.Clear();
  OnSongSelected.Clear();
  OnSongUnlocked.Clear();
  OnTutorialFinished.Clear();
  onSongImported.Clear();
  OnPreviewStart.Clear();
  OnPreviewStop.Clear();
}
