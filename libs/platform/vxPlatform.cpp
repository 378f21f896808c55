#include "vxPlatform.h"
