/*
 * Builds charts and silent songs for the track tests and drives the game's states. SetUp adds the
 * state machine and the rig to the engine that GameTest started. LoadChart and LoadAudio bring in
 * a song, and StartRun goes through Home to Playing.
 */
#include "support/TrackTestKit.h"

#include "engine/GameObject.h"
#include "engine/audio/AudioDecoder.h"
#include "engine/io/Files.h"
#include "engine/storage/Paths.h"
#include "support/MidiWriter.h"
#include "support/WorkerWait.h"
#include "track/EatableObject.h"
#include "track/SongPlayer.h"
#include "track/VFXFloor.h"
#include "track/chart/Wexo_MidiLoader.h"

namespace testsupport {

std::vector<std::uint8_t> ChartAtMs(const std::vector<ChartNote>& notes) {
  testing_support::MidiWriter w(1, 480);
  const int track = w.AddTrack();
  // 480000 microseconds per quarter over 480 ticks make one tick exactly 1 ms, so note times go in
  // as ticks unchanged.
  w.Tempo(track, 0, 480000);
  for (const ChartNote& n : notes) w.Note(track, n.startMs, n.lengthMs, n.note, n.velocity);
  return w.Bytes();
}

std::vector<ChartNote> EvenNotes(int firstMs, int lastMs, int stepMs) {
  static const int lanes[] = {kF8, kE8, kD8s, kD8, kC8s, kC8};
  std::vector<ChartNote> out;
  int i = 0;
  // lastMs is included: 1000 to 2000 in steps of 500 gives three notes. stepMs must be positive
  // for the loop to end.
  for (int t = firstMs; t <= lastMs; t += stepMs) out.push_back({lanes[i++ % 6], t});
  return out;
}

void TrackTest::SetUp() {
  GameTest::SetUp();
  machine = engine::GameObject::Create("States")->AddComponent<StatesManager>();
  rig = TrackRig::Build();
  // What the run rules do with a fall reported by the floor line (they are not in these scenes).
  VFXFloor::OnObjectHitFloor.Add([](EatableObject& object) { object.OnCollidingWithFLoor(); });
  host->Step();
}

// Sets the fields directly and raises the event itself, so a locked state does not hold the change
// back. Listeners run after the fields are set.
void TrackTest::Enter(StatesManager::GameState state) {
  machine->lastState = machine->gameState;
  machine->gameState = state;
  machine->stateLocked = false;
  StatesManager::OnGameStateChanged.Invoke(state);
}

SongSource TrackTest::MakeSong(const std::string& id, double seconds, int rate) {
  engine::AudioPcm pcm;
  pcm.channels = 1;
  pcm.sampleRate = rate;
  // The count is cut to whole samples: 2.5 seconds at 8000 Hz are 20000 zeros.
  pcm.samples.assign(static_cast<std::size_t>(seconds * rate), 0.0f);
  const std::string path = engine::Paths::persistentDataPath() + "/" + id + ".wav";
  engine::Files::WriteBytesAtomic(path, engine::AudioDecoder::EncodeWav(pcm));
  SongSource song;
  song.id = id;
  song.name = "Song " + id;
  song.fileData = id + ".mid";
  song.fileAudio = path;
  song.isLocal = true;
  // An audio file the player chose, as an imported song has.
  song.imported = true;
  return song;
}

bool TrackTest::LoadAudio(const SongSource& song) {
  // -1 means no answer yet, so a failed load (0) ends the wait as well as a good one (1).
  int result = -1;
  rig.player->LoadSongForPlaying(song, [&](bool ok) { result = ok ? 1 : 0; });
  StepUntilWorkersDone(*host, [&] { return result >= 0; });
  return result == 1;
}

bool TrackTest::LoadChart(const std::string& id, const std::vector<std::uint8_t>& bytes) {
  return Wexo_MidiLoader::LoadSongMidi({id, "Song " + id, id + ".mid"}, bytes, true);
}

void TrackTest::StartRun() {
  Enter(StatesManager::GameState::Home);
  // Home gets some steps of its own before Playing is entered with Home as the last state.
  host->StepSeconds(0.15);
  Enter(StatesManager::GameState::Playing);
}

}  // namespace testsupport
