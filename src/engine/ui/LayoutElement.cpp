/*
 * Answers layout queries about one rect by asking the active ILayoutElement components on its
 * object. When several answer, priority decides.
 */
#include "engine/ui/LayoutElement.h"

#include <algorithm>

#include "engine/GameObject.h"

namespace engine {
namespace {

enum class Property { Min, Preferred, Flexible };

float Read(const RectTransform& rect, int axis, Property p, float fallback) {
  float best = fallback;
  int bestPriority = -1000000;
  for (auto& c : rect.gameObject()->components()) {
    auto* e = dynamic_cast<ILayoutElement*>(c.get());
    if (!e || !c->isActiveAndEnabled() || c->IsDestroying()) continue;
    float v = p == Property::Min         ? e->minSize(axis)
              : p == Property::Preferred ? e->preferredSize(axis)
                                         : e->flexibleSize(axis);
    // A negative value means no answer, which leaves the choice to the other components, even
    // those of lower priority.
    if (v < 0) continue;
    int prio = e->layoutPriority();
    // A value of 50 at priority 1 beats 200 at priority 0; at equal priority, 50 and 80 give 80.
    if (prio > bestPriority) {
      best = v;
      bestPriority = prio;
    } else if (prio == bestPriority) {
      best = std::max(best, v);
    }
  }
  return best;
}

}  // namespace

float LayoutUtility::GetMinSize(const RectTransform& rect, int axis) {
  return Read(rect, axis, Property::Min, 0.0f);
}

float LayoutUtility::GetPreferredSize(const RectTransform& rect, int axis) {
  // Never below the minimum: a minimum of 120 with a preferred size of 100 gives 120.
  return std::max(GetMinSize(rect, axis), Read(rect, axis, Property::Preferred, 0.0f));
}

float LayoutUtility::GetFlexibleSize(const RectTransform& rect, int axis) {
  return Read(rect, axis, Property::Flexible, 0.0f);
}

bool LayoutUtility::IgnoresLayout(const RectTransform& rect) {
  for (auto& c : rect.gameObject()->components()) {
    auto* e = dynamic_cast<ILayoutElement*>(c.get());
    // One active component asking for it is enough, whatever its priority.
    if (e && c->isActiveAndEnabled() && e->ignoreLayout()) return true;
  }
  return false;
}

}  // namespace engine
