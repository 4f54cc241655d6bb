#pragma once

// The demonstration content shown in the main scene until the menus exist: two paws that follow
// the fingers of the two halves, and a canvas with a button, a greeting in each of the game's
// languages, a recycled list of 100 cells and a touch pad on each half.
void BuildDemoContent();
