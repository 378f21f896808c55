// VXCoder: a small keyed archive, the store that objects encode themselves
// into (encodeWithCoder) and are made again from (initWithCoder). Each key
// holds a list of objects, retained by the archive while it lives.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "vxObject.h"

class VXCoder {
public:
    VXCoder() = default;
    ~VXCoder();
    VXCoder(const VXCoder&) = delete;
    VXCoder& operator=(const VXCoder&) = delete;

    // Stores the objects under the key, replacing what the key held.
    void encodeObject(const std::vector<VXObject*>& objects, const std::string& key);
    // The objects stored under the key, or null when the key holds nothing.
    const std::vector<VXObject*>* decodeObjectForKey(const std::string& key) const;
    bool containsValueForKey(const std::string& key) const;

private:
    std::map<std::string, std::vector<VXObject*>> values_;
};
