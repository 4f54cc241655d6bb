/*
 * Installs lambdas in the static hook table of AnalyticsManager. The lambdas capture nothing and
 * look their source up at each call, so they can be installed before a run, a player or a seasonal
 * event exists. A source that is absent then shows as an empty string, an empty optional or fields
 * left at their defaults, and the hub must accept these.
 */
#include "shell/startup/AnalyticsWiring.h"

#include <utility>

#include "economy/ScoresManager.h"
#include "economy/ShopManager.h"
#include "economy/ThemeManager.h"
#include "events/SeasonalEventManager.h"
#include "run/GameplaySceneManager.h"
#include "services/AnalyticsManager.h"
#include "shell/audio/AudioDeviceManager.h"
#include "songs/SongInfo.h"
#include "songs/SongManager.h"
#include "tower/TowerData.h"
#include "track/SongPlayer.h"

void WireAnalytics() {
  AnalyticsManager::Hooks& hooks = AnalyticsManager::hooks;
  hooks.describeSong = [](const SongInfo& song) {
    SongFacts facts;
    facts.id = song.id;
    facts.name = song.name;
    facts.isLocal = song.isLocal;
    facts.order = song.index;
    auto [unlockType, eventId] = SongManager::GetUnlockType(song);
    facts.unlockType = std::move(unlockType);
    facts.eventId = eventId.value_or(std::string());
    return facts;
  };
  hooks.isTutorialSong = [] { return SongManager::isTutorial.value(); };
  hooks.tutorialSongIndex = [] { return SongManager::TutorialSongIndex.value(); };
  hooks.run = [] {
    RunFacts facts;
    // Player, run and scores are looked up separately, so facts may be filled in part when just
    // some of them exist.
    if (SongPlayer* player = SongPlayer::instance.Get()) facts.playedTime = player->GetPlayedTime();
    if (GameplaySceneManager* run = GameplaySceneManager::instance.Get()) {
      facts.songProgress = run->SongProgress();
      // The run starts from the chart's first note; only a run that got somewhere has eaten one.
      if (run->SongProgress() > 0) {
        const NoteData& note = run->LastEatenNoteData();
        facts.lastNoteIndex = note.index;
        facts.lastNoteTimeMs = note.timeSinceMidiPlayed;
        facts.lastNoteDurationMs = note.durationMilliseconds;
      }
    }
    if (ScoresManager* scores = ScoresManager::instance.Get()) {
      facts.score = scores->Score();
      facts.stars = scores->StarScore();
    }
    return facts;
  };
  hooks.audioDeviceParams = [] { return AudioDeviceManager::GetAudioDeviceParams(); };
  hooks.currentCatId = [](bool isLeft) {
    CharacterDataPtr cat = ShopManager::GetCurrentCharacter(isLeft);
    return cat ? cat->id : std::string();
  };
  hooks.currentFoodId = [] { return ShopManager::GetCurrentFoodId(); };
  hooks.currentThemeId = [] {
    auto theme = ThemeManager::CurrentTheme();
    return theme ? theme->id : std::string();
  };
  hooks.progressionItem = []() -> std::optional<std::pair<int, int>> {
    CharacterDataPtr item = ShopManager::GetProgressionItem();
    if (!item) return std::nullopt;
    // Progress comes first and price second; both are ints, so a swap would still compile.
    return std::make_pair(ShopManager::GetProgression(*item), item->price);
  };
  hooks.activeEventId = [] {
    SeasonalEventManager* runner = SeasonalEventManager::Instance.Get();
    // No runner, no active event and an event without an id all end as the same empty string.
    AbstractSeasonalEvent* event = runner ? runner->GetActiveEvent() : nullptr;
    return event ? event->GetEventId().value_or(std::string()) : std::string();
  };
  hooks.roomName = [](const FloorData& floor) { return floor.GetRoomNameForAnalytics(); };
  hooks.subscribeCheckPoints = [](std::function<void(int)> onCheckPoint) {
    // Adds a listener on each call and returns no handle, so subscribing twice would report each
    // check point twice.
    SongPlayer::OnSongCheckPoint->Add(std::move(onCheckPoint));
  };
}
