/*
 * Forwards platform-class calls and permission questions to a backend pointer kept in the current
 * engine's state. The forwarding functions go through backend(), which is null both with no engine
 * and with no backend attached, so one check covers both cases.
 */
#include "engine/services/NativeClassService.h"

#include "engine/Engine.h"
#include "engine/Log.h"

namespace engine {
namespace {

struct NativeClassServiceState {
  NativeClassBackend* backend = nullptr;
};

NativeClassServiceState* State() {
  Engine* e = Engine::TryCurrent();
  return e ? &e->Get<NativeClassServiceState>() : nullptr;
}

}  // namespace

void NativeClassService::SetBackend(NativeClassBackend* backend) {
  // Only the pointer is stored, and nothing here deletes it. With no engine running the call does
  // nothing.
  if (auto* s = State()) s->backend = backend;
}

NativeClassBackend* NativeClassService::backend() {
  auto* s = State();
  return s ? s->backend : nullptr;
}

NativeCallResult NativeClassService::CallStatic(const std::string& className, const std::string& method,
                                                const std::vector<std::string>& args) {
  if (NativeClassBackend* b = backend()) return b->CallStatic(className, method, args);
  NativeCallResult result;
  // ok keeps its default of false, so this text reaches the caller as a failed call.
  result.error = "no platform class " + className + " on this machine";
  return result;
}

bool NativeClassService::HasPermission(const std::string& permission) {
  NativeClassBackend* b = backend();
  return !b || b->HasPermission(permission);
}

void NativeClassService::RequestPermission(const std::string& permission) {
  if (NativeClassBackend* b = backend()) {
    b->RequestPermission(permission);
    return;
  }
  Log::Info("Permission " + permission + " needs no request here");
}

}  // namespace engine
