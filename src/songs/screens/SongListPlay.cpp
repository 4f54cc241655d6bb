/*
 * Takes a song from the play action to a finished load, unlocking it first when needed. PlaySong
 * picks the way by unlock type, and the advertisement and coin ways both end in LoadSong.
 * Asynchronous steps work on a copy of this object, so its callbacks must be set before PlaySong
 * is called.
 */
#include "songs/screens/SongListPlay.h"

#include "economy/CurrencyManager.h"
#include "engine/Log.h"
#include "services/AdsManager.h"
#include "services/AnalyticsManager.h"
#include "songs/PreviewManager.h"
#include "songs/SongManager.h"
#include "track/SongPlayer.h"
#include "ui/PopupManager.h"
#include "ui/screens/CanvasMenuGameplay.h"

void SongListPlay::PlaySong(const SongRef& song) const {
  if (!song) {
    engine::Log::Error("SongListPlay.PlaySong: no song");
    return;
  }
  AnalyticsManager::songInfo = song;
  AnalyticsManager::SetSongParams(ScreenLocation::song_list, PlayType::home);
  AnalyticsManager::SongClick();
  PreviewManager::StopPreview(false, 0.5f);

  if (song->IsPlayable()) {
    if (song->unlockType == "Free") {
      // The record is shared, so its other holders see the price of 0 too.
      song->price = 0;
      if (!SongManager::IsSongUnlocked(*song)) SongManager::UnlockSong(song, true, true);
    }
    LoadSong(song, false);
    return;
  }
  if (song->unlockType == "Ads" || song->unlockType == "RoomReward" || song->unlockType == "Event") {
    UnlockSongByAd(song);
  } else if (song->unlockType == "Currency") {
    UnlockSongByCurrency(song);
  }
}

void SongListPlay::UnlockSongByAd(const SongRef& song) const {
  const int progress = SongManager::GetUnlockProgress(song->id);
  // A count already at the price, say 3 of 3, loads without another video.
  if (progress >= song->price) {
    LoadSong(song, false);
    return;
  }
  // The path is copied into the callback: the screen may be gone when the video ends.
  SongListPlay self = *this;
  AdsManager::ShowRewardVideo(
      RewardType::song_unlock, song->id,
      [self, song, progress](bool earned) {
        // Comes before the test, so a video that earned nothing also ends the loading state.
        AdsManager::FinishLoadingAd(song->id);
        if (!earned) return;
        // With a price of 3 and 1 seen before, this video stores 2 and stops below; the next
        // stores 3, unlocks the song and loads it.
        const int watched = progress + 1;
        SongManager::SetUnlockProgress(song->id, watched);
        if (self.onUnlockProgress) self.onUnlockProgress(song, watched);
        if (watched < song->price) {
          SongPlayer::ReloadAudioOnAdClosed();
          return;
        }
        SongManager::UnlockSong(song, true, true);
        SongPlayer::needResetAudioAtHome = false;
        SongPlayer::ResetAudioOnAdClose([self, song] { self.LoadSong(song, true); });
      },
      adWaitingTime, nullptr);
}

void SongListPlay::UnlockSongByCurrency(const SongRef& song) const {
  // A refused payment ends here with nothing unlocked.
  if (!CurrencyManager::SpendCoin(song->price, song->id, CurrencySpendLocation::song_unlock)) return;
  SongManager::UnlockSong(song, true, true);
  LoadSong(song, false);
}

void SongListPlay::LoadSong(const SongRef& song, bool reloadAfterDownload) const {
  // The playing song and its delayed work are stopped before the current song changes.
  if (SongPlayer* player = SongPlayer::instance.Get()) {
    player->PauseSong();
    player->StopDelayedCoroutines();
  }
  SongManager::SetCurrentSong(song, true);
  SongListPlay self = *this;
  SongManager::LoadSongForPlaying(
      song,
      [self, song](bool ok) {
        if (!ok) {
          // Stays empty without a failure handler; the popup is shown either way.
          std::function<void()> onClosed;
          if (self.onLoadFailed) onClosed = [self, song] { self.onLoadFailed(song); };
          PopupManager::ShowErrorWithTranslation("title_error", "message_download_song_error", onClosed);
          return;
        }
        SongPlayer::needResetAudioAtHome = false;
        CanvasMenuGameplay::skipShowingMenu = true;
        if (self.onLoaded) self.onLoaded(song);
      },
      SongPlayer::needResetAudioAtHome, true, reloadAfterDownload, onDownloadStart);
}
