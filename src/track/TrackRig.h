#pragma once

#include "engine/Object.h"

namespace engine {
class GameObject;
}

class EatableCollection;
class EndlessModeAudioMixer;
class ImpactAudio;
class LongNotePool;
class MidLayerPool;
class TailSpriteMaskScaleWithScreen;
class VFXFloor;
class EatableGenerator2;
class GameplaySceneTesterSetting;
class HelperNoteFormat;
class ShortNotePool;
class SongPlayer;
class Wexo_MidiLoader;

// The track's part of the gameplay scene, built as the editor would have stored it: the song
// player, the chart loader and classifier, the tuning facade, the collection with its pools and
// generator, and the sync bar's triggers. Templates "Track/ShortNote", "Track/HeavyNote" and
// "Track/EndSongBar", "Track/Star", "Track/LongNote", "Track/LongNoteBase" and "Track/MidLayer" and the bonus-coin
// patterns are registered on the way.
struct TrackRig {
  engine::Ref<SongPlayer> player;
  engine::Ref<Wexo_MidiLoader> loader;
  engine::Ref<HelperNoteFormat> helper;
  engine::Ref<GameplaySceneTesterSetting> tuning;
  engine::Ref<EatableCollection> collection;
  engine::Ref<ShortNotePool> shortPool;
  engine::Ref<ShortNotePool> heavyPool;
  engine::Ref<EatableGenerator2> generator;
  engine::Ref<engine::GameObject> syncBar;
  engine::Ref<LongNotePool> longPool;
  engine::Ref<MidLayerPool> midLayerPool;
  engine::Ref<VFXFloor> floor;
  engine::Ref<TailSpriteMaskScaleWithScreen> tailMask;
  engine::Ref<EndlessModeAudioMixer> mixer;
  engine::Ref<ImpactAudio> impact;

  static constexpr float kSyncBarY = -2.0f;
  static constexpr float kSyncBarThickness = 0.1f;
  static constexpr float kNoteColliderSize = 0.6f;

  // The Default theme's sync bar and floor runner, drawn on their lines behind the cats; the
  // shelves (the run's) lie behind both.
  static constexpr const char* kSyncBarPicture = "Sprites/Themes/Default/SyncBar";
  static constexpr const char* kFloorPicture = "Sprites/Themes/Default/Floor";
  static constexpr const char* kStarPicture = "Sprites/UI/Icons/Star";
  static constexpr const char* kEndSongBarPicture = "Sprites/Food/Default/EndSongBar";
  static constexpr float kPicturePixelsPerUnit = 200.0f;
  static constexpr int kFloorSortingOrder = -150;
  static constexpr int kSyncBarSortingOrder = -100;

  static void RegisterTemplates();
  static TrackRig Build(engine::GameObject* parent = nullptr);
};
