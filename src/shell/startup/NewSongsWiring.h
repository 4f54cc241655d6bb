#pragma once

// Lets the home menu show the new-songs popup, building the popup on its first showing. Runs once
// per engine, with the rest of the game's wiring.
void WireNewSongsPopup();
