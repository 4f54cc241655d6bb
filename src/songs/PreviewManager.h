#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Shared.h"
#include "engine/routine/RoutineScheduler.h"
#include "songs/SongInfo.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

struct SongAudioClip;
struct SongSource;

// The menu song previewer, one looping preview at a time. A preview on the device plays at once;
// a missing one is downloaded first and starts when its download completes. Previews fade in,
// pause while an app-open advertisement covers the game and can be switched off as a whole.
class PreviewManager : public engine::Component {
 public:
  static inline const std::string PREVIEW_ID = "songPreview.";
  static inline const std::string PREVIEW_SUFFIX = "_preview";
  // Seconds of the fade-in of a starting preview.
  static constexpr float kFadeInSeconds = 2.0f;
  static constexpr float kFadeOutSeconds = 0.5f;

  using ClipCompletion = std::function<void(std::shared_ptr<engine::AudioClip>)>;

  // The song player sits above the catalogue; the game's wiring registers it. Unset, there is no
  // player and a preview on the device is not loaded.
  struct Hooks {
    // Loads the song's preview clip and hands it over (never for a preview that cannot be loaded);
    // false when there is no song player.
    std::function<bool(const SongSource&, ClipCompletion)> loadSongForPreview;
  };

 private:
  struct State {
    engine::Ref<PreviewManager> instance;
    SongRef previewSongInfo;
    SongRef _downloadingSongInfo;
    engine::RoutineHandle fadingCoroutine;
    engine::Event<const SongRef&> OnPreviewStart;
    engine::Event<const SongRef&> OnPreviewStop;
    bool previewEnabled = true;
    bool isPreviewRunning = false;
    bool isPreviewPaused = false;
    // Preview loads asked of the song player, so that a load a newer request replaced stays quiet.
    std::uint64_t loadTicket = 0;
    Hooks hooks;
  };

 public:
  static constexpr engine::Shared<&State::instance> instance{};
  // The song whose preview is loaded or playing.
  static constexpr engine::Shared<&State::previewSongInfo> previewSongInfo{};
  // The song whose preview was last requested for download.
  static constexpr engine::Shared<&State::_downloadingSongInfo> _downloadingSongInfo{};
  // The running fade, if any.
  static constexpr engine::Shared<&State::fadingCoroutine> fadingCoroutine{};
  // A preview started or resumed (the song).
  static constexpr engine::Shared<&State::OnPreviewStart> OnPreviewStart{};
  // A preview stopped or paused (the song).
  static constexpr engine::Shared<&State::OnPreviewStop> OnPreviewStop{};
  static constexpr engine::Shared<&State::previewEnabled> previewEnabled{};
  // A preview is audible (or fading in).
  static constexpr engine::Shared<&State::isPreviewRunning> isPreviewRunning{};
  // A preview is held for an app-open advertisement.
  static constexpr engine::Shared<&State::isPreviewPaused> isPreviewPaused{};
  static constexpr engine::Shared<&State::hooks> hooks{};

  // Off stops the running preview at once.
  static void SetEnable(bool isEnable);
  // Plays the song's preview, downloading it first when it is not on the device; without network
  // and with showError an error popup tells so.
  static void RequestPreview(SongRef song, bool showError);
  // Stops the running preview, fading it out over 0.5 s when fadeOut; time is not used.
  static void StopPreview(bool fadeOut, float time);
  static bool IsSongPreview(const SongRef& song);
  // The song ships its audio, or its preview file was downloaded.
  static bool IsPreviewAudioAvailable(const SongRef& song);
  // Fetches the song's preview into its preview path; completion arrives through the downloader's
  // OnAudioDownloadComplete.
  static void DownloadPreviewAudio(const SongRef& song);
  // "songPreview." + songId: the download request id of the song's preview.
  static std::string GetPreviewId(const std::string& songId);

  // The audio source the previews play on.
  engine::Ref<engine::AudioSource> audioSource;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  bool WantsUpdate() const override { return false; }

 private:
  static void LoadPreviewSong(const SongRef& song);
  void OnDownloadComplete(const std::string& requestId, std::shared_ptr<const SongAudioClip> clip);
  void StartPlayingPreview(std::shared_ptr<engine::AudioClip> clip);
  void OpenAdStart();
  void OpenAdFinish();
  engine::AudioSource* Source();

  static constexpr engine::Shared<&State::loadTicket> loadTicket_{};
};
