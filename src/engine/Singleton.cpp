/*
 * Turns a type_info into a bare class name by demangling it, then cutting template arguments and
 * namespaces; if demangling fails, the raw name goes through the same cuts.
 */
#include "engine/Singleton.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine {

std::string ShortTypeName(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle returns a malloc'd buffer, hence std::free as the deleter.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   std::free);
  std::string name = (status == 0 && demangled) ? demangled.get() : type.name();
  // Template arguments go first, as they may contain "::" themselves: "a::Pool<b::Item>" becomes
  // "a::Pool", then "Pool". The other order would leave "Item>".
  if (auto lt = name.find('<'); lt != std::string::npos) name = name.substr(0, lt);
  if (auto colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
  return name;
}

}  // namespace engine
