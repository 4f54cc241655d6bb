#pragma once

// The demonstration scene shown until the game's own start scene exists: registered as "Demo".
void RegisterDemoScene();
