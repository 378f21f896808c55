// Shared pieces of the touch tests: real platform touches made by the
// platform's touch tracker from fingers of a touch screen, and delegates that
// record what the dispatcher tells them.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Platforms/Linux/VXTouchDispatcher.h"
#include "baseFixture.h"

using VXCallLog = std::vector<std::string>;

inline std::string vxJoinCalls(const VXCallLog& log) {
    std::string s;
    for (const auto& e : log) {
        if (!s.empty()) s += ' ';
        s += e;
    }
    return s;
}

// Fingers on a 480 x 320 view. Each finger is a touch of the platform, made
// and moved by the tracker as the view would have it.
class Fingers {
public:
    Fingers() {
        tracker_.setHandler([this](vxp::TouchPhase, const std::vector<vxp::TouchPtr>& t, const vxp::TouchEvent& e) {
            last_ = t;
            event_ = e;
        });
    }
    vxp::TouchPtr down(int finger, float x, float y) {
        send(vxp::MouseAction::Press, finger, x, y);
        byFinger_[finger] = last_.empty() ? nullptr : last_.front();
        if (byFinger_[finger])
            labels()[byFinger_[finger]->identity()] = std::string(1, static_cast<char>('A' + finger));
        return byFinger_[finger];
    }
    vxp::TouchPtr move(int finger, float x, float y) {
        send(vxp::MouseAction::Move, finger, x, y);
        return byFinger_[finger];
    }
    vxp::TouchPtr up(int finger) {
        vxp::TouchPtr t = byFinger_[finger];
        vxp::Point p = t ? t->locationInView() : vxp::Point{};
        send(vxp::MouseAction::Release, finger, p.x, p.y);
        return t;
    }
    const vxp::TouchEvent* event() const { return &event_; }

    // "A" for finger 0, "B" for finger 1, ...; "#<identity>" for touches made
    // elsewhere.
    static std::string label(const VXTouch* t) {
        auto it = labels().find(t->identity());
        return it != labels().end() ? it->second : "#" + std::to_string(t->identity());
    }
    static std::map<uint64_t, std::string>& labels() {
        static std::map<uint64_t, std::string> l;
        return l;
    }

private:
    void send(vxp::MouseAction action, int finger, float x, float y) {
        last_.clear();
        tracker_.handleFinger(action, 1, finger, vxp::Point{x / 480.0f, y / 320.0f}, vxp::Size{480, 320});
    }
    vxp::TouchTracker tracker_;
    std::vector<vxp::TouchPtr> last_;
    vxp::TouchEvent event_;
    std::map<int, vxp::TouchPtr> byFinger_;
};

// The labels of a set's touches, in order ("AB").
inline std::string vxTouchIds(const VXTouchSet& set) {
    std::string s;
    for (const auto& t : set) s += Fingers::label(t.get());
    return s;
}

// A multi-touch delegate that logs "<name>:beganAB" and the like for the
// operations its mask names. `onCall` runs inside each call.
class RecStandard : public VXObject, public VXStandardTouchDelegate {
public:
    inline static int live = 0;
    static RecStandard* make(const std::string& name, VXCallLog* log,
                             VXTouchSelectorMask mask = VXTouchSelectorAllBits) {
        auto* d = new RecStandard;
        d->name = name;
        d->log = log;
        d->mask = mask;
        d->autorelease();
        return d;
    }
    RecStandard() { ++live; }

    VXTouchSelectorMask standardTouchSelectors() override { return mask; }
    void vxTouchesBegan(const VXTouchSet& t, const VXTouchEvent* e) override { record("began", t, e); }
    void vxTouchesMoved(const VXTouchSet& t, const VXTouchEvent* e) override { record("moved", t, e); }
    void vxTouchesEnded(const VXTouchSet& t, const VXTouchEvent* e) override { record("ended", t, e); }
    void vxTouchesCancelled(const VXTouchSet& t, const VXTouchEvent* e) override { record("cancelled", t, e); }

    std::string name;
    VXCallLog* log = nullptr;
    VXTouchSelectorMask mask = VXTouchSelectorAllBits;
    const VXTouchSet* lastSet = nullptr;
    const VXTouchEvent* lastEvent = nullptr;
    std::function<void(RecStandard*)> onCall;

protected:
    ~RecStandard() override { --live; }

private:
    void record(const char* what, const VXTouchSet& t, const VXTouchEvent* e) {
        lastSet = &t;
        lastEvent = e;
        if (log) log->push_back(name + ":" + what + vxTouchIds(t));
        if (onCall) {
            auto hook = onCall;
            onCall = nullptr;
            hook(this);
        }
    }
};

// A one-touch delegate that claims the touches `claims` accepts (all by
// default) and logs "<name>:beganA" ("<name>:beganA=no" when it declines),
// "<name>:movedA" and so on for the operations its mask names.
class RecTargeted : public VXObject, public VXTargetedTouchDelegate {
public:
    inline static int live = 0;
    static RecTargeted* make(const std::string& name, VXCallLog* log,
                             VXTouchSelectorMask mask = VXTouchSelectorAllBits) {
        auto* d = new RecTargeted;
        d->name = name;
        d->log = log;
        d->mask = mask;
        d->autorelease();
        return d;
    }
    RecTargeted() { ++live; }

    VXTouchSelectorMask targetedTouchSelectors() override { return mask; }
    bool vxTouchBegan(VXTouch* t, const VXTouchEvent* e) override {
        bool claim = claims ? claims(t) : true;
        record("began", t, e, claim ? "" : "=no");
        return claim;
    }
    void vxTouchMoved(VXTouch* t, const VXTouchEvent* e) override { record("moved", t, e); }
    void vxTouchEnded(VXTouch* t, const VXTouchEvent* e) override { record("ended", t, e); }
    void vxTouchCancelled(VXTouch* t, const VXTouchEvent* e) override { record("cancelled", t, e); }

    std::string name;
    VXCallLog* log = nullptr;
    VXTouchSelectorMask mask = VXTouchSelectorAllBits;
    std::function<bool(VXTouch*)> claims;
    std::function<void(RecTargeted*)> onCall;

protected:
    ~RecTargeted() override { --live; }

private:
    void record(const char* what, VXTouch* t, const VXTouchEvent* e, const char* suffix = "") {
        (void)e;
        if (log) log->push_back(name + ":" + what + Fingers::label(t) + suffix);
        if (onCall) {
            auto hook = onCall;
            onCall = nullptr;
            hook(this);
        }
    }
};

// Every test starts and ends with an empty, dispatching shared dispatcher.
class TouchFixture : public BaseFixture {
protected:
    void SetUp() override { reset(); }
    void TearDown() override {
        reset();
        drain();
        EXPECT_EQ(RecStandard::live, 0) << "a standard delegate leaked";
        EXPECT_EQ(RecTargeted::live, 0) << "a targeted delegate leaked";
    }
    static void reset() {
        VXTouchDispatcher* d = VXTouchDispatcher::sharedDispatcher();
        d->forceRemoveAllDelegates();
        d->setDispatchEvents(true);
    }
    static VXTouchDispatcher* dispatcher() { return VXTouchDispatcher::sharedDispatcher(); }
    static VXTouchSet set(std::initializer_list<vxp::TouchPtr> touches) {
        return VXTouchSet(std::vector<vxp::TouchPtr>(touches));
    }
};
