/*
 * Offers a revive after a lost run and turns the answer into a state change. Show starts a
 * countdown that Update drains, and running out ends in Skip just as declining does. Clicks come
 * from the ButtonManager through ButtonClicked. Accepting goes to ContinuePlaying, which halts the
 * countdown and asks for a rewarded video, whose result lands in OnRewardVideoFinished. Both ways
 * out hide the window only after the state machine has accepted the change, so a refusal leaves
 * the offer on screen.
 */
#include "run/screens/ReviveScreen.h"

#include <algorithm>

#include <string>

#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/system/Random.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIWindow.h"
#include "run/GameplaySceneManager.h"
#include "run/screens/DialogKit.h"
#include "services/AdsManager.h"
#include "services/AnalyticsManager.h"
#include "shell/GameSystem.h"
#include "shell/StatesManager.h"
#include "songs/SongInfo.h"
#include "songs/SongManager.h"
#include "ui/ButtonBase.h"
#include "ui/ButtonManager.h"
#include "ui/PopupWidgets.h"
#include "ui/layout/ResponsiveLayoutHome.h"
#include "ui/localization/LocalizedText.h"

// A handle of 0 means not subscribed, so enabling twice in a row adds no second listener, which
// would answer each click twice. The listener holds a Ref and checks it, so a click after the
// screen is gone does nothing.
void ReviveScreen::OnEnable() {
  ButtonManager* manager = buttonManager.Get();
  if (!manager || clickHandle_ != 0) return;
  engine::Ref<ReviveScreen> self(this);
  clickHandle_ = manager->OnButtonClicked.Add([self](ButtonID id) {
    if (ReviveScreen* screen = self.Get()) screen->ButtonClicked(id);
  });
}

void ReviveScreen::OnDisable() {
  if (ButtonManager* manager = buttonManager.Get()) manager->OnButtonClicked.Remove(clickHandle_);
  // Back to 0, or the next OnEnable would take the screen for subscribed and leave its buttons
  // unheard.
  clickHandle_ = 0;
}

void ReviveScreen::Update() {
  if (!countDownStarted) return;
  remainingTime -= engine::Time::unscaledDeltaTime();
  // Frames that sum to the duration in floating point count as having reached it.
  if (remainingTime <= 1e-4f) {
    // Exactly zero rather than a small remainder or a negative: the bar shows empty, and
    // ResumeCountdown, which needs time left, cannot start the count again if Skip is refused.
    remainingTime = 0.0f;
    ShowRemaining();
    Skip();
    return;
  }
  ShowRemaining();
}

void ReviveScreen::ShowRemaining() {
  if (engine::Text* text = timerText.Get()) text->SetText(engine::FormatNumber(remainingTime, "0"));
  if (engine::Image* bar = timerBar.Get()) {
    // The fill is the share of time left: 2 of 5 seconds gives 0.4. A duration of zero shows an
    // empty bar instead of dividing by it.
    bar->SetFillAmount(countDownDuration > 0.0f ? remainingTime / countDownDuration : 0.0f);
  }
}

void ReviveScreen::Show() {
  if (ButtonManager* manager = buttonManager.Get()) manager->ResetClicks();
  AnalyticsManager::SetAdLocation(AdsLocation::revive_screen);
  AnalyticsManager::SongReviveImpression();
  // Each showing gets the full time, whatever the last one left over.
  remainingTime = countDownDuration;
  // A line is drawn for the cats; the scene's own texts stay on screen.
  const auto& lines = characterDialogData.revive;
  drawnDialogIndex_ = lines.empty() ? -1 : engine::Random::Range(0, static_cast<int>(lines.size()));
  ShowRemaining();
  FitPanelOnScreen();
  if (engine::UIWindow* window = reviveWindow.Get()) window->TurnOn();
  countDownStarted = true;
}

void ReviveScreen::FitPanelOnScreen() {
  engine::RectTransform* own = panel.Get();
  auto* screenRect = gameObject()->GetTransform<engine::RectTransform>();
  if (!own || !screenRect) return;
  // Measured at the window's resting size; its opening tween starts smaller.
  engine::UIWindow* window = reviveWindow.Get();
  const engine::Vector3 windowScale = window ? window->transform().localScale() : engine::Vector3{1, 1, 1};
  if (window) window->transform().SetLocalScale({1, 1, 1});
  const float half = own->rect().height / 2.0f;
  own->SetLocalScale({1, 1, 1});
  own->SetAnchoredPosition({own->anchoredPosition().x, kPanelOverCatTop});
  engine::Vector3 panelCorners[4];
  engine::Vector3 screenCorners[4];
  own->GetWorldCorners(panelCorners);
  screenRect->GetWorldCorners(screenCorners);
  // The corners are in world units and the margin in canvas units, so the margin is converted
  // before the two are compared. Read after the panel's own scale is back at 1, or an old shrink
  // would distort it.
  const float unitsPerCanvasUnit = own->lossyScale().y;
  const float bottom = panelCorners[0].y;
  const float top = panelCorners[1].y;
  const float limit = screenCorners[1].y - kTopMargin * unitsPerCanvasUnit;
  // The second test keeps a panel without height out of the division below.
  if (top > limit && top > bottom) {
    // The floor also catches a limit at or under the lower edge, where the quotient would be zero
    // or negative. When the floor applies, the panel may still reach into the top margin.
    const float scale = std::max(kSmallestPanelScale, (limit - bottom) / (top - bottom));
    own->SetLocalScale({scale, scale, 1});
    // The lower edge stays over the cats' heads.
    own->SetAnchoredPosition({own->anchoredPosition().x, kPanelOverCatTop - half * (1.0f - scale)});
  }
  // The scale found on entry goes back, so measuring leaves no trace on the window.
  if (window) window->transform().SetLocalScale(windowScale);
}

void ReviveScreen::SetEventInstance(LiveOpsEvent*) {}

void ReviveScreen::Hide() {
  if (engine::UIWindow* window = reviveWindow.Get()) window->TurnOff();
}

void ReviveScreen::ButtonClicked(ButtonID id) {
  switch (id) {
    case ButtonID::Skip:
      // ContinuePlaying may have switched the revive button off, and Show does not switch it on
      // again; without this the next offer could open with a dead button.
      if (ButtonExtended* button = buttonRevive.Get()) button->SetEnabled(true);
      Skip();
      break;
    case ButtonID::Revive: ContinuePlaying(); break;
    default: break;
  }
}

// The countdown stops before the video is requested, so it cannot decline for a player who has
// just accepted. The button goes off as well, so that a second click does not ask for a second
// video. Both callbacks go through a Ref because the screen may be gone by the time they run.
void ReviveScreen::ContinuePlaying() {
  countDownStarted = false;
  if (ButtonExtended* button = buttonRevive.Get()) button->SetEnabled(false);
  SongRef song = SongManager::GetCurrentSongNotNull();
  const std::string songId = song ? song->id : std::string();
  engine::Ref<ReviveScreen> self(this);
  AdsManager::ShowRewardVideo(
      RewardType::song_revive, songId,
      [self](bool success) {
        if (ReviveScreen* screen = self.Get()) screen->OnRewardVideoFinished(success);
      },
      kAdWaitingTime,
      [self] {
        ReviveScreen* screen = self.Get();
        if (!screen) return;
        // The same two holds as above, harmless to repeat when they are already in place.
        if (ButtonExtended* button = screen->buttonRevive.Get()) button->SetEnabled(false);
        screen->countDownStarted = false;
      });
}

// A failed video costs the player nothing but the wait: the count goes on from where it stopped,
// so 3.2 seconds left are still 3.2. After a success the rules are reset before the state changes,
// so that the revived run starts from the reset rules.
void ReviveScreen::OnRewardVideoFinished(bool success) {
  if (ButtonExtended* button = buttonRevive.Get()) button->SetEnabled(true);
  if (!success) {
    ResumeCountdown();
    return;
  }
  GameSystem::Log(engine::Format("Time = {0}", engine::Time::time()), LogLevel::Debug);
  AnalyticsManager::SongRevive();
  if (GameplaySceneManager* rules = GameplaySceneManager::instance.Get()) rules->ResetGame();
  StatesManager* machine = StatesManager::instance.Get();
  if (machine && machine->ChangeToRevive()) {
    Hide();
    return;
  }
  // The reward is earned but the run cannot go on yet: keep the offer up so the player still
  // has a way out, rather than a paused run with nothing on screen.
  GameSystem::Log("ReviveScreen: Revive was refused; the offer stays", LogLevel::Error);
  // With the count running again, an unanswered offer still ends in Skip.
  ResumeCountdown();
}

// Reached from the decline button and from the countdown's end. The count is stopped first, or
// Update would call this again on the next frame when the change to Failed is refused.
void ReviveScreen::Skip() {
  countDownStarted = false;
  StatesManager* machine = StatesManager::instance.Get();
  if (machine && machine->ChangeToFailed()) Hide();
}

void ReviveScreen::PauseCountdown() {
  countDownStarted = false;
}

// Does nothing before the first Show or after the time has run out, since no time is left in
// either case.
void ReviveScreen::ResumeCountdown() {
  if (remainingTime > 0.0f) countDownStarted = true;
}

void ReviveScreen::ShowLoading(bool isLoading) {
  // Only reviving is held back while loading; declining stays possible.
  if (ButtonExtended* button = buttonRevive.Get()) button->SetEnabled(!isLoading);
}

void ReviveScreen::SetResponsiveLayoutParams(const ResponsiveLayoutHome& layout) {
  ResponsiveLayoutHome* own = responsiveLayout.Get();
  if (!own) return;
  own->SetData(layout);
  // Set after SetData, so the data handed over cannot switch it off.
  own->autoUpdate = true;
  own->UpdateLayout();
}

ReviveScreen* ReviveScreen::Build(engine::GameObject* canvasParent) {
  using engine::Vector2;
  // Built switched off so that the screen and its click guard wake with every field set.
  auto* rootRect = popupkit::Stretched("ReviveScreen", canvasParent);
  engine::GameObject* root = rootRect->gameObject();
  root->SetActive(false);

  // The offer stands on the cats' heads, so that they still show under the dimmed run: the layout
  // moves this area to the cat top once the scene hands it the cat (until then, where cats stand).
  dialogkit::Dialog dialog =
      dialogkit::MakeDialog(root, {860, 900}, {0, kPanelOverCatTop}, "revive_title", [](engine::GameObject* window) {
        // An area without size that only marks a height. With the default of -110 the panel's
        // middle, 460 above it, lies at 350, and the lower edge of the 900-high panel at -100,
        // just 10 above the cat top.
        return popupkit::Rect("CatTopArea", window, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, kDefaultCatTop}, {0, 0})
            ->gameObject();
      });
  dialogkit::Message(dialog, "revive_message", {0, 215}, {700, 120});

  // The countdown: a ring that empties around the remaining seconds.
  dialogkit::Countdown ring = dialogkit::MakeCountdown(dialog.panel, {0, 20}, 220);

  ButtonExtended* revive = dialogkit::MakeButton("ButtonRevive", dialog.panel, "UI/ButtonPrimary", {0, -180},
                                                 {540, 160}, "button_revive", ButtonID::Revive, "UI/Icons/Video");
  // Declining is the quiet choice.
  ButtonExtended* decline = dialogkit::MakeTextButton("ButtonNoThanks", dialog.panel, {0, -330}, {440, 84},
                                                      "button_no_thanks", ButtonID::Skip);

  auto* manager = root->AddComponent<ButtonManager>();
  manager->buttons = {engine::Ref<ButtonBase>(revive), engine::Ref<ButtonBase>(decline)};
  auto* screen = root->AddComponent<ReviveScreen>();
  screen->reviveWindow = engine::Ref<engine::UIWindow>(dialog.uiWindow);
  screen->timerText = engine::Ref<engine::Text>(ring.label);
  screen->timerBar = engine::Ref<engine::Image>(ring.fill);
  screen->buttonManager = engine::Ref<ButtonManager>(manager);
  screen->buttonRevive = engine::Ref<ButtonExtended>(revive);
  screen->panel = engine::Ref<engine::RectTransform>(dialog.panel->GetTransform<engine::RectTransform>());
  auto* layout = root->AddComponent<ResponsiveLayoutHome>();
  // The layout moves the holder while FitPanelOnScreen moves and scales the panel inside it, so
  // neither undoes the other's work.
  layout->midArea = engine::Ref<engine::RectTransform>(dialog.holder->GetTransform<engine::RectTransform>());
  screen->responsiveLayout = engine::Ref<ResponsiveLayoutHome>(layout);
  // Last, because OnEnable subscribes only if buttonManager is already set.
  root->SetActive(true);
  return screen;
}
