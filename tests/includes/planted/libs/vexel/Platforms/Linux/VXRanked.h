// Ranked with the core, it is checked as of the core: up to its own folder's
// layer is refused.
#include "VXHigh.h"
