/*
 * Checks the debug panels that show one piece of information and copy it to the clipboard when
 * clicked. Panel builds one of a given kind and steps a frame so it can fill itself, and Shown and
 * Copy then read the two results apart, because the label and the copied text differ for some
 * kinds. Whatever a panel reads when it starts, such as the device id or the variant, has to be
 * set before it is built.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/services/AdNetworkService.h"
#include "engine/services/DeviceInfo.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "services/AdsManager.h"
#include "shell/AppOpenAdController.h"
#include "support/FakeRemoteConfig.h"
#include "support/GameTest.h"
#include "support/UiTestKit.h"
#include "ui/DebugInformation.h"

namespace {

class DebugInformationTest : public testsupport::GameTest {
 protected:
  // The canvas is made on first use and shared by the panels of one test. The step lets the panel
  // start and fill its label before it is read.
  DebugInformation* Panel(DebugInformationKind kind) {
    if (!canvas) canvas = uitest::MakeCanvas();
    DebugInformation* panel = BuildDebugInformation(canvas->gameObject(), kind, 900);
    host->Step();
    return panel;
  }
  static std::string Shown(const DebugInformation* panel) { return panel->label.Get()->text(); }
  // Copies through the panel's own button, as a tap would.
  static std::string Copy(DebugInformation* panel) {
    // The marker tells a click that copied nothing from one that copied an empty text, which the
    // impression panel does before its first impression.
    engine::Application::SetClipboard("untouched");
    panel->GetComponent<engine::Button>()->onClick.Invoke();
    return engine::Application::clipboard();
  }

  engine::Canvas* canvas = nullptr;
  testsupport::FakeRemoteConfig remote;
};

TEST_F(DebugInformationTest, TheDevicePanelShowsAndCopiesTheDeviceId) {
  engine::DeviceInfo::SetUniqueIdentifier("0123456789abcdef0123456789abcdef");
  DebugInformation* panel = Panel(DebugInformationKind::Device);
  EXPECT_EQ(Shown(panel), "0123456789abcdef0123456789abcdef");
  EXPECT_EQ(Copy(panel), "0123456789abcdef0123456789abcdef");
}

TEST_F(DebugInformationTest, TheVariantPanelNamesTheVariantOrSaysThereIsNone) {
  // An empty variant name counts as no test running. The panel then copies the same words it
  // shows.
  ASSERT_TRUE(testsupport::ServeRemote(*host, remote, {{"variant_name", ""}}));
  DebugInformation* none = Panel(DebugInformationKind::Variant);
  EXPECT_EQ(Shown(none), "No AB Test");
  EXPECT_EQ(Copy(none), "No AB Test");
  // Changed in the served values after the first panel was built, so a second panel is made to
  // read it.
  remote.remote["variant_name"] = "hard_start_b";
  DebugInformation* named = Panel(DebugInformationKind::Variant);
  EXPECT_EQ(Shown(named), "hard_start_b");
}

// The label keeps its invitation whether or not a response is stored, so the copy is the way to
// see the data. Without a response the copy says so instead of being empty.
TEST_F(DebugInformationTest, TheOpenAdPanelInvitesATapAndCopiesTheStoredResponse) {
  DebugInformation* before = Panel(DebugInformationKind::OpenAds);
  EXPECT_EQ(Shown(before), "Tap to copy information");
  EXPECT_EQ(Copy(before), "No open ad data");
  engine::PlayerPrefs::SetString(AppOpenAdController::OPEN_AD_DATA, R"({"adUnit":"app_open"})");
  DebugInformation* after = Panel(DebugInformationKind::OpenAds);
  EXPECT_EQ(Shown(after), "Tap to copy information");
  EXPECT_EQ(Copy(after), R"({"adUnit":"app_open"})");
}

TEST_F(DebugInformationTest, TheImpressionPanelFollowsImpressionsWhileEnabled) {
  DebugInformation* panel = Panel(DebugInformationKind::Ads);
  // With no impression yet the label says None while the text to copy stays empty.
  EXPECT_EQ(Shown(panel), "None");
  EXPECT_EQ(Copy(panel), "");

  engine::AdImpression first;
  first.adNetwork = "network_a";
  first.instanceName = "interstitial_7";
  first.revenue = 0.012;
  AdsManager::OnImpressionDataUpdate.Invoke(first);
  EXPECT_EQ(Shown(panel), "network_a : interstitial_7");
  // The copy is the whole record, not the short label.
  EXPECT_EQ(Copy(panel), first.ToJson());

  // A switched-off panel must stop following. The second impression differs in its instance name,
  // so a panel still listening would show banner_2.
  panel->gameObject()->SetActive(false);
  engine::AdImpression second = first;
  second.instanceName = "banner_2";
  AdsManager::OnImpressionDataUpdate.Invoke(second);
  EXPECT_EQ(Shown(panel), "network_a : interstitial_7");
}

TEST_F(DebugInformationTest, AnImpressionAlreadyKnownIsShownWhenThePanelStarts) {
  engine::AdImpression known;
  known.adNetwork = "network_b";
  known.instanceName = "rewarded_1";
  // Set before the panel exists, so no event will bring it. The panel has to pick it up from the
  // stored record when it starts.
  AdsManager::ImpressionData = known;
  DebugInformation* panel = Panel(DebugInformationKind::Ads);
  EXPECT_EQ(Shown(panel), "network_b : rewarded_1");
  EXPECT_EQ(panel->information, known.ToJson());
}

TEST_F(DebugInformationTest, ThePanelGrowsWithItsText) {
  DebugInformation* panel = Panel(DebugInformationKind::Device);
  auto* rect = panel->gameObject()->GetTransform<engine::RectTransform>();
  panel->SetInformation("short");
  const float oneLine = rect->rect().height;
  // Two runs of 400 letters can't fit on one line, and the space between them gives the text a
  // place to wrap. The height is read right after each call, with no frame in between.
  panel->SetInformation(std::string(400, 'x') + " " + std::string(400, 'y'));
  EXPECT_GT(rect->rect().height, oneLine);
}

// The view brings its own rectangle and text object. Attaching has to fill that text and make the
// view clickable, since Copy looks for a button on the panel's object and none was added here.
TEST_F(DebugInformationTest, AViewBuiltElsewhereBecomesACopyingPanel) {
  engine::DeviceInfo::SetUniqueIdentifier("fedcba9876543210fedcba9876543210");
  auto* canvasObject = uitest::MakeCanvas()->gameObject();
  auto* view = uitest::MakeRect("Device Id", canvasObject, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {900, 120});
  auto* value = uitest::MakeRect("Value", view->gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
  auto* text = value->gameObject()->AddComponent<engine::Text>();
  DebugInformation* panel = AttachDebugInformation(view->gameObject(), DebugInformationKind::Device, text);
  host->Step();
  EXPECT_EQ(text->text(), "fedcba9876543210fedcba9876543210");
  EXPECT_EQ(Copy(panel), "fedcba9876543210fedcba9876543210");
}

}  // namespace
