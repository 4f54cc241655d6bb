/*
 * Keeps one transform at the reference point of the selected theme: it follows the theme event
 * while enabled, and the theme screen's closing runs the same lookup again.
 */
#include "economy/themed/TransformPositionByTheme.h"

#include "economy/ThemeManager.h"
#include "engine/Transform.h"

void TransformPositionByTheme::OnEnable() {
  selectedHandle_ =
      ThemeManager::onThemeSelectedChanged.Add([this](const std::string& theme) { UpdatePositionByTheme(theme); });
}

void TransformPositionByTheme::OnDisable() {
  // The handler captures this, so it must not outlive the enabled state.
  ThemeManager::onThemeSelectedChanged.Remove(selectedHandle_);
  selectedHandle_ = 0;
}

void TransformPositionByTheme::OnThemeScreenClosed() {
  const auto current = ThemeManager::CurrentTheme();
  UpdatePositionByTheme(current ? current->id : std::string());
}

void TransformPositionByTheme::UpdatePositionByTheme(const std::string& theme) {
  engine::Transform* moved = target.Get();
  if (!moved) return;
  engine::Transform* reference = defaultReference.Get();
  // The first entry for the theme wins; a later duplicate is not looked at.
  for (const TransformReference& entry : positionByThemes) {
    if (entry.theme == theme) {
      reference = entry.referencePosition.Get();
      break;
    }
  }
  if (reference) moved->SetPosition(reference->position());
}
