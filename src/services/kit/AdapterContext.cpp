/*
 * Starts one adapter and tracks its status. Init() runs only from None, moves to Initialize and
 * hands the adapter's own start-up a callback that settles on Ready or Failed; an exception also
 * ends in Failed.
 */
#include "services/kit/AdapterContext.h"

#include <exception>

#include "engine/Format.h"
#include "services/kit/Logging.h"

const char* StatusName(Status status) {
  switch (status) {
    case Status::None: return "None";
    case Status::Initialize: return "Initialize";
    case Status::Ready: return "Ready";
    case Status::Failed: return "Failed";
  }
  return "None";
}

void AdapterContext::Init() {
  if (status != Status::None) {
    Logging::LogWarning(std::string("Invalid status: ") + StatusName(status));
    return;
  }
  status = Status::Initialize;
  // An adapter's SDK failing to start must not keep the kit from becoming ready.
  try {
    // The callback holds a plain pointer to this adapter, so the adapter must still exist when a
    // late answer arrives.
    Init([this](bool ok) { status = ok ? Status::Ready : Status::Failed; });
  } catch (const std::exception& e) {
    status = Status::Failed;
    Logging::LogError(adapterId + " init threw: " + e.what());
  } catch (...) {
    status = Status::Failed;
    Logging::LogError(adapterId + " init threw an unknown exception");
  }
}

void AdapterContext::Init(std::function<void(bool)> /*onComplete*/) {}
