/*
 * Reads arbitrary bytes as a chart and checks the outcome: a refusal carries an error, and an
 * accepted chart has numbered, labelled notes and mini windows with ordered ends.
 */
#include <cmath>
#include <span>

#include "FuzzSupport.h"
#include "track/chart/Wexo_MidiLoader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using fuzzsupport::Check;
  Wexo_MidiLoader::ChartRead read = Wexo_MidiLoader::ReadChart(std::span<const std::uint8_t>(data, size));
  if (!read.ok) {
    Check(!read.error.empty(), "a refused chart says why");
    return 0;
  }
  Check(!read.notes.empty(), "an accepted chart has notes");
  for (std::size_t i = 0; i < read.notes.size(); ++i) {
    const NoteData& note = read.notes[i];
    Check(note.index == static_cast<int>(i), "notes are numbered in order");
    Check(note.noteLabel != "xx", "every note has a label");
    // A NaN duration fails as well, because comparing NaN with 0.0 gives false.
    Check(std::isfinite(note.timeSinceMidiPlayed) && note.durationMilliseconds >= 0.0,
          "notes have a finite start and no negative length");
  }
  for (const auto& window : read.miniWindows) {
    // Equal ends pass, so a window may have zero length.
    Check(window.endMilliseconds >= window.startMilliseconds, "a mini window ends after it starts");
  }
  return 0;
}
