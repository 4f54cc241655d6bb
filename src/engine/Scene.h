#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/AsyncOperation.h"
#include "engine/Event.h"
#include "engine/GameObject.h"

namespace engine {

class GameObject;

class Scene {
 public:
  explicit Scene(std::string name) : name_(std::move(name)) {}
  ~Scene();
  const std::string& name() const { return name_; }
  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
  int rootCount() const { return static_cast<int>(roots_.size()); }

 private:
  friend class GameObject;
  friend class SceneManager;
  std::string name_;
  std::vector<std::unique_ptr<GameObject>> roots_;
};

// Scenes are builder functions registered by name; loading one destroys the objects of the
// active scene (not those kept across loads) and builds the new one.
class SceneManager {
 public:
  using Builder = std::function<void(Scene&)>;

  SceneManager();
  ~SceneManager();

  static void Register(const std::string& name, Builder builder);
  static bool IsRegistered(const std::string& name);

  Scene& activeScene() { return *active_; }
  Scene& persistentScene() { return *persistent_; }
  const std::string& activeSceneName() const { return active_->name(); }

  // Loads at the start of the next frame, so the caller's object survives its own call.
  bool LoadScene(const std::string& name);
  // Loads in the background; progress stops at 0.9 while allowSceneActivation is false. Once
  // allowed the scene activates at the next frame and the operation completes the frame after.
  AsyncOperationPtr LoadSceneAsync(const std::string& name);
  bool ReloadScene() { return LoadScene(active_->name()); }

  // Raised after a scene was built, with its name.
  Event<const std::string&> sceneLoaded;

  // Called by the engine at the start of each frame.
  void ProcessLoads();
  void DestroyAll();

 private:
  void Activate(const std::string& name);

  struct PendingLoad {
    std::string name;
    AsyncOperationPtr operation;
    int framesWaited = 0;
    bool activated = false;
  };

  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  std::vector<PendingLoad> pending_;
};

}  // namespace engine
