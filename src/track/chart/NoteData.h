#pragma once

#include <string>

#include "track/chart/NoteLabel.h"

// One chart note. The loader creates it; after the chart is read only haveSpecialEffect changes.
// Plain bytes (40 of them), so a chart's notes are written and copied as a block.
class NoteData {
 public:
  int index = 0;     // position in the chart's note list; markers take none
  int velocity = 0;  // 0..127
  NoteLabel noteLabel;
  double durationMilliseconds = 0.0;
  double timeSinceMidiPlayed = 0.0;  // start, ms from the chart's start
  bool isLong = false;
  bool haveSpecialEffect = false;

  // The note in a log line.
  std::string ToString() const;
};
