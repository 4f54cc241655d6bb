#pragma once

#include <string>

// Level of a game log line and the filter of the core object.
enum class LogLevel { None = 0, Debug = 1, Warning = 2, Error = 3, Verbose = 4 };

std::string ToText(LogLevel level);
