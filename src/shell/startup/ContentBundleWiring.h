#pragma once

// Lets content bundles reach the shop, the themes, the translations and the splash: registers the
// loader's hooks and the builders of its object templates. Runs once per engine, with the rest of
// the game's wiring.
void WireContentBundles();
