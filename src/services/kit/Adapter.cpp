/*
 * Holds the parts of the adapter registry that need no template: registering, picking a single
 * match, and turning types into names and ids. The templates in the header reduce their type to a
 * name and a factory or a list of pointers, then call in here. Registering works only while the
 * kit's status is None and its configuration can be found.
 */
#include "services/kit/Adapter.h"

#include <cctype>
#include <cstdlib>
#include <memory>

#if defined(__GNUG__)
#include <cxxabi.h>
#endif

#include "engine/Format.h"
#include "services/kit/Logging.h"
#include "services/kit/ZvkGDK.h"

void Adapter::RegisterContext(const std::string& typeName, const ContextFactory& factory) {
  const Status status = ZvkGDK::status();
  if (status != Status::None) {
    Logging::LogWarningOnce(std::string("RegisterAdapter - Invalid status: ") + StatusName(status),
                            "RegisterAdapter." + typeName);
    return;
  }
  std::shared_ptr<const ConfigAsset> config = ZvkGDK::Config();
  // Without the configuration no adapter can be made or started.
  if (!config) {
    Logging::LogError("RegisterAdapter - " + typeName + " ignored: " + ZvkGDK::Messsage::CONFIG_NOT_FOUND);
    return;
  }
  std::unique_ptr<AdapterContext> adapter = factory(config);
  if (!adapter) {
    Logging::LogError("RegisterAdapter - the factory of " + typeName + " made no adapter");
    return;
  }
  // An order given in the configuration replaces the adapter's own initOrder; without an entry the
  // adapter keeps its value.
  if (std::optional<int> order = config->OrderOf(adapter->adapterId)) adapter->initOrder = *order;
  listAdapters.push_back(std::move(adapter));
}

// The pointers were made from T* and the caller casts them back to T*, so they are only counted
// and handed on here. Several matches give null rather than the first one.
void* Adapter::PickSingle(const std::string& typeName, const std::vector<void*>& found) {
  if (found.size() == 1) return found.front();
  if (found.size() > 1) {
    Logging::LogError("Multiple adapters detected. <" + typeName + "> supports only one adapter!");
  } else {
    Logging::Log("Not found adapter for <" + typeName + ">!");
  }
  return nullptr;
}

std::shared_ptr<const ConfigAsset> Adapter::CurrentConfig() {
  return ZvkGDK::Config();
}

std::string Adapter::GetId(const std::string& typeName) {
  static constexpr std::string_view kWord = "Adapter";
  std::string id = typeName;
  // The search goes on from the place of the last removal, so AdapterFooAdapter becomes Foo.
  for (size_t at = id.find(kWord); at != std::string::npos; at = id.find(kWord, at)) id.erase(at, kWord.size());
  return id;
}

std::string Adapter::TypeName(const std::type_info& type) {
  std::string name = type.name();
#if defined(__GNUG__)
  int status = 0;
  // The demangler allocates its result with malloc, so it has to be released with free. If it
  // fails, the raw name is kept.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status),
                                                   std::free);
  if (status == 0 && demangled) name = demangled.get();
#endif
  // Nested names read as their last part, as the id is made from the class's own name.
  if (size_t colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
  return name;
}
