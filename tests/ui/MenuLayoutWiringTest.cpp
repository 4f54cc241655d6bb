/*
 * Checks that the menu, the HUD and the in-run screens are wired to the shared layout components:
 * canvas scale, banner offset, button equalizer and the area above the cats' heads. Most tests
 * call Build to assemble the HUD and the hub in code, then change one input, such as screen size,
 * banner or label width, and measure the resulting rectangles. The last test loads the shipped
 * scenes instead, because it needs the real camera and cats. Canvas scale and banner events are
 * process-wide, so one change reaches several objects at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/CurrencyManager.h"
#include "economy/ScoresManager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "run/CatCharacter.h"
#include "run/GameplaySceneManager.h"
#include "run/screens/GameplayHud.h"
#include "run/screens/GameplayUI.h"
#include "run/screens/NextSongScreen.h"
#include "run/screens/PauseScreen.h"
#include "run/screens/ResultScreen.h"
#include "run/screens/ResultViews.h"
#include "services/AdsManager.h"
#include "shell/StatesManager.h"
#include "shell/startup/GameScenes.h"
#include "support/GameTest.h"
#include "ui/AnimatedUI.h"
#include "ui/BackPressHandler.h"
#include "ui/PopupTestKit.h"
#include "ui/StarWidgets.h"
#include "ui/base/BannerLayout.h"
#include "ui/base/CanvasUtil.h"
#include "ui/base/ResponsiveLayout.h"
#include "ui/layout/BannerUIOverlay.h"
#include "ui/layout/FlexibleSizeUI.h"
#include "ui/layout/ResponsiveLayoutHome.h"
#include "ui/layout/UISizeEqualizer.h"
#include "ui/screens/CanvasMenuGameplay.h"
#include "ui/screens/MainMenuUI.h"

namespace {

// The main scene's hub with its home menu and screens, and the run's HUD, as the scene builds them.
class MenuLayoutWiringTest : public PopupGameTest {
 protected:
  // The order matters: the managers exist before the UI, the HUD is made before the hub because
  // the hub's Build takes it, and BuildScreens runs before the menu is fetched. Tests that change
  // the screen size or dpi do so before calling this.
  void Build() {
    CurrencyManager::Initialize();
    engine::GameObject::Create("BackPressHandler")->AddComponent<BackPressHandler>();
    auto* core = engine::GameObject::Create("Core");
    core->AddComponent<StatesManager>();
    core->AddComponent<ScoresManager>();
    hud = GameplayHud::Build().gameplayUI.Get();
    hub = CanvasMenuGameplay::Build(hud);
    hub->BuildScreens();
    menu = hub->MenuUI();
    host->Step();
  }

  // Returns null when the root is null or the path leads nowhere, so callers can assert with the
  // path in the message.
  static engine::RectTransform* RectOf(engine::GameObject* root, const std::string& path) {
    engine::Transform* t = root ? root->transform().Find(path) : nullptr;
    return t ? t->gameObject()->GetTransform<engine::RectTransform>() : nullptr;
  }

  // Raises the ads event directly, so the layout reacts as it would to a real banner without an ad
  // being loaded.
  static void RaiseBanner(bool visible) { AdsManager::OnBannerAdsShow->Invoke(visible, AdsManager::BANNER_SIZE); }

  GameplayUI* hud = nullptr;
  CanvasMenuGameplay* hub = nullptr;
  MainMenuUI* menu = nullptr;
};

TEST_F(MenuLayoutWiringTest, TheHubsCanvasScaleComesFromItsCanvasUtil) {
  struct Case {
    int width, height;
    float scale;
  };
  // The scale is canvas units per pixel against 1080x1920, and the larger of the two ratios wins.
  // 540x960 gives 2 both ways; 1200x1600 gives 1080/1200 = 0.9 and 1920/1600 = 1.2, hence 1.2.
  for (const Case& c : {Case{1080, 1920, 1.0f}, Case{540, 960, 2.0f}, Case{1200, 1600, 1.2f}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    host->SetScreenSize(c.width, c.height);
    Build();
    ASSERT_NE(hub->GetComponent<CanvasUtil>(), nullptr);
    EXPECT_NEAR(hub->GetCanvasScaleFactor(), c.scale, 1e-5f);
    // Finger movement is converted with the same process-wide factor.
    EXPECT_NEAR(CanvasUtil::scaleFactor, c.scale, 1e-5f);
    // The hub and HUD of this case are removed, and a frame passes, before the next Build makes a
    // new pair for another screen size.
    engine::GameObject::Destroy(hub->gameObject());
    engine::GameObject::Destroy(hud->gameObject());
    host->Step();
  }
}

TEST_F(MenuLayoutWiringTest, ABannerMovesTheMenuCountersAndTheHudsTopRowDownAndBack) {
  // 480 dpi: a 150-pixel banner, 150 canvas units on the reference screen, no notch.
  host->engine().screen().dpi = 480.0f;
  Build();
  const float offset = BannerLayout::ExtraOffsetTopOnBannerActive();
  // Asserted first because with an offset near zero the position checks below would pass even if
  // nothing moved.
  ASSERT_NEAR(offset, 150.0f, 1e-3f);
  engine::GameObject* menuRoot = menu->gameObject();
  engine::GameObject* hudRoot = hud->gameObject();
  struct Watched {
    engine::GameObject* root;
    std::string path;
  };
  // Kept as root and path, and looked up again at each check. The two menu counters sit two levels
  // down, inside the top bar of the top area; the HUD's elements are direct children of its root.
  const std::vector<Watched> watched = {
      {menuRoot, std::string(MainMenuUI::kTopAreaName) + "/" + MainMenuUI::kTopBarName + "/Coins"},
      {menuRoot, std::string(MainMenuUI::kTopAreaName) + "/" + MainMenuUI::kTopBarName + "/Stars"},
      {hudRoot, "Score"},
      {hudRoot, "PauseButton"},
      {hudRoot, "StarPill"},
      {hudRoot, "SongProgressionBar"},
      {hudRoot, "Lives"},
  };
  // Resting heights, in the same order as the watched list, since the loops below match the two by
  // index.
  std::vector<float> before;
  for (const Watched& w : watched) {
    engine::RectTransform* rect = RectOf(w.root, w.path);
    ASSERT_NE(rect, nullptr) << w.path;
    before.push_back(rect->position().y);
  }
  // The HUD's elements are off while no run shows; the banner reaches them when they come back.
  for (const auto& element : hud->gameplayUI) element->gameObject()->SetActive(true);
  engine::RectTransform* placeholder = RectOf(hub->gameObject(), "BannerPlaceholder");
  ASSERT_NE(placeholder, nullptr);
  EXPECT_FALSE(placeholder->gameObject()->activeSelf());

  RaiseBanner(true);
  // Canvas units on a reference-sized screen are pixels.
  for (std::size_t i = 0; i < watched.size(); ++i) {
    // The y axis points up, so moving down subtracts: an element at 1800 goes to 1650 with the
    // 150-unit offset.
    EXPECT_NEAR(RectOf(watched[i].root, watched[i].path)->position().y, before[i] - offset, 0.5f) << watched[i].path;
  }
  EXPECT_TRUE(placeholder->gameObject()->activeSelf());
  EXPECT_NEAR(placeholder->height(), BannerLayout::BannerHeight(), 1e-3f);

  // Hiding the banner must restore the noted heights exactly once, so a shift that added up or was
  // undone twice would show here.
  RaiseBanner(false);
  for (std::size_t i = 0; i < watched.size(); ++i) {
    EXPECT_NEAR(RectOf(watched[i].root, watched[i].path)->position().y, before[i], 0.5f) << watched[i].path;
  }
  EXPECT_FALSE(placeholder->gameObject()->activeSelf());
}

TEST_F(MenuLayoutWiringTest, ALabelNeedingMoreRoomWidensEveryEqualizedButtonOfItsScreen) {
  Build();
  struct Case {
    const char* screen;
    UISizeEqualizer* equalizer;
    engine::GameObject* root;
    std::vector<std::string> buttons;
  };
  // These three checks come before the case list because building the list already dereferences
  // the screens.
  ResultScreen* result = hub->Result();
  ASSERT_NE(result, nullptr);
  ASSERT_NE(hub->Pause(), nullptr);
  ASSERT_NE(NextSongScreen::instance.Get(), nullptr);
  const std::vector<Case> cases = {
      {"pause", hub->Pause()->uiSizeEqualizer.Get(), hub->Pause()->gameObject(), {"ButtonResume", "ButtonHome"}},
      {"result", result->sizeEqualizer.Get(), result->gameObject(), {"Next", "Replay", "Unlock"}},
      {"next song",
       NextSongScreen::instance->sizeEqualizer.Get(),
       NextSongScreen::instance->gameObject(),
       {"MoreSongs", "Skip"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    ASSERT_NE(c.equalizer, nullptr);
    std::vector<engine::RectTransform*> rects;
    std::vector<FlexibleSizeUI*> flexible;
    for (const std::string& name : c.buttons) {
      std::vector<engine::RectTransform*> found;
      // Searches the whole screen, inactive objects included, since the screens and their buttons
      // may be hidden. Exactly one match is required, so the name cannot pick out the wrong
      // object.
      for (auto* t : c.root->GetComponentsInChildren<engine::RectTransform>(true)) {
        if (t->name() == name) found.push_back(t);
      }
      ASSERT_EQ(found.size(), 1u) << name;
      rects.push_back(found[0]);
      flexible.push_back(found[0]->gameObject()->GetComponent<FlexibleSizeUI>());
      ASSERT_NE(flexible.back(), nullptr) << name;
    }
    // Equal sizes mean that the equalizer holds no further button that this test leaves
    // unmeasured.
    ASSERT_EQ(c.equalizer->equalizedObjects.size(), c.buttons.size());
    // Taken before the label grows, since the expected width is worked out from it.
    const float start = rects[0]->width();
    // A translation that needs a label 40 units wider than the first button has room for.
    FlexibleSizeUI* first = flexible[0];
    engine::RectTransform* label = first->modifier.Get();
    ASSERT_NE(label, nullptr);
    label->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, label->width() + 40.0f);
    // The equalizer measures labels it can see.
    for (engine::RectTransform* r = rects[0]; r; r = dynamic_cast<engine::RectTransform*>(r->parent()))
      r->gameObject()->SetActive(true);
    c.equalizer->ForceUpdate();
    for (int i = 0; i < 6; ++i) host->Step();
    for (std::size_t i = 0; i < rects.size(); ++i) {
      // Growth stops at the first button's maxSize. A start of 300 gives 340, but only 320 if that
      // is the maximum, and the other buttons must match that same width.
      EXPECT_NEAR(rects[i]->width(), std::min(start + 40.0f, first->maxSize), 0.5f) << c.buttons[i];
    }
  }
}

TEST_F(MenuLayoutWiringTest, TheResultDiscsLabelShines) {
  Build();
  // The result screen holds its disc through a more general type, so the cast doubles as a check
  // that the expected kind was built.
  auto* disc = dynamic_cast<VERAddDisc*>(hub->Result()->verCaseAddDisc.Get());
  ASSERT_NE(disc, nullptr);
  ShineFXImage* shine = disc->_shineHardLabel.Get();
  ASSERT_NE(shine, nullptr);
  // The two names show that the shine sits on the label inside the disc and not on the disc
  // itself.
  EXPECT_EQ(shine->gameObject()->name(), "Label");
  EXPECT_EQ(shine->transform().parent()->name(), "Disc");
}

class HomeLayoutInMainSceneTest : public testsupport::ShippedAssetsGameTest {};

TEST_F(HomeLayoutInMainSceneTest, TheHomeLayoutAndTheReviveOfferFollowTheCatsHead) {
  ASSERT_TRUE(host->LoadScene(kStartSceneName));
  // Reaching Main from the start scene takes many frames, so the test steps until it is active,
  // with a limit. The hub's instance is looked up only after that.
  ASSERT_TRUE(host->StepUntil([&] { return host->engine().scenes().activeSceneName() == "Main"; }, 600));
  host->Step();
  MainMenuUI* menu = CanvasMenuGameplay::instance.Get() ? CanvasMenuGameplay::instance->MenuUI() : nullptr;
  ASSERT_NE(menu, nullptr);
  ResponsiveLayoutHome* layout = menu->responsiveLayout.Get();
  ASSERT_NE(layout, nullptr);
  ASSERT_NE(layout->worldCamera.Get(), nullptr);
  ASSERT_NE(layout->catTop.Get(), nullptr);
  engine::GameObject* revive = engine::GameObject::Find("ReviveScreen");
  ASSERT_NE(revive, nullptr);
  engine::RectTransform* offer = nullptr;
  for (auto* t : revive->GetComponentsInChildren<engine::RectTransform>(true)) {
    if (t->name() == "CatTopArea") offer = t;
  }
  ASSERT_NE(offer, nullptr);
  engine::RectTransform* mid = nullptr;
  for (auto* t : menu->gameObject()->GetComponentsInChildren<engine::RectTransform>(true)) {
    if (t->name() == MainMenuUI::kMidAreaName) mid = t;
  }
  ASSERT_NE(mid, nullptr);
  const engine::Camera* camera = layout->worldCamera.Get();
  // Projects the head afresh on each call, so the same lambda gives the new height after the cat
  // has been moved.
  auto headOnScreen = [&] { return camera->WorldToScreenPoint(layout->catTop->position()).y; };
  // On the reference screen the offer keeps the place it was drawn for, just over the cats' ears.
  EXPECT_NEAR(offer->position().y, headOnScreen(), 0.5f);
  // Pins the height itself. The checks around it only compare with the head, and would still pass
  // if the camera or cats had shifted and the layout with them.
  EXPECT_NEAR(headOnScreen(), 850.0f, 6.0f);
  EXPECT_NEAR(mid->position().y, headOnScreen(), 0.5f);

  // The cats stand higher: once the scene says so, both follow.
  CatCharacter* cat = GameplaySceneManager::instance->GetCharacter(true);
  ASSERT_NE(cat, nullptr);
  const engine::Vector3 at = cat->transform().position();
  cat->transform().SetPosition({at.x, at.y + 1.0f, at.z});
  const float raised = headOnScreen();
  // The head starts at about 850, so passing 900 proves that it really moved. Otherwise the last
  // two checks could pass with a layout that had not followed.
  ASSERT_GT(raised, 900.0f);
  // No frame is stepped after the cat moves, so this call alone has to bring both areas to the new
  // height.
  ResponsiveLayout::UpdateLayout();
  EXPECT_NEAR(offer->position().y, raised, 0.5f);
  EXPECT_NEAR(mid->position().y, raised, 0.5f);
}

}  // namespace
