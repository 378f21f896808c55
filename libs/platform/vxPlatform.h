// The platform layer: the services the engine and the game expect of the
// system, written for Linux over SDL2, Mesa's OpenGL ES 1.1 and Debian's
// libraries. It knows nothing of the engine, and its headers include none
// of those libraries' headers but GL's: SDL, libpng, Pango and the rest are
// its sources' own (SDL's window and event are named, never defined).
//
// This header starts and stops the platform and brings in the core a view
// and its run loop need:
//   vxPlatformBase.h        geometry, the platform log, the main thread
//   vxClock.h               time of day in microseconds (settable in tests)
//   vxDevice.h              device profiles, screen, system version, status
//                           bar, accelerometer
//   vxRunLoop.h             the main run loop: timers, frame source,
//                           main-thread calls, manual mode
//   vxWindow.h              windows and OpenGL ES 1.1 contexts, present
//   vxTouch.h               touches from the mouse and from touch screens
//   vxLetterbox.h           a frame shown in a window of another size: its
//                           place there and the mapping of presses (header
//                           only)
// Every other service is a header of its own, included where it is used:
//   vxApplication.h         the application object and its lifecycle
//   vxNotificationCenter.h  named notifications
//   vxAudio.h               sound effects and music
//   vxFiles.h               whole files read and written in one piece, and
//                           what kind of file stands at a path
//   vxPaths.h               a path's folder, last component and extension
//                           (header only, shared by every layer)
//   vxStoredFile.h          the game's stored files in the data folder
//   vxUserDefaults.h        the user-defaults store
//   vxResources.h           the resource folder and its file lookup
//   vxImage.h               PNG and JPEG decoding and encoding
//   vxText.h                fonts, text measuring and drawing
//   vxPropertyList.h        property lists read and written
//   vxXML.h                 the XML parser
//   vxGameCenter.h          the leaderboard and achievements, kept locally
//   vxAdServices.h          the ad services and rating prompt (none here)
//   vxBrowser.h             opening a web address
//   vxGameRandom.h          the game's random numbers
//   vxScreen.h              the main screen's portrait bounds
//   vxNumbers.h             number reading and saturating cuts (header only,
//                           shared by every layer)
//   vxStrings.h             ASCII lower case, prefix and suffix tests, valid
//                           UTF-8 text and text escaped for the log (header
//                           only, shared by every layer)
//   vxBase64Groups.h        base64 text decoded a group at a time, for the
//                           property lists and the engine's decoder
// vxPresent.h is the present path behind vxWindow.h, and vxPlistReading.h the
// binary check and the XML side behind vxPropertyList.h, for the platform's
// own sources.
#pragma once

#include <string>

#include "vxClock.h"
#include "vxDevice.h"
#include "vxPlatformBase.h"
#include "vxRunLoop.h"
#include "vxTouch.h"
#include "vxWindow.h"

namespace vxp {

// What the platform starts with: the device profile's name ("" keeps the
// phone; an unknown name is logged and the phone kept), the system version
// text ("" keeps 4.0; a text below 4.0 is logged and not taken), the
// program's own names, and what to do without a display.
struct StartOptions {
    std::string device;
    std::string systemVersion;
    // The application's name, as SDL gives it to the sound server and the
    // window system ("" leaves SDL's default, the program file's name).
    std::string applicationName;
    // The name of the folder of the stored values under the user's data
    // folder (vxStoredFile.h); "" keeps the one set before.
    std::string dataFolderName;
    // The name of the folder of the resources an install puts beside the
    // program's ("../share/NAME", vxResources.h); "" for none.
    std::string resourceFolderName;
    // Without a display to show a window on: true falls back to offscreen
    // drawing (after one log line), false fails the start without a line,
    // startFoundNoDisplay() then saying so, for the program to tell its user
    // what to do.
    bool offscreenWithoutDisplay = true;
};

// The free memory the heap keeps for reuse once the platform has started
// (below it, freed memory is not handed back to the kernel), in bytes.
inline constexpr int kKeptFreeMemory = 64 << 20;

// Opens /dev/null onto each of the standard descriptors 0, 1 and 2 that is
// closed, so that no file opened later (a stored value's temporary file)
// takes its number and receives what is written to that stream.
void openClosedStandardStreams();

// Starts the platform with those options: opens the closed standard streams
// (openClosedStandardStreams), ignores SIGXFSZ and SIGPIPE (a write past a
// file-size limit or to a closed pipe fails, and is reported as such), has
// a hang-up (SIGHUP, unless it was ignored already) taken as SIGTERM, which
// asks for a quit; has the heap keep freed memory for reuse
// (kKeptFreeMemory), turns off SDL's synthesised mouse-from-touch and
// touch-from-mouse events, lets the click that focuses a window through as
// a press, and starts SDL's video and events. Without a usable display (and no video driver named in
// SDL_VIDEODRIVER) it falls back to the offscreen video driver, or fails
// (see offscreenWithoutDisplay). Records the calling thread as the main
// thread. Later calls only return the result of the first.
bool initialize(const StartOptions& options);
// Whether the last start failed only for want of a display, the options not
// allowing offscreen drawing instead.
bool startFoundNoDisplay();
// The same with the default options (the program reads its command line
// itself and gives what it read as StartOptions).
bool initialize();
// Stops SDL; windows and contexts must be gone by then.
void shutdown();

// The names of the device profiles, for messages: "phone, phone-hd,
// phone-4in, tablet or tablet-hd".
std::string deviceProfileNames();

// The name of the video driver in use ("offscreen", "x11", ...), or "".
std::string videoDriver();

}  // namespace vxp
