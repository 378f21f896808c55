// The program's run: starts the platform and runs the game with its
// application delegate (the launch builds the director, the view and the
// loading screen) until the window is closed or the process is asked to
// quit.
//
// Headless runs (SDL_VIDEODRIVER=offscreen) are driven by options: a frame
// or time limit, a seed for the game's random numbers, a fixed time step, a
// script of taps and drags, and screenshots of chosen frames (the program's
// own code in program/: vxProgramOptions.h reads them, vxHeadless.h drives
// the run). The last line says how many frames were drawn in how long, on
// the game's clock under a fixed step and on the wall clock otherwise.
//
// Without a display the program runs only when asked to run headless (a
// video driver named in SDL_VIDEODRIVER, or a frame or time limit); else it
// says so in one line and ends with status 1, rather than drawing a game no
// one sees.
#include "vxProgramRun.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "Platforms/Linux/EAGLView.h"
#include "FixedStepDirector.h"
#include "VXDirector.h"
#include "Support/vxFileUtils.h"
#include "GL/vxGL.h"
#include "vxGameRandom.h"
#include "vxHeadless.h"
#include "vxPlatform.h"
#include "vxProgramOptions.h"
#include "vxResources.h"
#include "vxStoredFile.h"
#include "vxText.h"

namespace {

// The pixels the view presented last.
bool readViewFrame(farmrunner::FramePixels* frame, std::string* error) {
    EAGLView* view = VXDirector::sharedDirector()->openGLView();
    if (!view || !view->renderer()) {
        *error = "no view";
        return false;
    }
    const CGSize size = view->surfaceSize();
    frame->width = static_cast<int>(size.width);
    frame->height = static_cast<int>(size.height);
    if (frame->width <= 0 || frame->height <= 0) {
        *error = "no surface";
        return false;
    }
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &previous);
    glBindFramebufferOES(GL_FRAMEBUFFER_OES, view->renderer()->defaultFrameBuffer());
    frame->rgba.resize(static_cast<size_t>(frame->width) * static_cast<size_t>(frame->height) * 4);
    vxGLReadPixelsRGBA(0, 0, frame->width, frame->height, frame->rgba.data());
    glBindFramebufferOES(GL_FRAMEBUFFER_OES, static_cast<GLuint>(previous));
    return true;
}

// Without its resources the game would open a black window: the folder
// looked in is named instead, in one line, before any window opens.
bool resourcesFound() {
    if (vxp::resourceRootHolds(farmrunner::kResourceManifestName)) return true;
    const char* variable = std::getenv("VEXEL_RESOURCES");
    if (variable && *variable)
        std::fprintf(stderr, "%s: no resources in %s (the folder VEXEL_RESOURCES names)\n", farmrunner::kProgramName,
                     vxp::resourceRoot().c_str());
    else
        std::fprintf(stderr,
                     "%s: no resources in %s (looked for in resources/ beside the program and in ../share/%s from "
                     "its folder; VEXEL_RESOURCES may name their folder)\n",
                     farmrunner::kProgramName, vxp::resourceRoot().c_str(), farmrunner::kResourceFolderName);
    return false;
}

// One copy of the game a data folder, held for the whole run: a second copy
// on a folder held already says so in one line and ends before it reads or
// writes anything there (each copy would save over the other's best score
// and leaderboard). A folder that can't be held is said so, and the run
// goes on: its saves fail and say so themselves.
bool holdDataFolder(const farmrunner::ProgramOptions& options) {
    if (!options.dataDir.empty()) vxp::setDataDirectory(options.dataDir);
    std::string reason;
    switch (vxp::holdDataDirectory(&reason)) {
        case vxp::DataDirectoryHold::Held: return true;
        case vxp::DataDirectoryHold::HeldElsewhere:
            std::fprintf(stderr,
                         "%s: another copy of the game is running on the data folder %s; only one copy may use a "
                         "folder at a time\n",
                         farmrunner::kProgramName, vxp::dataDirectory().c_str());
            return false;
        case vxp::DataDirectoryHold::Unheld:
            std::fprintf(stderr, "%s: the data folder %s cannot be held for this copy alone: %s\n",
                         farmrunner::kProgramName, vxp::dataDirectory().c_str(), reason.c_str());
            return true;
    }
    return true;
}

}  // namespace

namespace farmrunner {

int runProgram(int argc, char** argv) {
    using farmrunner::kProgramName;
    farmrunner::ProgramOptions options;
    switch (farmrunner::parseProgramOptions(argc, argv, &options)) {
        case farmrunner::OptionsResult::HelpShown:
        case farmrunner::OptionsResult::VersionShown: return 0;
        case farmrunner::OptionsResult::Bad: return 2;
        case farmrunner::OptionsResult::Run: break;
    }
    vxp::StartOptions start;
    start.device = options.device;
    start.systemVersion = options.systemVersion;
    start.applicationName = kProgramName;
    start.dataFolderName = farmrunner::kDataFolderName;
    start.resourceFolderName = farmrunner::kResourceFolderName;
    // A run that ends by itself may draw offscreen when there is no display.
    start.offscreenWithoutDisplay = options.frames > 0 || options.seconds > 0.0;
    if (!vxp::initialize(start)) {
        if (vxp::startFoundNoDisplay())
            std::fprintf(stderr,
                         "%s: no display to show the game on; to run headless, set SDL_VIDEODRIVER=offscreen "
                         "or give --frames N or --seconds S\n",
                         kProgramName);
        else
            std::fprintf(stderr, "%s: the platform did not start\n", kProgramName);
        return 1;
    }

    if (!resourcesFound() || !holdDataFolder(options)) {
        vxp::shutdown();
        return 1;
    }

    // The platform's lines go through the engine's log, and the fonts the
    // game names are bound to the ones shipped in the resources.
    vxp::setLogSink([](const std::string& line) { vxLogLine(line); });
    {
        std::string error;
        const std::string fonts = VXFileUtils::fullPathFromRelativePath("fonts.conf");
        if (!vxp::textLoadFontConfiguration(fonts, &error))
            vxLog("%s: no font configuration: %s", kProgramName, error.c_str());
    }
    {
        // The window shows the program's icon, as its desktop entry does.
        const std::string icon = vxp::pathForResource(farmrunner::kIconResourceName, "");
        if (icon.empty())
            vxLog("%s: no %s among the resources: the window shows the window system's icon", kProgramName,
                  farmrunner::kIconResourceName);
        else
            vxp::setWindowIcon(icon);
    }
    // (Only in a folder this copy holds.)
    vxp::removeStaleTemporaryFiles();
    if (options.seeded) vxp::seedRandom(options.seed);

    vxp::RunLoop& loop = vxp::RunLoop::main();
    vxp::Application& application = vxp::Application::sharedApplication();
    int status = 0;
    uint32_t framesDrawn = 0;
    double elapsed = 0.0;
    {
        VXAutoreleasePool pool;
        AppDelegate delegate;
        // A fixed step: the clock stands still but for whole frames.
        if (options.fixedStep) {
            loop.setManualMode(true);
            FixedStepDirector::sharedDirector();
            // The frame that waits for the loading screen's worker waits as
            // long as it takes on a loaded machine, so that the report comes
            // at the same frame every run; the limit is only for a worker
            // that never reports.
            FixedStepDirector::setWaitBudget(120.0);
        }
        application.launch(&delegate);

        const uint32_t firstFrame = VXDirector::sharedDirector()->totalFrames();
        farmrunner::HeadlessDriver driver(
            options,
            {[firstFrame] { return static_cast<long>(VXDirector::sharedDirector()->totalFrames() - firstFrame); },
             [] {
                 AppDelegate* app = AppDelegate::get();
                 return app ? app->window : nullptr;
             },
             readViewFrame});
        if (driver.active()) driver.attach(loop);

        if (application.state() != vxp::Application::State::Terminated) {
            if (options.fixedStep) {
                // Frames back to back; in a window, no faster than 60 a second.
                FixedStepDirector::setPaced(vxp::videoDriver() != "offscreen");
                while (application.state() != vxp::Application::State::Terminated) FixedStepDirector::advanceFrame();
                FixedStepDirector::setPaced(false);
            } else {
                loop.run();
            }
        }
        application.terminate();

        framesDrawn = VXDirector::sharedDirector()->totalFrames() - firstFrame;
        elapsed = driver.secondsRunning();
        if (VXDirector::sharedDirector()->openGLView()) {
            std::fprintf(stderr, "%s: the director did not end\n", kProgramName);
            status = 1;
        }
        if (!driver.reportUnwritten()) status = 1;
    }

    // A report that could not be written (a full device, a closed pipe) is
    // a failed run, as an unwritten screenshot is.
    const int reported =
        std::printf("%s: %u frames in %.2f s of %s clock (%.1f frames a second)\n", kProgramName, framesDrawn, elapsed,
                    options.fixedStep ? "game" : "wall", elapsed > 0.0 ? framesDrawn / elapsed : 0.0);
    if (std::fflush(stdout) != 0 || reported < 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "%s: the report could not be written: %s\n", kProgramName, std::strerror(errno));
        status = 1;
    }

    loop.reset();
    application.reset();
    if (options.fixedStep) loop.setManualMode(false);
    vxp::shutdown();
    vxp::setLogSink(nullptr);
    return status;
}

}  // namespace farmrunner
