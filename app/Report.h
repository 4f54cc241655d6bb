#pragma once

#include <string>

namespace engine {
class Engine;
}

// The JSON summary written at exit for tests and benchmarks. Keys of subsystems that are not
// running are left out.
struct RunTotals {
  double realSeconds = 0.0;
};

std::string BuildReport(engine::Engine& engine, const RunTotals& totals);
bool WriteReport(const std::string& path, engine::Engine& engine, const RunTotals& totals);
