#include "shell/SecurityManager.h"
