#include "MainBackLayer_ipad.h"

#include "Player_ipad.h"

namespace {
constexpr MainBackLayer::Table kTabletTable = {"stage4-hd.png", 1100, 1342};
}  // namespace

VXScene* MainBackLayer_ipad::scene() {
    VXScene* scene = VXScene::node();
    auto* layer = new MainBackLayer_ipad();
    if (layer->init()) scene->addChild(layer);
    layer->release();
    return scene;
}

double& MainBackLayer_ipad::timeAccumulator() {
    static double value = 0.0;
    return value;
}

const MainBackLayer::Table& MainBackLayer_ipad::table() const { return kTabletTable; }

Player* MainBackLayer_ipad::newRunner() const { return new Player_ipad(); }
