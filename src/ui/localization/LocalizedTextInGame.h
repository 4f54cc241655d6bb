#pragma once

#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "ui/localization/LocalizedTextBase.h"

namespace engine {
class Text;
}

// A translated text placed in the game world (an engine text on a canvas the camera places). It
// takes a font at its first update and afterwards only when code changed its key or literal; it
// has no suffix, material or theme outline.
class LocalizedTextInGame : public LocalizedTextBase {
 public:
  void UpdateTranslation(const std::optional<LocalizationLibrary::Translation>& translation) override;
  void UpdateFont(bool print, bool force);
  void UpdateFontDefault();

  // Never cleared: the world text keeps the font it took.
  bool fontUpdated = false;
};
