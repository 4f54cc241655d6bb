#pragma once

// The id every button carries; analytics map some of them to features.
enum class ButtonID { Building = 19 };
