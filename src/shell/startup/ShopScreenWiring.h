#pragma once

// The scene follows the shop, theme and older characters page's events: the scene manager moves
// the cats and shelves, the room shows the default backdrop or a previewed theme, and the floor
// line takes a chosen food's look; the scene manager puts event cats on through the shop screen.
// Runs once per engine, with the rest of the wiring; each event reaches the scene of the moment.
void WireShopScreenToScene();
