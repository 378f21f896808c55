/*
 * Returns the engine's name and version number from one literal.
 */
#include "vexelVersion.h"

std::string vexelVersion() { return "vexel v1.0.1"; }
