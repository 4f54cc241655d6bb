/*
 * While capture_ is set, appends each block's frames times channels samples to captured_.
 */
#include "platform/headless/VirtualAudioDevice.h"

namespace platform {

void VirtualAudioDevice::Consumed(const float* block, int frames) {
  if (capture_) captured_.insert(captured_.end(), block, block + frames * format().channels);
}

}  // namespace platform
