#include "run/screens/NextSongScreen.h"

#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIWindow.h"
#include "run/GameplaySceneManager.h"
#include "services/AdsManager.h"
#include "services/AnalyticsManager.h"
#include "shell/GameSystem.h"
#include "shell/SettingManager.h"
#include "songs/PreviewManager.h"
#include "songs/SongInfo.h"
#include "songs/SongManager.h"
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

void NextSongScreen::Awake() {
  if (!instance) instance = engine::Ref<NextSongScreen>(this);
  for (auto& ref : nextSongUI) {
    if (AnimatedUI* a = ref.Get()) a->SetDisappear();
  }
}

void NextSongScreen::Start() {
  const int setting = SettingManager::GetInt(Setting::ResultAdsImprovement);
  resultAdsImprovement =
      setting >= 0 && setting <= 3 ? static_cast<EResultAdsImprovement>(setting) : EResultAdsImprovement::Off;
}

void NextSongScreen::OnEnable() {
  if (ButtonManager* guard = buttonManager.Get()) {
    guard->OnButtonClicked.Add([this](ButtonID id) { ButtonClicked(id); }, this);
  }
}

void NextSongScreen::OnDisable() {
  if (ButtonManager* guard = buttonManager.Get()) guard->OnButtonClicked.RemoveOwner(this);
}

void NextSongScreen::OnDestroy() {
  if (instance.Get() == this) instance.Reset();
}

bool NextSongScreen::IsShown() const {
  const engine::UIWindow* w = window.Get();
  return w && w->IsOn();
}

void NextSongScreen::SetLayoutEnabled(AnimatedUI* element, bool enabled) {
  if (element) element->SetEnabled(enabled);
}

void NextSongScreen::Show() {
  if (passThrough) {
    GameSystem::Log("NextSongScreen: passing through to the replay", LogLevel::Debug);
    return;
  }
  isShowMoreSong = SettingManager::GetBool(Setting::ShowMoreSongs);
  UpdateData();
  if (engine::UIWindow* w = window.Get()) w->TurnOn();
  if (ButtonManager* guard = buttonManager.Get()) guard->ResetClicks();
  SetLayoutEnabled(btnMoreSongs.Get(), isShowMoreSong && !IsTutorialSong);
  SetLayoutEnabled(btnNewHome.Get(), isShowMoreSong);
  SetLayoutEnabled(btnSkip.Get(), !isShowMoreSong);
  const bool newLayout = ResultScreen::NewHomeLayout();
  SetLayoutEnabled(dialogLeftAnimatedUI.Get(), !newLayout);
  SetLayoutEnabled(dialogRightAnimatedUI.Get(), !newLayout);
  SetLayoutEnabled(songNameAnimatedUI.Get(), !newLayout);
  SetLayoutEnabled(dialogLeftNewLayoutAnimatedUI.Get(), newLayout);
  SetLayoutEnabled(dialogRightNewLayoutAnimatedUI.Get(), newLayout);
  for (auto& ref : nextSongUI) {
    if (AnimatedUI* a = ref.Get()) a->Appear();
  }
  if (UISizeEqualizer* equalizer = sizeEqualizer.Get()) equalizer->ForceUpdate();
}

void NextSongScreen::UpdateData() {
  nextSong = SongManager::NextSong;
  if (!nextSong) return;
  SongManager::MarkSongSuggested(*nextSong);
  if (AnimatedText* name = messageLeft.Get()) name->SetText(nextSong->name);
  if (SpriteStates* states = buttonStates.Get()) states->SetState(nextSong->IsPlayable());
  PreviewManager::RequestPreview(nextSong, false);
}

void NextSongScreen::Hide(std::function<void()> onHidden) {
  IsTutorialSong = false;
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

void NextSongScreen::GoHome() {
  StatesManager* machine = StatesManager::instance.Get();
  if (machine && machine->ChangeToHome(true)) Hide();
}

void NextSongScreen::PlayNextSong() {
  AnalyticsManager::SetSongParams(ScreenLocation::result, PlayType::recommended_result);
  AnalyticsManager::songInfo = nextSong;
  AnalyticsManager::SongClick();
  std::shared_ptr<SongInfo> song = nextSong;
  if (!song) {
    GameSystem::Log("NextSongScreen: no next song to play", LogLevel::Error);
    return;
  }
  if (song->IsPlayable()) {
    if (song->unlockType == "Free") {
      song->price = 0;
      if (!SongManager::IsSongUnlocked(*song)) SongManager::UnlockSong(song, true, true);
    }
    LoadSong(false);
    return;
  }
  engine::Ref<NextSongScreen> self(this);
  AdsManager::ShowRewardVideo(
      RewardType::song_unlock, song->id,
      [self, song](bool earned) {
        if (!earned) return;
        SongManager::UnlockSong(song, true, true);
        SongPlayer::ResetAudioOnAdClose([self] {
          if (NextSongScreen* s = self.Get()) s->LoadSong(true);
        });
      },
      0.0f, nullptr);
}

void NextSongScreen::LoadSong(bool reloadAfterDownload) {
  AnalyticsManager::SetSongParams(ScreenLocation::result, PlayType::recommended_result);
  if (GameplaySceneManager* scene = GameplaySceneManager::instance.Get()) scene->ResetGame();
  std::shared_ptr<SongInfo> song = nextSong;
  engine::Ref<NextSongScreen> self(this);
  SongManager::LoadSongForPlaying(
      song,
      [self, song](bool ok) {
        StatesManager* machine = StatesManager::instance.Get();
        if (ok) {
          SongPlayer::needResetAudioAtHome = false;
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

void NextSongScreen::GoHomeWithCurrentSong() {
  AnalyticsManager::songInfo = SongManager::GetCurrentSong();
  SongManager::LoadSongForPlaying(SongManager::GetCurrentSong(), nullptr, false);
  GoHome();
}

void NextSongScreen::GoHomeWithNextSong() {
  std::shared_ptr<SongInfo> song = nextSong;
  engine::Ref<NextSongScreen> self(this);
  SongManager::LoadSongForPlaying(
      song,
      [self, song](bool ok) {
        NextSongScreen* s = self.Get();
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
  if (TutorialUI::IsTutorialPassed(TutorialID::Songs)) {
    ResultScreen::NavigateToSongList(true);
    const std::string id = nextSong ? nextSong->id : std::string();
    AnalyticsManager::LogNavigationEvent(NavigationEvent::song_list_navigation, NavigationLocation::result_screen_win,
                                         nextSong ? &id : nullptr);
  }
  if (nextSong && nextSong->IsPlayable()) {
    GoHomeWithNextSong();
  } else {
    GoHome();
  }
}

void NextSongScreen::OnHomeClick() {
  // Read before leaving: going home with the next song makes it the current one.
  SongRef current = SongManager::GetCurrentSong();
  const std::string currentId = current ? current->id : std::string();
  const std::string nextId = nextSong ? nextSong->id : std::string();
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
  if (!machine || !song || machine->gameState != GameState::NextSong) return;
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

engine::Text* Outline(engine::Text* text, float width) {
  text->SetOutlineColor(popupkit::kInk);
  text->SetOutlineWidth(width);
  text->SetHorizontalOverflow(engine::Text::HorizontalWrapMode::Overflow);
  text->SetRaycastTarget(false);
  return text;
}

AnimatedUI* Zoom(engine::GameObject* object, float delay) {
  if (!object->GetComponent<engine::CanvasGroup>()) object->AddComponent<engine::CanvasGroup>();
  auto* zoom = object->AddComponent<AnimatedUIZoom>();
  zoom->startScale = {0.6f, 0.6f, 1.0f};
  zoom->appearDelay = delay;
  zoom->appearDuration = 0.3f;
  return zoom;
}

ButtonExtended* Button(engine::GameObject* parent, const std::string& name, const std::string& sprite, Vector2 at,
                       Vector2 size, const std::string& key, ButtonID id, const std::string& icon = {}) {
  LocalizedText* label = nullptr;
  engine::Button* control = popupkit::LabelButton(
      name, parent, sprite, at, size, key, [] {}, &label);
  if (label && key.empty()) label->gameObject()->SetActive(false);
  if (label && !key.empty()) Outline(label->Text(), 5.0f);
  if (!icon.empty()) {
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
  engine::GameObject* parent = canvasParent;
  if (!parent) {
    parent = engine::GameObject::CreateWith<engine::RectTransform>("NextSongCanvas");
    parent->AddComponent<engine::Canvas>()->SetSortingOrder(20);
    parent->AddComponent<engine::CanvasScaler>();
  }
  engine::GameObject* root = popupkit::Stretched("NextSongScreen", parent)->gameObject();
  root->SetActive(false);
  auto* screen = root->AddComponent<NextSongScreen>();
  auto* guard = root->AddComponent<ButtonManager>();
  screen->buttonManager = engine::Ref<ButtonManager>(guard);

  engine::GameObject* windowObject = popupkit::Stretched("Window", root)->gameObject();
  windowObject->AddComponent<engine::CanvasGroup>();
  screen->window = engine::Ref<engine::UIWindow>(windowObject->AddComponent<engine::UIWindow>());
  engine::Image* dim = popupkit::Picture("Dim", windowObject, "Square", {0, 0}, {10, 10});
  auto* dimRect = dim->gameObject()->GetTransform<engine::RectTransform>();
  dimRect->SetAnchors({0, 0}, {1, 1});
  dimRect->SetSizeDelta({0, 0});
  dim->SetType(engine::Image::Type::Simple);
  dim->SetColor(popupkit::kDim);
  dim->SetRaycastTarget(true);

  engine::Image* card = popupkit::Picture("Card", windowObject, "UI/Popup", {0, 150}, {860, 760});
  engine::GameObject* cardObject = card->gameObject();
  screen->nextSongUI.emplace_back(Zoom(cardObject, 0.0f));
  LocalizedText* title = popupkit::Label("Title", cardObject, {0, 300}, {800, 110}, 80, engine::Color::White(), true);
  Outline(title->Text(), 7.0f);
  title->ChangeTranslationKey("message_next_song_title");
  engine::Image* disc = popupkit::Picture("Disc", cardObject, "UI/Badge", {0, 90}, {260, 260});
  disc->SetColor(engine::Color::FromRgb(0x2E2233));
  engine::Image* label = popupkit::Picture("Label", disc->gameObject(), "UI/Badge", {0, 0}, {130, 130});
  label->SetColor(engine::Color::FromRgb(0xFF8A3D));
  popupkit::Picture("Note", label->gameObject(), "UI/Icons/MusicNote", {0, 0}, {80, 80});

  auto* nameFrame = popupkit::Rect("SongName", cardObject, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -110}, {760, 80});
  auto* nameRect = popupkit::Rect("Text", nameFrame->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {760, 80});
  auto* nameText = nameRect->gameObject()->AddComponent<engine::Text>();
  nameText->SetFontSize(56);
  nameText->SetBold(true);
  nameText->SetColor(popupkit::kInk);
  nameText->SetAlignment(engine::TextAlign::Center);
  auto* marquee = nameFrame->gameObject()->AddComponent<AnimatedText>();
  marquee->label = engine::Ref<engine::Text>(nameText);
  marquee->rect = engine::Ref<engine::RectTransform>(nameFrame);
  marquee->defaultAlignment = AnimatedText::Alignment::Center;
  screen->messageLeft = engine::Ref<AnimatedText>(marquee);
  auto* rightRect = popupkit::Rect("Line", cardObject, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -200}, {760, 60});
  screen->messageRight = engine::Ref<engine::Text>(rightRect->gameObject()->AddComponent<engine::Text>());
  screen->messageRight->SetFontSize(40);
  screen->messageRight->SetColor(popupkit::kInk);
  screen->messageRight->SetAlignment(engine::TextAlign::Center);

  std::vector<engine::Ref<ButtonBase>> buttons;
  ButtonExtended* play = Button(windowObject, "Play", "UI/ButtonPrimary", {0, -360}, {620, 190},
                                "button_play_next_song", ButtonID::PlayNext);
  auto* states = play->gameObject()->AddComponent<SpriteStates>();
  states->spriteActive = popupkit::Sprite("UI/ButtonPrimary");
  states->spriteInActive = popupkit::Sprite("UI/ButtonSecondary");
  states->_image = engine::Ref<engine::Image>(play->gameObject()->GetComponent<engine::Image>());
  screen->buttonStates = engine::Ref<SpriteStates>(states);
  screen->playButton = engine::Ref<ButtonBase>(play);
  screen->nextSongUI.emplace_back(Zoom(play->gameObject(), 0.1f));
  buttons.emplace_back(play);

  ButtonExtended* more = Button(windowObject, "MoreSongs", "UI/ButtonSecondary", {-95, -565}, {430, 150},
                                "button_more_songs", ButtonID::MoreSong);
  screen->btnMoreSongs = engine::Ref<AnimatedUI>(Zoom(more->gameObject(), 0.15f));
  ButtonExtended* home =
      Button(windowObject, "Home", "UI/ButtonIcon", {215, -565}, {150, 150}, "", ButtonID::Home, "UI/Icons/Home");
  screen->btnNewHome = engine::Ref<AnimatedUI>(Zoom(home->gameObject(), 0.2f));
  ButtonExtended* skip =
      Button(windowObject, "Skip", "UI/ButtonSecondary", {0, -565}, {430, 150}, "button_skip", ButtonID::Skip);
  screen->btnSkip = engine::Ref<AnimatedUI>(Zoom(skip->gameObject(), 0.15f));
  for (ButtonExtended* b : {more, home, skip}) buttons.emplace_back(b);
  screen->nextSongUI.push_back(screen->btnMoreSongs);
  screen->nextSongUI.push_back(screen->btnNewHome);
  screen->nextSongUI.push_back(screen->btnSkip);
  guard->buttons = std::move(buttons);
  // The two text buttons under Play, one shown at a time, keep one width.
  auto* equalizer = root->AddComponent<UISizeEqualizer>();
  for (ButtonExtended* button : {more, skip}) {
    if (FlexibleSizeUI* flexible = FlexibleSizeUI::FitAroundLabel(button->gameObject()))
      equalizer->equalizedObjects.emplace_back(flexible);
  }
  screen->sizeEqualizer = engine::Ref<UISizeEqualizer>(equalizer);

  windowObject->SetActive(false);
  root->SetActive(true);
  ResultScreen::WarmUpDrawing(root);
  return screen;
}
