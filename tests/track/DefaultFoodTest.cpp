/*
 * Checks the default note theme: that its sprite lists name pictures present in the resources, at
 * the expected density, and that long notes stack their layers by one picture's height. Both tests
 * read the shared default theme and change nothing in it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/resources/Resources.h"
#include "platform/headless/HeadlessHost.h"
#include "track/NoteThemeSO.h"

namespace {

TEST(DefaultFood, EveryPictureIsADrawnFoodPictureAtItsPixelDensity) {
  platform::HeadlessHost host;
  const NoteThemeSO& theme = NoteThemeSO::Default();
  struct Case {
    const char* list;
    const std::vector<engine::SpritePtr>* sprites;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"short", &theme.ShortNoteSprites, {"ShortBrown", "ShortPink"}},
      {"heavy", &theme.HeavyShortNoteSprites, {"HeavyBrown", "HeavyPink"}},
      {"base", &theme.BaseLayerSprites, {"BaseLayerBrown", "BaseLayerPink"}},
      {"brown mid", &theme.BrownMidLayerSprites, {"MidLayerBrown"}},
      {"pink mid", &theme.PinkMidLayerSprites, {"MidLayerPink"}},
      {"top", &theme.TopLayerSprites, {"TopLayerBrown", "TopLayerPink"}},
      // Per lane colour: short, long, heavy, as the floor looks them up.
      {"broken",
       &theme.BrokenSprites,
       {"BrokenShortBrown", "BrokenLongBrown", "BrokenHeavyBrown", "BrokenShortPink", "BrokenLongPink",
        "BrokenHeavyPink"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    // The lists are compared by position, so order counts as well as content. Stopping on a size
    // mismatch also keeps the loop below from reading past the end of a shorter list.
    ASSERT_EQ(c.sprites->size(), c.names.size());
    for (std::size_t i = 0; i < c.names.size(); ++i) {
      const engine::SpritePtr& sprite = (*c.sprites)[i];
      ASSERT_NE(sprite, nullptr);
      EXPECT_EQ(sprite->texture, std::string(NoteThemeSO::kDefaultFoodFolder) + c.names[i]);
      // The sprite holds its path without an extension, so .png is added for the lookup.
      EXPECT_TRUE(engine::Resources::Exists(sprite->texture + ".png")) << sprite->texture;
      EXPECT_FLOAT_EQ(sprite->pixelsPerUnit, 200.0f);
    }
  }
}

TEST(DefaultFood, LongNoteLayersStackOnePictureApart) {
  const NoteThemeSO& theme = NoteThemeSO::Default();
  EXPECT_EQ(theme.midLayerMode, NoteThemeSO::MidLayerGenerateMode::StackingLayers);
  EXPECT_TRUE(theme.StackingLayersOverlap);
  // 64 picture pixels at 200 a unit: the count of layers then spans the note's length.
  EXPECT_FLOAT_EQ(theme.baseOffset, 64.0f / 200.0f);
}

}  // namespace
