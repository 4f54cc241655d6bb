#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/Executable.h"

namespace {

using testsupport::HeadlessRun;

const nlohmann::json kRich = {{"currency.Coin", 1000}};

std::vector<std::string> Names(const nlohmann::json& list, const char* key) {
  std::vector<std::string> out;
  for (const auto& e : list) out.push_back(e[key].get<std::string>());
  return out;
}

bool Has(const nlohmann::json& list, const std::string& name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

// One headless launch on a fresh folder of a player past the tutorials with three results, so the
// shop, skin and theme buttons are all on the home menu, and with today's daily reward already taken,
// so no daily popup stands between home and the shop. Touched at the given moments (pixels on
// 1080x1920).
HeadlessRun Play(const nlohmann::json& extraInts, double seconds, const std::vector<std::string>& args) {
  TempFolder dir;
  testsupport::WritePreferences(dir.path(),
                                testsupport::WithDailyRewardTaken(testsupport::PlayerPastTutorials(extraInts)));
  return testsupport::RunHeadless(DRAVONQUIL_EXE, dir.path(), seconds, args);
}

// Closes the new-songs popup the home menu shows on the first launch.
const std::vector<std::string> kHome = {"--tap", "990,281@3.5"};

std::vector<std::string> Then(std::vector<std::string> first, const std::vector<std::string>& more) {
  first.insert(first.end(), more.begin(), more.end());
  return first;
}

TEST(ShopRun, CoinsBuyACatThatIsWornAtOnceAndAFoodThatIsChosenAtOnce) {
  // The shop link opens the characters page; the yellow cat's coin button, the foods tab, the
  // candy's coin button, then close.
  const HeadlessRun run = Play(kRich, 9,
                               {"--deeplink", "Shop_Cat", "--tap", "908,1398@4", "--tap", "761,936@5", "--tap",
                                "709,1398@6", "--tap", "1000,59@7.5"});
  const auto& looks = run.report["looks"];
  EXPECT_EQ(looks["leftCat"], "Yellow_Cat") << run.report.dump();
  EXPECT_EQ(looks["food"], "Candy");
  EXPECT_TRUE(Has(looks["owned"]["cats"], "Yellow_Cat"));
  EXPECT_TRUE(Has(looks["owned"]["foods"], "Candy"));
  // 1000 less the cat's and the candy's prices, stored with the purchases.
  EXPECT_EQ(run.report["coins"], 300);
  const auto& ints = run.prefs["int"];
  EXPECT_EQ(ints["currency.Coin"], 300);
  EXPECT_EQ(ints["itemUnlocked.Yellow_Cat"], 1);
  EXPECT_EQ(ints["itemUnlocked.Candy"], 1);
  EXPECT_EQ(run.prefs["string"]["LeftCharacter"], "Yellow_Cat");
  EXPECT_EQ(run.prefs["string"]["currentFood"], "Candy");
  // The first visit switches the shop once and remembers it.
  EXPECT_EQ(ints["shop_auto_switch"], 1);
  // Closing goes back to the home menu.
  const auto screens = Names(run.report["screens"], "screen");
  const auto shop = std::find(screens.begin(), screens.end(), "ShopScreen");
  ASSERT_TRUE(shop != screens.end() && shop + 1 != screens.end()) << run.report.dump();
  EXPECT_EQ(*(shop + 1), "HomeMenu");
}

TEST(ShopRun, WithoutEnoughCoinsNothingIsBoughtAndTheCoinsStay) {
  const HeadlessRun run = Play({{"currency.Coin", 50}}, 7, {"--deeplink", "Shop_Cat", "--tap", "908,1398@4"});
  const auto& looks = run.report["looks"];
  EXPECT_NE(looks["leftCat"], "Yellow_Cat") << run.report.dump();
  EXPECT_FALSE(Has(looks["owned"]["cats"], "Yellow_Cat"));
  EXPECT_EQ(run.report["coins"], 50);
  EXPECT_FALSE(run.prefs["int"].contains("itemUnlocked.Yellow_Cat"));
}

TEST(ShopRun, TheThemeScreenPreviewsALockedRoomAndLeavesTheRoomInUse) {
  // Themes button, then the snowy room's cell, then back.
  const HeadlessRun run =
      Play(kRich, 8, Then(kHome, {"--tap", "124,910@4.5", "--tap", "829,1121@5.5", "--tap", "98,96@6.5"}));
  const auto states = Names(run.report["stateTimes"], "state");
  ASSERT_TRUE(std::find(states.begin(), states.end(), "Theme") != states.end()) << run.report.dump();
  const auto screens = Names(run.report["screens"], "screen");
  EXPECT_TRUE(std::find(screens.begin(), screens.end(), "ThemeScreen") != screens.end());
  EXPECT_EQ(screens.back(), "HomeMenu") << run.report.dump();
  EXPECT_EQ(run.report["looks"]["theme"], "Default");
  EXPECT_FALSE(Has(run.report["looks"]["owned"]["themes"], "Winter"));
}

TEST(ShopRun, TheSkinScreenDressesOneSideFromTheOwnedCatsAndStoresIt) {
  // Skins button, the yellow cat on the left panel, then OK.
  const HeadlessRun run = Play({{"currency.Coin", 1000}, {"itemUnlocked.Yellow_Cat", 1}}, 8,
                               Then(kHome, {"--tap", "955,666@4.5", "--tap", "173,916@5.5", "--tap", "455,1573@6.2"}));
  const auto& looks = run.report["looks"];
  EXPECT_EQ(looks["leftCat"], "Yellow_Cat") << run.report.dump();
  EXPECT_EQ(looks["rightCat"], "White_Cat");
  EXPECT_EQ(run.prefs["string"]["LeftCharacter"], "Yellow_Cat");
  const auto screens = Names(run.report["screens"], "screen");
  EXPECT_TRUE(std::find(screens.begin(), screens.end(), "SkinSelectScreen") != screens.end());
  EXPECT_EQ(screens.back(), "HomeMenu") << run.report.dump();
}

}  // namespace
