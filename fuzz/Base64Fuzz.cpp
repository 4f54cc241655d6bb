/*
 * Checks the codec in both directions: input that decodes must survive encoding and decoding, and
 * so must the raw input bytes.
 */
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/json/Base64.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using engine::Base64;
  using fuzzsupport::Check;
  auto text = fuzzsupport::Text(data, size);
  if (auto decoded = Base64::Decode(text)) {
    // Compares the bytes and not the texts, so input spelled differently from the encoder's own
    // output does not fail.
    auto again = Base64::Decode(Base64::Encode(*decoded));
    Check(again && *again == *decoded, "decoded bytes encode and decode to themselves");
  }
  Base64::DecodeText(text);
  // And the other way round: any bytes encode to text that decodes to them.
  std::vector<unsigned char> bytes(data, data + size);
  auto back = Base64::Decode(Base64::Encode(bytes));
  Check(back && *back == bytes, "encoded bytes decode to themselves");
  return 0;
}
