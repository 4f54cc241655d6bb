/*
 * Builds the tester overlay in code and fills its texts from the running seasonal event. Two
 * subscriptions live for different spans: the refresh signal from Awake to OnDestroy, the download
 * signals only while the component is enabled. UpdateSettings is the one place that decides
 * whether the overlay is visible, and it reads the event anew each time. The flag showDetailed
 * holds whether the details box is open, and clicks, the hide button and refreshes work through
 * it.
 */
#include "events/screens/SeasonalDebug.h"

#include <cmath>

#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/system/Calendar.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "events/SeasonalEventManager.h"
#include "shell/SettingManager.h"
#include "ui/PopupWidgets.h"
#include "ui/StateWidgets.h"
#include "ui/layout/DragUI.h"

namespace {
// An empty reference is skipped, so callers need not check their texts first.
void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
  if (engine::Text* t = text.Get()) t->SetText(value);
}
}  // namespace

void SeasonalDebug::Awake() {
  // Listens while hidden too: a refresh is what shows it again.
  refreshHandle_ = SeasonalEventManager::OnDebugViewRefresh.Add([this] { UpdateSettings(); });
}

void SeasonalDebug::OnDestroy() {
  SeasonalEventManager::OnDebugViewRefresh.Remove(refreshHandle_);
}

void SeasonalDebug::OnEnable() {
  // Passing this as the owner lets OnDisable remove both handlers without keeping handles for
  // them.
  SeasonalEventManager::OnUpdateProgress.Add([this](float p) { OnProgress(p); }, this);
  SeasonalEventManager::OnUpdateFinish.Add([this](bool) { OnFinish(); }, this);
}

void SeasonalDebug::OnDisable() {
  SeasonalEventManager::OnUpdateProgress.RemoveOwner(this);
  SeasonalEventManager::OnUpdateFinish.RemoveOwner(this);
}

void SeasonalDebug::OnProgress(float progress) {
  if (engine::Image* bar = progressBar.Get()) bar->SetFillAmount(progress);
  // Rounds down, so 0.999 reads 99% and not 100%.
  SetText(progressValue, engine::Format("{0}%", static_cast<int>(std::floor(progress * 100.0f))));
}

// Runs for success and failure alike: the result is dropped and the bar goes back to empty.
void SeasonalDebug::OnFinish() {
  if (engine::Image* bar = progressBar.Get()) bar->SetFillAmount(0.0f);
  SetText(progressValue, "");
}

std::string SeasonalDebug::StartedDateText(long long startMs) {
  return "Started date: " + engine::Calendar::ToLocal(startMs).Format("M/d/yyyy h:mm tt");
}

void SeasonalDebug::UpdateSettings() {
  // The texts below are filled in even when this hides the overlay, so they are current when it is
  // shown again.
  gameObject()->SetActive(SettingManager::GetBool(SettingManager::SettingName::SeasonalDebugMode));
  if (engine::GameObject* d = details.Get()) d->SetActive(showDetailed);
  SeasonalEventManager* runner = SeasonalEventManager::Instance.Get();
  // The runner may be absent, which counts the same as having no event.
  const AbstractSeasonalEvent* event = runner ? runner->GetActiveEvent() : nullptr;
  if (!event) {
    SetText(eventName, "No active event");
    SetText(startedDate, "");
    SetText(currentState, "");
    return;
  }
  SetText(eventName, event->ClassName());
  // An event that has no saved data has no start to show, so the line is blanked to remove the
  // previous event's date.
  SetText(startedDate, event->seasonalEventData ? StartedDateText(event->seasonalEventData->startTime) : "");
  SetText(currentState, "Current state: " + event->currentStateName);
}

void SeasonalDebug::OnClick() {
  showDetailed = !showDetailed;
  if (engine::GameObject* d = details.Get()) d->SetActive(showDetailed);
  if (SpriteStates* states = icon.Get()) states->SetState(showDetailed);
}

void SeasonalDebug::HideDetails() {
  // The flag is cleared along with the object because UpdateSettings applies it again on each
  // refresh; left set, it would reopen the box.
  showDetailed = false;
  if (engine::GameObject* d = details.Get()) d->SetActive(false);
  if (DragUI* drag = dragUI.Get()) drag->Show();
}

// Creates the objects first, hands their references to the component, then runs one refresh by
// hand. The caller gets the component, while the root object outlives scene changes.
SeasonalDebug* SeasonalDebug::Build() {
  namespace kit = popupkit;
  auto* root = engine::GameObject::CreateWith<engine::RectTransform>("SeasonalDebug");
  engine::GameObject::DontDestroyOnLoad(root);
  auto* canvas = root->AddComponent<engine::Canvas>();
  // Above the game's own canvases.
  canvas->SetSortingOrder(900);
  root->AddComponent<engine::CanvasScaler>();
  auto* overlay = root->AddComponent<SeasonalDebug>();
  // The click handlers capture this reference instead of the raw pointer and test it on each call,
  // so a click that comes after the overlay is gone does nothing.
  engine::Ref<SeasonalDebug> self(overlay);

  auto* panel = kit::Rect("DragPanel", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {-300, 700}, {420, 150});
  // The panel's background takes the pointer, while the icon, texts and bars placed on it have
  // raycasts turned off, so a press on them still reaches the panel to drag or click it.
  kit::Fill(panel, kit::kCream.WithAlpha(0.92f), "UI/Panel")->SetRaycastTarget(true);
  panel->gameObject()->AddComponent<engine::CanvasGroup>();
  auto* drag = panel->gameObject()->AddComponent<DragUI>();
  drag->container = engine::Ref<engine::RectTransform>(root->GetTransform<engine::RectTransform>());
  drag->onClick.Add([self] {
    if (SeasonalDebug* s = self.Get()) s->OnClick();
  });
  overlay->dragUI = engine::Ref<DragUI>(drag);
  engine::Image* iconImage = kit::Picture("Icon", panel->gameObject(), "UI/Icons/Calendar", {-160, 20}, {70, 70});
  iconImage->SetRaycastTarget(false);
  auto* states = iconImage->gameObject()->AddComponent<SpriteStates>();
  // OnClick passes showDetailed to these states, so the check mark stands for open details and the
  // calendar for closed ones.
  states->spriteActive = kit::Sprite("UI/Icons/Check");
  states->spriteInActive = kit::Sprite("UI/Icons/Calendar");
  overlay->icon = engine::Ref<SpriteStates>(states);

  auto text = [](engine::GameObject* parent, const std::string& name, engine::Vector2 at, engine::Vector2 size) {
    auto* t = kit::Rect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, at, size)->gameObject()->AddComponent<engine::Text>();
    t->SetColor(kit::kInk);
    t->SetFontSize(30);
    t->SetAlignment(engine::TextAlign::Left);
    t->SetRaycastTarget(false);
    return engine::Ref<engine::Text>(t);
  };
  overlay->eventName = text(panel->gameObject(), "EventName", {40, 30}, {300, 50});
  engine::Image* track = kit::Picture("ProgressTrack", panel->gameObject(), "UI/ProgressTrack", {-20, -40}, {300, 30});
  track->SetRaycastTarget(false);
  // The fill has the track's exact place and size and is cut from the left: an amount of 0.5
  // covers the left 150 of its 300 units. Change both rectangles together.
  engine::Image* fill = kit::Picture("ProgressFill", panel->gameObject(), "UI/ProgressFill", {-20, -40}, {300, 30});
  fill->SetType(engine::Image::Type::Filled);
  fill->SetFillMethod(engine::Image::FillMethod::Horizontal);
  fill->SetFillOrigin(engine::Image::FillOrigin::Left);
  fill->SetFillAmount(0.0f);
  fill->SetRaycastTarget(false);
  overlay->progressBar = engine::Ref<engine::Image>(fill);
  overlay->progressValue = text(panel->gameObject(), "ProgressValue", {170, -40}, {90, 40});

  // The details box hangs from the root, not from the panel, so its place is measured on the
  // canvas.
  auto* detailRect = kit::Rect("Details", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {-150, 540}, {720, 170});
  kit::Fill(detailRect, kit::kCream.WithAlpha(0.92f), "UI/Panel");
  overlay->startedDate = text(detailRect->gameObject(), "StartedDate", {0, 35}, {660, 50});
  overlay->currentState = text(detailRect->gameObject(), "CurrentState", {0, -25}, {660, 50});
  kit::IconButton("ButtonHide", detailRect->gameObject(), "UI/ButtonClose", {330, 60}, {70, 70}, [self] {
    if (SeasonalDebug* s = self.Get()) s->HideDetails();
  });
  overlay->details = engine::Ref<engine::GameObject>(detailRect->gameObject());
  // Starts closed to agree with showDetailed, which is false at first.
  detailRect->gameObject()->SetActive(false);
  // Comes last because it writes through the references assigned above; any still empty would be
  // skipped without a word.
  overlay->UpdateSettings();
  return overlay;
}
