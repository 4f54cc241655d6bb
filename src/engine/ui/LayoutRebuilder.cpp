/*
 * Keeps a list of layout controllers waiting to run and runs them in batches, parents before
 * children. Marks come from changed rects and component setters; enabled groups are also checked
 * for a changed child list, but only once the hierarchy change count has moved. A parent's
 * placement sets the space its children divide, which is why depth decides the order. While a
 * controller runs, applying_ names it so that Mark ignores the marks it causes on itself.
 */
#include "engine/ui/LayoutRebuilder.h"

#include <algorithm>
#include <utility>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/HierarchyChanges.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

int Depth(const GameObject* g) {
  int d = 0;
  for (; g; g = g->parent()) ++d;
  return d;
}

// Fitters size an element before its own group places the children.
void Run(Component* c) {
  if (auto* f = dynamic_cast<ContentSizeFitter*>(c)) {
    f->Fit();
  } else if (auto* g = dynamic_cast<LayoutGroup*>(c)) {
    // Recorded before placing, so a child list that changes during SetLayout still differs at the
    // next comparison.
    g->lastSignature = g->ChildrenSignature();
    g->SetLayout();
  }
}

void RunInOrder(std::vector<Component*>& controllers, const Component*& applying) {
  std::stable_sort(controllers.begin(), controllers.end(), [](Component* a, Component* b) {
    int da = Depth(a->gameObject()), db = Depth(b->gameObject());
    if (da != db) return da < db;
    bool fa = dynamic_cast<ContentSizeFitter*>(a) != nullptr, fb = dynamic_cast<ContentSizeFitter*>(b) != nullptr;
    return fa && !fb;
  });
  // Looked up again through Refs before each run, so a controller destroyed or switched off in the
  // meantime is skipped.
  std::vector<Ref<Component>> refs(controllers.begin(), controllers.end());
  for (auto& r : refs) {
    Component* c = r.Get();
    if (!c || !c->isActiveAndEnabled()) continue;
    applying = c;
    Run(c);
    applying = nullptr;
  }
}

}  // namespace

LayoutRebuilder::LayoutRebuilder(Engine& engine) {
  // Counting starts before the first group can watch its children.
  engine.Get<HierarchyChanges>();
}

void LayoutRebuilder::Mark(Component* controller) {
  if (!controller || controller == applying_) return;
  for (auto& r : dirty_) {
    if (r.Get() == controller) return;
  }
  dirty_.emplace_back(controller);
}

void LayoutRebuilder::AddGroup(LayoutGroup* group) {
  if (std::find(groups_.begin(), groups_.end(), group) == groups_.end()) groups_.push_back(group);
}

void LayoutRebuilder::RemoveGroup(LayoutGroup* group) {
  groups_.erase(std::remove(groups_.begin(), groups_.end(), group), groups_.end());
}

// Goes up one level only; a fitter on the parent passes the mark higher when it sizes its own
// rect.
void LayoutRebuilder::MarkLayoutForRebuild(RectTransform& rect) {
  Engine* e = Engine::TryCurrent();
  if (!e) return;
  auto& self = e->Get<LayoutRebuilder>();
  if (rect.layoutGroup_) self.Mark(rect.layoutGroup_);
  if (rect.fitter_) self.Mark(rect.fitter_);
  GameObject* parent = rect.gameObject()->parent();
  if (!parent) return;
  if (auto* prt = parent->GetTransform<RectTransform>()) {
    if (prt->layoutGroup_) self.Mark(prt->layoutGroup_);
    if (prt->fitter_) self.Mark(prt->fitter_);
  }
}

void LayoutRebuilder::RebuildPending() {
  Engine* e = Engine::TryCurrent();
  if (!e) return;
  auto& self = e->Get<LayoutRebuilder>();
  if (self.rebuilding_) return;
  self.rebuilding_ = true;
  const std::uint64_t changes = e->Get<HierarchyChanges>().count;
  if (changes != self.comparedAt_) {
    self.comparedAt_ = changes;
    for (LayoutGroup* g : self.groups_) {
      if (g->ChildrenSignature() != g->lastSignature) self.Mark(g);
    }
  }
  // Controllers marked during a run form the next round. The cap ends a cycle in which two
  // controllers keep marking each other; what is left waits for the next call.
  for (int round = 0; round < 8 && !self.dirty_.empty(); ++round) {
    std::vector<Component*> batch;
    for (auto& r : self.dirty_) {
      if (Component* c = r.Get()) batch.push_back(c);
    }
    // Emptied before the run, so marks made during it are not wiped.
    self.dirty_.clear();
    RunInOrder(batch, self.applying_);
  }
  self.rebuilding_ = false;
}

// Makes a single pass and leaves the pending list in place, so controllers marked meanwhile wait
// for RebuildPending.
void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& rect) {
  Engine* e = Engine::TryCurrent();
  if (!e) return;
  auto& self = e->Get<LayoutRebuilder>();
  std::vector<Component*> controllers;
  for (auto* g : rect.gameObject()->GetComponentsInChildren<LayoutGroup>()) controllers.push_back(g);
  for (auto* f : rect.gameObject()->GetComponentsInChildren<ContentSizeFitter>()) controllers.push_back(f);
  RunInOrder(controllers, self.applying_);
}

}  // namespace engine
