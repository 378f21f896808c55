// What a TMX map may cost: tile data inflated no further than its layer's
// size, one pass over a layer to choose its tileset however many tilesets
// there are, a cap on the tiles of all layers together with memory that
// follows the tiles that exist, one line for all the tileset files past the
// limit, each tileset file read once and all of them within one budget, a
// budget of object groups, objects and their properties over all the map's
// files, and one line and a count for properties without an owner.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <map>

#include "memoryFixture.h"
#include "tileMapFixture.h"
#include "Support/vxZip.h"

namespace {

using TMXCost = TileMapFixture;

// A layer element of w x h tiles whose data is the bytes, zlib- or
// gzip-compressed.
std::string compressedLayer(const std::string& name, int w, int h, const VXBytes& bytes, VXTileEncoding encoding) {
    return " <layer name=\"" + name + "\" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\">" +
           vxDataElement(bytes, encoding) + "</layer>\n";
}

TEST_F(TMXCost, LayerDataInflatesNoFurtherThanTheLayersSize) {
    // 64 MiB of zeros for a 1 x 1 layer: inflating stops at its 4 bytes.
    const VXBytes zeros(64u << 20, 0);
    for (VXTileEncoding encoding : {VXTileEncoding::Zlib, VXTileEncoding::Gzip}) {
        writeFile("m.tmx", vxMapDocument("orthogonal", 1, 1, 8, 8,
                                         vxTilesetElement("t", 1, 8, 8, "t.png") +
                                             compressedLayer("bomb", 1, 1, zeros, encoding)));
        VXLogCapture log;
        VXTMXMapInfo* info = VXTMXMapInfo::formatWithTMXFile("m.tmx");
        ASSERT_NE(info, nullptr);
        EXPECT_TRUE(info->layers().empty());
        EXPECT_EQ(vxZipLastBufferCapacity(), 4u);
        EXPECT_EQ(log.count("vexel: ZipUtils: Inflated data would be larger than 4 bytes, refused"), 1u);
        EXPECT_EQ(log.count("vexel: TiledMap: inflate data error"), 1u);
    }
}

// ---------------------------------------------------------------------------
// Choosing a layer's tileset

// Counts how often code sweeps an array: only the page read last stays
// readable, so every move to another page costs one fault. One pass over
// the array costs one fault a page.
class PageSweeps {
public:
    explicit PageSweeps(size_t bytes) {
        page_ = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        length_ = (bytes + page_ - 1) / page_ * page_;
        void* p = mmap(nullptr, length_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        base_ = p == MAP_FAILED ? nullptr : static_cast<unsigned char*>(p);
    }
    ~PageSweeps() {
        if (base_) munmap(base_, length_);
    }
    unsigned char* data() const { return base_; }
    size_t pages() const { return length_ / page_; }

    // Faults from now on, until disarm, which returns their count.
    void arm() {
        s_current = this;
        faults_ = 0;
        last_ = nullptr;
        struct sigaction sa = {};
        sa.sa_sigaction = &onFault;
        sa.sa_flags = SA_SIGINFO;
        sigemptyset(&sa.sa_mask);
        sigaction(SIGSEGV, &sa, &previous_);
        mprotect(base_, length_, PROT_NONE);
    }
    size_t disarm() {
        mprotect(base_, length_, PROT_READ | PROT_WRITE);
        sigaction(SIGSEGV, &previous_, nullptr);
        s_current = nullptr;
        return faults_;
    }

private:
    static void onFault(int, siginfo_t* info, void*) {
        PageSweeps* s = s_current;
        auto* at = static_cast<unsigned char*>(info->si_addr);
        if (!s || at < s->base_ || at >= s->base_ + s->length_) {
            // A real fault: the default action, when the access is retried.
            signal(SIGSEGV, SIG_DFL);
            return;
        }
        unsigned char* page = s->base_ + size_t(at - s->base_) / s->page_ * s->page_;
        mprotect(page, s->page_, PROT_READ);
        if (s->last_ && s->last_ != page) mprotect(s->last_, s->page_, PROT_NONE);
        s->last_ = page;
        ++s->faults_;
    }

    static inline PageSweeps* s_current = nullptr;
    unsigned char* base_ = nullptr;
    size_t length_ = 0;
    size_t page_ = 4096;
    unsigned char* last_ = nullptr;
    size_t faults_ = 0;
    struct sigaction previous_ = {};
};

class TilesetChoosingMap : public VXTMXTiledMap {
public:
    using VXTMXTiledMap::tilesetForLayer;
};

TEST_F(TMXCost, ALayersTilesetIsChosenInOnePassOverItsTiles) {
    // 100 tilesets of ten tiles each (first GIDs 1, 11, ..., 991), and a
    // 256 x 64 layer (16 pages of GIDs).
    VXTMXMapInfo* mapInfo = new VXTMXMapInfo();
    for (uint32_t k = 0; k < 100; ++k) {
        VXTMXTilesetInfo* t = VXTMXTilesetInfo::tilesetInfo();
        t->setFirstGid(1 + 10 * k);
        t->setName("t" + std::to_string(k));
        mapInfo->tilesets().push_back(VXRef<VXTMXTilesetInfo>(t));
    }
    const uint32_t W = 256, H = 64;
    PageSweeps sweeps(size_t(W) * H * 4);
    ASSERT_NE(sweeps.data(), nullptr);
    auto* tiles = reinterpret_cast<uint32_t*>(sweeps.data());
    VXTMXLayerInfo* layerInfo = VXTMXLayerInfo::layerInfo();
    layerInfo->setName("l");
    layerInfo->setLayerSize(CGSizeMake(float(W), float(H)));
    layerInfo->setOwnTiles(false);
    layerInfo->setTiles(tiles);
    auto* map = new TilesetChoosingMap();

    struct Case {
        uint32_t gid;      // of every tile
        uint32_t lastGid;  // of the last tile
        const char* tileset;
    } cases[] = {
        {3, 3, "t0"},       // the first: every later one was tried in turn
        {3, 495, "t49"},    // one tile of the 50th
        {0, 0, nullptr},    // no tile at all
        {0, 1000, "t99"},   // the last tile of the last tileset
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastGid);
        for (uint32_t z = 0; z < W * H; ++z) vxTMXSetGIDAt(tiles, z, c.gid);
        vxTMXSetGIDAt(tiles, W * H - 1, c.lastGid);
        VXLogCapture log;
        sweeps.arm();
        VXTMXTilesetInfo* chosen = map->tilesetForLayer(layerInfo, mapInfo);
        const size_t faults = sweeps.disarm();
        EXPECT_EQ(chosen ? chosen->name() : std::string("none"), c.tileset ? c.tileset : "none");
        EXPECT_LE(faults, sweeps.pages() + 1);
        EXPECT_EQ(log.lines.size(), c.tileset ? 0u : 1u);
    }
    map->release();
    mapInfo->release();
}

// ---------------------------------------------------------------------------
// The tiles of a whole map

// An empty layer of 2048 x 2048 tiles (the largest a layer may be), its
// 16 MiB of GIDs zlib-compressed into a few KB.
std::string emptyLargestLayer(const std::string& name) {
    static const std::string data = vxDataElement(VXBytes(size_t(kMaxTMXTiles) * 4, 0), VXTileEncoding::Zlib);
    return " <layer name=\"" + name + "\" width=\"2048\" height=\"2048\">" + data + "</layer>\n";
}

TEST_F(TMXCost, TheLayersOfAMapHaveAtMostTheMapsTiles) {
    // Four of the largest layers fit; none after them does, not even a
    // small one, with one line for all of them.
    std::string body = vxTilesetElement("t", 1, 8, 8, "t.png");
    for (int i = 0; i < 10; ++i) body += emptyLargestLayer("big" + std::to_string(i));
    body += vxLayerElement("small", 1, 1, {1});
    writeFile("m.tmx", vxMapDocument("orthogonal", 2048, 2048, 8, 8, body));
    VXLogCapture log;
    VXTMXMapInfo* info = VXTMXMapInfo::formatWithTMXFile("m.tmx");
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->layers().size(), 4u);
    EXPECT_EQ(info->layers().back()->name(), "big3");
    EXPECT_EQ(log.count(vxFormat("vexel: TMXFormat: layer 'big4' would take the map past %lld tiles; it and any "
                                 "other such layer are left out",
                                 static_cast<long long>(kMaxTMXMapTiles))),
              1u);
    EXPECT_EQ(log.lines.size(), 1u) << ::testing::PrintToString(log.lines);
}

TEST_F(TMXCost, EmptyLayersHoldNoMemoryForTheirTiles) {
    // Four empty layers of 16 MiB of GIDs each: every one is inflated in
    // turn, but the record keeps no resident page of them.
    std::string body = vxTilesetElement("t", 1, 8, 8, "t.png");
    for (int i = 0; i < 4; ++i) body += emptyLargestLayer("big" + std::to_string(i));
    writeFile("m.tmx", vxMapDocument("orthogonal", 2048, 2048, 8, 8, body));
    VXRef<VXTMXMapInfo> info;
    const long grown = vxPeakGrowthMiB([&] {
        VXAutoreleasePool pool;
        info = VXTMXMapInfo::formatWithTMXFile("m.tmx");
    });
    ASSERT_NE(info.get(), nullptr);
    ASSERT_EQ(info->layers().size(), 4u);
    // Every GID still reads 0.
    const uint32_t* tiles = info->layers()[3]->tiles();
    ASSERT_NE(tiles, nullptr);
    EXPECT_EQ(vxTMXGIDAt(tiles, 0), 0u);
    EXPECT_EQ(vxTMXGIDAt(tiles, uint32_t(kMaxTMXTiles) - 1), 0u);
    if (grown < 0 || vxFreedMemoryStaysResident) GTEST_SKIP() << "resident memory can't tell here";
    // Kept whole, they were 64 MiB; one layer's inflation is 16 MiB at most.
    EXPECT_LT(grown, 40) << grown << " MiB";
}

TEST_F(TMXCost, ManyEmptyLayersMakeSmallAtlases) {
    // 64 empty layers of 256 x 256 tiles, a few KB of file: each layer's
    // atlas has room for its tiles, not for a third of its cells.
    writeTileset("t.png", 2, 2, 8, 8);
    static const std::string data = vxDataElement(VXBytes(256 * 256 * 4, 0), VXTileEncoding::Zlib);
    std::string body = vxTilesetElement("t", 1, 8, 8, "t.png") + vxLayerElement("tiles", 1, 1, {1});
    for (int i = 0; i < 64; ++i)
        body += " <layer name=\"e" + std::to_string(i) + "\" width=\"256\" height=\"256\">" + data + "</layer>\n";
    writeFile("m.tmx", vxMapDocument("orthogonal", 256, 256, 8, 8, body));
    VXRef<VXTMXTiledMap> map;
    const long grown = vxPeakGrowthMiB([&] {
        VXAutoreleasePool pool;
        VXLogCapture quiet;
        map = VXTMXTiledMap::tiledMapWithTMXFile("m.tmx");
    });
    ASSERT_NE(map.get(), nullptr);
    ASSERT_EQ(map->children()->count(), 65u);
    VXTMXLayer* empty = map->layerNamed("e63");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->textureAtlas()->capacity(), VXTMXLayerLeastRoom);
    EXPECT_EQ(empty->tileGIDAt(CGPointMake(255, 255)), 0u);
    if (grown < 0 || vxFreedMemoryStaysResident) GTEST_SKIP() << "resident memory can't tell here";
    // Room for a third of their cells was some 2 MiB a layer, in GL and out.
    EXPECT_LT(grown, 40) << grown << " MiB";
}

// ---------------------------------------------------------------------------
// Tileset files

TEST_F(TMXCost, TilesetFilesPastTheLimitHaveOneLine) {
    writeTileset("t.png", 2, 2, 8, 8);
    writeFile("a.tsx", "<tileset name=\"a\" tilewidth=\"8\" tileheight=\"8\"><image source=\"t.png\"/></tileset>");
    std::string body;
    for (int i = 0; i < kMaxTMXTilesetFiles + 300; ++i) body += " <tileset firstgid=\"1\" source=\"a.tsx\"/>\n";
    // References that don't resolve count as well.
    for (int i = 0; i < 300; ++i) body += " <tileset firstgid=\"1\" source=\"../outside.tsx\"/>\n";
    writeFile("m.tmx", vxMapDocument("orthogonal", 1, 1, 8, 8, body + vxLayerElement("l", 1, 1, {1})));
    VXLogCapture log;
    VXTMXMapInfo* info = VXTMXMapInfo::formatWithTMXFile("m.tmx");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->tilesets().size(), size_t(kMaxTMXTilesetFiles));
    EXPECT_EQ(log.count("vexel: TMXFormat: a.tsx is one tileset file too many; it and any later one are left out"), 1u);
    EXPECT_EQ(log.lines.size(), 1u) << ::testing::PrintToString(log.lines);
}

// Reads the map's files from the disk as the reader does, counting the
// reads of every file, for as long as it lives.
class CountedReads {
public:
    CountedReads() {
        VXTMXMapInfo::setFileReader([this](const std::string& fullPath, std::string* contents) {
            ++reads[fullPath];
            std::ifstream in(fullPath, std::ios::binary);
            if (!in) return false;
            contents->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            return true;
        });
    }
    ~CountedReads() { VXTMXMapInfo::setFileReader(nullptr); }
    std::map<std::string, int> reads;
};

// A map of one 1 x 1 layer that names the tileset file `count` times, the
// k-th reference at first GID 1 + k x `gidStep`.
std::string mapNaming(const std::string& file, int count, uint32_t gidStep = 0) {
    std::string body;
    for (int k = 0; k < count; ++k)
        body += " <tileset firstgid=\"" + std::to_string(1 + uint32_t(k) * gidStep) + "\" source=\"" + file + "\"/>\n";
    return vxMapDocument("orthogonal", 1, 1, 8, 8, body + vxLayerElement("l", 1, 1, {1}));
}

// A tileset file of `tilesets` tilesets, the first with `tiles` tile
// elements of one property each.
std::string tilesetFile(int tilesets, int tiles = 0, bool withProperties = true) {
    std::string text = "<?xml version=\"1.0\"?>\n<tilesets>\n";
    for (int i = 0; i < tilesets; ++i) {
        text +=
            "<tileset name=\"t" + std::to_string(i) + "\" tilewidth=\"8\" tileheight=\"8\"><image source=\"t.png\"/>";
        for (int t = 0; i == 0 && t < tiles; ++t)
            text += withProperties ? "<tile id=\"" + std::to_string(t) + "\"><property name=\"k\" value=\"v\"/></tile>"
                                   : "<tile id=\"" + std::to_string(t) + "\"/>";
        text += "</tileset>\n";
    }
    return text + "</tilesets>\n";
}

TEST_F(TMXCost, ATilesetFileIsReadOnceAMapHoweverOftenItIsNamed) {
    // Named 200 times, at first GIDs 1, 11, 21, ...: each reference still
    // gives its tileset and its tiles' properties.
    // A file that isn't there, named twice, is tried once as well.
    writeFile("sets/a.tsx", tilesetFile(1, 2));
    std::string doc = mapNaming("sets/a.tsx", 200, 10);
    doc.insert(doc.find(" <layer"), " <tileset firstgid=\"5000\" source=\"sets/gone.tsx\"/>\n"
                                    " <tileset firstgid=\"5000\" source=\"sets/gone.tsx\"/>\n");
    writeFile("m.tmx", doc);
    CountedReads counted;
    VXLogCapture log;
    VXTMXMapInfo* info = VXTMXMapInfo::formatWithTMXFile("m.tmx");
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->tilesets().size(), 200u);
    EXPECT_EQ(info->tilesets()[199]->firstGid(), 1991u);
    EXPECT_EQ(info->tileProperties().at(1992).at("k"), "v");
    EXPECT_EQ(info->tileProperties().size(), 400u);
    EXPECT_EQ(counted.reads[dir_.file("sets/a.tsx")], 1);
    // Each reference to the missing file has its line.
    EXPECT_EQ(counted.reads[dir_.file("sets/gone.tsx")], 1);
    EXPECT_EQ(log.count("vexel: TMXFormat: Cannot read sets/gone.tsx"), 2u);
    EXPECT_EQ(counted.reads[dir_.file("m.tmx")], 1);
}

// The fixtures generated here are small shapes of the hostile ones found: a
// 12 KB map naming a 1.9 MB file of 20,000 tilesets 256 times (772 MB and
// 17 s), or a file of 20,000 tile property blocks the same way (2.17 GB).
TEST_F(TMXCost, AllTheTilesetFilesOfAMapHaveOneBudget) {
    writeTileset("t.png", 2, 2, 8, 8);
    const std::string pastTilesets =
        vxFormat("vexel: TMXFormat: %@ takes the map's tileset files past %lld tilesets; the map is refused",
                 "many.tsx", static_cast<long long>(kMaxTMXTilesetFileTilesets));
    const std::string pastProperties = vxFormat(
        "vexel: TMXFormat: %@ takes the map's tileset files past %lld tiles and properties; the map is refused",
        "tiles.tsx", static_cast<long long>(kMaxTMXTilesetFileProperties));
    const std::string pastBytes =
        vxFormat("vexel: TMXFormat: %@ takes the map's tileset files past %lld bytes; the map is refused", "big.tsx",
                 static_cast<long long>(kMaxTMXTilesetFileBytes));
    // A document of one tileset padded with white space to `bytes`.
    auto padded = [](size_t bytes) {
        std::string text = tilesetFile(1);
        text.insert(text.size() - 12, bytes - text.size(), ' ');
        return text;
    };
    const int tilesets = int(kMaxTMXTilesetFileTilesets);
    const int properties = int(kMaxTMXTilesetFileProperties);
    struct Case {
        const char* what;
        const char* file;
        std::string document;
        int references;
        const std::string* line;  // null: the map loads
    } cases[] = {
        {"as many tilesets as the budget, in one file", "many.tsx", tilesetFile(tilesets), 1, nullptr},
        {"one tileset more", "many.tsx", tilesetFile(tilesets + 1), 1, &pastTilesets},
        {"a file of 2,000 tilesets named 256 times", "many.tsx", tilesetFile(2000), 256, &pastTilesets},
        {"as many tiles and properties as the budget", "tiles.tsx", tilesetFile(1, properties / 2), 1, nullptr},
        {"tiles without properties named 256 times", "tiles.tsx", tilesetFile(1, properties / 3, false), 256,
         &pastProperties},
        {"tiles with properties named 256 times", "tiles.tsx", tilesetFile(1, properties / 5), 256, &pastProperties},
        {"a file of half the bytes named twice", "big.tsx", padded(size_t(kMaxTMXTilesetFileBytes) / 2), 2, nullptr},
        {"a byte more named twice", "big.tsx", padded(size_t(kMaxTMXTilesetFileBytes) / 2 + 1), 2, &pastBytes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(c.file, c.document);
        writeFile("m.tmx", mapNaming(c.file, c.references, 100000));
        CountedReads counted;
        VXLogCapture log;
        VXTMXMapInfo* info = VXTMXMapInfo::formatWithTMXFile("m.tmx");
        EXPECT_EQ(counted.reads[dir_.file(c.file)], 1);
        if (!c.line) {
            ASSERT_NE(info, nullptr);
            EXPECT_FALSE(info->tilesets().empty());
            EXPECT_TRUE(log.lines.empty()) << ::testing::PrintToString(log.lines);
            continue;
        }
        EXPECT_EQ(info, nullptr);
        EXPECT_EQ(log.lines, std::vector<std::string>{*c.line});
    }

    // A file past the budget by itself is refused from its size, before a
    // byte of it is read (a sparse file: no disk, no memory).
    const std::string big = writeFile("big.tsx", tilesetFile(1));
    ASSERT_EQ(::truncate(big.c_str(), off_t(kMaxTMXTilesetFileBytes) + 1), 0);
    writeFile("m.tmx", mapNaming("big.tsx", 1));
    VXLogCapture log;
    EXPECT_EQ(VXTMXMapInfo::formatWithTMXFile("m.tmx"), nullptr);
    EXPECT_EQ(log.lines, std::vector<std::string>{pastBytes});
}

// A map's own file past what a map may hold is refused from its size, before
// a byte of it is read (a sparse file: the map, then zeros).
TEST_F(TMXCost, AMapFilePastWhatAMapMayHoldIsRefusedUnread) {
    writeTileset("t.png", 2, 2, 8, 8);
    const std::string path = writeFile("m.tmx", vxMapDocument("orthogonal", 1, 1, 8, 8,
                                                              vxTilesetElement("t", 1, 8, 8, "t.png") +
                                                                  vxLayerElement("l", 1, 1, {1})));
    ASSERT_NE(VXTMXMapInfo::formatWithTMXFile("m.tmx"), nullptr);
    ASSERT_EQ(::truncate(path.c_str(), off_t(kMaxTMXMapFileBytes) + 1), 0);
    VXLogCapture log;
    EXPECT_EQ(VXTMXMapInfo::formatWithTMXFile("m.tmx"), nullptr);
    EXPECT_EQ(log.lines,
              std::vector<std::string>{"vexel: TMXFormat: m.tmx holds more than a map may (134217728 bytes); "
                                       "the map is refused"});
}

// Lower limits (as the fuzz target sets them) take the place of the usual
// ones for the maps read next, each refusing or leaving out what passes it
// with the usual line; a default-made value brings the usual ones back.
TEST_F(TMXCost, LowerTilesetFileLimitsTakeThePlaceOfTheUsualOnes) {
    writeTileset("t.png", 2, 2, 8, 8);
    VXTMXTilesetFileLimits lower;
    lower.files = 4;
    lower.bytes = 1024;
    lower.tilesets = 8;
    lower.properties = 16;
    auto past = [](const char* file, int64_t limit, const char* what) {
        return vxFormat("vexel: TMXFormat: %@ takes the map's tileset files past %lld %@; the map is refused", file,
                        static_cast<long long>(limit), what);
    };
    std::string big = tilesetFile(1);
    big.insert(big.size() - 12, 600 - big.size(), ' ');
    const struct Case {
        const char* what;
        const char* file;
        std::string document;
        int references;
        std::string line;
        size_t tilesetsRead;  // with the lower limits, when the map loads
    } cases[] = {
        {"five references", "a.tsx", tilesetFile(1), 5,
         "vexel: TMXFormat: a.tsx is one tileset file too many; it and any later one are left out", 4},
        {"nine tilesets", "many.tsx", tilesetFile(9), 1, past("many.tsx", 8, "tilesets"), 0},
        {"nine tiles of a property each", "tiles.tsx", tilesetFile(1, 9), 1,
         past("tiles.tsx", 16, "tiles and properties"), 0},
        {"1,200 bytes", "big.tsx", big, 2, past("big.tsx", 1024, "bytes"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(c.file, c.document);
        writeFile("m.tmx", mapNaming(c.file, c.references, 100));
        VXTMXMapInfo::setTilesetFileLimits(lower);
        {
            VXLogCapture log;
            VXTMXMapInfo* info = VXTMXMapInfo::formatWithTMXFile("m.tmx");
            EXPECT_EQ(log.lines, std::vector<std::string>{c.line});
            EXPECT_EQ(info ? info->tilesets().size() : 0u, c.tilesetsRead);
        }
        VXTMXMapInfo::setTilesetFileLimits(VXTMXTilesetFileLimits());
        VXLogCapture log;
        VXTMXMapInfo* info = VXTMXMapInfo::formatWithTMXFile("m.tmx");
        ASSERT_NE(info, nullptr);
        EXPECT_TRUE(log.lines.empty()) << ::testing::PrintToString(log.lines);
    }
}

// An object group takes some 700 bytes however little of the file it
// takes, an object 300: a 14 MB map of a million empty groups cost 750 MB,
// a 27 MB one of three million objects 930 MB. A map may have
// kMaxTMXObjectGroups groups and kMaxTMXObjects objects and properties of
// groups and objects, in all its files; one more refuses it with one line.
TEST_F(TMXCost, AMapHasABudgetOfObjectGroupsObjectsAndTheirProperties) {
    writeTileset("t.png", 2, 2, 8, 8);
    auto repeated = [](const std::string& element, int64_t count) {
        std::string text;
        text.reserve(element.size() * size_t(count));
        for (int64_t i = 0; i < count; ++i) text += element;
        return text;
    };
    const int64_t groups = kMaxTMXObjectGroups, objects = kMaxTMXObjects;
    const std::string property = "<property name=\"p\" value=\"v\"/>";
    auto past = [](const char* file, int64_t limit, const char* what) {
        return vxFormat("vexel: TMXFormat: %@ takes the map past %lld %@; the map is refused", file,
                        static_cast<long long>(limit), what);
    };
    const std::string pastGroups = past("m.tmx", groups, "object groups");
    const std::string pastObjects = past("m.tmx", objects, "objects and their properties");
    writeFile("groups.tsx", "<tileset name=\"g\" tilewidth=\"8\" tileheight=\"8\"><image source=\"t.png\"/>" +
                                repeated("<objectgroup/>", groups + 1) + "</tileset>");
    const struct Case {
        const char* what;
        std::string body;
        std::string line;  // empty: the map loads
    } cases[] = {
        {"as many groups as the budget", repeated("<objectgroup/>", groups), ""},
        {"a group more", repeated("<objectgroup/>", groups + 1), pastGroups},
        {"as many objects as the budget", "<objectgroup>" + repeated("<object/>", objects) + "</objectgroup>", ""},
        {"an object more", "<objectgroup>" + repeated("<object/>", objects + 1) + "</objectgroup>", pastObjects},
        {"objects of a property each, one element more",
         "<objectgroup>" + repeated("<object>" + property + "</object>", objects / 2) + "<object/></objectgroup>",
         pastObjects},
        {"a group's properties, one more than the budget",
         "<objectgroup>" + repeated(property, objects + 1) + "</objectgroup>", pastObjects},
        {"groups in a tileset file", "<tileset firstgid=\"1\" source=\"groups.tsx\"/>",
         past("groups.tsx", groups, "object groups")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile("m.tmx", vxMapDocument("orthogonal", 1, 1, 8, 8, c.body + vxLayerElement("l", 1, 1, {1})));
        VXLogCapture log;
        VXTMXMapInfo* info = VXTMXMapInfo::formatWithTMXFile("m.tmx");
        if (c.line.empty()) {
            ASSERT_NE(info, nullptr);
            EXPECT_TRUE(log.lines.empty()) << ::testing::PrintToString(log.lines);
            EXPECT_FALSE(info->objectGroups().empty());
        } else {
            EXPECT_EQ(info, nullptr);
            EXPECT_EQ(log.lines, std::vector<std::string>{c.line});
        }
    }
}

TEST_F(TMXCost, PropertiesWithoutAnOwnerHaveOneLineAndACount) {
    // 20,000 properties after the layer, where nothing owns them.
    std::string body = vxTilesetElement("t", 1, 8, 8, "t.png") + vxLayerElement("l", 1, 1, {1});
    for (int i = 0; i < 20000; ++i) body += "<property name=\"p" + std::to_string(i) + "\" value=\"v\"/>\n";
    writeFile("m.tmx", vxMapDocument("orthogonal", 1, 1, 8, 8, body));
    VXLogCapture log;
    ASSERT_NE(VXTMXMapInfo::formatWithTMXFile("m.tmx"), nullptr);
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{
                  "TMX tile map: Parent element is unsupported. Cannot add property named 'p0' with value 'v'",
                  "vexel: TMXFormat: 19999 more properties had no owner and were dropped"}));
}

}  // namespace
