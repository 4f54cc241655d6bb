/*
 * Builds the tester tools in code and returns references to them. GameplayTesterTools::Build makes
 * the canvas and everything on it, and BuildGameplaySettingPanel fills the tuning window with rows
 * from the row templates. Rows, panel and test manager are put together on inactive objects, so
 * their components wake with the fields already set. Links between the parts are Ref handles that
 * are checked at each use, so a callback whose target is gone does nothing. Once built,
 * TesterMenuTools shows and hides the home menu's tools as menu and settings events arrive.
 */
#include "shell/tools/GameplayTesterTools.h"

#include <functional>
#include <string>

#include "economy/ShopItemData.h"
#include "economy/ThemeManager.h"
#include "engine/GameObject.h"
#include "engine/Prefabs.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "run/GameplayRig.h"
#include "shell/SettingManager.h"
#include "shell/tools/ArtThemeOptions.h"
#include "shell/tools/CanvasTestSync.h"
#include "shell/tools/GameplaySettingPanel.h"
#include "shell/tools/GameplayTestManager.h"
#include "shell/tools/LagSimulator.h"
#include "shell/tools/LongNoteTestRig.h"
#include "shell/tools/SongTimeMonitor.h"
#include "shell/tools/VarPanels.h"
#include "track/EatableObject.h"
#include "ui/DebugPanelWidgets.h"
#include "ui/FirebaseVariantName.h"
#include "ui/PopupWidgets.h"
#include "ui/screens/CanvasMenuGameplay.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using Setting = SettingManager::SettingName;
namespace kit = popupkit;

// The width equals the list's inner width: the window is 1000 wide and the list leaves 30 free on
// each side. Change the two together, because the list does not scroll sideways.
constexpr float kRowWidth = 940.0f;
constexpr float kRowHeight = 84.0f;
constexpr int kRowFont = 36;

// Shows the tools that belong to the home menu while it is shown; the panel's button only in
// admin mode.
class TesterMenuTools : public engine::Component {
 public:
  // Build sets both references after adding the component, so Apply has to accept either one being
  // unset.
  engine::Ref<GameObject> adminOnly;
  engine::Ref<GameObject> always;

  void OnEnable() override {
    engine::Ref<TesterMenuTools> self(this);
    // The handles are kept so that OnDisable removes exactly these subscriptions; without that,
    // each new enable would add another set.
    showHandle_ = CanvasMenuGameplay::OnShowMenu.Add([self] {
      if (TesterMenuTools* t = self.Get()) t->Apply(true);
    });
    hideHandle_ = CanvasMenuGameplay::OnHideMenu.Add([self] {
      if (TesterMenuTools* t = self.Get()) t->Apply(false);
    });
    // A settings change can switch admin mode without any menu event, so the last known menu state
    // is applied again.
    settingsHandle_ = SettingManager::OnSettingsChanged.Add([self](const std::vector<Setting>&) {
      if (TesterMenuTools* t = self.Get()) t->Apply(t->menuShown_);
    });
  }
  void OnDisable() override {
    CanvasMenuGameplay::OnShowMenu.Remove(showHandle_);
    CanvasMenuGameplay::OnHideMenu.Remove(hideHandle_);
    SettingManager::OnSettingsChanged.Remove(settingsHandle_);
  }
  bool WantsUpdate() const override { return false; }

  void Apply(bool menuShown) {
    menuShown_ = menuShown;
    if (GameObject* button = adminOnly.Get()) button->SetActive(menuShown && SettingManager::IsAdmin());
    if (GameObject* label = always.Get()) label->SetActive(menuShown);
  }

 private:
  // False until the first menu event, so a settings change before that keeps both objects hidden.
  bool menuShown_ = false;
  engine::EventHandle showHandle_ = 0;
  engine::EventHandle hideHandle_ = 0;
  engine::EventHandle settingsHandle_ = 0;
};

// Makes an empty row. Its position stays at zero because the list's vertical layout group places
// it, and the backing ignores touches so that it never competes with the row's controls.
GameObject* Row(GameObject* list, const std::string& name) {
  auto* rect = kit::Rect(name, list, {0.5f, 1.0f}, {0.5f, 1.0f}, {0, 0}, {kRowWidth, kRowHeight});
  kit::Fill(rect, debugkit::kPaper, "UI/Panel")->SetRaycastTarget(false);
  return rect->gameObject();
}

// The label starts empty. The row templates hand it to their panel as varNameText, while the theme
// and long-note rows write their own text into it.
engine::Text* RowLabel(GameObject* row) {
  engine::Text* label = debugkit::PlainText("Name", row, {-270, 0}, {360, 70}, kRowFont, debugkit::kInk, "");
  label->SetAlignment(engine::TextAlign::Left);
  return label;
}

engine::Text* ValueText(GameObject* parent, Vector2 position, Vector2 size) {
  engine::Text* text = debugkit::PlainText("Value", parent, position, size, kRowFont, debugkit::kInk, "");
  text->SetBold(true);
  return text;
}

// Builds a row around the panel type T, which must have varNameText, varDisplayText, slider,
// minValue and maxValue; a type without them fails to compile. The returned panel lives on the row
// object.
template <class T>
T* SliderRow(GameObject* list, const std::string& name) {
  GameObject* row = Row(list, name);
  // Inactive while its fields are set, as a scene would store them.
  row->SetActive(false);
  auto* panel = row->AddComponent<T>();
  panel->varNameText = engine::Ref<engine::Text>(RowLabel(row));
  engine::RectTransform* track = kit::Rect("Slider", row, {0.5f, 0.5f}, {0.5f, 0.5f}, {120, 0}, {340, 44});
  engine::Image* trackImage = kit::Fill(track, engine::Color::White(), "UI/SliderTrack");
  trackImage->SetRaycastTarget(true);
  // The fill starts with no width at the track's left edge and gets its size from the slider. Fill
  // and knob ignore touches, so a press on the bar lands on the track, the object that carries the
  // slider.
  engine::RectTransform* fill = kit::Inset("Fill", track->gameObject(), {0, 0}, {0, 1}, {0, 0}, {0, 0});
  kit::Fill(fill, engine::Color::White(), "UI/SliderFill")->SetRaycastTarget(false);
  engine::RectTransform* knob = kit::Rect("Handle", track->gameObject(), {0, 0.5f}, {0, 0.5f}, {0, 0}, {72, 72});
  kit::Fill(knob, engine::Color::White(), "UI/SliderKnob")->SetRaycastTarget(false);
  auto* control = track->gameObject()->AddComponent<engine::Slider>();
  control->SetTargetGraphic(trackImage);
  control->SetFillRect(fill);
  control->SetHandleRect(knob);
  // The panel's own limits go in before the row wakes, so a value the panel sets on waking meets
  // the right range and not the slider's default one.
  control->SetMinValue(panel->minValue);
  control->SetMaxValue(panel->maxValue);
  panel->slider = engine::Ref<engine::Slider>(control);
  panel->varDisplayText = engine::Ref<engine::Text>(ValueText(row, {390, 0}, {140, 70}));
  row->SetActive(true);
  return panel;
}

// The same pattern for an on/off setting: T must have varNameText and toggle.
template <class T>
T* ToggleRow(GameObject* list, const std::string& name) {
  GameObject* row = Row(list, name);
  row->SetActive(false);
  auto* panel = row->AddComponent<T>();
  panel->varNameText = engine::Ref<engine::Text>(RowLabel(row));
  engine::RectTransform* box = kit::Rect("Toggle", row, {0.5f, 0.5f}, {0.5f, 0.5f}, {370, 0}, {150, 80});
  engine::Image* off = kit::Fill(box, engine::Color::White(), "UI/ToggleOff");
  off->SetRaycastTarget(true);
  // The On picture covers the Off picture completely and is the toggle's graphic, so a switch only
  // has to show or hide the upper one.
  engine::RectTransform* onRect = kit::Stretched("On", box->gameObject());
  engine::Image* on = kit::Fill(onRect, engine::Color::White(), "UI/ToggleOn");
  on->SetRaycastTarget(false);
  auto* control = box->gameObject()->AddComponent<engine::Toggle>();
  control->SetTargetGraphic(off);
  control->SetGraphic(on);
  panel->toggle = engine::Ref<engine::Toggle>(control);
  row->SetActive(true);
  return panel;
}

// Builds a row for a typed value. T must have varNameText, promptButton, promptButtonText,
// inputField and okButton. Measured from the row's middle, the field spans -100 to 120, OK 130 to
// 260 and the prompt 270 to 450, which stays inside the row's right edge at 470.
template <class T>
T* PromptRow(GameObject* list, const std::string& name) {
  GameObject* row = Row(list, name);
  row->SetActive(false);
  auto* panel = row->AddComponent<T>();
  panel->varNameText = engine::Ref<engine::Text>(RowLabel(row));
  engine::Text* shown = nullptr;
  // Neither this button nor OK gets a click action here; the panel receives both by reference. The
  // last argument brings back the button's label, which the panel needs as promptButtonText.
  engine::Button* prompt =
      debugkit::TextButton("Prompt", row, "UI/ButtonSecondary", {360, 0}, {180, 76}, "", nullptr, &shown);
  panel->promptButton = engine::Ref<engine::Button>(prompt);
  panel->promptButtonText = engine::Ref<engine::Text>(shown);
  engine::Image* box = kit::Picture("InputField", row, "UI/Panel", {10, 0}, {220, 72});
  box->SetColor(engine::Color::White());
  box->SetRaycastTarget(true);
  auto* field = box->gameObject()->AddComponent<engine::InputField>();
  field->SetTargetGraphic(box);
  field->characterLimit = 12;
  // The margins leave 188 by 56 of the 220 by 72 box for the typed text. The text ignores touches
  // so that a tap reaches the box, which holds the input field.
  auto* typedRect = kit::Inset("Text", box->gameObject(), {0, 0}, {1, 1}, {16, 8}, {-16, -8});
  auto* typed = typedRect->gameObject()->AddComponent<engine::Text>();
  typed->SetAlignment(engine::TextAlign::Center);
  typed->SetColor(debugkit::kInk);
  typed->SetFontSize(kRowFont);
  typed->SetRaycastTarget(false);
  field->SetTextComponent(typed);
  panel->inputField = engine::Ref<engine::InputField>(field);
  engine::Button* ok = debugkit::TextButton("Ok", row, "UI/ButtonPrimary", {195, 0}, {130, 72}, "OK", nullptr);
  panel->okButton = engine::Ref<engine::Button>(ok);
  row->SetActive(true);
  return panel;
}

// Build registers MakeLongNoteProbe under this name and the generator asks for it by the same
// name, so both must use the constant.
constexpr const char* kLongNoteProbe = "Tools/LongNoteProbe";
// StartLongNoteTest finds the previous rig by this name, as no reference to it is kept.
constexpr const char* kLongNoteRig = "LongNoteTestRig";
// In world units: at the default note speed a probe stays on the bar about a third of a second.
constexpr float kProbeLength = 2.0f;

// The size goes into the scale of a child object. The parent keeps its own scale, so a collider on
// it is not enlarged a second time.
engine::SpriteRenderer* Block(GameObject* parent, Vector2 size, engine::Color color) {
  auto* picture = GameObject::Create("Picture", parent);
  picture->transform().SetLocalScale({size.x, size.y, 1.0f});
  auto* sprite = picture->AddComponent<engine::SpriteRenderer>();
  sprite->sprite = engine::Sprite::Create("Sprites/Square");
  sprite->color = color;
  sprite->SetSortingLayerName(EatableObject::NOTE_LAYER_NAME);
  return sprite;
}

// The rig's long note: a food-tagged trigger as long as a long note, drawn as a plain bar.
GameObject* MakeLongNoteProbe(GameObject* parent) {
  auto* probe = GameObject::Create("LongNoteProbe", parent);
  // Uses the tag constant that the bar's class declares, so that the probe and the bar cannot
  // drift apart.
  probe->SetTag(LongNoteTestBar::kEatableTag);
  auto* box = probe->AddComponent<engine::BoxCollider2D>();
  box->isTrigger = true;
  // The same size as the picture below, so the bar's contact matches what the tester sees.
  box->size = {0.6f, kProbeLength};
  Block(probe, {0.6f, kProbeLength}, engine::Color{0.95f, 0.55f, 0.7f, 1.0f});
  return probe;
}

// A long note dropped over the right cat's lane onto a bar at the cats' mouths; the readout shows
// how long the note stays on the bar. A new start replaces the last rig.
void StartLongNoteTest(engine::Text* readout) {
  // Without this, a second start would leave two bars and two generators, with both bars holding
  // the same readout.
  if (GameObject* old = GameObject::Find(kLongNoteRig)) GameObject::Destroy(old);
  auto* rig = GameObject::Create(kLongNoteRig);
  const float x = 2.5f;
  const float barY = GameplayRig::kCatY + GameplayRig::kMouthOffsetY;
  auto* bar = GameObject::Create("Bar", rig);
  bar->transform().SetPosition({x, barY, 0});
  auto* barBox = bar->AddComponent<engine::BoxCollider2D>();
  barBox->isTrigger = true;
  // Bar and probe touch while the probe's length and the bar's thickness pass each other: 2.0 +
  // 0.1 = 2.1 units of travel.
  barBox->size = {3.0f, 0.1f};
  Block(bar, {3.0f, 0.1f}, engine::Color{0.3f, 0.8f, 0.6f, 1.0f});
  auto* measure = bar->AddComponent<LongNoteTestBar>();
  measure->tmp = engine::Ref<engine::Text>(readout);
  // The readout may be gone by the time of the click; the rig is still built and only this reset
  // is skipped.
  if (readout) readout->SetText("0");
  auto* generator = GameObject::Create("Generator", rig);
  // Straight above the bar with the same x, so a note falling from here meets it.
  generator->transform().SetPosition({x, barY + 6.0f, 0});
  auto* drop = generator->AddComponent<LongNoteGenerator>();
  drop->longNoteTemplate = kLongNoteProbe;
}

// The artists' theme choice: the rooms by id; a choice is only logged.
ArtThemeOptions* ArtThemeRow(GameObject* list) {
  GameObject* row = Row(list, "ArtThemeOptions");
  row->SetActive(false);
  RowLabel(row)->SetText("Art Theme");
  engine::RectTransform* box = kit::Rect("Dropdown", row, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 0}, {440, 80});
  engine::Image* boxImage = kit::Fill(box, engine::Color::White(), "UI/Panel");
  boxImage->SetRaycastTarget(true);
  engine::Text* caption = ValueText(box->gameObject(), {0, 0}, {420, 70});
  auto* control = box->gameObject()->AddComponent<engine::Dropdown>();
  control->SetTargetGraphic(boxImage);
  control->SetCaptionText(caption);
  std::vector<std::string> names;
  // Empty entries are skipped, so the index logged later counts the names shown, not the theme
  // list: with an empty second entry, the third theme has index 1.
  for (const auto& theme : ThemeManager::GetListThemeItemDataWithoutEventTheme()) {
    if (theme) names.push_back(theme->id);
  }
  control->AddOptions(names);
  // The caption was made empty, so the current choice has to be written into it once the names are
  // in.
  control->RefreshShownValue();
  // ArtThemeOptions::Start gives up for good when it finds no drop-down, so the reference must be
  // set before the row is activated.
  auto* options = row->AddComponent<ArtThemeOptions>();
  options->dropdown = engine::Ref<engine::Dropdown>(control);
  row->SetActive(true);
  return options;
}

// The order of the calls is the order on screen, because the layout group stacks the rows as they
// were added. To add a setting, choose the template for its kind of control and pass the panel
// type.
void BuildRows(GameObject* list) {
  PromptRow<VarPanelMoveSpeed>(list, "VarPanelMoveSpeed");
  PromptRow<VarPanelLayerTimestep>(list, "VarPanelLayerTimestep");
  PromptRow<VarPanelScorePerTimestep>(list, "VarPanelScorePerTimestep");
  SliderRow<VarPanelLaneOffsetSlider>(list, "VarPanelLaneOffsetSlider");
  SliderRow<VarPanelNoteScaleSlider>(list, "VarPanelNoteScaleSlider");
  SliderRow<VarPanelInvincibleTimeSlider>(list, "VarPanelInvincibleTimeSlider");
  SliderRow<VarPanelScreenPercentageSlider>(list, "VarPanelScreenPercentageSlider");
  SliderRow<VarPanelLifeCountSlider>(list, "VarPanelLifeCountSlider");
  SliderRow<VarPanelRewindTimeSlider>(list, "VarPanelRewindTimeSlider");
  SliderRow<VarPanelMaxCatScaleSlider>(list, "VarPanelMaxCatScaleSlider");
  SliderRow<VarpanelScaleTimeoutSlider>(list, "VarpanelScaleTimeoutSlider");
  SliderRow<VarpanelHitTimeToMaxSlider>(list, "VarpanelHitTimeToMaxSlider");
  SliderRow<VarpanelTweenTimeSlider>(list, "VarpanelTweenTimeSlider");
  SliderRow<VarpanelSongDelaySlider>(list, "VarpanelSongDelaySlider");
  ToggleRow<VarPanelIsScaleColliderToggle>(list, "VarPanelIsScaleColliderToggle");
  ToggleRow<VarPanelToggleTestSync>(list, "VarPanelToggleTestSync");
  ArtThemeRow(list);
}

// Starts the long-note rig and goes back to the home screen, where it falls.
void LongNoteTestRow(GameObject* list, GameplaySettingPanel* panel, engine::Text* readout) {
  GameObject* row = Row(list, "LongNoteTest");
  RowLabel(row)->SetText("Long Note Test");
  engine::Ref<GameplaySettingPanel> owner(panel);
  engine::Ref<engine::Text> shown(readout);
  debugkit::TextButton("Start", row, "UI/ButtonSecondary", {330, 0}, {240, 76}, "Start", [owner, shown] {
    // The rig starts first and does not depend on the way back: if the change to Home is refused,
    // the note falls behind the open panel.
    StartLongNoteTest(shown.Get());
    if (GameplaySettingPanel* p = owner.Get()) p->GoBack();
  });
}

// Returns the overlay inactive. The manager's ShowOverlay switches it on when the sync setting
// asks for it, and reaches it through the reference Build hands over, as the overlay cannot claim
// its singleton slot before it wakes.
CanvasTestSync* BuildSyncOverlay(GameObject* canvas, GameplayTestManager* manager) {
  auto* root = kit::Rect("CanvasTestSync", canvas, {0, 1}, {0, 1}, {0, 0}, {420, 360});
  // With the pivot in the top left corner, the position below is the gap to the canvas's own
  // corner: 24 from the left and 420 from the top.
  root->SetPivot({0, 1});
  root->SetAnchoredPosition({24, -420});
  GameObject* object = root->gameObject();
  object->SetActive(false);
  auto* overlay = object->AddComponent<CanvasTestSync>();
  engine::Ref<GameplayTestManager> owner(manager);
  engine::Button* activate =
      debugkit::TextButton("ActivateTestBtn", object, "UI/ButtonPrimary", {0, 130}, {400, 96}, "Sync Test", [owner] {
        if (GameplayTestManager* m = owner.Get()) m->SwitchTestSyncNoteState();
      });
  overlay->ActivateTestBtn = engine::Ref<engine::Button>(activate);
  auto* info = kit::Rect("InfoPanel", object, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -50}, {420, 250});
  kit::Fill(info, debugkit::kShade, "UI/Panel")->SetRaycastTarget(false);
  // Makes one line of the readout. The lines are 48 apart and 46 high, so five of them reach from
  // 119 to -119 and fit the panel's 250.
  auto line = [info](const std::string& name, float y, const std::string& text) {
    engine::Text* t =
        debugkit::PlainText(name, info->gameObject(), {0, y}, {390, 46}, 34, engine::Color::White(), text);
    return engine::Ref<engine::Text>(t);
  };
  // The starting texts have the form UpdateTexts writes for zero counts; they stay until the first
  // counted note.
  overlay->deltaText = line("Delta", 96, "0.0000");
  overlay->missText = line("Miss", 48, "Miss: 0");
  overlay->totalText = line("Total", 0, "Total: 0");
  overlay->percentageText = line("Percentage", -48, "0.0%");
  overlay->totalResyntCount = line("Resync", -96, "Total Resync Count = 0");
  overlay->infoPanel = engine::Ref<GameObject>(info->gameObject());
  // Hidden to agree with isTestingNoteSync, which starts false; the button switches both together.
  info->gameObject()->SetActive(false);
  return overlay;
}

SongTimeMonitor* BuildSongTime(GameObject* canvas) {
  auto* rect = kit::Rect("SongTimeMonitor", canvas, {0.5f, 1}, {0.5f, 1}, {0, -330}, {360, 70});
  engine::Text* text =
      debugkit::PlainText("Text", rect->gameObject(), {0, 0}, {360, 70}, 48, engine::Color::White(), "");
  text->SetBold(true);
  text->SetOutlineColor(debugkit::kInk);
  text->SetOutlineWidth(4.0f);
  auto* monitor = rect->gameObject()->AddComponent<SongTimeMonitor>();
  monitor->text = engine::Ref<engine::Text>(text);
  // Handed back hidden; Build gives the object to the menu as its songTime.
  rect->gameObject()->SetActive(false);
  return monitor;
}

}  // namespace

// Returns the panel inactive; Show opens it. The panel registers for the back press only once it
// is enabled, so building it does not catch any.
GameplaySettingPanel* BuildGameplaySettingPanel(GameObject* parent, engine::Text* longNoteReadout) {
  auto* root = kit::Stretched("GameplaySettingPanel", parent);
  GameObject* object = root->gameObject();
  object->SetActive(false);
  // The shade takes every touch, so nothing under the panel reacts while it is open.
  kit::Fill(root, debugkit::kShade)->SetRaycastTarget(true);
  auto* panel = object->AddComponent<GameplaySettingPanel>();
  // The window is 1000 wide and keeps 50 free above and below, so it grows with the height of the
  // canvas.
  auto* window = kit::Inset("Window", object, {0.5f, 0}, {0.5f, 1}, {-500, 50}, {500, -50});
  kit::Fill(window, debugkit::kPaper, "UI/Popup")->SetRaycastTarget(true);
  GameObject* windowObject = window->gameObject();
  auto* title = kit::Rect("Title", windowObject, {0.5f, 1}, {0.5f, 1}, {0, -70}, {800, 90});
  engine::Text* titleText = debugkit::PlainText("Text", title->gameObject(), {0, 0}, {800, 90}, 60,
                                                engine::Color::White(), "Gameplay Tuning");
  titleText->SetBold(true);
  titleText->SetOutlineColor(debugkit::kInk);
  titleText->SetOutlineWidth(5.0f);

  // Leaves 150 at the top for the title and 190 at the bottom for the buttons, whose box reaches
  // from 35 to 165.
  auto* view = kit::Inset("List", windowObject, {0, 0}, {1, 1}, {30, 190}, {-30, -150});
  view->gameObject()->AddComponent<engine::Image>()->SetColor(engine::Color::Clear());
  // Cuts off the rows that have scrolled out of the list area, which would otherwise cover the
  // title and the buttons.
  view->gameObject()->AddComponent<engine::RectMask2D>();
  auto* content = kit::Rect("Rows", view->gameObject(), {0.5f, 1}, {0.5f, 1}, {0, 0}, {kRowWidth, 0});
  // The content begins with no height and is grown by the size fitter. With the pivot at the top
  // it grows downwards, so the first row stays at the top of the list.
  content->SetPivot({0.5f, 1});
  auto* layout = content->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
  layout->SetSpacing(6);
  layout->SetChildAlignment(engine::TextAnchor::UpperCenter);
  // Follows the number of rows. The 18 rows added below, 84 high with 17 gaps of 6, come to 18 *
  // 84 + 17 * 6 = 1614.
  content->gameObject()->AddComponent<engine::ContentSizeFitter>()->SetVerticalFit(
      engine::ContentSizeFitter::FitMode::PreferredSize);
  auto* scroll = view->gameObject()->AddComponent<engine::ScrollRect>();
  scroll->SetContent(content);
  scroll->horizontal = false;
  scroll->movementType = engine::ScrollRect::MovementType::Clamped;
  BuildRows(content->gameObject());
  // Added after the settings, so it is the last row; it needs the panel in order to leave it on a
  // start.
  LongNoteTestRow(content->gameObject(), panel, longNoteReadout);

  engine::Ref<GameplaySettingPanel> self(panel);
  auto* buttons = kit::Rect("Buttons", windowObject, {0.5f, 0}, {0.5f, 0}, {0, 100}, {900, 130});
  debugkit::TextButton("ButtonBack", buttons->gameObject(), "UI/ButtonSecondary", {-220, 0}, {380, 120}, "Back",
                       [self] {
                         if (GameplaySettingPanel* p = self.Get()) p->GoBack();
                       });
  debugkit::TextButton("ButtonSave", buttons->gameObject(), "UI/ButtonPrimary", {220, 0}, {380, 120}, "Save", [self] {
    if (GameplaySettingPanel* p = self.Get()) p->OnSaveClick();
  });
  return panel;
}

// Builds the whole set on a canvas of its own. The hub may be null, in which case only its link to
// the song clock is left out.
GameplayTesterTools GameplayTesterTools::Build(CanvasMenuGameplay* hub) {
  GameplayTesterTools tools;
  auto* canvasObject = GameObject::CreateWith<engine::RectTransform>("TesterCanvas");
  canvasObject->AddComponent<engine::Canvas>()->SetSortingOrder(kSortingOrder);
  canvasObject->AddComponent<engine::CanvasScaler>()->SetMatchWidthOrHeight(0.5f);
  tools.canvas = engine::Ref<GameObject>(canvasObject);

  auto* managerObject = GameObject::Create("GameplayTestManager", canvasObject);
  // Manager and overlay need each other, so the manager is made first and kept inactive until it
  // has the overlay. If it woke earlier, its Start could find no overlay and the first visibility
  // would be lost.
  managerObject->SetActive(false);
  auto* manager = managerObject->AddComponent<GameplayTestManager>();
  tools.testManager = engine::Ref<GameplayTestManager>(manager);
  CanvasTestSync* overlay = BuildSyncOverlay(canvasObject, manager);
  manager->canvasTestSync = engine::Ref<CanvasTestSync>(overlay);
  tools.syncOverlay = engine::Ref<CanvasTestSync>(overlay);
  managerObject->SetActive(true);
  // The hook is static and can outlive these tools, so it captures nothing and looks the manager
  // up for each note. Notes are measured even with the test off; the overlay then drops them.
  EatableObject::noteSyncTester = [](double noteTimeMs) {
    if (GameplayTestManager* m = GameplayTestManager::instance.Get()) m->CheckNoteSync(noteTimeMs);
  };

  SongTimeMonitor* clock = BuildSongTime(canvasObject);
  tools.songTime = engine::Ref<SongTimeMonitor>(clock);
  if (hub) hub->songTime = engine::Ref<GameObject>(clock->gameObject());

  // Has to be registered before a tester can press Start, because the generator gets only the
  // name.
  engine::Prefabs::Register(kLongNoteProbe, MakeLongNoteProbe);
  // Sits on the canvas and not in the panel, since Start leaves the panel while the note is still
  // to be timed.
  auto* readoutRect = kit::Rect("LongNoteTime", canvasObject, {0.5f, 1}, {0.5f, 1}, {0, -215}, {360, 70});
  engine::Text* readout =
      debugkit::PlainText("Text", readoutRect->gameObject(), {0, 0}, {360, 70}, 48, engine::Color::White(), "");
  readout->SetBold(true);
  readout->SetOutlineColor(debugkit::kInk);
  readout->SetOutlineWidth(4.0f);
  GameplaySettingPanel* panel = BuildGameplaySettingPanel(canvasObject, readout);
  tools.settingPanel = engine::Ref<GameplaySettingPanel>(panel);
  engine::Ref<GameplaySettingPanel> target(panel);
  engine::Button* open = debugkit::TextButton("ButtonGameplayTuning", canvasObject, "UI/ButtonPrimary", {0, 0},
                                              {240, 96}, "Tuning", [target] {
                                                if (GameplaySettingPanel* p = target.Get()) p->Show();
                                              });
  // Between the coin counter and the settings button of the home menu.
  auto* openRect = open->gameObject()->GetTransform<engine::RectTransform>();
  // Moves the button from the canvas's middle to its top edge. The position that follows is
  // measured from these anchors, so it means 110 below the top.
  openRect->SetAnchors({0.5f, 1}, {0.5f, 1});
  openRect->SetAnchoredPosition({0, -110});
  // Stays hidden until TesterMenuTools hears that the menu is shown and admin mode is on.
  open->gameObject()->SetActive(false);
  tools.settingPanelButton = engine::Ref<GameObject>(open->gameObject());

  FirebaseVariantName* variant = FirebaseVariantName::Build(canvasObject, {0, 0});
  auto* variantRect = variant->gameObject()->GetTransform<engine::RectTransform>();
  // On the floor under the home menu, where nothing else takes a tap.
  variantRect->SetAnchors({0.5f, 0}, {0.5f, 0});
  variantRect->SetAnchoredPosition({0, 120});
  variant->gameObject()->SetActive(false);
  tools.variantName = engine::Ref<FirebaseVariantName>(variant);

  // Lives on the canvas, which stays active. On one of the hidden objects it would never be
  // enabled, and so would never subscribe to the events that show them.
  auto* menuTools = canvasObject->AddComponent<TesterMenuTools>();
  menuTools->adminOnly = tools.settingPanelButton;
  menuTools->always = engine::Ref<GameObject>(variant->gameObject());

  auto* lag = GameObject::Create("LagSimulator", canvasObject)->AddComponent<LagSimulator>();
  // Read once during the build: admin mode and the stored setting must both be on.
  lag->e = SettingManager::IsAdmin() && SettingManager::GetBool(Setting::LagSimulator);
  tools.lagSimulator = engine::Ref<LagSimulator>(lag);
  // The open panel covers everything else of the tools, the button that opened it too.
  panel->transform().SetAsLastSibling();
  return tools;
}
