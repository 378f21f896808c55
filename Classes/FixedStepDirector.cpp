/*
 * Replaces measured time with a chosen step and drives the run loop one frame per call. The step
 * override, wait deadline and pacing schedule are file-level state, set through static functions
 * and shared by the whole process.
 */
#include "FixedStepDirector.h"

#include <chrono>
#include <thread>

#include "LoadingLayer.h"
#include "Support/vxLimits.h"
#include "vxRunLoop.h"

namespace {

using Clock = std::chrono::steady_clock;
double g_budgetSeconds = 10.0;
bool g_budgetStarted = false;
Clock::time_point g_deadline;
float g_nextStep = -1.0f;  // none
bool g_paced = false;
Clock::time_point g_nextFrame;  // paced: when the next frame may end

}  // namespace

VXDirectorIOS* FixedStepDirector::sharedDirector() {
    return dynamic_cast<VXDirectorIOS*>(sharedDirectorOfClass<FixedStepDirector>());
}

void FixedStepDirector::calculateDeltaTime() {
    // Copied before the base call, so the choice below does not depend on what that call does to
    // the flag.
    const bool zero = nextDeltaTimeZero_;
    VXDirectorDisplayLink::calculateDeltaTime();  // keeps the clock's bookkeeping
    dt = zero ? 0.0f : kStep;
    if (!zero && g_nextStep >= 0.0f) dt = g_nextStep > kMaxFrameStepSeconds ? kStep : g_nextStep;
    // Used up even when a zero step won, so an override never reaches a later frame.
    g_nextStep = -1.0f;
}

void FixedStepDirector::setNextStep(float seconds) { g_nextStep = seconds >= 0.0f ? seconds : -1.0f; }

void FixedStepDirector::setWaitBudget(double seconds) {
    g_budgetSeconds = seconds;
    g_budgetStarted = false;
}

void FixedStepDirector::advanceFrame() {
    vxp::RunLoop& loop = vxp::RunLoop::main();
    if (LoadingLayer::waitingCount() > 0) {
        // The first wait fixes the deadline and later waits share it; once it passes, frames go on
        // without the report.
        if (!g_budgetStarted) {
            g_budgetStarted = true;
            g_deadline = Clock::now() +
                         std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(g_budgetSeconds));
        }
        // The clock stands still: only the worker's calls and events run.
        while (LoadingLayer::waitingCount() > 0 && Clock::now() < g_deadline) {
            loop.runOnce();
            if (LoadingLayer::waitingCount() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    loop.advanceFrames(1);
    if (g_paced) {
        // Counted from the previous target, not from now, so a late frame shortens the following
        // sleeps instead of shifting the schedule.
        g_nextFrame += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(vxp::kFrameSeconds));
        std::this_thread::sleep_until(g_nextFrame);
    }
}

void FixedStepDirector::setPaced(bool paced) {
    // Asking again while already paced keeps the running schedule.
    if (paced && !g_paced) g_nextFrame = Clock::now();
    g_paced = paced;
}
