// The driver of a headless run: after every frame the program draws it
// writes the screenshots asked for, queues the script's events of the next
// frame as mouse events of the window (as a click makes them, so they take
// the real input path) and, at the frame or time limit, asks to quit the
// way closing the window does.
//
// Frames count from the first one the running program draws (frame 1). An
// event of frame F is queued once frame F - 1 is drawn, so the program
// handles it before drawing frame F. The driver knows the program only
// through three questions (`Program`): how many frames it has drawn, which
// window takes the events, and what the frame it presented last shows.
//
//   farmrunner::HeadlessDriver driver(options, program);
//   if (driver.active()) driver.attach(vxp::RunLoop::main());  // after the program's frame source
//   ... the run ...
//   bool allWritten = driver.reportUnwritten();
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "vxProgramOptions.h"
#include "vxRunLoop.h"
#include "vxWindow.h"

namespace farmrunner {

// A frame's pixels: RGBA, 8 bits a channel, rows from the bottom (as
// OpenGL reads them back).
struct FramePixels {
    std::vector<uint8_t> rgba;
    int width = 0;
    int height = 0;
};

class HeadlessDriver {
public:
    struct Program {
        std::function<long()> framesDrawn;  // since the run began
        std::function<vxp::Window*()> window;  // null: the events are dropped
        // The frame presented last; false with the reason.
        std::function<bool(FramePixels* frame, std::string* error)> readFrame;
    };

    // Starts the time limit's clock (the platform clock: the game's under a
    // fixed step).
    HeadlessDriver(const ProgramOptions& options, Program program);
    ~HeadlessDriver();
    HeadlessDriver(const HeadlessDriver&) = delete;
    HeadlessDriver& operator=(const HeadlessDriver&) = delete;

    // Whether the options ask for any of its work.
    bool active() const;
    // Queues the events of frame 1, then works after every frame: its frame
    // source joins `loop` now, after the program's, so it runs after the
    // frame is drawn. Taken off again by the destructor.
    void attach(vxp::RunLoop& loop);
    // The work of one pass (what the frame source runs).
    void afterPass();

    // Seconds of the platform clock since the driver was made.
    double secondsRunning() const;
    // Says which screenshots were never written because their frame was
    // never drawn; false when there was one.
    bool reportUnwritten() const;

private:
    void writeScreenshots(long drawn);

    const ProgramOptions& options_;
    Program program_;
    std::vector<bool> written_;  // one for each of the options' screenshots
    int64_t start_ = 0;
    long lastDrawn_ = -1;
    size_t next_ = 0;            // the script's next event
    bool quitAsked_ = false;
    vxp::RunLoop* loop_ = nullptr;
    vxp::RunLoop::SourceId source_ = 0;
};

}  // namespace farmrunner
