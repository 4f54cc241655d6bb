#include <string>
#include <vector>

#include "economy/CurrencyManager.h"
#include "economy/effects/EffectManager.h"
#include "economy/effects/TotalStarText.h"
#include "economy/screens/SkinSelectScreen.h"
#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "run/screens/BoosterExtraHeartsUI.h"
#include "run/screens/GameplayUI.h"
#include "run/screens/GuideUI.h"
#include "run/screens/NextSongScreen.h"
#include "run/screens/PauseScreen.h"
#include "run/screens/ResultScreen.h"
#include "run/screens/ReviveScreen.h"
#include "ui/AnimatedUI.h"
#include "ui/ButtonBase.h"
#include "ui/ButtonManager.h"
#include "ui/PopupWidgets.h"
#include "ui/base/CanvasUtil.h"
#include "ui/layout/BannerUIOverlay.h"
#include "ui/layout/RectTransformWithBanner.h"
#include "ui/layout/ResponsiveLayoutHome.h"
#include "ui/localization/LocalizedText.h"
#include "ui/screens/CanvasMenuGameplay.h"
#include "ui/screens/MainMenuUI.h"

namespace {

using engine::Vector2;

constexpr engine::Color kWhite = engine::Color::White();
constexpr engine::Color kPill = engine::Color::FromRgb(0x4A2F3C, 0.62f);
constexpr engine::Color kCardInk = engine::Color::FromRgb(0x4A2F3C);

// Sizes on the 1080x1920 reference canvas.
constexpr float kIconButton = 150.0f;
constexpr float kSideMargin = 125.0f;
constexpr float kTopBarY = -110.0f;
// Room for a button's name between two buttons of a column.
constexpr float kColumnSpacing = 95.0f;

engine::RectTransform* Anchored(const std::string& name, engine::GameObject* parent, Vector2 anchor, Vector2 position,
                                Vector2 size) {
  return popupkit::Rect(name, parent, anchor, anchor, position, size);
}

engine::Text* Plain(const std::string& name, engine::GameObject* parent, Vector2 position, Vector2 size, int fontSize,
                    engine::TextAlign align, engine::Color color = kWhite, bool outline = true) {
  auto* rt = Anchored(name, parent, {0.5f, 0.5f}, position, size);
  auto* text = rt->gameObject()->AddComponent<engine::Text>();
  text->SetAlignment(align);
  text->SetColor(color);
  text->SetBold(true);
  text->SetFontSize(fontSize);
  if (outline) {
    text->SetOutlineColor(popupkit::kInk);
    text->SetOutlineWidth(fontSize / 12.0f);
  }
  text->SetResizeTextForBestFit(true);
  text->SetResizeTextMinSize(fontSize / 2);
  text->SetResizeTextMaxSize(fontSize);
  text->SetRaycastTarget(false);
  return text;
}

AnimatedUIZoom* Zoom(engine::GameObject* go, float delay) {
  auto* zoom = AddAnimatedUI<AnimatedUIZoom>(go, delay);
  zoom->startScale = {0.6f, 0.6f, 1};
  zoom->appearEasing = engine::Ease::OutBack;
  return zoom;
}

// A round icon button with its name below, in a slot of its own (the slot hides a button the
// player has not earned). The element is the button's object.
AnimatedUIZoom* RoundButton(engine::GameObject* root, ButtonManager& guard, const std::string& name, ButtonID id,
                            const std::string& icon, const std::string& labelKey, Vector2 anchor, Vector2 position,
                            float delay) {
  engine::GameObject* slot = Anchored(name + "Slot", root, anchor, position, {kIconButton, kIconButton})->gameObject();
  // The click reaches the menu through the button's own component and the click guard.
  engine::Button* control =
      popupkit::IconButton(name, slot, "UI/ButtonIcon", {0, 0}, {kIconButton, kIconButton}, [] {});
  engine::GameObject* go = control->gameObject();
  popupkit::Picture("Icon", go, "UI/Icons/" + icon, {0, 4}, {96, 96})->SetRaycastTarget(false);
  LocalizedText* label = popupkit::Label("Label", go, {0, -102}, {230, 56}, 38, kWhite, true);
  label->Text()->SetOutlineColor(popupkit::kInk);
  label->Text()->SetOutlineWidth(4.0f);
  label->ChangeTranslationKey(labelKey);
  auto* button = go->AddComponent<ButtonExtended>();
  button->id = id;
  button->button = engine::Ref<engine::Button>(control);
  guard.buttons.emplace_back(button);
  return Zoom(go, delay);
}

// A dark pill at the top with an icon and a number.
engine::GameObject* CounterPill(engine::GameObject* root, const std::string& name, Vector2 anchor, Vector2 position,
                                const std::string& icon, engine::Image** iconOut, engine::Text** numberOut) {
  engine::Image* pill = popupkit::Picture(name, root, "UI/Panel", {0, 0}, {290, 100});
  auto* rect = pill->gameObject()->GetTransform<engine::RectTransform>();
  rect->SetAnchors(anchor, anchor);
  rect->SetAnchoredPosition(position);
  pill->SetColor(kPill);
  *iconOut = popupkit::Picture("Icon", pill->gameObject(), "UI/Icons/" + icon, {-98, 2}, {92, 92});
  *numberOut = Plain("Number", pill->gameObject(), {34, 0}, {190, 80}, 52, engine::TextAlign::Center);
  (*numberOut)->SetText("0");
  return pill->gameObject();
}

}  // namespace

MainMenuUI* MainMenuUI::Build(engine::GameObject* parent) {
  // Built inactive so that every reference is in place when its components wake.
  auto* root = engine::GameObject::CreateWith<engine::RectTransform>("MainMenuUI", parent);
  root->SetActive(false);
  auto* rootRect = root->GetTransform<engine::RectTransform>();
  rootRect->SetAnchors({0, 0}, {1, 1});
  rootRect->SetSizeDelta({0, 0});
  auto* menu = root->AddComponent<MainMenuUI>();
  auto* guard = root->AddComponent<ButtonManager>();
  menu->buttonManager = engine::Ref<ButtonManager>(guard);
  std::vector<engine::Ref<AnimatedUI>>& list = menu->listAnimatedMainMenuUI;

  // The top bar: coins at the left, stars beside them, settings at the right. It sits in the top
  // area, which a notched screen raises while a banner shows, and moves down out of a banner's way.
  engine::GameObject* topArea = popupkit::Stretched(MainMenuUI::kTopAreaName, root)->gameObject();
  engine::GameObject* topBar = popupkit::Stretched(MainMenuUI::kTopBarName, topArea)->gameObject();
  auto* withBanner = topBar->AddComponent<RectTransformWithBanner>();
  withBanner->property = RectTransformWithBanner::RectTransformProperty::Offset;
  withBanner->moveBottom = true;
  withBanner->updateOnStates = {StatesManager::GameState::Home};
  engine::Image* coinIcon = nullptr;
  engine::Text* coinNumber = nullptr;
  engine::GameObject* coins = CounterPill(topBar, "Coins", {0, 1}, {185, kTopBarY}, "Coin", &coinIcon, &coinNumber);
  auto* wallet = coins->AddComponent<CurrencyManager>();
  wallet->type = CurrencyType::Coin;
  wallet->icon = engine::Ref<engine::Image>(coinIcon);
  wallet->number = engine::Ref<engine::Text>(coinNumber);
  menu->currencyManager = engine::Ref<CurrencyManager>(wallet);
  AnimatedUIFade* coinFade = AddAnimatedUI<AnimatedUIFade>(coins, 0.0f);
  menu->coinAnimatedUI = engine::Ref<AnimatedUI>(coinFade);
  list.emplace_back(coinFade);

  engine::Image* starIcon = nullptr;
  engine::Text* starNumber = nullptr;
  engine::GameObject* stars = CounterPill(topBar, "Stars", {0, 1}, {500, kTopBarY}, "Star", &starIcon, &starNumber);
  auto* starCounter = stars->AddComponent<TotalStarText>();
  starCounter->icon = engine::Ref<engine::Image>(starIcon);
  starCounter->number = engine::Ref<engine::Text>(starNumber);
  AnimatedUIFade* starFade = AddAnimatedUI<AnimatedUIFade>(stars, 0.05f);
  starCounter->animatedUI = engine::Ref<AnimatedUI>(starFade);
  menu->starManger = engine::Ref<TotalStarText>(starCounter);
  list.emplace_back(starFade);

  AnimatedUIZoom* settings = RoundButton(topBar, *guard, "Settings", ButtonID::Settings, "Settings", "setting_title",
                                         {1, 1}, {-kSideMargin + 10, kTopBarY - 10}, 0.1f);
  // The settings button keeps its name off: the top bar stays one line.
  if (engine::Transform* label = settings->transform().Find("Label")) label->gameObject()->SetActive(false);
  settings->transform().SetLocalScale({0.8f, 0.8f, 1});
  settings->endScale = {0.8f, 0.8f, 1};
  menu->settingsButton = engine::Ref<AnimatedUI>(settings);
  list.emplace_back(settings);

  // The title over the window.
  engine::Image* logo = popupkit::Picture("Logo", root, MainMenuUI::kLogo, {0, 0}, {700, 328});
  auto* logoRect = logo->gameObject()->GetTransform<engine::RectTransform>();
  logoRect->SetAnchors({0.5f, 1}, {0.5f, 1});
  logoRect->SetAnchoredPosition({0, -420});
  logo->SetRaycastTarget(false);
  AnimatedUIZoom* logoZoom = Zoom(logo->gameObject(), 0.15f);
  list.emplace_back(logoZoom);

  // The side columns, over the curtains: the ways to the catalogue on the left, the extras on the
  // right. Each column stacks the buttons the player has, so a hidden one leaves no gap.
  engine::GameObject* columns[2];
  for (int i = 0; i < 2; ++i) {
    const bool left = i == 0;
    auto* column = Anchored(left ? "LeftColumn" : "RightColumn", root, {left ? 0.0f : 1.0f, 1},
                            {left ? kSideMargin : -kSideMargin, -350}, {210, 900});
    column->SetPivot({0.5f, 1});
    auto* layout = column->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
    layout->SetSpacing(kColumnSpacing);
    layout->SetChildAlignment(engine::TextAnchor::UpperCenter);
    layout->SetChildControl(false, false);
    layout->SetChildForceExpand(false, false);
    columns[i] = column->gameObject();
  }
  struct Side {
    const char* name;
    ButtonID id;
    const char* icon;
    const char* key;
    bool left;
    engine::Ref<AnimatedUI> MainMenuUI::*field;
  };
  const Side sides[] = {
      {"Songs", ButtonID::Songs, "Songs", "songs_title", true, &MainMenuUI::songButton},
      {"Shop", ButtonID::Shop, "Shop", "shop_title", true, &MainMenuUI::skinButton},
      {"Theme", ButtonID::Theme, "Gem", "theme_title", true, &MainMenuUI::themeButton},
      {"ExtraHearts", ButtonID::ExtraHeart, "Heart", "button_extra_heart", false, &MainMenuUI::extraHeartsButton},
      {"Tower", ButtonID::Building, "Tower", "tower_title", false, &MainMenuUI::buildingButton},
      {"DailyReward", ButtonID::DailyReward, "Gift", "daily_reward_title", false, &MainMenuUI::dailyRewardButton},
  };
  float delay = 0.2f;
  for (const Side& side : sides) {
    AnimatedUIZoom* button = RoundButton(columns[side.left ? 0 : 1], *guard, side.name, side.id, side.icon, side.key,
                                         {0.5f, 1}, {0, 0}, delay);
    menu->*side.field = engine::Ref<AnimatedUI>(button);
    list.emplace_back(button);
    delay += 0.05f;
  }
  menu->TopRightUI = menu->extraHeartsButton;
  menu->boosterExtraHearts =
      engine::Ref<BoosterExtraHeartsUI>(BoosterExtraHeartsUI::Dress(menu->extraHeartsButton->gameObject()));
  // The skin picker's button at the foot of the right column: the owned cats, without the shop.
  {
    engine::GameObject* slot =
        Anchored("SelectSkinSlot", columns[1], {0.5f, 1}, {0, 0}, {kIconButton, kIconButton})->gameObject();
    SelectSkinBtn* skins = BuildSelectSkinButton(slot, nullptr);
    LocalizedText* label = popupkit::Label("Label", skins->gameObject(), {0, -102}, {230, 56}, 38, kWhite, true);
    label->Text()->SetOutlineColor(popupkit::kInk);
    label->Text()->SetOutlineWidth(4.0f);
    label->ChangeTranslationKey("skin_select_title");
    AnimatedUIZoom* zoom = Zoom(skins->gameObject(), delay);
    menu->selectSkinButton = engine::Ref<AnimatedUI>(zoom);
    list.emplace_back(zoom);
  }

  // The current song: its cover and name on a card under the title; shown when a run is next.
  engine::Image* card = popupkit::Picture("SongCard", root, "UI/Panel", {0, 0}, {620, 190});
  auto* cardRect = card->gameObject()->GetTransform<engine::RectTransform>();
  cardRect->SetAnchors({0.5f, 1}, {0.5f, 1});
  cardRect->SetAnchoredPosition({0, -800});
  card->SetColor(engine::Color::FromRgb(0xFFF6E6, 0.92f));
  card->SetRaycastTarget(false);
  engine::Image* cover = popupkit::Picture("Cover", card->gameObject(), MainMenuUI::kLogo, {-210, 0}, {150, 150});
  cover->SetPreserveAspect(true);
  cover->SetRaycastTarget(false);
  popupkit::Picture("Note", card->gameObject(), "UI/Icons/MusicNote", {-140, 58}, {64, 64})->SetRaycastTarget(false);
  engine::Text* name =
      Plain("SongName", card->gameObject(), {80, 0}, {400, 130}, 54, engine::TextAlign::Center, kCardInk, false);
  menu->newSongNameUI = engine::Ref<engine::GameObject>(card->gameObject());
  menu->songCover = engine::Ref<engine::Image>(cover);
  menu->songName = engine::Ref<engine::Text>(name);
  AnimatedUIZoom* cardZoom = Zoom(card->gameObject(), 0.0f);
  cardZoom->startScale = {0.85f, 0.85f, 1};
  menu->songThumbnailAnimatedUI = engine::Ref<AnimatedUI>(cardZoom);
  menu->songNameAnimatedUI = engine::Ref<AnimatedUI>(cardZoom);

  // The play guide on the cupboard below the cats.
  menu->guideUI = engine::Ref<GuideUI>(GuideUI::Build(root));

  // The title appears last of the menu's own elements: its arrival marks the menu shown.
  logoZoom->appearDelay = delay;
  logoZoom->isLastTrigger = true;

  menu->topPadding =
      engine::Ref<engine::GameObject>(Anchored("TopPadding", root, {0.5f, 1}, {0, -200}, {10, 10})->gameObject());
  menu->eventBannerTransform = engine::Ref<engine::Transform>(
      &Anchored("EventBanner", root, {0.5f, 1}, {0, -260}, {900, 160})->gameObject()->transform());
  menu->eventBannerTransform->gameObject()->SetActive(false);
  menu->eventButtonSlot = engine::Ref<engine::Transform>(
      &Anchored("EventButtonSlot", root, {1, 1}, {-kSideMargin, -1150}, {kIconButton, kIconButton})->transform());
  menu->countDownButtonTransform = engine::Ref<engine::Transform>(
      &Anchored("CountDown", root, {0, 1}, {kSideMargin, -1150}, {kIconButton, kIconButton})->transform());

  // The home layout: the middle area stands at the cats' heads once the scene hands over its camera
  // and the cat's top; the revive offer takes both from here.
  auto* midArea = Anchored(MainMenuUI::kMidAreaName, root, {0.5f, 0.5f}, {0, 0}, {0, 0});
  auto* layout = root->AddComponent<ResponsiveLayoutHome>();
  layout->midArea = engine::Ref<engine::RectTransform>(midArea);
  layout->topArea = engine::Ref<engine::RectTransform>(topArea->GetTransform<engine::RectTransform>());
  menu->responsiveLayout = engine::Ref<ResponsiveLayoutHome>(layout);

  for (const auto& element : list) element->SetDisappear();
  cardZoom->SetDisappear();
  root->SetActive(true);

  if (EffectManager* effects = EffectManager::instance.Get()) {
    effects->homeCoinCounter = menu->currencyManager;
    effects->homeStarCounter = menu->starManger;
  }
  return menu;
}

void CanvasMenuGameplay::BuildScreens() {
  // In the order they stack: a revive over the pause, a result over both, the next song on top.
  pauseScreen = engine::Ref<PauseScreen>(PauseScreen::Build(gameObject()));
  reviveScreen = engine::Ref<ReviveScreen>(ReviveScreen::Build(gameObject()));
  resultScreen = engine::Ref<ResultScreen>(ResultScreen::Build(gameObject()));
  nextSongScreen = engine::Ref<NextSongScreen>(NextSongScreen::Build(gameObject()));
  if (MainMenuUI* menu = mainMenuUI.Get()) {
    if (ReviveScreen* revive = reviveScreen.Get(); revive && menu->responsiveLayout) {
      revive->SetResponsiveLayoutParams(*menu->responsiveLayout);
    }
  }
}

CanvasMenuGameplay* CanvasMenuGameplay::Build(GameplayUI* hud) {
  auto* canvasObject = engine::GameObject::CreateWith<engine::RectTransform>("CanvasMenuGameplay");
  canvasObject->SetActive(false);
  auto* canvas = canvasObject->AddComponent<engine::Canvas>();
  canvas->SetSortingOrder(kSortingOrder);
  canvasObject->AddComponent<engine::CanvasScaler>();
  // After the scaler, whose reference resolution it reads.
  canvasObject->AddComponent<CanvasUtil>();
  auto* group = canvasObject->AddComponent<engine::CanvasGroup>();
  auto* hub = canvasObject->AddComponent<CanvasMenuGameplay>();
  hub->canvasGroup = engine::Ref<engine::CanvasGroup>(group);
  hub->gameplayUI = engine::Ref<GameplayUI>(hud);
  MainMenuUI* menu = MainMenuUI::Build(canvasObject);
  hub->mainMenuUI = engine::Ref<MainMenuUI>(menu);
  hub->newMenuUI = engine::Ref<MainMenuUI>(menu);
  // The banner's place along the top of the canvas, shown only while a banner shows.
  auto* placeholder = popupkit::Rect("BannerPlaceholder", canvasObject, {0, 1}, {1, 1}, {0, 0}, {0, 0});
  placeholder->SetPivot({0.5f, 1});
  auto* overlay = canvasObject->AddComponent<BannerUIOverlay>();
  overlay->bannerUI = engine::Ref<engine::RectTransform>(placeholder);
  if (engine::Transform* top = menu->transform().Find(MainMenuUI::kTopAreaName))
    overlay->topAreaRect = engine::Ref<engine::RectTransform>(top->gameObject()->GetTransform<engine::RectTransform>());
  if (hud) {
    engine::Ref<CanvasMenuGameplay> self(hub);
    hud->OnPauseClick = [self] {
      if (CanvasMenuGameplay* h = self.Get()) h->OnPauseClick();
    };
  }
  canvasObject->SetActive(true);
  return hub;
}
