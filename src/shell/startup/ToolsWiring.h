#pragma once

// Connects the tester tools to the layers above them: the wallet reloads after a data reset, the
// seasonal runner's notices show as popups and the reward effects play the transition test. Runs
// once per engine, with the rest of the wiring.
void WireTools();
