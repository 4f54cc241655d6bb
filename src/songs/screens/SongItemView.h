#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Shared.h"
#include "engine/render/SpriteGeometry.h"
#include "engine/routine/RoutineScheduler.h"
#include "songs/ItemBaseView.h"
#include "songs/SongInfo.h"

class AnimatedText;
class AutoRotate;
class ButtonExtended;
class ButtonManager;
class ColorState;
class FlexibleSizeUI;
class LocalizedText;
class StarUI;
class TMPMaterialStates;
struct SongAudioClip;
namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

// Picks the row's own margin slot over the list cell's: the song lists give their rows a side
// margin through it, and rows derived from these classes override it.
struct SongRowMargin {};

// One row of a song list, older style and the base of every song row: the song's name, its
// difficulty, best score and stars, lock, play and watch-advertisement buttons with the unlock
// progress, the preview download ring and the "new" badge. Rows are recycled: SetData rebinds.
class SongItemView : public ItemBaseView {
 public:
  // Which song the screens holding the rows have selected; each screen registers its answer while
  // it exists (the song list while the game is on the song list, else the new-songs popup).
  struct Hooks {
    std::function<bool(const std::string& songId)> songListSelected;
    std::function<bool(const std::string& songId)> newSongsPopupSelected;
  };

 private:
  struct State {
    Hooks hooks;
  };

 public:
  static constexpr engine::Shared<&State::hooks> hooks{};

  // Scene data, in the row's order.
  engine::Ref<engine::RectTransform> content;
  engine::Ref<engine::GameObject> pattern;
  SongRef songData;
  engine::Ref<AnimatedText> songName;
  engine::Ref<engine::GameObject> selectIcon;
  engine::Ref<engine::GameObject> highScore;
  std::vector<engine::Ref<ColorState>> colorStateObjects;
  std::vector<engine::Ref<TMPMaterialStates>> materialStateObjects;
  engine::Ref<engine::GameObject> locked;
  engine::Ref<engine::Text> highscoreTMP;
  std::vector<engine::Ref<StarUI>> _stars;
  engine::Ref<engine::Button> btnPlay;
  engine::Ref<ButtonExtended> btnWatch;
  engine::Ref<engine::GameObject> recordGroup;
  engine::Ref<engine::Image> downloadProgress;
  engine::Ref<engine::GameObject> progressGroup;
  engine::Ref<engine::GameObject> starsGroup;
  engine::Ref<LocalizedText> watchLabel;
  engine::Ref<engine::GameObject> badge;
  engine::Ref<engine::Image> imgLevel;
  engine::Ref<LocalizedText> textLevel;
  engine::SpriteRegion spriteHardLevel;
  engine::SpriteRegion spriteMediumLevel;
  engine::SpriteRegion spriteEasyLevel;
  engine::Ref<engine::GameObject> iconRoomReward;
  std::vector<engine::Ref<FlexibleSizeUI>> flexibleSizeObjects;
  // No score group, no "new" badge and no badge clearing.
  bool hideRecordAndNotification = false;
  // Advertisements watched for this song, as last shown.
  int unlockProgress = 0;
  engine::Ref<ButtonManager> btnManager;
  std::function<void(const SongRef&)> OnPlay;
  std::function<void(SongItemView*)> onClick;
  bool isSelected = false;
  float Margin = 0.0f;
  // The row's position in its list is the list cell's dataIndex.
  // A free daily event song: the play button shows although the song is locked.
  bool isFreeToPlayOneTime = false;

  // Overridable operations; derived rows rely on this order.
  void SetData(std::shared_ptr<ItemBaseData> record) override;
  // Hides the list cell's margin slot from callers of a row; through ItemBaseView it still stores
  // the list's margin.
  virtual void SetMargin(float margin, SongRowMargin = {});
  void OnEnable() override;
  void OnDisable() override;
  virtual void UpdateSelectedState();
  virtual void UpdateUnlocked();
  virtual void UpdateHighScore(bool playable);
  virtual void UpdateView(bool showEffect);
  virtual void OnActionClick();
  virtual void PreviewManagerOnOnPreviewStop(const SongRef& song);
  virtual void PreviewManagerOnOnPreviewStart(const SongRef& song);

  bool WantsUpdate() const override { return false; }
  void OnDestroy() override;

  // After a watched advertisement: "progress/price" on the watch button, or the play label.
  void UpdateUnlockProgress(int progress);
  // A tap on the row.
  void OnClick();
  void ClearNotification();
  void UpdateFlexibleSize();
  void OnInformationClick();
  void ShowHighscore();
  void IncreaseUnlockProgress(const std::function<void()>& callback);
  void UpdateStarSprites(int starRecord);

  void SetOnClick(std::function<void(SongItemView*)> action) { onClick = std::move(action); }
  void SetButtonManager(ButtonManager* manager);
  void SetDataIndex(int index) { dataIndex = index; }
  void SetFreeToPlayOneTime(bool value) { isFreeToPlayOneTime = value; }

  // The handlers of the events a row follows while enabled.
  void OnSongSelected(const SongRef& song);
  void OnDownloadAudioStart(const std::string& requestId);
  void OnDownloadProgress(const std::string& requestId, float progress);
  void OnDownloadComplete(const std::string& requestId, const std::shared_ptr<const SongAudioClip>& clip);
  void OnAdLoadingStart(const std::string& songId);
  void OnAdLoadingFinish(const std::string& songId);

 protected:
  // The song is a record the row can act on; logs once per call when it is not.
  bool HasSong(const char* operation) const;
  void UpdateSongType();
  void UpdateDifficulty();
  bool IsPreviewRequest(const std::string& requestId) const;
  void SetWatchLabelProgress(int progress);

 private:
  void Subscribe();
  void Unsubscribe();
  bool subscribed_ = false;
};

// The newer row style: the song's thumbnail, which spins while the song's preview plays, and a
// separator line above every row but the first.
class NewSongItemView : public SongItemView {
 public:
  // Margin changes this small or smaller leave the row as it is.
  static constexpr float kMarginStep = 0.1f;
  static constexpr float kSpinStopSeconds = 0.2f;

  engine::Ref<AutoRotate> thumbnailAutoRotate;
  engine::Ref<engine::Image> imgThumbnail;
  engine::SpriteRegion defaultThumbnail;
  engine::Ref<engine::GameObject> coverThumbnail;
  engine::Ref<engine::RectTransform> rect;
  engine::Ref<engine::GameObject> line;

  void SetMargin(float margin, SongRowMargin = {}) override;
  void UpdateSelectedState() override;
  void UpdateHighScore(bool playable) override;
  void UpdateView(bool showEffect) override;
  void PreviewManagerOnOnPreviewStop(const SongRef& song) override;
  void PreviewManagerOnOnPreviewStart(const SongRef& song) override;
  void OnDestroy() override;

  void StartRotateThumbnail();
  void StopRotateThumbnail();
  // The layout routine waiting for this row, if one is running.
  bool IsLayoutPending() const;
  engine::RoutineHandle layoutRoutine() const { return layoutRoutine_; }

 private:
  void StartContentLayout();
  engine::RoutineHandle layoutRoutine_;
};

// The play button of the song list and the next-song screen: play, or unlock by video.
class PlayButton : public engine::Component {
 public:
  engine::Ref<engine::Text> label;
  engine::Ref<engine::GameObject> iconPlay;
  engine::Ref<engine::GameObject> iconVideo;
  engine::Ref<LocalizedText> _localizedText;

  bool WantsUpdate() const override { return false; }

  // "Play" or "Unlock" by whether the song is playable.
  void SetData(const SongRef& song);
  // The same with the translated labels.
  void SetDataLocalization(const SongRef& song);

 private:
  void ShowIcons(bool playable);
  void SetLabel(const std::string& text);
};
