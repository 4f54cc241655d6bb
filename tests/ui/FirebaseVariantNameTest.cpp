/*
 * Checks the hidden switch that shows the name of the running test variant: ten taps on a button
 * flip a label and store the choice. Build puts the widget on a fresh canvas and runs one frame,
 * Tap fires the button's click event directly, and Stored reads the saved value. The label's text
 * comes from the remote configuration, independently of whether it is shown.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "support/FakeRemoteConfig.h"
#include "support/GameTest.h"
#include "support/UiTestKit.h"
#include "ui/FirebaseVariantName.h"

namespace {

class FirebaseVariantNameTest : public testsupport::GameTest {
 protected:
  FirebaseVariantName* Build() {
    auto* canvas = uitest::MakeCanvas();
    FirebaseVariantName* variant = FirebaseVariantName::Build(canvas->gameObject(), {0, 0});
    host->Step();
    return variant;
  }
  static bool LabelShown(const FirebaseVariantName* v) { return v->label.Get()->gameObject()->activeSelf(); }
  static void Tap(FirebaseVariantName* v, int times) {
    // No pointer and no frame is involved, so the count cannot depend on the time between taps.
    for (int i = 0; i < times; ++i) v->button.Get()->GetComponent<engine::Button>()->onClick.Invoke();
  }
  // The fallback -1 tells "nothing stored yet" from a stored 0, which means switched off.
  static int Stored() { return engine::PlayerPrefs::GetInt(FirebaseVariantName::KEY_SHOW_VARIANT_NAME, -1); }

  testsupport::FakeRemoteConfig remote;
};

TEST_F(FirebaseVariantNameTest, EveryTenthTapFlipsTheLabelAndStoresIt) {
  FirebaseVariantName* variant = Build();
  EXPECT_FALSE(LabelShown(variant));
  // Nine taps only raise the count to 9; the tenth flips the label, stores 1 and puts the count
  // back to 0, so the next flip needs ten more.
  Tap(variant, 9);
  EXPECT_FALSE(LabelShown(variant));
  EXPECT_EQ(Stored(), -1);
  EXPECT_EQ(variant->count, 9);
  Tap(variant, 1);
  EXPECT_TRUE(LabelShown(variant));
  EXPECT_EQ(Stored(), 1);
  EXPECT_EQ(variant->count, 0);
  Tap(variant, 9);
  EXPECT_TRUE(LabelShown(variant));
  Tap(variant, 1);
  EXPECT_FALSE(LabelShown(variant));
  EXPECT_EQ(Stored(), 0);
}

TEST_F(FirebaseVariantNameTest, TheStoredChoiceLastsAcrossLaunches) {
  Tap(Build(), 10);
  Relaunch();
  FirebaseVariantName* variant = Build();
  EXPECT_TRUE(variant->showVariantName);
  EXPECT_TRUE(LabelShown(variant));
}

TEST_F(FirebaseVariantNameTest, AnEnabledLabelStaysVisibleWhateverTheTapsSay) {
  auto* canvas = uitest::MakeCanvas();
  FirebaseVariantName* variant = FirebaseVariantName::Build(canvas->gameObject(), {0, 0});
  // Set before the first frame so that the widget's start already sees it.
  variant->isEnabled = true;
  host->Step();
  EXPECT_TRUE(LabelShown(variant));
  // Two rounds of ten switch the choice on and off again, yet the label stays because isEnabled
  // holds it visible.
  Tap(variant, 10);
  Tap(variant, 10);
  EXPECT_FALSE(variant->showVariantName);
  EXPECT_TRUE(LabelShown(variant));
}

TEST_F(FirebaseVariantNameTest, TheLabelNamesTheVariantOnceTheConfigurationIsReady) {
  FirebaseVariantName* variant = Build();
  Tap(variant, 10);
  // Before the remote values arrive the default is empty.
  EXPECT_EQ(variant->label.Get()->text(), "No AB test");
  // No tap follows: the text of the label already on screen has to change when the values arrive.
  ASSERT_TRUE(testsupport::ServeRemote(*host, remote, {{"variant_name", "cohort_c"}}));
  EXPECT_EQ(variant->label.Get()->text(), "cohort_c");
}

}  // namespace
