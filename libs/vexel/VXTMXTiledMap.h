// VXTMXTiledMap: the node that shows a TMX map. Made from a TMX file name,
// it reads the file (VXTMXXMLParser.h) and builds one layer node
// (VXTMXLayer.h) per visible layer as its children; it keeps the map's
// object groups, map properties and tile properties for queries. It draws
// nothing itself: its layer children draw.
//
// The n-th layer the map shows (counting from 0 in document order, leaving
// out invisible layers and layers refused with a log line) is the child of
// z order n and tag n. The map's content size is, per axis, the largest of
// its layers'.
//
// A layer draws from one tileset: the one with the largest first GID that
// one of its tiles reaches.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "VXNode.h"
#include "VXTMXLayer.h"
#include "VXTMXObjectGroup.h"
#include "VXTMXXMLParser.h"

class VXTMXTiledMap : public VXNode {
public:
    VXTMXTiledMap() = default;

    // A new autoreleased map of the file (a name among the resources, or an
    // absolute path); null when the file holds no usable map.
    static VXTMXTiledMap* tiledMapWithTMXFile(const std::string& tmxFile);
    // Asserts "TMXTiledMap: tmx file should not bi nil" for an empty name.
    // False after "TMXTiledMap: Map not found. Please check the filename."
    // when the file can't be read, is refused, or has no tileset.
    virtual bool initWithTMXFile(const std::string& tmxFile);

    // The first child, in child order, that is a layer of that name; null
    // when there is none.
    VXTMXLayer* layerNamed(const std::string& layerName);
    // The first object group, in document order, of that name, or null.
    VXTMXObjectGroup* objectGroupNamed(const std::string& groupName);
    // The map property of that name, or null.
    const std::string* propertyNamed(const std::string& propertyName) const;
    // The properties of that tile (the GID read as a signed 32-bit key): an
    // empty dictionary for a tile element without properties, null for a
    // GID without a tile element.
    const VXTMXProperties* propertiesForGID(uint32_t gid) const;

    CGSize mapSize() const { return mapSize_; }
    CGSize tileSize() const { return tileSize_; }
    int32_t mapOrientation() const { return mapOrientation_; }
    std::vector<VXRef<VXTMXObjectGroup>>& objectGroups() { return objectGroups_; }
    void setObjectGroups(const std::vector<VXRef<VXTMXObjectGroup>>& groups) { objectGroups_ = groups; }
    VXTMXProperties& properties() { return properties_; }
    void setProperties(const VXTMXProperties& properties) { properties_ = properties; }

    std::string description() const override;

protected:
    ~VXTMXTiledMap() override = default;

    // The layer node of a layer record, set up; null when it is refused.
    VXTMXLayer* parseLayer(VXTMXLayerInfo* layerInfo, VXTMXMapInfo* mapInfo);
    // The tileset the layer draws from, or null (after a warning) when the
    // layer has no tile.
    VXTMXTilesetInfo* tilesetForLayer(VXTMXLayerInfo* layerInfo, VXTMXMapInfo* mapInfo);

private:
    CGSize mapSize_;
    CGSize tileSize_;
    int32_t mapOrientation_ = 0;
    std::vector<VXRef<VXTMXObjectGroup>> objectGroups_;
    VXTMXProperties properties_;
    std::map<int32_t, VXTMXProperties> tileProperties_;
};
