/*
 * Gives a figure's code one way to reach its skeleton, whichever renderer draws it, and loads
 * skeleton files through a table keyed by path. The first Load of a path starts a text read
 * followed by a parse; later ones join its waiting list, or get the data at once when it is done.
 * Finish ends both success and failure: it records the result and runs the waiting callbacks in
 * the order they were added.
 */
#include "run/SpineComponent.h"

#include <map>
#include <memory>
#include <vector>

#include "engine/Shared.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonGraphic.h"
#include "engine/resources/Resources.h"
#include "shell/GameSystem.h"

// One file's load, shared by every figure that asks for it while it runs.
struct SpineComponent::Loading {
  engine::ResourceRequestPtr text;
  std::shared_ptr<engine::SkeletonDataRequest> parse;
  engine::SkeletonDataPtr data;
  bool done = false;
  std::vector<std::function<void(engine::SkeletonDataPtr)>> waiting;
};

// The requests live here, not in their own callbacks, so a load cut short by the engine's end
// holds nothing alive.
struct SpineComponent::State {
  std::map<std::string, std::shared_ptr<Loading>> loads;
};

engine::SkeletonPlayer* SpineComponent::Player() const {
  // The world renderer wins when both are set, though Load hands its data to both.
  if (engine::SkeletonAnimation* world = skeletonAnimation.Get()) return world;
  if (engine::SkeletonGraphic* ui = skeletonGraphic.Get()) return ui;
  return nullptr;
}

engine::Skeleton* SpineComponent::Skeleton() const {
  engine::SkeletonPlayer* p = Player();
  return p ? p->skeleton() : nullptr;
}

engine::AnimationState* SpineComponent::AnimationState() const {
  engine::SkeletonPlayer* p = Player();
  return p ? p->state() : nullptr;
}

engine::SkeletonDataPtr SpineComponent::DataAsset() const {
  engine::SkeletonPlayer* p = Player();
  return p ? p->skeletonData() : nullptr;
}

bool SpineComponent::HasSkin(const std::string& skinName) const {
  const engine::SkeletonDataPtr data = DataAsset();
  return data && data->FindSkin(skinName) != nullptr;
}

void SpineComponent::SetColor(engine::Color color) {
  if (engine::SkeletonGraphic* ui = skeletonGraphic.Get()) ui->SetColor(color);
}

void SpineComponent::Load(const std::string& path, std::function<void(bool)> onDone) {
  engine::Ref<SpineComponent> self(this);
  auto give = [self, onDone = std::move(onDone)](engine::SkeletonDataPtr data) {
    SpineComponent* spine = self.Get();
    // If the component is gone by now, onDone is not called either, so callers cannot count on it
    // for cleanup.
    if (!spine) return;
    if (auto* world = spine->skeletonAnimation.Get()) world->SetSkeletonData(data);
    if (auto* ui = spine->skeletonGraphic.Get()) ui->SetSkeletonData(data);
    if (onDone) onDone(data != nullptr);
  };
  auto& loads = engine::StateOf<State>().loads;
  // Indexing adds an empty pointer for a new path, which is how the first request is told from a
  // later one.
  std::shared_ptr<Loading>& slot = loads[path];
  if (slot && slot->done) {
    give(slot->data);
    return;
  }
  if (slot) {
    slot->waiting.push_back(std::move(give));
    return;
  }
  slot = std::make_shared<Loading>();
  // Queued before the read starts, so the callback is in place however soon the read completes.
  slot->waiting.push_back(std::move(give));
  slot->text = engine::Resources::LoadTextAsync(path);
  // The callback captures the path and looks the entry up again, so the request does not own the
  // entry that owns it.
  slot->text->OnCompleted([path](engine::AsyncOperation&) {
    auto& all = engine::StateOf<State>().loads;
    auto found = all.find(path);
    if (found == all.end()) return;
    Loading& loading = *found->second;
    if (!loading.text->text()) {
      GameSystem::Log("The cat skeleton " + path + " could not be read; the cat is not drawn", LogLevel::Error);
      Finish(path, nullptr);
      return;
    }
    loading.parse = engine::SkeletonData::ParseAsync(*loading.text->text(), path);
    loading.parse->OnCompleted([path](engine::AsyncOperation&) {
      auto& again = engine::StateOf<State>().loads;
      auto at = again.find(path);
      if (at != again.end()) Finish(path, at->second->parse->data);
    });
  });
}

void SpineComponent::Finish(const std::string& path, engine::SkeletonDataPtr data) {
  auto& loads = engine::StateOf<State>().loads;
  auto found = loads.find(path);
  if (found == loads.end()) return;
  // This copy keeps the entry alive after the erase below removes it from the table.
  std::shared_ptr<Loading> loading = found->second;
  loading->data = data;
  loading->done = true;
  // A failed read may be tried again by the next figure.
  if (!data) loads.erase(found);
  // Moved out before the calls, because a callback may call Load for the same path. After a
  // success it gets the data at once; after a failure it starts a fresh read.
  auto waiting = std::move(loading->waiting);
  loading->waiting.clear();
  for (auto& fn : waiting) fn(data);
}
