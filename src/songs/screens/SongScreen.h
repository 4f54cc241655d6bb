#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Prefabs.h"
#include "engine/Shared.h"
#include "engine/ui/RecyclingListView.h"
#include "songs/ItemBaseData.h"
#include "songs/SongInfo.h"
#include "songs/screens/SongListPlay.h"
#include "ui/BackPressHandler.h"

class AnimatedUI;
class ButtonManager;
class PlayButton;
class SongItemView;
class TapButtonCategoryManager;
class TotalStarText;
enum class DeeplinkScreen;
namespace engine {
class GameObject;
class RectTransform;
class Routine;
}  // namespace engine

// The home menu's song list: category tabs over a recycling list of song rows, the play button
// of the selected song and the star total. Live-op events place extra rows through the static
// registry; the UI hub reaches the screen through the hooks it registers.
class SongScreen : public engine::Component, public engine::IRecyclingListViewDataSource, public IBackPressListener {
 private:
  struct State {
    engine::Ref<SongScreen> instance;
    engine::Prefabs::Builder songItemEventPackageTemplate;
    engine::Prefabs::Builder songEventItemTemplate;
    bool IsNewSongItem = true;
    std::vector<std::shared_ptr<ItemBaseData>> listEventItem;
    // Bumped on every registry change, so a shown list rebuilds even when its ids stay the same.
    int registryVersion = 0;
  };

 public:
  static constexpr engine::Shared<&State::instance> instance{};
  // Templates of the event rows, set by live-op code: the explore row and the event song row.
  static constexpr engine::Shared<&State::songItemEventPackageTemplate> songItemEventPackageTemplate{};
  static constexpr engine::Shared<&State::songEventItemTemplate> songEventItemTemplate{};
  static constexpr engine::Shared<&State::IsNewSongItem> IsNewSongItem{};
  // The live-op entries: id, position in the list (-1: not shown) and kind.
  static constexpr engine::Shared<&State::listEventItem> listEventItem{};

  static constexpr float referenceWidth = 1080.0f;
  static constexpr float marginForTablet = 60.0f;
  static constexpr float kTabletWidth = 1200.0f;
  static constexpr float kOldStylePadding = 80.0f;
  static constexpr float kOldStyleSpacing = 30.0f;
  static constexpr float kFirstLoadDelay = 0.1f;
  static constexpr int kFocusRowsAbove = 5;
  static constexpr float kFocusSeconds = 0.2f;
  static constexpr float kFocusCellOffset = -0.25f;
  static inline const std::string kExploreId = "SongEventPackageExplore";
  static inline const std::string kImportId = "ImportSong";
  // The list's template keys.
  static inline const std::string kSongKey = "SongItem";
  static inline const std::string kNewSongKey = "NewSongItem";
  static inline const std::string kImportKey = "ImportSong";
  static inline const std::string kExploreKey = "SongEventPackageExplore";
  static inline const std::string kEventKey = "SongEvent";

  // The whole screen under the hub's canvas, hidden.
  static SongScreen* Build(engine::GameObject* canvasParent);

  // Scene data.
  engine::Ref<engine::RecyclingListView> listSong;
  engine::Prefabs::Builder songItemTemplate;
  engine::Prefabs::Builder newSongItemTemplate;
  engine::Prefabs::Builder itemImportSong;
  engine::Ref<PlayButton> btnPlay;
  float itemSize = 204.0f;
  std::vector<engine::Ref<AnimatedUI>> animations;
  engine::Ref<ButtonManager> _buttonManager;
  engine::Ref<TapButtonCategoryManager> tapButtonCategoryManager;
  engine::Ref<TotalStarText> _totalStarText;
  engine::Ref<engine::RectTransform> songScreenRectTransform;
  std::vector<std::shared_ptr<ItemBaseData>> listItemData;
  std::vector<engine::Ref<SongItemView>> listSongItemViews;
  std::function<void()> closeCallback;
  std::string selectedCategory;
  SongRef selectedSong;
  SongRef oneTimeFocusRewardSong;
  std::vector<engine::Ref<engine::GameObject>> listDecorNewSongItem;
  bool songUIChanged = false;
  float songItemMargin = 0.0f;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  bool WantsUpdate() const override { return false; }

  // Shown by the hub.
  void Show(std::function<void()> callback);
  void Show();
  void HideUI(const std::function<void()>& onCloseCallback, bool isChangeGameState);
  void SetNewSongUI(bool isNewSongUI);

  // The live-op registry.
  static void SetSpecialSongUI(ListItemType itemType, const std::string& songEventID, int indexShowUI);
  static void AddEventRewardSong(const std::string& songId, const std::string& rewardId, int songIndex);
  static void ClearEventSongs();
  static void SetEventSongExploreTemplate(engine::Prefabs::Builder builder);
  static void SetEventSongTemplate(engine::Prefabs::Builder builder);

  // Leaving: after a menu interstitial when one may show, then home.
  void Hide();
  void GoBackHome(bool isChangeGameState);

  bool isSongSelected(const std::string& songId) const;

  // The screen's controls.
  void OnPlay();
  void OnBack();
  void ShowFileBrowser();
  void ShowAdsSongScreen(std::function<void()> callback);
  bool OnBackPress() override;

  // The list's data source.
  int GetNumberOfCells(engine::RecyclingListView& list) override;
  float GetCellViewSize(engine::RecyclingListView& list, int dataIndex) override;
  engine::RecyclingListViewCell* GetCellView(engine::RecyclingListView& list, int dataIndex, int cellIndex) override;

  void LoadSelectedCategory();
  void OnCategoryChanged(const std::string& category);
  bool CheckSongDataChanged(const std::vector<SongRef>& newData) const;
  void ReloadSongList(const std::vector<SongRef>& newData, bool isLocal);
  void OnSongItemClick(SongItemView* cell);
  void OnSongSelected(const SongRef& song);
  void FocusSong(const SongRef& song);
  void PlaySong(const SongRef& song);
  void OnDeepLinkSong(const SongRef& song);
  void OnDeepLinkNavigate(DeeplinkScreen screen);
  void OnLocalSongImported(const SongRef& song);

  // The kind a list entry is shown as: a song named by a live-op entry shows as an event row
  // without its shared record being changed.
  ListItemType DisplayType(const ItemBaseData& entry) const;
  // The entry's position in the list, -1 when absent.
  int IndexOf(const std::string& id) const;
  bool IsShown() const { return shown_; }

 private:
  void RegisterHooks();
  void RegisterTemplates();
  void BindSongCell(SongItemView& cell, const std::shared_ptr<ItemBaseData>& entry, int dataIndex);
  void RefreshBoundCells();
  void ShowUnlockProgress(const SongRef& song, int progress);
  void StartSizeAdaptation();
  engine::Routine SizeAdaptation();
  engine::Routine ResetMovement();

  SongListPlay play_;
  // Song ids shown as event rows since the last rebuild.
  std::set<std::string> eventSongIds_;
  int builtRegistryVersion_ = -1;
  std::string builtCategory_;
  bool shown_ = false;
  bool templatesRegistered_ = false;
  static constexpr engine::Shared<&State::registryVersion> registryVersion{};
  // Counts shows, so that a leave finishing after a new show keeps the screen on.
  int showCount_ = 0;
};
