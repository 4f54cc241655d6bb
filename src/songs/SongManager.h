/*
 * Declares a song catalogue that is never instantiated: the methods are static and the changing
 * data sits in one private struct, State. Outside code reaches that data through constexpr
 * handles, each bound at compile time to one field of State, so SongManager::currentSong reads
 * like an ordinary static variable. Songs travel as SongRef where a null is possible and as
 * SongInfo references where a real song is required. Calls that lead up to the scene layer go
 * through the registered hooks, while news for listeners goes out through the events held in
 * State.
 */
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Event.h"
#include "engine/Shared.h"
#include "songs/SongInfo.h"

// Forward declarations are enough because these types appear here only in function signatures. A
// file that calls ToSongSource or BuildCatalogue, or reads the members of these types, must
// include their full definitions itself.
struct JsonSongData;
struct SongSource;
struct JsonUpdateSongData;

// The static song catalogue: built at launch from the built-in list and the song control, it
// answers every question about songs and records unlocks, progress and the current song.
class SongManager {
 public:
  enum class SpecialSongType { REWARD_SONG = 0, EVENT_SONG = 1 };

  using Completion = std::function<void(bool)>;
  using Progress = std::function<void(float)>;

  // The scene's song player and the download popup sit above the catalogue; the game's wiring
  // registers them when the first scene is built. Unset, there is no player and nothing is shown.
  struct Hooks {
    // Each returns false when there is no song player.
    std::function<bool(const SongSource&, Completion, bool forceLoad)> loadSongForPlaying;
    // The last flag stands where loadSongForPlaying has forceLoad, and the two signatures are
    // otherwise identical, so assigning one hook's function to the other compiles without a
    // warning.
    std::function<bool(const SongSource&, Completion, bool reloadAfterDownload)> loadSongFromCloud;
    // Calling an empty std::function throws std::bad_function_call, so each hook has to be tested
    // before it is called.
    std::function<std::string()> loadedSongId;  // the song whose audio the player holds
    std::function<void(const SongRef&, bool downloadData)> showDownload;
    std::function<void(float)> setDataDownloadProgress;
    std::function<void()> hideDownload;
    std::function<void(const std::string& title, const std::string& message)> showErrorWithTranslation;
    std::function<void(const std::string& title, const std::string& message)> showErrorWithoutTranslation;
    std::function<bool(const std::string& songId)> hasBestScore;  // the song was ever played to an end
  };

  // Fixed for the life of the process, unlike the CATEGORY_ names in State, which are ordinary
  // strings that can be assigned at run time.
  static inline const std::string CATEGORY_ALL = "All songs";
  // Order matters to code that goes by position: index 0 is Easy, 1 is Medium and 2 is Hard.
  static inline const std::vector<std::string> DifficultyLevels{"Easy", "Medium", "Hard"};
  // The unlock words a song control may set.
  static inline const std::vector<std::string> UnlockTypes{"Free", "Ads", "Currency", "RoomReward"};
  static constexpr float endlessModeTimeBreak = 3.0f;

  // Keys that end in a dot are prefixes, completed per song, so that id abc gives
  // songUnlocked.abc. The dot also keeps this family apart from songUnlockedBy., which starts with
  // the same letters. Changing the text of a key leaves values stored under the old text unread.
  static inline const std::string KEY_SONG_UNLOCKED = "songUnlocked.";
  static inline const std::string KEY_SONG_UNLOCK_TYPE = "songUnlockType.";
  // The unlock word a song had when its unlock was completed (UnlockSong), so that a later change
  // of the word by song control neither locks a bought song nor turns ad progress into an unlock.
  static inline const std::string KEY_SONG_UNLOCKED_BY = "songUnlockedBy.";
  // The unlock word a song had when its advertisement progress was last stored.
  static inline const std::string KEY_SONG_PROGRESS_WORD = "songUnlockProgressWord.";
  // No trailing dot here or on the next key: each names a single stored value, not a family with
  // one entry per song.
  static inline const std::string KEY_CURRENT_SONG = "current_song";
  static inline const std::string KEY_CURRENT_NORMAL_SONG = "current_normal_song";
  static inline const std::string KEY_SONG_SUGGESTED = "songSuggested.";
  static inline const std::string KEY_REWARD_SONG_AVAILABLE = "Reward.Song.Available.";
  static inline const std::string KEY_EVENT_SONG_AVAILABLE = "Event.Song.Available.";
  static inline const std::string KEY_NEW_REWARD_SONG = "Unlock.New.RewardSong";
  // Imported songs, kept so that their ids (and scores) and an imported current song survive.
  static inline const std::string LocalSongsFile = "local_songs.json";

 private:
  // The initialisers give the values of a fresh process, so a new field of a plain type such as
  // bool or int needs one too. A field also needs a matching handle below before code can use it
  // in the same way as the others.
  struct State {
    std::string CATEGORY_DEFAULT = "Wexocats";
    std::string CATEGORY_TEST = "Test";
    std::string CATEGORY_LOCAL = "Local";
    std::vector<SongRef> ListSongData;
    std::vector<SongRef> ListRewardSongData;
    // A map iterates in the order of its keys, not the order of filing: Local comes before Test,
    // and Test before Wexocats. An order meant for display has to come from a vector such as the
    // category lists below.
    std::map<std::string, std::vector<SongRef>> ListSongDataByCategories;
    std::vector<SongRef> TutorialSongs;
    std::vector<SongRef> TestSongs;
    std::vector<SongRef> LocalSongs;
    // This and the other single SongRef fields are separate and start null. Assigning one does not
    // change the others, so a method that moves the current song or the selection must set each
    // field it means to change.
    SongRef currentSong;
    SongRef currentlySelectedSong;
    std::map<std::string, SongRef> selectedSongsByCategory;
    SongRef selectedSong;
    std::vector<SongRef> listSelectedSong;
    std::string SelectedCategory;
    SongRef NextSong;
    bool isTutorial = false;
    int TutorialSongIndex = 0;
    bool isInitialized = false;
    bool isReady = false;
    bool songControlApplied = false;
    int totalNewSong = 0;
    std::vector<std::string> _listCategories;
    std::vector<std::string> _listCategoriesCombined;
    std::map<std::string, std::string> listThumbnailSong;
    // Events without a type argument carry nothing, so their listeners read the state they need
    // from the catalogue. The others pass the song by reference, and a listener that wants to keep
    // it should copy the SongRef, not store the reference.
    engine::Event<> OnLoadCompleted;
    engine::Event<> OnSongChanged;
    engine::Event<const SongRef&> OnSongSelected;
    engine::Event<const SongRef&> OnSongUnlocked;
    engine::Event<> OnTutorialFinished;
    engine::Event<const SongRef&> onSongImported;
    engine::Event<const SongRef&> OnPreviewStart;
    engine::Event<const SongRef&> OnPreviewStop;
    bool initializing = false;
    // Held by value, which is why Hooks has to be defined ahead of State.
    Hooks hooks;
  };

 public:
  // The handle is constexpr but the field behind it is not: the constant part is only which field
  // it names. The template argument is a pointer to member, so renaming a field in State means
  // changing it here as well.
  static constexpr engine::Shared<&State::hooks> hooks{};
  static constexpr engine::Shared<&State::CATEGORY_DEFAULT> CATEGORY_DEFAULT{};
  static constexpr engine::Shared<&State::CATEGORY_TEST> CATEGORY_TEST{};
  static constexpr engine::Shared<&State::CATEGORY_LOCAL> CATEGORY_LOCAL{};

  static constexpr engine::Shared<&State::ListSongData> ListSongData{};
  static constexpr engine::Shared<&State::ListRewardSongData> ListRewardSongData{};
  static constexpr engine::Shared<&State::ListSongDataByCategories> ListSongDataByCategories{};
  static constexpr engine::Shared<&State::TutorialSongs> TutorialSongs{};
  static constexpr engine::Shared<&State::TestSongs> TestSongs{};
  static constexpr engine::Shared<&State::LocalSongs> LocalSongs{};
  static constexpr engine::Shared<&State::currentSong> currentSong{};
  static constexpr engine::Shared<&State::currentlySelectedSong> currentlySelectedSong{};
  static constexpr engine::Shared<&State::selectedSongsByCategory> selectedSongsByCategory{};
  static constexpr engine::Shared<&State::selectedSong> selectedSong{};
  static constexpr engine::Shared<&State::listSelectedSong> listSelectedSong{};
  static constexpr engine::Shared<&State::SelectedCategory> SelectedCategory{};
  static constexpr engine::Shared<&State::NextSong> NextSong{};
  static constexpr engine::Shared<&State::isTutorial> isTutorial{};
  static constexpr engine::Shared<&State::TutorialSongIndex> TutorialSongIndex{};
  static constexpr engine::Shared<&State::isInitialized> isInitialized{};
  static constexpr engine::Shared<&State::isReady> isReady{};
  static constexpr engine::Shared<&State::songControlApplied> songControlApplied{};
  static constexpr engine::Shared<&State::totalNewSong> totalNewSong{};
  static constexpr engine::Shared<&State::_listCategories> _listCategories{};
  static constexpr engine::Shared<&State::_listCategoriesCombined> _listCategoriesCombined{};
  // Song id to thumbnail sprite name.
  static constexpr engine::Shared<&State::listThumbnailSong> listThumbnailSong{};

  static constexpr engine::Shared<&State::OnLoadCompleted> OnLoadCompleted{};
  static constexpr engine::Shared<&State::OnSongChanged> OnSongChanged{};
  static constexpr engine::Shared<&State::OnSongSelected> OnSongSelected{};
  static constexpr engine::Shared<&State::OnSongUnlocked> OnSongUnlocked{};
  static constexpr engine::Shared<&State::OnTutorialFinished> OnTutorialFinished{};
  static constexpr engine::Shared<&State::onSongImported> onSongImported{};
  static constexpr engine::Shared<&State::OnPreviewStart> OnPreviewStart{};
  static constexpr engine::Shared<&State::OnPreviewStop> OnPreviewStop{};

  // Launch and readiness.
  static void Initialize();
  // This flag and the one behind IsReady are separate fields, so neither answer can be taken for
  // the other.
  static bool IsInitialized() { return isInitialized; }
  static bool IsReady() { return isReady; }
  static void ApplySongControl(const std::string& text);

  // Lookups. Imported songs are found by id too.
  static SongRef GetSongById(const std::string& id);
  // Null for an empty catalogue.
  static SongRef GetFirstSong();
  // Hands back the stored reference as it is, so the result is null until a current song has been
  // set.
  static SongRef GetCurrentSong() { return currentSong; }
  static SongRef GetCurrentSongNotNull();
  // No copy is made, so the caller sees later changes to the list. Adding songs can move the
  // vector's storage, so don't keep iterators or element references across a call that may extend
  // it.
  static const std::vector<SongRef>& GetListSongs() { return ListSongData; }
  static const std::vector<SongRef>& GetListRewardSongs() { return ListRewardSongData; }
  static const std::vector<SongRef>& GetLocalSongs() { return LocalSongs; }
  static const std::vector<SongRef>& GetTestSongs() { return TestSongs; }
  // Returns a pointer where the getters above return references, which leaves room for a category
  // without a list. Test it before dereferencing.
  static const std::vector<SongRef>* GetListSongByCategory(const std::string& category);
  static const std::vector<std::string>& GetListSongCategory();
  static std::string GetCategoryBySong(const std::string& songId);
  static std::vector<SongRef> GetNewSongs();
  static int GetFirstIndex();
  // The optional keeps the case of no name apart from a name that is an empty string.
  static std::optional<std::string> GetThumbnailSongName(const SongInfo& song);
  // What the track reads of a song record.
  static SongSource ToSongSource(const SongInfo& song);

  // Current song.
  static void SetCurrentSong(const SongRef& song, bool isSaveLocal);
  // Takes the song itself, not a SongRef, so a caller holding a reference that may be null must
  // check it before dereferencing. The same goes for the other methods here that take a SongInfo.
  static void SaveNormalCurrentSong(const SongInfo& song);
  static SongRef GetNormalCurrentSong();

  // Selection.
  static void SelectSong(const SongRef& song);
  static void SelectSong(const SongRef& song, const std::string& category);
  static void SetSelectedSongByCategory(const SongRef& song, const std::string& category);
  static SongRef GetSelectedSongByCategory(const std::string& category);
  // Empties only the per-category map. selectedSong keeps its value, so IsSelectedSong still
  // returns true for the song chosen before.
  static void ClearSelectedSong() { selectedSongsByCategory.clear(); }
  static void PreviewSelectedSong();
  static void ReselectCurrentSong();
  // Only raises the event: no selection field is written, so listeners are told of this song even
  // if it is not the stored selection.
  static void InvokeSongSelectedAction(const SongRef& song) { OnSongSelected.Invoke(song); }
  // The null test has to come first, since id is read through the reference. With nothing selected
  // the answer is false for any id; with song a1 selected, a1 gives true and b2 gives false.
  static bool IsSelectedSong(const std::string& songId) { return selectedSong && selectedSong->id == songId; }

  // Unlock state.
  static bool IsSongUnlocked(const SongInfo& song);
  // The two flags are neighbours of the same type, so swapping them compiles. extraParams may be
  // left null, and a map passed here stays the caller's and must outlive the call.
  static void UnlockSong(const SongRef& song, bool sendAnalytics, bool invokeEvent,
                         const std::map<std::string, std::string>* extraParams = nullptr);
  static void UnLockSongById(const std::string& songId);
  static void UnlockRewardSong(const SongRef& song, const std::string& eventId);
  // The second part may be absent, so check it before reading its value.
  static std::pair<std::string, std::optional<std::string>> GetUnlockType(const SongInfo& song);
  static void SetTemporaryUnlock(const SongInfo& song);
  static int GetUnlockProgress(const std::string& songId);
  static void SetUnlockProgress(const std::string& songId, int progress);
  static bool IsSongVisible(const SongInfo& song);

  // Special songs and badges.
  static void SetAvailableSpecialSong(SpecialSongType type, const std::string& songId);
  static bool IsSpecialSongAvailable(SpecialSongType type, const std::string& songId);
  static bool IsSpecialSongAvailable(const SongInfo& song);
  static bool IsSongRewardAvailable(const SongInfo& song);
  static bool IsSongEventAvailable(const SongInfo& song);
  static bool IsEventSongAvailable(const std::string& songId);
  static void SetCollectedNewRewardSong(bool collected);
  static bool IsCollectedNewRewardSong();
  static int CountNotificationNewSong();
  // Returns the stored total without counting anything: 0 in a fresh process, and afterwards
  // whatever was last written to totalNewSong.
  static int GetNumberNewSong() { return totalNewSong; }
  static int GetNumberNotificationByCategory(const std::string& category);

  static bool IsEndlessMode();
  static void SetEndlessMode(bool on);
  static float EndlessModeTimeBreak() { return endlessModeTimeBreak; }

  // Play path.
  static void LoadSongForPlaying(const SongRef& song, Completion onComplete, bool forceLoad = false,
                                 bool invokeReadMidiFinishEventIfLoaded = true, bool reloadAfterDownload = false,
                                 std::function<void()> onDownloadStart = nullptr);
  static bool IsDataAvailable(const SongInfo& song);
  static bool IsAudioAvailable(const SongInfo& song);
  static void DownloadSongData(const SongRef& song, Progress onProgress, Completion onComplete);
  // The flags are not in the order LoadSongForPlaying uses. There, the first bool after the
  // completion is forceLoad; here it is dataDownloading and forceLoad comes second, so arguments
  // copied from one call to the other change meaning without an error. None has a default here, so
  // each must be spelled out.
  static void LoadSongAudio(const SongRef& song, Completion onComplete, bool dataDownloading, bool forceLoad,
                            bool reloadAfterDownload, std::function<void()> onDownloadStart);
  static void ShowDownloadError();
  static void LoadSongAtStartUp();

  // Tutorial.
  static void LoadTutorialSong(bool loadSongForPlaying);
  static void FinishTutorial();
  static void PassTutorialSong();
  static void ApplyTutorialSong(int index);
  // Reports the tutorial flag as a whole and takes no song, so it cannot tell whether a particular
  // song belongs to TutorialSongs.
  static bool IsTutorialSong() { return isTutorial; }

  // Catalogue additions.
  static void UpdateListSong(const JsonUpdateSongData& update);
  static void ImportSong(const std::string& filePath);
  static void ImportSong(const std::string& chartPath, const std::string& audioPath);
  // Pass a named vector or write the type out. A braced pair of literals, such as {"a", "b"},
  // could also build a std::string from two pointers, which makes the call ambiguous with the
  // single-path overload.
  static void ImportSong(const std::vector<std::string>& paths);
  static SongRef AddLocalSong(const std::string& chartPath, const std::string& audioPath);
  static std::string RemoveSpecialCharacters(const std::string& text);

  // Next song and live-op picks.
  static void FindNextSong();
  static void MarkSongSuggested(const SongInfo& song);
  static bool IsSongSuggested(const SongInfo& song);
  static void ClearSuggestion();
  static SongRef GetRandomSongForEvent();
  // Returned by value, so the caller owns the list and may reorder or trim it without touching the
  // catalogue.
  static std::vector<SongRef> GetListRandomSongForEvent();

  // Builds the catalogue from a document at once (the launch build's steps after the read).
  static void BuildCatalogue(JsonSongData data);
  // Back to a fresh process.
  static void ResetForTests();

 private:
  static void FileIntoCategories(const std::vector<SongRef>& songs);
  static void RebuildCategoryTabs();
  static void LoadCurrentSong();
  static void LoadThumbnailSongItemData();
  static bool ReadChart(const SongRef& song, bool invokeReadMidiFinishEventIfLoaded);
  static void LoadLocalSongs();
  static void SaveLocalSongs();
  // Kept private, unlike the other handles, so only the class itself can see or change whether a
  // launch is under way; outside code has IsInitialized and IsReady.
  static constexpr engine::Shared<&State::initializing> initializing{};
};
