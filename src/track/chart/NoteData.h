#pragma once

#include <string>

// One chart note. The loader creates it; after the chart is read only haveSpecialEffect changes.
class NoteData {
 public:
  int index = 0;  // position in the chart's note list; markers take none
  std::string noteLabel;
  double durationMilliseconds = 0.0;
  int velocity = 0;                  // 0..127
  double timeSinceMidiPlayed = 0.0;  // start, ms from the chart's start
  bool isLong = false;
  bool haveSpecialEffect = false;

  // The note in a log line.
  std::string ToString() const;
};
