/*
 * Keeps retained object lists and rectangles in two maps, with a key present in at most one of
 * them, since storing either kind drops the other kind's entry.
 */
#include "vxCoder.h"

VXCoder::~VXCoder() {
    for (auto& kv : values_)
        for (VXObject* o : kv.second)
            if (o) o->release();
}

void VXCoder::encodeObject(const std::vector<VXObject*>& objects, const std::string& key) {
    rects_.erase(key);
    // The new objects are retained before the old list is released, so one found in both lists
    // keeps a reference throughout. Null entries are stored but skipped here.
    for (VXObject* o : objects)
        if (o) o->retain();
    auto it = values_.find(key);
    if (it != values_.end()) {
        std::vector<VXObject*> old;
        old.swap(it->second);
        it->second = objects;
        for (VXObject* o : old)
            if (o) o->release();
    } else {
        values_.emplace(key, objects);
    }
}

const std::vector<VXObject*>* VXCoder::decodeObjectForKey(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

void VXCoder::encodeCGRect(CGRect rect, const std::string& key) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        std::vector<VXObject*> old;
        old.swap(it->second);
        // Erased before the releases, so code they run finds no list under the key.
        values_.erase(it);
        for (VXObject* o : old)
            if (o) o->release();
    }
    rects_[key] = rect;
}

CGRect VXCoder::decodeCGRectForKey(const std::string& key) const {
    auto it = rects_.find(key);
    return it == rects_.end() ? CGRectZero : it->second;
}

bool VXCoder::containsValueForKey(const std::string& key) const {
    return values_.count(key) != 0 || rects_.count(key) != 0;
}
