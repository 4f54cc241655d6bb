/*
 * Raises the shared layout event for whichever elements have subscribed.
 */
#include "ui/base/ResponsiveLayout.h"

void ResponsiveLayout::UpdateLayout() {
  OnLayoutUpdate->Invoke();
}
