/*
 * Turns a request for a song's preview into one looping clip on a single audio source.
 * RequestPreview either loads audio that is on the device through the registered song player, or
 * starts a download whose completion event comes back to the component; both paths end in
 * StartPlayingPreview. The state is static and shared, so the static entry points work with the
 * one claimed instance. A ticket raised by loads and stops lets late clip callbacks be dropped.
 * StopPreview and the two advertisement handlers move the running and paused flags and raise the
 * events that listeners follow.
 */
#include "songs/PreviewManager.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Singleton.h"
#include "engine/Time.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioFade.h"
#include "engine/audio/AudioSource.h"
#include "engine/net/Reachability.h"
#include "engine/routine/Routine.h"
#include "engine/routine/Waits.h"
#include "services/AdsManager.h"
#include "shell/AppOpenAdController.h"
#include "songs/DownloadManager.h"
#include "songs/SongManager.h"
#include "track/chart/SongSource.h"

namespace {

// A stop and a new start both call this first, so that an old fade cannot keep changing the volume
// of the next clip.
void CancelFade() {
  if (PreviewManager::fadingCoroutine.value()) engine::StopRoutine(PreviewManager::fadingCoroutine);
  PreviewManager::fadingCoroutine = engine::RoutineHandle{};
}

}  // namespace

std::string PreviewManager::GetPreviewId(const std::string& songId) {
  return PREVIEW_ID + songId;
}

void PreviewManager::SetEnable(bool isEnable) {
  previewEnabled = isEnable;
  if (!isEnable) StopPreview(false, 0.0f);
}

bool PreviewManager::IsSongPreview(const SongRef& song) {
  // Compares ids and not pointers, so another record of the same song matches too.
  return song && previewSongInfo.value() && previewSongInfo->id == song->id;
}

bool PreviewManager::IsPreviewAudioAvailable(const SongRef& song) {
  if (!song) return false;
  // The suffix keeps the preview apart from the full song, which is stored under the bare id: song
  // "abc" has its preview looked up as "abc_preview".
  return song->offlineAudio || DownloadManager::CheckDownloadedAudio(song->id + PREVIEW_SUFFIX);
}

void PreviewManager::DownloadPreviewAudio(const SongRef& song) {
  if (!song) return;
  const std::optional<std::string> path = DownloadManager::GetAudioPath(song->id + PREVIEW_SUFFIX);
  if (!path) return;  // refused and logged by the downloader
  if (song->filePreview.empty()) {
    engine::Log::Error("Song " + song->id + " has no preview to download");
    return;
  }
  DownloadManager::DownloadAudio(song->filePreview, *path, GetPreviewId(song->id), nullptr);
}

void PreviewManager::RequestPreview(SongRef song, bool showError) {
  if (!song) {
    engine::Log::Error("RequestPreview without a song");
    return;
  }
  if (IsPreviewAudioAvailable(song)) {
    // Stops first, because LoadPreviewSong overwrites previewSongInfo and the old song's stop
    // event still needs it.
    StopPreview(false, 0.0f);
    LoadPreviewSong(song);
    return;
  }
  if (engine::Reachability::IsReachable()) {
    // Asking again for the remembered song starts no second request. A different song replaces it,
    // and OnDownloadComplete then ignores the earlier one's completion.
    const bool downloading = _downloadingSongInfo.value() && _downloadingSongInfo->id == song->id;
    _downloadingSongInfo = song;
    if (!downloading) DownloadPreviewAudio(song);
    return;
  }
  if (showError && SongManager::hooks->showErrorWithTranslation) {
    SongManager::hooks->showErrorWithTranslation("title_error", "message_download_song_error");
  }
}

void PreviewManager::StopPreview(bool fadeOut, float) {
  PreviewManager* self = instance.Get();
  if (!self) return;
  CancelFade();
  // A load still on its way belongs to the preview being stopped.
  ++loadTicket_;
  // A preview held for an advertisement stops too, so the advertisement's end cannot bring it back;
  // its stop event went out when it was held.
  if (isPreviewPaused) {
    isPreviewPaused = false;
    if (engine::AudioSource* source = self->Source()) {
      source->Stop();
      source->SetClip(nullptr);
    }
    previewSongInfo = nullptr;
    return;
  }
  if (!isPreviewRunning) return;
  // Goes out before previewSongInfo is cleared below, since the event carries that song.
  if (previewSongInfo.value()) OnPreviewStop.Invoke(previewSongInfo.value());
  engine::AudioSource* source = self->Source();
  if (fadeOut) {
    // The fade runs on after the state below is cleared; a preview that starts meanwhile ends it
    // through CancelFade.
    if (source && source->clip() && self->isActiveAndEnabled()) {
      fadingCoroutine = engine::StartRoutine(
          self, engine::FadeVolume(engine::Ref<engine::AudioSource>(source), kFadeOutSeconds, 1.0f, 0.0f, true));
    }
  } else if (source) {
    source->Stop();
    source->SetClip(nullptr);
  }
  previewSongInfo = nullptr;
  isPreviewRunning = false;
}

void PreviewManager::LoadPreviewSong(const SongRef& song) {
  // Without the previewer there is nothing to play the clip on.
  if (!instance.Get() || !previewEnabled || AdsManager::isShowingAd()) return;
  // Set before the load is asked for, because the callback checks it through IsSongPreview.
  previewSongInfo = song;
  // If one load takes ticket 5, the next request's stop makes it 6 and its own load 7, so the clip
  // for 5 is dropped on arrival.
  const std::uint64_t ticket = ++loadTicket_;
  const auto& load = hooks->loadSongForPreview;
  const bool started =
      load && load(SongManager::ToSongSource(*song), [song, ticket](std::shared_ptr<engine::AudioClip> clip) {
        PreviewManager* self = instance.Get();
        // Only the latest request plays; a stop or a newer request since then wins.
        if (!self || !clip || ticket != loadTicket_.value() || !IsSongPreview(song)) return;
        self->StartPlayingPreview(std::move(clip));
      });
  if (!started) engine::Log::Warning("No song player to load the preview of " + song->id);
}

// Both download events lead here, a failure with a null clip. The id must match the song last
// requested, so other audio and replaced previews are ignored.
void PreviewManager::OnDownloadComplete(const std::string& requestId, std::shared_ptr<const SongAudioClip> clip) {
  const SongRef downloading = _downloadingSongInfo;
  if (!downloading || requestId != GetPreviewId(downloading->id)) return;
  if (!clip || !clip->clip) {
    // Forgotten, so that asking again retries the download.
    _downloadingSongInfo = nullptr;
    return;
  }
  if (!previewEnabled || AdsManager::isShowingAd()) return;
  // The preview that played during the download ends first, with its stop event.
  StopPreview(false, 0.0f);
  // Assigned after the stop, which clears previewSongInfo.
  previewSongInfo = downloading;
  StartPlayingPreview(clip->clip);
}

// Expects the caller to have set previewSongInfo, since the start event carries it.
void PreviewManager::StartPlayingPreview(std::shared_ptr<engine::AudioClip> clip) {
  engine::AudioSource* source = Source();
  if (!source || !clip) return;
  CancelFade();
  isPreviewRunning = true;
  // The replaced clip gives up its sample data; the comparison keeps a clip from being unloaded
  // just before it plays again.
  if (const std::shared_ptr<engine::AudioClip> old = source->clip(); old && old != clip) old->UnloadAudioData();
  source->SetClip(std::move(clip));
  source->SetTime(0.0);
  source->Play();
  if (AdsManager::isShowingAd() || !isActiveAndEnabled()) {
    // Without a fade the volume is set outright, since a cancelled fade may have left it partway.
    source->SetVolume(1.0f);
  } else {
    fadingCoroutine = engine::StartRoutine(
        this, engine::FadeVolume(engine::Ref<engine::AudioSource>(source), kFadeInSeconds, 0.0f, 1.0f, true));
  }
  source->SetLoop(true);
  if (previewSongInfo.value()) OnPreviewStart.Invoke(previewSongInfo.value());
}

// Moves the preview from running to paused and keeps previewSongInfo, so that OpenAdFinish can
// resume the same song. Listeners see a stop.
void PreviewManager::OpenAdStart() {
  if (!isPreviewRunning) return;
  if (engine::AudioSource* source = Source()) source->Pause();
  isPreviewRunning = false;
  isPreviewPaused = true;
  if (previewSongInfo.value()) OnPreviewStop.Invoke(previewSongInfo.value());
}

void PreviewManager::OpenAdFinish() {
  // StopPreview clears the flag during the advertisement, and then there is nothing to resume.
  if (!isPreviewPaused) return;
  isPreviewPaused = false;
  if (engine::AudioSource* source = Source()) source->UnPause();
  isPreviewRunning = true;
  if (previewSongInfo.value()) OnPreviewStart.Invoke(previewSongInfo.value());
}

engine::AudioSource* PreviewManager::Source() {
  return audioSource.Get();
}

void PreviewManager::Awake() {
  if (!engine::ClaimSingleton(instance, this, true, true)) return;
  // An assigned source is preferred, then one already on the object, and only then is a new one
  // added.
  if (!audioSource) {
    engine::AudioSource* source = gameObject()->GetComponent<engine::AudioSource>();
    audioSource = source ? source : gameObject()->AddComponent<engine::AudioSource>();
  }
  if (engine::AudioSource* source = Source()) source->playOnAwake = false;
}

void PreviewManager::OnEnable() {
  // Only the claimed instance listens, so a duplicate cannot start the same preview a second time.
  if (instance.Get() != this) return;
  DownloadManager::OnAudioDownloadComplete.Add(
      [this](const std::string& id, SongAudioClipPtr clip) { OnDownloadComplete(id, std::move(clip)); }, this);
  // A download that could not start for lack of network ends as a failure too.
  DownloadManager::OnFileDownloadComplete.Add(
      [this](const std::string& id, bool ok) {
        if (!ok) OnDownloadComplete(id, nullptr);
      },
      this);
  AppOpenAdController::OpenAdStart.Add([this] { OpenAdStart(); }, this);
  AppOpenAdController::OpenAdFinish.Add([this] { OpenAdFinish(); }, this);
}

// The handlers capture this, so they are removed by owner while the component is disabled.
void PreviewManager::OnDisable() {
  DownloadManager::OnAudioDownloadComplete.RemoveOwner(this);
  DownloadManager::OnFileDownloadComplete.RemoveOwner(this);
  AppOpenAdController::OpenAdStart.RemoveOwner(this);
  AppOpenAdController::OpenAdFinish.RemoveOwner(this);
}

void PreviewManager::OnDestroy() {
  if (instance.Get() == this) instance.Reset();
}
