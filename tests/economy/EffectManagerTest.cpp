/*
 * Runs the currency flight overlay inside a stepped game and checks what a player would see and
 * hear. A test starts an effect with counting callbacks, steps frames until the completion
 * callback fires, then compares counter values, sound counts, the input blocker and the number of
 * icons still flying. Several tests run tables of cases against one overlay, so sound counts are
 * taken as differences and counters are reset per case. The last tests load the real start scene
 * and read pixels from a screenshot.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "economy/CurrencyManager.h"
#include "economy/effects/EffectManager.h"
#include "economy/effects/EffectTransition.h"
#include "economy/effects/TotalStarText.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/audio/AudioSource.h"
#include "engine/storage/Paths.h"
#include "engine/system/Random.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "shell/startup/GameScenes.h"
#include "support/GameTest.h"
#include "support/TempFolder.h"
#include "support/UiTestKit.h"
#include "ui/PopupWidgets.h"
#include "ui/audio/SoundManager.h"
#include "ui/localization/LocalizedText.h"

namespace {

using engine::Vector2;
using Icon = EffectManager::EffectIcon;

// Shared stage for the overlay tests: a canvas with a source and a target rectangle, plus the
// sound manager and the overlay. Tests use these through raw pointers that are filled anew in
// SetUp and that the fixture does not delete.
class EffectManagerTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    // The assets path goes in before the base SetUp, so it is already in force while that runs.
    // The macro must expand to a string literal, because it is joined to "/assets" at compile
    // time.
    engine::Paths::SetAssetsPath(DRAVONQUIL_SOURCE_DIR "/assets");
    GameTest::SetUp();
    // A fixed seed makes random choices repeat from run to run, so checks on positions and pixels
    // do not vary.
    engine::Random::SetSeed(7);
    sounds = SoundManager::Build();
    effects = EffectManager::Create();
    screen = uitest::MakeCanvas(0.5f, 0, "Screen");
    from = uitest::MakeRect("Source", screen->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -200}, {100, 100});
    to = uitest::MakeRect("Target", screen->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 700}, {100, 100});
    // One frame passes before the test body starts, so the objects just built have been through an
    // update when the first effect launches.
    host->Step();
  }
  // The path is set through a static call and would outlive this fixture. It is replaced after the
  // base teardown, so shutdown still runs with the same path as the test.
  void TearDown() override {
    GameTest::TearDown();
    engine::Paths::SetAssetsPath("");
  }

  engine::AudioSource& Ui() { return *sounds->audioSource.Get(); }
  // Uses the hierarchy state and not the object's own flag, so a blocker under an inactive parent
  // counts as not shown.
  bool BlockerShown() const { return effects->background.Get()->activeInHierarchy(); }

  // The values the counter was set to, in order, from its "SetValue:" lines.
  std::vector<int> ShownValues() const {
    // Reads every line the log still holds, so a test must clear the log just before the stretch
    // it wants to measure. A line "SetValue:104" gives 104; lines that do not start with the
    // prefix are skipped.
    std::vector<int> values;
    const std::string prefix = "SetValue:";
    for (const auto& line : host->log().lines()) {
      if (line.text.rfind(prefix, 0) == 0) values.push_back(std::stoi(line.text.substr(prefix.size())));
    }
    return values;
  }

  // A home counter that only shows what it is told, as the result view's coin display does.
  CurrencyManager* MakeHomeCounter() {
    auto* rect =
        uitest::MakeRect("HomeCoins", screen->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {-300, 800}, {300, 100});
    auto* counter = rect->gameObject()->AddComponent<CurrencyManager>();
    // With the component disabled, the counter changes through direct SetValue calls, which the
    // coin test relies on to see one value per landing.
    counter->SetEnabled(false);
    return counter;
  }

  SoundManager* sounds = nullptr;
  EffectManager* effects = nullptr;
  engine::Canvas* screen = nullptr;
  engine::RectTransform* from = nullptr;
  engine::RectTransform* to = nullptr;
};

// Each landing adds amount / icons in whole numbers, and the last one also brings the remainder so
// the total is exact. The expected lists, the completion count and the sounds all follow from
// that.
TEST_F(EffectManagerTest, CoinFlightsCountUpPerArrivalAndEndOnTheExactTotal) {
  struct Case {
    const char* name;
    bool resultScreen;
    int current;
    int amount;
    int icons;
    std::vector<int> shown;
  };
  // For 12 over 5 icons each coin is worth 12 / 5 = 2, giving 102, 104, 106, 108, and the last
  // jumps to 112. For 3 over 5 the share is 0, so four landings show 0 and the fifth shows 3. For
  // 23 over 10 nine coins reach 68 and the tenth adds 5 to make 73.
  const Case cases[] = {
      {"home, 12 over 5", false, 100, 12, 5, {102, 104, 106, 108, 112}},
      {"home, fewer coins than icons", false, 0, 3, 5, {0, 0, 0, 0, 3}},
      {"result, 23 over 10", true, 50, 23, 10, {52, 54, 56, 58, 60, 62, 64, 66, 68, 73}},
      {"result, one coin", true, 0, 4, 1, {4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CurrencyManager* counter = c.resultScreen ? MakeHomeCounter() : effects->coinManager.Get();
    // The reference is set in both kinds of case, so a home case does not inherit a counter from
    // an earlier result case.
    effects->homeCoinCounter = engine::Ref<CurrencyManager>(c.resultScreen ? counter : nullptr);
    effects->coinEffectNumber = c.icons;
    int completions = 0;
    // The sound manager lives through all the cases, so its running count has to be compared with
    // the value from before this launch.
    const int shotsBefore = Ui().oneShotCount();
    if (c.resultScreen) {
      // The result view shows the old balance on the home counter before the coins fly.
      counter->SetValue(c.current);
      effects->ShowCollectCoinEffectInResultScreen(*from, c.current, c.amount, c.icons, [&] { ++completions; });
    } else {
      effects->ShowCollectCoinEffect(*from, c.current, c.amount, [&] { ++completions; });
    }
    // No frame has passed yet: launching must leave the old balance on display, since the money is
    // added as coins land.
    EXPECT_EQ(counter->CurrentValue(), c.current);
    // Drops the lines written while setting up, such as the old balance put on the result counter,
    // so that ShownValues starts with the first landing.
    host->log().Clear();
    ASSERT_TRUE(host->StepUntil([&] { return completions > 0; }, 600));
    EXPECT_EQ(ShownValues(), c.shown);
    EXPECT_EQ(counter->CurrentValue(), c.current + c.amount);
    // The start sound, then a pick-up per coin that lands.
    EXPECT_EQ(Ui().oneShotCount() - shotsBefore, 1 + c.icons);
    EXPECT_EQ(Ui().lastOneShotClip(), sounds->sfxPickup);
    EXPECT_EQ(effects->FlyingIconCount(), 0);
    // A further second gives a repeated completion the chance to show up, and leaves time for the
    // home counter to hide itself again.
    host->StepSeconds(1.0);
    EXPECT_EQ(completions, 1);
    if (!c.resultScreen) {
      EXPECT_FALSE(counter->gameObject()->activeSelf());
    }
  }
}

// An icon that is not the last calls update on landing, while the last one calls done after a
// delay instead. Three tokens therefore give two updates and one completion.
TEST_F(EffectManagerTest, TheLastArrivalCompletesAFifthOfASecondLaterAndTheOthersUpdate) {
  auto* starLabel = uitest::MakeImage("Stars", screen->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 800}, {80, 80})
                        ->gameObject()
                        ->AddComponent<TotalStarText>();
  effects->homeStarCounter = engine::Ref<TotalStarText>(starLabel);
  struct Case {
    const char* name;
    std::function<void(std::function<void()>, std::function<void()>)> start;
    int count;
    // Stars land silently; the others play their start sound and a pick-up per icon.
    int sounds;
  };
  // The four entry points take their arguments in different orders, so each lambda adapts one of
  // them to the same update and done pair. Three tokens are expected to make 1 + 3 = 4 sounds,
  // four blossoms 1 + 4 = 5.
  const Case cases[] = {
      {"tokens",
       [&](auto update, auto done) {
         effects->ShowCollectTokenEffect(*from, *to, sounds->sfxGetBonus, update, done, 3);
       },
       3, 4},
      {"blossoms",
       [&](auto update, auto done) { effects->ShowCollectEffect(*from, *to, update, done, 4, Icon::Blossom); }, 4, 5},
      {"coins", [&](auto update, auto done) { effects->ShowCollectEffect(*from, *to, update, done, 2, Icon::Coin); }, 2,
       3},
      {"stars", [&](auto update, auto done) { effects->ShowCollectStarEffectOnResultScreen(*from, update, done, 3); },
       3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int updates = 0;
    int completions = 0;
    double lastArrival = -1.0;
    double completedAt = -1.0;
    const int shotsBefore = Ui().oneShotCount();
    c.start([&] { ++updates; },
            [&] {
              ++completions;
              completedAt = engine::Time::time();
            });
    for (int frame = 0; frame < 600 && completions == 0; ++frame) {
      host->Step();
      // Takes the time of the first frame that ends with no icon in the air. This depends on the
      // count covering icons from launch on, because a zero before takeoff would be taken for the
      // last arrival.
      if (lastArrival < 0 && effects->FlyingIconCount() == 0) lastArrival = engine::Time::time();
    }
    EXPECT_EQ(updates, c.count - 1);
    ASSERT_EQ(completions, 1);
    // Both times are read at frame granularity, so the measured gap can be off by about a frame;
    // one and a half frames of slack allows for that.
    EXPECT_NEAR(completedAt - lastArrival, EffectManager::TIMEDELAY, 1.5 * host->deltaTime());
    EXPECT_EQ(Ui().oneShotCount() - shotsBefore, c.sounds);
    host->StepSeconds(1.0);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(updates, c.count - 1);
  }
}

TEST_F(EffectManagerTest, StarsStartFlyingHalfASecondAfterThePop) {
  // The source position is brought into the overlay's local space, because the star is a child of
  // the overlay and its localPosition is measured there.
  const Vector2 start = effects->transform().InverseTransformPoint(from->position()).xy();
  effects->ShowCollectStarEffectOnResultScreen(*from, nullptr, nullptr, 1);
  // Popped at 0.2 s; then still over the source until 0.7 s.
  host->StepSeconds(0.65);
  // The star is found as the overlay's last child, which holds because this test launches a single
  // icon. An effect that adds another child after it would break the lookup.
  engine::Transform* star = effects->transform().GetChild(effects->transform().childCount() - 1);
  const Vector2 popped = star->localPosition().xy();
  // The star may pop up to 50 units from the source on each axis; the extra 0.01 absorbs float
  // rounding.
  EXPECT_LE(std::abs(popped.x - start.x), 50.01f);
  EXPECT_LE(std::abs(popped.y - start.y), 50.01f);
  // Moves from 0.65 s to 0.85 s, past the 0.7 s takeoff, so the height must have changed.
  host->StepSeconds(0.2);
  EXPECT_NE(star->localPosition().xy().y, popped.y);
}

// With no icon there is no landing to trigger the callbacks, so done has to be called by the
// launch itself. No sound, update or blocker may come with it.
TEST_F(EffectManagerTest, ACountOfZeroFliesNothingAndCompletesAtOnce) {
  MakeHomeCounter();
  struct Case {
    const char* name;
    std::function<void(std::function<void()>, std::function<void()>)> start;
  };
  const Case cases[] = {
      {"home coins",
       [&](auto, auto done) {
         effects->coinEffectNumber = 0;
         effects->ShowCollectCoinEffect(*from, 10, 12, done);
       }},
      {"result coins", [&](auto, auto done) { effects->ShowCollectCoinEffectInResultScreen(*from, 10, 0, 0, done); }},
      {"stars", [&](auto update, auto done) { effects->ShowCollectStarEffectOnResultScreen(*from, update, done, 0); }},
      {"tokens", [&](auto update,
                     auto done) { effects->ShowCollectTokenEffect(*from, *to, sounds->sfxGetBonus, update, done, 0); }},
      {"collect", [&](auto update, auto done) { effects->ShowCollectEffect(*from, *to, update, done, 0, Icon::Coin); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int updates = 0;
    int completions = 0;
    const int shotsBefore = Ui().oneShotCount();
    // No frame is stepped between this call and the first checks, which is what proves that
    // completion happens inside the call.
    c.start([&] { ++updates; }, [&] { ++completions; });
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(effects->FlyingIconCount(), 0);
    EXPECT_FALSE(effects->IsBlocking());
    // Two seconds is longer than the completion delay, so a second, delayed done would be caught
    // here.
    host->StepSeconds(2.0);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(Ui().oneShotCount(), shotsBefore);
  }
}

TEST_F(EffectManagerTest, TheBlockerHoldsInputWhileIconsFlyAndLetsGoAfter) {
  int clicks = 0;
  // Anchors from 0 to 1 with no extra size stretch the button over the whole canvas, so a tap at
  // the chosen point hits it unless something lies above.
  auto* button = uitest::MakeImage("Button", screen->gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0})
                     ->gameObject()
                     ->AddComponent<engine::Button>();
  button->onClick.Add([&] { ++clicks; });
  const Vector2 point{540, 960};
  // This first tap proves the button can be reached without an effect running. Without it, the
  // zero clicks expected later could simply mean a missed button.
  host->Tap(point);
  ASSERT_EQ(clicks, 1);
  struct Case {
    const char* name;
    std::function<void(std::function<void()>)> start;
  };
  // In the overlapping case the single coin has no callback and done belongs to the six tokens.
  // The blocker must survive one flight ending while another is under way, and be gone once both
  // are over.
  const Case cases[] = {
      {"home coins", [&](auto done) { effects->ShowCollectCoinEffect(*from, 0, 10, done); }},
      {"tokens", [&](auto done) { effects->ShowCollectTokenEffect(*from, *to, nullptr, nullptr, done, 3); }},
      {"collect", [&](auto done) { effects->ShowCollectEffect(*from, *to, nullptr, done, 3, Icon::Blossom); }},
      {"overlapping",
       [&](auto done) {
         effects->ShowCollectEffect(*from, *to, nullptr, nullptr, 1, Icon::Coin);
         effects->ShowCollectTokenEffect(*from, *to, nullptr, nullptr, done, 6);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clicks = 0;
    bool done = false;
    c.start([&] { done = true; });
    EXPECT_TRUE(BlockerShown());
    host->StepSeconds(0.3);
    host->Tap(point);
    EXPECT_EQ(clicks, 0);
    ASSERT_TRUE(host->StepUntil([&] { return done; }, 600));
    // Checked with no extra wait after done, so the blocker has to be released by the time the
    // caller hears of completion and the next tap must get through.
    EXPECT_FALSE(BlockerShown());
    host->Tap(point);
    EXPECT_EQ(clicks, 1);
  }
  // Held by a caller, it stays until that caller lets go, flights or not.
  clicks = 0;
  effects->SetBackground(true);
  bool done = false;
  effects->ShowCollectEffect(
      *from, *to, nullptr, [&] { done = true; }, 1, Icon::Coin);
  ASSERT_TRUE(host->StepUntil([&] { return done; }, 600));
  host->Tap(point);
  EXPECT_EQ(clicks, 0);
  effects->SetBackground(false);
  host->Tap(point);
  EXPECT_EQ(clicks, 1);
  // The loading icon raises the blocker too, without any flight, and hiding it must release that
  // hold.
  effects->ShowLoading(true);
  EXPECT_TRUE(effects->iconLoading.Get()->activeSelf());
  EXPECT_TRUE(BlockerShown());
  effects->ShowLoading(false);
  EXPECT_FALSE(BlockerShown());
}

// The fade and the scaling run side by side with different lengths. The checks fall at 1.4 s (fade
// unfinished), 1.55 s (fade done, scale not), 1.95 s (still active) and 2.05 s (scale reached,
// object switched off).
TEST_F(EffectManagerTest, ZoomTransitionFadesOverOneAndAHalfSecondsAndScalesOverTwo) {
  struct Case {
    const char* name;
    bool in;
    float alpha;
    float scale;
  };
  const Case cases[] = {
      {"in", true, 1.0f, EffectTransition::kZoomInScale},
      {"out", false, 0.0f, EffectTransition::kZoomOutScale},
  };
  EffectTransition* transition = effects->effectTransition.Get();
  engine::Image* picture = transition->background.Get();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.in) {
      effects->TransitionSceneOn();
    } else {
      effects->TransitionSceneOff();
    }
    EXPECT_TRUE(transition->gameObject()->activeSelf());
    // The table holds end values, so the start is the opposite: "in" begins at alpha 0 and ends at
    // 1, "out" begins at 1 and ends at 0. The start value must be there before the first frame.
    EXPECT_NEAR(picture->alpha(), 1.0f - c.alpha, 1e-4);
    host->StepSeconds(1.4);
    EXPECT_GT(std::abs(picture->alpha() - c.alpha), 1e-4);
    host->StepSeconds(0.15);
    EXPECT_NEAR(picture->alpha(), c.alpha, 1e-4);
    EXPECT_GT(std::abs(picture->transform().localScale().x - c.scale), 1e-3);
    EXPECT_TRUE(transition->gameObject()->activeSelf());
    host->StepSeconds(0.4);
    EXPECT_TRUE(transition->gameObject()->activeSelf());
    host->StepSeconds(0.1);
    EXPECT_NEAR(picture->transform().localScale().x, c.scale, 1e-4);
    EXPECT_FALSE(transition->gameObject()->activeSelf());
  }
}

// A bump peaks after 0.1 s and is back after 0.2 s. The second bump begins at the first one's peak
// of 1.1, yet must settle at 1.0, so the size in mid-bump may not be taken as the size to return
// to.
TEST_F(EffectManagerTest, CounterBumpRestartsAndSettlesBackToItsSize) {
  engine::Transform& item = to->transform();
  effects->ZoomInOutItem(item, 1.1f);
  host->StepSeconds(0.1);
  EXPECT_NEAR(item.localScale().x, 1.1f, 0.02f);
  // A new bump takes over from the one running.
  effects->ZoomInOutItem(item, 1.3f);
  host->StepSeconds(0.1);
  EXPECT_NEAR(item.localScale().x, 1.3f, 0.02f);
  host->StepSeconds(0.1);
  EXPECT_NEAR(item.localScale().x, 1.0f, 1e-4);
}

TEST_F(EffectManagerTest, ASingleClaimWaitsOnRealTimeAndCompletesWithoutAnOverlayAtOnce) {
  bool done = false;
  EffectManager::ClaimCoinWithPosition(
      {200, 1500, 0}, [&] { done = true; }, 1.5f, 0.5f);
  // The call has returned but the flight has not begun, and input stays free during that wait.
  EXPECT_FALSE(effects->IsBlocking());
  // Game time stands still; the wait before the flight runs on real time.
  engine::Time::SetTimeScale(0.0f);
  host->StepSeconds(0.25);
  EXPECT_TRUE(effects->IsBlocking());
  engine::Time::SetTimeScale(1.0f);
  ASSERT_TRUE(host->StepUntil([&] { return done; }, 200));
  EXPECT_FALSE(effects->IsBlocking());

  // Destroying the overlay at once leaves the static claim call with no overlay to use. From here
  // on the effects pointer must not be used in this test.
  engine::GameObject::DestroyImmediate(effects->gameObject());
  bool alone = false;
  EffectManager::ClaimWithPosition(
      {0, 0, 0}, [&] { alone = true; }, 1.0f, 1.0f);
  // With no overlay the callback runs inside the call, so a caller waiting on it is not left
  // hanging.
  EXPECT_TRUE(alone);
}

TEST_F(EffectManagerTest, GemClaimFliesFiveGemsAndCompletesOnTheFifth) {
  int completions = 0;
  effects->ClaimPremiumWithPosition(from->position(), to->position(), &to->transform(), 25, [&] { ++completions; });
  // The label and its frame appear during the call, before any frame is stepped, and show the
  // whole amount of 25 however many gems fly.
  EXPECT_EQ(effects->textAddCurrency.Get()->text(), "+25");
  EXPECT_TRUE(effects->goFrameAddCurrency.Get()->activeSelf());
  ASSERT_TRUE(host->StepUntil([&] { return completions > 0; }, 600));
  EXPECT_FALSE(effects->IsBlocking());
  // The blocker is already down at completion, while the amount frame is given up to a second more
  // to disappear.
  host->StepSeconds(1.0);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(effects->goFrameAddCurrency.Get()->activeSelf());
}

using EffectManagerStartUpTest = testsupport::ShippedAssetsGameTest;

TEST_F(EffectManagerStartUpTest, TheSplashBuildsOneOverlayThatTheMainSceneKeeps) {
  ASSERT_TRUE(host->LoadScene(kStartSceneName));
  EffectManager* effects = EffectManager::instance.Get();
  ASSERT_NE(effects, nullptr);
  EXPECT_FALSE(effects->IsBlocking());
  // Calling Create when an overlay exists must hand back that same object and not build a second
  // one.
  EXPECT_EQ(EffectManager::Create(), effects);
  auto& scenes = host->engine().scenes();
  ASSERT_TRUE(host->StepUntil([&] { return scenes.activeSceneName() == "Main"; }, 1200));
  EXPECT_EQ(EffectManager::instance.Get(), effects);
  EXPECT_EQ(engine::GameObject::FindObjectsOfType<EffectManager>(true).size(), 1u);
}

// Counts the pixels near a colour in a box of the picture.
int PixelsNear(SDL_Surface* surface, int left, int top, int width, int height, Uint8 r, Uint8 g, Uint8 b) {
  int n = 0;
  for (int y = top; y < top + height; ++y) {
    for (int x = left; x < left + width; ++x) {
      // Steps by pitch, the row length in bytes, which may exceed width * 4. The surface must have
      // four bytes per pixel in R, G, B, A order, and the box must lie inside it.
      const Uint8* p = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4;
      // Blue gets a wider tolerance than red and green. For the gold 0xF5, 0xC0, 0x30 this accepts
      // red 206 to 255, green 153 to 231 and blue 0 to 107.
      n += std::abs(p[0] - r) < 40 && std::abs(p[1] - g) < 40 && std::abs(p[2] - b) < 60 ? 1 : 0;
    }
  }
  return n;
}

TEST_F(EffectManagerTest, CoinsInFlightDrawOverTheDimmedScreen) {
  host->AttachRenderer();
  // The room's wall behind the screen.
  uitest::MakeImage("Wall", screen->gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0}, engine::Color::FromRgb(0xFFE3C2))
      ->SetRaycastTarget(false);
  // The daily rewards, today's card on the left being claimed.
  engine::Image* panel = popupkit::Picture("Panel", screen->gameObject(), "UI/Popup", {0, -260}, {900, 700});
  // The box is one and a half times as high as the font size, so size 76 gets a height of 114.
  auto label = [](engine::GameObject* parent, Vector2 at, int size, const char* text) {
    LocalizedText* l = popupkit::Label("Label", parent, at, {360, size * 1.5f}, size, engine::Color::White(), true);
    l->Text()->SetOutlineColor(popupkit::kInk);
    l->Text()->SetOutlineWidth(5.0f);
    l->SetTextLocalized(text);
  };
  label(panel->gameObject(), {0, 270}, 76, "Daily Reward");
  engine::Transform* today = nullptr;
  const char* amounts[] = {"300", "500", "800"};
  // The cards sit at x = -260, 0 and 260; at 230 wide that leaves gaps of 30. The first pass also
  // stores the card the coins will fly from, so today is set before it is dereferenced below.
  for (int day = 0; day < 3; ++day) {
    engine::Image* card =
        popupkit::Picture("Day", panel->gameObject(), "UI/Panel", {-260.0f + day * 260, -20}, {230, 300});
    popupkit::Picture("Coins", card->gameObject(), day == 2 ? "UI/Icons/Gift" : "UI/Icons/Coin", {0, 20}, {130, 130});
    LocalizedText* amount =
        popupkit::Label("Amount", card->gameObject(), {0, -95}, {200, 60}, 46, popupkit::kInk, true);
    amount->SetTextLocalized(amounts[day]);
    if (day == 0) today = &card->transform();
  }
  engine::Image* claim = popupkit::Picture("Claim", panel->gameObject(), "UI/ButtonPrimary", {0, -250}, {420, 140});
  label(claim->gameObject(), {0, 6}, 56, "Claim");
  // Twelve coins for 300 are worth 25 each, so the counter climbs from 1250 in steps of 25.
  effects->coinEffectNumber = 12;
  effects->ShowCollectCoinEffect(*today, 1250, 300, nullptr);
  // Some coins still burst around the card, some on their way up, the first ones landed.
  host->StepSeconds(0.93);
  TempFolder dir;
  const std::string shot = dir / "reward-coins.png";
  ASSERT_TRUE(host->Screenshot(shot));
  // When the variable is set, a copy goes to that folder for viewing. No frame passes in between,
  // and the result is not asserted, so a failed copy does not fail the test.
  if (const char* keep = std::getenv("DRAVONQUIL_SCREENSHOT_DIR")) {
    host->Screenshot(std::string(keep) + "/reward-coins.png");
  }
  SDL_Surface* loaded = IMG_Load(shot.c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  // The loaded file may have another pixel layout. RGBA32 fixes the byte order as R, G, B, A on
  // every platform, which PixelsNear and the corner check below depend on.
  SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  // Coin gold between the claim button and the counter, and on the counter itself.
  EXPECT_GT(PixelsNear(picture, 0, 200, 1080, 1000, 0xF5, 0xC0, 0x30), 2000);
  // This box covers x 560 to 1059 and y 40 to 279 and partly overlaps the one above, so gold in
  // the shared rows counts towards both.
  EXPECT_GT(PixelsNear(picture, 560, 40, 500, 240, 0xF5, 0xC0, 0x30), 500);
  // The wall behind is dimmed by the blocker.
  const Uint8* corner = static_cast<const Uint8*>(picture->pixels) + 20 * picture->pitch + 20 * 4;
  // The pixel at (20, 20) lies outside the popup and shows the wall, whose own red is 0xFF. A
  // value under 0xE0 is therefore possible only with something darker drawn over it.
  EXPECT_LT(corner[0], 0xE0);
  SDL_FreeSurface(picture);
}

}  // namespace
