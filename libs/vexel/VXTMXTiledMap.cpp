// The tiled map: the map file read into records, one layer node per shown
// layer, and the queries of layers, object groups and properties.
#include "VXTMXTiledMap.h"

#include <algorithm>

// Turns a TMX file into a node tree: the file is parsed into a map record, the record's map-wide
// data is copied into this node, and visible layer records become child layer nodes. For each of
// them parseLayer first has tilesetForLayer choose a tileset, then builds the node and takes the
// tile array over from the record. The queries search the children and the copied data, so they
// have nothing to find before initWithTMXFile has run.
VXTMXTiledMap* VXTMXTiledMap::tiledMapWithTMXFile(const std::string& tmxFile) {
    return vxNewAutoreleased<VXTMXTiledMap>([&](VXTMXTiledMap* map) { return map->initWithTMXFile(tmxFile); });
}

bool VXTMXTiledMap::initWithTMXFile(const std::string& tmxFile) {
    VXAssert(!tmxFile.empty(), "TMXTiledMap: tmx file should not bi nil");
    if (tmxFile.empty()) return false;

    if (!VXNode::init()) return false;
    setContentSize(CGSizeZero);

    VXTMXMapInfo* mapInfo = VXTMXMapInfo::formatWithTMXFile(tmxFile);
    // A file that could not be read gives a record without tilesets, not null, so both tests are
    // needed.
    if (!mapInfo || mapInfo->tilesets().empty()) {
        vxLog("TMXTiledMap: Map not found. Please check the filename.");
        return false;
    }

    mapSize_ = mapInfo->mapSize();
    tileSize_ = mapInfo->tileSize();
    mapOrientation_ = mapInfo->orientation();
    objectGroups_ = mapInfo->objectGroups();
    properties_ = mapInfo->properties();
    tileProperties_ = mapInfo->tileProperties();

    int32_t n = 0;
    for (const VXRef<VXTMXLayerInfo>& layerInfo : mapInfo->layers()) {
        if (!layerInfo->visible()) continue;
        VXTMXLayer* child = parseLayer(layerInfo.get(), mapInfo);
        if (!child) {
            vxLog("vexel: TMXTiledMap: layer '%@' is left out", layerInfo->name());
            continue;
        }
        addChild(child, n, n);

        const CGSize childSize = child->contentSize();
        const CGSize current = contentSize();
        // Grows per axis: layers of 320 x 480 and 640 x 160 give 640 x 480, a size neither of them
        // has.
        setContentSize(
            CGSizeMake(std::max(current.width, childSize.width), std::max(current.height, childSize.height)));
        // Counts added children only, so hidden or refused layers leave no gap: with the second of
        // three layers hidden, the others get 0 and 1.
        ++n;
    }
    return true;
}

VXTMXLayer* VXTMXTiledMap::parseLayer(VXTMXLayerInfo* layerInfo, VXTMXMapInfo* mapInfo) {
    VXTMXTilesetInfo* tileset = tilesetForLayer(layerInfo, mapInfo);
    VXTMXLayer* layer = VXTMXLayer::layerWithTilesetInfo(tileset, layerInfo, mapInfo);
    if (!layer) return nullptr;
    // The GID array is the layer node's from now on.
    layerInfo->setOwnTiles(false);
    // A failure here does not hand the array back: the record no longer owns it, and its
    // destructor leaves it alone.
    if (!layer->setupTiles()) return nullptr;
    return layer;
}

VXTMXTilesetInfo* VXTMXTiledMap::tilesetForLayer(VXTMXLayerInfo* layerInfo, VXTMXMapInfo* mapInfo) {
    const CGSize size = layerInfo->layerSize();
    const uint32_t* tiles = layerInfo->tiles();
    const uint32_t W = static_cast<uint32_t>(size.width), H = static_cast<uint32_t>(size.height);
    // The tileset chosen is the last one whose first GID some tile reaches:
    // the last whose first GID is at most the layer's largest GID. One pass
    // over the layer finds that GID, however many tilesets there are.
    uint32_t largest = 0;
    if (tiles) {
        const uint32_t total = W * H;
        for (uint32_t z = 0; z < total; ++z) largest = std::max(largest, vxTMXGIDAt(tiles, z));
    }
    if (largest != 0) {
        std::vector<VXRef<VXTMXTilesetInfo>>& tilesets = mapInfo->tilesets();
        // With first GIDs 1, 101 and 201 and a largest GID of 150, the walk from the back passes
        // 201 and stops at 101.
        for (auto it = tilesets.rbegin(); it != tilesets.rend(); ++it)
            if (largest >= (*it)->firstGid()) return it->get();
    }
    // Also reached when the layer has tiles but every first GID lies above the largest of them.
    vxLog("vexel: Warning: TMX Layer '%@' has no tiles", layerInfo->name());
    return nullptr;
}

VXTMXLayer* VXTMXTiledMap::layerNamed(const std::string& layerName) {
    if (!children_) return nullptr;
    for (VXObject* o : *children_) {
        auto* layer = dynamic_cast<VXTMXLayer*>(o);
        if (layer && layer->layerName() == layerName) return layer;
    }
    return nullptr;
}

VXTMXObjectGroup* VXTMXTiledMap::objectGroupNamed(const std::string& groupName) {
    for (const VXRef<VXTMXObjectGroup>& group : objectGroups_)
        if (group->groupName() == groupName) return group.get();
    return nullptr;
}

const std::string* VXTMXTiledMap::propertyNamed(const std::string& propertyName) const {
    auto it = properties_.find(propertyName);
    // The pointer leads into properties_ itself, so it must not be kept across setProperties.
    return it == properties_.end() ? nullptr : &it->second;
}

const VXTMXProperties* VXTMXTiledMap::propertiesForGID(uint32_t gid) const {
    // The same cast as the reader uses when it stores the entry: a GID from 2^31 up is a negative
    // key on both sides.
    auto it = tileProperties_.find(static_cast<int32_t>(gid));
    return it == tileProperties_.end() ? nullptr : &it->second;
}

std::string VXTMXTiledMap::description() const {
    return vxFormat("<%@ = %08X | size = %.0f x %.0f | layers = %u>", className(), vxAddr(this), mapSize_.width,
                    mapSize_.height, children_ ? children_->count() : 0u);
}
