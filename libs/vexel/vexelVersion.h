// The engine's version text, logged when the director starts.
#pragma once

#include <string>

std::string vexelVersion();
