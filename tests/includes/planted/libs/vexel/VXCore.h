// Up to a file of the engine's platform folder that the list ranks with
// the core: allowed.
#include "Platforms/Linux/VXRanked.h"
