/*
 * Parses arbitrary text as a version and checks the ranges of its fields and that its printed form
 * parses back to an equal version.
 */
#include <string>

#include "FuzzSupport.h"
#include "services/SemVer.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using fuzzsupport::Check;
  auto version = SemVer::Parse(std::string(fuzzsupport::Text(data, size)));
  if (!version) return 0;
  Check(version->major >= 0 && version->minor >= 0 && version->patch >= 0 && version->extra >= -1,
        "no field is negative");
  // The zero version prints as "-", the kit's mark for no version.
  if (*version == SemVer::ZERO) {
    Check(version->ToString() == "-", "the zero version prints as a dash");
    // Leaves before the round trip, which the dash form is not held to.
    return 0;
  }
  auto again = SemVer::Parse(version->ToString());
  Check(again && *again == *version, "a version's text reads back to it");
  return 0;
}
