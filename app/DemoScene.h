#pragma once

// The demonstration content shown in the main scene until the menus exist: two paws that follow
// the fingers of the two halves.
void BuildDemoContent();
