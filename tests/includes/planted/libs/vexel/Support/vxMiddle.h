// Up to the engine's platform folder, on this tree's list.
#include "Platforms/Linux/VXHigh.h"
