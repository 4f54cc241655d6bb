/*
 * Checks how scenes are loaded, activated and replaced, using scenes registered as a name with a
 * function that builds their objects. Loads run through the frame loop, so the tests step the host
 * and look up objects by name to see what exists at that point. A held load stops short of
 * activation until it is allowed, and its operation completes a frame after the scene becomes
 * active.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "platform/headless/HeadlessHost.h"

using engine::GameObject;

TEST(Scenes, HeldAsyncLoadReportsNinetyPercentAndWaitsForActivation) {
  platform::HeadlessHost host;
  engine::SceneManager::Register("Held", [](engine::Scene&) { GameObject::Create("built"); });
  auto& scenes = host.engine().scenes();
  auto op = scenes.LoadSceneAsync("Held");
  // Set before any frame is stepped, so the load cannot activate first.
  op->allowSceneActivation = false;
  bool completedAfterActivation = false;
  op->OnCompleted([&](engine::AsyncOperation&) {
    // Records the state at the moment of completion: by then the scene has to be active and its
    // objects built.
    completedAfterActivation = scenes.activeSceneName() == "Held" && GameObject::Find("built") != nullptr;
  });
  host.Step(10);
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(GameObject::Find("built"), nullptr);
  op->allowSceneActivation = true;
  host.Step();
  EXPECT_EQ(scenes.activeSceneName(), "Held");
  EXPECT_FALSE(op->isDone());  // completes one frame after activation
  host.Step();
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(completedAfterActivation);
}

TEST(Scenes, LoadKeepsPersistentObjectsAndRaisesSceneLoaded) {
  platform::HeadlessHost host;
  engine::SceneManager::Register("One", [](engine::Scene&) { GameObject::Create("one"); });
  engine::SceneManager::Register("Two", [](engine::Scene&) { GameObject::Create("two"); });
  std::vector<std::string> loaded;
  host.engine().scenes().sceneLoaded.Add([&](const std::string& name) { loaded.push_back(name); });
  ASSERT_TRUE(host.LoadScene("One"));
  auto* kept = GameObject::Create("kept");
  GameObject::DontDestroyOnLoad(kept);
  // A raw pointer cannot tell whether its object still exists, so the survivor is checked through
  // a Ref.
  engine::Ref<GameObject> keptRef(kept);
  ASSERT_TRUE(host.LoadScene("Two"));
  EXPECT_TRUE(keptRef);
  EXPECT_EQ(GameObject::Find("one"), nullptr);
  EXPECT_NE(GameObject::Find("two"), nullptr);
  ASSERT_TRUE(host.engine().scenes().ReloadScene());
  host.Step(2);
  EXPECT_EQ(loaded, (std::vector<std::string>{"One", "Two", "Two"}));
}

TEST(Scenes, UnknownSceneFailsWithALogLine) {
  platform::HeadlessHost host;
  auto op = host.engine().scenes().LoadSceneAsync("Nowhere");
  // No frame is stepped: an unknown name gives an operation that is already done, and failed.
  EXPECT_TRUE(op->isDone());
  EXPECT_FALSE(op->succeeded());
  EXPECT_TRUE(host.log().Contains(engine::Log::Level::Error, "Nowhere"));
}
