/*
 * Follows a skeleton from JSON text to drawn quads. Fixture files are parsed into shared data, a
 * Skeleton holds the pose made from that data, and an animation state or a SkeletonAnimation
 * component moves the pose. World transforms are derived from the local values on request, so the
 * tests that pose a skeleton by hand call UpdateWorldTransform before they read world positions or
 * build quads. Asynchronous parses finish only while a headless host is stepped, so those tests
 * drive frames until the requests are done. The last test checks the attachment lookup of a skin
 * on its own.
 */
#include <gtest/gtest.h>

#include "support/WorkerWait.h"

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonData.h"
#include "engine/anim/SkeletonDataLoader.h"
#include "engine/io/Files.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "platform/headless/HeadlessHost.h"

using engine::Skeleton;
using engine::SkeletonData;
using engine::Vector2;

namespace {

// A file that can't be read is recorded as a test failure, and an empty text is returned so that
// the caller can carry on and fail in its own checks.
std::string Fixture(const std::string& name) {
  auto text = engine::Files::ReadText(std::string(DRAVONQUIL_SOURCE_DIR) + "/tests/fixtures/anim/" + name);
  EXPECT_TRUE(text) << name;
  return text.value_or("");
}

// Parsed on the first call and shared by the tests after it. Whatever a test changes belongs to
// the Skeleton it builds, not to this data.
engine::SkeletonDataPtr Cat() {
  static engine::SkeletonDataPtr data = SkeletonData::ParseQuiet(Fixture("cat.json"), "cat.json").data;
  return data;
}

// The small tolerance absorbs the rounding that comes from rotating points in float.
void ExpectNear(Vector2 a, Vector2 b) {
  EXPECT_NEAR(a.x, b.x, 1e-3f);
  EXPECT_NEAR(a.y, b.y, 1e-3f);
}

TEST(SkeletonData, ReadsBonesSlotsSkinsEventsAndAnimations) {
  auto result = SkeletonData::ParseQuiet(Fixture("cat.json"), "cat.json");
  ASSERT_TRUE(result) << result.error;
  EXPECT_TRUE(result.warnings.empty());
  const SkeletonData& d = *result.data;
  EXPECT_EQ(d.name, "cat");
  EXPECT_EQ(d.bones.size(), 4u);
  EXPECT_EQ(d.FindBone("tail")->parent, d.FindBoneIndex("body"));
  EXPECT_EQ(d.SkinNames(), (std::vector<std::string>{"default", "White_Cat", "Brown_Cat"}));
  EXPECT_EQ(d.defaultSkin, 0);
  EXPECT_EQ(d.events.size(), 2u);
  struct Case {
    const char* animation;
    float duration;
  };
  for (const Case& c :
       {Case{"idle", 1.0f}, Case{"eat", 0.5f}, Case{"wag", 0.4f}, Case{"blink", 0.2f}, Case{"missing", 0.0f}}) {
    EXPECT_FLOAT_EQ(d.AnimationDuration(c.animation), c.duration) << c.animation;
  }
}

// "[1, 2]" and "null" are valid JSON but not objects, so they must be refused for their shape and
// not for their syntax. The file cut in half stands for a truncated read.
TEST(SkeletonData, BadTextGivesAnErrorAndNoData) {
  std::string whole = Fixture("cat.json");
  for (const std::string& text : {std::string(), std::string("{"), std::string("[1, 2]"), std::string("null"),
                                  whole.substr(0, whole.size() / 2)}) {
    platform::HeadlessHost host;
    auto result = SkeletonData::Parse(text, "bad.json");
    EXPECT_FALSE(result);
    EXPECT_FALSE(result.error.empty());
    EXPECT_TRUE(host.log().Contains(engine::Log::Level::Error, "bad.json"));
  }
  auto missing = SkeletonData::Load("/nonexistent/cat.json");
  EXPECT_FALSE(missing);
}

// A broken entry costs only itself: the parse succeeds, the bad parts are dropped with warnings,
// and the parts around them stay usable.
TEST(SkeletonData, UnknownBonesSlotsAndEventsAreLoggedAndSkipped) {
  platform::HeadlessHost host;
  auto result = SkeletonData::Parse(Fixture("broken.json"), "broken.json");
  ASSERT_TRUE(result);
  const SkeletonData& d = *result.data;
  EXPECT_EQ(d.bones.size(), 1u);  // arm (unknown parent), leg (bad position) and the nameless bone go
  EXPECT_EQ(d.slots.size(), 1u);
  EXPECT_EQ(d.skins[0].attachments.size(), 1u);
  const auto* walk = d.FindAnimation("walk");
  ASSERT_NE(walk, nullptr);
  // Timelines and events that name something unknown are dropped from the animation, while the
  // animation itself is kept.
  EXPECT_EQ(walk->bones.size(), 1u);
  EXPECT_TRUE(walk->attachments.empty());
  EXPECT_EQ(walk->events.size(), 1u);
  EXPECT_FLOAT_EQ(d.AnimationDuration("garbled"), 0.0f);
  for (const char* fragment : {"unknown parent 'shoulder'", "unknown bone 'wing'", "unknown slot 'hat'",
                               "unknown event 'explode'", "'v' is not a number", "unknown bone timeline 'spin'"}) {
    EXPECT_TRUE(host.log().Contains(engine::Log::Level::Warning, fragment)) << fragment;
  }

  // What is left still plays and draws.
  Skeleton skeleton(result.data);
  engine::AnimationState state(result.data);
  ASSERT_TRUE(state.SetAnimation(0, "walk", true));
  // The order matters: Update moves the track time, Apply writes the pose into the bones' local
  // values, and UpdateWorldTransform turns those into the world rotation that is read next.
  state.Update(0.5f);
  state.Apply(skeleton);
  skeleton.UpdateWorldTransform();
  EXPECT_NEAR(skeleton.FindBone("root")->worldRotation(), 45.0f, 1e-3f);
  std::vector<engine::AttachmentQuad> quads;
  skeleton.BuildQuads(quads);
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0].texture, "broken/body.png");
}

// Both a good and a bad text give a request object at once. The outcome shows up later, and isDone
// turns true for a failure as well as for a success.
TEST(SkeletonData, ParseAsyncFinishesOnTheFrameLoop) {
  platform::HeadlessHost host;
  auto good = SkeletonData::ParseAsync(Fixture("cat.json"), "cat.json");
  auto bad = SkeletonData::ParseAsync("{ not json", "bad.json");
  EXPECT_FALSE(good->isDone());
  // Starts at -1, so a frame of 1 or more proves both that the callback ran and that it ran inside
  // a stepped frame.
  int finishedOnFrame = -1;
  good->OnCompleted([&](engine::AsyncOperation&) { finishedOnFrame = static_cast<int>(engine::Time::frameCount()); });
  ASSERT_TRUE(testsupport::StepUntilWorkersDone(host, [&] { return good->isDone() && bad->isDone(); }));
  EXPECT_GE(finishedOnFrame, 1);
  EXPECT_TRUE(good->succeeded());
  ASSERT_NE(good->data, nullptr);
  EXPECT_TRUE(good->data->FindSkin("Brown_Cat"));
  EXPECT_FALSE(bad->succeeded());
  EXPECT_EQ(bad->data, nullptr);
  EXPECT_TRUE(host.log().Contains(engine::Log::Level::Error, "bad.json"));
}

// A request counts as pending from the call until the frame loop has finished it, so with no frame
// stepped yet the five calls give exactly 5.
TEST(SkeletonData, ParsesCountAsPendingUntilTheFrameLoopFinishesThem) {
  platform::HeadlessHost host;
  auto& loader = host.engine().Get<engine::SkeletonDataLoader>();
  std::vector<std::shared_ptr<engine::SkeletonDataRequest>> requests;
  for (int i = 0; i < 5; ++i) requests.push_back(SkeletonData::ParseAsync(Fixture("cat.json"), "cat.json"));
  EXPECT_EQ(loader.pending(), 5u);
  ASSERT_TRUE(testsupport::StepUntilWorkersDone(host, [&] { return loader.pending() == 0; }));
  for (const auto& r : requests) EXPECT_TRUE(r->isDone() && r->succeeded());
}

TEST(SkeletonData, ParsesLeftAtShutdownNeverFinish) {
  // Declared outside the inner block so that the requests outlive the host and can still be asked
  // afterwards.
  std::vector<std::shared_ptr<engine::SkeletonDataRequest>> requests;
  {
    platform::HeadlessHost host;
    // More than the workers take at once, so some are still queued when the engine goes.
    for (int i = 0; i < 6; ++i) requests.push_back(SkeletonData::ParseAsync(Fixture("cat.json"), "cat.json"));
  }
  // No frame was stepped, so nothing could finish the requests, and tearing the engine down must
  // not mark them as done either.
  for (const auto& r : requests) EXPECT_FALSE(r->isDone());
}

TEST(Skeleton, WorldTransformsFollowTheHierarchy) {
  Skeleton s(Cat());
  s.UpdateWorldTransform();
  // The head is 60 above the body, and the body stands at (0, 40), which gives (0, 100). The
  // head's world rotation of 90 turns its local x axis upwards, so the local point (10, 0) lands
  // at (0, 110).
  ExpectNear(s.FindBone("head")->worldPosition(), {0, 100});
  EXPECT_NEAR(s.FindBone("head")->worldRotation(), 90.0f, 1e-3f);
  ExpectNear(s.FindBone("tail")->worldPosition(), {-30, 40});
  ExpectNear(s.FindBone("head")->localPosition(), {0, 60});
  ExpectNear(s.FindBone("head")->LocalToWorld({10, 0}), {0, 110});
  ExpectNear(s.FindBone("head")->WorldToLocal({0, 110}), {10, 0});
  EXPECT_EQ(s.FindBone("wing"), nullptr);
  // Changing the position or a rotation only sets fields, and the world values stay as they were
  // until the next UpdateWorldTransform. Turning the body by 90 swings the head's offset from (0,
  // 60) to (-60, 0), so the head ends at (5 - 60, 40).
  s.x = 5;
  s.FindBone("body")->rotation = 90;
  s.UpdateWorldTransform();
  ExpectNear(s.FindBone("head")->worldPosition(), {-55, 40});
}

// Flipping negates scaleX, so the mirror line runs through the skeleton's own x. That is 0 here,
// which is why each world x is simply negated.
TEST(Skeleton, FlipXMirrorsWorldX) {
  Skeleton s(Cat());
  s.UpdateWorldTransform();
  std::vector<Vector2> before;
  for (const auto& b : s.bones()) before.push_back(b.worldPosition());
  s.SetFlipX(true);
  EXPECT_TRUE(s.flipX());
  s.UpdateWorldTransform();
  for (size_t i = 0; i < before.size(); ++i) ExpectNear(s.bones()[i].worldPosition(), {-before[i].x, before[i].y});
  EXPECT_FLOAT_EQ(s.scaleX, -1.0f);
}

TEST(Skeleton, SetSkinSwapsAttachmentsAndResetsSlots) {
  platform::HeadlessHost host;
  Skeleton s(Cat());
  EXPECT_EQ(s.FindSlot("body")->attachment, nullptr);  // only the default skin is on
  EXPECT_NE(s.FindSlot("eyes")->attachment, nullptr);
  // The body slot has no attachment in the default skin, so its texture can only come from the
  // skin set here.
  ASSERT_TRUE(s.SetSkin("White_Cat"));
  EXPECT_EQ(s.FindSlot("body")->attachment->texture, "cats/white_body.png");
  // The closed eyes and the red tint are changes that the next SetSkin has to undo, putting the
  // slot back to its setup attachment and to white.
  ASSERT_TRUE(s.SetAttachment("eyes", "eyes_closed"));
  s.FindSlot("eyes")->color = engine::Color(1, 0, 0);
  ASSERT_TRUE(s.SetSkin("Brown_Cat"));
  EXPECT_EQ(s.FindSlot("body")->attachment->texture, "cats/brown_body.png");
  EXPECT_EQ(s.FindSlot("eyes")->attachment->name, "eyes_open");
  EXPECT_EQ(s.FindSlot("eyes")->color, engine::Color::White());
  // A name that is not found returns false, logs an error and leaves the current skin in place.
  EXPECT_FALSE(s.SetSkin("Purple_Cat"));
  EXPECT_TRUE(host.log().Contains(engine::Log::Level::Error, "Purple_Cat"));
  EXPECT_EQ(s.skin()->name, "Brown_Cat");
  EXPECT_TRUE(s.HasSkin("White_Cat"));
  // Skin names are compared with case, so "white_cat" is not "White_Cat".
  EXPECT_FALSE(s.HasSkin("white_cat"));
  EXPECT_FALSE(s.SetAttachment("eyes", "eyes_wide"));
}

// A quad's colour is the skeleton's colour multiplied by the slot's, channel by channel, and its
// corners are in world space.
TEST(Skeleton, QuadsSitOnTheirBonesAndCarryTheTint) {
  Skeleton s(Cat());
  s.SetSkin("White_Cat");
  s.color = engine::Color(1, 1, 1, 0.5f);
  s.FindSlot("head")->color = engine::Color(0.5f, 1, 1);
  s.UpdateWorldTransform();
  std::vector<engine::AttachmentQuad> quads;
  s.BuildQuads(quads);
  ASSERT_EQ(quads.size(), 4u);
  EXPECT_EQ(quads[0].texture, "cats/white_tail.png");  // setup draw order, back to front
  const auto& head = quads[2];
  EXPECT_EQ(head.texture, "cats/white_head.png");
  // 50 x 40 centred 15 above the head bone; the attachment's -90 undoes the bone's 90.
  ExpectNear(head.corners[0], {-25, 95});
  // The centre is (0, 115) and the half sizes are 25 and 20, so corner 0 is the lower left at
  // (-25, 95) and corner 2 the upper right at (25, 135).
  ExpectNear(head.corners[2], {25, 135});
  // The slot's (0.5, 1, 1, 1) times the skeleton's (1, 1, 1, 0.5). The quad checked next has no
  // slot tint, so it shows the skeleton's alpha alone.
  EXPECT_EQ(head.color, engine::Color(0.5f, 1, 1, 0.5f));
  EXPECT_EQ(quads[1].color, engine::Color(1, 1, 1, 0.5f));
}

// Nobody calls Update or BuildQuads here: the component does it as the host steps, and the result
// is read from the renderer's last frame.
TEST(SkeletonAnimation, AnimatesInTheFrameLoopAndDrawsThroughTheMainCamera) {
  platform::HeadlessHost host;
  auto* cam = engine::GameObject::Create("camera")->AddComponent<engine::Camera>();
  cam->orthographicSize = 5;
  auto* go = engine::GameObject::Create("cat");
  go->transform().SetPosition({1, 0, 0});
  auto* anim = go->AddComponent<engine::SkeletonAnimation>();
  anim->initialSkinName = "White_Cat";
  anim->animationName = "idle";
  anim->scale = 0.01f;
  anim->sortingLayer = 3;
  anim->sortingOrder = 7;
  anim->SetSkeletonData(Cat());
  host.Step(15);  // 0.25 s: half way up the head's swing
  // The head swings from 90 to 110 in the first half second of idle, so 0.25 s gives 90 + 20 *
  // 0.5.
  EXPECT_NEAR(anim->skeleton()->FindBone("head")->rotation, 100.0f, 1e-3f);
  const auto& frame = engine::Renderer::Instance().lastFrame();
  ASSERT_EQ(frame.items.size(), 4u);
  EXPECT_EQ(frame.items[1].texture, "cats/white_body.png");
  EXPECT_EQ(frame.items[1].layer, 3);
  EXPECT_EQ(frame.items[1].order, 7);
  // The body quad spans x -0.3..0.3 around the object at x 1; 1920 px show 10 units.
  const auto& quads = anim->WorldQuads();
  // The left edge is the object's x of 1 less 0.3.
  EXPECT_NEAR(quads[1].corners[0].x, 0.7f, 1e-4f);
  // Goes from the draw item through its first index to the vertex, the same route by which the
  // corner is drawn.
  const auto& corner = frame.vertices[frame.indices[frame.items[1].firstIndex]];
  // One unit is 1920 / 10 = 192 px and world x 0 lies at pixel 540, so 0.7 lands at 674.4.
  EXPECT_NEAR(corner.position.x, 540 + 0.7f * 192, 0.05f);
  // An inactive object neither advances its animation nor adds anything to the frame, so the
  // rotation must stay put over the ten steps.
  go->SetActive(false);
  float rotation = anim->skeleton()->FindBone("head")->rotation;
  host.Step(10);
  EXPECT_FLOAT_EQ(anim->skeleton()->FindBone("head")->rotation, rotation);
  EXPECT_TRUE(engine::Renderer::Instance().lastFrame().items.empty());
}

TEST(SkeletonAnimation, SwitchingSkinKeepsTheRunningAnimation) {
  platform::HeadlessHost host;
  auto* anim = engine::GameObject::Create("cat")->AddComponent<engine::SkeletonAnimation>();
  anim->initialSkinName = "White_Cat";
  anim->SetSkeletonData(Cat());
  auto entry = anim->SetAnimation(0, "idle", true);
  ASSERT_TRUE(entry);
  // 18 frames are 0.3 s and the 6 after the switch add 0.1 s, which together make the 0.4 s used
  // for the rotation below.
  host.Step(18);
  float before = entry->trackTime();
  ASSERT_TRUE(anim->skeleton()->SetSkin("Brown_Cat"));
  host.Step(6);
  // The same entry must still be current. A restarted animation would give a new one, with its
  // track time back near zero.
  EXPECT_EQ(anim->state()->GetCurrent(0), entry);
  EXPECT_NEAR(entry->trackTime(), before + 0.1f, 1e-4f);
  // 0.4 s is 0.8 of the half-second swing, so the head stands at 90 + 16.
  EXPECT_NEAR(anim->skeleton()->FindBone("head")->rotation, 90.0f + 20.0f * 0.8f, 1e-3f);  // 0.4 s into idle
  EXPECT_EQ(anim->skeleton()->FindSlot("body")->attachment->texture, "cats/brown_body.png");
}

}  // namespace

// A hit must return the address of the stored entry itself, not of a copy. The same name may occur
// under several slots, so slot and name have to match together.
TEST(SkinData, FindsByExactSlotAndName) {
  // Long enough to be kept on the heap by common string implementations, so the lookup is tried
  // with both kinds of storage.
  const std::string longName = "an_attachment_name_well_past_the_short_string_buffer";
  engine::SkinData skin;
  const std::pair<int, std::string> keys[] = {{0, "a"}, {0, "ab"}, {1, "a"}, {2, longName}};
  for (const auto& key : keys) skin.attachments.emplace(key, engine::AttachmentData{});
  for (const auto& [slot, name] : keys) {
    EXPECT_EQ(skin.Find(slot, name), &skin.attachments.at({slot, name})) << slot << " " << name;
  }
  // Near misses: a right name under the wrong slot, a name that exists only under another slot, a
  // negative slot, and the long name with its last character cut off.
  const std::pair<int, std::string> misses[] = {{0, ""},  {0, "b"},  {1, "ab"},
                                                {3, "a"}, {-1, "a"}, {2, longName.substr(0, longName.size() - 1)}};
  for (const auto& [slot, name] : misses) EXPECT_EQ(skin.Find(slot, name), nullptr) << slot << " " << name;
}
