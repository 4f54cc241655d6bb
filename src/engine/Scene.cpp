/*
 * Queues scene loads and carries them out one step per ProcessLoads call, front of the queue
 * first. A load passes through a reading step, activation and completion, and leaves the queue
 * only at completion. Activation tears down the active scene, builds the next one through its
 * registered builder and then raises sceneLoaded. The persistent scene is left alone until
 * DestroyAll.
 */
#include "engine/Scene.h"

#include <map>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace engine {
namespace {

std::map<std::string, SceneManager::Builder>& Registry() {
  static std::map<std::string, SceneManager::Builder> registry;
  return registry;
}

// What remains of a load once it is allowed to activate.
constexpr float kHeldProgress = 0.9f;

}  // namespace

// Releases the roots one by one, last to first.
Scene::~Scene() {
  while (!roots_.empty()) roots_.pop_back();
}

SceneManager::SceneManager()
    : active_(std::make_unique<Scene>("")), persistent_(std::make_unique<Scene>("DontDestroyOnLoad")) {}

SceneManager::~SceneManager() = default;

void SceneManager::Register(const std::string& name, Builder builder) {
  Registry()[name] = std::move(builder);
}

bool SceneManager::IsRegistered(const std::string& name) {
  return Registry().count(name) > 0;
}

bool SceneManager::LoadScene(const std::string& name) {
  if (!IsRegistered(name)) {
    Log::Error("LoadScene: no scene named '" + name + "'");
    return false;
  }
  auto op = std::make_shared<AsyncOperation>();
  // Starting at framesWaited 1 skips the reading step, so the load activates on the first
  // ProcessLoads call that finds it at the front.
  pending_.push_back({name, op, 1, false});
  return true;
}

AsyncOperationPtr SceneManager::LoadSceneAsync(const std::string& name) {
  auto op = std::make_shared<AsyncOperation>();
  if (!IsRegistered(name)) {
    Log::Error("LoadSceneAsync: no scene named '" + name + "'");
    // An unknown name yields an operation that has already finished as failed, not a null pointer.
    op->Finish(false, "no scene named " + name);
    return op;
  }
  pending_.push_back({name, op, 0, false});
  return op;
}

// Two LoadScene requests, A then B, take four calls: activate A, complete A, activate B, complete
// B.
void SceneManager::ProcessLoads() {
  if (pending_.empty()) return;
  // One load at a time, in request order.
  PendingLoad& load = pending_.front();
  if (load.activated) {
    // The copy keeps the operation alive, since erase destroys the queue entry that load refers
    // to.
    auto op = load.operation;
    pending_.erase(pending_.begin());
    op->Finish(true);
    return;
  }
  if (load.framesWaited == 0) {
    // The frame that "reads" the scene.
    load.framesWaited = 1;
    load.operation->SetProgress(kHeldProgress);
    return;
  }
  load.operation->SetProgress(kHeldProgress);
  // A load held here also holds up those queued behind it.
  if (!load.operation->allowSceneActivation) return;
  // Builders and listeners run inside Activate and may queue further loads, which can reallocate
  // pending_ and invalidate load. So the name is copied and the flag set beforehand.
  std::string name = load.name;
  load.activated = true;
  Activate(name);
}

void SceneManager::Activate(const std::string& name) {
  // Destroy what the old scene holds, keeping what was marked to survive loads.
  auto old = std::move(active_);
  std::vector<GameObject*> roots;
  // Works from a copied list, because destroying a root can change roots_ during the walk.
  for (auto& r : old->roots_) roots.push_back(r.get());
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) GameObject::DestroyImmediate(*it);
  active_ = std::make_unique<Scene>(name);
  old.reset();
  Engine::Current().OnSceneLoaded();
  auto& builder = Registry()[name];
  if (builder) builder(*active_);
  // Raised after the builder, so listeners find the new scene's objects in place.
  sceneLoaded.Invoke(name);
}

void SceneManager::DestroyAll() {
  // The inner loop ends only because DestroyImmediate takes the object out of roots_.
  for (Scene* s : {active_.get(), persistent_.get()}) {
    if (!s) continue;
    while (!s->roots_.empty()) GameObject::DestroyImmediate(s->roots_.back().get());
  }
}

}  // namespace engine
