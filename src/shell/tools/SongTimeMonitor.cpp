/*
 * Listens to the song player's time event while enabled and turns each reported time into label
 * text, so it needs no update of its own.
 */
#include "shell/tools/SongTimeMonitor.h"

#include <cmath>

#include "engine/Format.h"
#include "engine/ui/Text.h"
#include "track/SongPlayer.h"

void SongTimeMonitor::OnEnable() {
  engine::Ref<SongTimeMonitor> self(this);
  playingHandle_ = SongPlayer::OnSongPlaying.Add([self](float seconds) {
    if (SongTimeMonitor* m = self.Get()) m->OnSongPlaying(seconds);
  });
}

void SongTimeMonitor::OnDisable() {
  SongPlayer::OnSongPlaying.Remove(playingHandle_);
  playingHandle_ = 0;
}

void SongTimeMonitor::OnSongPlaying(float playedSeconds) {
  engine::Text* label = text.Get();
  if (!label) return;
  engine::Color colour = label->color();
  // A negative time only makes the label transparent; its old text stays until the time reaches 0.
  colour.a = playedSeconds < 0.0f ? 0.0f : 1.0f;
  label->SetColor(colour);
  if (playedSeconds >= 0.0f) label->SetText(Clock(playedSeconds));
}

std::string SongTimeMonitor::Clock(float playedSeconds) {
  const double time = playedSeconds;
  const long long whole = static_cast<long long>(std::floor(time));
  const long long minutes = whole / 60;
  // For 125.5 s: 2 minutes leave a rest of 5.5, so 5 seconds and 50 hundredths, "02:05:50". Each
  // part is floored, since rounding could show 60 seconds or 100 hundredths.
  const double rest = time - static_cast<double>(minutes * 60);
  const long long seconds = static_cast<long long>(std::floor(rest));
  const long long hundredths = static_cast<long long>(std::floor(100.0 * (rest - static_cast<double>(seconds))));
  return engine::FormatNumber(static_cast<double>(minutes), "00") + ":" +
         engine::FormatNumber(static_cast<double>(seconds), "00") + ":" +
         engine::FormatNumber(static_cast<double>(hundredths), "00");
}
