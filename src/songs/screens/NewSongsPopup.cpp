/*
 * Shows the new songs in a recycling list, from building the objects to starting a song. Build
 * wires the parts while the root is inactive; Show then refills the list and, after a short delay,
 * scrolls to a song whose notification is still set. That scroll and a tap on a row both end in
 * SelectSong, which starts the preview and updates the rows made so far. PlaySong hands over to
 * SongListPlay, whose callbacks make the popup transparent, bring it back or close it. Delayed
 * calls and callbacks hold a Ref and look the popup up again when they run.
 */
#include "songs/screens/NewSongsPopup.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/routine/Routine.h"
#include "engine/routine/Waits.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "services/AnalyticsManager.h"
#include "shell/RemoteConfig.h"
#include "shell/StatesManager.h"
#include "songs/PreviewManager.h"
#include "songs/SongManager.h"
#include "songs/screens/SongCellBuild.h"
#include "songs/screens/SongItemView.h"
#include "songs/screens/SongListPlay.h"
#include "ui/PopupWidgets.h"
#include "ui/base/NotificationCount.h"
#include "ui/localization/LocalizedText.h"

namespace {

// Waits for the end of the frame, so the focus jump has settled, then lets the list bounce again.
engine::Routine RestoreElastic(engine::Ref<engine::RecyclingListView> list) {
  co_await engine::EndOfFrame();
  // The list may have been destroyed during the wait, so the reference is tested after it.
  if (!list) co_return;
  if (engine::ScrollRect* scroll = list->scrollRect()) scroll->movementType = engine::ScrollRect::MovementType::Elastic;
}

}  // namespace

void NewSongsPopup::Awake() {
  Popup::Awake();
  // Build has normally set this already; a popup made another way registers here, and the first
  // one registered stays.
  if (!instance) instance = engine::Ref<NewSongsPopup>(this);
  engine::Ref<NewSongsPopup> self(this);
  // Rows ask through this hook whether they are selected. It holds a Ref, so it answers false once
  // the popup is gone instead of reading a dead object.
  SongItemView::hooks->newSongsPopupSelected = [self](const std::string& songId) {
    const NewSongsPopup* popup = self.Get();
    return popup && popup->IsSongSelected(songId);
  };
  engine::RecyclingListView* list = listSong.Get();
  if (!list) {
    engine::Log::Error("NewSongsPopup: no list view; the popup shows no songs");
    return;
  }
  // On screens wider than the layout the rows keep their width and centre.
  if (const auto* rect = gameObject()->GetTransform<engine::RectTransform>()) {
    const float width = rect->width();
    if (width > kReferenceWidth) {
      // At a width of 1300 the surplus is 220, so 110 goes on either side and the rows lose
      // exactly the extra width. The floor keeps the padding whole: a surplus of 221 also gives
      // 110.
      const float extra = std::floor((width - kReferenceWidth) * 0.5f);
      list->padding.left += extra;
      list->padding.right += extra;
    }
  }
  // Comes after the padding, so the list has its final margins before it can ask this popup for
  // cells.
  list->SetDataSource(this);
}

void NewSongsPopup::OnDestroy() {
  // A popup that is not the registered one leaves the shared instance and the selection hook
  // alone.
  if (instance.Get() == this) {
    instance.Reset();
    SongItemView::hooks->newSongsPopupSelected = nullptr;
  }
  // Cancels the focus call that GenerateSongs may still have waiting; it carries this popup as its
  // target for that purpose.
  engine::Tweens::KillTarget(this);
  Popup::OnDestroy();
}

void NewSongsPopup::Show(std::function<void()> onShown, std::function<void()> onClosed) {
  // Whatever ended the last showing, this one opens seen and taking input.
  SetVisible();
  Popup::Show(std::move(onShown), std::move(onClosed));
  // Follows the base call because the first showing wakes the popup, and Awake makes it the list's
  // data source; the reload in here needs that source.
  GenerateSongs();
  PreviewManager::SetEnable(true);
}

void NewSongsPopup::Hide() {
  // Without this test, a Hide on a popup already closed would still try to go home and would stop
  // a preview started elsewhere.
  if (!IsVisible()) return;
  Popup::Hide();
  // A song played from here left it transparent; the next showing must not open unseen.
  SetVisible();
  ReturnHome();
  PreviewManager::StopPreview(false, 0.5f);
}

void NewSongsPopup::ReturnHome() {
  StatesManager* machine = StatesManager::instance.Get();
  // Goes home just from the NewSongs state. If starting a song has already moved the machine on,
  // closing the popup must not pull it back.
  if (!machine || machine->gameState != StatesManager::GameState::NewSongs) return;
  if (machine->ChangeToHome(false)) return;
  // Refused by the short lock after entering Home: once it is over, the way back is open.
  engine::Log::Warning("NewSongsPopup: going home was refused; trying again");
  // Tries once more, 0.05 seconds after the lock time. The state is read afresh because the player
  // may have gone elsewhere meanwhile. The call captures nothing and has no target, so it does not
  // depend on the popup still being there.
  engine::Tweens::DelayedCall(
      StatesManager::stateLockedTime + 0.05f,
      [] {
        StatesManager* m = StatesManager::instance.Get();
        if (m && m->gameState == StatesManager::GameState::NewSongs) m->ChangeToHome(false);
      },
      true);
}

// Compares ids rather than pointers, so another object for the same song counts as selected. With
// no selection the answer is false.
bool NewSongsPopup::IsSongSelected(const std::string& songId) const {
  return selectedSong && selectedSong->id == songId;
}

void NewSongsPopup::SetVisible() {
  if (engine::CanvasGroup* group = canvasGroup.Get()) {
    group->SetAlpha(1.0f);
    group->blocksRaycasts = true;
  }
}

void NewSongsPopup::SetInvisible() {
  if (engine::CanvasGroup* group = canvasGroup.Get()) {
    group->SetAlpha(0.0f);
    group->blocksRaycasts = false;
  }
}

bool NewSongsPopup::IsInvisible() const {
  const engine::CanvasGroup* group = canvasGroup.Get();
  // Without a canvas group the popup cannot be made transparent, so it counts as not invisible.
  return group && group->alpha <= 0.0f;
}

int NewSongsPopup::GetNumberOfCells(engine::RecyclingListView&) {
  return static_cast<int>(listItemData.size());
}

float NewSongsPopup::GetCellViewSize(engine::RecyclingListView&, int) {
  // Rows share one height, whatever their index; Build sets it to the height the row builder uses.
  return itemSize;
}

engine::RecyclingListViewCell* NewSongsPopup::GetCellView(engine::RecyclingListView& list, int dataIndex, int) {
  // An index outside the records gives null, as does an empty record or one that is not a song.
  if (dataIndex < 0 || dataIndex >= static_cast<int>(listItemData.size())) return nullptr;
  const std::shared_ptr<ItemBaseData>& record = listItemData[static_cast<size_t>(dataIndex)];
  if (!record || record->itemType != ListItemType::Song) return nullptr;
  // The template made in Build yields a NewSongItemView, which is a kind of SongItemView, so it
  // passes this cast. A template of another type ends in the error below.
  auto* cell = dynamic_cast<SongItemView*>(list.GetCellView(songItemTemplate));
  if (!cell) {
    engine::Log::Error("NewSongsPopup: the template " + songItemTemplate + " makes no song row");
    return nullptr;
  }
  cell->gameObject()->SetName(record->id);
  cell->SetDataIndex(dataIndex);
  cell->SetData(record);
  engine::Ref<NewSongsPopup> self(this);
  // The list hands out used rows again, so the handlers are assigned, not added. A row that has
  // served ten songs still has one click handler and one play handler.
  cell->onClick = [self](SongItemView* row) {
    if (NewSongsPopup* popup = self.Get()) popup->OnSongItemClick(row);
  };
  cell->OnPlay = [self](const SongRef& song) {
    if (NewSongsPopup* popup = self.Get()) popup->PlaySong(song);
  };
  cell->gameObject()->SetActive(true);
  // A reused row is already in the list of views. Adding it again would make that list grow while
  // scrolling and have SelectSong update the same row several times.
  const bool known = std::any_of(listSongItemViews.begin(), listSongItemViews.end(),
                                 [cell](const engine::Ref<SongItemView>& r) { return r.Get() == cell; });
  if (!known) listSongItemViews.emplace_back(cell);
  return cell;
}

void NewSongsPopup::GenerateSongs() {
  listItemData.clear();
  for (const SongRef& song : SongManager::GetNewSongs()) {
    // Empty entries and songs that are not visible are left out here, so row positions count the
    // kept songs and not the catalogue's order.
    if (song && SongManager::IsSongVisible(*song)) listItemData.push_back(song);
  }
  if (engine::RecyclingListView* list = listSong.Get()) list->ReloadData(0.0f);
  selectedSong = nullptr;
  engine::Ref<NewSongsPopup> self(this);
  engine::Tweens::DelayedCall(
      kFocusDelay,
      [self] {
        if (NewSongsPopup* popup = self.Get()) popup->FocusFirstSong();
      },
      true)
      .SetTarget(this);
}

// Takes the first match in list order. When every notification is cleared, nothing is focused,
// selectedSong stays empty and no preview is requested from here.
void NewSongsPopup::FocusFirstSong() {
  for (const std::shared_ptr<ItemBaseData>& record : listItemData) {
    auto song = std::dynamic_pointer_cast<SongInfo>(record);
    // The cast also turns an empty record into null, so this test must come before
    // record->itemType is read.
    if (!song || record->itemType != ListItemType::Song) continue;
    if (NotificationCount::IsNotificationCleared(NotificationType::NewSongs, song->id)) continue;
    FocusSong(song);
    return;
  }
}

int NewSongsPopup::IndexOf(const std::string& songId) const {
  for (size_t i = 0; i < listItemData.size(); ++i) {
    // With duplicate ids the first position wins.
    if (listItemData[i] && listItemData[i]->id == songId) return static_cast<int>(i);
  }
  return -1;
}

// Scrolls in two steps, an instant jump close to the song and then a short tween onto it, and
// selects the song when the tween ends. The second step starts in the first one's callback, so the
// two never compete for the scroll position.
void NewSongsPopup::FocusSong(const SongRef& song) {
  if (!song) return;
  const int index = IndexOf(song->id);
  engine::RecyclingListView* list = listSong.Get();
  if (!list || index < 0) {
    // Nothing to scroll; the song is still the one to hear.
    SelectSong(song);
    return;
  }
  // Elastic movement could pull against the jump near the ends of the list. It stays clamped until
  // ResetMovement, called when the tween ends, puts elastic back.
  if (engine::ScrollRect* scroll = list->scrollRect()) scroll->movementType = engine::ScrollRect::MovementType::Clamped;
  engine::Ref<NewSongsPopup> self(this);
  // For index 12 this lands on row 7 at once and the tween covers the last five rows. For index 3
  // the difference is -2, which max raises to 0, the top row.
  list->JumpToDataIndex(std::max(index - kFocusLeadRows, 0), 0.0f, 0.0f, true,
                        engine::RecyclingListView::TweenType::Immediate, 0.0f, [self, song, index] {
                          NewSongsPopup* popup = self.Get();
                          engine::RecyclingListView* l = popup ? popup->listSong.Get() : nullptr;
                          // If the popup or its list has gone by now, the chain stops and the song
                          // is not selected.
                          if (!l) return;
                          l->JumpToDataIndex(index, 0.0f, kFocusCellOffset, true,
                                             engine::RecyclingListView::TweenType::OutQuad, kFocusTweenSeconds,
                                             [self, song] {
                                               NewSongsPopup* p = self.Get();
                                               if (!p) return;
                                               p->RefreshCells();
                                               p->ResetMovement();
                                               // Selecting waits for the scroll to end because the
                                               // notification is cleared through a row that holds
                                               // the song, and such a row may not exist before the
                                               // list arrives there.
                                               p->SelectSong(song);
                                             });
                        });
}

void NewSongsPopup::RefreshCells() {
  for (const engine::Ref<SongItemView>& ref : listSongItemViews) {
    // A row that has not been given a song yet has nothing to redraw and is skipped.
    if (SongItemView* cell = ref.Get(); cell && cell->songData) cell->UpdateView(false);
  }
}

void NewSongsPopup::ResetMovement() {
  engine::StartRoutine(this, RestoreElastic(listSong));
}

void NewSongsPopup::SelectSong(const SongRef& song) {
  if (!song) return;
  // Set before the rows are told, since the hook from Awake answers from this field if a row asks
  // while updating.
  selectedSong = song;
  PreviewManager::RequestPreview(song, false);
  for (const engine::Ref<SongItemView>& ref : listSongItemViews) {
    SongItemView* cell = ref.Get();
    if (!cell) continue;
    // Goes to the other rows as well as the matching one, so the row selected before can drop its
    // highlight.
    cell->OnSongSelected(song);
    // The notification goes through the row that holds the song. When no row holds it, nothing is
    // cleared here.
    if (cell->songData && cell->songData->id == song->id) cell->ClearNotification();
  }
}

void NewSongsPopup::OnSongItemClick(SongItemView* cell) {
  // A tap on the row selects and previews; playing comes through the row's OnPlay.
  if (cell && cell->songData) SelectSong(cell->songData);
}

void NewSongsPopup::PlaySong(const SongRef& song) {
  if (!song) {
    engine::Log::Error("NewSongsPopup.PlaySong: no song");
    return;
  }
  engine::Ref<NewSongsPopup> self(this);
  SongListPlay play;
  // A negative setting counts as no wait: -5 becomes 0.
  play.adWaitingTime = static_cast<float>(std::max(0, RemoteConfig::GetIntConfig(RemoteConfig::AD_WAITING_TIME)));
  play.onUnlockProgress = [self](const SongRef& unlocked, int progress) {
    NewSongsPopup* popup = self.Get();
    if (!popup) return;
    // Rows are matched by song id when the progress arrives, because scrolling may have given a
    // row another song since the unlock began.
    for (const engine::Ref<SongItemView>& ref : popup->listSongItemViews) {
      SongItemView* cell = ref.Get();
      if (cell && cell->songData && cell->songData->id == unlocked->id) cell->UpdateUnlockProgress(progress);
    }
  };
  // Transparent rather than hidden, because Hide would also go home and stop the preview. A failed
  // load then needs just SetVisible to bring back the same list and selection.
  play.onDownloadStart = [self] {
    if (NewSongsPopup* popup = self.Get()) popup->SetInvisible();
  };
  play.onLoadFailed = [self](const SongRef&) {
    if (NewSongsPopup* popup = self.Get()) popup->SetVisible();
  };
  play.onLoaded = [self](const SongRef&) {
    if (NewSongsPopup* popup = self.Get()) popup->Hide();
  };
  play.PlaySong(song);
}

// ---- The popup in code ----

namespace {

using engine::GameObject;
using engine::Vector2;
namespace kit = popupkit;

constexpr Vector2 kReference{1080, 1920};
constexpr float kWindowHeight = 1560.0f;
constexpr float kWindowSide = 20.0f;
// Serves as the header's height and as the list's top inset, so the list begins where the header
// ends.
constexpr float kHeader = 230.0f;
constexpr float kListInset = 20.0f;

}  // namespace

NewSongsPopup* NewSongsPopup::Build(GameObject* parent) {
  if (!parent) {
    parent = GameObject::CreateWith<engine::RectTransform>("NewSongsCanvas");
    parent->AddComponent<engine::Canvas>()->SetSortingOrder(kSortingOrder);
    auto* scaler = parent->AddComponent<engine::CanvasScaler>();
    scaler->SetReferenceResolution(kReference);
    // Halfway between 0 and 1, so width and height weigh equally in the scale on screens of
    // another shape than the reference.
    scaler->SetMatchWidthOrHeight(0.5f);
  }
  GameObject* root = kit::Stretched("NewSongsPopup", parent)->gameObject();
  // Woken on its first showing, with every reference in place.
  root->SetActive(false);
  auto* group = root->AddComponent<engine::CanvasGroup>();

  GameObject* backgroundObject = kit::Stretched("Background", root)->gameObject();
  backgroundObject->AddComponent<engine::Image>()->SetColor(kit::kDim);
  auto* background = backgroundObject->AddComponent<PopupBackground>();

  auto* windowRect = kit::Rect("Window", root, {0.0f, 0.5f}, {1.0f, 0.5f}, {0, -20}, {0, kWindowHeight});
  // The anchors span the parent's width, so the offsets set the side margins: on a 1080 wide
  // parent the window runs from 20 to 1060. The y values are written back unchanged to keep the
  // height and vertical position from the line above.
  windowRect->SetOffsetMin({kWindowSide, windowRect->offsetMin().y});
  windowRect->SetOffsetMax({-kWindowSide, windowRect->offsetMax().y});
  GameObject* window = windowRect->gameObject();
  auto* frame = window->AddComponent<engine::Image>();
  frame->SetSprite(kit::Sprite("UI/Popup"));
  frame->SetType(engine::Image::Type::Sliced);

  auto* popup = root->AddComponent<NewSongsPopup>();
  popup->window = engine::Ref<GameObject>(window);
  popup->canvasGroup = engine::Ref<engine::CanvasGroup>(group);
  // Registered here as well as in Awake, because Awake waits for the first showing and code may
  // look for the popup before that.
  if (!instance) instance = engine::Ref<NewSongsPopup>(popup);
  engine::Ref<NewSongsPopup> self(popup);
  background->onClick = [self] {
    if (NewSongsPopup* p = self.Get()) p->OnBackgroundClick();
  };

  // The header: a note badge, the title and the close button.
  auto* header = kit::Rect("Header", window, {0, 1}, {1, 1}, {0, -kHeader / 2}, {0, kHeader})->gameObject();
  engine::Image* badge = kit::Picture("Badge", header, "UI/Badge", {-300, 10}, {120, 120});
  badge->SetColor(engine::Color::FromRgb(0xFF8A3D));
  kit::Picture("Note", badge->gameObject(), "UI/Icons/MusicNote", {0, 0}, {72, 72});
  LocalizedText* title = kit::Label("Title", header, {30, 10}, {560, 130}, 80, engine::Color::White(), true);
  title->Text()->SetOutlineColor(kit::kInk);
  title->Text()->SetOutlineWidth(6.0f);
  title->ChangeTranslationKey("new_songs_title");
  auto* close = kit::Rect("Close", header, {1, 0.5f}, {1, 0.5f}, {-70, 30}, {124, 124})->gameObject();
  kit::IconButton("ButtonClose", close, "UI/ButtonClose", {0, 0}, {124, 124}, [self] {
    if (NewSongsPopup* p = self.Get()) p->UserClose();
  });

  // The list under the header, clipped to its area.
  auto* listRect = kit::Stretched("ListSong", window);
  // Leaves 20 at the sides, 30 at the bottom and 230 at the top, so the 1560 high window holds a
  // list area 1300 high.
  listRect->SetOffsetMin({kListInset, kListInset + 10});
  listRect->SetOffsetMax({-kListInset, -kHeader});
  GameObject* listObject = listRect->gameObject();
  // A clear face so that drags anywhere on the list scroll it.
  listObject->AddComponent<engine::Image>()->SetColor(engine::Color::FromRgb(0xFFF6E6, 0.0f));
  listObject->AddComponent<engine::RectMask2D>();
  auto* list = listObject->AddComponent<engine::RecyclingListView>();
  list->spacing = 0.0f;
  // The name must equal songItemTemplate, which GetCellView asks the list for. Both come from
  // kSongItemTemplate unless the field is changed.
  list->RegisterTemplate(kSongItemTemplate, [](GameObject* cellParent) -> engine::RecyclingListViewCell* {
    NewSongItemView* row = songcells::BuildNewSongItemTemplate(cellParent);
    // The list hangs its rows from their top edge.
    if (auto* rt = row->rectTransform()) rt->SetPivot({0.5f, 1.0f});
    return row;
  });
  popup->listSong = engine::Ref<engine::RecyclingListView>(list);
  // Replaces the field's default, so the height the list reserves follows the height the rows are
  // built with.
  popup->itemSize = songcells::kRowHeight;
  window->SetActive(false);
  return popup;
}
