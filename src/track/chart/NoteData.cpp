/*
 * Builds a note's log text in one expression, the label joined through NoteLabel's own operator+
 * and the other six fields through engine::Format.
 */
#include "track/chart/NoteData.h"

#include "engine/Format.h"

std::string NoteData::ToString() const {
  return engine::Format("Index = {0} ", index) + "Label = " + noteLabel +
         engine::Format("Duration = {0} ms", durationMilliseconds) + engine::Format("Velocity = {0}", velocity) +
         engine::Format("Time Midi = {0} ms", timeSinceMidiPlayed) + engine::Format("Is Long = {0}", isLong) +
         engine::Format("Special Effect = {0}", haveSpecialEffect);
}
