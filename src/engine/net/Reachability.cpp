/*
 * Answers whether a network is usable, either from a pinned status or by looking through the
 * system's interface list. Get reads the atomic pin first and calls AskSystem only when it is
 * negative, so nothing is cached between calls. SetOverride writes that pin, and ScopedOverride
 * saves and restores it through the same functions.
 */
#include "engine/net/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <atomic>

namespace engine {
namespace {

// -1: no override; otherwise the pinned status.
std::atomic<int> pinned{-1};

Reachability::Status AskSystem() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return Reachability::Status::None;
  bool found = false;
  for (ifaddrs* a = list; a && !found; a = a->ifa_next) {
    if (!a->ifa_addr) continue;
    int family = a->ifa_addr->sa_family;
    if (family != AF_INET && family != AF_INET6) continue;
    unsigned flags = a->ifa_flags;
    // One interface must pass all three tests; the first that does ends the loop, since found is
    // part of its condition.
    found = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
  }
  freeifaddrs(list);
  return found ? Reachability::Status::ViaLocalNetwork : Reachability::Status::None;
}

}  // namespace

Reachability::Status Reachability::Get() {
  int p = pinned.load();
  if (p >= 0) return static_cast<Status>(p);
  return AskSystem();
}

const char* Reachability::Name(Status status) {
  switch (status) {
    case Status::None: return "None";
    case Status::ViaCarrier: return "ViaCarrier";
    case Status::ViaLocalNetwork: return "ViaLocalNetwork";
  }
  return "?";
}

void Reachability::SetOverride(std::optional<Status> status) {
  pinned = status ? static_cast<int>(*status) : -1;
}

std::optional<Reachability::Status> Reachability::CurrentOverride() {
  int p = pinned.load();
  if (p < 0) return std::nullopt;
  return static_cast<Status>(p);
}

Reachability::ScopedOverride::ScopedOverride(Status status) : previous_(Reachability::CurrentOverride()) {
  SetOverride(status);
}

Reachability::ScopedOverride::~ScopedOverride() {
  // Nested scopes must end in reverse order, or an outer pin comes back late.
  SetOverride(previous_);
}

}  // namespace engine
