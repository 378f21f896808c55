/*
 * Turns the text of a script file into mouse events in frame order. readScript takes in the whole
 * file under a byte cap, cuts it at newlines and hands each line to readScriptLine, which checks a
 * line's fields and the room left before it appends events, so the vector grows by whole lines.
 * The first bad line ends the reading with one message that carries the path and line number. Only
 * a script read to its end reaches the sort.
 */
#include "vxProgramScript.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string_view>

#include "vxFiles.h"
#include "vxNumbers.h"
#include "vxStrings.h"

namespace farmrunner {

namespace {

using vxp::MouseAction;
using vxp::Point;

// Used when a drag gives no count: a drag at frame 5 then presses at 5, moves at 6 to 15 and
// releases at 16.
constexpr long kDefaultDragFrames = 10;

// Takes the next two words of the stream as x and y. On failure `p` is left alone, but words may
// already be consumed, so the caller has to give up the line.
bool parsePoint(std::istringstream& in, Point* p) {
    std::string x, y;
    double vx = 0.0, vy = 0.0;
    if (!(in >> x >> y) || !vxParseDecimal(x, 0.0, vxp::kMaxScriptCoordinatePoints, &vx) ||
        !vxParseDecimal(y, 0.0, vxp::kMaxScriptCoordinatePoints, &vy))
        return false;
    *p = Point{static_cast<float>(vx), static_cast<float>(vy)};
    return true;
}

enum class LineResult { Read, NotAScriptLine, TooManyEvents };

// One line's events (none for a blank or comment line), added to `events`
// only when the line is good and they keep within the script's bound.
LineResult readScriptLine(const std::string& text, std::vector<ScriptEvent>* events) {
    std::string line = text;
    const size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string first;
    if (!(words >> first)) return LineResult::Read;
    uint64_t frameNumber = 0;
    std::string verb;
    if (!vxParseWholeNumber(first, 1, vxp::kMaxScriptFrame, &frameNumber) || !(words >> verb))
        return LineResult::NotAScriptLine;
    const long frame = static_cast<long>(frameNumber);
    // The min keeps the unsigned subtraction from wrapping when `events` is already past the
    // limit; room is then 0. Events that were in the vector before this script count too.
    const size_t room = vxp::kMaxScriptEvents - std::min(events->size(), vxp::kMaxScriptEvents);
    Point from, to;
    if (verb == "tap") {
        if (!parsePoint(words, &from)) return LineResult::NotAScriptLine;
        std::string extra;
        if (words >> extra) return LineResult::NotAScriptLine;
        // Tested before the first push, so a full script never ends in a press without its
        // release.
        if (room < 2) return LineResult::TooManyEvents;
        events->push_back({frame, MouseAction::Press, from});
        events->push_back({frame + 1, MouseAction::Release, from});
    } else if (verb == "press" || verb == "move" || verb == "release") {
        if (!parsePoint(words, &from)) return LineResult::NotAScriptLine;
        std::string extra;
        if (words >> extra) return LineResult::NotAScriptLine;
        if (room < 1) return LineResult::TooManyEvents;
        const MouseAction a =
            verb == "press" ? MouseAction::Press : verb == "move" ? MouseAction::Move : MouseAction::Release;
        events->push_back({frame, a, from});
    } else if (verb == "drag") {
        if (!parsePoint(words, &from) || !parsePoint(words, &to)) return LineResult::NotAScriptLine;
        uint64_t steps = kDefaultDragFrames;
        std::string more;
        if ((words >> more) && !vxParseWholeNumber(more, 1, vxp::kMaxDragFrames, &steps))
            return LineResult::NotAScriptLine;
        // Whatever follows the frame count is not read.
        if (room < steps + 2) return LineResult::TooManyEvents;
        events->push_back({frame, MouseAction::Press, from});
        for (uint64_t i = 1; i <= steps; ++i) {
            // Counting from 1 to `steps` leaves out the start, which the press has covered, and
            // makes t 1 on the last move. From x 0 to 100 in 4 steps the moves are at 25, 50, 75
            // and 100. The count is at least 1, so the division is defined.
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            events->push_back({frame + static_cast<long>(i), MouseAction::Move,
                               Point{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}});
        }
        events->push_back({frame + static_cast<long>(steps) + 1, MouseAction::Release, to});
    } else {
        return LineResult::NotAScriptLine;
    }
    return LineResult::Read;
}

}  // namespace

std::string printableText(const std::string& text) { return vxPrintableText(text); }

// When a later line fails, the events of the earlier lines stay in `events`, unsorted. An empty
// file is a good script that adds none.
bool readScript(const std::string& path, std::vector<ScriptEvent>* events, std::string* error) {
    vxp::FileBytes bytes;
    switch (vxp::readWholeFile(path, vxp::kMaxScriptBytes, &bytes)) {
        case vxp::FileReadStatus::Read: break;
        case vxp::FileReadStatus::NotRegular: *error = "cannot read " + path + ": not a regular file"; return false;
        case vxp::FileReadStatus::TooLarge:
            *error = "cannot read " + path + ": more than " + std::to_string(vxp::kMaxScriptBytes) + " bytes";
            return false;
        default: *error = "cannot read " + path; return false;
    }
    // A view into `bytes`, not a copy, so `bytes` has to stay alive for the whole loop.
    const std::string_view text(reinterpret_cast<const char*>(bytes.data.get()), bytes.size);
    size_t number = 0;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string line(text.substr(start, end - start));
        // For a last line without a newline this steps past the size and ends the loop. A newline
        // at the very end opens no further line.
        start = end + 1;
        ++number;
        const std::string where = path + ":" + std::to_string(number) + ": ";
        if (line.size() > vxp::kMaxScriptLineBytes) {
            *error = where + "a line longer than " + std::to_string(vxp::kMaxScriptLineBytes) + " bytes";
            return false;
        }
        switch (readScriptLine(line, events)) {
            case LineResult::Read: break;
            case LineResult::NotAScriptLine:
                *error = where + "not a script line: " + printableText(line.substr(0, line.find('#')));
                return false;
            case LineResult::TooManyEvents:
                *error = where + "more than " + std::to_string(vxp::kMaxScriptEvents) + " events in the script";
                return false;
        }
    }
    // Needed because lines may overlap in time: a drag at frame 1 runs on past a tap at frame 5. A
    // plain sort could swap the press and release of one frame.
    std::stable_sort(events->begin(), events->end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return true;
}

}  // namespace farmrunner
