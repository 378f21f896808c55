// The TMX reader: attribute numbers, the tileset's tile rectangles, the
// element table of the map document, tile data decoding and the external
// tileset files.
#include "VXTMXXMLParser.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>

#include "Support/vxDebug.h"
#include "Support/vxFileUtils.h"
#include "VXTMXObjectGroup.h"
#include "Support/vxBase64.h"
#include "vxBytes.h"
#include "vxFiles.h"
#include "vxNumbers.h"
#include "vxPaths.h"
#include "vxResources.h"
#include "Support/vxZip.h"

// ---------------------------------------------------------------------------
// Numbers

int64_t vxTMXReadInt64(const std::string* text) { return text ? vxLeadingInteger(*text) : 0; }

// Reads 64 bits before it narrows, so that 3000000000 becomes 2147483647 instead of wrapping to a
// negative number.
int32_t vxTMXReadInt(const std::string* text) { return vxClampTo<int32_t>(vxTMXReadInt64(text)); }

float vxTMXReadFloat(const std::string* text) {
    if (!text) return 0.0f;
    // Converting a double beyond the range of float is undefined, so the value is clamped first:
    // 1e60 becomes FLT_MAX.
    return static_cast<float>(std::clamp(vxLeadingNumber(*text), -double(FLT_MAX), double(FLT_MAX)));
}

// A float can't hold 2147483647, its neighbours being 2147483520 and 2147483648. The top is
// therefore compared as a float and returned as the integer constant; smaller values are cut
// toward zero, 12.9 to 12.
int32_t vxTMXTruncate(float value) {
    // 2147483520 (the largest float below 2^31) already counts as the top.
    return value >= vxLargestFloatIn<int32_t>() ? INT32_MAX : vxTruncateSaturated<int32_t>(value);
}

// Builds the GID from its bytes, lowest first, so the array can stay as it was decoded whatever
// the byte order of the host: 01 02 00 00 reads as 513.
uint32_t vxTMXGIDAt(const uint32_t* tiles, uint32_t i) {
    return vxp::readLE32(reinterpret_cast<const unsigned char*>(tiles + i));
}

// The inverse of vxTMXGIDAt: 513 is stored as 01 02 00 00 on every host. Writing the array's
// elements directly would break that on a big-endian one.
void vxTMXSetGIDAt(uint32_t* tiles, uint32_t i, uint32_t gid) {
    unsigned char* b = reinterpret_cast<unsigned char*>(tiles + i);
    b[0] = static_cast<unsigned char>(gid);
    b[1] = static_cast<unsigned char>(gid >> 8);
    b[2] = static_cast<unsigned char>(gid >> 16);
    b[3] = static_cast<unsigned char>(gid >> 24);
}

namespace {

// A count of tiles that fit into `length` pixels: the first at `margin`,
// then one every `tile + spacing` pixels; 0 when not one fits.
uint32_t tilesAlong(float length, uint32_t margin, uint32_t spacing, float tile) {
    // Negated so that a NaN size gives 0 too. It also keeps the divisor below above zero when
    // there is no spacing.
    if (!(tile > 0.0f)) return 0;
    // One spacing is added because the last tile needs none after it: 256 pixels with margin 1,
    // spacing 2 and tiles of 30 give (256 - 2 + 2) / 32 = 8.
    const float n = std::floor((length - 2.0f * float(margin) + float(spacing)) / (tile + float(spacing)));
    // Margins wider than the image make the count negative, which must not reach the conversion to
    // unsigned.
    if (!(n >= 1.0f)) return 0;
    return vxTruncateClamped<uint32_t>(n);
}

// A tile array whose memory follows its tiles. Most cells of a large layer
// are often empty: such an array, when most of its pages hold no tile, is
// moved to zeroed memory that the system hands out page by page as it is
// written (a large calloc), and only its pages that hold a tile are copied.
// Any other array is kept as it is.
unsigned char* withMemoryForItsTiles(unsigned char* tiles, size_t length) {
    constexpr size_t kPage = 4096;
    // 64 pages are 262144 bytes, or 65536 cells: a layer of 256 x 256 is the smallest square one
    // looked at.
    constexpr size_t kLargeArray = 64 * kPage;
    if (length < kLargeArray) return tiles;
    static const unsigned char kEmptyPage[kPage] = {};
    const size_t pages = (length + kPage - 1) / kPage;
    // The last page may be short: 262148 bytes make 65 pages, the last of 4 bytes. Without the
    // minimum, the comparison and the copy would run past the array.
    auto pageLength = [&](size_t i) { return std::min(kPage, length - i * kPage); };
    auto pageHoldsTiles = [&](size_t i) { return std::memcmp(tiles + i * kPage, kEmptyPage, pageLength(i)) != 0; };
    size_t used = 0;
    for (size_t i = 0; i < pages; ++i) used += pageHoldsTiles(i) ? 1 : 0;
    // At exactly half the array still moves: 32 used pages of 64 move it, 33 keep it.
    if (used * 2 > pages) return tiles;
    auto* sparse = static_cast<unsigned char*>(std::calloc(length, 1));
    // The move only saves memory, so a failed calloc falls back to the original array, which is
    // still whole.
    if (!sparse) return tiles;
    for (size_t i = 0; i < pages; ++i)
        if (pageHoldsTiles(i)) std::memcpy(sparse + i * kPage, tiles + i * kPage, pageLength(i));
    // The old array is gone after this, so a caller may go on only with the pointer returned. Both
    // kinds of array are released with free, as VXTMXLayerInfo does.
    std::free(tiles);
    return sparse;
}

// Why a parse was stopped once the map is past a budget (its tileset
// files' or its objects').
const char* const kBudgetSpent = "the map is past its budget";

// Guards the reader and both sets of limits, which all maps in the process share. They are copied
// out under the lock and used after it is released.
std::mutex g_readerMutex;
VXTMXMapInfo::FileReader g_reader;
VXTMXTilesetFileLimits g_limits;
VXTMXObjectLimits g_objectLimits;

// Reads a file the map needs, through the reader a test set or the file
// service; false when there is none, with *tooLarge set when it holds more
// than `cap` bytes.
bool readWholeFile(const std::string& fullPath, size_t cap, std::string* contents, bool* tooLarge) {
    *tooLarge = false;
    VXTMXMapInfo::FileReader reader;
    {
        // The lock covers the copy alone. Held during the call, it would deadlock with a reader
        // that itself calls setFileReader.
        std::lock_guard<std::mutex> lock(g_readerMutex);
        reader = g_reader;
    }
    if (reader) {
        if (!reader(fullPath, contents)) return false;
        // A reader hands over the whole contents, so the cap can be applied only afterwards; a
        // file of exactly cap bytes still passes.
        if (contents->size() <= cap) return true;
        // Emptied so that the caller is not left with a document that was turned down.
        contents->clear();
        *tooLarge = true;
        return false;
    }
    vxp::FileBytes bytes;
    const vxp::FileReadStatus status = vxp::readWholeFile(fullPath, cap, &bytes);
    *tooLarge = status == vxp::FileReadStatus::TooLarge;
    if (status != vxp::FileReadStatus::Read) return false;
    contents->assign(reinterpret_cast<const char*>(bytes.data.get()), bytes.size);
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// VXTMXTilesetInfo

VXTMXTilesetInfo* VXTMXTilesetInfo::tilesetInfo() {
    return vxNewAutoreleased<VXTMXTilesetInfo>([](VXTMXTilesetInfo*) { return true; });
}

uint32_t VXTMXTilesetInfo::columns() const { return tilesAlong(imageSize_.width, margin_, spacing_, tileSize_.width); }

uint32_t VXTMXTilesetInfo::rows() const { return tilesAlong(imageSize_.height, margin_, spacing_, tileSize_.height); }

bool VXTMXTilesetInfo::containsGID(uint32_t gid) const {
    // Must come before the subtraction, which is unsigned and would wrap to a large index for a
    // smaller GID.
    if (gid < firstGid_) return false;
    // Multiplied in 64 bits, as both counts may be large. With first GID 101, 8 columns and 4
    // rows, the GIDs 101 to 132 are inside.
    return uint64_t(gid - firstGid_) < uint64_t(columns()) * uint64_t(rows());
}

CGRect VXTMXTilesetInfo::rectForGID(uint32_t gid) const {
    CGRect rect;
    rect.size = tileSize_;
    const uint32_t cols = columns();
    // Expects a GID at or above the first one, which containsGID can tell beforehand. Tiles are
    // numbered from 0 along each row: with first GID 1, 8 columns, tiles of 32, spacing 2 and
    // margin 1, GID 11 has index 10, column 2 and row 1, so its origin is (69, 35).
    const uint32_t index = gid - firstGid_;
    // An image without room for one tile has 0 columns; the division is avoided and the first
    // cell's place is given.
    const uint32_t column = cols ? index % cols : 0u;
    const uint32_t row = cols ? index / cols : 0u;
    rect.origin.x = float(column) * (tileSize_.width + float(spacing_)) + float(margin_);
    rect.origin.y = float(row) * (tileSize_.height + float(spacing_)) + float(margin_);
    return rect;
}

std::string VXTMXTilesetInfo::description() const {
    return vxFormat("<%@ = %08X | name = %@ | firstGid = %u>", className(), vxAddr(this), name_, firstGid_);
}

// ---------------------------------------------------------------------------
// VXTMXLayerInfo

VXTMXLayerInfo* VXTMXLayerInfo::layerInfo() {
    return vxNewAutoreleased<VXTMXLayerInfo>([](VXTMXLayerInfo* l) { return l->init(); });
}

bool VXTMXLayerInfo::init() {
    // The record starts as the owner of its tile array, so an array set later is freed with it
    // unless setOwnTiles(false) comes first.
    ownTiles_ = true;
    minGID_ = 100000;
    maxGID_ = 0;
    name_.clear();
    layerSize_ = CGSizeZero;
    offset_ = CGPointZero;
    return true;
}

VXTMXLayerInfo::~VXTMXLayerInfo() {
    // Uses free, so any array the record owns must come from malloc or calloc, not from new.
    if (ownTiles_) std::free(tiles_);
    tiles_ = nullptr;
}

void VXTMXLayerInfo::setTiles(uint32_t* tiles) {
    // Setting the array already held must not free it, or the record would keep a dangling
    // pointer.
    if (tiles == tiles_) return;
    // Only an owned array is freed. The flag itself stays as it is and applies to the new array as
    // well.
    if (ownTiles_) std::free(tiles_);
    tiles_ = tiles;
}

std::string VXTMXLayerInfo::description() const {
    return vxFormat("<%@ = %08X | name = %@ | size = %.0f x %.0f>", className(), vxAddr(this), name_,
                    layerSize_.width, layerSize_.height);
}

// ---------------------------------------------------------------------------
// VXTMXMapInfo: setting up and reading files

void VXTMXMapInfo::setFileReader(FileReader reader) {
    std::lock_guard<std::mutex> lock(g_readerMutex);
    // An empty function puts the file service back in use, since readWholeFile tests the reader
    // before calling it.
    g_reader = std::move(reader);
}

void VXTMXMapInfo::setTilesetFileLimits(const VXTMXTilesetFileLimits& limits) {
    std::lock_guard<std::mutex> lock(g_readerMutex);
    g_limits = limits;
}

VXTMXTilesetFileLimits VXTMXMapInfo::tilesetFileLimits() {
    std::lock_guard<std::mutex> lock(g_readerMutex);
    return g_limits;
}

void VXTMXMapInfo::setObjectLimits(const VXTMXObjectLimits& limits) {
    std::lock_guard<std::mutex> lock(g_readerMutex);
    g_objectLimits = limits;
}

VXTMXObjectLimits VXTMXMapInfo::objectLimits() {
    std::lock_guard<std::mutex> lock(g_readerMutex);
    return g_objectLimits;
}

VXTMXMapInfo* VXTMXMapInfo::formatWithTMXFile(const std::string& tmxFile) {
    return vxNewAutoreleased<VXTMXMapInfo>([&](VXTMXMapInfo* info) { return info->initWithTMXFile(tmxFile); });
}

bool VXTMXMapInfo::initWithTMXFile(const std::string& tmxFile) {
    currentString_.clear();
    currentString_.reserve(1024);
    storingCharacters_ = false;
    layerAttribs_ = VXTMXLayerAttribNone;
    parentElement_ = VXTMXPropertyNone;
    parentGID_ = 0;
    orientation_ = VXTMXOrientationOrtho;
    mapSize_ = tileSize_ = CGSizeZero;
    layers_.reserve(4);
    tilesets_.reserve(4);
    objectGroups_.reserve(4);
    filename_ = tmxFile;
    // Copied once, so that limits changed by another thread while this map is read apply to later
    // maps only.
    limits_ = tilesetFileLimits();
    objectLimits_ = objectLimits();

    // The result is not needed: a failed parse, of the map or of a tileset file within it, sets
    // refused_, which decides below.
    parseXMLFile(filename_);
    // The tileset files' names and documents were for this parse only.
    tilesetFullPaths_.clear();
    tilesetDocuments_.clear();
    unreadableTilesetFiles_.clear();
    // The first such property was logged in full when it was met: five of them give that line and
    // then "4 more".
    if (orphanProperties_ > 1)
        vxLog("vexel: TMXFormat: %u more properties had no owner and were dropped", orphanProperties_ - 1);
    // A file that could not be read yields an empty record, not a refusal.
    // A document read without a map of a size gives the tiled map nothing
    // to build.
    if (!noDocument_ &&
        (mapSize_.width <= 0.0f || mapSize_.height <= 0.0f || tileSize_.width <= 0.0f || tileSize_.height <= 0.0f))
        refused_ = true;
    return !refused_;
}

// Only marks the map; the parse goes on. A caller that wants it stopped must also abort the parser
// or return.
void VXTMXMapInfo::refuse(const std::string& line) {
    vxLogLine(line);
    refused_ = true;
}

void VXTMXMapInfo::spendBudget(const std::string& file, int64_t limit, const char* what) {
    // Only the first budget passed is reported; without this test, several limits passed in one
    // map would each log a refusal.
    if (budgetSpent_) return;
    budgetSpent_ = true;
    refuse(vxFormat("vexel: TMXFormat: %@ takes the map's tileset files past %lld %s; the map is refused", file,
                    static_cast<long long>(limit), what));
}

bool VXTMXMapInfo::countFromTilesetFile(vxp::XMLParser* parser, int64_t* count, int64_t limit, const char* what) {
    // Only what tileset files bring counts: the map's own elements cost in
    // proportion to its own size.
    if (fileStack_.size() < 2) return true;
    // Counted before it is compared, so under a limit of 100 the 100th element passes and the
    // 101st spends the budget.
    if (++*count <= limit) return true;
    spendBudget(fileStack_.back(), limit, what);
    // Stops the innermost parser only. The parsers of the files around it stop at their next start
    // tag, where parserDidStartElement finds budgetSpent_ set.
    parser->abortParsing(kBudgetSpent);
    return false;
}

bool VXTMXMapInfo::countObjectElement(vxp::XMLParser* parser, int64_t* count, int64_t limit, const char* what) {
    // Unlike countFromTilesetFile, this counts the map's own elements too, whatever file is open.
    if (++*count <= limit) return true;
    if (!budgetSpent_) {
        budgetSpent_ = true;
        refuse(vxFormat("vexel: TMXFormat: %@ takes the map past %lld %s; the map is refused", fileStack_.back(),
                        static_cast<long long>(limit), what));
    }
    parser->abortParsing(kBudgetSpent);
    return false;
}

// Resolves against the innermost open file, so a tileset file names its image relative to itself
// and not to the map. An empty result means the path was refused.
std::string VXTMXMapInfo::pathRelativeToCurrentFile(const std::string& source) const {
    const std::string current = fileStack_.empty() ? filename_ : fileStack_.back();
    // An empty or absolute source is ruled out here and never joined.
    bool inside = !source.empty() && source[0] != '/';
    std::string joined;
    if (inside) {
        // Normalized before it is judged, so that parent steps are resolved first: in
        // maps/town.tmx, ../tiles/a.tsx stands for tiles/a.tsx.
        joined = vxp::normalizePath(vxp::pathBeside(current, source));
        if (!current.empty() && current[0] == '/') {
            // A map opened by its absolute path: its files still come from
            // among the resources, named as resources, so that they are
            // judged (their links resolved) as they are for a map opened by
            // its resource name.
            joined = VXFileUtils::resourceNameOfFullPath(joined);
            inside = !joined.empty();
        } else {
            inside = vxp::isResourceName(joined);
        }
    }
    if (!inside) {
        vxLog("vexel: TMXFormat: Refusing a path outside the resources: %@", source);
        return std::string();
    }
    return joined;
}

const std::string* VXTMXMapInfo::tilesetDocument(const std::string& name, const std::string& fullPath) {
    // A file that failed once is not tried again in this map, though each further reference to it
    // logs its line.
    if (unreadableTilesetFiles_.count(fullPath)) {
        vxLog("vexel: TMXFormat: Cannot read %@", name);
        return nullptr;
    }
    const int64_t room = limits_.bytes - tilesetBytesParsed_;
    auto found = tilesetDocuments_.find(fullPath);
    if (found == tilesetDocuments_.end()) {
        std::string document;
        bool tooLarge = false;
        // Raised to at least 0 because a negative remainder cast to size_t would become a huge
        // cap.
        if (!readWholeFile(fullPath, size_t(std::max<int64_t>(room, 0)), &document, &tooLarge)) {
            if (tooLarge) {
                // Too large here means larger than what is left of the budget, so the whole map is
                // refused; an unreadable file only costs its tileset.
                spendBudget(name, limits_.bytes, "bytes");
            } else {
                unreadableTilesetFiles_.insert(fullPath);
                vxLog("vexel: TMXFormat: Cannot read %@", name);
            }
            return nullptr;
        }
        found = tilesetDocuments_.emplace(fullPath, std::move(document)).first;
    }
    // Needed for a document already held, which was read when more room was left. Each reference
    // is charged in full: with a limit of 1000 bytes, a file of 400 named three times fails the
    // third time, with 200 left.
    if (int64_t(found->second.size()) > room) {
        spendBudget(name, limits_.bytes, "bytes");
        return nullptr;
    }
    tilesetBytesParsed_ += int64_t(found->second.size());
    // The caller parses through this pointer while nested files add entries, so the container must
    // keep its elements in place.
    return &found->second;
}

// Returns false for an empty name, a spent budget or a failed parse. A file that is merely left
// out, being unreadable, already open or nested too deep, returns true and the map goes on.
bool VXTMXMapInfo::parseXMLFile(const std::string& xmlFilename) {
    if (xmlFilename.empty()) {
        VXAssert(false, "VXFileUtils: Invalid path");
        return false;
    }
    if (budgetSpent_) return false;
    // Files named inside a file are resource names (pathRelativeToCurrentFile),
    // resolved and judged on their resolved path here, each name once a map
    // (a refused one has its line once).
    const bool nested = !fileStack_.empty();
    std::string fullPath;
    if (nested) {
        auto known = tilesetFullPaths_.find(xmlFilename);
        if (known == tilesetFullPaths_.end())
            known = tilesetFullPaths_.emplace(xmlFilename, VXFileUtils::fullPathFromResourceName(xmlFilename)).first;
        fullPath = known->second;
    } else {
        fullPath = VXFileUtils::fullPathFromRelativePath(xmlFilename);
    }
    if (fullPath.empty()) return true;

    for (const std::string& open : fullPathStack_) {
        // Compares full paths, so one file under two names is recognised. This is what ends a
        // circle such as a.tsx naming b.tsx and b.tsx naming a.tsx.
        if (open == fullPath) {
            vxLog("vexel: TMXFormat: %@ is already being read; the tileset is left out", xmlFilename);
            return true;
        }
    }
    // The map is itself on the stack, so it may be followed by kMaxTMXTilesetNesting files, each
    // naming the next, and no more.
    if (static_cast<int>(fileStack_.size()) > kMaxTMXTilesetNesting) {
        vxLog("vexel: TMXFormat: %@ lies too deep in a chain of tileset files; it is left out", xmlFilename);
        return true;
    }

    // The map is read here; a tileset file once a map, however often it is
    // named, each reference parsing it again within the map's budget.
    std::string mapDocument;
    const std::string* document = &mapDocument;
    if (nested) {
        document = tilesetDocument(xmlFilename, fullPath);
        // Null without a spent budget is an unreadable file, which is left out and does not count
        // as a failure.
        if (!document) return !budgetSpent_;
    } else {
        bool tooLarge = false;
        if (!readWholeFile(fullPath, size_t(kMaxTMXMapFileBytes), &mapDocument, &tooLarge)) {
            if (tooLarge)
                refuse(vxFormat("vexel: TMXFormat: %@ holds more than a map may (%lld bytes); the map is refused",
                                xmlFilename, static_cast<long long>(kMaxTMXMapFileBytes)));
            else
                vxLog("vexel: TMXFormat: Cannot read %@", xmlFilename);
            // Tells initWithTMXFile not to take the zero sizes of an unread map for a refusal. A
            // map past the cap has been refused already.
            if (!tooLarge) noDocument_ = true;
            return true;
        }
    }

    // The open files, popped however the parse ends.
    struct Open {
        VXTMXMapInfo* info;
        Open(VXTMXMapInfo* i, const std::string& name, const std::string& full) : info(i) {
            info->fileStack_.push_back(name);
            info->fullPathStack_.push_back(full);
        }
        ~Open() {
            info->fileStack_.pop_back();
            info->fullPathStack_.pop_back();
        }
    } open(this, xmlFilename, fullPath);

    // Each open file has a parser of its own, but this object is the delegate of them all: a
    // nested parse runs inside the outer one's start-element call and works on the same tilesets_,
    // parentElement_ and counts.
    vxp::XMLParser parser;
    parser.setDelegate(this);
    const bool ok = parser.parse(*document);
    if (!ok) {
        // A parse stopped for the budget has had its line.
        if (!budgetSpent_) vxLog("Error parsing file: %@.", xmlFilename);
        // Holds for nested files as well: one malformed tileset file refuses the whole map.
        refused_ = true;
    }
    return ok;
}

// ---------------------------------------------------------------------------
// Start of an element

void VXTMXMapInfo::parserDidStartElement(vxp::XMLParser* parser, const std::string& elementName, const std::string&,
                                         const std::string&, const vxp::XMLAttributes& attributeDict) {
    // Inside a data element or an element left out: nothing is read.
    if (skipDepth_ > 0) {
        // Depth 1 means a direct child of the data element. The tiles then lie in the children's
        // text, which is not collected, and endData needs to know why.
        if (skippingData_ && skipDepth_ == 1 && elementName == "chunk") dataInChunks_ = true;
        // Counts the elements open inside the skipped one, so that parserDidEndElement finds the
        // end tag that closes it.
        ++skipDepth_;
        return;
    }
    // Past the tileset files' budget the map is refused: nothing more is
    // read, in any of the files open.
    if (budgetSpent_) {
        parser->abortParsing(kBudgetSpent);
        return;
    }
    const vxp::XMLAttributes& a = attributeDict;

    if (elementName == "map") {
        const std::string* version = a.find("version");
        // Another version is only logged, and reading goes on.
        if (!version || *version != "1.0")
            vxLog("vexel: TMXFormat: Unsupported TMX version: %@", version ? version->c_str() : nullptr);
        const std::string* orientation = a.find("orientation");
        if (orientation && *orientation == "orthogonal") {
            orientation_ = VXTMXOrientationOrtho;
        } else if (orientation && *orientation == "isometric") {
            orientation_ = VXTMXOrientationIso;
        } else if (orientation && *orientation == "hexagonal") {
            orientation_ = VXTMXOrientationHex;
        } else {
            // An unknown orientation leaves the orthogonal one that initWithTMXFile set.
            vxLog("vexel: TMXFomat: Unsupported orientation: %@", orientation ? orientation->c_str() : nullptr);
        }
        // Kept in 64 bits so that the products tested below can't overflow, whatever two 32-bit
        // values the file gives.
        const int64_t w = vxTMXReadInt(a.find("width")), h = vxTMXReadInt(a.find("height"));
        const int64_t tw = vxTMXReadInt(a.find("tilewidth")), th = vxTMXReadInt(a.find("tileheight"));
        if (w <= 0 || h <= 0 || tw <= 0 || th <= 0 || w * h > kMaxTMXTiles || tw * th > kMaxTMXTilePixels ||
            w * tw > kMaxTMXMapSidePixels || h * th > kMaxTMXMapSidePixels) {
            refuse(vxFormat("vexel: TMXFormat: Unsupported map size: %lld x %lld tiles of %lld x %lld pixels",
                            static_cast<long long>(w), static_cast<long long>(h), static_cast<long long>(tw),
                            static_cast<long long>(th)));
            // The parse goes on after a refusal, so the later elements must find zero sizes and
            // not the values turned down.
            mapSize_ = tileSize_ = CGSizeZero;
        } else {
            mapSize_ = CGSizeMake(float(w), float(h));
            tileSize_ = CGSizeMake(float(tw), float(th));
        }
        parentElement_ = VXTMXPropertyMap;
    } else if (elementName == "tileset") {
        // A reference to a file is not counted as a tileset: startTileset counts it among the
        // files, and the tileset element in that file is counted when it comes.
        if (!a.find("source") && !countFromTilesetFile(parser, &tilesetsFromFiles_, limits_.tilesets, "tilesets"))
            return;
        startTileset(a);
    } else if (elementName == "tile") {
        if (!countFromTilesetFile(parser, &propertiesFromFiles_, limits_.properties, "tiles and properties")) return;
        // Tile ids are relative to the latest tileset: with first GID 101, id 4 is GID 105. Tile
        // elements must therefore follow their tileset.
        const uint32_t first = tilesets_.empty() ? 0u : tilesets_.back()->firstGid();
        parentGID_ = first + static_cast<uint32_t>(vxTMXReadInt(a.find("id")));
        // Creates the entry even when no property follows, which lets propertiesForGID tell a
        // listed tile from an unlisted one. Clearing it makes a repeated tile element replace the
        // earlier one.
        VXTMXProperties& dict = tileProperties_[static_cast<int32_t>(parentGID_)];
        dict.clear();
        parentElement_ = VXTMXPropertyTile;
    } else if (elementName == "layer") {
        startLayer(a);
    } else if (elementName == "objectgroup") {
        if (!countObjectElement(parser, &objectGroupsRead_, objectLimits_.groups, "object groups")) return;
        VXRef<VXTMXObjectGroup> group = VXRef<VXTMXObjectGroup>::adopt(
            vxNewInitialized<VXTMXObjectGroup>([](VXTMXObjectGroup* g) { return g->init(); }));
        group->setGroupName(a.valueFor("name"));
        // The offset is given in tiles and kept in pixels: x = 2 with tiles 32 wide gives 64. The
        // map element must have been read by then, or the tile size is still zero.
        group->setPositionOffset(CGPointMake(float(vxTMXReadInt(a.find("x"))) * tileSize_.width,
                                             float(vxTMXReadInt(a.find("y"))) * tileSize_.height));
        objectGroups_.push_back(group);
        parentElement_ = VXTMXPropertyObjectGroup;
    } else if (elementName == "image") {
        // The image belongs to the latest tileset; a refused path leaves it an empty name.
        if (!tilesets_.empty()) tilesets_.back()->setSourceImage(pathRelativeToCurrentFile(a.valueFor("source")));
    } else if (elementName == "data") {
        startData(a);
    } else if (elementName == "object") {
        // Objects and their properties share one count, so few objects with many properties reach
        // the limit as well.
        if (!countObjectElement(parser, &objectElementsRead_, objectLimits_.objects, "objects and their properties"))
            return;
        addObject(a);
        parentElement_ = VXTMXPropertyObject;
    } else if (elementName == "property") {
        if (!countFromTilesetFile(parser, &propertiesFromFiles_, limits_.properties, "tiles and properties")) return;
        // Only properties that go to an object or an object group count against the object limit;
        // the parent decides, as the element looks the same everywhere.
        if ((parentElement_ == VXTMXPropertyObject || parentElement_ == VXTMXPropertyObjectGroup) &&
            !countObjectElement(parser, &objectElementsRead_, objectLimits_.objects, "objects and their properties"))
            return;
        addProperty(a);
    }
}

void VXTMXMapInfo::startTileset(const vxp::XMLAttributes& a) {
    if (const std::string* source = a.find("source")) {
        // Chains that branch could otherwise read files without end: every
        // reference counts, and past the limit the rest go without a word.
        if (tilesetFilesRead_ >= limits_.files) {
            if (!tooManyTilesetFilesLogged_)
                vxLog("vexel: TMXFormat: %@ is one tileset file too many; it and any later one are left out",
                      *source);
            tooManyTilesetFilesLogged_ = true;
            return;
        }
        // Counted before the path is judged, so a refused path or an unreadable file uses up one
        // reference too.
        ++tilesetFilesRead_;
        const std::string path = pathRelativeToCurrentFile(*source);
        if (path.empty()) return;
        // The tileset in that file starts at the GID the map gives it here
        // (the outermost one, when tileset files name further ones).
        const bool savedPending = pendingFirstGid_;
        const uint32_t savedGid = externalFirstGid_;
        // Only the outermost reference sets the GID: if the map says 101, a firstgid in a
        // reference further down the chain is not used.
        if (!pendingFirstGid_) {
            pendingFirstGid_ = true;
            externalFirstGid_ = vxClampTo<uint32_t>(vxTMXReadInt64(a.find("firstgid")));
        }
        // The pending first GID is put back however reading the file ends.
        struct Restore {
            VXTMXMapInfo* info;
            bool pending;
            uint32_t gid;
            // Without this, a file that held no tileset would leave the GID pending, and the map's
            // next inline tileset would take it instead of its own.
            ~Restore() {
                info->pendingFirstGid_ = pending;
                info->externalFirstGid_ = gid;
            }
        } restore{this, savedPending, savedGid};
        // Parsed on the spot, so the file's tilesets enter tilesets_ where the reference stands.
        // VXTMXTiledMap searches that list from its end and relies on the order.
        parseXMLFile(path);
        return;
    }

    const int64_t tw = vxTMXReadInt(a.find("tilewidth")), th = vxTMXReadInt(a.find("tileheight"));
    // A bad tile size refuses the map, where a bad layer is only left out: GIDs in any layer may
    // refer to this tileset.
    if (tw <= 0 || th <= 0 || tw * th > kMaxTMXTilePixels) {
        refuse(vxFormat("vexel: TMXFormat: Unsupported tile size %lld x %lld in tileset '%@'",
                        static_cast<long long>(tw), static_cast<long long>(th), a.valueFor("name")));
        return;
    }
    VXRef<VXTMXTilesetInfo> tileset = VXRef<VXTMXTilesetInfo>::adopt(new VXTMXTilesetInfo());
    tileset->setName(a.valueFor("name"));
    if (pendingFirstGid_) {
        tileset->setFirstGid(externalFirstGid_);
        // The pending GID is used up by the first tileset of the file; a further one beside it
        // reads its own firstgid attribute.
        pendingFirstGid_ = false;
    } else {
        // Read as 64 bits and clamped to the unsigned range, so GIDs above 2147483647 keep their
        // value and a negative one becomes 0.
        tileset->setFirstGid(vxClampTo<uint32_t>(vxTMXReadInt64(a.find("firstgid"))));
    }
    tileset->setSpacing(vxClampTo<uint32_t>(vxTMXReadInt64(a.find("spacing"))));
    tileset->setMargin(vxClampTo<uint32_t>(vxTMXReadInt64(a.find("margin"))));
    tileset->setTileSize(CGSizeMake(float(tw), float(th)));
    tilesets_.push_back(tileset);
}

void VXTMXMapInfo::startLayer(const vxp::XMLAttributes& a) {
    const std::string name = a.valueFor("name");
    const int64_t w = vxTMXReadInt(a.find("width")), h = vxTMXReadInt(a.find("height"));
    if (currentLayer_) {
        vxLog("vexel: TMXFormat: layer '%@' inside layer '%@' is left out", name, currentLayer_->name());
        // The 1 stands for the layer element itself. Its end tag brings the count to 0 without
        // calling endLayer, so the outer layer stays open.
        skipDepth_ = 1;
        return;
    }
    if (w <= 0 || h <= 0 || w * h > kMaxTMXTiles) {
        vxLog("vexel: TMXFormat: layer '%@' of %lld x %lld tiles is left out", name, static_cast<long long>(w),
              static_cast<long long>(h));
        skipDepth_ = 1;
        // endLayer is not called for a skipped layer, so the parent is reset here; otherwise a
        // later property could go to an earlier element.
        parentElement_ = VXTMXPropertyNone;
        return;
    }
    // The sum runs over the layers accepted so far, so a smaller one may still fit: with 90 of 100
    // tiles taken, a layer of 20 is left out and a later one of 10 is kept.
    if (layerTiles_ + w * h > kMaxTMXMapTiles) {
        if (!layerTilesLogged_)
            vxLog(
                "vexel: TMXFormat: layer '%@' would take the map past %lld tiles; it and any other such layer are "
                "left out",
                name, static_cast<long long>(kMaxTMXMapTiles));
        layerTilesLogged_ = true;
        skipDepth_ = 1;
        parentElement_ = VXTMXPropertyNone;
        return;
    }
    layerTiles_ += w * h;
    VXRef<VXTMXLayerInfo> layer =
        VXRef<VXTMXLayerInfo>::adopt(vxNewInitialized<VXTMXLayerInfo>([](VXTMXLayerInfo* l) { return l->init(); }));
    layer->setName(name);
    layer->setLayerSize(CGSizeMake(float(w), float(h)));
    const std::string* visible = a.find("visible");
    // Only the exact text "0" hides a layer; a missing attribute or any other text shows it.
    layer->setVisible(!(visible && *visible == "0"));
    if (const std::string* opacity = a.find("opacity")) {
        float v = vxTMXReadFloat(opacity);
        // Clamped before the cast, as a float outside the range of uint8_t has no defined
        // conversion. The cast cuts the fraction: 0.5 gives 127.
        v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
        layer->setOpacity(static_cast<uint8_t>(255.0f * v));
    } else {
        layer->setOpacity(255);
    }
    layer->setOffset(CGPointMake(float(vxTMXReadInt(a.find("x"))), float(vxTMXReadInt(a.find("y")))));
    layers_.push_back(layer);
    // A plain pointer: the reference in layers_ keeps the layer alive, so that entry must stay
    // until endLayer has cleared this.
    currentLayer_ = layer.get();
    currentLayerHasData_ = false;
    parentElement_ = VXTMXPropertyLayer;
}

void VXTMXMapInfo::startData(const vxp::XMLAttributes& a) {
    // Nothing inside a data element is read as an element.
    skipDepth_ = 1;
    // Tells a data element from a layer left out, since both use skipDepth_; only this one ends in
    // endData.
    skippingData_ = true;
    dataInChunks_ = false;
    layerAttribs_ = VXTMXLayerAttribNone;
    // Reset before the early returns below, so that after any of them endData finds nothing to
    // decode.
    storingCharacters_ = false;
    currentString_.clear();

    if (!currentLayer_) {
        vxLog("vexel: TMXFormat: a data element outside a layer is ignored");
        return;
    }
    if (currentLayerHasData_) {
        vxLog("vexel: TMXFormat: layer '%@' has a second data element; it is ignored", currentLayer_->name());
        return;
    }
    // Set before the encoding is checked: once a data element has been turned down for its format,
    // a second one is not tried in its place.
    currentLayerHasData_ = true;

    const std::string* encoding = a.find("encoding");
    // A missing encoding is turned down too. The layer then gets no tiles, and endLayer removes
    // it.
    if (!encoding || *encoding != "base64") {
        vxLog("TMX tile map: Only base64 and/or gzip/zlib maps are supported");
        return;
    }
    const std::string* compression = a.find("compression");
    int32_t attribs = VXTMXLayerAttribBase64;
    if (compression && *compression == "gzip") {
        attribs |= VXTMXLayerAttribGzip;
    } else if (compression && *compression == "zlib") {
        attribs |= VXTMXLayerAttribZlib;
    } else if (compression) {
        vxLog("TMX: unsupported compression method");
        return;
    }
    layerAttribs_ = attribs;
    // Switched on only when encoding and compression are both known, so the text of any other data
    // element is never gathered.
    storingCharacters_ = true;
}

void VXTMXMapInfo::endData() {
    // Drops the gathered text on every way out, so none of it can run into the next layer's.
    struct Clear {
        VXTMXMapInfo* info;
        ~Clear() {
            info->storingCharacters_ = false;
            info->currentString_.clear();
        }
    } clear{this};
    if (!storingCharacters_ || !(layerAttribs_ & VXTMXLayerAttribBase64) || !currentLayer_) return;
    storingCharacters_ = false;
    VXTMXLayerInfo* layer = currentLayer_;
    if (dataInChunks_) {
        vxLog("vexel: TMXFormat: layer '%@' holds its tiles in chunks (a map of no fixed size), which are not read",
              layer->name());
        return;
    }

    // base64Decode takes its length as an unsigned int; a longer text would be cut by the cast and
    // decode only in part.
    if (currentString_.size() > 0xffffffffu) {
        vxLog("vexel: TiledMap: decode data error");
        return;
    }
    unsigned char* decoded = nullptr;
    const unsigned int decodedLength = base64Decode(reinterpret_cast<const unsigned char*>(currentString_.data()),
                                                    static_cast<unsigned int>(currentString_.size()), &decoded);
    if (!decoded) {
        vxLog("vexel: TiledMap: decode data error");
        return;
    }

    const CGSize s = layer->layerSize();
    // Four bytes for each GID: a layer of 100 x 50 must give exactly 20000. Multiplied in 64 bits,
    // ahead of the cast to the inflater's limit.
    const uint64_t expected = uint64_t(s.width) * uint64_t(s.height) * 4u;
    if (layerAttribs_ & (VXTMXLayerAttribGzip | VXTMXLayerAttribZlib)) {
        // The layer's size is all the data may give: inflating stops past it.
        unsigned char* inflated = nullptr;
        unsigned int afterEnd = 0;
        const unsigned int inflatedLength =
            vxInflateMemoryWithLimit(decoded, decodedLength, &inflated, static_cast<unsigned int>(expected), &afterEnd);
        // Released before the result is looked at, as neither outcome needs the compressed bytes
        // again.
        std::free(decoded);
        if (!inflated) {
            vxLog("vexel: TiledMap: inflate data error");
            return;
        }
        // The limit rules out more bytes than expected, so this catches a stream that ends early.
        // A short array must not be kept, since readers of the layer index it by the layer's size.
        if (inflatedLength != expected) {
            vxLog("VXTMXXMLParser: Hint failed!");
            std::free(inflated);
            return;
        }
        // The layer is its data's first stream: a second gzip member or any
        // other bytes after it hold no tile of it, and are said to be left.
        if (afterEnd > 0)
            vxLog("vexel: TMXFormat: layer '%@' has %u bytes after the end of its compressed tiles; they are ignored",
                  layer->name(), afterEnd);
        // Hands the array over: it ends up either with the layer or freed, and must not be touched
        // here afterwards.
        keepTilesIfTheyFit(layer, inflated, inflatedLength);
    } else {
        if (decodedLength != expected) {
            vxLog("vexel: TMXFormat: layer '%@' holds %u bytes of tiles instead of %llu", layer->name(),
                  decodedLength, static_cast<unsigned long long>(expected));
            std::free(decoded);
            return;
        }
        keepTilesIfTheyFit(layer, decoded, decodedLength);
    }
}

void VXTMXMapInfo::keepTilesIfTheyFit(VXTMXLayerInfo* layer, unsigned char* tiles, size_t length) {
    // Counted in the data as decoded, which is all in memory, before an
    // array of mostly empty cells moves to memory that holds only its
    // tiles' pages.
    int64_t drawn = 0;
    // A cell counts when any of its four bytes is set, which needs no byte order: 00 01 00 00
    // counts, 00 00 00 00 does not.
    for (size_t at = 0; at + 4 <= length; at += 4)
        drawn += (tiles[at] | tiles[at + 1] | tiles[at + 2] | tiles[at + 3]) != 0;
    // Reaching the limit exactly is allowed. Empty cells cost nothing here, so a large but sparse
    // layer may still fit.
    if (drawnTiles_ + drawn > kMaxTMXMapDrawnTiles) {
        if (!drawnTilesLogged_)
            vxLog(
                "vexel: TMXFormat: layer '%@' would take the map past %lld tiles that draw; it and any other such "
                "layer are left out",
                layer->name(), static_cast<long long>(kMaxTMXMapDrawnTiles));
        drawnTilesLogged_ = true;
        // Keeps endLayer from logging a second, misleading line about unusable data for this
        // layer.
        layerPastDrawnTiles_ = true;
        std::free(tiles);
        return;
    }
    // Added only for a layer that is kept, so one left out takes no room from those after it.
    drawnTiles_ += drawn;
    // The layer gets the pointer returned, as the array may have moved and the old one been freed.
    layer->setTiles(reinterpret_cast<uint32_t*>(withMemoryForItsTiles(tiles, length)));
}

void VXTMXMapInfo::endLayer() {
    parentElement_ = VXTMXPropertyNone;
    if (!currentLayer_) return;
    // Every failure on the way, from an unknown encoding to a wrong length, shows as a missing
    // array, so this is the one place that drops such a layer. Its size stays counted in
    // layerTiles_.
    if (!currentLayer_->tiles()) {
        // A layer past the map's tiles that draw has had its line.
        if (!layerPastDrawnTiles_)
            vxLog("vexel: TMXFormat: layer '%@' has no usable tile data; it is left out", currentLayer_->name());
        // The open layer is the last one.
        if (!layers_.empty() && layers_.back().get() == currentLayer_) layers_.pop_back();
    }
    // Cleared after the removal above, which may have released the layer this pointer leads to.
    currentLayer_ = nullptr;
    currentLayerHasData_ = false;
    layerPastDrawnTiles_ = false;
}

void VXTMXMapInfo::addObject(const vxp::XMLAttributes& a) {
    VXTMXObject object;
    // Stored only when present, so a lookup can tell a missing name from an empty one.
    if (const std::string* name = a.find("name")) object["name"] = *name;
    if (const std::string* type = a.find("type")) object["type"] = *type;

    // The offset is already in pixels, like the object's own x and y: x = 40 in a group offset by
    // 64 gives 104.
    const CGPoint offset = objectGroups_.empty() ? CGPointZero : objectGroups_.back()->positionOffset();
    object["x"] = VXTMXValue::number(vxTMXTruncate(float(vxTMXReadInt(a.find("x"))) + offset.x));
    // TMX measures y downward from the map's top; the engine upward from
    // its bottom, to the object's bottom edge.
    const int32_t y1 = vxTMXTruncate(float(vxTMXReadInt(a.find("y"))) + offset.y);
    const int32_t height = vxTMXReadInt(a.find("height"));
    // A map 10 tiles of 32 high has 320 pixels; an object at y = 64 with height 32 gets 320 - 64 -
    // 32 = 224. A missing height counts as 0.
    object["y"] = VXTMXValue::number(
        vxTMXTruncate(mapSize_.height * tileSize_.height - float(y1) - float(height)));

    // Width and height stay the texts of the file, unlike x and y, which are stored as numbers.
    // Either is absent when the file leaves it out.
    if (const std::string* w = a.find("width")) object["width"] = *w;
    if (const std::string* h = a.find("height")) object["height"] = *h;

    // An object outside any group has no place to go and is dropped.
    if (!objectGroups_.empty()) objectGroups_.back()->objects().push_back(std::move(object));
}

void VXTMXMapInfo::addProperty(const vxp::XMLAttributes& a) {
    const std::string name = a.valueFor("name");
    const std::string* value = a.find("value");

    // Generic because an object's dictionary is of another type than the properties of a map,
    // layer, group or tile.
    auto store = [&](auto& dict) {
        if (value) {
            dict[name] = *value;
        } else {
            // A property without a value removes an earlier one of that name instead of storing an
            // empty text.
            dict.erase(name);
        }
    };

    // parentElement_ says what kind of element was opened last, and the last entry of the matching
    // list is that element.
    switch (parentElement_) {
        case VXTMXPropertyMap:
            store(properties_);
            break;
        case VXTMXPropertyLayer:
            if (!layers_.empty()) store(layers_.back()->properties());
            break;
        case VXTMXPropertyObjectGroup:
            if (!objectGroups_.empty()) store(objectGroups_.back()->properties());
            break;
        case VXTMXPropertyObject:
            // An object's properties share one dictionary with its name, position and size, so a
            // property named "x" replaces the stored position.
            if (!objectGroups_.empty() && !objectGroups_.back()->objects().empty())
                store(objectGroups_.back()->objects().back());
            break;
        case VXTMXPropertyTile:
            store(tileProperties_[static_cast<int32_t>(parentGID_)]);
            break;
        default:
            // The first has its line; the rest are counted, and the count
            // told once the map is read.
            if (orphanProperties_++ == 0)
                vxLog("TMX tile map: Parent element is unsupported. Cannot add property named '%@' with value '%@'",
                      name, value ? value->c_str() : nullptr);
            break;
    }
}

// ---------------------------------------------------------------------------
// End of an element, characters, errors

void VXTMXMapInfo::parserDidEndElement(vxp::XMLParser*, const std::string& elementName, const std::string&,
                                       const std::string&) {
    if (skipDepth_ > 0) {
        // For a data element with one child the count goes 1, 2, 1, 0, and only the last end tag
        // gets past this line.
        if (--skipDepth_ > 0) return;
        if (skippingData_) {
            skippingData_ = false;
            endData();
        }
        // Ends here even for an element named layer: a layer that was left out must not close the
        // one around it.
        return;
    }
    if (elementName == "layer") {
        endLayer();
    } else if (elementName == "map" || elementName == "objectgroup" || elementName == "object") {
        parentElement_ = VXTMXPropertyNone;
    }
}

// The parser may deliver one text in several pieces, so each is appended. Text within a child
// element comes at depth 2 and is passed over.
void VXTMXMapInfo::parserFoundCharacters(vxp::XMLParser*, const std::string& string) {
    // The text of the data element itself.
    if (storingCharacters_ && skipDepth_ == 1) currentString_ += string;
}

void VXTMXMapInfo::parserParseErrorOccurred(vxp::XMLParser*, const std::string& parseError) {
    // Only logs, and keeps silent once a budget is spent, as that has had its own line.
    // parseXMLFile marks the refusal when the parser returns false.
    if (!budgetSpent_) vxLog("vexel: Error on XML Parse: %@", parseError);
}

std::string VXTMXMapInfo::description() const {
    return vxFormat("<%@ = %08X | file = %@ | layers = %u | tilesets = %u>", className(), vxAddr(this), filename_,
                    static_cast<unsigned>(layers_.size()), static_cast<unsigned>(tilesets_.size()));
}
