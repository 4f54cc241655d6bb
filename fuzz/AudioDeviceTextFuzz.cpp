/*
 * Runs arbitrary text through the device description parser and the surrogate remover, checking
 * the raw type and the cleaned length.
 */
#include <string>

#include "FuzzSupport.h"
#include "shell/audio/AudioDeviceDesktop.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using fuzzsupport::Check;
  std::string text(fuzzsupport::Text(data, size));
  AudioDeviceDesktop device;
  AudioDeviceInfoPtr info = device.ParseStringInfo(text);
  if (info) {
    // Without a separator find gives npos, and npos + 1 wraps to 0, so the whole text is expected.
    Check(info->deviceRawType == text.substr(text.find(';') + 1), "the raw type is the text after the separator");
    info->ToString();
  }
  std::string cleaned = AudioDeviceDesktop::RemoveSurrogatePairs(text, "?");
  Check(cleaned.size() <= text.size(), "removing surrogates never grows a text with a one-byte replacement");
  return 0;
}
