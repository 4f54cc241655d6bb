/*
 * Forwards progress to the ring image and does nothing without one.
 */
#include "songs/PreviewDownloadProgress.h"

#include "engine/ui/Image.h"

void PreviewDownloadProgress::SetProgress(float progress) {
  if (engine::Image* ring = _percentageCircle.Get()) ring->SetFillAmount(progress);
}
