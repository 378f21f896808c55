// Shared pieces of the action tests: a fixture with fresh shared scheduler
// and action manager, actions that record how their composite drives them, a
// node with colour and opacity, and an object whose operations call-back
// actions call.
#pragma once

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "VXAction.h"
#include "VXActionManager.h"
#include "VXInstantAction.h"
#include "VXIntervalAction.h"
#include "VXMotionAction.h"
#include "VXNode.h"
#include "VXProtocols.h"
#include "VXRepeatSpeedFollow.h"
#include "VXScheduler.h"
#include "Support/vxPoint.h"
#include "baseFixture.h"

namespace actiontest {

// Everything that happens, in order, as short words ("a:start", "a:u0.5").
struct EventLog {
    std::vector<std::string> events;
    void add(const std::string& e) { events.push_back(e); }
    std::string str() const {
        std::string s;
        for (const auto& e : events) {
            if (!s.empty()) s += ' ';
            s += e;
        }
        return s;
    }
    void clear() { events.clear(); }
};

// A progress as the logs write it: up to 6 significant digits.
inline std::string num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

// Fresh scheduler and action manager for every test (the manager goes first:
// it unregisters from the scheduler), a 480 x 320 window for follow actions.
class ActionFixture : public BaseFixture {
protected:
    void SetUp() override {
        purge();
        VXFollow::setWinSizeSource([] { return CGSizeMake(480.0f, 320.0f); });
    }
    void TearDown() override {
        drain();
        purge();
        VXFollow::setWinSizeSource(nullptr);
    }
    static void purge() {
        VXLogCapture quiet;  // the scheduler logs its destruction
        VXActionManager::purgeSharedManager();
        VXScheduler::purgeSharedScheduler();
    }
    static VXActionManager* manager() { return VXActionManager::sharedManager(); }
    static void tick(vxTime dt) { VXScheduler::sharedScheduler()->tick(dt); }
    static uint32_t running(VXObject* target) { return manager()->numberOfRunningActionsInTarget(target); }
};

// An interval action that logs "<name>:start", "<name>:u<t>", "<name>:stop"
// and keeps the values of its updates. It copies itself and reverses into
// "<name>'".
class RecInterval : public VXActionInterval {
public:
    static RecInterval* make(const std::string& name, vxTime d, EventLog* log) {
        auto* a = new RecInterval;
        a->initWithDuration(d);
        a->name = name;
        a->log = log;
        a->autorelease();
        return a;
    }
    void startWithTarget(VXObject* target) override {
        VXActionInterval::startWithTarget(target);
        if (log) log->add(name + ":start");
    }
    void update(vxTime t) override {
        updates.push_back(t);
        if (log) log->add(name + ":u" + num(t));
    }
    void stop() override {
        if (log) log->add(name + ":stop");
        VXActionInterval::stop();
    }
    VXObject* copy() override {
        auto* a = new RecInterval;
        a->initWithDuration(duration_);
        a->name = name;
        a->log = log;
        return a;
    }
    VXFiniteTimeAction* reverse() override { return make(name + "'", duration_, log); }

    std::string name;
    EventLog* log = nullptr;
    std::vector<float> updates;

protected:
    ~RecInterval() override = default;
};

// An instant action that logs the same words.
class RecInstant : public VXActionInstant {
public:
    static RecInstant* make(const std::string& name, EventLog* log) {
        auto* a = new RecInstant;
        a->init();
        a->name = name;
        a->log = log;
        a->autorelease();
        return a;
    }
    void startWithTarget(VXObject* target) override {
        VXActionInstant::startWithTarget(target);
        if (log) log->add(name + ":start");
    }
    void update(vxTime t) override {
        if (log) log->add(name + ":u" + num(t));
    }
    void stop() override {
        if (log) log->add(name + ":stop");
        VXActionInstant::stop();
    }
    VXObject* copy() override {
        auto* a = new RecInstant;
        a->init();
        a->name = name;
        a->log = log;
        return a;
    }

    std::string name;
    EventLog* log = nullptr;

protected:
    ~RecInstant() override = default;
};

// A node with colour and opacity that counts how often they are set.
class ColorNode : public VXNode, public VXRGBAProtocol {
public:
    static ColorNode* make(vxColor3B color = vxWHITE, uint8_t opacity = 255) {
        auto* n = new ColorNode;
        n->init();
        n->color_ = color;
        n->opacity_ = opacity;
        n->autorelease();
        return n;
    }
    void setColor(vxColor3B color) override {
        color_ = color;
        ++colorSets;
    }
    vxColor3B color() override { return color_; }
    uint8_t opacity() override { return opacity_; }
    void setOpacity(uint8_t opacity) override {
        opacity_ = opacity;
        ++opacitySets;
    }

    vxColor3B color_;
    uint8_t opacity_ = 255;
    int colorSets = 0;
    int opacitySets = 0;

protected:
    ~ColorNode() override = default;
};

// The object call-back actions call: every operation logs its name and
// arguments.
class Receiver : public VXObject {
public:
    static Receiver* make(EventLog* log) {
        auto* r = new Receiver;
        r->log = log;
        r->autorelease();
        return r;
    }
    void ping() { add("ping"); }
    void withSender(VXObject* sender) {
        senders.push_back(sender);
        add("sender");
    }
    void withNode(VXNode* node) {
        nodes.push_back(node);
        add("node");
    }
    void withNodeData(VXNode* node, void* data) {
        nodes.push_back(node);
        datas.push_back(data);
        add("nodeData");
    }
    void add(const std::string& what) {
        ++calls;
        if (log) log->add(what);
    }

    EventLog* log = nullptr;
    int calls = 0;
    std::vector<VXObject*> senders;
    std::vector<VXNode*> nodes;
    std::vector<void*> datas;

protected:
    ~Receiver() override = default;
};

// An object that has none of the receiver's operations.
class Stranger : public VXObject {
public:
    static Stranger* make() {
        auto* s = new Stranger;
        s->autorelease();
        return s;
    }

protected:
    ~Stranger() override = default;
};

inline bool pointNear(CGPoint a, CGPoint b, float eps = 1e-4f) {
    return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps;
}

}  // namespace actiontest
