#pragma once

// Connects the layers: registers the hooks and subscribes the handlers through which the lower
// layers (the state machine, the catalogue, the scores) reach the higher ones. Runs once per
// engine, when the first scene is built.
void WireGame();
