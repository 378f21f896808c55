// VXTMXObjectGroup: one object group of a TMX map, a named list of objects
// (spawn points, triggers, areas drawn in the map editor) with the group's
// own properties. The TMX reader (VXTMXXMLParser.h) fills it; the tiled map
// (VXTMXTiledMap.h) keeps it for queries. Nothing here is drawn.
//
// An object is a small dictionary of values: "name" and "type" as written,
// "x" and "y" as integer pixels in the engine's space (y measured upward
// from the map's bottom edge to the object's bottom edge), "width" and
// "height" as written, and any property of the object under its own name.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Support/CGGeometry.h"
#include "Support/vxObject.h"
#include "VXTMXProperties.h"

// One value of an object: a text, or an integer number (the object's "x"
// and "y"). Either reads as the other: a number as its decimal text, a text
// as the decimal integer it starts with (0 when none).
class VXTMXValue {
public:
    VXTMXValue() = default;
    VXTMXValue(std::string text) : text_(std::move(text)) {}
    VXTMXValue(const char* text) : text_(text ? text : "") {}
    static VXTMXValue number(int32_t value);

    bool isNumber() const { return isNumber_; }
    int32_t intValue() const;
    std::string stringValue() const;

    bool operator==(const VXTMXValue& o) const { return stringValue() == o.stringValue(); }

private:
    std::string text_;
    int32_t number_ = 0;
    bool isNumber_ = false;
};

using VXTMXObject = std::map<std::string, VXTMXValue>;

class VXTMXObjectGroup : public VXObject {
public:
    VXTMXObjectGroup() = default;

    // No name, offset (0, 0), no objects, no properties.
    virtual bool init();

    // The first object, in document order, whose "name" is `objectName`;
    // null when there is none. The object stays the group's.
    VXTMXObject* objectNamed(const std::string& objectName);
    // The group's property of that name, or null.
    const std::string* propertyNamed(const std::string& propertyName) const;

    const std::string& groupName() const { return groupName_; }
    void setGroupName(const std::string& name) { groupName_ = name; }
    // Pixels: the group's "x" and "y" times the map's tile size.
    CGPoint positionOffset() const { return positionOffset_; }
    void setPositionOffset(CGPoint offset) { positionOffset_ = offset; }
    std::vector<VXTMXObject>& objects() { return objects_; }
    const std::vector<VXTMXObject>& objects() const { return objects_; }
    void setObjects(const std::vector<VXTMXObject>& objects) { objects_ = objects; }
    VXTMXProperties& properties() { return properties_; }
    const VXTMXProperties& properties() const { return properties_; }
    void setProperties(const VXTMXProperties& properties) { properties_ = properties; }

    // "<VXTMXObjectGroup = 0x... | name = %@ | objects = %u>".
    std::string description() const override;

protected:
    ~VXTMXObjectGroup() override = default;

private:
    std::string groupName_;
    CGPoint positionOffset_;
    std::vector<VXTMXObject> objects_;
    VXTMXProperties properties_;
};
