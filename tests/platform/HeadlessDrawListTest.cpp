#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Selectable.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/headless/HeadlessRenderer.h"
#include "support/ScratchFolder.h"
#include "support/UiTestKit.h"

namespace {

// A run that takes no picture skips the draw list, yet its UI answers taps as a drawn one does and
// a picture asked for at the end still shows the scene.
TEST(HeadlessDrawList, ARunWithoutPicturesSkipsTheListButKeepsTapsAndALateScreenshot) {
  for (const bool drawWithoutRenderer : {true, false}) {
    SCOPED_TRACE(drawWithoutRenderer ? "list built" : "list skipped");
    testsupport::ScratchFolder folder;
    platform::HeadlessHost::Options options;
    options.screenWidth = 200;
    options.screenHeight = 400;
    options.drawWithoutRenderer = drawWithoutRenderer;
    platform::HeadlessHost host(options);
    auto* canvas = uitest::MakeCanvas();
    // Placed by the canvas layout: the middle fifth of the screen's height.
    auto* button =
        uitest::MakeImage("button", canvas->gameObject(), {0, 0.4f}, {1, 0.6f}, {0, 0}, {0, 0}, engine::Color(1, 0, 0))
            ->gameObject()
            ->AddComponent<engine::Button>();
    int clicks = 0;
    button->onClick += [&] { ++clicks; };
    host.Step(2);
    EXPECT_EQ(engine::Renderer::Instance().lastFrame().items.empty(), !drawWithoutRenderer);
    host.Tap({100, 200});
    host.Tap({100, 20});
    EXPECT_EQ(clicks, 1);
    ASSERT_TRUE(host.Screenshot(folder.Join("shot.png")));
    EXPECT_GT(host.renderer()->PixelAt(100, 200).r, 0.8f) << "the button is in the picture";
    EXPECT_LT(host.renderer()->PixelAt(100, 20).r, 0.1f);
  }
}

}  // namespace
