/*
 * Builds two tester panels on a canvas, runs frames, presses their buttons through the tap helper
 * and reads the outcome back from the widgets. The stored inputs and the sound manager are set up
 * before the panel that shows them is built. Both tests attach the renderer first, because they
 * end in a screenshot that must reopen as a picture.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "events/screens/TestAddressableAssets.h"
#include "support/GameTest.h"
#include "support/Screenshot.h"
#include "support/UiTestKit.h"
#include "support/WorkerWait.h"
#include "ui/PopupTestKit.h"
#include "ui/SFXAudioSettings.h"
#include "ui/StateWidgets.h"

using engine::PlayerPrefs;

namespace {

// The testers' panels as their builders lay them out on a screen-sized canvas.
class TesterPanelsTest : public PopupGameTest {
 protected:
  engine::GameObject* Canvas() { return uitest::MakeCanvas(0.5f, 0, "Panels")->gameObject(); }

  // Writes the screen, and keeps a copy when asked to (the screenshots of the docs).
  void Shoot(const std::string& name) {
    TempFolder dir;
    // An ASSERT in a helper leaves the helper but not the calling test, so Shoot is the last step
    // of its callers.
    ASSERT_TRUE(host->Screenshot(dir / name));
    testsupport::Shot picture(dir / name);
    EXPECT_NE(picture.surface, nullptr);
    // An unset variable gives null and skips the copy; the result of the second write is not
    // checked.
    if (const char* keep = std::getenv("DRAVONQUIL_SCREENSHOT_DIR")) host->Screenshot(std::string(keep) + "/" + name);
  }
};

TEST_F(TesterPanelsTest, TheContentBundlePanelLoadsWithItsButtonAndShowsTheStoredInputs) {
  host->AttachRenderer();
  PlayerPrefs::SetString(TestAddressableAssets::KEY_URL, "events");
  PlayerPrefs::SetString(TestAddressableAssets::KEY_HASH, "abc");
  TestAddressableAssets* panel = TestAddressableAssets::Build(Canvas());
  host->Step(2);
  EXPECT_EQ(panel->urlInput->text(), "events");
  EXPECT_EQ(panel->hashInput->text(), "abc");
  // The test stores nothing for this input, so the field shows its default.
  EXPECT_EQ(panel->crcInput->text(), "0");
  panel->toggle->SetIsOn(true);
  TapOn(panel->gameObject(), "ButtonLoad");
  // No such file in the streaming folder.
  EXPECT_TRUE(testsupport::StepUntilWorkersDone(*host, [panel] { return panel->status->text() == "Failed"; }))
      << panel->status->text();
  Shoot("tester-content-bundle-panel.png");
}

TEST_F(TesterPanelsTest, TheSoundPanelHasARowPerMenuSoundAndPlayingOneSelectsIt) {
  host->AttachRenderer();
  GeneralSFXManager::Build();
  SFXAudioSettings* panel = SFXAudioSettings::Build(Canvas());
  host->Step(2);
  // Stops here on a wrong count, since rows 3, 4 and 5 are indexed below.
  ASSERT_EQ(panel->items.size(), 10u);
  EXPECT_EQ(panel->items[4]->varName->text(), "ShopAmbient");
  LoadSFXItemView* row = panel->items[4].Get();
  TapOn(row->gameObject(), "ButtonPlay");
  host->Step(2);
  auto colour = [](LoadSFXItemView* r) { return r->colorStates.front()->graphic->color(); };
  EXPECT_NE(colour(row), colour(panel->items[3].Get()));
  // Rows 3 and 5 are the neighbours of the played row 4; their equal colours show that the
  // highlight did not spread.
  EXPECT_EQ(colour(panel->items[3].Get()), colour(panel->items[5].Get()));
  Shoot("tester-sound-panel.png");
}

}  // namespace
