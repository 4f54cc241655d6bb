#include "support/ZipWriter.h"

#include <zip.h>

namespace testsupport {

bool WriteZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries) {
  int error = 0;
  zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!zip) return false;
  for (const auto& [name, contents] : entries) {
    // The buffer is read at close time, so it must outlive this loop: entries does.
    zip_source_t* source = zip_source_buffer(zip, contents.data(), contents.size(), 0);
    if (!source || zip_file_add(zip, name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
      if (source) zip_source_free(source);
      zip_discard(zip);
      return false;
    }
  }
  return zip_close(zip) == 0;
}

}  // namespace testsupport
