/*
 * Runs the whole base update first and formats the result, so prefix and suffix pass through the
 * formatting too.
 */
#include "ui/localization/LocalizedFormat.h"

#include <string>

#include "engine/Format.h"

void LocalizedFormat::UpdateTranslation(const std::optional<LocalizationLibrary::Translation>& translation) {
  LocalizedText::UpdateTranslation(translation);
  SetShownText(engine::FormatArgs(ShownText(), {std::to_string(formatNumber)}));
}
