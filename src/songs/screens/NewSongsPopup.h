#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Shared.h"
#include "engine/ui/RecyclingListView.h"
#include "songs/ItemBaseData.h"
#include "songs/SongInfo.h"
#include "ui/Popup.h"

class SongItemView;
namespace engine {
class CanvasGroup;
class GameObject;
class RectTransform;
}  // namespace engine

// Lists the catalogue's new songs in song rows, focuses the first one whose "new" badge is still
// set, previews the selected song and plays or unlocks a song the way the song list does.
class NewSongsPopup : public Popup, public engine::IRecyclingListViewDataSource {
 private:
  struct State {
    engine::Ref<NewSongsPopup> instance;
  };

 public:
  static constexpr engine::Shared<&State::instance> instance{};

  // The layout width the list's padding is measured against.
  static constexpr float kReferenceWidth = 1080.0f;
  static constexpr float kFocusDelay = 0.1f;
  static constexpr float kFocusTweenSeconds = 0.2f;
  static constexpr float kFocusCellOffset = -0.25f;
  // Rows above the focused one the list first jumps to, so the last stretch animates.
  static constexpr int kFocusLeadRows = 5;
  // Over the home menu and the spotlight, under the shared popups (so an error shows on top).
  static constexpr int kSortingOrder = 450;
  static inline const std::string kSongItemTemplate = "NewSongItem";

  // The whole popup in code, hidden; without a parent on a canvas of its own.
  static NewSongsPopup* Build(engine::GameObject* parent);

  // Scene data.
  engine::Ref<engine::RecyclingListView> listSong;
  engine::Ref<engine::GameObject> templates;
  std::string songItemTemplate = kSongItemTemplate;
  float itemSize = 204.0f;
  std::vector<std::shared_ptr<ItemBaseData>> listItemData;
  std::vector<engine::Ref<SongItemView>> listSongItemViews;
  SongRef selectedSong;
  engine::Ref<engine::CanvasGroup> canvasGroup;

  void Awake() override;
  void OnDestroy() override;

  using Popup::Hide;
  void Show(std::function<void()> onShown = nullptr, std::function<void()> onClosed = nullptr) override;
  // Only while shown: closes, goes home and stops the preview at once.
  void Hide() override;
  bool IsSongSelected(const std::string& songId) const;
  void SetVisible();
  // Fully transparent while a song downloads; it takes no input then.
  void SetInvisible();
  bool IsInvisible() const;

  int GetNumberOfCells(engine::RecyclingListView& list) override;
  float GetCellViewSize(engine::RecyclingListView& list, int dataIndex) override;
  engine::RecyclingListViewCell* GetCellView(engine::RecyclingListView& list, int dataIndex, int cellIndex) override;

  void PlaySong(const SongRef& song);
  void OnSongItemClick(SongItemView* cell);
  void GenerateSongs();
  void FocusFirstSong();
  void FocusSong(const SongRef& song);
  void SelectSong(const SongRef& song);
  // The row position of a song id, -1 when absent.
  int IndexOf(const std::string& songId) const;

 private:
  void RefreshCells();
  void ResetMovement();
  void ReturnHome();
};
