#include "track/chart/Wexo_MidiLoader.h"

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Shared.h"
#include "engine/Singleton.h"
#include "engine/io/DisplayPath.h"
#include "engine/io/Files.h"
#include "engine/midi/MidiFile.h"
#include "engine/resources/Resources.h"
#include "engine/storage/Paths.h"

namespace {

// The chart in memory, one per engine.
struct ChartState {
  engine::Ref<Wexo_MidiLoader> instance;
  std::vector<NoteData> notes;
  std::string loadedSongId;
  std::vector<double> specialEffectTimes;
  // The reader and the read of the last load, kept for their buffers.
  engine::MidiFile reader;
  Wexo_MidiLoader::ChartRead read;
};

ChartState& Chart() {
  return engine::StateOf<ChartState>();
}

// "C0" for 0 up to "G10" for 127; built once, as every chart note asks for its label.
const std::vector<std::string>& NoteLabels() {
  static const std::vector<std::string> labels = [] {
    static constexpr const char* kPitches[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    std::vector<std::string> all;
    for (int n = 0; n < 128; ++n) {
      const std::string pitch = kPitches[n % 12];
      all.push_back(pitch.substr(0, 1) + std::to_string(n / 12) + pitch.substr(1));
    }
    return all;
  }();
  return labels;
}

enum class ChartMark : std::uint8_t { Note, MiniWindow, SpecialEffect };

ChartMark MarkOfLabel(std::string_view label) {
  if (HelperNoteFormat::LabelIn(Wexo_MidiLoader::miniSignals, label)) return ChartMark::MiniWindow;
  if (HelperNoteFormat::LabelIn(Wexo_MidiLoader::specialEffectSignals, label)) return ChartMark::SpecialEffect;
  return ChartMark::Note;
}

// What each note number stands for in a chart, worked out once as the signal lists are fixed, and
// its label.
struct NoteKind {
  ChartMark mark = ChartMark::Note;
  NoteLabel label;
};

const std::array<NoteKind, 128>& NoteKinds() {
  static const std::array<NoteKind, 128> kinds = [] {
    std::array<NoteKind, 128> all{};
    for (std::size_t n = 0; n < all.size(); ++n) {
      all[n].mark = MarkOfLabel(NoteLabels()[n]);
      all[n].label = NoteLabels()[n];
    }
    return all;
  }();
  return kinds;
}

void EmptyChart() {
  Chart().notes.clear();
  Chart().specialEffectTimes.clear();
  Chart().loadedSongId.clear();
  if (HelperNoteFormat* helper = HelperNoteFormat::instance.Get()) helper->ClearMiniTimeLimits();
}

// Reads a chart into buffers that may hold an earlier one, so a reader and a chart used again
// allocate nothing new.
void ReadInto(std::span<const std::uint8_t> chartBytes, engine::MidiFile& file, Wexo_MidiLoader::ChartRead& read) {
  read.ok = false;
  read.error.clear();
  read.notes.clear();
  read.miniWindows.clear();
  read.specialEffectTimes.clear();
  if (!file.Load(chartBytes)) {
    read.error = file.error();
    return;
  }
  // Anything but a sixteenth is long, and every longer class starts at half a quarter note or more, so
  // the length class comes down to one comparison.
  const int q = file.ppq();
  const std::int64_t longFrom = q > 0 ? q / 2 : std::numeric_limits<std::int64_t>::max();
  const std::array<NoteKind, 128>& kinds = NoteKinds();
  read.notes.reserve(file.notes().size());
  int index = 0;
  // The time of the last special marker; no time equals the first value.
  double lastSpecialMs = std::numeric_limits<double>::quiet_NaN();
  for (const engine::MidiNote& n : file.notes()) {
    // The reader gives note numbers of 0..127 only.
    const NoteKind& kind = kinds[static_cast<std::size_t>(n.noteNumber & 0x7F)];
    switch (kind.mark) {
      case ChartMark::MiniWindow:
        // The marker's own end tick bounds the window, so a note that starts there is inside it.
        read.miniWindows.push_back({n.startMs, n.endMs});
        break;
      case ChartMark::SpecialEffect: {
        // Notes come in start order and a later tick never starts earlier, so the notes at this
        // marker's time are the last ones read (up to one an earlier marker already took) and the
        // ones to come.
        read.specialEffectTimes.push_back(n.startMs);
        lastSpecialMs = n.startMs;
        for (auto it = read.notes.rbegin();
             it != read.notes.rend() && it->timeSinceMidiPlayed == n.startMs && !it->haveSpecialEffect; ++it) {
          it->haveSpecialEffect = true;
        }
        break;
      }
      case ChartMark::Note: {
        // Written in place: a note put together apart and then copied in is read back before its
        // pieces have reached memory, which stalls.
        NoteData& note = read.notes.emplace_back();
        note.index = index++;
        note.velocity = n.velocity;
        note.noteLabel = kind.label;
        note.durationMilliseconds = n.durationMs();
        note.timeSinceMidiPlayed = n.startMs;
        note.isLong = n.lengthTicks >= longFrom;
        note.haveSpecialEffect = lastSpecialMs == n.startMs;
        break;
      }
    }
  }
  if (read.notes.empty()) {
    read.error = "the chart holds no notes";
    return;
  }
  read.ok = true;
}

}  // namespace

void Wexo_MidiLoader::Awake() {
  engine::ClaimSingleton(Chart().instance, this, true, true);
}

std::string Wexo_MidiLoader::GetNoteLabel(int noteNumber) {
  if (noteNumber < 0 || noteNumber > 127) return "xx";
  return NoteLabels()[static_cast<std::size_t>(noteNumber)];
}

Wexo_MidiLoader::NoteLength Wexo_MidiLoader::GetNoteLength(std::int64_t lengthTicks, int q) {
  if (q <= 0) return NoteLength::Sixteenth;
  if (lengthTicks >= 4LL * q) return NoteLength::Whole;
  if (lengthTicks >= 2LL * q) return NoteLength::Half;
  if (lengthTicks >= q) return NoteLength::Quarter;
  if (lengthTicks >= q / 2) return NoteLength::Eighth;
  return NoteLength::Sixteenth;
}

const char* Wexo_MidiLoader::NoteLengthName(NoteLength length) {
  switch (length) {
    case NoteLength::Whole: return "Whole";
    case NoteLength::Half: return "Half";
    case NoteLength::Quarter: return "Quarter";
    case NoteLength::Eighth: return "Eighth";
    case NoteLength::Sixteenth: return "Sixteenth";
  }
  return "Sixteenth";
}

Wexo_MidiLoader::ChartRead Wexo_MidiLoader::ReadChart(std::span<const std::uint8_t> chartBytes) {
  ChartRead read;
  engine::MidiFile file;
  ReadInto(chartBytes, file, read);
  return read;
}

namespace {

bool AnnounceIfLoaded(const std::string& songId, bool invoke) {
  if (Chart().loadedSongId.empty() || songId != Chart().loadedSongId) return false;
  engine::Log::Warning("MidiLoader: song already loaded:" + Chart().loadedSongId);
  engine::Log::Debug("OnFinishReadingMidi fired.");
  if (invoke) Wexo_MidiLoader::OnFinishReadingMidi.Invoke(Chart().notes);
  return true;
}

bool FailLoad(const std::string& songId) {
  EmptyChart();
  engine::Log::Error("Fail to read the notes");
  Wexo_MidiLoader::OnFailReadingMidi.Invoke(songId);
  return false;
}

}  // namespace

std::optional<std::string> Wexo_MidiLoader::GetDataPath(const std::string& songId) {
  const std::string folder = engine::Paths::persistentDataPath() + "/Songs";
  return engine::Paths::SafeJoin(folder, songId + ".mid");
}

bool Wexo_MidiLoader::LoadSongMidi(const SongSource& song, bool invokeReadMidiFinishEventIfLoaded) {
  engine::Log::Warning("Wexo_MidiLoader load " + engine::DisplayPath(song.fileData) + " ");
  if (AnnounceIfLoaded(song.id, invokeReadMidiFinishEventIfLoaded)) return true;
  std::optional<std::vector<unsigned char>> bytes;
  if (engine::Files::IsFullyQualified(song.fileData)) {
    if (song.imported) {
      bytes = engine::Files::ReadBytes(song.fileData, kMaxChartBytes);
      if (!bytes) engine::Log::Error("Can not load midi file:" + engine::DisplayPath(song.fileData));
    } else {
      engine::Log::Error("Can not load midi file: " + song.id +
                         " is not an imported song and names a chart outside the game's folders");
    }
  } else if (song.offlineData) {
    const std::string path = "Midi/" + song.fileData;
    engine::Log::Warning("Get Midi file from resources, path = " + path);
    bytes = engine::Resources::LoadBytes(path);
    if (!bytes) engine::Log::Error("Fail to read the midi file. " + song.fileData);
  } else {
    const std::optional<std::string> path = GetDataPath(song.id);
    if (path) bytes = engine::Files::ReadBytes(*path, kMaxChartBytes);
    if (!bytes) engine::Log::Error("Can not load midi file:" + (path ? engine::DisplayPath(*path) : song.id));
  }
  // Never read on with an earlier file: a chart that is not there is an empty, failed chart.
  if (!bytes) return FailLoad(song.id);
  return LoadChartBytes({song.id, song.name, song.fileData},
                        std::span<const std::uint8_t>(bytes->data(), bytes->size()));
}

bool Wexo_MidiLoader::LoadSongMidi(const SongChart& song, std::span<const std::uint8_t> chartBytes,
                                   bool invokeReadMidiFinishEventIfLoaded) {
  engine::Log::Warning("Wexo_MidiLoader load " + engine::DisplayPath(song.fileData) + " ");
  if (AnnounceIfLoaded(song.id, invokeReadMidiFinishEventIfLoaded)) return true;
  return LoadChartBytes(song, chartBytes);
}

bool Wexo_MidiLoader::LoadChartBytes(const SongChart& song, std::span<const std::uint8_t> chartBytes) {
  EmptyChart();
  ChartRead& read = Chart().read;
  ReadInto(chartBytes, Chart().reader, read);
  if (!read.ok) {
    engine::Log::Error("Wexo_MidiLoader: " + read.error);
    return FailLoad(song.id);
  }
  // Swapped, not moved: the read keeps the earlier chart's buffers for the next load.
  std::swap(Chart().notes, read.notes);
  std::swap(Chart().specialEffectTimes, read.specialEffectTimes);
  if (HelperNoteFormat* helper = HelperNoteFormat::instance.Get()) {
    for (const auto& w : read.miniWindows) helper->AddMiniTimeLimits(w.startMilliseconds, w.endMilliseconds);
  } else if (!read.miniWindows.empty()) {
    engine::Log::Error("Wexo_MidiLoader: no HelperNoteFormat, mini windows dropped");
  }
  engine::Log::Warning("MidiLoader:Load new song " + song.name +
                       " successfully, notes = " + std::to_string(Chart().notes.size()));
  Chart().loadedSongId = song.id;
  OnFinishReadingMidi.Invoke(Chart().notes);
  return true;
}

void Wexo_MidiLoader::UnloadChart() {
  EmptyChart();
}

const std::vector<NoteData>& Wexo_MidiLoader::GetNoteData() {
  return Chart().notes;
}

const std::string& Wexo_MidiLoader::loadedSongId() {
  return Chart().loadedSongId;
}

const std::vector<double>& Wexo_MidiLoader::specialEffectTimes() {
  return Chart().specialEffectTimes;
}

void Wexo_MidiLoader::PrintInfo(const engine::MidiNote& note, int ticksPerQuarter) {
  engine::Log::Debug(
      engine::Format("Note On at {0} second  Channel:{1} ", note.startMs / 1000.0, note.channel) +
      engine::Format("TickTime:{0}  ", note.startTick) + "Note:" + GetNoteLabel(note.noteNumber) + "  " +
      engine::Format("Note:{0}  ", note.noteNumber) + engine::Format("Duration:{0} millisecond  ", note.durationMs()) +
      engine::Format("Velocity:{0} ", note.velocity) +
      engine::Format("NoteLength:{0} ", NoteLengthName(GetNoteLength(note.lengthTicks, ticksPerQuarter))));
}
