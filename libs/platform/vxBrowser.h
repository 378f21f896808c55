// Opening a web address in the user's browser: through xdg-open where it is
// installed (found on PATH, started without a shell and not waited for),
// else one log line.
//
// Only complete http and https addresses are opened: no spaces, quotes or
// control characters, at most kMaxURLBytes (vxPlatformLimits.h). The address
// is always one of the program's own settings, never text that came from
// input.
#pragma once

#include <string>

namespace vxp {

// True when the opener was started.
bool openURL(const std::string& url);
// Whether the address is one openURL would open.
bool isOpenableURL(const std::string& url);

// The opener program: "xdg-open" looked up on PATH unless set (tests give a
// script of their own; "" goes back to xdg-open).
void setURLOpener(const std::string& program);
// The opener's full path, or "" when there is none.
std::string urlOpenerPath();

}  // namespace vxp
