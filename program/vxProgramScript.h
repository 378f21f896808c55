// The script of a headless run (--script FILE): taps and drags at given
// frames, read once at start into the mouse events the headless driver
// queues frame by frame.
//
// Script lines (view points, origin at the top left; "#" starts a comment):
//   FRAME tap X Y                 press before frame FRAME, release one frame later
//   FRAME press X Y               the button goes down
//   FRAME move X Y                moves with the button held
//   FRAME release X Y             the button comes up
//   FRAME drag X1 Y1 X2 Y2 [N]    press, N frames of moves (default 10), release
// Frames count from 1 (the first frame the running game draws) and are
// whole numbers up to kMaxScriptFrame; points are decimal numbers from 0 to
// kMaxScriptCoordinatePoints; a drag has at most kMaxDragFrames frames of
// moves. The events come out in frame order, those of one frame in the
// order of their lines.
//
// A script is a regular file of at most kMaxScriptBytes (read without
// blocking, so a FIFO or a device is refused at once), its lines at most
// kMaxScriptLineBytes, and all its lines together make at most
// kMaxScriptEvents events: far beyond any real script, and a bound on what
// a hostile one costs before the first frame (the values and their reasons
// are in vxPlatformLimits.h).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "vxPlatformBase.h"
#include "vxPlatformLimits.h"
#include "vxWindow.h"

namespace farmrunner {

struct ScriptEvent {
    long frame = 0;
    vxp::MouseAction action = vxp::MouseAction::Press;
    vxp::Point point;  // view points
};

// Reads a script file into `events` (sorted by frame). False with one line
// in `error`: "cannot read FILE" (with the reason where it is not that the
// file is missing or may not be read), "FILE:LINE: not a script line: TEXT"
// (the line without its comment, control characters and other bytes outside
// printable ASCII shown as \xNN), "FILE:LINE: a line longer than N bytes"
// or "FILE:LINE: more than N events in the script" (N the limit).
bool readScript(const std::string& path, std::vector<ScriptEvent>* events, std::string* error);

// A text as it may be shown on a terminal: printable ASCII as it is (a
// backslash doubled), every other byte as \xNN.
std::string printableText(const std::string& text);

}  // namespace farmrunner
