/*
 * Assembles the whole settings screen in code: the backdrop, a clipped body with the basic list,
 * the about and audio pages and the advanced list, a holder of measuring rows, and the title band
 * on top. Small helpers make scroll columns, hidden pages and paragraphs; Build joins them and
 * stores references in the fields of SettingsScreen, from which the screen works later. Creation
 * order matters twice: siblings are drawn in the order they are added, and a column lists its rows
 * in that order. Click handlers hold a Ref, not a pointer, and do nothing when it no longer yields
 * an object.
 */
#include <functional>
#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "events/screens/TestAddressableAssets.h"
#include "shell/BuildConfig.h"
#include "ui/AnimatedUI.h"
#include "ui/Credit.h"
#include "ui/DebugInformation.h"
#include "ui/PopupWidgets.h"
#include "ui/SFXAudioSettings.h"
#include "ui/SettingButton.h"
#include "ui/SettingRowBuild.h"
#include "ui/SettingRows.h"
#include "ui/TesterWidgets.h"
#include "ui/localization/LocalizedText.h"
#include "ui/screens/SettingsScreen.h"

namespace {

using engine::Vector2;
using SettingName = SettingManager::SettingName;

constexpr engine::Color kBand = engine::Color::FromRgb(0xFF8A3D);
constexpr engine::Color kBandShade = engine::Color::FromRgb(0xE2692A);
constexpr engine::Color kBackdrop = engine::Color::FromRgb(0xFCE4C8);
constexpr engine::Color kWhite = engine::Color::White();
// Zero alpha draws nothing, yet an image in this colour can still be a raycast target; the
// scrolling areas rely on that to catch drags.
constexpr engine::Color kClear = engine::Color(1, 1, 1, 0);

// Sizes on the 1080x1920 reference canvas.
constexpr float kBandHeight = 200.0f;
// The scroll columns and the advanced list share the spacing and the side padding, so rows keep
// the same gaps and edges in each view.
constexpr float kListSpacing = 8.0f;
constexpr float kListSide = 36.0f;
// The touch-sensitivity slider's range; the admin gesture reads its whole positions 2 to 5.
constexpr float kSensitivityMin = 1.0f;
// The keys of adminCondition, 2 to 5, lie strictly inside the range of 1 to 6. Lowering this below
// 5 would put the last of them out of the slider's reach.
constexpr float kSensitivityMax = 6.0f;

// A vertical scroll view filling the page, with a column that grows with its rows.
engine::VerticalLayoutGroup* ScrollColumn(engine::GameObject* page, engine::ScrollRect** scrollOut) {
  engine::RectTransform* viewport = popupkit::Stretched("Scroll", page);
  // The invisible image gives the viewport a surface of its own, so a drag that starts in a gap
  // between rows still scrolls.
  auto* hit = viewport->gameObject()->AddComponent<engine::Image>();
  hit->SetColor(kClear);
  hit->SetRaycastTarget(true);
  auto* scroll = viewport->gameObject()->AddComponent<engine::ScrollRect>();
  scroll->horizontal = false;
  engine::RectTransform* column = popupkit::Rect("Content", viewport->gameObject(), {0, 1}, {1, 1}, {0, 0}, {0, 0});
  // With its pivot and anchors at the top edge, the column grows downwards as rows are added and
  // its first row stays at the top.
  column->SetPivot({0.5f, 1});
  auto* layout = column->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
  layout->SetSpacing(kListSpacing);
  // The order is left, right, top, bottom. On the 1080 reference width this leaves rows of 1080 -
  // 2 * 36 = 1008.
  layout->SetPadding({kListSide, kListSide, 24, 60});
  // The column sets both dimensions of its rows, but only spare width is shared out: rows fill the
  // width and keep their preferred height.
  layout->SetChildControl(true, true);
  layout->SetChildForceExpand(true, false);
  // The column takes its height from its rows, which gives the scroll view its range. Three rows
  // of 150 make 24 + 3 * 150 + 2 * 8 + 60 = 550.
  column->gameObject()->AddComponent<engine::ContentSizeFitter>()->SetVerticalFit(
      engine::ContentSizeFitter::FitMode::PreferredSize);
  scroll->SetContent(column);
  // Callers that don't need the scroll view pass null, as the basic view does.
  if (scrollOut) *scrollOut = scroll;
  return layout;
}

// A page that slides in over the basic view; hidden until its button opens it.
engine::GameObject* Page(const std::string& name, engine::GameObject* body) {
  engine::GameObject* page = popupkit::Stretched(name, body)->gameObject();
  page->SetActive(false);
  return page;
}

// Made for the columns of ScrollColumn: the height of 60 is just a start, since the column sets
// the height of its children. Raycasts are off so that a drag over the text goes to the viewport
// behind it.
engine::Text* Paragraph(const std::string& name, engine::GameObject* parent, int size, bool bold) {
  engine::RectTransform* rect = popupkit::Rect(name, parent, {0, 1}, {1, 1}, {0, 0}, {0, 60});
  auto* text = rect->gameObject()->AddComponent<engine::Text>();
  text->SetAlignment(engine::TextAlign::Center);
  text->SetColor(popupkit::kInk);
  text->SetBold(bold);
  text->SetFontSize(size);
  text->SetRaycastTarget(false);
  return text;
}

// A row the advanced list's cell heights are measured from; it never shows a setting itself.
engine::RectTransform* Template(SettingItem* row) {
  // The builders need a setting name, and Sound is passed for the toggle, slider and dropdown
  // alike, so the name says nothing about the row. Switching autoInit off keeps the row from being
  // set up as that setting; a row that is no SettingBase has no such flag and is left as it is.
  if (auto* setting = dynamic_cast<SettingBase*>(row)) setting->autoInit = false;
  return row->gameObject()->GetTransform<engine::RectTransform>();
}

}  // namespace

SettingsScreen* SettingsScreen::Build(engine::GameObject* canvasParent) {
  engine::GameObject* parent = popupkit::CanvasUnless(canvasParent, "SettingsScreenCanvas", 12);
  engine::RectTransform* rootRect = popupkit::Stretched("SettingsScreen", parent);
  engine::GameObject* root = rootRect->gameObject();
  // The root goes inactive before anything is added and isn't switched on again here, so the
  // caller receives a hidden screen.
  root->SetActive(false);
  auto* screen = root->AddComponent<SettingsScreen>();
  engine::Ref<SettingsScreen> self(screen);
  // Reachable while still hidden, so the hub can open it.
  SettingsScreen::instance = self;
  screen->settingScreenRectTransform = engine::Ref<engine::RectTransform>(rootRect);

  // The backdrop covers the menu; taps on it go nowhere.
  engine::RectTransform* backdrop = popupkit::Stretched("Backdrop", root);
  popupkit::Fill(backdrop, kBackdrop)->SetRaycastTarget(true);
  screen->animations.emplace_back(AddAnimatedUI<AnimatedUIFade>(backdrop->gameObject(), 0.0f));

  // The body under the title band clips the pages sliding through it.
  engine::RectTransform* body = popupkit::Inset("Body", root, {0, 0}, {1, 1}, {0, 0}, {0, -kBandHeight});
  // The body's top edge lies kBandHeight below the screen's: 1920 - 200 = 1720 units remain on the
  // reference canvas, and the title band fills the rest. Without the mask, pages and scrolled rows
  // would be drawn outside that area.
  body->gameObject()->AddComponent<engine::RectMask2D>();
  screen->animations.emplace_back(AddAnimatedUI<AnimatedUIFade>(body->gameObject(), 0.05f));

  // The basic view.
  engine::GameObject* basic = popupkit::Stretched("BasicView", body->gameObject())->gameObject();
  auto* basicFade = basic->AddComponent<AnimatedUIFade>();
  basicFade->deactivateOnDisappear = true;
  screen->settingView = engine::Ref<AnimatedUI>(basicFade);
  engine::VerticalLayoutGroup* list = ScrollColumn(basic, nullptr);
  // Rows are added directly to this column, not to the view around it, because BasicRows looks for
  // setting items right under the list.
  engine::GameObject* content = list->gameObject();
  screen->content = engine::Ref<engine::GameObject>(content);
  screen->listSettings = engine::Ref<engine::VerticalLayoutGroup>(list);

  ToggleSetting* sound = settingrows::Toggle(content, SettingName::Sound, "setting_sound");
  sound->autoSave = true;
  // The screen refers to the toggle inside the row, not to the row itself; the slider below is
  // handled the same way.
  screen->soundToggle = sound->toggle;
  SliderSetting* sensitivity = settingrows::Slider(content, SettingName::TouchSensitivity, kSensitivityMin,
                                                   kSensitivityMax, "setting_touch_sensitivity");
  sensitivity->format = "{0.0}";
  screen->sentitivitySlider = sensitivity->slider;
  LanguageDropdownSetting* language = settingrows::Language(content, "setting_language");
  language->autoSave = true;

  // Group pages.
  engine::GameObject* aboutPage = Page("AboutPage", body->gameObject());
  engine::ScrollRect* aboutScroll = nullptr;
  engine::VerticalLayoutGroup* aboutColumn = ScrollColumn(aboutPage, &aboutScroll);
  // Wider than kListSpacing, because this column holds a picture and paragraphs instead of setting
  // rows.
  aboutColumn->SetSpacing(24);
  screen->aboutContent = engine::Ref<engine::GameObject>(aboutColumn->gameObject());
  screen->aboutScroll = engine::Ref<engine::ScrollRect>(aboutScroll);
  engine::Image* logo = popupkit::Picture("Logo", aboutColumn->gameObject(), "UI/Logo", {0, 0}, {640, 300});
  // The column stretches the picture to its full width, so the aspect must be preserved or the
  // logo would be distorted.
  logo->SetPreserveAspect(true);
  // The column controls heights, so the 300 in the rect wouldn't hold alone; the layout element
  // states it as the preferred height.
  logo->gameObject()->AddComponent<engine::LayoutElement>()->SetPreferredHeight(300);
  engine::Text* creditLabel = Paragraph("Version", aboutColumn->gameObject(), 44, true);
  engine::Text* buildLabel = Paragraph("Build", aboutColumn->gameObject(), 34, false);
  engine::Text* aboutText = Paragraph("AboutText", aboutColumn->gameObject(), 36, false);
  aboutText->SetLineSpacing(1.15f);
  aboutText->SetHorizontalOverflow(engine::Text::HorizontalWrapMode::Wrap);
  auto* aboutWords = aboutText->gameObject()->AddComponent<LocalizedText>();
  aboutWords->SetText(aboutText);
  aboutWords->ChangeTranslationKey("about_text");
  auto* credit = aboutPage->AddComponent<Credit>();
  credit->label = engine::Ref<engine::Text>(creditLabel);
  credit->build = engine::Ref<engine::Text>(buildLabel);
  credit->config = BuildConfig{};

  engine::GameObject* audioPage = Page("AudioPage", body->gameObject());
  engine::ScrollRect* audioScroll = nullptr;
  engine::VerticalLayoutGroup* audioColumn = ScrollColumn(audioPage, &audioScroll);
  screen->listAudioSettings = engine::Ref<engine::VerticalLayoutGroup>(audioColumn);
  screen->audioScroll = engine::Ref<engine::ScrollRect>(audioScroll);
  settingrows::Toggle(audioColumn->gameObject(), SettingName::Music, "setting_music");
  settingrows::Toggle(audioColumn->gameObject(), SettingName::Vibration, "setting_vibration");
  // The last row of the audio page has the same SettingButtonName as the basic row that opens the
  // page. Its OnClick handler is what makes it the reset.
  SettingButton* resetSounds =
      settingrows::Button(audioColumn->gameObject(), SettingButtonName::AudioSettings, "setting_reset_audio");
  resetSounds->OnClick = [self](SettingButton&) {
    if (SettingsScreen* s = self.Get()) s->OnResetAudioClick();
  };
  screen->ResetAudioBtn = engine::Ref<AnimatedUI>(AddAnimatedUI<AnimatedUIFade>(resetSounds->gameObject(), 0.0f));

  // The two group buttons come after their pages because groupContent needs a page to point to.
  // Their place in the list isn't affected, as the pages are children of the body and not of this
  // column.
  SettingButton* about = settingrows::Button(content, SettingButtonName::AboutView, "about_title");
  about->groupContent = engine::Ref<engine::GameObject>(aboutPage);
  // The about page holds just a picture and texts, so there is nothing to reset on it.
  about->showReset = false;
  SettingButton* audio = settingrows::Button(content, SettingButtonName::AudioSettings, "setting_audio");
  audio->groupContent = engine::Ref<engine::GameObject>(audioPage);
  screen->preAddedAdvancedSettings = {engine::Ref<SettingButton>(about), engine::Ref<SettingButton>(audio)};

  // Each entry pairs an object name and a translation key with the screen method to run, so
  // another plain button needs one more line in the table.
  struct Action {
    const char* name;
    const char* key;
    void (SettingsScreen::*run)();
  };
  const Action actions[] = {{"PrivacyPolicy", "setting_privacy", &SettingsScreen::ShowPrivacyPolicy},
                            {"Feedback", "feedback_title", &SettingsScreen::SendFeedback},
                            {"Rate", "setting_rate", &SettingsScreen::RateAndReview},
                            {"AdSetting", "setting_ad_consent", &SettingsScreen::OnAdSettingClick}};
  for (const Action& action : actions) {
    // All four rows are given AboutView, so that value can't tell them apart; the object name and
    // the handler do.
    SettingButton* row = settingrows::Button(content, SettingButtonName::AboutView, action.key);
    row->gameObject()->SetName(action.name);
    // The member pointer is copied out of the table because the handler outlives it: actions is a
    // local array, gone when Build returns.
    auto run = action.run;
    row->OnClick = [self, run](SettingButton&) {
      if (SettingsScreen* s = self.Get()) (s->*run)();
    };
    // The consent button shows only where consent is asked; the screen decides that itself.
    if (std::string(action.name) == "AdSetting") {
      row->visiblity = AdvancedVisibility::ManualControl;
      screen->btnAdSetting = engine::Ref<engine::GameObject>(row->gameObject());
    }
  }

  // Tester rows, shown in admin mode only.
  ToggleSetting* admin = settingrows::Toggle(content, SettingName::AdminMode);
  admin->visiblity = AdvancedVisibility::ShowOnAdvanced;
  screen->adminModeSetting = engine::Ref<ToggleSetting>(admin);
  SettingButton* animationTest = settingrows::Button(content, SettingButtonName::AnimationTesting);
  animationTest->visiblity = AdvancedVisibility::ShowOnAdvanced;
  animationTest->OnClick = [self](SettingButton&) {
    if (SettingsScreen* s = self.Get()) s->TestAnimation();
  };

  // The testers' content-bundle and sound panels, each over the whole screen until closed.
  auto* panels = engine::GameObject::CreateWith<engine::RectTransform>("TesterPanels", content);
  // The container is a bare rect with no size of its own for the column to use, so its height is
  // stated here; 150 leaves room for the buttons of 120.
  panels->AddComponent<engine::LayoutElement>()->SetPreferredHeight(150);
  // The SettingItem makes this container count as a row of the basic list, so it can carry a
  // visibility like the rows around it.
  panels->AddComponent<SettingItem>()->visiblity = AdvancedVisibility::ShowOnAdvanced;
  engine::Ref<engine::GameObject> screenRoot(root);
  auto panelOpener = [screenRoot](const std::string& name, std::function<void(engine::GameObject*)> build) {
    // Each opener gets its own cell, and copies of the returned function share it. The panel is
    // therefore built on the first tap and merely switched on again by later ones.
    auto shown = std::make_shared<engine::Ref<engine::GameObject>>();
    return [screenRoot, name, build, shown] {
      if (engine::GameObject* open = shown->Get()) {
        open->SetActive(true);
        return;
      }
      engine::GameObject* under = screenRoot.Get();
      if (!under) return;
      // The cover is added under the root at the first tap, after the title band, so it is drawn
      // over the band as well and its dark fill takes the taps.
      engine::RectTransform* cover = popupkit::Stretched(name, under);
      popupkit::Fill(cover, engine::Color(0, 0, 0, 0.6f))->SetRaycastTarget(true);
      build(cover->gameObject());
      engine::Ref<engine::GameObject> coverRef(cover->gameObject());
      // Added after the panel's content so that it lies on top of it. Closing just deactivates the
      // cover, which keeps the panel for the next opening.
      testerkit::Button(cover->gameObject(), "Close", "Close", {0, -800}, {360, 110}, [coverRef] {
        if (engine::GameObject* c = coverRef.Get()) c->SetActive(false);
      });
      *shown = coverRef;
    };
  };
  // The two buttons are 500 apart and 460 wide, which leaves a gap of 40 and a total of 960,
  // inside the 1008 of a row.
  testerkit::Button(
      panels, "ContentBundleTest", "Bundle test", {-250, 0}, {460, 120},
      panelOpener("ContentBundleTestPanel", [](engine::GameObject* under) { TestAddressableAssets::Build(under); }));
  testerkit::Button(panels, "SoundTest", "Sound test", {250, 0}, {460, 120},
                    panelOpener("SoundTestPanel", [](engine::GameObject* under) { SFXAudioSettings::Build(under); }));

  // The about page has an object of this name too, under another parent; the screen's version
  // field refers to this one.
  engine::Text* versionText = Paragraph("Version", content, 30, false);
  versionText->SetColor(engine::Color::FromRgb(0x9A7B6A));
  versionText->gameObject()->AddComponent<engine::LayoutElement>()->SetPreferredHeight(90);
  versionText->SetText(Credit::LabelText(BuildConfig{}.appVersion));
  screen->version = engine::Ref<engine::Text>(versionText);

  // The advanced pages: a recycling list of the table's rows.
  engine::RectTransform* listRect = popupkit::Stretched("AdvancedList", body->gameObject());
  auto* listHit = listRect->gameObject()->AddComponent<engine::Image>();
  listHit->SetColor(kClear);
  listHit->SetRaycastTarget(true);
  auto* advanced = listRect->gameObject()->AddComponent<engine::RecyclingListView>();
  advanced->spacing = kListSpacing;
  advanced->padding = {kListSide, kListSide, 24, 60};
  // Templates are registered under a string, and a request for a cell must use exactly the same
  // one. Each function builds a new row under the parent it is given.
  advanced->RegisterTemplate("SettingButton", [](engine::GameObject* under) -> engine::RecyclingListViewCell* {
    return settingrows::Button(under, SettingButtonName::AboutView);
  });
  advanced->RegisterTemplate("SettingToggle", [](engine::GameObject* under) -> engine::RecyclingListViewCell* {
    ToggleSetting* row = settingrows::Toggle(under, SettingName::Sound);
    // A recycled cell shows one record after another, so it must not set itself up as the Sound
    // setting it was built with. The slider and dropdown templates do the same.
    row->autoInit = false;
    return row;
  });
  advanced->RegisterTemplate("SettingSlider", [](engine::GameObject* under) -> engine::RecyclingListViewCell* {
    SliderSetting* row = settingrows::Slider(under, SettingName::Sound, 0, 1);
    row->autoInit = false;
    return row;
  });
  advanced->RegisterTemplate("SettingDropdown", [](engine::GameObject* under) -> engine::RecyclingListViewCell* {
    DropdownSettings* row = settingrows::Dropdown(under, SettingName::Sound);
    row->autoInit = false;
    return row;
  });
  screen->advancedSettingsListItem = engine::Ref<engine::RecyclingListView>(advanced);

  // The templates the cell heights are measured from, and the fixed information views.
  // Off to the side, so the first frame never shows them.
  engine::RectTransform* holderRect = popupkit::Stretched("Templates", root);
  // The shift is more than nine reference widths. The holder is moved and not deactivated, so the
  // rows in it can still be laid out and measured when the screen starts.
  holderRect->SetAnchoredPosition({10000, 0});
  engine::GameObject* holder = holderRect->gameObject();
  // These rows come from the same builders as the registered cell templates, so the heights
  // measured here fit the cells of the list.
  screen->buttonTemplate =
      engine::Ref<engine::RectTransform>(Template(settingrows::Button(holder, SettingButtonName::AboutView)));
  screen->sliderTemplate =
      engine::Ref<engine::RectTransform>(Template(settingrows::Slider(holder, SettingName::Sound, 0, 1)));
  screen->dropdownTemplate =
      engine::Ref<engine::RectTransform>(Template(settingrows::Dropdown(holder, SettingName::Sound)));
  screen->toggleTemplate =
      engine::Ref<engine::RectTransform>(Template(settingrows::Toggle(holder, SettingName::Sound)));
  // The field is a pointer to member, so one loop can fill three different references of the
  // screen.
  struct InformationView {
    const char* name;
    engine::Ref<engine::GameObject> SettingsScreen::*field;
    DebugInformationKind kind;
  };
  const InformationView informations[] = {
      {"Device Id", &SettingsScreen::deviceIdSetting, DebugInformationKind::Device},
      {"Ads Impression Data", &SettingsScreen::adsImpressionSetting, DebugInformationKind::Ads},
      {"Variant Name", &SettingsScreen::variantNameSetting, DebugInformationKind::Variant}};
  for (const InformationView& info : informations) {
    engine::Text* valueText = nullptr;
    // Information hands back the value text through its last argument, which has to be set before
    // AttachDebugInformation receives it.
    engine::GameObject* view = settingrows::Information(holder, info.name, &valueText);
    view->AddComponent<SettingItem>();
    // A tap on the row copies its whole text for a bug report.
    AttachDebugInformation(view, info.kind, valueText);
    view->SetActive(false);
    screen->*info.field = engine::Ref<engine::GameObject>(view);
  }
  // The device-id view is measured as a template too.
  screen->deviceIdSetting->SetActive(true);

  // The title band: back on the left, reset on the right.
  engine::RectTransform* band = popupkit::Inset("Header", root, {0, 1}, {1, 1}, {0, -kBandHeight}, {0, 0});
  // Added after the body, the band is drawn above it, and as a raycast target it keeps taps on the
  // title from reaching what lies behind.
  popupkit::Fill(band, kBand)->SetRaycastTarget(true);
  popupkit::Fill(popupkit::Inset("Shade", band->gameObject(), {0, 0}, {1, 0}, {0, 0}, {0, 12}), kBandShade);
  // Between the back and reset buttons; long page names shrink to fit.
  LocalizedText* title = popupkit::Label("Title", band->gameObject(), {0, 6}, {480, 120}, 84, kWhite, true);
  // With centred pivots, on a width of 1080, the title spans 300 to 780, the back button ends at
  // 165 and the reset button starts at 820. A wider title box would soon run under the reset
  // button.
  title->Text()->SetResizeTextMinSize(30);
  title->Text()->SetOutlineColor(popupkit::kInk);
  title->Text()->SetOutlineWidth(7.0f);
  title->ChangeTranslationKey("setting_title");
  screen->title = engine::Ref<LocalizedText>(title);
  engine::Button* back = popupkit::IconButton("Back", band->gameObject(), "UI/ButtonBack", {0, 0}, {130, 130}, [self] {
    if (SettingsScreen* s = self.Get()) s->GoBack();
  });
  auto* backRect = back->gameObject()->GetTransform<engine::RectTransform>();
  // Anchored to the band's left edge, the button keeps its distance from the screen's side at any
  // width; the reset button is tied to the right edge in the same way.
  backRect->SetAnchors({0, 0.5f}, {0, 0.5f});
  backRect->SetAnchoredPosition({100, 6});
  engine::Button* reset = popupkit::LabelButton("Reset", band->gameObject(), "UI/ButtonSecondary", {0, 0}, {220, 96},
                                                "setting_reset", [self] {
                                                  if (SettingsScreen* s = self.Get()) s->OnResetClick();
                                                });
  auto* resetRect = reset->gameObject()->GetTransform<engine::RectTransform>();
  resetRect->SetAnchors({1, 0.5f}, {1, 0.5f});
  resetRect->SetAnchoredPosition({-150, 6});
  AnimatedUIZoom* resetZoom = AddAnimatedUI<AnimatedUIZoom>(reset->gameObject(), 0.1f);
  // Both fields refer to the same zoom. It stays out of the animations list, so the reset button
  // can appear and disappear apart from the backdrop, body and band.
  screen->btnReset = engine::Ref<AnimatedUI>(resetZoom);
  screen->ResetBtn = engine::Ref<AnimatedUI>(resetZoom);
  // The offset equals the band's height, just enough to take the whole band past the top edge.
  screen->animations.emplace_back(AddSlide(band->gameObject(), 0.0f, {0, kBandHeight}));
  return screen;
}
