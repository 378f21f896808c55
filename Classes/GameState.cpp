/*
 * Holds the storage behind the shared globals and makes the device-dependent choices, testing for
 * a tablet before anything else. The globals start at zero or false, layout factors included, so
 * setGameStateForLaunch must run before any layout; until then scaledPoint gives (0, 0) for every
 * input.
 */
#include "GameState.h"

#include "Support/vxMacros.h"
#include "vxDevice.h"
#include "vxScreen.h"

int ptm_ratio = 0;
float g_fx = 0.0f;
float g_fy = 0.0f;
int revivesLeft = 0;
bool shownHowToPlay = false;
bool backSoundOn = false;
bool effectsoundOn = false;
bool isFirstMain = false;

bool isPlayerRunning = false;
bool isGrounded = false;
int lifesLeft = 0;
int runMeters = 0;
int additionalSpeed = 0;
bool isPaused = false;
int isInvisible = 0;
int blinkTimer = 0;
int countTime2 = 0;
int prevObstacle = 0;
int bestScore = 0;
bool isFromMain = false;

const char* const kBestScoreKey = "bestscore";
const char* const kGameOverCounterKey = "GameOverCounter";
const char* const kRateAppKey = "rateapp";

bool isTabletIdiom() { return vxp::deviceIdiom() == vxp::DeviceIdiom::Tablet; }

CGRect mainScreenBounds() {
    vxp::Rect b = vxp::mainScreenBounds();
    return CGRectMake(b.origin.x, b.origin.y, b.size.width, b.size.height);
}

namespace {

// Replaces each dot, not just the last: "a.b.png" with "-hd." gives "a-hd.b-hd.png". A name
// without a dot comes back as it is.
std::string replaceDots(const std::string& name, const char* with) {
    std::string out;
    out.reserve(name.size() + 16);
    for (char c : name) {
        if (c == '.')
            out += with;
        else
            out += c;
    }
    return out;
}

}  // namespace

std::string res(const std::string& name) {
    if (isTabletIdiom()) return replaceDots(name, "-ipad.");
    // Reached only off a tablet, so a tablet at content scale 2 still gets "-ipad." names.
    if (__vxContentScaleFactor == 2.0f) return replaceDots(name, "-hd.");
    return name;
}

void setGameStateForLaunch() {
    revivesLeft = 0;
    shownHowToPlay = false;
    backSoundOn = true;
    effectsoundOn = true;
    isFirstMain = true;
    ptm_ratio = 32;
    if (isTabletIdiom()) {
        g_fx = kTabletFx;
        g_fy = kTabletFy;
    } else {
        g_fx = 1.0f;
        g_fy = 1.0f;
    }
}
