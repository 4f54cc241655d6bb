/*
 * Runs the song list screen: it builds the rows of the chosen tab, keeps one song selected and
 * leads on to playing it or back home. Show starts the animations and, after a delay, selects a
 * tab; the tab's event reaches OnCategoryChanged, which rebuilds listItemData when needed, picks a
 * song and scrolls to it. listItemData mixes songs with import and event entries, and the
 * recycling list asks for cells by position in it. Event entries come from a registry whose
 * version number tells when built rows are out of date. Advertisement, load and tween callbacks
 * hold the screen weakly, as it may be gone when they run.
 */
#include "songs/screens/SongScreen.h"

#include <algorithm>
#include <cmath>

#include "economy/effects/TotalStarText.h"
#include "engine/GameObject.h"
#include "engine/routine/Routine.h"
#include "engine/routine/Waits.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "events/EventSongRewardData.h"
#include "services/AdsManager.h"
#include "services/AnalyticsManager.h"
#include "shell/DeepLinkManager.h"
#include "shell/GameSystem.h"
#include "shell/SettingManager.h"
#include "shell/StatesManager.h"
#include "songs/PreviewManager.h"
#include "songs/SongManager.h"
#include "songs/screens/SongItemView.h"
#include "track/EatableGenerator2.h"
#include "track/SongPlayer.h"
#include "ui/AnimatedUI.h"
#include "ui/ButtonManager.h"
#include "ui/TapButtonCategoryManager.h"
#include "ui/screens/CanvasMenuGameplay.h"

using GameState = StatesManager::GameState;
using Setting = SettingManager::SettingName;

namespace {

void Debug(const std::string& line) {
  GameSystem::Log(line, LogLevel::Debug);
}

bool Contains(const std::vector<SongRef>& songs, const std::string& id) {
  return std::any_of(songs.begin(), songs.end(), [&id](const SongRef& s) { return s && s->id == id; });
}

// Removes the first registry entry with this id.
void RemoveFirst(std::vector<std::shared_ptr<ItemBaseData>>& registry, const std::string& id) {
  auto it = std::find_if(registry.begin(), registry.end(), [&id](const auto& e) { return e && e->id == id; });
  if (it != registry.end()) registry.erase(it);
}

}  // namespace

// ---- The registry ----

void SongScreen::SetSpecialSongUI(ListItemType itemType, const std::string& songEventID, int indexShowUI) {
  // An entry with the same id is replaced and the new one goes to the end, which matters because
  // ReloadSongList inserts in registry order. The raised version makes the next tab change rebuild
  // the list; rows already shown stay until then.
  auto entry = std::make_shared<ItemBaseData>();
  entry->id = songEventID;
  entry->index = indexShowUI;
  entry->itemType = itemType;
  auto& registry = listEventItem.value();
  RemoveFirst(registry, songEventID);
  registry.push_back(std::move(entry));
  ++registryVersion.value();
}

// The entry goes by the reward's id, with the song's id kept beside it; BindSongCell uses the
// latter to find the song to show.
void SongScreen::AddEventRewardSong(const std::string& songId, const std::string& rewardId, int songIndex) {
  auto entry = std::make_shared<EventSongRewardData>();
  entry->id = rewardId;
  entry->songId = songId;
  entry->index = songIndex;
  entry->itemType = ListItemType::SongEventReward;
  auto& registry = listEventItem.value();
  // A plain event entry of the same song gives way to its reward.
  RemoveFirst(registry, songId);
  registry.push_back(std::move(entry));
  ++registryVersion.value();
}

// Rows already built from the old entries remain until the next rebuild, which the raised version
// brings about.
void SongScreen::ClearEventSongs() {
  listEventItem = std::vector<std::shared_ptr<ItemBaseData>>{};
  ++registryVersion.value();
}

void SongScreen::SetEventSongExploreTemplate(engine::Prefabs::Builder builder) {
  songItemEventPackageTemplate = std::move(builder);
}

// Also decides what GetCellView does: while this builder is empty, event songs and rewards use the
// ordinary song row.
void SongScreen::SetEventSongTemplate(engine::Prefabs::Builder builder) {
  songEventItemTemplate = std::move(builder);
}

// ---- Life ----

void SongScreen::RegisterHooks() {
  instance = engine::Ref<SongScreen>(this);
  // The hooks are stored outside the screen and may outlive it, so they hold it weakly.
  engine::Ref<SongScreen> self(this);
  CanvasMenuGameplay::SongListHooks& hub = CanvasMenuGameplay::songListHooks;
  hub.show = [self](std::function<void()> onClosed) {
    SongScreen* screen = self.Get();
    // False tells the caller that no screen took the request.
    if (!screen) return false;
    screen->Show(std::move(onClosed));
    return true;
  };
  hub.hide = [self](const std::function<void()>& onClosed, bool isChangeGameState) {
    SongScreen* screen = self.Get();
    if (!screen) return false;
    screen->HideUI(onClosed, isChangeGameState);
    return true;
  };
  // Rows ask this from UpdateView, so a recycled row learns whether its new song is the selected
  // one.
  SongItemView::hooks->songListSelected = [self](const std::string& songId) {
    const SongScreen* screen = self.Get();
    return screen && screen->isSongSelected(songId);
  };
}

// The first screen keeps the role. A second one registers no hooks, and OnDestroy compares the
// instance, so its end does not clear the hooks of the first.
void SongScreen::Awake() {
  if (instance && instance.Get() != this) {
    GameSystem::Log("SongScreen: a second song list is ignored", LogLevel::Error);
    return;
  }
  RegisterHooks();
  SetNewSongUI(SettingManager::GetBool(Setting::NewSongUI));
}

void SongScreen::Start() {
  if (engine::RecyclingListView* list = listSong.Get()) {
    // Templates come before the data source, so that the list can make cells as soon as it has
    // data to ask for.
    RegisterTemplates();
    list->SetDataSource(this);
  }
  StartSizeAdaptation();
}

void SongScreen::OnDestroy() {
  // Done for a second screen too; what follows is only for the screen that registered the hooks.
  engine::Tweens::Kill(this);
  if (instance.Get() != this) return;
  instance.Reset();
  CanvasMenuGameplay::songListHooks = CanvasMenuGameplay::SongListHooks{};
  SongItemView::hooks->songListSelected = nullptr;
}

void SongScreen::OnEnable() {
  SongManager::onSongImported.Add([this](const SongRef& song) { OnLocalSongImported(song); }, this);
  SongManager::OnSongSelected.Add([this](const SongRef& song) { OnSongSelected(song); }, this);
  DeepLinkManager::onDeepLinkSong.Add([this](std::shared_ptr<SongInfo> song) { OnDeepLinkSong(song); }, this);
  DeepLinkManager::onDeepLinkNavigate.Add([this](DeeplinkScreen screen) { OnDeepLinkNavigate(screen); }, this);
  BackPressHandler::AddListener(this);
  if (TapButtonCategoryManager* tabs = tapButtonCategoryManager.Get()) {
    tabs->OnSelectedChange.Add([this](std::string category) { OnCategoryChanged(category); }, this);
    tabs->UpdateCategoriesVisibility(SettingManager::GetBool(Setting::AdminMode));
  }
}

// Mirrors OnEnable one for one. The handlers there capture a plain pointer, so one left behind
// would call into a destroyed screen.
void SongScreen::OnDisable() {
  SongManager::onSongImported.RemoveOwner(this);
  SongManager::OnSongSelected.RemoveOwner(this);
  DeepLinkManager::onDeepLinkSong.RemoveOwner(this);
  DeepLinkManager::onDeepLinkNavigate.RemoveOwner(this);
  BackPressHandler::RemoveListener(this);
  if (TapButtonCategoryManager* tabs = tapButtonCategoryManager.Get()) tabs->OnSelectedChange.RemoveOwner(this);
}

void SongScreen::RegisterTemplates() {
  engine::RecyclingListView* list = listSong.Get();
  if (!list || templatesRegistered_) return;
  templatesRegistered_ = true;
  // Builds an object and returns its cell component. A missing builder or an object without that
  // component is logged and gives null, and the useless object is destroyed so that it does not
  // stay under the parent.
  const auto cellOf = [](const engine::Prefabs::Builder& builder, engine::GameObject* parent,
                         const char* what) -> engine::RecyclingListViewCell* {
    engine::GameObject* made = builder ? builder(parent) : nullptr;
    auto* cell = made ? made->GetComponent<engine::RecyclingListViewCell>() : nullptr;
    if (!cell) {
      GameSystem::Log(std::string("SongScreen: no ") + what + " template", LogLevel::Error);
      if (made) engine::GameObject::Destroy(made);
    }
    return cell;
  };
  list->RegisterTemplate(kSongKey,
                         [this, cellOf](engine::GameObject* p) { return cellOf(songItemTemplate, p, "song"); });
  list->RegisterTemplate(kNewSongKey,
                         [this, cellOf](engine::GameObject* p) { return cellOf(newSongItemTemplate, p, "new song"); });
  list->RegisterTemplate(kImportKey,
                         [this, cellOf](engine::GameObject* p) { return cellOf(itemImportSong, p, "import"); });
  // The event templates are read when a cell is made: live-op code sets them while the list lives.
  list->RegisterTemplate(kExploreKey, [cellOf](engine::GameObject* p) {
    return cellOf(songItemEventPackageTemplate.value(), p, "event explore");
  });
  list->RegisterTemplate(
      kEventKey, [cellOf](engine::GameObject* p) { return cellOf(songEventItemTemplate.value(), p, "event song"); });
}

// ---- Showing and leaving ----

void SongScreen::Show(std::function<void()> callback) {
  closeCallback = std::move(callback);
  Show();
}

void SongScreen::Show() {
  // Numbers this showing, so that closing animations left over from an earlier one cannot switch
  // the screen off again.
  ++showCount_;
  shown_ = true;
  AdsManager::ResetLastFsImpressionFromScreen();
  AnalyticsManager::SetAdLocation(AdsLocation::song_list);
  gameObject()->SetActive(true);
  // After activation: a routine needs an active owner.
  if (songUIChanged) StartSizeAdaptation();
  PreviewManager::SetEnable(true);
  for (const auto& part : animations) {
    if (AnimatedUI* a = part.Get()) a->Appear();
  }
  for (const auto& row : listSongItemViews) {
    if (SongItemView* r = row.Get()) r->UpdateFlexibleSize();
  }
  if (TotalStarText* stars = _totalStarText.Get()) {
    EatableGenerator2* generator = EatableGenerator2::instance.Get();
    // The same rule the rows apply to their stars: shown unless a live generator turns them off.
    stars->gameObject()->SetActive(!generator || generator->EnableStar());
  }
  if (ButtonManager* guard = _buttonManager.Get()) guard->ResetClicks();
  if (TapButtonCategoryManager* tabs = tapButtonCategoryManager.Get()) tabs->ReloadCategories();
  engine::Ref<SongScreen> self(this);
  // The tab is selected after kFirstLoadDelay, so the list is not built in the same frame as the
  // opening. The id lets GoBackHome and OnDestroy cancel the call, and shown_ is tested again when
  // it fires.
  engine::Tweens::DelayedCall(
      kFirstLoadDelay,
      [self] {
        if (SongScreen* screen = self.Get(); screen && screen->shown_) screen->LoadSelectedCategory();
      },
      true)
      .SetId(this);
  // Nothing is selected from here until the delayed call has picked a song.
  SongManager::ClearSelectedSong();
}

// Two callbacks can run: the one stored by Show, from within GoBackHome, and then the one given
// here.
void SongScreen::HideUI(const std::function<void()>& onCloseCallback, bool isChangeGameState) {
  GoBackHome(isChangeGameState);
  if (onCloseCallback) onCloseCallback();
}

// The callback is stored before the advertisement starts, ready for GoBackHome. The result is
// ignored, so the screen opens whether or not one was shown.
void SongScreen::ShowAdsSongScreen(std::function<void()> callback) {
  closeCallback = std::move(callback);
  engine::Ref<SongScreen> self(this);
  AdsManager::ShowInterstitial(
      [self](bool) {
        if (SongScreen* screen = self.Get()) screen->Show();
      },
      false);
}

// Leaves whatever the advertisement's result, and does nothing if the screen is gone by then.
void SongScreen::Hide() {
  engine::Ref<SongScreen> self(this);
  AdsManager::ShowInterstitial(
      [self](bool) {
        if (SongScreen* screen = self.Get()) screen->GoBackHome(true);
      },
      false);
}

// Closing has two speeds: the close callback, the end of previews and the change to the home state
// happen at once, while the game object stays active until its parts have animated out.
void SongScreen::GoBackHome(bool isChangeGameState) {
  if (closeCallback) closeCallback();
  PreviewManager::SetEnable(false);
  shown_ = false;
  // Cancels a first load still waiting, which would otherwise select a tab on a closing screen.
  engine::Tweens::Kill(this);
  // The screen goes off once its parts are out, so it no longer hears the back key or deep links.
  const int show = showCount_;
  engine::Ref<SongScreen> self(this);
  auto pending = std::make_shared<int>(0);
  // Each part calls this when it is out. With three parts the count falls to 2, 1 and 0, and the
  // last call switches the screen off. If the screen was shown again meanwhile, its number differs
  // and it stays on.
  const auto finished = [self, show, pending] {
    SongScreen* screen = self.Get();
    if (--*pending > 0 || !screen || screen->showCount_ != show || screen->shown_) return;
    screen->gameObject()->SetActive(false);
  };
  // The count is completed before any part starts to leave; a part that finished at once would
  // otherwise bring it to zero too early.
  for (const auto& part : animations) {
    if (part) ++*pending;
  }
  // Without parts nobody would call back, so the count is raised to 1 and the call made directly.
  if (*pending == 0) {
    ++*pending;
    finished();
  } else {
    for (const auto& part : animations) {
      if (AnimatedUI* a = part.Get()) a->Disappear(finished);
    }
  }
  if (isChangeGameState) {
    if (StatesManager* machine = StatesManager::instance.Get()) machine->ChangeToHome(false);
  }
}

// False while nothing is selected.
bool SongScreen::isSongSelected(const std::string& songId) const {
  return selectedSong && selectedSong->id == songId;
}

void SongScreen::OnPlay() {
  // The list's selection; the catalogue's own field is never written.
  SongRef song = selectedSong ? selectedSong : SongManager::selectedSong.value();
  if (!song) {
    GameSystem::Log("SongScreen.OnPlay: no song selected", LogLevel::Error);
    return;
  }
  PlaySong(song);
}

// The back key comes here too, through OnBackPress, so both are logged and both leave by way of
// Hide.
void SongScreen::OnBack() {
  AnalyticsManager::LogHomeButtonEvent(HomeButtonLocation::song_list, nullptr, nullptr);
  Hide();
}

void SongScreen::ShowFileBrowser() {
  if (CanvasMenuGameplay* hub = CanvasMenuGameplay::instance.Get()) hub->ShowFileBrowser();
}

bool SongScreen::OnBackPress() {
  OnBack();
  return false;
}

// ---- The list ----

int SongScreen::GetNumberOfCells(engine::RecyclingListView&) {
  return static_cast<int>(listItemData.size());
}

// Rows share one height whatever their kind, so the index is not needed.
float SongScreen::GetCellViewSize(engine::RecyclingListView&, int) {
  return itemSize;
}

// An event song stays in the list as its own catalogue record, which other lists share. Its id in
// eventSongIds_ marks it as an event row here without changing the record's type.
ListItemType SongScreen::DisplayType(const ItemBaseData& entry) const {
  if (entry.itemType == ListItemType::Song && eventSongIds_.count(entry.id)) return ListItemType::SongEvent;
  return entry.itemType;
}

// The position counts import and event rows as well. The result is -1 when the id has no row, and
// callers test for that.
int SongScreen::IndexOf(const std::string& id) const {
  for (size_t i = 0; i < listItemData.size(); ++i) {
    if (listItemData[i] && listItemData[i]->id == id) return static_cast<int>(i);
  }
  return -1;
}

engine::RecyclingListViewCell* SongScreen::GetCellView(engine::RecyclingListView& list, int dataIndex, int) {
  // A position outside the list or an empty entry gives no cell.
  if (dataIndex < 0 || dataIndex >= static_cast<int>(listItemData.size()) || !listItemData[dataIndex]) return nullptr;
  const std::shared_ptr<ItemBaseData>& entry = listItemData[dataIndex];
  // Read for each cell, so a change of style shows on cells requested afterwards.
  const std::string songKey = IsNewSongItem ? kNewSongKey : kSongKey;
  switch (DisplayType(*entry)) {
    case ListItemType::Song: {
      auto* cell = dynamic_cast<SongItemView*>(list.GetCellView(songKey));
      if (cell) BindSongCell(*cell, entry, dataIndex);
      return cell;
    }
    case ListItemType::ImportSong: return list.GetCellView(kImportKey);
    case ListItemType::SongEventPackageExplore: {
      engine::RecyclingListViewCell* cell = list.GetCellView(kExploreKey);
      // This row carries no song; its look comes from the template and only the name is set.
      if (cell) cell->gameObject()->SetName(entry->id);
      return cell;
    }
    case ListItemType::SongEvent:
    case ListItemType::SongEventReward: {
      // Without an event template the song still gets a row of its own.
      const std::string& key = songEventItemTemplate.value() ? kEventKey : songKey;
      // The cast gives null when the template's cell is not a SongItemView, and then the list gets
      // no row.
      auto* cell = dynamic_cast<SongItemView*>(list.GetCellView(key));
      if (cell) BindSongCell(*cell, entry, dataIndex);
      return cell;
    }
    default: return nullptr;
  }
}

// Margin and position are set before the data, because SetData redraws the row at once and the
// newer style reads its position for the separator line. The callbacks are set on each binding,
// replacing those from the row's earlier use; they name no song, as the row passes on the one it
// holds.
void SongScreen::BindSongCell(SongItemView& cell, const std::shared_ptr<ItemBaseData>& entry, int dataIndex) {
  cell.gameObject()->SetName(entry->id);
  cell.SetMargin(songItemMargin);
  cell.SetDataIndex(dataIndex);
  if (auto reward = std::dynamic_pointer_cast<EventSongRewardData>(entry)) {
    // The reward row shows the song it gives.
    SongRef song = SongManager::GetSongById(reward->songId);
    cell.SetData(song);
  } else {
    cell.SetData(entry);
  }
  engine::Ref<SongScreen> self(this);
  cell.SetOnClick([self](SongItemView* row) {
    if (SongScreen* screen = self.Get()) screen->OnSongItemClick(row);
  });
  cell.OnPlay = [self](const SongRef& song) {
    if (SongScreen* screen = self.Get()) screen->PlaySong(song);
  };
  cell.SetButtonManager(_buttonManager.Get());
  cell.gameObject()->SetActive(true);
  // Cells are recycled and come here many times, so a row is entered in listSongItemViews just
  // once. Loops over that list then touch each row a single time.
  const bool known = std::any_of(listSongItemViews.begin(), listSongItemViews.end(),
                                 [&cell](const engine::Ref<SongItemView>& r) { return r.Get() == &cell; });
  if (!known) listSongItemViews.emplace_back(&cell);
}

// Rows without a song are left out, since UpdateView would log an error for them.
void SongScreen::RefreshBoundCells() {
  for (const auto& row : listSongItemViews) {
    if (SongItemView* r = row.Get(); r && r->songData) r->UpdateView(false);
  }
}

// A newly collected reward song takes precedence over the remembered tab. The first one still
// available is used, and the collected flag is lowered only when such a song is found.
void SongScreen::LoadSelectedCategory() {
  SongRef prioritized;
  if (SongManager::IsCollectedNewRewardSong()) {
    for (const SongRef& song : SongManager::GetListRewardSongs()) {
      if (song && SongManager::IsSongRewardAvailable(*song)) {
        prioritized = song;
        SongManager::SetCollectedNewRewardSong(false);
        break;
      }
    }
  }
  // A reward without a category has no tab to open, so the remembered tab is kept and no focus is
  // stored.
  if (prioritized && !prioritized->category.empty()) {
    oneTimeFocusRewardSong = prioritized;
    // Its own tab, so that the row it is focused on is in the list.
    selectedCategory = SongManager::GetCategoryBySong(prioritized->id);
  }
  // The rows are not built here: the tab manager reports the selection through OnSelectedChange,
  // which OnEnable joined to OnCategoryChanged.
  if (TapButtonCategoryManager* tabs = tapButtonCategoryManager.Get()) tabs->SelectButton(selectedCategory);
}

// Leans towards rebuilding. Five imported songs make six entries with the import row, so the sizes
// differ and the local tab counts as changed each time; hidden songs have the same effect.
bool SongScreen::CheckSongDataChanged(const std::vector<SongRef>& newData) const {
  if (newData.size() != listItemData.size()) return true;
  for (size_t i = 0; i < newData.size(); ++i) {
    if (!newData[i] || !listItemData[i] || newData[i]->id != listItemData[i]->id) return true;
  }
  // Event rows depend on the tab and on the registry as well as on the ids.
  return builtCategory_ != selectedCategory || builtRegistryVersion_ != registryVersion.value();
}

void SongScreen::OnCategoryChanged(const std::string& category) {
  Debug("OnCategoryChanged: " + category);
  selectedCategory = category;
  const std::vector<SongRef>* found = SongManager::GetListSongByCategory(category);
  // An unknown category becomes an empty list. The songs are copied, so the steps below do not
  // depend on the catalogue's own vector staying as it is.
  const std::vector<SongRef> newData = found ? *found : std::vector<SongRef>{};
  // Comes before the empty test, so that an empty tab loses the previous tab's rows and an empty
  // local tab still gets its import row.
  if (CheckSongDataChanged(newData)) ReloadSongList(newData, category == SongManager::CATEGORY_LOCAL.value());
  if (newData.empty()) return;

  // Only a song that has a row can be selected and scrolled to.
  std::vector<SongRef> shown;
  for (const SongRef& song : newData) {
    if (song && IndexOf(song->id) >= 0) shown.push_back(song);
  }
  if (shown.empty()) {
    Debug("SongScreen: no song of " + category + " has a row");
    return;
  }
  SongRef song;
  // The tab's remembered song is preferred, then the current song, then the first with a row. If a
  // remembered song has no row, the first is taken without trying the current one.
  if (SongRef remembered = SongManager::GetSelectedSongByCategory(category)) {
    song = Contains(shown, remembered->id) ? remembered : shown.front();
  } else {
    SongRef current = SongManager::GetCurrentSong();
    song = current && Contains(shown, current->id) ? current : shown.front();
  }
  // Set before SelectSong, so that a row asking isSongSelected during that call gets the new
  // answer.
  selectedSong = song;
  if (oneTimeFocusRewardSong) {
    // Moved out and reset before use, so the reward takes the focus once and later tab changes
    // follow the normal choice.
    SongRef reward = std::move(oneTimeFocusRewardSong);
    oneTimeFocusRewardSong.reset();
    SongManager::SelectSong(reward, reward->category);
    FocusSong(reward);
  } else {
    SongManager::SelectSong(song, category);
    FocusSong(song);
  }
}

// Works in a fixed order: visible songs, then the import row at the top, then the registry's
// entries. Each entry's index refers to the list as it stands at that moment: with songs A, B, C
// and two explore entries X and Y, both at 1, the result is A, Y, X, B, C.
void SongScreen::ReloadSongList(const std::vector<SongRef>& newData, bool isLocal) {
  listItemData.clear();
  eventSongIds_.clear();
  for (const SongRef& song : newData) {
    if (song && SongManager::IsSongVisible(*song)) listItemData.push_back(song);
  }
  if (isLocal) {
    auto import = std::make_shared<ItemBaseData>();
    import->id = kImportId;
    import->itemType = ListItemType::ImportSong;
    listItemData.insert(listItemData.begin(), std::move(import));
  }
  const auto insertAt = [this](const std::shared_ptr<ItemBaseData>& entry, int index, const std::string& what) {
    // An index equal to the size appends: a list of 10 rows accepts 0 to 10, and 11 is logged and
    // skipped.
    if (index < 0 || index > static_cast<int>(listItemData.size())) {
      GameSystem::Log("SongScreen: " + what + " at position " + std::to_string(index) + " is outside the list of " +
                          std::to_string(listItemData.size()) + "; skipped",
                      LogLevel::Error);
      return false;
    }
    listItemData.insert(listItemData.begin() + index, entry);
    return true;
  };
  for (const std::shared_ptr<ItemBaseData>& entry : listEventItem.value()) {
    // An index of -1 keeps an entry out of the list without a message; other negative positions
    // are logged by insertAt.
    if (!entry || entry->index == -1) continue;
    switch (entry->itemType) {
      case ListItemType::SongEventPackageExplore: {
        // A new object is made, so the registry's entry stays unchanged. The position in its id
        // tells explore rows at different places apart.
        auto explore = std::make_shared<ItemBaseData>();
        explore->id = kExploreId + std::to_string(entry->index);
        explore->index = entry->index;
        explore->itemType = ListItemType::SongEventPackageExplore;
        insertAt(explore, entry->index, explore->id);
        break;
      }
      case ListItemType::SongEvent: {
        SongRef song = SongManager::GetSongById(entry->id);
        if (!song) {
          GameSystem::Log("SongScreen: event song " + entry->id + " is not in the catalogue", LogLevel::Warning);
          break;
        }
        // An event song appears only in the tab of its own category.
        if (song->category != selectedCategory) break;
        // The song's plain row is removed first, so the index counts the rows without it: in A, B,
        // C, D, moving B to 3 leaves A, C, D and then gives A, C, D, B.
        const int at = IndexOf(song->id);
        if (at >= 0) listItemData.erase(listItemData.begin() + at);
        if (insertAt(song, entry->index, song->id)) {
          eventSongIds_.insert(song->id);
        } else if (at >= 0) {
          listItemData.insert(listItemData.begin() + at, song);  // keeps its plain row
        }
        break;
      }
      case ListItemType::SongEventReward: {
        auto reward = std::dynamic_pointer_cast<EventSongRewardData>(entry);
        SongRef song = reward ? SongManager::GetSongById(reward->songId) : nullptr;
        if (!song || song->category != selectedCategory) break;
        // Runs backwards, so that erasing a row does not shift those still to be checked.
        for (int i = static_cast<int>(listItemData.size()) - 1; i >= 0; --i) {
          if (listItemData[i] && listItemData[i]->id == reward->songId) {
            listItemData.erase(listItemData.begin() + i);
          }
        }
        insertAt(entry, entry->index, entry->id);
        break;
      }
      default:
        GameSystem::Log("SongScreen: registry entry " + entry->id + " has a kind the list does not show",
                        LogLevel::Warning);
        break;
    }
  }
  // Records what these rows were built from; CheckSongDataChanged compares both values on the next
  // tab change.
  builtCategory_ = selectedCategory;
  builtRegistryVersion_ = registryVersion.value();
  if (engine::RecyclingListView* list = listSong.Get()) list->ReloadData(0.0f);
}

// A tap selects and does not play. The rows and the play button are not touched here; they follow
// OnSongSelected.
void SongScreen::OnSongItemClick(SongItemView* cell) {
  if (!cell || !cell->songData) return;
  SongManager::SelectSong(cell->songData, selectedCategory);
  AnalyticsManager::LogSongPreviewEvent(SongPreviewLocation::song_list, &cell->songData->id);
}

// Also hears selections made outside this list, which keeps OnPlay and the play button on the same
// song.
void SongScreen::OnSongSelected(const SongRef& song) {
  selectedSong = song;
  if (PlayButton* button = btnPlay.Get()) button->SetData(song);
}

// Scrolls in two steps: an immediate jump to a few rows above the song, then an eased move onto
// it. The visible movement is therefore short even in a long list.
void SongScreen::FocusSong(const SongRef& song) {
  if (!song) return;
  const int index = IndexOf(song->id);
  // Held at 0 near the top: if kFocusRowsAbove were 3, row 10 would be reached from row 7 and row
  // 1 from row 0.
  const int fromIndex = std::max(index - kFocusRowsAbove, 0);
  Debug("Songlist: FocusSong: id = " + song->id + " index = " + std::to_string(index));
  engine::RecyclingListView* list = listSong.Get();
  if (!list) return;
  if (index < 0) {
    GameSystem::Log("SongScreen.FocusSong: " + song->id + " has no row", LogLevel::Warning);
    return;
  }
  engine::ScrollRect* scroll = list->scrollRect();
  // Clamped for the length of the move, so that the content does not spring past its ends; settle
  // sets the elastic movement going again.
  if (scroll) scroll->movementType = engine::ScrollRect::MovementType::Clamped;
  engine::Ref<SongScreen> self(this);
  // Runs once the move is over. Bound rows are redrawn to show the current selection, and the
  // routine needs a living screen as its owner, hence the test.
  const auto settle = [self] {
    SongScreen* screen = self.Get();
    if (!screen) return;
    screen->RefreshBoundCells();
    engine::StartRoutine(screen, screen->ResetMovement());
  };
  using Tween = engine::RecyclingListView::TweenType;
  using Direction = engine::RecyclingListView::LoopJumpDirection;
  // The last row, such as index 11 of 12, is reached with one eased move and no jump beforehand.
  if (index + 1 == static_cast<int>(listItemData.size())) {
    list->JumpToDataIndex(index, 0.0f, kFocusCellOffset, true, Tween::OutQuad, kFocusSeconds, settle,
                          Direction::Closest);
    return;
  }
  // The second move starts from a callback, when the list may be gone, so it is held weakly.
  engine::Ref<engine::RecyclingListView> listRef(list);
  list->JumpToDataIndex(fromIndex, 0.0f, 0.0f, true, Tween::Immediate, 0.0f, [listRef, fromIndex, index, settle] {
    Debug("Songlist.focus complete to index = " + std::to_string(fromIndex));
    engine::RecyclingListView* l = listRef.Get();
    if (!l) return;
    l->JumpToDataIndex(index, 0.0f, kFocusCellOffset, true, Tween::OutQuad, kFocusSeconds, [index, settle] {
      Debug("Songlist.focus complete to index = " + std::to_string(index));
      settle();
    });
  });
}

// Waits out the frame, so the last scroll position is applied before the content may spring again.
// The list is looked up after the wait because it can disappear during it.
engine::Routine SongScreen::ResetMovement() {
  co_await engine::EndOfFrame();
  engine::RecyclingListView* list = listSong.Get();
  if (engine::ScrollRect* scroll = list ? list->scrollRect() : nullptr)
    scroll->movementType = engine::ScrollRect::MovementType::Elastic;
}

// ---- Playing and unlocking ----

void SongScreen::ShowUnlockProgress(const SongRef& song, int progress) {
  // Goes through the rows bound so far and compares ids, so a row recycled to another song in the
  // meantime is not given this count.
  for (const auto& row : listSongItemViews) {
    SongItemView* r = row.Get();
    if (r && r->songData && song && r->songData->id == song->id) r->UpdateUnlockProgress(progress);
  }
}

// The callbacks are set before play_ starts, because it copies itself into its asynchronous steps.
// The screen closes only from onLoaded, so a failed load or an unfinished unlock leaves the list
// open.
void SongScreen::PlaySong(const SongRef& song) {
  engine::Ref<SongScreen> self(this);
  play_.onUnlockProgress = [self](const SongRef& s, int progress) {
    if (SongScreen* screen = self.Get()) screen->ShowUnlockProgress(s, progress);
  };
  play_.onLoaded = [self](const SongRef&) {
    SongScreen* screen = self.Get();
    if (!screen) return;
    // Stored before the screen closes, so the home screen finds the tab the song was played from.
    SongManager::SelectedCategory = screen->selectedCategory;
    screen->GoBackHome(true);
  };
  play_.PlaySong(song);
}

// ---- Deep links and imports ----

void SongScreen::OnDeepLinkSong(const SongRef& song) {
  if (!song) return;
  // Treats a free song as the list does on its first play: price 0 and stored as unlocked, ahead
  // of the playable test below.
  if (song->unlockType == "Free" && !SongManager::IsSongUnlocked(*song)) {
    song->price = 0;
    SongManager::UnlockSong(song, true, true);
  }
  if (!song->IsPlayable()) {
    // A link does not unlock: the row is shown so that the player unlocks it by video or coins.
    GameSystem::Log("SongScreen: deep-linked song " + song->id + " is locked; shown in the list", LogLevel::Warning);
    const std::string category = SongManager::GetCategoryBySong(song->id);
    // Must precede SelectButton: the tab change reads the remembered song of the category, and
    // that is what scrolls the list to the linked one.
    SongManager::SetSelectedSongByCategory(song, category);
    if (TapButtonCategoryManager* tabs = tapButtonCategoryManager.Get()) tabs->SelectButton(category);
    return;
  }
  SongManager::SetCurrentSong(song, true);
  engine::Ref<SongScreen> self(this);
  SongManager::LoadSongForPlaying(
      song,
      [self](bool ok) {
        SongScreen* screen = self.Get();
        // The list stays open after a failed load.
        if (!ok || !screen) return;
        screen->GoBackHome(true);
      },
      SongPlayer::needResetAudioAtHome, true, false);
}

void SongScreen::OnDeepLinkNavigate(DeeplinkScreen screen) {
  StatesManager* machine = StatesManager::instance.Get();
  // Links are followed from here only while the game is on the song list.
  if (!machine || machine->gameState != GameState::SelectSong) return;
  StatesManager::NavigateToScreen(screen);
}

// Rebuilds without asking CheckSongDataChanged, as the import itself is the change. A missing
// local list still gives the import row, and the new song is selected after the rebuild so that it
// has a row to scroll to.
void SongScreen::OnLocalSongImported(const SongRef& song) {
  const std::vector<SongRef>* local = SongManager::GetListSongByCategory(SongManager::CATEGORY_LOCAL.value());
  ReloadSongList(local ? *local : std::vector<SongRef>{}, true);
  if (!song) return;
  SongManager::SelectSong(song, SongManager::CATEGORY_LOCAL.value());
  FocusSong(song);
}

// ---- Cell style ----

void SongScreen::SetNewSongUI(bool isNewSongUI) {
  // Compared before the new value is stored. The flag makes Show adapt the sizes, as this can run
  // while the screen is inactive.
  if (isNewSongUI != IsNewSongItem.value()) songUIChanged = true;
  IsNewSongItem = isNewSongUI;
  for (const auto& decor : listDecorNewSongItem) {
    if (engine::GameObject* o = decor.Get()) o->SetActive(isNewSongUI);
  }
  const float spacing = isNewSongUI ? 0.0f : kOldStyleSpacing;
  if (engine::RecyclingListView* list = listSong.Get()) {
    // The list and its layout group get the same spacing; with different values, row positions
    // worked out by one would not match where the other puts them.
    list->spacing = spacing;
    engine::RectTransform* content = list->content();
    if (auto* column = content ? content->gameObject()->GetComponent<engine::VerticalLayoutGroup>() : nullptr)
      column->SetSpacing(spacing);
  }
}

// A routine needs an active owner, so an inactive screen skips this.
void SongScreen::StartSizeAdaptation() {
  if (gameObject()->activeInHierarchy()) engine::StartRoutine(this, SizeAdaptation());
}

engine::Routine SongScreen::SizeAdaptation() {
  // The rectangle has its final width only after the frame's layout pass.
  co_await engine::EndOfFrame();
  engine::RecyclingListView* list = listSong.Get();
  engine::RectTransform* rect = songScreenRectTransform.Get();
  if (!list || !rect) co_return;
  const float width = rect->width();
  // The newer style keeps the list at full width and narrows the rows instead, on screens wider
  // than kTabletWidth. BindSongCell hands songItemMargin on, so the value reaches a row when it is
  // next bound.
  if (IsNewSongItem) {
    list->padding.left = 0;
    list->padding.right = 0;
    if (width > kTabletWidth) songItemMargin = marginForTablet;
  } else {
    float side = kOldStylePadding;
    // Shares the extra width between both sides, rounded down: a screen 101 units wider than
    // referenceWidth adds 50 to each.
    if (width > referenceWidth) side += std::floor((width - referenceWidth) * 0.5f);
    list->padding.left = side;
    list->padding.right = side;
  }
}
