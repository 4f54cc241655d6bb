#pragma once

// Lets the analytics hub read the shop items, the owned collection, the coin balance and the
// shop's current cat side for its shop events. Runs once per engine, with the rest of the wiring.
void WireShopAnalytics();
