/*
 * Logs and empties a label whose text Assign found too long, and prints labels to streams.
 */
#include "track/chart/NoteLabel.h"

#include <ostream>

#include "engine/Format.h"
#include "engine/Log.h"

void NoteLabel::Refuse(std::string_view text) {
  engine::Log::Error(engine::Format("NoteLabel: \"{0}\" is longer than {1} characters; the label is left empty",
                                    std::string(text), kCapacity));
  // Clears the length byte too, so a label that held text before equals a default one.
  bytes_.fill(0);
}

std::ostream& operator<<(std::ostream& out, const NoteLabel& label) {
  return out << label.view();
}
