// Shared pieces of the layer tests: a layer that records its lifecycle and
// touches, and a fixture with an empty touch dispatcher and accelerometer.
#pragma once

#include <string>
#include <vector>

#include "VXDirector.h"
#include "VXLayer.h"
#include "Platforms/Linux/VXTouchDispatcher.h"
#include "vxDevice.h"
#include "Support/vxMacros.h"
#include "baseFixture.h"

using VXLayerLog = std::vector<std::string>;

inline std::string vxJoinLayerLog(const VXLayerLog& log) {
    std::string s;
    for (const auto& e : log) {
        if (!s.empty()) s += ' ';
        s += e;
    }
    return s;
}

// Logs "<name>:onEnter", "<name>:onExit", "<name>:cleanup", "<name>:began"
// and "<name>:ended" (the two multi-touch operations it implements, as the
// game's layers do) and "<name>:accel" for accelerometer readings.
class RecLayer : public VXLayer {
public:
    inline static int live = 0;
    static RecLayer* make(const std::string& name, VXLayerLog* log) {
        auto* l = new RecLayer;
        l->init();
        l->name = name;
        l->log = log;
        l->autorelease();
        return l;
    }
    RecLayer() { ++live; }

    VXTouchSelectorMask standardTouchSelectors() override {
        return VXTouchSelectorBeganBit | VXTouchSelectorEndedBit;
    }
    void vxTouchesBegan(const VXTouchSet& touches, const VXTouchEvent*) override {
        add("began" + std::to_string(touches.count()));
        lastTouches = touches;
    }
    void vxTouchesEnded(const VXTouchSet& touches, const VXTouchEvent*) override {
        add("ended" + std::to_string(touches.count()));
        lastTouches = touches;
    }
    void accelerometer(vxp::Accelerometer*, const vxp::Acceleration& a) override {
        add("accel");
        lastAcceleration = a;
    }
    void onEnter() override {
        add("onEnter");
        VXLayer::onEnter();
    }
    void onExit() override {
        add("onExit");
        VXLayer::onExit();
    }
    void cleanup() override {
        add("cleanup");
        VXLayer::cleanup();
    }
    void add(const std::string& what) {
        if (log) log->push_back(name + ":" + what);
    }

    std::string name;
    VXLayerLog* log = nullptr;
    VXTouchSet lastTouches;
    vxp::Acceleration lastAcceleration;

protected:
    ~RecLayer() override { --live; }
};

// An empty touch dispatcher and accelerometer, and a director made before a
// test changes the content scale (making the director sets it to 1).
inline void vxLayerTestReset() {
    {
        VXLogCapture quiet;
        VXDirector::sharedDirector();
    }
    VXTouchDispatcher::sharedDispatcher()->forceRemoveAllDelegates();
    VXTouchDispatcher::sharedDispatcher()->setDispatchEvents(true);
    vxp::Accelerometer::shared().setDelegate(nullptr, {});
}

class LayerFixture : public BaseFixture {
protected:
    void SetUp() override { vxLayerTestReset(); }
    void TearDown() override {
        vxLayerTestReset();
        drain();
        EXPECT_EQ(RecLayer::live, 0) << "a layer leaked";
    }
    static VXTouchDispatcher* dispatcher() { return VXTouchDispatcher::sharedDispatcher(); }
};
