#include <string>

#include "FuzzSupport.h"
#include "services/kit/RemoteConfig.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using Read = ZvkGDK::RemoteConfig::CacheRead;
  using fuzzsupport::Check;
  const Read read = ZvkGDK::RemoteConfig::ReadCache(std::string(fuzzsupport::Text(data, size)), 1);
  if (read.outcome != Read::Outcome::Ok) {
    Check(read.map.empty(), "a cache that cannot serve leaves nothing behind");
    return 0;
  }
  // Whatever a cache gave must be written so that it reads back unchanged, keys and values with
  // tabs, line breaks or the encoding's own prefix included.
  const Read again = ZvkGDK::RemoteConfig::ReadCache(ZvkGDK::RemoteConfig::EncodeCache(read.map, 1), 1);
  Check(again.outcome == Read::Outcome::Ok, "a saved cache reads back");
  Check(again.map == read.map, "a saved cache reads back unchanged");
  Check(again.skipped.empty(), "a saved cache has no broken lines");
  return 0;
}
