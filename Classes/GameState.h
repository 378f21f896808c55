// The game's shared state: plain globals that every screen reads and
// writes, used on the main thread only. The launch (AppDelegate) sets the
// launch values; each new run container and run layer set the run-start
// values. Apart from the two stored values ("bestscore" and
// "GameOverCounter" in the user defaults) nothing outlives the process.
//
// Layout constants throughout the game are written for a 480 x 320 phone
// screen in landscape: x values and widths are multiplied by g_fx, y values
// and heights by g_fy (both 1 on a phone; 2.1333334 and 2.4 on a tablet).
//
// Image names pass through res(): "-ipad." names on a tablet, "-hd." names
// at content scale 2, the name unchanged otherwise.
#pragma once

#include <string>

#include "Support/CGGeometry.h"

// ---- Set at launch.
extern int ptm_ratio;        // points per physics metre: 32
extern float g_fx;           // horizontal layout factor: 1, or 2.1333334 on a tablet
extern float g_fy;           // vertical layout factor: 1, or 2.4 on a tablet
extern int revivesLeft;      // revives available; showing the revive offer spends one
extern bool shownHowToPlay;  // the how-to-play page was shown during this launch
extern bool backSoundOn;     // music is on (not saved between launches)
extern bool effectsoundOn;   // sound effects are on (not saved between launches)
extern bool isFirstMain;     // read only by the attract-mode world

// ---- Set at run start.
extern bool isPlayerRunning;  // the player is alive and running
extern bool isGrounded;       // the player touches a ground piece (recomputed every tick)
extern int lifesLeft;         // lives left in the current run (the start's in FullLayer.cpp)
extern int runMeters;         // the current run's score, in points (frames run), not metres
extern int additionalSpeed;   // the speed tier (HudLayer.cpp's tier table)
extern bool isPaused;         // pause screen, revive offer or death countdown
extern int isInvisible;       // 1 while hit immunity runs
extern int blinkTimer;        // blink phase during hit immunity (GameLayer.cpp's blink values)
extern int countTime2;        // frames left in the hurt countdown to game over
extern int prevObstacle;      // scratch value of the spawners
extern int bestScore;         // the best score, read by the loading screen
extern bool isFromMain;       // the shop was opened from the main menu

// The keys of the user-defaults store.
extern const char* const kBestScoreKey;        // "bestscore"
extern const char* const kGameOverCounterKey;  // "GameOverCounter"
extern const char* const kRateAppKey;          // "rateapp"

// The layout factors of a tablet.
constexpr float kTabletFx = 2.1333334f;
constexpr float kTabletFy = 2.4f;

// A point or size in phone points as this device lays it out: x and width
// times g_fx, y and height times g_fy.
inline CGPoint scaledPoint(float x, float y) { return CGPointMake(x * g_fx, y * g_fy); }
inline CGPoint scaledPoint(CGPoint phonePoint) { return scaledPoint(phonePoint.x, phonePoint.y); }
inline CGSize scaledSize(float width, float height) { return CGSizeMake(width * g_fx, height * g_fy); }

// ---- Device tests.
// The tablet test: the device reports the tablet interface idiom (a device
// that can't answer counts as a phone).
bool isTabletIdiom();
// The 4-inch test on one dimension: exactly 568 points.
inline bool is4InchDimension(float points) { return points == 568.0f; }
// Either side of a size (the director's window size) is 568 points.
inline bool is4InchSize(CGSize size) { return is4InchDimension(size.width) || is4InchDimension(size.height); }
// The main screen's bounds in portrait points: 320 x 480, 320 x 568 or
// 768 x 1024 (the director's window size is these turned to landscape).
CGRect mainScreenBounds();

// ---- Resource names.
// On a tablet every "." becomes "-ipad."; otherwise at content scale 2
// every "." becomes "-hd."; otherwise the name is unchanged.
std::string res(const std::string& name);

// ---- Launch.
// The launch values above (and the layout factors for the device), as the
// launch sets them.
void setGameStateForLaunch();
