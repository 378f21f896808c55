// The platform reaching up into the engine's support library: refused.
#include "Support/vxMiddle.h"
