// The notification centre: named notifications posted by one part of the
// program and heard by every part that observes that name.
//
// An observer registers a handler under a name (or under "" for every name)
// and, optionally, for one sending object only; it is keyed by an owner
// pointer so that it can later remove all of its registrations at once (a
// layer does so when it goes). Posting calls the matching handlers at once,
// on the posting thread, in the order they were added. A handler removed
// while a notification is being delivered is not called afterwards, and one
// added meanwhile hears only later notifications.
//
// Main thread only, like everything the game does.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vxp {

struct Notification {
    std::string name;
    const void* object = nullptr;  // the sender, if it named itself
};

class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    // `name` "" hears every name; `object` null hears every sender.
    void addObserver(const void* owner, const std::string& name, const void* object, Handler handler);
    // Every registration of the owner.
    void removeObserver(const void* owner);
    // The owner's registrations for that name and sender ("" and null match
    // every name and sender).
    void removeObserver(const void* owner, const std::string& name, const void* object);

    void postNotification(const std::string& name, const void* object = nullptr);

    size_t observerCount() const;
    size_t observerCount(const void* owner) const;
    // Drops every registration (tests).
    void reset();

private:
    struct Entry {
        const void* owner = nullptr;
        std::string name;
        const void* object = nullptr;
        Handler handler;
        bool removed = false;
    };
    void prune();

    std::vector<std::shared_ptr<Entry>> entries_;
    int posting_ = 0;  // how deep postNotification is on the stack
};

}  // namespace vxp
