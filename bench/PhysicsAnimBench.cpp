/*
 * Measures two pieces of per-frame engine work: trigger detection among 300 moving colliders, and
 * the animation of eight 40-bone skeletons. Each benchmark builds its scene or figures before the
 * loop, and one iteration stands for one frame at 60 frames a second. The skeleton is generated as
 * JSON text and parsed, so no asset file defines it. Both finish through Report, which writes the
 * target beside the time without comparing them.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/anim/AnimationState.h"
#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonData.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "platform/headless/HeadlessHost.h"

namespace {

// The time column is the figure per frame; the label and counter carry the target beside it.
void Report(benchmark::State& state, const char* what, double targetMs) {
  state.counters["target_ms"] = targetMs;
  state.SetLabel(what);
}

// 300 falling foods over a 10 x 20 world with two cat mouths and their anticipation areas,
// moved every frame like the track moves them.
void BM_TriggerDetection300(benchmark::State& state) {
  platform::HeadlessHost host;
  std::vector<engine::GameObject*> foods;
  for (int i = 0; i < 300; ++i) {
    auto* g = engine::GameObject::Create("food");
    g->SetTag("Eatable");
    // Ten rows of 30 foods, 2 units apart in height, with x running from -5 to 4.86.
    g->transform().SetPosition({-5.0f + (i % 30) * 0.34f, (i / 30) * 2.0f, 0});
    // Gives 100 circles and 200 boxes. Boxes whose index divides by 7 are 3 units tall instead of
    // 0.5, so the shapes differ in size as well as kind.
    if (i % 3 == 0) {
      g->AddComponent<engine::CircleCollider2D>()->radius = 0.3f;
    } else {
      g->AddComponent<engine::BoxCollider2D>()->size = {0.5f, i % 7 == 0 ? 3.0f : 0.5f};
    }
    foods.push_back(g);
  }
  for (float x : {-2.5f, 2.5f}) {
    auto* mouth = engine::GameObject::Create("mouth");
    mouth->transform().SetPosition({x, 1, 0});
    auto* box = mouth->AddComponent<engine::BoxCollider2D>();
    box->size = {1.2f, 0.6f};
    box->isTrigger = true;
    // A second collider on the same object, centred 2 units above the mouth, so a falling food
    // meets it before the mouth.
    auto* anticipation = mouth->AddComponent<engine::BoxCollider2D>();
    anticipation->size = {2.0f, 4.0f};
    anticipation->offset = {0, 2};
    anticipation->isTrigger = true;
  }
  auto& world = host.engine().Get<engine::PhysicsWorld>();
  float t = 0.0f;
  for (auto _ : state) {
    t += 1.0f / 60.0f;
    for (size_t i = 0; i < foods.size(); ++i) {
      // Foods fall 4 units a second and wrap at 20. fmod keeps the sign of its first argument, so
      // the result turns negative once a food has fallen far enough: in row 0 at t = 6, 20 - 24
      // gives -4, and adding 20 puts the food at 16.
      float y = std::fmod(20.0f - t * 4.0f + static_cast<float>(i / 30) * 2.0f, 20.0f);
      if (y < 0.0f) y += 20.0f;
      foods[i]->transform().SetPosition({-5.0f + (i % 30) * 0.34f, y, 0});
    }
    // Steps the physics world alone rather than the whole host, so other engine work stays out of
    // the figure.
    world.Step();
  }
  // A snapshot after the last step, so it varies with how many frames were run.
  state.counters["contacts"] = static_cast<double>(world.contactCount());
  Report(state, "target < 0.2 ms per frame (detection and moves)", 0.2);
}
BENCHMARK(BM_TriggerDetection300)->Unit(benchmark::kMillisecond);

// A generated skeleton: a backbone of 10 bones with three limbs of 10 bones each, one slot per
// bone and an animation that keys every bone.
std::string FortyBoneSkeleton() {
  // Root is written here and the loop starts at 1, so there are 40 bones but 39 slots and 39 keyed
  // bones. It also means every later bone entry can begin with a comma, while the other lists must
  // leave it out for i = 1.
  std::string bones = R"({"name": "root"})";
  std::string slots, attachments, timelines;
  for (int i = 1; i < 40; ++i) {
    // Bones 1 to 9 continue the chain from root. Bones 10, 20 and 30 start limbs at bones 6, 3 and
    // 0, and the rest follow the bone before them. A parent always has a lower number than its
    // child, so it is listed first.
    int parent = i < 10 ? i - 1 : (i % 10 == 0 ? 9 - (i / 10) * 3 : i - 1);
    // snprintf cuts text beyond 511 characters, which would break the JSON, so longer templates
    // need a larger buffer.
    char buf[512];
    std::snprintf(buf, sizeof buf, R"(, {"name": "b%d", "parent": "%s", "at": [10, 0], "rotation": %d, "length": 10})",
                  i, parent == 0 ? "root" : ("b" + std::to_string(parent)).c_str(), (i * 7) % 30);
    bones += buf;
    std::snprintf(buf, sizeof buf, R"(%s{"name": "s%d", "bone": "b%d", "attachment": "a%d"})", i == 1 ? "" : ", ", i, i,
                  i);
    slots += buf;
    std::snprintf(buf, sizeof buf, R"(%s"s%d": {"a%d": {"texture": "part.png", "size": [8, 4]}})", i == 1 ? "" : ", ",
                  i, i);
    attachments += buf;
    std::snprintf(
        buf, sizeof buf,
        R"(%s"b%d": {"rotate": [{"t": 0, "v": 0}, {"t": 0.5, "v": 15}, {"t": 1, "v": 0}], "translate": [{"t": 0, "v": [0, 0]}, {"t": 1, "v": [2, 1]}]})",
        i == 1 ? "" : ", ", i);
    timelines += buf;
  }
  return R"({"name": "bench", "bones": [)" + bones + R"(], "slots": [)" + slots + R"(], "skins": {"default": {)" +
         attachments + R"(}}, "events": {"show": {}}, "animations": {"move": {"bones": {)" + timelines +
         R"(}, "events": [{"t": 0.5, "name": "show"}]}, "idle": {"bones": {"b1": {"rotate": [{"t": 0, "v": 5}]}}}}})";
}

void BM_UpdateEightSkeletons40Bones(benchmark::State& state) {
  auto parsed = engine::SkeletonData::ParseQuiet(FortyBoneSkeleton(), "bench");
  // The bone count is checked too, so a changed generator cannot quietly time a smaller skeleton.
  if (!parsed || parsed.data->bones.size() != 40) {
    state.SkipWithError("bench skeleton did not parse");
    return;
  }
  struct Figure {
    std::unique_ptr<engine::Skeleton> skeleton;
    std::unique_ptr<engine::AnimationState> state;
  };
  std::vector<Figure> figures;
  std::vector<engine::AttachmentQuad> quads;
  for (int i = 0; i < 8; ++i) {
    // Skeleton and animation state are built from the same data, so the bones one animates are
    // those the other holds.
    Figure f{std::make_unique<engine::Skeleton>(parsed.data), std::make_unique<engine::AnimationState>(parsed.data)};
    f.state->SetAnimation(0, "move", true);
    // The idle animation turns only b1 and runs on track 1 while move runs on track 0, so two
    // tracks are applied each frame.
    f.state->SetAnimation(1, "idle", true);
    f.state->defaultMix = 0.2f;
    figures.push_back(std::move(f));
  }
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    for (auto& f : figures) {
      // Every 90 frames is 1.5 s of animation; a mix of 0.2 s covers about 12 of them.
      if (frame % 90 == 0) f.state->SetAnimation(0, "move", true);  // keeps a cross-fade running now and then
      // The order matters: time advances, the pose is written to the skeleton, world transforms
      // are derived from that pose, and the quads are built from those transforms. Swapping steps
      // would draw an older pose.
      f.state->Update(1.0f / 60.0f);
      f.state->Apply(*f.skeleton);
      f.skeleton->UpdateWorldTransform();
      f.skeleton->BuildQuads(quads);
      benchmark::DoNotOptimize(quads.data());
    }
  }
  Report(state, "target < 0.2 ms per frame (8 skeletons: update, pose, quads)", 0.2);
}
BENCHMARK(BM_UpdateEightSkeletons40Bones)->Unit(benchmark::kMillisecond);

}  // namespace
