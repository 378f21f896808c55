// Shared by the menu and menu-item tests: an item that records what the menu
// sends it, a target whose operations record the calls they receive, and
// the text of a log of calls.
#pragma once

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "VXMenu.h"
#include "VXMenuItem.h"
#include "baseFixture.h"

using VXMenuLog = std::vector<std::string>;

// A point within a small tolerance of (x, y).
inline ::testing::AssertionResult vxPointNear(CGPoint p, float x, float y, float tol = 1e-4f) {
    if (std::fabs(p.x - x) <= tol && std::fabs(p.y - y) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << p.x << ", " << p.y << ") is not (" << x << ", " << y << ")";
}

inline std::string vxJoinMenuLog(const VXMenuLog& log) {
    std::string s;
    for (const auto& e : log) {
        if (!s.empty()) s += ' ';
        s += e;
    }
    return s;
}

// A plain item of a given size that writes "<name>:selected",
// "<name>:unselected" and "<name>:activate" into a log.
class RecItem : public VXMenuItem {
public:
    static RecItem* make(const std::string& name, VXMenuLog* log, CGSize size) {
        auto* item = new RecItem();
        if (!item->initWithTarget(nullptr, nullptr)) {
            item->release();
            return nullptr;
        }
        item->name = name;
        item->log = log;
        item->setContentSize(size);
        item->autorelease();
        return item;
    }
    void selected() override {
        note("selected");
        VXMenuItem::selected();
    }
    void unselected() override {
        note("unselected");
        VXMenuItem::unselected();
    }
    void activate() override {
        note("activate");
        VXMenuItem::activate();
        if (onActivate) {
            auto hook = onActivate;
            hook();
        }
    }
    std::string name;
    VXMenuLog* log = nullptr;
    std::function<void()> onActivate;  // after the log entry

private:
    void note(const char* what) {
        if (log) log->push_back(name + ":" + what);
    }
};

// A callback target: "plain" takes nothing, "withSender" the item.
class MenuTarget : public VXObject {
public:
    void plain() { calls.push_back("plain"); }
    void withSender(VXObject* sender) {
        calls.push_back("withSender");
        senders.push_back(sender);
        if (onCall) {
            auto hook = onCall;
            hook(sender);
        }
    }
    std::vector<std::string> calls;
    std::vector<VXObject*> senders;
    std::function<void(VXObject*)> onCall;
};

// An object of another class, which has neither operation.
class NotATarget : public VXObject {};
