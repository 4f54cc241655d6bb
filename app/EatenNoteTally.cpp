/*
 * Collects the indices of eaten notes in a set while enabled, and counts on request how many
 * belong to the loaded chart.
 */
#include "EatenNoteTally.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "run/CatBodyLogicCollision.h"
#include "track/chart/NoteData.h"
#include "track/chart/Wexo_MidiLoader.h"

namespace {
constexpr const char* kObjectName = "EatenNoteTally";
}

void EatenNoteTally::AttachToRun() {
  engine::GameObject::Create(kObjectName)->AddComponent<EatenNoteTally>();
}

EatenNoteTally* EatenNoteTally::Find() {
  engine::GameObject* go = engine::GameObject::Find(kObjectName);
  return go ? go->GetComponent<EatenNoteTally>() : nullptr;
}

void EatenNoteTally::OnEnable() {
  CatBodyLogicCollision::OnCatEatANote.Add([this](const NoteData& note) { eaten_.insert(note.index); }, this);
  // Indices left from the previous chart could match notes of the new one, so reading a chart
  // empties the set.
  Wexo_MidiLoader::OnFinishReadingMidi.Add([this](const std::vector<NoteData>&) { eaten_.clear(); }, this);
}

// Both handlers capture this, so they must be gone before the object is.
void EatenNoteTally::OnDisable() {
  CatBodyLogicCollision::OnCatEatANote.RemoveOwner(this);
  Wexo_MidiLoader::OnFinishReadingMidi.RemoveOwner(this);
}

// Walks the chart instead of returning the set's size, so an eaten index that is not in the chart
// adds nothing.
int EatenNoteTally::DistinctChartNotesEaten() const {
  const auto& chart = Wexo_MidiLoader::GetNoteData();
  return static_cast<int>(std::count_if(
      chart.begin(), chart.end(), [this](const NoteData& n) { return n.index >= 0 && eaten_.count(n.index) > 0; }));
}
