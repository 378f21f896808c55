// The TMX reader: one TMX map file (an XML document of a map, its tilesets,
// tile layers, object groups and named properties) turned into plain
// records. VXTMXMapInfo is the map and the XML parser's delegate; it holds
// the tilesets (VXTMXTilesetInfo), the layers (VXTMXLayerInfo) with their
// tile GIDs already decoded, the object groups (VXTMXObjectGroup.h) and the
// property dictionaries of the map and of single tiles. The tiled map
// (VXTMXTiledMap.h) builds its layer nodes from these records.
//
// A GID (global tile id) names one tile image across all tilesets of a map:
// each tileset covers the GIDs from its first GID upward, and GID 0 is "no
// tile".
//
// Reading is event driven and synchronous: start elements, end elements and
// character data arrive in document order, and an external tileset file
// (<tileset source="...">) is read in the middle of the map by the same
// record. Names in a file (external tilesets, images) are taken relative to
// the folder of the file that names them and must stay among the
// application's resources.
//
// The reader trusts nothing in the file. What cannot be used is refused
// with a log line:
//  - the whole map (formatWithTMXFile gives null) for a document that is
//    not well-formed XML, a map or tileset whose sizes are not positive or
//    too large, tileset files that together bring more than the map's
//    budget (below), or more object groups, objects and properties of them
//    than a map may have;
//  - one layer, left out of `layers`, whose tile data is missing, not
//    base64 (plain or gzip- or zlib-compressed), undecodable, held in chunk
//    elements (a map of no fixed size), or not exactly width x height
//    GIDs, or that would take the map's layers past kMaxTMXMapTiles (one
//    line for all such layers);
//  - one external tileset file that is already being read (a cycle), lies
//    too deep in a chain of tileset files, is one too many for the map, or
//    is named outside the resources.
//
// A tileset file is found and read once a map, however often the map names
// it; each reference parses it again. Every nested file (tileset file or image) is a
// resource name, judged on its resolved path (a link may not lead out of
// the resources), whether the map was opened by its resource name or by its
// absolute path.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Support/CGGeometry.h"
#include "Support/vxObject.h"
#include "VXTMXProperties.h"
#include "Support/vxLimits.h"
#include "vxXML.h"

class VXTMXObjectGroup;

// Orientations of a map (VXTMXMapInfo::orientation).
enum {
    VXTMXOrientationOrtho = 0,
    VXTMXOrientationHex = 1,
    VXTMXOrientationIso = 2,
};

// Encoding and compression of a data element (bits of layerAttribs).
enum {
    VXTMXLayerAttribNone = 1 << 0,
    VXTMXLayerAttribBase64 = 1 << 1,
    VXTMXLayerAttribGzip = 1 << 2,
    VXTMXLayerAttribZlib = 1 << 3,
};

// The owner of the next property element (VXTMXMapInfo::parentElement).
enum {
    VXTMXPropertyNone = 0,
    VXTMXPropertyMap = 1,
    VXTMXPropertyLayer = 2,
    VXTMXPropertyObjectGroup = 3,
    VXTMXPropertyObject = 4,
    VXTMXPropertyTile = 5,
};

// The limits and budgets of one map (tiles, files, tileset files, object
// groups) are in vxLimits.h (kMaxTMX...).

// The references one map may follow and its budget over them, as one value:
// the limits above unless a test or a fuzzer lowers them
// (VXTMXMapInfo::setTilesetFileLimits), so that its maps reach them at a
// small cost.
struct VXTMXTilesetFileLimits {
    int files = kMaxTMXTilesetFiles;
    int64_t bytes = kMaxTMXTilesetFileBytes;
    int64_t tilesets = kMaxTMXTilesetFileTilesets;
    int64_t properties = kMaxTMXTilesetFileProperties;
};

// The budget of one map's object groups and objects, as one value: the
// limits above unless a fuzzer lowers them (VXTMXMapInfo::setObjectLimits).
struct VXTMXObjectLimits {
    int64_t groups = kMaxTMXObjectGroups;
    int64_t objects = kMaxTMXObjects;
};

// Attribute numbers as the file writes them: leading white space and a
// sign, then decimal digits (and for a fraction a point and an exponent);
// reading stops at the first other character, and no number reads 0.
// Integers are clamped to the int32 range; a fraction that is not a finite
// number reads 0.
int32_t vxTMXReadInt(const std::string* text);
int64_t vxTMXReadInt64(const std::string* text);
float vxTMXReadFloat(const std::string* text);

// A float cut toward zero to an int32, clamped (NaN gives 0).
int32_t vxTMXTruncate(float value);

// The GID of element i of a tile array (little-endian in memory), and
// storing one.
uint32_t vxTMXGIDAt(const uint32_t* tiles, uint32_t i);
void vxTMXSetGIDAt(uint32_t* tiles, uint32_t i, uint32_t gid);

// ---------------------------------------------------------------------------

class VXTMXTilesetInfo : public VXObject {
public:
    VXTMXTilesetInfo() = default;
    // A new autoreleased record, every field zero or empty.
    static VXTMXTilesetInfo* tilesetInfo();

    // The rectangle, in pixels, of the tile of that GID in the image's grid
    // of columns(): index = gid - firstGid (unsigned), column index mod
    // columns, row index div columns, each a tile and its spacing from the
    // margin. A GID past the image (see containsGID) gives a rectangle
    // beyond it. Before imageSize is known, or for an image narrower than
    // one tile, the first tile's.
    CGRect rectForGID(uint32_t gid) const;

    // Tiles across and down the image (0 when not even one tile fits, or
    // before imageSize is known).
    uint32_t columns() const;
    uint32_t rows() const;
    // Whether the GID names a tile of this image: from firstGid to
    // firstGid + columns x rows - 1.
    bool containsGID(uint32_t gid) const;

    const std::string& name() const { return name_; }
    void setName(const std::string& name) { name_ = name; }
    uint32_t firstGid() const { return firstGid_; }
    void setFirstGid(uint32_t gid) { firstGid_ = gid; }
    CGSize tileSize() const { return tileSize_; }
    void setTileSize(CGSize size) { tileSize_ = size; }
    uint32_t spacing() const { return spacing_; }
    void setSpacing(uint32_t spacing) { spacing_ = spacing; }
    uint32_t margin() const { return margin_; }
    void setMargin(uint32_t margin) { margin_ = margin; }
    const std::string& sourceImage() const { return sourceImage_; }
    void setSourceImage(const std::string& path) { sourceImage_ = path; }
    // Set by the layer node from its texture; zero until then.
    CGSize imageSize() const { return imageSize_; }
    void setImageSize(CGSize size) { imageSize_ = size; }

    std::string description() const override;

protected:
    ~VXTMXTilesetInfo() override = default;

private:
    std::string name_;
    uint32_t firstGid_ = 0;
    CGSize tileSize_;
    uint32_t spacing_ = 0;
    uint32_t margin_ = 0;
    std::string sourceImage_;
    CGSize imageSize_;
};

// ---------------------------------------------------------------------------

class VXTMXLayerInfo : public VXObject {
public:
    VXTMXLayerInfo() = default;
    static VXTMXLayerInfo* layerInfo();
    virtual bool init();

    const std::string& name() const { return name_; }
    void setName(const std::string& name) { name_ = name; }
    CGSize layerSize() const { return layerSize_; }
    void setLayerSize(CGSize size) { layerSize_ = size; }
    // width x height GIDs, little-endian, top row first (element x + y * w);
    // malloc'd. Freed at the record's end while ownTiles is set; setting a
    // new array frees an owned old one.
    uint32_t* tiles() const { return tiles_; }
    void setTiles(uint32_t* tiles);
    bool visible() const { return visible_; }
    void setVisible(bool visible) { visible_ = visible; }
    uint8_t opacity() const { return opacity_; }
    void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    bool ownTiles() const { return ownTiles_; }
    void setOwnTiles(bool own) { ownTiles_ = own; }
    uint32_t minGID() const { return minGID_; }
    void setMinGID(uint32_t gid) { minGID_ = gid; }
    uint32_t maxGID() const { return maxGID_; }
    void setMaxGID(uint32_t gid) { maxGID_ = gid; }
    VXTMXProperties& properties() { return properties_; }
    const VXTMXProperties& properties() const { return properties_; }
    void setProperties(const VXTMXProperties& properties) { properties_ = properties; }
    // Tiles.
    CGPoint offset() const { return offset_; }
    void setOffset(CGPoint offset) { offset_ = offset; }

    std::string description() const override;

protected:
    ~VXTMXLayerInfo() override;

private:
    std::string name_;
    CGSize layerSize_;
    uint32_t* tiles_ = nullptr;
    bool visible_ = false;
    uint8_t opacity_ = 0;
    bool ownTiles_ = true;
    uint32_t minGID_ = 100000;
    uint32_t maxGID_ = 0;
    VXTMXProperties properties_;
    CGPoint offset_;
};

// ---------------------------------------------------------------------------

class VXTMXMapInfo : public VXObject, public vxp::XMLParserDelegate {
public:
    VXTMXMapInfo() = default;

    // A new autoreleased record of the file (a name among the resources,
    // or an absolute path), fully read; null when the map is refused. A
    // file that cannot be read (missing, unreadable, or named outside the
    // resources) yields no document and no refusal: the record stays empty,
    // without tilesets or layers, which the tiled map refuses.
    static VXTMXMapInfo* formatWithTMXFile(const std::string& tmxFile);
    // The initial values, the file name, then parseXMLFile. False when the
    // map is refused (see the header's paragraph).
    virtual bool initWithTMXFile(const std::string& tmxFile);
    // Reads one file into this record: the map itself, or an external
    // tileset file named by the document being read. False when the file
    // held no well-formed document. A file that cannot be read is no error
    // here: the record stays as it was.
    bool parseXMLFile(const std::string& xmlFilename);

    // ---- XML parser callbacks.
    void parserDidStartElement(vxp::XMLParser* parser, const std::string& elementName,
                               const std::string& namespaceURI, const std::string& qualifiedName,
                               const vxp::XMLAttributes& attributeDict) override;
    void parserDidEndElement(vxp::XMLParser* parser, const std::string& elementName, const std::string& namespaceURI,
                             const std::string& qName) override;
    void parserFoundCharacters(vxp::XMLParser* parser, const std::string& string) override;
    void parserParseErrorOccurred(vxp::XMLParser* parser, const std::string& parseError) override;

    // ---- The map.
    const std::string& filename() const { return filename_; }
    void setFilename(const std::string& filename) { filename_ = filename; }
    int32_t orientation() const { return orientation_; }
    void setOrientation(int32_t orientation) { orientation_ = orientation; }
    CGSize mapSize() const { return mapSize_; }
    void setMapSize(CGSize size) { mapSize_ = size; }
    CGSize tileSize() const { return tileSize_; }
    void setTileSize(CGSize size) { tileSize_ = size; }
    std::vector<VXRef<VXTMXLayerInfo>>& layers() { return layers_; }
    std::vector<VXRef<VXTMXTilesetInfo>>& tilesets() { return tilesets_; }
    std::vector<VXRef<VXTMXObjectGroup>>& objectGroups() { return objectGroups_; }
    VXTMXProperties& properties() { return properties_; }
    // Per GID (as a signed 32-bit key), that tile's properties.
    std::map<int32_t, VXTMXProperties>& tileProperties() { return tileProperties_; }

    // Whether something in the file made the whole map unusable.
    bool refused() const { return refused_; }

    // ---- Reading files. Every file the reader opens (the map and its
    // tileset files) is read by this function, given the full path; a test
    // or a fuzzer may serve files from memory instead of the disk. It
    // returns false when there is no such file. An empty function restores
    // reading from the disk.
    using FileReader = std::function<bool(const std::string& fullPath, std::string* contents)>;
    static void setFileReader(FileReader reader);
    // The tileset file limits of the maps read from now on; a default-made
    // value restores the usual ones.
    static void setTilesetFileLimits(const VXTMXTilesetFileLimits& limits);
    static VXTMXTilesetFileLimits tilesetFileLimits();
    // The same for the budget of object groups and objects.
    static void setObjectLimits(const VXTMXObjectLimits& limits);
    static VXTMXObjectLimits objectLimits();

    std::string description() const override;

protected:
    ~VXTMXMapInfo() override = default;

private:
    // Logs the reason and marks the map unusable.
    void refuse(const std::string& line);
    // The resource name of `source`, written in the file being read,
    // relative to the folder of that file; "" (after a log line) when it
    // would leave the resources.
    std::string pathRelativeToCurrentFile(const std::string& source) const;
    // The document of a tileset file, read on its first reference and kept
    // for the parse; each reference counts its bytes. Null, after a line,
    // when it can't be read or would pass the budget.
    const std::string* tilesetDocument(const std::string& name, const std::string& fullPath);
    // Counts one more of what the tileset file being read brings (nothing is
    // counted for the map's own document); false when the count passes its
    // limit, once the map is refused and the parse stopped.
    bool countFromTilesetFile(vxp::XMLParser* parser, int64_t* count, int64_t limit, const char* what);
    // Refuses the map for passing its budget (one line, naming the file).
    void spendBudget(const std::string& file, int64_t limit, const char* what);
    // Counts one more object group, or object or property of one, in any of
    // the map's files; false when the count passes its limit, once the map
    // is refused (one line, naming the file) and the parse stopped.
    bool countObjectElement(vxp::XMLParser* parser, int64_t* count, int64_t limit, const char* what);
    void startTileset(const vxp::XMLAttributes& attributes);
    void startLayer(const vxp::XMLAttributes& attributes);
    void startData(const vxp::XMLAttributes& attributes);
    void endData();
    // Gives the layer its decoded tiles (malloc'd, `length` bytes) unless
    // they would take the map past kMaxTMXMapDrawnTiles; then they go and
    // the layer is left out.
    void keepTilesIfTheyFit(VXTMXLayerInfo* layer, unsigned char* tiles, size_t length);
    void endLayer();
    void addObject(const vxp::XMLAttributes& attributes);
    void addProperty(const vxp::XMLAttributes& attributes);

    // The element table's state.
    std::string currentString_;
    bool storingCharacters_ = false;
    int32_t layerAttribs_ = VXTMXLayerAttribNone;
    int32_t parentElement_ = VXTMXPropertyNone;
    uint32_t parentGID_ = 0;

    std::string filename_;
    int32_t orientation_ = VXTMXOrientationOrtho;
    CGSize mapSize_;
    CGSize tileSize_;
    std::vector<VXRef<VXTMXLayerInfo>> layers_;
    std::vector<VXRef<VXTMXTilesetInfo>> tilesets_;
    std::vector<VXRef<VXTMXObjectGroup>> objectGroups_;
    VXTMXProperties properties_;
    std::map<int32_t, VXTMXProperties> tileProperties_;

    // The layer whose element is open (null outside one), and whether it
    // has had its data element.
    VXTMXLayerInfo* currentLayer_ = nullptr;
    bool currentLayerHasData_ = false;
    // The depth inside an element whose content is not read (a data
    // element, a layer left out), 0 outside one; whether it is data.
    int32_t skipDepth_ = 0;
    bool skippingData_ = false;
    // The data element being skipped holds chunk elements (the tiles of a
    // map of no fixed size), which are not read.
    bool dataInChunks_ = false;
    // The files being read, outermost first: names as the reader formed
    // them, and their full paths (to find cycles).
    std::vector<std::string> fileStack_;
    std::vector<std::string> fullPathStack_;
    // The first GID the map gave the external tileset file being read; the
    // tileset inside that file takes it (used once).
    bool pendingFirstGid_ = false;
    uint32_t externalFirstGid_ = 0;
    // The tileset file references met so far (each counts, read or not),
    // and whether those past the limit have had their line.
    int32_t tilesetFilesRead_ = 0;
    bool tooManyTilesetFilesLogged_ = false;
    // The tiles of the layers kept so far, and whether the layers past the
    // map's limit have had their line.
    int64_t layerTiles_ = 0;
    bool layerTilesLogged_ = false;
    // The tiles that draw (those of a GID other than 0) of the layers kept
    // so far, and whether the layers past the map's limit have had their
    // line; and whether the open layer is left out for passing it.
    int64_t drawnTiles_ = 0;
    bool drawnTilesLogged_ = false;
    bool layerPastDrawnTiles_ = false;
    // The tileset files of this parse: the full path of each name (""
    // for one refused), the documents read and the files that could not be
    // read, by full path, and what the map's budget has spent of them;
    // once it is past, nothing more is read.
    std::map<std::string, std::string> tilesetFullPaths_;
    std::map<std::string, std::string> tilesetDocuments_;
    std::set<std::string> unreadableTilesetFiles_;
    int64_t tilesetBytesParsed_ = 0;
    int64_t tilesetsFromFiles_ = 0;
    int64_t propertiesFromFiles_ = 0;
    // The object groups of all the map's files, and their objects and
    // properties, counted toward the map's budget of them.
    int64_t objectGroupsRead_ = 0;
    int64_t objectElementsRead_ = 0;
    bool budgetSpent_ = false;
    // The limits in force when the map's reading began.
    VXTMXTilesetFileLimits limits_;
    VXTMXObjectLimits objectLimits_;
    // Properties with no owner: the first is logged, the rest counted.
    uint32_t orphanProperties_ = 0;
    bool refused_ = false;
    // The map's own file could not be read: the record stays empty.
    bool noDocument_ = false;
};
