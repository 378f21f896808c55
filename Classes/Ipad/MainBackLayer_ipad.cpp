/*
 * Gives the inherited attract-mode world its tablet table, runner and step accumulator.
 */
#include "MainBackLayer_ipad.h"

#include "Player_ipad.h"
#include "ScreenSupport.h"

namespace {
constexpr MainBackLayer::Table kTabletTable = {"stage4-hd.png", 1100, 1342};
}  // namespace

VXScene* MainBackLayer_ipad::scene() { return sceneWithLayer<MainBackLayer_ipad>(); }

double& MainBackLayer_ipad::timeAccumulator() {
    // One value shared by all instances; it outlives each layer, so leftover time remains.
    static double value = 0.0;
    return value;
}

const MainBackLayer::Table& MainBackLayer_ipad::table() const { return kTabletTable; }

Player* MainBackLayer_ipad::newRunner() const { return new Player_ipad(); }
