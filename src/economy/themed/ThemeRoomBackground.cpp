/*
 * Dresses the room for a theme: backdrop picture, shelves, sync bar, floor runner and snow. Theme
 * events and the public Show methods lead to ShowBackground, which settles the theme id, and
 * UpdateBackground, which applies it. LayOut cuts the tiles for a camera view using picture_, and
 * ShowPicture later swaps the picture under them while keeping their rects. The shop path changes
 * the picture and parts directly and leaves currentTheme alone, so closing it goes back through
 * ShowBackground.
 */
#include "economy/themed/ThemeRoomBackground.h"

#include <algorithm>

#include "economy/ThemeManager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/anim/FrameAnimator.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "run/BackgroundObjects.h"
#include "run/GameplaySceneManager.h"
#include "run/ThemeEffect.h"
#include "shell/GameSystem.h"

namespace {

bool PictureExists(const std::string& picture) {
  // A name may come with or without its extension, so both the plain path and the one with ".png"
  // are tried.
  return !picture.empty() && (engine::Resources::Exists(picture) || engine::Resources::Exists(picture + ".png"));
}

// The backdrop a theme's record names, or the Default theme's when it names none that exists.
std::string PictureOf(const std::string& themeId) {
  // The Default theme is answered before the catalogue is asked, so it needs no record there.
  if (themeId == ThemeManager::THEME_DEFAULT) return ThemeRoomBackground::kDefaultPicture;
  const auto theme = ThemeManager::GetThemeItemData(themeId);
  if (!theme) {
    GameSystem::Log("Theme " + themeId + " is not in the catalogue; the room shows the Default theme",
                    LogLevel::Warning);
    return ThemeRoomBackground::kDefaultPicture;
  }
  const std::string& named = theme->themeBackgroundTemplate;
  // A name that leads to no picture is a warning, while a record that names none is ordinary and
  // logged at debug level below. Both end in the same default picture.
  if (!named.empty() && !PictureExists(named)) {
    GameSystem::Log("Theme " + themeId + ": missing room picture \"" + named + "\"; the room shows the Default theme",
                    LogLevel::Warning);
    return ThemeRoomBackground::kDefaultPicture;
  }
  if (named.empty() || named == ThemeRoomBackground::kDefaultPicture) {
    GameSystem::Log("Theme " + themeId + " has no room picture of its own; the room shows the Default theme",
                    LogLevel::Debug);
    return ThemeRoomBackground::kDefaultPicture;
  }
  return named;
}

}  // namespace

void ThemeRoomBackground::OnEnable() {
  changeHandle_ = ThemeManager::OnChangeCurrentTheme.Add(
      [this](bool showCurrentTheme, const std::string& themeId) { ShowBackground(showCurrentTheme, themeId); });
  backgroundHandle_ = OnChangeGameBackground->Add(
      [this](bool showCurrentTheme, const std::string& themeId) { ShowBackground(showCurrentTheme, themeId); });
  loadedHandle_ = ThemeManager::OnCurrentThemeLoaded.Add([this] { ShowCurrentTheme(); });
  moveHandle_ = GameplaySceneManager::OnCharacterMoveFinished->Add([this] { HandleFloorPosition(); });
  // Catches up with any theme change announced while the room was disabled and unsubscribed.
  ShowCurrentTheme();
}

void ThemeRoomBackground::OnDisable() {
  ThemeManager::OnChangeCurrentTheme.Remove(changeHandle_);
  ThemeManager::OnCurrentThemeLoaded.Remove(loadedHandle_);
  OnChangeGameBackground->Remove(backgroundHandle_);
  GameplaySceneManager::OnCharacterMoveFinished->Remove(moveHandle_);
  changeHandle_ = loadedHandle_ = backgroundHandle_ = moveHandle_ = 0;
}

void ThemeRoomBackground::LayOut(const engine::Camera& camera, float tableY) {
  // A repeated layout replaces the old tiles instead of stacking new ones on them. The comparison
  // spares the room object itself should it carry a renderer.
  for (engine::SpriteRenderer* old : gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
    if (old->gameObject() != gameObject()) engine::GameObject::Destroy(old->gameObject());
  }
  const engine::Vector3 centre = camera.transform().position();
  const float halfHeight = camera.orthographicSize;
  const float halfWidth = halfHeight * camera.aspect();
  const float ppu = kRoomPixelsPerUnit;
  // Large enough that the picture reaches every edge of the view from the counter, never smaller.
  const float above = kCounterRowPixels / ppu;
  const float below = (kRoomHeightPixels - kCounterRowPixels) / ppu;
  // Each ratio is the scale needed to reach one edge: top, bottom, then the sides. With the camera
  // at y 0, half height 9.6 and the table at -2.85, top and bottom both need 1; an aspect of 0.75
  // makes the half width 7.2, so the sides need 7.2 / 5.4 = 1.33 and win.
  const float scale =
      std::max({1.0f, (centre.y + halfHeight - tableY) / above, (tableY - (centre.y - halfHeight)) / below,
                halfWidth / (kRoomWidthPixels / 2.0f / ppu)});
  roomScale_ = scale;
  // The counter's row lies 1245 - 960 = 285 pixels below the picture's middle, so the room's
  // centre goes 2.85 units, times the scale, above the table line.
  const float roomY = tableY + (kCounterRowPixels - kRoomHeightPixels / 2.0f) / ppu * scale;
  transform().SetPosition({centre.x, roomY, 0});
  transform().SetLocalScale({scale, scale, 1.0f});
  // The view in the picture's pixels (y down from its top), clamped to the picture. Only that part
  // is drawn, in tiles: the software renderer skews the texture across triangles this large.
  const float left = std::max(0.0f, kRoomWidthPixels / 2.0f - halfWidth / scale * ppu);
  // At scale 1 a half width of 4.5 units shows pixel columns 540 - 450 = 90 to 540 + 450 = 990.
  const float right = std::min(kRoomWidthPixels, kRoomWidthPixels / 2.0f + halfWidth / scale * ppu);
  const float top = std::max(0.0f, kRoomHeightPixels / 2.0f - (centre.y + halfHeight - roomY) / scale * ppu);
  const float bottom =
      std::min(kRoomHeightPixels, kRoomHeightPixels / 2.0f + (roomY - centre.y + halfHeight) / scale * ppu);
  for (float y = top; y < bottom; y += kRoomTilePixels) {
    for (float x = left; x < right; x += kRoomTilePixels) {
      // The last column and row are cut to what remains: from 90 to 990 the tiles start at 90,
      // 346, 602 and 858, and the last is 132 wide.
      const engine::Rect tile(x, y, std::min(kRoomTilePixels, right - x), std::min(kRoomTilePixels, bottom - y));
      auto* part = engine::GameObject::Create("Tile", gameObject());
      // Tile places are measured from the picture's middle, with y flipped because rows count
      // downward. A tile at x 90, 256 wide, has its centre at 218 - 540 = -322 pixels, or -3.22
      // units. The room's own scale then enlarges it, so the tile's local scale stays 1.
      const float centreX = tile.x + tile.width / 2.0f - kRoomWidthPixels / 2.0f;
      const float centreY = kRoomHeightPixels / 2.0f - (tile.y + tile.height / 2.0f);
      part->transform().SetLocalPosition({centreX / ppu, centreY / ppu, 0});
      part->transform().SetLocalScale({1.0f, 1.0f, 1.0f});
      auto* renderer = part->AddComponent<engine::SpriteRenderer>();
      renderer->sprite = engine::Sprite::Create(picture_, tile, {0.5f, 0.5f}, ppu);
      renderer->sortingOrder = kRoomSortingOrder;
    }
  }
}

void ThemeRoomBackground::ShowTheme(const std::string& themeId) {
  ShowBackground(false, themeId);
}

void ThemeRoomBackground::ShowCurrentTheme() {
  // Until the catalogue has loaded the room keeps the picture it was built with.
  if (const auto current = ThemeManager::CurrentTheme()) ShowBackground(true, current->id);
}

void ThemeRoomBackground::ShowBackground(bool showCurrentTheme, const std::string& backgroundTheme) {
  if (showCurrentTheme) {
    // With the flag set the id passed in is ignored and the current theme is asked for afresh,
    // falling back to the Default theme when there is none.
    const auto current = ThemeManager::CurrentTheme();
    currentTheme = current ? current->id : ThemeManager::THEME_DEFAULT;
  } else {
    currentTheme = backgroundTheme;
  }
  UpdateBackground(currentTheme);
}

void ThemeRoomBackground::UpdateBackground(const std::string& themeId) {
  const std::string picture = PictureOf(themeId);
  ShowPicture(picture);
  // Both parts stay on unless a theme with its own picture turns them off in its record.
  bool shelves = true;
  bool syncBar = true;
  // A theme without a room picture of its own shows the Default room whole, so its cats never
  // stand on nothing.
  if (picture != kDefaultPicture) {
    if (const auto theme = ThemeManager::GetThemeItemData(themeId)) {
      shelves = theme->isOnListShelf;
      syncBar = theme->isOnSyncBarImage;
    }
  }
  ShowParts(shelves, syncBar);
  HandleFloorPosition();
  // Snow goes by theme id and not by picture, so a winter theme that fell back to the Default room
  // still gets it.
  const auto& winter = ThemeManager::WINTER_THEMES;
  ShowThemeEffect(std::find(winter.begin(), winter.end(), themeId) != winter.end());
}

void ThemeRoomBackground::ShowThemeEffect(bool winter) {
  // Nothing is built until the first winter theme; after that the same effect is switched on and
  // off.
  if (winter && !winterEffect) BuildWinterEffect();
  if (ThemeEffect* effect = winterEffect.Get()) effect->gameObject()->SetActive(winter);
}

// Snow drifts over the room in the menus and after a song, never over the notes in play.
void ThemeRoomBackground::BuildWinterEffect() {
  using GameState = StatesManager::GameState;
  const engine::Camera* camera = engine::Camera::main();
  const engine::Vector3 centre = camera ? camera->transform().position() : engine::Vector3{};
  // Without a camera the view is taken as 19.2 by 10.8 units around the origin, the size of the
  // room picture at 100 pixels per unit.
  const float halfHeight = camera ? camera->orthographicSize : 9.6f;
  const float halfWidth = camera ? halfHeight * camera->aspect() : 5.4f;
  auto* holder = engine::GameObject::Create("ThemeEffect");
  // Kept inactive while it is put together, so the effect does not run before its state lists and
  // animator are set. ShowThemeEffect activates it afterwards.
  holder->SetActive(false);
  auto* effect = holder->AddComponent<ThemeEffect>();
  // The home screen waits in ActionPhase for both fingers: the snow stays until the song starts.
  effect->_statesShowEffect = {GameState::Home, GameState::ActionPhase, GameState::Complete, GameState::Failed};
  effect->_statesHideEffect = {GameState::Playing};
  auto* main = engine::GameObject::Create("Snow", holder);
  auto controller = std::make_shared<engine::FrameAnimatorController>();
  // These clips get a name and no frames; they exist so that the animator has the three states.
  for (const char* state : {"Hide", "Appear", "Disappear"}) {
    engine::FrameClip clip;
    clip.name = state;
    clip.loop = false;
    controller->states.push_back(clip);
  }
  controller->defaultState = "Hide";
  auto* animator = main->AddComponent<engine::FrameAnimator>();
  animator->SetController(controller);
  effect->_mainEffect = engine::Ref<engine::FrameAnimator>(animator);
  const engine::SpritePtr flake =
      PictureExists(kSnowflakePicture) ? engine::Sprite::Create(kSnowflakePicture) : nullptr;
  for (int i = 0; i < kSnowEmitters; ++i) {
    auto* emitter = engine::GameObject::Create("Flakes", main);
    // Puts each emitter in the middle of one of five equal strips: a half width of 5.4 around x 0
    // gives -4.32, -2.16, 0, 2.16 and 4.32.
    const float x = centre.x - halfWidth + (2.0f * i + 1.0f) * halfWidth / kSnowEmitters;
    emitter->transform().SetPosition({x, centre.y + halfHeight + 0.5f, 0});
    // Pointing down: the emitters' up turned half a circle.
    emitter->transform().SetLocalRotation(180.0f);
    auto* flakes = emitter->AddComponent<engine::ParticleSystem>();
    flakes->shapeArc = 50.0f;
    flakes->startSpeed = {1.2f, 2.2f};
    flakes->startLifetime = {12.0f, 16.0f};
    flakes->startSize = {0.06f, 0.16f};
    flakes->rateOverTime = 3.0f;
    flakes->useUnscaledTime = true;
    flakes->colorAtBirth = engine::Color(1, 1, 1, 0.9f);
    flakes->colorAtDeath = engine::Color(1, 1, 1, 0.0f);
    // Seeds 17 to 21 differ per emitter, so the five do not drop their flakes in the same pattern.
    flakes->randomSeed = static_cast<std::uint32_t>(17 + i);
    flakes->sortingOrder = kSnowSortingOrder;
    flakes->sprite = flake;
  }
  winterEffect = engine::Ref<ThemeEffect>(effect);
}

void ThemeRoomBackground::ShowParts(bool shelves, bool syncBar) {
  for (const auto& shelf : listShelf) {
    if (engine::GameObject* o = shelf.Get()) o->SetActive(shelves);
  }
  if (engine::GameObject* bar = syncBarImage.Get()) bar->SetActive(syncBar);
}

void ThemeRoomBackground::HandleFloorPosition() {
  const BackgroundObjects* backdrop = defaultBackground.Get();
  // The backdrop and its floor position may each be absent; either case sends the runner to the
  // bottom of the view.
  if (const engine::Transform* at = backdrop ? backdrop->floorPosition.Get() : nullptr) {
    SetFloorPosition(*at);
  } else {
    SetFloorBottom();
  }
}

void ThemeRoomBackground::SetFloorPosition(const engine::Transform& at) {
  if (engine::SpriteRenderer* sprite = floor.Get()) sprite->transform().SetPosition(at.position());
}

void ThemeRoomBackground::SetFloorBottom() {
  engine::SpriteRenderer* sprite = floor.Get();
  const engine::Camera* camera = engine::Camera::main();
  if (!sprite || !camera) return;
  const engine::Vector3 c = camera->transform().position();
  // Half the height is added because the position is treated as the sprite's middle: with the
  // camera at 0, a half view of 9.6 and a runner 2 high, y is -9.6 + 1 + 1 = -7.6, which leaves
  // its lower edge at -8.6.
  const float halfSprite = sprite->bounds().height / 2.0f;
  sprite->transform().SetPosition({c.x, c.y - camera->orthographicSize + kFloorAboveBottom + halfSprite, 0.0f});
}

// currentTheme is not touched here, so the default picture is a temporary cover over the chosen
// theme.
void ThemeRoomBackground::OnShopOpen() {
  ShowPicture(kDefaultPicture);
  ShowParts(true, false);
  ShowThemeEffect(false);
}

void ThemeRoomBackground::OnShopClose() {
  // The true flag makes ShowBackground disregard the id given here; the same holds in
  // OnThemeClose.
  ShowBackground(true, ThemeManager::THEME_DEFAULT);
}

void ThemeRoomBackground::OnThemeClose() {
  ShowBackground(true, currentTheme);
}

void ThemeRoomBackground::SetEventBackground(const std::optional<std::string>& themeId) {
  if (!themeId) return;
  // Going through the shared event lets a static method reach the enabled rooms. Each one records
  // the event's id in its currentTheme, and nothing is written to ThemeManager.
  OnChangeGameBackground->Invoke(false, *themeId);
}

void ThemeRoomBackground::ShowPicture(const std::string& picture) {
  // Tiles are cut from picture_, so an equal name means they already show it and no sprites need
  // rebuilding.
  if (picture == picture_) return;
  picture_ = picture;
  for (engine::SpriteRenderer* tile : gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
    const engine::SpritePtr& old = tile->sprite;
    // The new sprite takes over the old one's rect, pivot and scale, so each tile keeps its part
    // of the room. This relies on the pictures sharing one pixel layout. A renderer without a
    // sprite gets the whole picture.
    tile->sprite = old ? engine::Sprite::Create(picture, old->rect, old->pivot, old->pixelsPerUnit, old->border)
                       : engine::Sprite::Create(picture);
  }
}
