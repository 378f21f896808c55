/*
 * Runs a program unattended by polling it after each pass of a run loop. afterPass() compares the
 * count of drawn frames with the one it saw last, saves the screenshots now due, sends the
 * script's next mouse events to the window and, once a limit is reached, asks for a quit a single
 * time. written_ and next_ remember which requests are done, so none is handled twice. The options
 * are held by reference and must outlive the driver.
 */
#include "vxHeadless.h"

#include <cstdio>
#include <memory>

#include "vxClock.h"
#include "vxImage.h"

namespace farmrunner {

namespace {

bool writePNG(const FramePixels& frame, const std::string& file, std::string* error) {
    // Widening before multiplying keeps a large frame from overflowing int; 640 by 480 needs
    // 1228800 bytes.
    if (frame.width <= 0 || frame.height <= 0 ||
        frame.rgba.size() < static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height) * 4) {
        *error = "no surface";
        return false;
    }
    std::unique_ptr<vxp::Image> image = vxp::Image::imageWithPixels(
        frame.rgba.data(), static_cast<uint32_t>(frame.width), static_cast<uint32_t>(frame.height), 0,
        vxp::ImageAlpha::None, vxp::ImageColorSpace::RGB, 8, true);
    if (!image) {
        *error = "cannot make the image";
        return false;
    }
    return image->writePNGToFile(file, false, error);
}

}  // namespace

HeadlessDriver::HeadlessDriver(const ProgramOptions& options, Program program)
    : options_(options), program_(std::move(program)), written_(options.screenshots.size(), false) {
    start_ = vxp::Clock::nowMicroseconds();
}

HeadlessDriver::~HeadlessDriver() {
    // The source's callback captures this, so it must leave the loop before the driver goes; the
    // loop has to outlive the driver.
    if (loop_ && source_) loop_->removeSource(source_);
}

bool HeadlessDriver::active() const {
    return options_.frames > 0 || options_.seconds > 0.0 || !options_.script.empty() || !options_.screenshots.empty();
}

void HeadlessDriver::attach(vxp::RunLoop& loop) {
    if (source_) return;
    afterPass();  // the events of frame 1
    loop_ = &loop;
    source_ = loop.addFrameSource(1, [this] { afterPass(); });
}

double HeadlessDriver::secondsRunning() const {
    return static_cast<double>(vxp::Clock::nowMicroseconds() - start_) / 1e6;
}

void HeadlessDriver::writeScreenshots(long drawn) {
    for (size_t i = 0; i < options_.screenshots.size(); ++i) {
        const ScreenshotRequest& s = options_.screenshots[i];
        // A request at or below the count is due: if frame 3 is wanted and the count jumps from 2
        // to 4, the file gets frame 4's pixels.
        if (written_[i] || s.frame > drawn) continue;
        FramePixels frame;
        std::string error;
        if (program_.readFrame && program_.readFrame(&frame, &error) && writePNG(frame, s.file, &error))
            std::printf("%s: frame %ld written to %s\n", kProgramName, drawn, s.file.c_str());
        else
            std::fprintf(stderr, "%s: frame %ld could not be written to %s: %s\n", kProgramName, drawn, s.file.c_str(),
                         error.c_str());
        // Marked after a failure too, so each request gets one attempt.
        written_[i] = true;
    }
    std::fflush(stdout);
}

void HeadlessDriver::afterPass() {
    const long drawn = program_.framesDrawn ? program_.framesDrawn() : 0;
    // Screenshots of the frame just drawn (or of one drawn since the last
    // pass, should two have come in one).
    if (drawn != lastDrawn_) {
        writeScreenshots(drawn);
        lastDrawn_ = drawn;
    }
    // Events of the next frame go into the queue now.
    vxp::Window* window = program_.window ? program_.window() : nullptr;
    // Stops at the first event of a later frame, so the script must be in frame order; with 4
    // frames drawn, events up to frame 5 go out.
    while (next_ < options_.script.size() && options_.script[next_].frame <= drawn + 1) {
        const ScriptEvent& e = options_.script[next_++];
        vxp::deliverMouseEvent(window, e.action, e.point);
    }
    if (quitAsked_) return;
    // Tested after the screenshots, so the last frame of a limited run is still captured.
    if ((options_.frames > 0 && drawn >= options_.frames) ||
        (options_.seconds > 0.0 && secondsRunning() >= options_.seconds)) {
        quitAsked_ = true;
        // As closing the window asks, through the window system's events.
        vxp::deliverQuitRequest();
    }
}

bool HeadlessDriver::reportUnwritten() const {
    bool all = true;
    for (size_t i = 0; i < options_.screenshots.size(); ++i) {
        if (written_[i]) continue;
        const ScreenshotRequest& s = options_.screenshots[i];
        std::fprintf(stderr, "%s: frame %ld was never drawn; %s was not written\n", kProgramName, s.frame,
                     s.file.c_str());
        all = false;
    }
    return all;
}

}  // namespace farmrunner
