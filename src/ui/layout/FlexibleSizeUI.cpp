/*
 * Fits an object's width to a label: the label's width plus a margin, held between minSize and
 * maxSize. Measuring runs as a routine one frame later, when the text's layout is settled. A label
 * too wide for maxSize gets a fixed width, and its font shrinks instead. OnEnable, ForceUpdate,
 * UpdateSize and CheckUpdate all lead to Measure and differ in how they treat an inactive object.
 */
#include "ui/layout/FlexibleSizeUI.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/routine/Waits.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

void FlexibleSizeUI::Awake() {
  rect = engine::Ref<engine::RectTransform>(gameObject()->GetTransform<engine::RectTransform>());
  if (engine::RectTransform* r = rect.Get()) currentSize = r->width();
  RecordFontSize();
}

FlexibleSizeUI* FlexibleSizeUI::FitAroundLabel(engine::GameObject* object, const std::string& labelName, float growth) {
  auto* own = object ? object->GetTransform<engine::RectTransform>() : nullptr;
  engine::Transform* found = object ? object->transform().Find(labelName) : nullptr;
  auto* label = found ? found->gameObject()->GetTransform<engine::RectTransform>() : nullptr;
  if (!own || !label) return nullptr;
  auto* flexible = object->AddComponent<FlexibleSizeUI>();
  const float width = own->width();
  flexible->minSize = width;
  flexible->maxSize = width * std::max(1.0f, growth);
  flexible->margin = width - label->width();
  flexible->modifier = engine::Ref<engine::RectTransform>(label);
  flexible->modifierText = engine::Ref<engine::Text>(label->gameObject()->GetComponent<engine::Text>());
  flexible->modifierFitter =
      engine::Ref<engine::ContentSizeFitter>(label->gameObject()->GetComponent<engine::ContentSizeFitter>());
  flexible->rect = engine::Ref<engine::RectTransform>(own);
  flexible->currentSize = width;
  flexible->RecordFontSize();
  return flexible;
}

void FlexibleSizeUI::RecordFontSize() {
  // Screens built in code hand over the text after the component is made.
  if (fontSizeRecorded_) return;
  if (engine::Text* text = modifierText.Get()) {
    originalFontSize = static_cast<float>(text->fontSize());
    fontSizeRecorded_ = true;
  }
}

void FlexibleSizeUI::OnEnable() {
  if (!updateOnStart) return;
  // Back to the original font and the label's own fitter, so that Measure sees the unshrunk width.
  SetAutoSize(false);
  isUpdated = false;
  StartMeasure({});
}

void FlexibleSizeUI::SetSize(float value) {
  currentSize = value;
  if (engine::RectTransform* r = rect.Get())
    r->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, value);
}

void FlexibleSizeUI::SetAutoSize(bool on) {
  engine::ContentSizeFitter* fitter = modifierFitter.Get();
  engine::Text* text = modifierText.Get();
  if (!fitter || !text) return;
  RecordFontSize();
  // The two modes exclude each other: the fitter sizes the rect to the text, while best fit sizes
  // the text to the rect.
  fitter->SetEnabled(!on);
  if (on) {
    // Shrink to fit, never grow past the size the text was made with.
    text->SetResizeTextMaxSize(static_cast<int>(originalFontSize));
    // Keeps the minimum from exceeding the maximum: with an original size of 14, a minimum of 20
    // becomes 14.
    text->SetResizeTextMinSize(std::min(text->resizeTextMinSize(), static_cast<int>(originalFontSize)));
  }
  text->SetResizeTextForBestFit(on);
  // Best fit may have left another size behind, so the original is written back.
  if (!on) text->SetFontSize(static_cast<int>(originalFontSize));
}

void FlexibleSizeUI::StartMeasure(std::function<void()> done) {
  engine::StartRoutine(this, Measure(std::move(done)));
}

engine::Routine FlexibleSizeUI::Measure(std::function<void()> done) {
  co_await engine::NextFrame();
  // The text's own fitter has its size in by now; run anything still pending before reading it.
  engine::LayoutRebuilder::RebuildPending();
  if (engine::RectTransform* m = modifier.Get()) {
    float w = m->width() + margin;
    // With maxSize 300 and margin 40, a label of 300 needs 340: the label is cut to 260 and the
    // object ends at 300.
    if (w > maxSize) {
      SetAutoSize(true);
      m->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, maxSize - margin);
    }
    // The inner max keeps the clamp's bounds in order if maxSize is below minSize; minSize then
    // wins.
    w = std::clamp(w, minSize, std::max(minSize, maxSize));
    // Differences of up to one unit are ignored, which avoids needless layout changes.
    if (std::fabs(currentSize - w) > 1.0f) SetSize(w);
  }
  isUpdated = true;
  // Runs even if the modifier is gone, so ForceUpdate still restores the active state.
  if (done) done();
}

// Measures a hidden object by activating it for the duration and then restoring its earlier state.
// The callback holds a Ref because the object may be destroyed before the measurement ends.
void FlexibleSizeUI::ForceUpdate() {
  isUpdated = false;
  engine::GameObject* object = gameObject();
  const bool wasActive = object->activeSelf();
  object->SetActive(true);
  if (object->activeInHierarchy()) {
    engine::Ref<engine::GameObject> self(object);
    StartMeasure([self, wasActive] {
      if (engine::GameObject* o = self.Get()) o->SetActive(wasActive);
    });
  } else {
    // An inactive parent keeps the routine from running, so the state is restored at once and
    // isUpdated stays false.
    object->SetActive(wasActive);
  }
}

void FlexibleSizeUI::UpdateSize() {
  if (gameObject()->activeInHierarchy()) {
    StartMeasure({});
  } else {
    // Puts the measurement off until OnEnable, which checks this flag.
    updateOnStart = true;
  }
}

// Measures if that is still due. Unlike ForceUpdate, it leaves the object active afterwards.
void FlexibleSizeUI::CheckUpdate() {
  if (isUpdated) return;
  engine::GameObject* object = gameObject();
  object->SetActive(true);
  if (object->activeSelf() && object->activeInHierarchy()) StartMeasure({});
}
