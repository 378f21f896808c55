// What a TMX map may cost: tile data inflated no further than its layer's
// size, and one pass over a layer to choose its tileset however many
// tilesets there are.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include "Support/vxZip.h"
#include "tileMapTestSupport.h"

namespace {

using TMXCost = VXTileMapTest;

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

}  // namespace
