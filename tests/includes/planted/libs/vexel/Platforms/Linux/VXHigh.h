// Down to the platform: always allowed.
#include "vxLow.h"
