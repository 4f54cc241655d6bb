#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Shared.h"
#include "track/chart/HelperNoteFormat.h"
#include "track/chart/NoteData.h"
#include "track/chart/SongSource.h"

namespace engine {
struct MidiNote;
}

// Turns a song's chart into the note list of the run. Its state is static and shared by the whole
// process; the component only claims the instance slot and keeps its object across scene loads.
class Wexo_MidiLoader : public engine::Component {
 public:
  enum class NoteLength { Whole, Half, Quarter, Eighth, Sixteenth };

  // What the loader reads of a song record.
  struct SongChart {
    std::string id;
    std::string name;
    std::string fileData;
  };

  // One chart read from its bytes, not yet installed.
  struct ChartRead {
    bool ok = false;
    std::string error;
    std::vector<NoteData> notes;
    std::vector<HelperNoteFormat::MiniNoteTimeLimit> miniWindows;
    std::vector<double> specialEffectTimes;
  };

  // A chart of a long song is some tens of KB; a file past this is not a chart and is not read.
  static constexpr std::size_t kMaxChartBytes = 4u * 1024u * 1024u;

  static inline const std::vector<std::string> miniSignals{"A7", "A7#"};
  static inline const std::vector<std::string> specialEffectSignals{"F8#"};

 private:
  struct State {
    engine::Event<const std::vector<NoteData>&> OnFinishReadingMidi;
    engine::Event<const std::string&> OnFailReadingMidi;
  };

 public:
  // A chart has been read, or a loaded one is announced again; the argument is the shared list.
  static constexpr engine::Shared<&State::OnFinishReadingMidi> OnFinishReadingMidi{};
  // A chart could not be read (argument: the song id); the note list is now empty.
  static constexpr engine::Shared<&State::OnFailReadingMidi> OnFailReadingMidi{};

  void Awake() override;
  bool WantsUpdate() const override { return false; }

  // Reads a chart without touching the loader's state. Fails on a broken file and on a chart with
  // no note besides its markers.
  static ChartRead ReadChart(std::span<const std::uint8_t> chartBytes);

  // Loads a song's chart from its bytes unless that song is the one loaded. Returns whether the
  // song's notes are in place. A failure leaves an empty chart (no notes, no windows, no song),
  // raises OnFailReadingMidi and never keeps an earlier chart's notes.
  static bool LoadSongMidi(const SongChart& song, std::span<const std::uint8_t> chartBytes,
                           bool invokeReadMidiFinishEventIfLoaded);
  // Reads the song's chart from where it lives: an imported file (fileData is a full path), a built-in
  // "Midi" resource (offlineData), or the downloaded "Songs/<id>.mid" in the data folder. A chart that
  // cannot be read fails the load as above.
  static bool LoadSongMidi(const SongSource& song, bool invokeReadMidiFinishEventIfLoaded);
  // The downloaded chart of a song id, or nothing when the id would leave the folder.
  static std::optional<std::string> GetDataPath(const std::string& songId);
  // Empties the chart and forgets its song.
  static void UnloadChart();

  static const std::vector<NoteData>& GetNoteData();
  static const std::string& loadedSongId();
  static const std::vector<double>& specialEffectTimes();

  // "C0" for 0, "C0#" for 1, "C8" for 96; "xx" outside 0..127.
  static std::string GetNoteLabel(int noteNumber);
  // The note's length class against the file's ticks per quarter note.
  static NoteLength GetNoteLength(std::int64_t lengthTicks, int ticksPerQuarter);
  static const char* NoteLengthName(NoteLength length);

  // Writes one Debug line about a note-on.
  static void PrintInfo(const engine::MidiNote& note, int ticksPerQuarter);

 private:
  static bool LoadChartBytes(const SongChart& song, std::span<const std::uint8_t> chartBytes);
};
