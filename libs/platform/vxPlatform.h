// The platform layer: the services the engine and the game expect of the
// system, written for Linux over SDL2 and Debian libraries.
#pragma once
