#pragma once

#include <string>

namespace engine {

// Where the country look-up is asked: a web service that answers a GET of "/" with a JSON object
// holding "ip" and "country". No address means the look-up is not asked at all (offline).
class CountryLookupService {
 public:
  static void SetAddress(std::string address);
  static std::string Address();
  static bool HasAddress() { return !Address().empty(); }
};

}  // namespace engine
