// Shared pieces of the node and action tests: a fixture that gives each test
// fresh shared instances, an action that records how it is driven, a node
// that records its lifecycle, and a grid that records the calls a node makes.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "VXAction.h"
#include "VXActionManager.h"
#include "VXGridBase.h"
#include "VXNode.h"
#include "VXScheduler.h"
#include "baseFixture.h"

// Everything that happens, in order, as short words ("a1:step", "n:onEnter").
using VXEventLog = std::vector<std::string>;

inline std::string vxJoin(const VXEventLog& log) {
    std::string s;
    for (const auto& e : log) {
        if (!s.empty()) s += ' ';
        s += e;
    }
    return s;
}

// Fresh scheduler and action manager for every test, torn down after it
// (the manager first: it unregisters from the scheduler).
class NodeFixture : public BaseFixture {
protected:
    void SetUp() override { purge(); }
    void TearDown() override {
        drain();
        purge();
    }
    static void purge() {
        VXLogCapture quiet;  // the scheduler logs its destruction
        VXActionManager::purgeSharedManager();
        VXScheduler::purgeSharedScheduler();
    }
    static void tick(vxTime dt = 1.0f / 60.0f) { VXScheduler::sharedScheduler()->tick(dt); }
};

// An action that logs "<name>:start", "<name>:step", "<name>:done?",
// "<name>:stop" and runs an optional hook inside its step. It is done after
// `stepsToDone` steps (never when 0). Counts the live probes to catch leaks.
class ProbeAction : public VXAction {
public:
    static int live;

    static ProbeAction* probe(const std::string& name, VXEventLog* log, int stepsToDone = 0) {
        auto* a = new ProbeAction;
        a->init();
        a->name = name;
        a->log = log;
        a->stepsToDone = stepsToDone;
        a->autorelease();
        return a;
    }
    ProbeAction() { ++live; }

    void startWithTarget(VXObject* target) override {
        VXAction::startWithTarget(target);
        if (log) log->push_back(name + ":start");
    }
    void step(vxTime dt) override {
        ++steps;
        lastDt = dt;
        if (log) log->push_back(name + ":step");
        if (onStep) {
            auto hook = onStep;
            if (onStepOnce) onStep = nullptr;
            hook(this);
        }
    }
    bool isDone() override {
        if (log && logDoneQueries) log->push_back(name + ":done?");
        return stepsToDone > 0 && steps >= stepsToDone;
    }
    void stop() override {
        ++stops;
        if (log && logStops) log->push_back(name + ":stop");
        if (onStop) onStop(this);
        VXAction::stop();
    }

    std::string name;
    VXEventLog* log = nullptr;
    int stepsToDone = 0;
    int steps = 0;
    int stops = 0;
    vxTime lastDt = 0.0f;
    bool logDoneQueries = false;
    bool logStops = false;
    bool onStepOnce = true;
    std::function<void(ProbeAction*)> onStep;
    std::function<void(ProbeAction*)> onStop;

protected:
    ~ProbeAction() override { --live; }
};

// A node that logs its lifecycle events, draws and timer calls.
class RecNode : public VXNode {
public:
    static int live;

    static RecNode* make(const std::string& name, VXEventLog* log) {
        auto* n = new RecNode;
        n->init();
        n->name = name;
        n->log = log;
        n->autorelease();
        return n;
    }
    RecNode() { ++live; }

    void onEnter() override {
        add("onEnter");
        VXNode::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        add("didFinish");
        VXNode::onEnterTransitionDidFinish();
    }
    void onExit() override {
        add("onExit");
        VXNode::onExit();
    }
    void cleanup() override {
        add("cleanup");
        VXNode::cleanup();
    }
    void draw() override {
        add("draw");
        if (onDraw) onDraw(this);
    }
    void tick(vxTime dt) {
        ++ticks;
        tickDts.push_back(dt);
        add("tick");
    }
    void update(vxTime dt) override {
        ++updates;
        (void)dt;
        add("update");
    }

    void add(const std::string& what) {
        if (log) log->push_back(name + ":" + what);
    }

    std::string name;
    VXEventLog* log = nullptr;
    int ticks = 0;
    int updates = 0;
    std::vector<vxTime> tickDts;
    std::function<void(RecNode*)> onDraw;

protected:
    ~RecNode() override {
        --live;
        add("dealloc");
    }
};

// A grid that records what a node asks of it.
class RecordingGrid : public VXGridBase {
public:
    static RecordingGrid* make(VXEventLog* log, bool active) {
        auto* g = new RecordingGrid;
        g->log = log;
        g->active_ = active;
        g->autorelease();
        return g;
    }
    bool active() override {
        ++activeQueries;
        return active_;
    }
    void beforeDraw() override {
        if (log) log->push_back("grid:beforeDraw");
        if (onBeforeDraw) onBeforeDraw();
    }
    void afterDraw(VXNode* target) override {
        afterTarget = target;
        if (log) log->push_back("grid:afterDraw");
        if (onAfterDraw) onAfterDraw();
    }
    void setActive(bool a) { active_ = a; }

    VXEventLog* log = nullptr;
    int activeQueries = 0;
    VXNode* afterTarget = nullptr;
    std::function<void()> onBeforeDraw;
    std::function<void()> onAfterDraw;

private:
    bool active_ = false;
};
