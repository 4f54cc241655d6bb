/*
 * Keeps the look-up address per engine; without an engine, setting it is ignored and reading it
 * gives an empty text, so HasAddress is false.
 */
#include "engine/services/CountryLookupService.h"

#include <utility>

#include "engine/Engine.h"

namespace engine {
namespace {

struct CountryLookupState {
  std::string address;
};

}  // namespace

void CountryLookupService::SetAddress(std::string address) {
  if (Engine* e = Engine::TryCurrent()) e->Get<CountryLookupState>().address = std::move(address);
}

std::string CountryLookupService::Address() {
  Engine* e = Engine::TryCurrent();
  return e ? e->Get<CountryLookupState>().address : std::string();
}

}  // namespace engine
