#pragma once

// Lets the analytics hub read the songs, the run, the equipped items, the audio output, the
// running seasonal event and the tower's rooms, and hear the song player's check points. Runs
// once per engine, with the rest of the wiring.
void WireAnalytics();
