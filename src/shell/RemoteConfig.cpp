#include "shell/RemoteConfig.h"

// The tower catalogue has no remote prices to take until the tower is built.
void RemoteConfig::ApplyBuildingPriceControl() {}
