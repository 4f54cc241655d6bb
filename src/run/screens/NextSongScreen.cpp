/*
 * Offers the next song after a finished run and carries the player's choice on to a restart or to
 * the home screen. Build assembles the widgets in code and leaves the window shut; Show then takes
 * the proposed song from SongManager, opens the window and requests a preview, and Hide undoes
 * this. Taps arrive as button ids through the ButtonManager and lead to a song load, a state
 * change, or both. The window closes once StatesManager has accepted the change, so a refused one
 * leaves the screen open. Callbacks that return to the screen after a load or an ad hold an
 * engine::Ref and test it first.
 */
#include "run/screens/NextSongScreen.h"

#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIWindow.h"
#include "run/GameplaySceneManager.h"
#include "services/AdsManager.h"
#include "services/AnalyticsManager.h"
#include "shell/DeepLinkManager.h"
#include "shell/GameSystem.h"
#include "shell/SettingManager.h"
#include "songs/DownloadManager.h"
#include "songs/PreviewManager.h"
#include "songs/SongInfo.h"
#include "songs/SongManager.h"
#include "songs/screens/SongCellBuild.h"
#include "songs/screens/SongItemView.h"
#include "track/SongPlayer.h"
#include "ui/AnimatedText.h"
#include "ui/AnimatedUI.h"
#include "ui/ButtonManager.h"
#include "ui/PopupManager.h"
#include "ui/StateWidgets.h"
#include "ui/TutorialUI.h"
#include "ui/layout/FlexibleSizeUI.h"
#include "ui/layout/UISizeEqualizer.h"

using GameState = StatesManager::GameState;
using Setting = SettingManager::SettingName;

// The first screen to wake claims the shared instance; a later one leaves it alone. The loop puts
// the animated parts in their vanished state, so nextSongUI has to be filled before this runs,
// which is why Build keeps the root inactive until its end.
void NextSongScreen::Awake() {
  if (!instance) instance = engine::Ref<NextSongScreen>(this);
  for (auto& ref : nextSongUI) {
    if (AnimatedUI* a = ref.Get()) a->SetDisappear();
  }
}

void NextSongScreen::Start() {
  // The stored number is range-checked before the cast, so the field never holds a value outside 0
  // to 3: a stored 3 is kept, while 4 or -1 becomes Off.
  const int setting = SettingManager::GetInt(Setting::ResultAdsImprovement);
  resultAdsImprovement =
      setting >= 0 && setting <= 3 ? static_cast<EResultAdsImprovement>(setting) : EResultAdsImprovement::Off;
}

void NextSongScreen::OnEnable() {
  if (ButtonManager* guard = buttonManager.Get()) {
    // These handlers capture a bare this, so each is registered with the screen as its owner, and
    // OnDisable removes them by that owner. A subscription added here needs its counterpart there,
    // or it could call into a destroyed screen.
    guard->OnButtonClicked.Add([this](ButtonID id) { ButtonClicked(id); }, this);
  }
  DeepLinkManager::onDeepLinkSong.Add([this](std::shared_ptr<SongInfo> song) { OnDeepLinkSong(song); }, this);
  DeepLinkManager::onDeepLinkNavigate.Add([this](DeeplinkScreen screen) { OnDeepLinkNavigate(screen); }, this);
}

void NextSongScreen::OnDisable() {
  if (ButtonManager* guard = buttonManager.Get()) guard->OnButtonClicked.RemoveOwner(this);
  DeepLinkManager::onDeepLinkSong.RemoveOwner(this);
  DeepLinkManager::onDeepLinkNavigate.RemoveOwner(this);
}

void NextSongScreen::OnDestroy() {
  // OnDisable leaves the download subscription in place, because that one belongs to Show and
  // Hide. A screen destroyed while still open has to drop it here.
  Unsubscribe();
  // The shared instance is cleared only by the screen that holds it; the end of a duplicate must
  // not take away the live one.
  if (instance.Get() == this) instance.Reset();
}

void NextSongScreen::Unsubscribe() {
  DownloadManager::OnAudioDownloadComplete.RemoveOwner(this);
}

// Guard for actions that need a song. The caller passes its own name, so the error log tells which
// button or step ran without one, and the caller decides what to do instead.
bool NextSongScreen::HasNextSong(const char* operation) const {
  if (nextSong) return true;
  GameSystem::Log(std::string("NextSongScreen.") + operation + ": there is no next song", LogLevel::Error);
  return false;
}

// Songs of any other unlock type, and null, pass through unchanged. The price is zeroed before the
// unlock is stored, and a song that is already unlocked is not stored a second time.
void NextSongScreen::UnlockIfFree(const std::shared_ptr<SongInfo>& song) {
  if (!song || song->unlockType != "Free") return;
  song->price = 0;
  if (!SongManager::IsSongUnlocked(*song)) SongManager::UnlockSong(song, true, true);
}

bool NextSongScreen::IsShown() const {
  const engine::UIWindow* w = window.Get();
  return w && w->IsOn();
}

// Accepts null because several of the references given to it are optional: Build, for one, leaves
// the five dialog and song name parts empty.
void NextSongScreen::SetLayoutEnabled(AnimatedUI* element, bool enabled) {
  if (element) element->SetEnabled(enabled);
}

void NextSongScreen::Show() {
  // This return comes before any subscription, data update or preview, so a replay passing through
  // leaves no trace that Hide would have to undo.
  if (passThrough) {
    GameSystem::Log("NextSongScreen: passing through to the replay", LogLevel::Debug);
    return;
  }
  // Removing before adding keeps a single subscription when Show runs twice without a Hide
  // between.
  Unsubscribe();
  DownloadManager::OnAudioDownloadComplete.Add(
      [this](const std::string& id, SongAudioClipPtr clip) { OnDownloadComplete(id, clip.get()); }, this);
  isShowMoreSong = SettingManager::GetBool(Setting::ShowMoreSongs);
  // Has to come before hasNext is read, since it refreshes nextSong; otherwise the buttons would
  // be chosen for the song of the previous showing.
  UpdateData();
  // Without a next song there is nothing to play or take home: only Skip leads on.
  const bool hasNext = nextSong != nullptr;
  if (!hasNext) GameSystem::Log("NextSongScreen: shown without a next song; only Skip is offered", LogLevel::Error);
  if (engine::UIWindow* w = window.Get()) w->TurnOn();
  if (ButtonManager* guard = buttonManager.Get()) guard->ResetClicks();
  // The flags give four button sets. With a next song and isShowMoreSong on, Play, More and Home
  // are enabled; after the tutorial song More drops out, leaving Play and Home. With
  // isShowMoreSong off it is Play and Skip, and without a next song Skip alone. More and Skip are
  // never enabled together, which their shared place in the row relies on.
  SetLayoutEnabled(playButtonAnimatedUI.Get(), hasNext);
  SetLayoutEnabled(btnMoreSongs.Get(), hasNext && isShowMoreSong && !IsTutorialSong);
  SetLayoutEnabled(btnNewHome.Get(), hasNext && isShowMoreSong);
  SetLayoutEnabled(btnSkip.Get(), !hasNext || !isShowMoreSong);
  if (NewSongItemView* cell = songCell.Get()) cell->gameObject()->SetActive(hasNext);
  const bool newLayout = ResultScreen::NewHomeLayout();
  SetLayoutEnabled(dialogLeftAnimatedUI.Get(), !newLayout);
  SetLayoutEnabled(dialogRightAnimatedUI.Get(), !newLayout);
  SetLayoutEnabled(songNameAnimatedUI.Get(), !newLayout);
  SetLayoutEnabled(dialogLeftNewLayoutAnimatedUI.Get(), newLayout);
  SetLayoutEnabled(dialogRightNewLayoutAnimatedUI.Get(), newLayout);
  for (auto& ref : nextSongUI) {
    if (AnimatedUI* a = ref.Get()) a->Appear();
  }
  // Runs after the enabled flags are settled and the labels have their text, so the common width
  // is worked out from the final state of this showing.
  if (UISizeEqualizer* equalizer = sizeEqualizer.Get()) equalizer->ForceUpdate();
}

// Copies the proposal from SongManager and fills the widgets from it. With no proposal it returns
// early and the widgets keep their former contents, which is why Show disables the play button and
// deactivates the song row in that case.
void NextSongScreen::UpdateData() {
  nextSong = SongManager::NextSong;
  if (!nextSong) return;
  SongManager::MarkSongSuggested(*nextSong);
  if (AnimatedText* name = messageLeft.Get()) name->SetText(nextSong->name);
  if (PlayButton* play = playButton.Get()) {
    play->SetData(nextSong);
    play->SetDataLocalization(nextSong);
  }
  // A song that is not playable gets the other button look, matching PlayNextSong, which answers
  // the tap with a rewarded video instead of a direct load.
  if (SpriteStates* states = buttonStates.Get()) states->SetState(nextSong->IsPlayable());
  if (NewSongItemView* cell = songCell.Get()) cell->SetData(nextSong);
  // Previews are switched on before one is requested; Hide goes the opposite way, stopping the
  // preview and then switching previews off.
  PreviewManager::SetEnable(true);
  PreviewManager::RequestPreview(nextSong, false);
}

// Ends what Show began and may be called when nothing is open. IsTutorialSong is reset here, so it
// has to be set anew before each Show that should see it. onHidden is called directly at the end
// of this method, not after a closing animation.
void NextSongScreen::Hide(std::function<void()> onHidden) {
  IsTutorialSong = false;
  Unsubscribe();
  PreviewManager::StopPreview(false, 0.5f);
  PreviewManager::SetEnable(false);
  if (engine::UIWindow* w = window.Get()) w->TurnOff();
  for (auto& ref : nextSongUI) {
    if (AnimatedUI* a = ref.Get()) a->SetDisappear();
  }
  if (onHidden) onHidden();
}

void NextSongScreen::ButtonClicked(ButtonID id) {
  switch (id) {
    case ButtonID::Home: OnHomeClick(); break;
    case ButtonID::Skip: GoHomeWithCurrentSong(); break;
    case ButtonID::PlayNext: PlayNextSong(); break;
    case ButtonID::MoreSong: OnMoreSongs(); break;
    default: break;
  }
}

// The state change is asked for first and the screen closes only if it is granted. Hiding first
// would leave an empty display whenever the machine refuses.
void NextSongScreen::GoHome() {
  StatesManager* machine = StatesManager::instance.Get();
  if (machine && machine->ChangeToHome(true)) Hide();
}

// A playable song loads at once. Any other goes through a rewarded video, and LoadSong follows
// only when the reward was earned; a video without a reward leaves the screen as it was.
void NextSongScreen::PlayNextSong() {
  if (!HasNextSong("PlayNextSong")) return;
  AnalyticsManager::SetSongParams(ScreenLocation::result, PlayType::recommended_result);
  AnalyticsManager::songInfo = nextSong;
  AnalyticsManager::SongClick();
  // A shared copy keeps the song alive for the ad callback, however long the video runs and
  // whatever nextSong holds by then.
  std::shared_ptr<SongInfo> song = nextSong;
  if (song->IsPlayable()) {
    UnlockIfFree(song);
    LoadSong(false);
    return;
  }
  engine::Ref<NextSongScreen> self(this);
  AdsManager::ShowRewardVideo(
      RewardType::song_unlock, song->id,
      [self, song](bool earned) {
        if (!earned) return;
        // The unlock does not depend on the screen: a player who earned it gets the song even if
        // the screen has gone. Only the loading that follows needs a living screen, and it waits
        // for the audio reset after the ad.
        SongManager::UnlockSong(song, true, true);
        SongPlayer::ResetAudioOnAdClose([self] {
          if (NextSongScreen* s = self.Get()) s->LoadSong(true);
        });
      },
      0.0f, nullptr);
}

// Resets the run, loads the song, and on success makes it current and asks for the restart. On
// failure a popup explains, and its callback leads home. reloadAfterDownload is true only on the
// path after a rewarded video.
void NextSongScreen::LoadSong(bool reloadAfterDownload) {
  if (!HasNextSong("LoadSong")) return;
  AnalyticsManager::SetSongParams(ScreenLocation::result, PlayType::recommended_result);
  if (GameplaySceneManager* scene = GameplaySceneManager::instance.Get()) scene->ResetGame();
  std::shared_ptr<SongInfo> song = nextSong;
  engine::Ref<NextSongScreen> self(this);
  SongManager::LoadSongForPlaying(
      song,
      [self, song](bool ok) {
        // The machine is looked up when the load finishes rather than captured at the start, as it
        // may have changed or gone in between.
        StatesManager* machine = StatesManager::instance.Get();
        if (ok) {
          SongPlayer::needResetAudioAtHome = false;
          // The song becomes current before the restart is requested, so whatever reacts to the
          // Restart state already finds the new song.
          SongManager::SetCurrentSong(song, true);
          if (machine && machine->ChangeToRestart()) {
            if (NextSongScreen* s = self.Get()) s->Hide();
          }
          return;
        }
        PopupManager::ShowErrorWithTranslation("title_error", "message_download_song_error", [self] {
          StatesManager* m = StatesManager::instance.Get();
          if (m && m->ChangeToHome(true)) {
            if (NextSongScreen* s = self.Get()) s->Hide();
          }
        });
      },
      reloadAfterDownload || SongPlayer::needResetAudioAtHome, true, reloadAfterDownload);
}

// The fallback for a missing or failed next song as well as the Skip action. The load gets no
// callback, so going home does not wait for it, and a failure there cannot lead back into this
// method.
void NextSongScreen::GoHomeWithCurrentSong() {
  AnalyticsManager::songInfo = SongManager::GetCurrentSong();
  SongManager::LoadSongForPlaying(SongManager::GetCurrentSong(), nullptr, false);
  GoHome();
}

// Unlike GoHomeWithCurrentSong, this leaves only after the load has reported. The next song
// becomes current on success; on failure the current song stays and the player still gets home.
void NextSongScreen::GoHomeWithNextSong() {
  if (!nextSong) {
    GoHomeWithCurrentSong();
    return;
  }
  std::shared_ptr<SongInfo> song = nextSong;
  engine::Ref<NextSongScreen> self(this);
  SongManager::LoadSongForPlaying(
      song,
      [self, song](bool ok) {
        NextSongScreen* s = self.Get();
        // Without the screen nothing more happens, not even the change of current song, because
        // leaving for home is this screen's own step.
        if (!s) return;
        if (!ok) {
          s->GoHomeWithCurrentSong();
          return;
        }
        SongManager::SetCurrentSong(song, true);
        AnalyticsManager::songInfo = song;
        s->GoHome();
      },
      false);
}

void NextSongScreen::OnMoreSongs() {
  if (!HasNextSong("OnMoreSongs")) {
    GoHomeWithCurrentSong();
    return;
  }
  // The song list is requested before the trip home starts. While the Songs tutorial is not yet
  // passed this block is skipped, and the button simply leads home.
  if (TutorialUI::IsTutorialPassed(TutorialID::Songs)) {
    ResultScreen::NavigateToSongList(true);
    const std::string id = nextSong ? nextSong->id : std::string();
    AnalyticsManager::LogNavigationEvent(NavigationEvent::song_list_navigation, NavigationLocation::result_screen_win,
                                         nextSong ? &id : nullptr);
  }
  // Only a playable song may become current on the way home. With a locked one the player goes
  // home and the current song stays.
  if (nextSong && nextSong->IsPlayable()) {
    GoHomeWithNextSong();
  } else {
    GoHome();
  }
}

void NextSongScreen::OnHomeClick() {
  if (!HasNextSong("OnHomeClick")) {
    GoHomeWithCurrentSong();
    return;
  }
  // Read before leaving: going home with the next song makes it the current one.
  SongRef current = SongManager::GetCurrentSong();
  const std::string currentId = current ? current->id : std::string();
  const std::string nextId = nextSong ? nextSong->id : std::string();
  // Taken along with the ids before leaving, so that the event describes the screen as it was when
  // tapped.
  const bool logHome = btnNewHome && btnNewHome->isEnabled;
  if (nextSong && nextSong->IsPlayable()) {
    GoHomeWithNextSong();
  } else {
    GoHome();
  }
  if (logHome) {
    AnalyticsManager::LogHomeButtonEvent(HomeButtonLocation::result_screen_win, current ? &currentId : nullptr,
                                         nextSong ? &nextId : nullptr);
  }
}

// The callback runs on both paths: at once when the mode is Off, otherwise when the ad manager
// reports back. The reported result is ignored, so an ad that was not shown does not stop the
// flow.
void NextSongScreen::ShowInterAdsForNextSong(std::function<void()> callback) {
  if (resultAdsImprovement == EResultAdsImprovement::Off) {
    if (callback) callback();
    return;
  }
  AdsManager::ShowInterstitialForResult([callback](bool) {
    if (callback) callback();
  });
}

void NextSongScreen::OnDeepLinkSong(const std::shared_ptr<SongInfo>& song) {
  StatesManager* machine = StatesManager::instance.Get();
  // The subscription lasts as long as the component is enabled, even with the window shut, so the
  // state check keeps this screen from acting on links meant for another one.
  if (!machine || !song || machine->gameState != GameState::NextSong) return;
  if (!song->IsPlayable()) {
    GameSystem::Log("NextSongScreen: the linked song " + song->id + " is locked; the current song stays",
                    LogLevel::Warning);
    return;
  }
  UnlockIfFree(song);
  // Set before the change to Home, so that the home screen opens with the linked song.
  SongManager::SetCurrentSong(song, true);
  if (machine->ChangeToHome(true)) Hide();
}

// ---- The screen in code ----

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "ui/ButtonBase.h"
#include "ui/PopupWidgets.h"
#include "ui/localization/LocalizedText.h"

namespace {

using engine::Vector2;

// The song row is laid out for a full-width list; on the card it shows a little smaller.
constexpr float kCellScale = 0.9f;

// Shared look for text on coloured art. Overflow keeps a long translation on one line, and with
// the raycast target off the text does not catch taps meant for the button beneath it.
engine::Text* Outline(engine::Text* text, float width) {
  text->SetOutlineColor(popupkit::kInk);
  text->SetOutlineWidth(width);
  text->SetHorizontalOverflow(engine::Text::HorizontalWrapMode::Overflow);
  text->SetRaycastTarget(false);
  return text;
}

// Adds the entry animation, with a CanvasGroup only where none exists yet. The delays stagger the
// parts: the card starts at 0 and ends at 0.3, Play runs from 0.1 to 0.4, and Home, the last, from
// 0.2 to 0.5.
AnimatedUI* Zoom(engine::GameObject* object, float delay) {
  if (!object->GetComponent<engine::CanvasGroup>()) object->AddComponent<engine::CanvasGroup>();
  auto* zoom = object->AddComponent<AnimatedUIZoom>();
  zoom->startScale = {0.6f, 0.6f, 1.0f};
  zoom->appearDelay = delay;
  zoom->appearDuration = 0.3f;
  return zoom;
}

// The control gets an empty click action because the tap is told apart by the id on
// ButtonExtended, which the ButtonManager passes to ButtonClicked. An empty key makes an icon
// button: its label is switched off.
ButtonExtended* Button(engine::GameObject* parent, const std::string& name, const std::string& sprite, Vector2 at,
                       Vector2 size, const std::string& key, ButtonID id, const std::string& icon = {}) {
  LocalizedText* label = nullptr;
  engine::Button* control = popupkit::LabelButton(
      name, parent, sprite, at, size, key, [] {}, &label);
  if (label && key.empty()) label->gameObject()->SetActive(false);
  if (label && !key.empty()) Outline(label->Text(), 5.0f);
  if (!icon.empty()) {
    // The icon scales with the button's height: the 150 high Home button gets a 78 by 78 picture.
    const float s = size.y * 0.52f;
    popupkit::Picture("Icon", control->gameObject(), icon, {0, 4}, {s, s});
  }
  auto* button = control->gameObject()->AddComponent<ButtonExtended>();
  button->id = id;
  button->useNewSound = true;
  return button;
}

}  // namespace

NextSongScreen* NextSongScreen::Build(engine::GameObject* canvasParent) {
  engine::GameObject* parent = popupkit::CanvasUnless(canvasParent, "NextSongCanvas", 20);
  engine::GameObject* root = popupkit::Stretched("NextSongScreen", parent)->gameObject();
  // Kept inactive while components are added, so that Awake and OnEnable find the button manager
  // and the animated parts already assigned.
  root->SetActive(false);
  auto* screen = root->AddComponent<NextSongScreen>();
  auto* guard = root->AddComponent<ButtonManager>();
  screen->buttonManager = engine::Ref<ButtonManager>(guard);

  engine::GameObject* windowObject = popupkit::Stretched("Window", root)->gameObject();
  windowObject->AddComponent<engine::CanvasGroup>();
  screen->window = engine::Ref<engine::UIWindow>(windowObject->AddComponent<engine::UIWindow>());
  engine::Image* dim = popupkit::Picture("Dim", windowObject, "Square", {0, 0}, {10, 10});
  auto* dimRect = dim->gameObject()->GetTransform<engine::RectTransform>();
  // Anchors at opposite corners with no extra size stretch the dimmer over the whole window,
  // whatever size it was created with. As a raycast target it also keeps taps from reaching what
  // lies behind.
  dimRect->SetAnchors({0, 0}, {1, 1});
  dimRect->SetSizeDelta({0, 0});
  dim->SetType(engine::Image::Type::Simple);
  dim->SetColor(popupkit::kDim);
  dim->SetRaycastTarget(true);

  engine::Image* card = popupkit::Picture("Card", windowObject, "UI/Popup", {0, 170}, {960, 700});
  engine::GameObject* cardObject = card->gameObject();
  screen->nextSongUI.emplace_back(Zoom(cardObject, 0.0f));
  engine::Image* ribbon = popupkit::Picture("Ribbon", cardObject, "UI/Badge", {-320, 272}, {130, 130});
  ribbon->SetColor(engine::Color::FromRgb(0xFF8A3D));
  popupkit::Picture("Note", ribbon->gameObject(), "UI/Icons/MusicNote", {0, 0}, {80, 80});
  LocalizedText* title = popupkit::Label("Title", cardObject, {40, 272}, {620, 110}, 80, engine::Color::White(), true);
  Outline(title->Text(), 7.0f);
  title->ChangeTranslationKey("message_next_song_title");

  // The song's own row, as the song lists show it; the screen's buttons do the playing.
  auto* cellHolder = popupkit::Rect("Song", cardObject, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40},
                                    {songcells::kRowWidth, songcells::kRowHeight});
  cellHolder->SetLocalScale({kCellScale, kCellScale, 1.0f});
  NewSongItemView* cell = songcells::BuildNewSongItemTemplate(cellHolder->gameObject());
  cell->hideRecordAndNotification = true;
  // The row's own play and watch buttons would compete with the screen's large one. They are
  // switched off, and clearing the references below keeps code that works through those fields
  // from switching them on again.
  for (engine::GameObject* action : {cell->btnPlay ? cell->btnPlay->gameObject() : nullptr,
                                     cell->btnWatch ? cell->btnWatch->gameObject() : nullptr}) {
    if (action) action->SetActive(false);
  }
  cell->btnPlay = {};
  cell->btnWatch = {};
  screen->songCell = engine::Ref<NewSongItemView>(cell);
  // The message text is the row's own name label, so UpdateData writes the song name into the row
  // rather than into a separate text.
  screen->messageLeft = cell->songName;

  LocalizedText* hint = popupkit::Label("Line", cardObject, {0, -150}, {820, 70}, 42, popupkit::kInk, false);
  hint->ChangeTranslationKey("message_guide_play_new");
  screen->messageRight = engine::Ref<engine::Text>(hint->Text());

  std::vector<engine::Ref<ButtonBase>> buttons;
  PlayButton* playButton = songcells::BuildPlayButton(windowObject);
  engine::GameObject* playObject = playButton->gameObject();
  playObject->GetTransform<engine::RectTransform>()->SetAnchoredPosition({0, -330});
  playObject->GetTransform<engine::RectTransform>()->SetSizeDelta({620, 190});
  if (LocalizedText* playLabel = playButton->_localizedText.Get()) Outline(playLabel->Text(), 5.0f);
  // The prefabricated play button shows the song's state, while this added component supplies the
  // id that makes a tap reach PlayNextSong.
  auto* play = playObject->AddComponent<ButtonExtended>();
  play->id = ButtonID::PlayNext;
  play->useNewSound = true;
  auto* states = playObject->AddComponent<SpriteStates>();
  states->spriteActive = popupkit::Sprite("UI/ButtonPrimary");
  states->spriteInActive = popupkit::Sprite("UI/ButtonSecondary");
  states->_image = engine::Ref<engine::Image>(playObject->GetComponent<engine::Image>());
  screen->buttonStates = engine::Ref<SpriteStates>(states);
  screen->playButton = engine::Ref<PlayButton>(playButton);
  screen->playButtonAnimatedUI = engine::Ref<AnimatedUI>(Zoom(playObject, 0.1f));
  screen->nextSongUI.push_back(screen->playButtonAnimatedUI);
  buttons.emplace_back(play);

  ButtonExtended* more = Button(windowObject, "MoreSongs", "UI/ButtonSecondary", {-95, -565}, {430, 150},
                                "button_more_songs", ButtonID::MoreSong);
  screen->btnMoreSongs = engine::Ref<AnimatedUI>(Zoom(more->gameObject(), 0.15f));
  ButtonExtended* home =
      Button(windowObject, "Home", "UI/ButtonIcon", {215, -565}, {150, 150}, "", ButtonID::Home, "UI/Icons/Home");
  screen->btnNewHome = engine::Ref<AnimatedUI>(Zoom(home->gameObject(), 0.2f));
  // Skip lies at the same height as More and overlaps it, their positions being 95 apart at a
  // width of 430. That works only while Show enables one of them at a time.
  ButtonExtended* skip =
      Button(windowObject, "Skip", "UI/ButtonSecondary", {0, -565}, {430, 150}, "button_skip", ButtonID::Skip);
  screen->btnSkip = engine::Ref<AnimatedUI>(Zoom(skip->gameObject(), 0.15f));
  for (ButtonExtended* b : {more, home, skip}) buttons.emplace_back(b);
  screen->nextSongUI.push_back(screen->btnMoreSongs);
  screen->nextSongUI.push_back(screen->btnNewHome);
  screen->nextSongUI.push_back(screen->btnSkip);
  // The manager needs the complete list before the root is activated; a button left out of it
  // would have no path to ButtonClicked.
  guard->buttons = std::move(buttons);
  // The two text buttons under Play, one shown at a time, keep one width.
  auto* equalizer = root->AddComponent<UISizeEqualizer>();
  for (ButtonExtended* button : {more, skip}) {
    if (FlexibleSizeUI* flexible = FlexibleSizeUI::FitAroundLabel(button->gameObject()))
      equalizer->equalizedObjects.emplace_back(flexible);
  }
  screen->sizeEqualizer = engine::Ref<UISizeEqualizer>(equalizer);

  // The window goes off before the root goes on, so waking the screen shows nothing. The component
  // sits on the root and therefore stays subscribed while its window is shut.
  windowObject->SetActive(false);
  root->SetActive(true);
  ResultScreen::WarmUpDrawing(root);
  return screen;
}
