/*
 * Answers with the facts pinned on the current engine; with no engine or no pin, it asks the
 * system afresh on each call and leaves graphics memory at 0.
 */
#include "engine/services/Hardware.h"

#include <unistd.h>

#include <thread>

#include "engine/Engine.h"

namespace engine {
namespace {

struct HardwareState {
  std::optional<Hardware::Facts> pinned;
};

Hardware::Facts Ask() {
  Hardware::Facts facts;
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGE_SIZE);
  // sysconf gives -1 on failure, which leaves the size at 0. 4194304 pages of 4096 bytes come out
  // as 16384.
  if (pages > 0 && pageSize > 0)
    facts.systemMemoryMB = static_cast<int>(static_cast<long long>(pages) * pageSize / (1024 * 1024));
  facts.processorCount = static_cast<int>(std::thread::hardware_concurrency());
  return facts;
}

}  // namespace

Hardware::Facts Hardware::Get() {
  Engine* e = Engine::TryCurrent();
  if (e && e->Get<HardwareState>().pinned) return *e->Get<HardwareState>().pinned;
  return Ask();
}

void Hardware::SetOverride(std::optional<Facts> facts) {
  if (Engine* e = Engine::TryCurrent()) e->Get<HardwareState>().pinned = facts;
}

}  // namespace engine
