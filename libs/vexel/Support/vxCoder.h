// VXCoder: a small keyed archive, the store that objects encode themselves
// into (encodeWithCoder) and are made again from (initWithCoder). A key
// holds a list of objects, retained by the archive while it lives, or a
// rectangle (a view's frame).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "CGGeometry.h"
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
    // Stores the rectangle under the key, replacing what the key held.
    void encodeCGRect(CGRect rect, const std::string& key);
    // The rectangle stored under the key, or the zero rectangle when the key
    // holds none.
    CGRect decodeCGRectForKey(const std::string& key) const;
    bool containsValueForKey(const std::string& key) const;

private:
    std::map<std::string, std::vector<VXObject*>> values_;
    std::map<std::string, CGRect> rects_;
};
