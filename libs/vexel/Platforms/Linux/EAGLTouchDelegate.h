// The touches the OpenGL ES view hands on: the platform's touch objects, a
// set of them (membership by identity, copying, removal and iteration) and
// the event they came with. They pass through the engine unchanged.
#pragma once

#include <algorithm>
#include <vector>

#include "vxTouch.h"

typedef vxp::Touch VXTouch;
typedef vxp::TouchEvent VXTouchEvent;

// A set of touches, in the order they were added.
class VXTouchSet {
public:
    VXTouchSet() = default;
    VXTouchSet(std::vector<vxp::TouchPtr> touches) : touches_(std::move(touches)) {}

    size_t count() const { return touches_.size(); }
    bool empty() const { return touches_.empty(); }
    bool containsObject(const VXTouch* t) const { return indexOf(t) != touches_.size(); }
    void addObject(const vxp::TouchPtr& t) {
        if (t && !containsObject(t.get())) touches_.push_back(t);
    }
    void removeObject(const VXTouch* t) {
        size_t i = indexOf(t);
        if (i != touches_.size()) touches_.erase(touches_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    void removeAllObjects() { touches_.clear(); }
    // Any member (the first), or null.
    VXTouch* anyObject() const { return touches_.empty() ? nullptr : touches_.front().get(); }
    const std::vector<vxp::TouchPtr>& allObjects() const { return touches_; }

    std::vector<vxp::TouchPtr>::const_iterator begin() const { return touches_.begin(); }
    std::vector<vxp::TouchPtr>::const_iterator end() const { return touches_.end(); }

private:
    size_t indexOf(const VXTouch* t) const {
        auto it = std::find_if(touches_.begin(), touches_.end(), [t](const vxp::TouchPtr& p) { return p.get() == t; });
        return static_cast<size_t>(it - touches_.begin());
    }
    std::vector<vxp::TouchPtr> touches_;
};

// Receives the view's touches, phase by phase.
class EAGLTouchDelegate {
public:
    virtual ~EAGLTouchDelegate() = default;
    virtual void touchesBegan(const VXTouchSet& touches, const VXTouchEvent* event) = 0;
    virtual void touchesMoved(const VXTouchSet& touches, const VXTouchEvent* event) = 0;
    virtual void touchesEnded(const VXTouchSet& touches, const VXTouchEvent* event) = 0;
    virtual void touchesCancelled(const VXTouchSet& touches, const VXTouchEvent* event) = 0;
};
