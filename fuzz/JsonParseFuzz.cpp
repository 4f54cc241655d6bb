#include "FuzzSupport.h"
#include "engine/json/Json.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using fuzzsupport::Check;
  auto text = fuzzsupport::Text(data, size);
  auto parsed = engine::ParseJson(text, "fuzz");
  engine::ParseJsonStringMap(text, "fuzz");
  if (!parsed) return 0;
  // What we write we must be able to read: saved files go through this pair.
  std::string written = engine::DumpJson(*parsed);
  auto reread = engine::ParseJson(written, "fuzz");
  Check(reread.has_value(), "written JSON parses again");
  Check(engine::DumpJson(*reread) == written, "writing parsed JSON is stable");
  engine::DumpJson(*parsed, 2);
  return 0;
}
