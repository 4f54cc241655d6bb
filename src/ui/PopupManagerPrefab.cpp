/*
 * Builds one inactive canvas object carrying the PopupManager and, under it, a child tree for each
 * shared popup or full-screen cover. A typical builder lays out a frame with popupkit, adds the
 * popup's component to the frame's root, stores references to the parts the popup drives and binds
 * clicks to the popup's methods. Click handlers hold an engine::Ref and test it on each click, so
 * a click without a live popup does nothing. BuildPopupManagerPrefab gathers the results into the
 * manager's fields, switches the children off and only then switches the root on.
 */
#include "ui/PopupManagerPrefab.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/DailyRewardPopup.h"
#include "ui/DownloadPopup.h"
#include "ui/DownloadPopupGeneral.h"
#include "ui/FeebackPopup.h"
#include "ui/LoadingScreen.h"
#include "ui/NavigationPopup.h"
#include "ui/NoticePopup.h"
#include "ui/PopupManager.h"
#include "ui/PopupWidgets.h"
#include "ui/ProgressBar.h"
#include "ui/RatePopup.h"
#include "ui/StarWidgets.h"
#include "ui/localization/LocalizedText.h"

namespace {

using engine::GameObject;
using engine::Vector2;
namespace kit = popupkit;

// Above every screen of the game.
constexpr int kSortingOrder = 500;
// Positions and sizes below are in units of this portrait canvas, not in device pixels: an
// 880-wide window leaves 100 units free on either side.
constexpr Vector2 kReference{1080, 1920};

// LabelButton derives its font size from this height: 150 * 0.36 gives 54.
constexpr float kButtonHeight = 150.0f;
// The largest size a message is drawn at; Label lets long text shrink to half of it, 23.
constexpr int kMessageSize = 46;

using Frame = kit::PopupFrame;

// A hidden popup in the kit's frame; a click on its dimmed background goes to the popup.
template <class P>
P* MakePopup(const std::string& name, GameObject* parent, Vector2 size, Frame& frame) {
  // The frame is handed back through the parameter because the builders go on to fill its window
  // and title. Any earlier content of it is overwritten.
  frame = kit::Frame(name, parent, size);
  P* popup = frame.root->AddComponent<P>();
  popup->window = engine::Ref<GameObject>(frame.window);
  engine::Ref<P> self(popup);
  frame.background->onClick = [self] {
    if (P* p = self.Get()) p->OnBackgroundClick();
  };
  return popup;
}

// The popup's titled frame, its title translated by the key.
template <class P>
P* MakeTitledPopup(const std::string& name, GameObject* parent, Vector2 size, Frame& frame,
                   const std::string& titleKey) {
  P* popup = MakePopup<P>(name, parent, size, frame);
  frame.title->ChangeTranslationKey(titleKey);
  popup->title = engine::Ref<LocalizedText>(frame.title);
  return popup;
}

// The action is a member function without arguments, called on the popup. The window size must be
// the one the frame was built with, since the frame does not store it and the button's corner is
// worked out from it.
template <class P, class Action>
void AddCloseButton(P* popup, const Frame& frame, Vector2 windowSize, Action action) {
  engine::Ref<P> self(popup);
  kit::CloseButton(frame, windowSize, [self, action] {
    if (P* p = self.Get()) (p->*action)();
  });
}

// The close button of the popups that close as the player asked.
template <class P>
void AddUserCloseButton(P* popup, const Frame& frame, Vector2 windowSize) {
  // The cast fixes the exact signature, so Action can be deduced even if UserClose has overloads.
  // P has to derive from Popup for the call through this pointer to compile.
  AddCloseButton(popup, frame, windowSize, static_cast<void (Popup::*)()>(&Popup::UserClose));
}

// Centred text with y measured from the window's middle, upwards positive. It keeps 100 units of
// margin on each side, so an 880-wide window gives a 680-wide message. No translation key is set
// here; builders with a fixed text set it on the result.
LocalizedText* Message(GameObject* window, Vector2 windowSize, float y, float height) {
  LocalizedText* text =
      kit::Label("Message", window, {0, y}, {windowSize.x - 200, height}, kMessageSize, kit::kInk, false);
  text->Text()->SetLineSpacing(1.1f);
  return text;
}

// One layout serves both the confirm and the plain notice; the flag changes just the buttons of
// the positive row. The title and message are linked to the popup without a key, so their text is
// not fixed at build time.
NoticePopup* BuildNotice(const std::string& name, GameObject* parent, bool confirm) {
  const Vector2 size{880, 700};
  Frame frame;
  auto* popup = MakePopup<NoticePopup>(name, parent, size, frame);
  popup->title = engine::Ref<LocalizedText>(frame.title);
  popup->message = engine::Ref<LocalizedText>(Message(frame.window, size, 40, 250));
  engine::Ref<NoticePopup> self(popup);
  // Each handler is a small copyable lambda, so the cancel one can be shared by several buttons
  // below.
  auto confirmClick = [self] {
    if (NoticePopup* p = self.Get()) p->OnConfirm();
  };
  auto cancelClick = [self] {
    if (NoticePopup* p = self.Get()) p->OnCancel();
  };
  // Counted up from the window's bottom edge: -700 / 2 + 160 = -190 from the middle.
  const float buttonsY = -size.y / 2 + 160;
  // An invisible row that groups the buttons, so that they can be shown or hidden together. Button
  // positions inside it are relative to the row's own middle.
  auto* positive = kit::Rect("Positive", frame.window, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, buttonsY}, {size.x, 160});
  if (confirm) {
    // The 330-wide buttons centred at -190 and 190 span -355 to -25 and 25 to 355, which leaves a
    // gap of 50 between them.
    kit::LabelButton("ButtonNo", positive->gameObject(), "UI/ButtonSecondary", {-190, 0}, {330, kButtonHeight},
                     "button_no", cancelClick);
    kit::LabelButton("ButtonYes", positive->gameObject(), "UI/ButtonPrimary", {190, 0}, {330, kButtonHeight},
                     "button_yes", confirmClick);
  } else {
    // A notice has nothing to confirm: its button closes it with the caller's callback.
    kit::LabelButton("ButtonOk", positive->gameObject(), "UI/ButtonPrimary", {0, 0}, {420, kButtonHeight}, "button_ok",
                     cancelClick);
  }
  // This row lies exactly where the positive one does. Both are left switched on here, and the
  // popup receives the two as separate groups.
  auto* negative = kit::Rect("Negative", frame.window, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, buttonsY}, {size.x, 160});
  kit::LabelButton("ButtonOk", negative->gameObject(), "UI/ButtonSecondary", {0, 0}, {420, kButtonHeight}, "button_ok",
                   cancelClick);
  popup->positive = {engine::Ref<GameObject>(positive->gameObject())};
  popup->negative = {engine::Ref<GameObject>(negative->gameObject())};
  // Closing by the corner button takes the same path as declining, so the cancel handling also
  // runs when the player dismisses the window.
  AddCloseButton(popup, frame, size, &NoticePopup::OnCancel);
  return popup;
}

// A track with a fill laid over it; the fill is the part that moves.
engine::Image* Bar(GameObject* parent, Vector2 position, Vector2 size) {
  // Track and fill share one position and size, so the fill covers the track exactly when its
  // amount is 1. The track has to be created first to lie underneath.
  kit::Picture("Track", parent, "UI/ProgressTrack", position, size);
  engine::Image* fill = kit::Picture("Fill", parent, "UI/ProgressFill", position, size);
  // Must follow Picture, which may have set the type to Sliced for a picture with a border. With
  // Filled, the amount from 0 to 1 decides how much is drawn, growing from the left edge without
  // resizing the rect.
  fill->SetType(engine::Image::Type::Filled);
  fill->SetFillMethod(engine::Image::FillMethod::Horizontal);
  fill->SetFillOrigin(engine::Image::FillOrigin::Left);
  fill->SetFillAmount(0.0f);
  return fill;
}

// The window has no close button. The title is fixed to the loading text, while the message is
// left for the popup to set.
DownloadPopup* BuildDownload(GameObject* parent) {
  const Vector2 size{820, 640};
  Frame frame;
  auto* popup = MakePopup<DownloadPopup>("DownloadPopup", parent, size, frame);
  // A download is not cancelled by the back key.
  popup->hideOnBackPress = false;
  frame.title->ChangeTranslationKey("loading");
  popup->popupRect = engine::Ref<engine::RectTransform>(frame.window->GetTransform<engine::RectTransform>());
  kit::Picture("Note", frame.window, "UI/Icons/MusicNote", {0, 70}, {100, 100});
  popup->message = engine::Ref<LocalizedText>(Message(frame.window, size, -25, 80));
  // Despite the field's name this is a horizontal bar. It spans y from -165 to -85, and the
  // percentage label below it spans -235 to -165, so the two meet without overlapping.
  popup->_percentageCircle = engine::Ref<engine::Image>(Bar(frame.window, {0, -125}, {560, 80}));
  LocalizedText* percent = kit::Label("Percentage", frame.window, {0, -200}, {300, 70}, 50, kit::kInk, true);
  popup->_percentageText = engine::Ref<LocalizedText>(percent);
  return popup;
}

DownloadPopupGeneral* BuildDownloadGeneral(GameObject* parent) {
  const Vector2 size{820, 640};
  Frame frame;
  auto* popup = MakePopup<DownloadPopupGeneral>("DownloadPopupGeneral", parent, size, frame);
  // As with the song download, the back key leaves this popup open, and no close button is added.
  popup->hideOnBackPress = false;
  // The title gets the general download's own text component.
  GameObject* titleObject = frame.title->gameObject();
  // The object is fetched beforehand because frame.title dangles from here on and must not be used
  // again. Destroying at once, not at a later point, keeps two translated-text components from
  // sitting on the same object.
  GameObject::DestroyImmediate(frame.title);
  auto* title = titleObject->AddComponent<LocalizedPopupDownloadGeneral>();
  // The engine's Text component survived the swap with its font, colour and outline, so the new
  // component only has to be pointed at it.
  title->SetText(titleObject->GetComponent<engine::Text>());
  title->ChangeTranslationKey("loading");
  // Both fields refer to the same component: one as the general base type, the other as the type
  // specific to this popup.
  popup->title = engine::Ref<LocalizedText>(title);
  popup->localizedPopupTitle = engine::Ref<LocalizedPopupDownloadGeneral>(title);
  popup->popupRect = engine::Ref<engine::RectTransform>(frame.window->GetTransform<engine::RectTransform>());
  LocalizedText* message = Message(frame.window, size, 40, 160);
  popup->message = engine::Ref<LocalizedText>(message);
  // The holder is the message's whole object, so the line can be switched off as a unit and not
  // just emptied.
  popup->messageHolder = engine::Ref<GameObject>(message->gameObject());
  popup->_percentageCircle = engine::Ref<engine::Image>(Bar(frame.window, {0, -110}, {560, 80}));
  popup->_percentageText =
      engine::Ref<LocalizedText>(kit::Label("Percentage", frame.window, {0, -190}, {300, 70}, 50, kit::kInk, true));
  return popup;
}

NavigationPopup* BuildNavigation(GameObject* parent) {
  const Vector2 size{880, 800};
  Frame frame;
  // The title and the button below share one translation key, so a change to that text shows in
  // both places.
  auto* popup = MakeTitledPopup<NavigationPopup>("NavigationPopup", parent, size, frame, "button_more_songs");
  kit::Picture("Songs", frame.window, "UI/Icons/Songs", {0, 150}, {130, 130});
  popup->message = engine::Ref<LocalizedText>(Message(frame.window, size, 10, 120));
  popup->tutorial = engine::Ref<LocalizedText>(
      kit::Label("Tutorial", frame.window, {0, -90}, {size.x - 200, 80}, 38, kit::kInk, false));
  engine::Ref<NavigationPopup> self(popup);
  kit::LabelButton("ButtonNavigate", frame.window, "UI/ButtonPrimary", {0, -size.y / 2 + 150}, {460, kButtonHeight},
                   "button_more_songs", [self] {
                     if (NavigationPopup* p = self.Get()) p->OnClickButtonNavigate();
                   });
  AddUserCloseButton(popup, frame, size);
  return popup;
}

// A popup whose contents come later: its frame, title and close button.
Popup* BuildShell(const std::string& name, GameObject* parent, const std::string& titleKey) {
  // The 880 by 900 window stays empty below its title. Content added later should hang from the
  // window object, which the popup already refers to.
  const Vector2 size{880, 900};
  Frame frame;
  auto* popup = MakePopup<Popup>(name, parent, size, frame);
  frame.title->ChangeTranslationKey(titleKey);
  AddUserCloseButton(popup, frame, size);
  return popup;
}

// Five stars over the rate and skip buttons; all stars start lit.
RatePopup* BuildRate(GameObject* parent) {
  const Vector2 size{900, 860};
  Frame frame;
  auto* popup = MakeTitledPopup<RatePopup>("RatePopup", parent, size, frame, "rate_title");
  LocalizedText* message = Message(frame.window, size, 190, 130);
  message->ChangeTranslationKey("rate_message");
  popup->message = engine::Ref<LocalizedText>(message);
  engine::Ref<RatePopup> self(popup);
  // The row's width, the stars' positions and the loop all follow from this count, so it can be
  // changed here alone as far as the layout goes.
  constexpr int kStars = 5;
  constexpr float kStarSize = 130.0f;
  constexpr float kStarStep = 145.0f;
  auto* row = kit::Rect("Stars", frame.window, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 25}, {kStarStep * kStars, kStarSize});
  for (int i = 0; i < kStars; ++i) {
    // Centres the stars on the row: subtracting (5 - 1) / 2 = 2 from the index gives x = -290,
    // -145, 0, 145 and 290. The division is in floating point so that an even count would centre
    // too.
    const float x = (i - (kStars - 1) / 2.0f) * kStarStep;
    auto* rect = kit::Rect("Star" + std::to_string(i + 1), row->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {x, 0},
                           {kStarStep, kStarSize + 20});
    // A clear catcher the width of a step, so a finger sliding along the row never falls in a gap.
    auto* catcher = rect->gameObject()->AddComponent<engine::Image>();
    // Zero alpha hides the image, yet it still takes touches as a raycast target. The star
    // pictures are created by Picture with raycasts off, so touches reach this object.
    catcher->SetColor(engine::Color(1, 1, 1, 0));
    catcher->SetRaycastTarget(true);
    auto* star = rect->gameObject()->AddComponent<Star>();
    // Indexes run from 0 to 4, although the object names run from Star1 to Star5.
    star->SetIndex(i);
    // The empty star is created before the lit one and lies beneath it at the same size. Since
    // both are left on, the star looks lit until one is switched off.
    GameObject* off = kit::Picture("InActive", rect->gameObject(), "UI/Icons/StarEmpty", {0, 0}, {kStarSize, kStarSize})
                          ->gameObject();
    GameObject* on =
        kit::Picture("Active", rect->gameObject(), "UI/Icons/Star", {0, 0}, {kStarSize, kStarSize})->gameObject();
    star->active = engine::Ref<GameObject>(on);
    star->inActive = engine::Ref<GameObject>(off);
    // All stars report to the same popup method and are told apart by the index they pass.
    star->onPress.Add([self](int index) {
      if (RatePopup* p = self.Get()) p->OnStarPress(index);
    });
    // Stars are appended in index order, so a star's place in the list matches its index.
    popup->listStar.emplace_back(star);
  }
  popup->starCount =
      engine::Ref<LocalizedText>(kit::Label("StarCount", frame.window, {0, -105}, {300, 80}, 60, kit::kInk, true));
  const float buttonsY = -size.y / 2 + 150;
  kit::LabelButton("ButtonSkip", frame.window, "UI/ButtonSecondary", {-200, buttonsY}, {340, kButtonHeight},
                   "button_skip", [self] {
                     if (RatePopup* p = self.Get()) p->OnSkip();
                   });
  kit::LabelButton("ButtonRate", frame.window, "UI/ButtonPrimary", {200, buttonsY}, {340, kButtonHeight}, "button_rate",
                   [self] {
                     if (RatePopup* p = self.Get()) p->OnButtonRateClick();
                   });
  AddUserCloseButton(popup, frame, size);
  return popup;
}

// A line of text to send; the send button is usable once something is typed.
FeebackPopup* BuildFeedback(GameObject* parent) {
  const Vector2 size{900, 820};
  Frame frame;
  auto* popup = MakeTitledPopup<FeebackPopup>("FeebackPopup", parent, size, frame, "feedback_title");
  LocalizedText* message = Message(frame.window, size, 170, 160);
  message->ChangeTranslationKey("feedback_message");
  popup->message = engine::Ref<LocalizedText>(message);
  engine::Image* box = kit::Picture("InputField", frame.window, "UI/Panel", {0, -20}, {720, 150});
  // Picture turns raycasts off; without turning them back on here, the box could not be tapped to
  // start typing.
  box->SetRaycastTarget(true);
  auto* field = box->gameObject()->AddComponent<engine::InputField>();
  field->SetTargetGraphic(box);
  field->characterLimit = FeebackPopup::kCharacterLimit;
  // Insets a rect by 40 at the sides and 20 at top and bottom: the 720 by 150 box leaves 640 by
  // 110, the same area the placeholder is given.
  auto textRect = [box](const std::string& name) {
    return kit::Inset(name, box->gameObject(), {0, 0}, {1, 1}, {40, 20}, {-40, -20});
  };
  // A plain Text without a translation component, because it shows what the player types. Its
  // raycasts are off so that taps go through to the box.
  auto* typed = textRect("Text")->gameObject()->AddComponent<engine::Text>();
  typed->SetAlignment(engine::TextAlign::Left);
  typed->SetColor(kit::kInk);
  typed->SetFontSize(kMessageSize);
  typed->SetRaycastTarget(false);
  field->SetTextComponent(typed);
  // Same size and colour as the typed text but at 45% opacity. Label centres its text, so the
  // alignment is then changed to left to make the hint start where typing will.
  LocalizedText* hint =
      kit::Label("Placeholder", box->gameObject(), {0, 0}, {640, 110}, kMessageSize, kit::kInk.WithAlpha(0.45f), false);
  hint->Text()->SetAlignment(engine::TextAlign::Left);
  hint->ChangeTranslationKey("feedback_placeholder");
  field->SetPlaceholder(hint->Text());
  popup->inputField = engine::Ref<engine::InputField>(field);
  engine::Ref<FeebackPopup> self(popup);
  engine::Button* send = kit::LabelButton("ButtonSend", frame.window, "UI/ButtonPrimary", {0, -size.y / 2 + 150},
                                          {420, kButtonHeight}, "button_send", [self] {
                                            if (FeebackPopup* p = self.Get()) p->SendFeedback();
                                          });
  // The popup keeps the button itself, besides its click binding, so that it can enable or disable
  // sending.
  popup->btnSend = engine::Ref<engine::Button>(send);
  AddUserCloseButton(popup, frame, size);
  return popup;
}

// Covers the whole screen and skips the kit's frame: a flat coloured root, a stretched window
// without a picture, and no title, close button or clickable background.
LoadingScreen* BuildLoadingScreen(GameObject* parent) {
  auto* root = kit::Stretched("LoadingScreen", parent)->gameObject();
  root->AddComponent<engine::Image>()->SetColor(engine::Color::FromRgb(0xFFE3C2));
  auto* screen = root->AddComponent<LoadingScreen>();
  // Nothing but the load closes the cover.
  screen->hideOnBackPress = false;
  screen->popIn = false;
  auto* window = kit::Stretched("Window", root)->gameObject();
  screen->window = engine::Ref<GameObject>(window);
  auto* logo = kit::Picture("Logo", window, "UI/Logo", {0, 0}, {760, 356});
  // Picture anchors to the middle. Moving both anchors to 80% of the height ties the logo to a
  // fraction of the screen, so it keeps its relative place on taller or shorter displays.
  logo->gameObject()->GetTransform<engine::RectTransform>()->SetAnchors({0.5f, 0.8f}, {0.5f, 0.8f});
  // Builds one cat scene with its icon near the top-right corner. Both scenes occupy the same spot
  // and start switched off, so neither shows until the screen turns one on.
  auto cat = [window](const std::string& name, const std::string& picture, const std::string& icon) {
    auto* holder = kit::Rect(name, window, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {520, 600})->gameObject();
    kit::Picture("Cat", holder, "Cats/Previews/" + picture, {0, 0}, {520, 600});
    kit::Picture("Icon", holder, icon, {210, 230}, {150, 150});
    holder->SetActive(false);
    return holder;
  };
  screen->animListening = engine::Ref<GameObject>(cat("Listening", "Brown_Cat", "UI/Icons/MusicNote"));
  screen->animWorking = engine::Ref<GameObject>(cat("Working", "White_Cat", "UI/Icons/Tower"));
  // The bar is anchored at 22% of the height and the tips at 12%, which keeps them in that order
  // near the bottom.
  auto* barRoot = kit::Rect("ProgressBar", window, {0.5f, 0.22f}, {0.5f, 0.22f}, {0, 0}, {820, 90})->gameObject();
  auto* bar = barRoot->AddComponent<ProgressBar>();
  engine::Image* fill = Bar(barRoot, {0, 0}, {820, 90});
  bar->progressImage = engine::Ref<engine::Image>(fill);
  // Starts at the bar's left end, -820 / 2 = -410, to agree with the fill's initial amount of 0.
  // Widening the bar means changing this number too.
  auto* knob = kit::Picture("Indicator", barRoot, "UI/Icons/Star", {-410, 0}, {120, 120});
  bar->indicator = engine::Ref<engine::RectTransform>(knob->gameObject()->GetTransform<engine::RectTransform>());
  screen->progressBarDefault = engine::Ref<ProgressBar>(bar);
  LocalizedText* tips = kit::Label("Tips", window, {0, 0}, {860, 200}, 44, kit::kInk, false);
  tips->gameObject()->GetTransform<engine::RectTransform>()->SetAnchors({0.5f, 0.12f}, {0.5f, 0.12f});
  screen->txtTips = engine::Ref<LocalizedText>(tips);
  return screen;
}

LoadingPopup* BuildLoadingPopup(GameObject* parent) {
  const Vector2 size{760, 520};
  Frame frame;
  auto* popup = MakeTitledPopup<LoadingPopup>("LoadingPopup", parent, size, frame, "loading");
  // There is no close button either, so the player has neither of these ways to dismiss the wait.
  popup->hideOnBackPress = false;
  popup->message = engine::Ref<LocalizedText>(Message(frame.window, size, -30, 200));
  return popup;
}

// A bare object with no popup component: its dimmed image has no click handler, so tapping it
// closes nothing. The manager holds the object itself.
GameObject* BuildIncomingAds(GameObject* parent) {
  auto* root = kit::Stretched("IncomingAds", parent)->gameObject();
  root->AddComponent<engine::Image>()->SetColor(kit::kDim);
  auto* panel = kit::Picture("Panel", root, "UI/Panel", {0, 0}, {720, 360});
  kit::Picture("Video", panel->gameObject(), "UI/Icons/Video", {0, 70}, {120, 120});
  kit::Label("Message", panel->gameObject(), {0, -70}, {600, 100}, 48, kit::kInk, true)
      ->ChangeTranslationKey("message_loading_ad");
  return root;
}

}  // namespace

GameObject* BuildPopupManagerPrefab(GameObject* parent) {
  auto* root = GameObject::CreateWith<engine::RectTransform>("PopupManager", parent);
  // Built switched off, so that the manager wakes with every reference in place.
  root->SetActive(false);
  auto* canvas = root->AddComponent<engine::Canvas>();
  canvas->SetSortingOrder(kSortingOrder);
  auto* scaler = root->AddComponent<engine::CanvasScaler>();
  scaler->SetReferenceResolution(kReference);
  // Halfway between matching width and matching height, so both count equally when the screen's
  // shape differs from 1080 by 1920.
  scaler->SetMatchWidthOrHeight(0.5f);
  auto* manager = root->AddComponent<PopupManager>();

  // Builders return the component, not its object, and parent their tree to the root themselves.
  // Every child needs a field here for the manager to reach it.
  manager->loadingScreen = engine::Ref<LoadingScreen>(BuildLoadingScreen(root));
  manager->downloadSongPopup = engine::Ref<DownloadPopup>(BuildDownload(root));
  manager->downloadPopupGeneral = engine::Ref<DownloadPopupGeneral>(BuildDownloadGeneral(root));
  manager->ratePopup = engine::Ref<RatePopup>(BuildRate(root));
  manager->feebackPopup = engine::Ref<FeebackPopup>(BuildFeedback(root));
  manager->dailyRewardPopup = engine::Ref<DailyRewardPopup>(BuildDailyRewardPopup(root));
  manager->tutorialEnding = engine::Ref<Popup>(BuildShell("TutorialEnding", root, "message_complete_title"));
  manager->navigationPopup = engine::Ref<NavigationPopup>(BuildNavigation(root));
  manager->loadingPopup = engine::Ref<LoadingPopup>(BuildLoadingPopup(root));
  manager->confirmPopup = engine::Ref<NoticePopup>(BuildNotice("ConfirmPopup", root, true));
  manager->noticePopup = engine::Ref<NoticePopup>(BuildNotice("NoticePopup", root, false));
  manager->incomingAds = engine::Ref<GameObject>(BuildIncomingAds(root));
  // Each child has its own active flag, so with these cleared first, switching the root on wakes
  // the manager while the popups remain hidden.
  for (int i = 0; i < root->childCount(); ++i) root->GetChild(i)->SetActive(false);
  root->SetActive(true);
  return root;
}
