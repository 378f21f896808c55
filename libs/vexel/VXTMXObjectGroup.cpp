// The object group of a TMX map and the values of its objects.
#include "VXTMXObjectGroup.h"

#include "VXTMXXMLParser.h"

VXTMXValue VXTMXValue::number(int32_t value) {
    VXTMXValue v;
    v.number_ = value;
    v.isNumber_ = true;
    return v;
}

// A text is parsed again on each call, so nothing cached can go stale.
int32_t VXTMXValue::intValue() const { return isNumber_ ? number_ : vxTMXReadInt(&text_); }

// Equality compares this text: number(5) equals the text "5" but not "05", though both read as 5
// through intValue.
std::string VXTMXValue::stringValue() const { return isNumber_ ? std::to_string(number_) : text_; }

bool VXTMXObjectGroup::init() {
    groupName_.clear();
    positionOffset_ = CGPointZero;
    objects_.clear();
    // Room for ten objects, not a limit; the list stays empty.
    objects_.reserve(10);
    properties_.clear();
    return true;
}

VXTMXObject* VXTMXObjectGroup::objectNamed(const std::string& objectName) {
    for (VXTMXObject& object : objects_) {
        auto it = object.find("name");
        // An object without a "name" never matches, not even an empty objectName. The pointer goes
        // into the objects_ vector, so adding objects or calling setObjects or init can leave it
        // dangling.
        if (it != object.end() && it->second.stringValue() == objectName) return &object;
    }
    return nullptr;
}

const std::string* VXTMXObjectGroup::propertyNamed(const std::string& propertyName) const {
    auto it = properties_.find(propertyName);
    return it == properties_.end() ? nullptr : &it->second;
}

std::string VXTMXObjectGroup::description() const {
    // The cast makes the size_t count match %u.
    return vxFormat("<%@ = %08X | name = %@ | objects = %u>", className(), vxAddr(this), groupName_,
                    static_cast<unsigned>(objects_.size()));
}
