#pragma once

#include <optional>

namespace engine {

// Whether the device can reach a network, in the three answers the services ask for. On the
// desktop a network is "local" whenever an interface other than loopback is up with an address;
// there is no carrier.
class Reachability {
 public:
  enum class Status { None, ViaCarrier, ViaLocalNetwork };

  static Status Get();
  static bool IsReachable() { return Get() != Status::None; }
  static const char* Name(Status status);

  // Tests and the tester tools pin the answer; nullopt goes back to asking the system.
  static void SetOverride(std::optional<Status> status);
  static std::optional<Status> CurrentOverride();

  // Pins the answer for one scope and restores the previous pin after it.
  class ScopedOverride {
   public:
    explicit ScopedOverride(Status status);
    ~ScopedOverride();
    ScopedOverride(const ScopedOverride&) = delete;
    ScopedOverride& operator=(const ScopedOverride&) = delete;

   private:
    std::optional<Status> previous_;
  };
};

}  // namespace engine
