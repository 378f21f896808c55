// MainBackLayer_ipad: the tablet attract-mode world, which the tablet main
// menu lays behind its buttons. The phone world with the tablet's table (at
// the top of MainBackLayer_ipad.cpp: the ground image "stage4-hd.png" and
// where the jump marks stand), a Player_ipad as the runner, and a fixed
// step's accumulator of its own.
#pragma once

#include "MainBackLayer.h"

class MainBackLayer_ipad : public MainBackLayer {
public:
    // A new scene holding a new tablet attract-mode world.
    static VXScene* scene();
    static double& timeAccumulator();

    MainBackLayer_ipad() = default;

protected:
    const Table& table() const override;
    Player* newRunner() const override;
    double& stepAccumulator() const override { return timeAccumulator(); }
};
