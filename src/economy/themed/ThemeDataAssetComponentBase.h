#pragma once

// The common name of the theme data components; it carries nothing of its own.
class ThemeDataAssetComponentBase {};
