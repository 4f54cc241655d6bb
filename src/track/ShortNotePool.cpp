/*
 * Supplies the short-note steps of the shared pool: a new note is turned upright and tied to this
 * pool, a taken one is activated under noteParent, and a returned one is parked with its mover
 * stopped.
 */
#include "track/ShortNotePool.h"

#include "engine/GameObject.h"
#include "track/ShortNote.h"

template class NotePool<ShortNote>;

ShortNote* ShortNotePool::Adopt(engine::GameObject& object) {
  object.transform().SetRotation(0.0f);
  ShortNote* note = object.GetComponent<ShortNote>();
  if (note) note->SetPool(this);
  return note;
}

void ShortNotePool::OnTake(ShortNote& note) {
  DebugLog(" Taken");
  ActivateNote(note, noteParent.Get());
}

void ShortNotePool::OnReturn(ShortNote& note) {
  ParkNote(note, note.move);
}

ShortNote* ShortNotePool::Get(engine::Vector3 worldPosition) {
  return Take(worldPosition, nullptr, "no note from ", objName);
}

ShortNote* ShortNotePool::TakeForTest() {
  return Get(transform().position());
}
