#include <string>

#include "FuzzSupport.h"
#include "engine/storage/PreferenceStore.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using engine::PreferenceStore;
  using fuzzsupport::Check;
  std::string reason;
  auto values = PreferenceStore::ParseText(fuzzsupport::Text(data, size), reason);
  if (!values) {
    Check(!reason.empty(), "an unusable file says why");
    return 0;
  }
  // Whatever a file gave must survive being saved and read again: a save that the next start
  // refuses would throw every preference away.
  std::string again;
  auto reread = PreferenceStore::ParseText(PreferenceStore::WriteText(*values), again);
  Check(reread.has_value(), "a saved store reads back");
  Check(*reread == *values, "a saved store reads back unchanged");
  return 0;
}
