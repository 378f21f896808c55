/*
 * Keeps observer registrations in one list and calls the matching handlers synchronously when a
 * notification is posted. Removal only marks an entry; the shared entry lets a post already
 * walking its snapshot see the mark, and the list is compacted once no post is running.
 */
#include "vxNotificationCenter.h"

#include <algorithm>

namespace vxp {

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter* center = new NotificationCenter();  // lives as long as the process
    return *center;
}

void NotificationCenter::addObserver(const void* owner, const std::string& name, const void* object, Handler handler) {
    // Calling an empty std::function would throw during a post, so none is stored.
    if (!handler) return;
    auto e = std::make_shared<Entry>();
    e->owner = owner;
    e->name = name;
    e->object = object;
    e->handler = std::move(handler);
    // Duplicates are not merged: registering twice means being called twice per post.
    entries_.push_back(e);
}

void NotificationCenter::removeObserver(const void* owner) {
    for (auto& e : entries_)
        if (e->owner == owner) e->removed = true;
    prune();
}

void NotificationCenter::removeObserver(const void* owner, const std::string& name, const void* object) {
    for (auto& e : entries_) {
        if (e->owner != owner) continue;
        if (!name.empty() && e->name != name) continue;
        if (object && e->object != object) continue;
        e->removed = true;
    }
    prune();
}

void NotificationCenter::postNotification(const std::string& name, const void* object) {
    Notification n{name, object};
    // A snapshot: observers added by a handler hear the next notification.
    std::vector<std::shared_ptr<Entry>> snapshot = entries_;
    // A count, not a flag, because handlers may post: a nested post goes 1 to 2 and back to 1, so
    // its prune erases nothing until the outer post reaches 0.
    ++posting_;
    for (auto& e : snapshot) {
        if (e->removed) continue;
        if (!e->name.empty() && e->name != name) continue;
        if (e->object && e->object != object) continue;
        Handler keep = e->handler;  // the handler may remove itself
        keep(n);
    }
    --posting_;
    prune();
}

void NotificationCenter::prune() {
    if (posting_ > 0) return;  // entries stay in place while being walked
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->removed; }),
                   entries_.end());
}

size_t NotificationCenter::observerCount() const {
    size_t n = 0;
    // Marked entries can linger during a post, so the list's size would overcount.
    for (const auto& e : entries_)
        if (!e->removed) ++n;
    return n;
}

size_t NotificationCenter::observerCount(const void* owner) const {
    size_t n = 0;
    for (const auto& e : entries_)
        if (!e->removed && e->owner == owner) ++n;
    return n;
}

void NotificationCenter::reset() {
    // Clearing the list alone would not stop a running post, which walks its own snapshot.
    for (auto& e : entries_) e->removed = true;
    prune();
}

}  // namespace vxp
