#include "FixedStepDirector.h"

VXDirectorIOS* FixedStepDirector::sharedDirector() {
    return dynamic_cast<VXDirectorIOS*>(sharedDirectorOfClass<FixedStepDirector>());
}

void FixedStepDirector::calculateDeltaTime() {
    const bool zero = nextDeltaTimeZero_;
    VXDirectorDisplayLink::calculateDeltaTime();  // keeps the clock's bookkeeping
    dt = zero ? 0.0f : kStep;
}
