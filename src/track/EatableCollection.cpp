#include "track/EatableCollection.h"

void EatableCollection::EnableNotes() {
  notesEnabled_ = true;
}
