/*
 * Supplies long notes and their body layers from two pools built on the same NotePool template.
 * Each pool fills in the template's hooks: Adopt ties an object to its pool, OnTake readies it for
 * use and OnReturn parks it. Getting a long note also initialises it from its chart data, while a
 * layer is handed out for the caller to set up.
 */
#include "track/LongNotePool.h"

#include "engine/GameObject.h"
#include "track/EatableMove.h"
#include "track/LongNote.h"
#include "track/LongNoteMidLayer.h"
#include "track/chart/HelperNoteFormat.h"

// These explicit instantiations emit the template's members here, which is why both element types
// are included in full above.
template class NotePool<LongNoteMidLayer>;
template class NotePool<LongNote>;

void MidLayerPool::Awake() {
  // The first pool to wake becomes the shared instance; a later one leaves it alone, and OnDestroy
  // clears it only if it still points to the pool being destroyed.
  if (!instance) instance = engine::Ref<MidLayerPool>(this);
  NotePool::Awake();
}

void MidLayerPool::OnDestroy() {
  NotePool::OnDestroy();
  if (instance.Get() == this) instance.Reset();
}

LongNoteMidLayer* MidLayerPool::Adopt(engine::GameObject& object) {
  LongNoteMidLayer* layer = object.GetComponent<LongNoteMidLayer>();
  // A layer object lacking the component gets one, whereas LongNotePool::Adopt returns null for an
  // object without a LongNote.
  if (!layer) layer = object.AddComponent<LongNoteMidLayer>();
  layer->SetPool(this);
  return layer;
}

void MidLayerPool::OnTake(LongNoteMidLayer& layer) {
  layer.gameObject()->SetActive(true);
  layer.OnTakenFromPool();
  DebugLog(" Taken");
}

// Unlike a note, a layer leaves its long note before it is parked.
void MidLayerPool::OnReturn(LongNoteMidLayer& layer) {
  layer.gameObject()->SetParent(gameObject(), true);
  layer.transform().SetPosition(ParkingPosition());
  // By now the parent is the pool, so the layer's reset must not look for its note through the
  // parent.
  layer.OnReleaseToPool();
  DebugLog(" Released");
}

engine::GameObject* MidLayerPool::Get(engine::Vector3 worldPosition, engine::Transform* parent) {
  LongNoteMidLayer* layer = Take(worldPosition, parent ? parent->gameObject() : nullptr, "no layer");
  return layer ? layer->gameObject() : nullptr;
}

LongNoteMidLayer* MidLayerPool::TakeForTest() {
  engine::GameObject* layer = Get(transform().position(), &transform());
  return layer ? layer->GetComponent<LongNoteMidLayer>() : nullptr;
}

void MidLayerPool::Release(engine::GameObject* layer) {
  if (!layer) return;
  // Picks the overload taking a layer pointer, so this does not call itself; an object without the
  // component is ignored.
  if (LongNoteMidLayer* l = layer->GetComponent<LongNoteMidLayer>()) Release(l);
}

LongNote* LongNotePool::Adopt(engine::GameObject& object) {
  LongNote* note = object.GetComponent<LongNote>();
  if (note) note->SetPool(this);
  return note;
}

void LongNotePool::OnTake(LongNote& note) {
  ActivateNote(note, noteParent.Get());
  if (EatableMove* m = note.move.Get()) m->Stop();
}

void LongNotePool::OnReturn(LongNote& note) {
  ParkNote(note, note.move);
}

LongNote* LongNotePool::Get(engine::Vector3 worldPosition, const NoteData& noteData) {
  DebugLog(" Get");
  LongNote* note = Take(worldPosition, nullptr, "no note");
  if (!note) return nullptr;
  HelperNoteFormat::NoteFormat f;
  // With no helper instance, the note is set up from a default-constructed format.
  if (HelperNoteFormat* helper = HelperNoteFormat::instance.Get()) f = helper->GetNoteFormat(noteData);
  note->InitNote(noteData, HelperNoteFormat::IsLeftLane(f));
  // Dividing by 1000.0 keeps fractions of a second: 1500 ms becomes 1.5, not 1.
  note->InitLongNote(static_cast<float>(noteData.durationMilliseconds / 1000.0), f.noteType, f.noteLane);
  return note;
}
