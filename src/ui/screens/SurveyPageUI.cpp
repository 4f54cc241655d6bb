/*
 * Shows one survey page at a time, with its texts, a stack of option plates and a skip plate, and
 * reports a single answer. InitPageUI stores the page; StartPage rebuilds the plates from it,
 * wires their clicks and starts the animations. A click goes from the plate's button through
 * OptionClick to the handler set by StartPage, which locks the plates and passes the answer on to
 * EndAfter; after a delay that calls OnCurrentSurveyPageFinish. StartPage and the delayed calls
 * share pageRun_ and reported_, which limit a page to one report. A separate button cycles through
 * three like levels.
 */
#include "ui/screens/SurveyPageUI.h"

#include <utility>

#include "engine/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "services/SurveyManager.h"
#include "shell/GameSystem.h"
#include "ui/AnimatedUI.h"
#include "ui/PopupWidgets.h"
#include "ui/StateWidgets.h"

namespace {

constexpr engine::Color kOptionNormal = engine::Color::FromRgb(0xFFFFFF);
constexpr engine::Color kOptionChosen = engine::Color::FromRgb(0xFF8A5B);
constexpr engine::Color kTextNormal = popupkit::kInk;
constexpr engine::Color kTextChosen = engine::Color::FromRgb(0xFFFFFF);
constexpr engine::Color kBackdrop = engine::Color::FromRgb(0xFFE3C7);

// Text shrinks to fit, down to half its size: 76 may go to 38. It ignores raycasts so that a tap
// on an option's label reaches the plate under it.
engine::Text* PlainText(const std::string& name, engine::GameObject* parent, engine::Vector2 position,
                        engine::Vector2 size, int fontSize, bool bold) {
  engine::RectTransform* rect = popupkit::Rect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
  auto* text = rect->gameObject()->AddComponent<engine::Text>();
  text->SetAlignment(engine::TextAlign::Center);
  text->SetColor(popupkit::kInk);
  text->SetBold(bold);
  text->SetFontSize(fontSize);
  text->SetResizeTextForBestFit(true);
  text->SetResizeTextMinSize(fontSize / 2);
  text->SetResizeTextMaxSize(fontSize);
  text->SetRaycastTarget(false);
  return text;
}

// Plate and label switch as a pair, because the normal plate and the chosen label are both white.
void SetStates(SurveyOptionUI& option, bool chosen) {
  if (ColorState* bg = option.colorStateBG.Get()) bg->SetState(chosen);
  if (ColorState* text = option.colorStateText.Get()) text->SetState(chosen);
}

}  // namespace

// ---- SurveyOptionUI ----

void SurveyOptionUI::InitOption(const SurveyOption& option, std::function<void(SurveyOptionUI*)> onClick) {
  data = option;
  if (engine::Text* text = optionText.Get()) text->SetText(option.title);
  SetStates(*this, false);
  // An empty onClick leaves the handler from an earlier call in place.
  if (onClick) onOptionClick = std::move(onClick);
  // The skip answer sits on a see-through plate.
  if (ColorState* bg = colorStateBG.Get()) {
    bg->colorInActive =
        option.id == SurveyManager::DECLINE_BTN_ID ? engine::Color{1.0f, 1.0f, 1.0f, 0.0f} : kOptionNormal;
    // The inactive colour has just changed, after SetStates ran, so the state is set again for the
    // plate to take it up.
    bg->SetState(false);
  }
}

// The button is locked before the handler runs, so a second tap stops at the first check.
// DisableAll later leaves the colours alone, which keeps the chosen plate highlighted.
void SurveyOptionUI::OptionClick() {
  if (!interactable()) return;
  if (engine::Button* b = button.Get()) b->SetInteractable(false);
  SetStates(*this, true);
  if (onOptionClick) onOptionClick(this);
}

void SurveyOptionUI::SetDisabled() {
  if (engine::Button* b = button.Get()) b->SetInteractable(false);
}

// Matters most for the skip plate, which is reused from page to page while the option plates are
// built anew.
void SurveyOptionUI::ResetButton() {
  if (engine::Button* b = button.Get()) b->SetInteractable(true);
  SetStates(*this, false);
}

bool SurveyOptionUI::interactable() const {
  const engine::Button* b = button.Get();
  // A missing button counts as not interactable, so OptionClick then does nothing.
  return b && b->interactable();
}

SurveyOptionUI* SurveyOptionUI::Build(engine::GameObject* parent, const std::string& name) {
  engine::RectTransform* rect = popupkit::Rect(name, parent, {0.5f, 1.0f}, {0.5f, 1.0f}, {0, 0}, {820, 170});
  // With the pivot at the top, the anchored y is the plate's upper edge, which StartPage relies on
  // when it stacks the plates.
  rect->SetPivot({0.5f, 1.0f});
  engine::Image* plate = popupkit::Fill(rect, kOptionNormal, "UI/Panel");
  auto* button = rect->gameObject()->AddComponent<engine::Button>();
  button->SetTargetGraphic(plate);
  engine::Text* label = PlainText("Text", rect->gameObject(), {0, 0}, {760, 130}, 56, true);
  auto* bgState = rect->gameObject()->AddComponent<ColorState>();
  bgState->graphic = engine::Ref<engine::Graphic>(plate);
  bgState->colorInActive = kOptionNormal;
  bgState->colorActive = kOptionChosen;
  auto* textState = label->gameObject()->AddComponent<ColorState>();
  textState->graphic = engine::Ref<engine::Graphic>(label);
  textState->colorInActive = kTextNormal;
  textState->colorActive = kTextChosen;
  auto* option = rect->gameObject()->AddComponent<SurveyOptionUI>();
  option->optionText = engine::Ref<engine::Text>(label);
  option->background = engine::Ref<engine::Image>(plate);
  option->colorStateBG = engine::Ref<ColorState>(bgState);
  option->colorStateText = engine::Ref<ColorState>(textState);
  option->button = engine::Ref<engine::Button>(button);
  // Button and option are components of the same game object and share its lifetime, so the
  // handler captures the option directly.
  button->onClick.Add([option] { option->OptionClick(); });
  return option;
}

// ---- SurveyMusicTypeButton ----

void SurveyMusicTypeButton::SetUIMode(UIMode mode) {
  engine::GameObject* first = like1.Get();
  engine::GameObject* second = like2.Get();
  switch (mode) {
    case UIMode::NotSelected:
      if (first) first->SetActive(false);
      if (second) second->SetActive(false);
      break;
    case UIMode::Like:
      if (first) first->SetActive(true);
      if (second) second->SetActive(false);
      break;
    case UIMode::Love:
      if (first) first->SetActive(true);
      if (second) second->SetActive(true);
      break;
    // An unknown value leaves both the marks and uiMode as they were.
    default: return;
  }
  uiMode = mode;
}

// Clicks go round in a circle: no mark, one mark, two marks, then none again.
void SurveyMusicTypeButton::OnUIclicked() {
  switch (uiMode) {
    case UIMode::NotSelected: SetUIMode(UIMode::Like); break;
    case UIMode::Like: SetUIMode(UIMode::Love); break;
    case UIMode::Love: SetUIMode(UIMode::NotSelected); break;
  }
}

// ---- SurveyPageUI ----

void SurveyPageUI::Awake() {
  // InitOption recognises this id and makes the plate transparent. StartPage hands skipOption to
  // the skip plate, so Awake has to run first.
  skipOption = SurveyOption{SurveyManager::DECLINE_BTN_ID, SurveyManager::DECLINE_BTN_TITLE};
}

float SurveyPageUI::GroupHeight(int options) const {
  // There is one gap fewer than there are options. With a padding of 120, a spacing of 30 and a
  // size of 170, three options need 120 + 200 * 3 - 30 = 690.
  return padding + (itemSpacing + itemSize) * static_cast<float>(options) - itemSpacing;
}

void SurveyPageUI::InitPageUI(const SurveyPageData& page) {
  // Nothing changes on screen until StartPage reads the stored page.
  pageData_ = page;
  hasPage_ = true;
}

void SurveyPageUI::StartPage() {
  // Raising the counter first cuts off any delayed report still waiting from the page before.
  ++pageRun_;
  reported_ = false;
  for (auto& animated : animatedUIs)
    if (AnimatedUI* a = animated.Get()) a->SetDisappear();
  const SurveyPageData& page = pageData_;
  GameSystem::Log(page.questionData ? "Survey page " + page.questionData->id : std::string("Survey page"),
                  LogLevel::Warning);

  // A page fills either the special pair or the plain title, so all three are cleared first;
  // otherwise the last page's words would stay in the ones not used.
  for (engine::Text* text : {specialTitle.Get(), specialDescription.Get(), title.Get()})
    if (text) text->SetText("");
  if (page.useSpecialUI) {
    if (engine::Text* t = specialTitle.Get()) t->SetText(page.specialTitle);
    if (engine::Text* d = specialDescription.Get()) d->SetText(page.specialDescription);
  } else if (page.questionData) {
    if (engine::Text* t = title.Get()) t->SetText(page.questionData->title);
  }

  for (auto& option : listOptionUI)
    if (SurveyOptionUI* o = option.Get()) engine::GameObject::Destroy(o->gameObject());
  // The list must hold just the current plates, because DisableAll walks it.
  listOptionUI.clear();
  const std::vector<SurveyOption> options =
      page.questionData ? page.questionData->options : std::vector<SurveyOption>{};
  if (engine::RectTransform* parent = optionParent.Get()) {
    float y = 0.0f;
    for (const SurveyOption& option : options) {
      SurveyOptionUI* button = SurveyOptionUI::Build(parent->gameObject(), "Option_" + option.id);
      // Plates are stacked downwards: with a size of 170 and a spacing of 30, their upper edges
      // lie at 0, -200 and -400.
      button->gameObject()->GetTransform<engine::RectTransform>()->SetAnchoredPosition({0, -y});
      y += itemSize + itemSpacing;
      button->gameObject()->SetActive(true);
      button->ResetButton();
      button->InitOption(option, [this](SurveyOptionUI* clicked) {
        // Locking all plates at once keeps the answer from being changed during pageDelay.
        DisableAll();
        ReportOption(clicked->data);
      });
      listOptionUI.emplace_back(button);
    }
  }

  SurveyOptionUI* skip = skipOptionUI.Get();
  if (skip && !page.notShowSkipButton) {
    skip->gameObject()->SetActive(true);
    skip->ResetButton();
    // A skip answers the question as much as an option does: nothing else may be chosen after it.
    skip->InitOption(skipOption, [this](SurveyOptionUI* clicked) {
      DisableAll();
      ReportOption(clicked->data);
    });
  }

  if (engine::RectTransform* group = optionGroup.Get()) {
    // The width is kept; only the height moves to fit the new number of options.
    const engine::Vector2 size = group->sizeDelta();
    engine::UiTweens::SizeDelta(*group, {size.x, GroupHeight(static_cast<int>(options.size()))}, 0.3f).SetTarget(this);
  }

  for (auto& animated : animatedUIs)
    if (AnimatedUI* a = animated.Get()) a->Appear();
  if (skip && page.notShowSkipButton) skip->gameObject()->SetActive(false);
  // Such a page ends by itself with an empty key and value. If an option is clicked first, both
  // calls are pending and the one that fires first is reported.
  if (page.autoLoad) EndAfter(page.duration, {}, {});
}

void SurveyPageUI::DisableAll() {
  for (auto& option : listOptionUI)
    if (SurveyOptionUI* o = option.Get()) o->SetDisabled();
  if (SurveyOptionUI* skip = skipOptionUI.Get()) skip->SetDisabled();
}

void SurveyPageUI::ReportOption(const SurveyOption& option) {
  // Without a question the key is empty: the log line is skipped, but the page still finishes.
  const std::string key = pageData_.questionData ? pageData_.questionData->id : std::string();
  EndAfter(pageDelay, key, option.id);
}

void SurveyPageUI::EndAfter(float seconds, std::string key, std::string value) {
  // The call remembers the run it belongs to. If it was made in run 4 and StartPage has since
  // moved to 5, it returns without reporting.
  const int run = pageRun_;
  engine::Tweens::DelayedCall(
      seconds,
      [this, run, key = std::move(key), value = std::move(value)] {
        // One report per page, and none for a page that was replaced meanwhile.
        if (run != pageRun_ || reported_) return;
        // Set before the callback, which may start the next page at once: StartPage clears the
        // flag, and setting it afterwards would silence that new page.
        reported_ = true;
        if (!key.empty()) GameSystem::Log("Option clicked, key = " + key, LogLevel::Debug);
        OnCurrentSurveyPageFinish(key, value);
      },
      true)
      .SetTarget(this);
}

SurveyPageUI* SurveyPageUI::Build(engine::GameObject* parent) {
  engine::RectTransform* root = popupkit::Stretched("SurveyScreen", parent);
  popupkit::Fill(root, kBackdrop);
  engine::GameObject* go = root->gameObject();
  engine::RectTransform* header = popupkit::Rect("Header", go, {0.5f, 1.0f}, {0.5f, 1.0f}, {0, -520}, {1000, 600});
  auto* headerFade = header->gameObject()->AddComponent<AnimatedUIFade>();
  headerFade->deactivateOnDisappear = false;
  engine::Text* description = PlainText("SpecialDescription", header->gameObject(), {0, 120}, {960, 120}, 64, false);
  engine::Text* special = PlainText("SpecialTitle", header->gameObject(), {0, -40}, {960, 200}, 120, true);
  // The plain title overlaps the two special texts in the header, which works because StartPage
  // fills only one of the two sets.
  engine::Text* question = PlainText("Title", header->gameObject(), {0, 0}, {960, 360}, 76, true);

  engine::RectTransform* group = popupkit::Rect("OptionGroup", go, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -260}, {900, 550});
  popupkit::Fill(group, engine::Color{1.0f, 1.0f, 1.0f, 0.35f}, "UI/Panel");
  engine::RectTransform* options =
      popupkit::Rect("Options", group->gameObject(), {0.5f, 1.0f}, {0.5f, 1.0f}, {0, -60}, {820, 100});
  auto* optionsFade = options->gameObject()->AddComponent<AnimatedUIFade>();
  optionsFade->deactivateOnDisappear = false;
  SurveyOptionUI* skip = SurveyOptionUI::Build(go, "Skip");
  auto* skipRect = skip->gameObject()->GetTransform<engine::RectTransform>();
  // Build anchors plates to the top; this one is tied to the bottom instead, so its lower edge
  // sits 160 above the page's.
  skipRect->SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
  skipRect->SetPivot({0.5f, 0.0f});
  skipRect->SetAnchoredPosition({0, 160});

  auto* page = go->AddComponent<SurveyPageUI>();
  page->specialTitle = engine::Ref<engine::Text>(special);
  page->specialDescription = engine::Ref<engine::Text>(description);
  page->title = engine::Ref<engine::Text>(question);
  page->optionParent = engine::Ref<engine::RectTransform>(options);
  page->optionGroup = engine::Ref<engine::RectTransform>(group);
  page->animatedUIs = {engine::Ref<AnimatedUI>(headerFade), engine::Ref<AnimatedUI>(optionsFade)};
  page->skipOptionUI = engine::Ref<SurveyOptionUI>(skip);
  // The page is returned inactive, so the caller has to activate it.
  go->SetActive(false);
  return page;
}
