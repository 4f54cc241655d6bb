#pragma once

#include <string>

#include "engine/Math.h"

namespace testsupport {

// The bytes of a PNG picture of this size in one colour; empty when it cannot be made.
std::string MakePng(int width, int height, engine::Color color);

}  // namespace testsupport
