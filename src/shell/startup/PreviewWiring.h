#pragma once

// Gives the song previewer the scene's song player to load preview clips with and makes the one
// previewer, kept across scene loads, when none exists yet. Runs once per engine, with the rest
// of the game's wiring.
void WirePreviews();
