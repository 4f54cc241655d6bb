/*
 * Drives themed images, texts, a moved transform and the room background through ThemeManager's
 * static events, then reads back what each one shows. The component tests build bare objects, step
 * the host once so they start, and invoke an event with a hand-made record. The room tests load
 * the theme catalogue before or after the room exists, change the current theme and compare the
 * tiles' textures. The last two tests go further: one launches from the start scene to the main
 * one, the other follows the snow across game states. Listeners outlive a loop pass, so looped
 * component tests destroy their object at the end of each pass.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/ThemeManager.h"
#include "economy/themed/ThemeDataAssetComponentImage.h"
#include "economy/themed/ThemeDataAssetComponentText.h"
#include "economy/themed/ThemeRoomBackground.h"
#include "economy/themed/TransformPositionByTheme.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/anim/FrameAnimator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "run/ThemeEffect.h"
#include "shell/StatesManager.h"
#include "shell/startup/GameScenes.h"
#include "support/GameTest.h"
#include "support/UiTestKit.h"
#include "ui/localization/LocalizedText.h"

namespace {

using Level = engine::Log::Level;
using ThemedComponentsTest = testsupport::GameTest;

// The picture the built-in catalogue gives the Winter theme; the room tests expect tiles to carry
// exactly this path.
constexpr const char* kWinterRoom = "Sprites/Themes/Winter/Background";

// Alpha is fixed at 1, so colours in these tests differ only in their three channels.
ItemColor Rgba(float r, float g, float b) {
  return {r, g, b, 1.0f};
}

// Channels are carried over unscaled, which lets a record's colour be compared directly with the
// one a label reports.
engine::Color ToColor(const ItemColor& c) {
  return {c.r, c.g, c.b, c.a};
}

// An empty picture is passed through as it is; the "no sprite" case needs it to reach the branch
// that keeps the old sprite.
ThemeComponentImage ImageRecord(ComponentIdImage id, const std::string& picture) {
  ThemeComponentImage record;
  record.id = id;
  record.image = picture;
  return record;
}

// Both colours are filled in even when outlined is false, so the plain cases prove that the
// outline colour is ignored and not merely absent.
ThemeComponentText TextRecord(ComponentIdText id, bool outlined, ItemColor text, ItemColor outline) {
  ThemeComponentText record;
  record.id = id;
  record.isOutLined = outlined;
  record.textColor = text;
  record.outlinedColor = outline;
  return record;
}

// The list may still be empty when Initialize returns, so the host is stepped until it has
// entries, with 10 as the limit. A failed ASSERT leaves only this helper: the calling test carries
// on and fails at its own checks.
void LoadBuiltInCatalogue(platform::HeadlessHost& host) {
  ThemeManager::Initialize();
  ASSERT_TRUE(host.StepUntil([] { return !ThemeManager::ListThemeData.empty(); }, 10));
}

// Non-owning pointers to two components of the same game object; once that object is destroyed,
// neither may be used.
struct ThemedImage {
  ThemeDataAssetComponentImage* component = nullptr;
  engine::Image* image = nullptr;
};

// The image starts on the Settings sprite, so an ignored record can be told from an applied one.
// With withImage false the Image still exists on the object and only the component's reference
// stays unset, which shows that the component does not search for it.
ThemedImage MakeImage(ComponentIdImage id, bool withImage = true) {
  ThemedImage made;
  made.image = uitest::MakeImage("Icon", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {64, 64});
  made.image->SetSprite(std::string("Sprites/UI/Icons/Settings"));
  made.component = made.image->gameObject()->AddComponent<ThemeDataAssetComponentImage>();
  // Set after AddComponent but before the caller's first step; the "no data" line logged in that
  // step already names this id.
  made.component->id = id;
  if (withImage) made.component->image = engine::Ref<engine::Image>(made.image);
  return made;
}

// localized stays null for a label with its own font, and the tests use that null to choose where
// to read the outline from.
struct ThemedText {
  ThemeDataAssetComponentText* component = nullptr;
  engine::Text* label = nullptr;
  LocalizedText* localized = nullptr;
};

// The two kinds of label keep their outline in different places. With a LocalizedText it is read
// from that component's theme fields, without one from the label's material, so localizedText is
// deliberately left null when localized is false.
ThemedText MakeText(ComponentIdText id, bool localized) {
  ThemedText made;
  auto* rect = uitest::MakeRect("Label", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 50});
  made.label = rect->gameObject()->AddComponent<engine::Text>();
  // Black is none of the colours the tests send, so a label that was passed over is easy to
  // recognise.
  made.label->SetColor(engine::Color::Black());
  if (localized) made.localized = rect->gameObject()->AddComponent<LocalizedText>();
  made.component = rect->gameObject()->AddComponent<ThemeDataAssetComponentText>();
  made.component->id = id;
  made.component->label = engine::Ref<engine::Text>(made.label);
  made.component->localizedText = engine::Ref<LocalizedText>(made.localized);
  return made;
}

// The room as the main scene builds it: tiles cut from the Default picture.
std::vector<engine::SpriteRenderer*> MakeRoom(ThemeRoomBackground*& room) {
  auto* background = engine::GameObject::Create("Background");
  std::vector<engine::SpriteRenderer*> tiles;
  // Two squares side by side, with left edges at 0 and 256. ExpectTiles derives the expected edge
  // from the index, so the order and the equal spacing must stay.
  for (float x : {0.0f, 256.0f}) {
    auto* tile = engine::GameObject::Create("Tile", background)->AddComponent<engine::SpriteRenderer>();
    tile->sprite = engine::Sprite::Create(ThemeRoomBackground::kDefaultPicture, engine::Rect(x, 512, 256, 256),
                                          {0.5f, 0.5f}, 100.0f);
    tiles.push_back(tile);
  }
  // Added last, so that the tiles are already its object's children when the room starts looking
  // for them.
  room = background->AddComponent<ThemeRoomBackground>();
  return tiles;
}

// Checks that a change of picture swaps the texture and nothing else. Tile 1, for example, must
// still start at 1 * 256 = 256 whichever theme is shown. A tile without a sprite ends the helper
// before the pointer is used, but not the calling test.
void ExpectTiles(const std::vector<engine::SpriteRenderer*>& tiles, const std::string& picture) {
  for (size_t i = 0; i < tiles.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(tiles[i]->sprite, nullptr);
    EXPECT_EQ(tiles[i]->sprite->texture, picture);
    // Each tile keeps its cut of the picture.
    EXPECT_EQ(tiles[i]->sprite->rect.x, i * 256.0f);
    EXPECT_EQ(tiles[i]->sprite->rect.width, 256.0f);
    EXPECT_EQ(tiles[i]->sprite->pixelsPerUnit, 100.0f);
  }
}

// A record replaces the sprite only if its id matches, it names a picture and the component has an
// image. A record for another id is passed over silently, while a matching one that cannot be
// applied keeps the old sprite and logs why.
TEST_F(ThemedComponentsTest, ImageTakesTheSpriteOfItsOwnRecordOnly) {
  struct Case {
    const char* name;
    ComponentIdImage recordId;
    std::string picture;
    bool withImage;
    std::string shown;
    const char* logged;
  };
  const Case cases[] = {
      {"own record", ComponentIdImage::Icon_Theme, "Sprites/UI/Icons/Star", true, "Sprites/UI/Icons/Star", nullptr},
      {"another id", ComponentIdImage::Icon_Pause, "Sprites/UI/Icons/Star", true, "Sprites/UI/Icons/Settings", nullptr},
      {"no sprite", ComponentIdImage::Icon_Theme, "", true, "Sprites/UI/Icons/Settings",
       "ThemeDataAssetComponentImage: no sprite data for on object:Icon id = Icon_Theme"},
      {"no image", ComponentIdImage::Icon_Theme, "Sprites/UI/Icons/Star", false, "Sprites/UI/Icons/Settings",
       "ThemeDataAssetComponentImage: image is null on object:Icon id = Icon_Theme"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ThemedImage themed = MakeImage(ComponentIdImage::Icon_Theme, c.withImage);
    host->Step();
    // No catalogue is loaded here, so the component finds no record of its own when it starts and
    // says so. The log is cleared next because that line shares the prefix which the silent cases
    // must not find.
    EXPECT_TRUE(host->log().Contains("ThemeDataAssetComponentImage: no data for object id Icon_Theme"));
    host->log().Clear();
    ThemeManager::OnThemSelectedChangeImage.Invoke(ImageRecord(c.recordId, c.picture));
    EXPECT_EQ(themed.image->sprite().texture, c.shown);
    if (c.logged) {
      EXPECT_TRUE(host->log().Contains(c.logged));
    } else {
      EXPECT_FALSE(host->log().Contains("ThemeDataAssetComponentImage"));
    }
    // A component left alive would have the same id as the next one, answer the next record as
    // well and could log into that case's checks.
    engine::GameObject::DestroyImmediate(themed.image->gameObject());
  }
}

// The same record is sent twice, first to a hidden image and then to a shown one. The second send
// proves that the first was ignored for being hidden and not for its id or picture.
TEST_F(ThemedComponentsTest, HiddenImageIgnoresRecords) {
  ThemedImage themed = MakeImage(ComponentIdImage::Icon_Back);
  host->Step();
  themed.image->gameObject()->SetActive(false);
  ThemeManager::OnThemSelectedChangeImage.Invoke(ImageRecord(ComponentIdImage::Icon_Back, "Sprites/UI/Icons/Star"));
  EXPECT_EQ(themed.image->sprite().texture, "Sprites/UI/Icons/Settings");
  themed.image->gameObject()->SetActive(true);
  ThemeManager::OnThemSelectedChangeImage.Invoke(ImageRecord(ComponentIdImage::Icon_Back, "Sprites/UI/Icons/Star"));
  EXPECT_EQ(themed.image->sprite().texture, "Sprites/UI/Icons/Star");
}

// Crosses the two places an outline can live with records that do and do not ask for one. The text
// colour changes in all four cases, but a plain record must leave the outline colour as it was.
TEST_F(ThemedComponentsTest, TextRecordsRecolourTheLabelAndItsOutline) {
  const ItemColor white = Rgba(1, 1, 1);
  const ItemColor navy = Rgba(0.2f, 0.3f, 0.4f);
  const engine::Color before{0.9f, 0.1f, 0.1f, 1.0f};
  struct Case {
    const char* name;
    bool localized;
    bool outlined;
  };
  const Case cases[] = {
      {"localized, outlined", true, true},
      {"localized, plain", true, false},
      {"own font, outlined", false, true},
      {"own font, plain", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ThemedText themed = MakeText(ComponentIdText::Text_Score, c.localized);
    host->Step();
    if (themed.localized) {
      themed.localized->SetOutlineColor(before);
      // Starts from the opposite of what the record asks for, so that the starting state does not
      // already match the expected one.
      themed.localized->SetOutLined(!c.outlined);
    }
    // Set for both kinds of label, although only those with their own font read it back below.
    themed.label->material().SetColor(ThemeDataAssetComponentText::kOutlineColorProperty, before);

    // Another text's record passes it by.
    ThemeManager::OnThemSelectedChangeText.Invoke(TextRecord(ComponentIdText::Text_Pause, c.outlined, white, navy));
    EXPECT_EQ(themed.label->color(), engine::Color::Black());

    ThemeManager::OnThemSelectedChangeText.Invoke(TextRecord(ComponentIdText::Text_Score, c.outlined, white, navy));
    EXPECT_EQ(themed.label->color(), ToColor(white));
    // An outlined record yields navy (0.2, 0.3, 0.4); a plain one leaves the red (0.9, 0.1, 0.1)
    // set above, even though it carries navy too.
    const engine::Color outline = c.outlined ? ToColor(navy) : before;
    if (themed.localized) {
      EXPECT_EQ(themed.localized->isOutlinedByTheme, c.outlined);
      EXPECT_EQ(themed.localized->outlineColorByTheme, outline);
    } else {
      EXPECT_EQ(themed.label->material().GetColor(ThemeDataAssetComponentText::kOutlineColorProperty), outline);
    }
    engine::GameObject::DestroyImmediate(themed.label->gameObject());
  }
}

// Unlike a record for one image, a record for all texts carries no id and also recolours labels
// whose object is inactive. One label is shown and localized, the other hidden with its own font,
// and both must turn white.
TEST_F(ThemedComponentsTest, RecordsForEveryTextReachHiddenTextsUntilTheyAreDestroyed) {
  ThemedText score = MakeText(ComponentIdText::Text_Score, true);
  ThemedText pause = MakeText(ComponentIdText::Text_Pause, false);
  host->Step();
  // Hidden only after the step, so this label has had its chance to start and subscribe while
  // active.
  pause.label->gameObject()->SetActive(false);
  ThemeComponentTextAll all;
  all.isOutLined = true;
  all.textColorChangeToAll = Rgba(1, 1, 1);
  all.outlinedColorChangeToAll = Rgba(0.23f, 0.29f, 0.42f);
  ThemeManager::OnThemSelectedChangeAllText.Invoke(all);
  for (const ThemedText* themed : {&score, &pause}) EXPECT_EQ(themed->label->color(), engine::Color::White());
  EXPECT_TRUE(score.localized->isOutlinedByTheme);
  EXPECT_EQ(score.localized->outlineColorByTheme, ToColor(all.outlinedColorChangeToAll));

  // Shown again it listens once, not twice; destroyed it listens no more.
  pause.label->gameObject()->SetActive(true);
  // Two texts make two listeners; a second subscription on being shown again would make this 3.
  // Destroying one text must then remove it from both events, the one for all texts and the one
  // for single records.
  EXPECT_EQ(ThemeManager::OnThemSelectedChangeAllText.Count(), 2u);
  engine::GameObject::DestroyImmediate(pause.label->gameObject());
  EXPECT_EQ(ThemeManager::OnThemSelectedChangeAllText.Count(), 1u);
  EXPECT_EQ(ThemeManager::OnThemSelectedChangeText.Count(), 1u);
}

// The x of the target tells which point was used: 0 is the default, 1 and 3 are both listed for
// Winter, 2 is Beach. Winter must give 1, so the first match wins, and Spring is not listed, so it
// falls back to 0. The repeated Winter shows that the target also returns from the default point.
TEST_F(ThemedComponentsTest, ObjectMovesToThePointListedForTheSelectedTheme) {
  LoadBuiltInCatalogue(*host);
  // Points share y and z, so x alone identifies them.
  auto point = [](const char* name, float x) {
    auto* go = engine::GameObject::Create(name);
    go->transform().SetPosition({x, 1, 0});
    return engine::Ref<engine::Transform>(&go->transform());
  };
  auto* holder = engine::GameObject::Create("Holder");
  auto* target = engine::GameObject::Create("Target");
  auto* mover = holder->AddComponent<TransformPositionByTheme>();
  mover->target = engine::Ref<engine::Transform>(&target->transform());
  mover->defaultReference = point("Default", 0);
  mover->positionByThemes = {
      {"Winter", point("Winter first", 1)}, {"Beach", point("Beach", 2)}, {"Winter", point("Winter second", 3)}};
  struct Case {
    std::string theme;
    float x;
  };
  const Case cases[] = {{"Winter", 1}, {"Beach", 2}, {"Spring", 0}, {"Winter", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.theme);
    // The target has to move during the call itself, as no step follows before the check.
    ThemeManager::InvokeActionThemeSelected(ThemeManager::GetThemeItemData(c.theme));
    EXPECT_EQ(target->transform().position().x, c.x);
  }

  // The theme screen closed: back to the point of the current theme.
  ThemeManager::SetCurrentTheme("Beach");
  mover->OnThemeScreenClosed();
  EXPECT_EQ(target->transform().position().x, 2);
  // With no points listed, the current theme Beach is no longer found and the default point at x 0
  // takes over.
  mover->positionByThemes.clear();
  mover->OnThemeScreenClosed();
  EXPECT_EQ(target->transform().position().x, 0);

  holder->SetActive(false);
  ThemeManager::InvokeActionThemeSelected(ThemeManager::GetThemeItemData("Winter"));
  EXPECT_EQ(target->transform().position().x, 0);
}

// With no theme stored, the arrival of the catalogue must not change the room. The key check adds
// that loading alone does not write a theme choice into the preferences.
TEST_F(ThemedComponentsTest, FreshInstallRoomKeepsTheDefaultPicture) {
  ThemeRoomBackground* room = nullptr;
  const auto tiles = MakeRoom(room);
  host->Step();
  LoadBuiltInCatalogue(*host);
  host->Step();
  EXPECT_EQ(room->picture(), ThemeRoomBackground::kDefaultPicture);
  ExpectTiles(tiles, ThemeRoomBackground::kDefaultPicture);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("currentTheme"));
}

// The room starts before the catalogue, so at first it can only show the default picture although
// Winter is already stored. It must be dressed in Winter by the time the load helper returns,
// without a call to SetCurrentTheme or a further step.
TEST_F(ThemedComponentsTest, RoomFollowsTheStoredThemeOnceTheCatalogueLoads) {
  engine::PlayerPrefs::SetString("currentTheme", "Winter");
  ThemeRoomBackground* room = nullptr;
  const auto tiles = MakeRoom(room);
  host->Step();
  ExpectTiles(tiles, ThemeRoomBackground::kDefaultPicture);
  LoadBuiltInCatalogue(*host);
  ExpectTiles(tiles, kWinterRoom);
}

// Spring and theme_lost both end on the default picture, but for different reasons and with
// different log lines: one has no picture of its own, the other names a picture that does not
// exist. Winter comes before each of them so that the fallback has something to replace.
TEST_F(ThemedComponentsTest, RoomRedressesWhenTheThemeChanges) {
  LoadBuiltInCatalogue(*host);
  // An update with a single item adds to the catalogue and does not replace it: Winter and Spring
  // are still found below.
  ThemeManager::UpdateListThemeData([] {
    ListThemeData update;
    ThemeItemData lost;
    lost.id = "theme_lost";
    lost.themeBackgroundTemplate = "Sprites/Themes/Lost/Background";
    update.listItems = {lost};
    return update;
  }());
  ThemeRoomBackground* room = nullptr;
  const auto tiles = MakeRoom(room);
  host->Step();
  struct Case {
    std::string theme;
    std::string picture;
    const char* logged;
  };
  const Case cases[] = {
      {"Winter", kWinterRoom, nullptr},
      {"Spring", ThemeRoomBackground::kDefaultPicture, "Theme Spring has no room picture of its own"},
      {"Winter", kWinterRoom, nullptr},
      {"theme_lost", ThemeRoomBackground::kDefaultPicture, "missing room picture \"Sprites/Themes/Lost/Background\""},
      {"Default", ThemeRoomBackground::kDefaultPicture, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.theme);
    // Cleared on every pass, so an expected message must come from this change of theme.
    host->log().Clear();
    ThemeManager::SetCurrentTheme(c.theme);
    ExpectTiles(tiles, c.picture);
    if (c.logged) {
      EXPECT_TRUE(host->log().Contains(c.logged));
    }
  }

  // A preview of a theme the catalogue lacks shows the default room, logged.
  ThemeManager::SetCurrentTheme("Winter");
  ThemeManager::OnChangeCurrentTheme.Invoke(false, "theme_unknown");
  ExpectTiles(tiles, ThemeRoomBackground::kDefaultPicture);
  EXPECT_TRUE(host->log().Contains("Theme theme_unknown is not in the catalogue"));
  // An empty id with true ends the preview. The current theme was Winter all along, so its picture
  // returns without being set again.
  ThemeManager::OnChangeCurrentTheme.Invoke(true, "");
  ExpectTiles(tiles, kWinterRoom);
}

// Goes through the real launch instead of a hand-built room, once with nothing stored and once
// with Winter stored.
TEST_F(ThemedComponentsTest, LaunchDressesTheMainSceneRoomInTheStoredTheme) {
  struct Case {
    const char* stored;
    std::string picture;
  };
  const Case cases[] = {{nullptr, ThemeRoomBackground::kDefaultPicture}, {"Winter", kWinterRoom}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "fresh install");
    // The order matters: relaunch, wipe the preferences, then store the theme, all before the
    // start scene loads. Otherwise a case could see the previous one's theme.
    Relaunch();
    engine::PlayerPrefs::DeleteAll();
    if (c.stored) engine::PlayerPrefs::SetString("currentTheme", c.stored);
    ASSERT_TRUE(host->LoadScene(kStartSceneName));
    ASSERT_TRUE(host->StepUntil([&] { return host->engine().scenes().activeSceneName() == "Main"; }, 600));
    // Gives the objects of the main scene a frame to start before they are looked up.
    host->Step();
    EXPECT_TRUE(ThemeManager::IsInitialized());
    engine::GameObject* background = engine::GameObject::Find("Background");
    ASSERT_NE(background, nullptr);
    auto* room = background->GetComponent<ThemeRoomBackground>();
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->picture(), c.picture);
    const auto tiles = background->GetComponentsInChildren<engine::SpriteRenderer>();
    // Without this check an empty list would let the loop below pass with nothing compared. Only
    // textures are checked, since these tiles are the scene's own and not the two cuts MakeRoom
    // makes.
    ASSERT_FALSE(tiles.empty());
    for (const auto* tile : tiles) EXPECT_EQ(tile->sprite->texture, c.picture);
    EXPECT_EQ(engine::PlayerPrefs::HasKey("currentTheme"), c.stored != nullptr);
  }
}

}  // namespace

namespace {

// The winter themes' snow is their main effect; other themes have none.
TEST_F(ThemedComponentsTest, WinterRoomsSnowInTheMenusAndNotInPlay) {
  LoadBuiltInCatalogue(*host);
  ThemeRoomBackground* room = nullptr;
  MakeRoom(room);
  host->Step();
  // The effect does not exist until a theme that has one is chosen; the change to Winter creates
  // it.
  EXPECT_FALSE(room->winterEffect);
  ThemeManager::SetCurrentTheme("Winter");
  ThemeEffect* effect = room->winterEffect.Get();
  ASSERT_NE(effect, nullptr);
  EXPECT_TRUE(effect->gameObject()->activeSelf());
  // Lets the new effect start before its parts are used and the state events reach it.
  host->Step();
  engine::GameObject* snow = effect->_mainEffect.Get()->gameObject();
  StatesManager::OnGameStateChanged.Invoke(StatesManager::GameState::Home);
  // Particles build up over time, so the count is read only after two seconds at Home.
  host->StepSeconds(2.0);
  EXPECT_TRUE(snow->activeInHierarchy());
  EXPECT_GT(snow->GetComponentsInChildren<engine::ParticleSystem>()[0]->particleCount(), 0);
  StatesManager::OnGameStateChanged.Invoke(StatesManager::GameState::Playing);
  EXPECT_FALSE(snow->activeInHierarchy());
  // Playing hid the snow while Winter stayed the theme. Leaving Winter switches off the effect's
  // own object, which is kept and not destroyed, as the check still reads it.
  ThemeManager::SetCurrentTheme("Default");
  EXPECT_FALSE(effect->gameObject()->activeSelf());
}

}  // namespace
