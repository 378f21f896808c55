// The texture atlas: the index pattern, quad edits by index, resizing and
// its limits, and batches of quads drawn from the buffers on the real GL
// context, in runs past what 16-bit indices reach.
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "VXTextureAtlas.h"
#include "textureFixture.h"

namespace {

class TextureAtlasTest : public TextureFixture {
protected:
    void SetUp() override {
        TextureFixture::SetUp();
        if (HasFatalFailure()) return;
        std::unique_ptr<vxp::Image> img = image(2, 2, fill(2, 2, VXRGBA{255, 255, 255, 255}));
        white_ = VXRef<VXTexture2D>::adopt(new VXTexture2D());
        ASSERT_TRUE(white_->initWithImage(img.get()));
    }
    void TearDown() override {
        white_ = nullptr;
        TextureFixture::TearDown();
    }

    VXRef<VXTextureAtlas> atlas(uint32_t capacity) {
        VXRef<VXTextureAtlas> a = VXRef<VXTextureAtlas>::adopt(new VXTextureAtlas());
        if (!a->initWithTexture(white_, capacity)) return nullptr;
        return a;
    }

    // A quad known by a letter (kept in its z) and coloured by it, covering
    // the pixel square (x, y, size) with the whole texture.
    static vxV3F_C4B_T2F_Quad quad(char tag, float x = 0, float y = 0, float size = 0, vxColor4B c = {}) {
        vxV3F_C4B_T2F_Quad q;
        const float z = float(tag);
        q.tl = {{x, y + size, z}, c, {0, 0}};
        q.bl = {{x, y, z}, c, {0, 1}};
        q.tr = {{x + size, y + size, z}, c, {1, 0}};
        q.br = {{x + size, y, z}, c, {1, 1}};
        return q;
    }
    // A quad drawn in the plane z = 0.
    static vxV3F_C4B_T2F_Quad square(float x, float y, float size, vxColor4B c) {
        vxV3F_C4B_T2F_Quad q = quad('q', x, y, size, c);
        q.tl.vertices.z = q.bl.vertices.z = q.tr.vertices.z = q.br.vertices.z = 0;
        return q;
    }
    static std::string tags(const VXTextureAtlas* a, uint32_t n) {
        std::string s;
        for (uint32_t i = 0; i < n; ++i) s += char(a->quads()[i].tl.vertices.z);
        return s;
    }
    static VXRef<VXTextureAtlas> filled(VXRef<VXTextureAtlas> a, const std::string& letters) {
        for (uint32_t i = 0; i < letters.size(); ++i) {
            vxV3F_C4B_T2F_Quad q = quad(letters[i]);
            a->updateQuad(&q, i);
        }
        return a;
    }

    void beginAtlasDrawing() {
        beginTextureDrawing();
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glEnableClientState(GL_COLOR_ARRAY);
    }
    void endAtlasDrawing() {
        glDisableClientState(GL_COLOR_ARRAY);
        endTextureDrawing();
    }

    VXRef<VXTexture2D> white_;
};

TEST_F(TextureAtlasTest, IndicesMakeTwoTrianglesOfEveryQuad) {
    VXRef<VXTextureAtlas> a = atlas(4);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->capacity(), 4u);
    EXPECT_EQ(a->totalQuads(), 0u);
    EXPECT_TRUE(a->isDirty());
    EXPECT_EQ(a->texture(), white_.get());
    EXPECT_NE(a->bufferName(0), 0u);
    EXPECT_NE(a->bufferName(1), 0u);
    const uint16_t* idx = a->indices();
    const uint16_t quad2[6] = {8, 9, 10, 11, 10, 9};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(idx[12 + k], quad2[k]) << k;
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(idx[6 * i], 4 * i);
        EXPECT_EQ(idx[6 * i + 5], 4 * i + 1);
    }
    // New slots are empty.
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(a->quads()[i].br.vertices.z, 0.0f);
    EXPECT_EQ(a->description(), vxFormat("<VXTextureAtlas = %08X | totalQuads =  0>", vxAddr(a.get())));
}

TEST_F(TextureAtlasTest, MovesInsertsAndRemovals) {
    struct Case {
        const char* what;
        std::string start;
        std::function<void(VXTextureAtlas*)> edit;
        std::string expected;
        uint32_t total;
    };
    const vxV3F_C4B_T2F_Quad X = quad('X');
    const Case cases[] = {
        {"move 5 to 2", "ABCDEF", [](VXTextureAtlas* a) { a->insertQuadFromIndex(5, 2); }, "ABFCDE", 6},
        {"move 2 to 5", "ABCDEF", [](VXTextureAtlas* a) { a->insertQuadFromIndex(2, 5); }, "ABDEFC", 6},
        {"move 0 to 5", "ABCDEF", [](VXTextureAtlas* a) { a->insertQuadFromIndex(0, 5); }, "BCDEFA", 6},
        {"move 5 to 0", "ABCDEF", [](VXTextureAtlas* a) { a->insertQuadFromIndex(5, 0); }, "FABCDE", 6},
        {"move 3 to 3", "ABCDEF", [](VXTextureAtlas* a) { a->insertQuadFromIndex(3, 3); }, "ABCDEF", 6},
        {"insert at 0", "ABC", [&](VXTextureAtlas* a) { a->insertQuad(&X, 0); }, "XABC", 4},
        {"insert in the middle", "ABC", [&](VXTextureAtlas* a) { a->insertQuad(&X, 1); }, "AXBC", 4},
        {"insert at the end", "ABC", [&](VXTextureAtlas* a) { a->insertQuad(&X, 3); }, "ABCX", 4},
        {"remove the first", "ABCD", [](VXTextureAtlas* a) { a->removeQuadAtIndex(0); }, "BCD", 3},
        {"remove the middle", "ABCD", [](VXTextureAtlas* a) { a->removeQuadAtIndex(2); }, "ABD", 3},
        {"remove the last", "ABCD", [](VXTextureAtlas* a) { a->removeQuadAtIndex(3); }, "ABC", 3},
        {"update past the end", "", [&](VXTextureAtlas* a) { a->updateQuad(&X, 5); }, std::string("\0\0\0\0\0X", 6), 6},
        {"update inside", "ABC", [&](VXTextureAtlas* a) { a->updateQuad(&X, 1); }, "AXC", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VXRef<VXTextureAtlas> a = filled(atlas(10), c.start);
        ASSERT_TRUE(a);
        a->setDirty(false);
        c.edit(a);
        EXPECT_EQ(a->totalQuads(), c.total);
        EXPECT_EQ(tags(a, c.total), std::string(c.expected.data(), c.total));
        EXPECT_EQ(a->isDirty(), std::string(c.what) != "move 3 to 3");
    }
}

TEST_F(TextureAtlasTest, EditsOutsideTheQuadsInUseMoveNothing) {
    // Inserting far beyond the quads in use shifts none (no negative count).
    VXRef<VXTextureAtlas> a = filled(atlas(10), "AB");
    const vxV3F_C4B_T2F_Quad X = quad('X');
    a->insertQuad(&X, 7);
    EXPECT_EQ(a->totalQuads(), 3u);
    EXPECT_EQ(tags(a, 2), "AB");
    EXPECT_EQ(char(a->quads()[7].tl.vertices.z), 'X');
    // The last slot of a full atlas.
    VXRef<VXTextureAtlas> b = filled(atlas(3), "AB");
    b->insertQuad(&X, 2);
    EXPECT_EQ(tags(b, 3), "ABX");

    // Out of range: assertions, and nothing changes.
    VXRef<VXTextureAtlas> c = filled(atlas(3), "ABC");
    EXPECT_VXASSERT(c->updateQuad(&X, 3), "updateQuadWithTexture: Invalid index");
    EXPECT_VXASSERT(c->insertQuad(&X, 3), "insertQuadWithTexture: Invalid index");
    EXPECT_VXASSERT(c->insertQuad(&X, 0), "invalid totalQuads");
    EXPECT_VXASSERT(c->insertQuadFromIndex(0, 3), "insertQuadFromIndex:atIndex: Invalid index");
    EXPECT_VXASSERT(c->insertQuadFromIndex(3, 0), "insertQuadFromIndex:atIndex: Invalid index");
    EXPECT_VXASSERT(c->removeQuadAtIndex(3), "removeQuadAtIndex: Invalid index");
    EXPECT_EQ(c->totalQuads(), 3u);
    EXPECT_EQ(tags(c, 3), "ABC");
    VXRef<VXTextureAtlas> empty = atlas(3);
    EXPECT_VXASSERT(empty->removeQuadAtIndex(0), "removeQuadAtIndex: Invalid index");
    EXPECT_EQ(empty->totalQuads(), 0u);

    // Without an aborting handler the sound path is taken.
    vxSetAssertHandler([](const char*, int, const char*, const std::string&) {});
    c->insertQuad(&X, 1);
    c->removeQuadAtIndex(9);
    empty->removeQuadAtIndex(0);
    c->insertQuadFromIndex(1, 8);
    vxSetAssertHandler([](const char*, int, const char*, const std::string& m) { throw VXAssertionFailure(m); });
    EXPECT_EQ(tags(c, 3), "ABC");
    EXPECT_EQ(empty->totalQuads(), 0u);

    c->removeAllQuads();
    EXPECT_EQ(c->totalQuads(), 0u);
}

TEST_F(TextureAtlasTest, ResizingCutsGrowsAndZeroesNewSlots) {
    VXRef<VXTextureAtlas> a = filled(atlas(6), "ABCDEF");
    a->setDirty(false);
    EXPECT_TRUE(a->resizeCapacity(6));
    EXPECT_FALSE(a->isDirty());
    EXPECT_TRUE(a->resizeCapacity(4));
    EXPECT_EQ(a->capacity(), 4u);
    EXPECT_EQ(a->totalQuads(), 4u);
    EXPECT_EQ(tags(a, 4), "ABCD");
    EXPECT_TRUE(a->isDirty());
    EXPECT_TRUE(a->resizeCapacity(200));
    EXPECT_EQ(a->capacity(), 200u);
    EXPECT_EQ(a->totalQuads(), 4u);
    EXPECT_EQ(tags(a, 4), "ABCD");
    const vxV3F_C4B_T2F_Quad zero{};
    for (uint32_t i = 4; i < 200; ++i) {
        const vxV3F_C4B_T2F_Quad& q = a->quads()[i];
        ASSERT_EQ(std::memcmp(&q, &zero, sizeof q), 0) << i;
    }
    // The index pattern reaches the new slots.
    EXPECT_EQ(a->indices()[6 * 199], 4 * 199);
    EXPECT_EQ(a->indices()[6 * 199 + 3], 4 * 199 + 3);
}

// Past the 16,384 quads 16-bit indices reach from the vertex arrays' start,
// an atlas holds its quads in runs of that many, each slot holding the
// indices of its place in its run (what a draw from the run's first quad
// uses); the GL index buffer holds one run's. Only a capacity past what one
// GL buffer holds is refused, and an atlas kept as it was.
TEST_F(TextureAtlasTest, AtlasesHoldMoreQuadsThan16BitIndicesReach) {
    VXRef<VXTextureAtlas> a = atlas(40000);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->capacity(), 40000u);
    const uint16_t* idx = a->indices();
    struct Slot {
        uint32_t slot;
        uint16_t first, last;  // its first and last index
    } slots[] = {{0, 0, 1}, {16383, 65532, 65533}, {16384, 0, 1}, {16385, 4, 5}, {32768, 0, 1}, {39999, 28924, 28925}};
    for (const Slot& s : slots) {
        EXPECT_EQ(idx[6 * s.slot], s.first) << s.slot;
        EXPECT_EQ(idx[6 * s.slot + 3], s.first + 3) << s.slot;
        EXPECT_EQ(idx[6 * s.slot + 5], s.last) << s.slot;
    }
    GLint indexBytes = 0;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, a->bufferName(1));
    glGetBufferParameteriv(GL_ELEMENT_ARRAY_BUFFER, GL_BUFFER_SIZE, &indexBytes);
    EXPECT_EQ(indexBytes, 16384 * 12);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

    // Growing past a run keeps the quads and writes the new slots' indices.
    VXRef<VXTextureAtlas> b = filled(atlas(4), "AB");
    EXPECT_TRUE(b->resizeCapacity(20000));
    EXPECT_EQ(b->capacity(), 20000u);
    EXPECT_EQ(tags(b, 2), "AB");
    EXPECT_EQ(b->indices()[6 * 19999], 4 * (19999 - 16384));

    VXLogCapture log;
    EXPECT_FALSE(atlas(kMaxTextureAtlasQuads + 1));
    EXPECT_EQ(VXTextureAtlas::textureAtlasWithTexture(white_, 0xFFFFFFFFu), nullptr);
    EXPECT_FALSE(b->resizeCapacity(kMaxTextureAtlasQuads + 1));
    EXPECT_EQ(b->capacity(), 20000u);  // kept as it was
    EXPECT_EQ(tags(b, 2), "AB");
    EXPECT_EQ(log.count(vxFormat("vexel: VXTextureAtlas: capacity %u is more than the %u quads an atlas holds",
                                 kMaxTextureAtlasQuads + 1, kMaxTextureAtlasQuads)),
              2u);
    EXPECT_EQ(log.lines.size(), 3u) << ::testing::PrintToString(log.lines);

    // A capacity of 0 is an empty atlas that can grow.
    VXRef<VXTextureAtlas> none = atlas(0);
    ASSERT_TRUE(none);
    none->drawQuads();
    EXPECT_TRUE(none->resizeCapacity(2));
    EXPECT_EQ(none->capacity(), 2u);
}

TEST_F(TextureAtlasTest, AtlasesFromFilesAndTextures) {
    writePNG("tiles.png", 8, 8, VXRGBA{255, 0, 0, 255});
    VXTextureAtlas* a = VXTextureAtlas::textureAtlasWithFile("tiles.png", 5);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->texture(), VXTextureCache::sharedTextureCache()->textureForKey("tiles.png"));
    EXPECT_EQ(a->texture()->retainCount(), 2u);  // the cache and the atlas
    VXLogCapture log;
    EXPECT_EQ(VXTextureAtlas::textureAtlasWithFile("nope.png", 5), nullptr);
    EXPECT_EQ(log.count("vexel: Could not open file: nope.png"), 1u);

    VXRef<VXTextureAtlas> b = atlas(1);
    EXPECT_VXASSERT(b->initWithTexture(white_, 1), "VXTextureAtlas re-initialization is not allowed");
    b->setTexture(a->texture());
    EXPECT_EQ(b->texture(), a->texture());
    EXPECT_EQ(white_->retainCount(), 1u);  // the atlas let go of it
    const GLuint vbo = b->bufferName(0);
    b = nullptr;
    EXPECT_FALSE(glIsBuffer(vbo));  // released with its buffers
}

TEST_F(TextureAtlasTest, ABatchOfQuadsIsDrawnFromTheBuffers) {
    VXRef<VXTextureAtlas> a = atlas(30);
    const vxColor4B colours[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
    // 24 squares of 16 pixels in rows of 8, colours in turn.
    for (uint32_t i = 0; i < 24; ++i) {
        vxV3F_C4B_T2F_Quad q = square(float(i % 8) * 20 + 2, float(i / 8) * 20 + 2, 16, colours[i % 4]);
        a->updateQuad(&q, i);
    }
    EXPECT_EQ(a->totalQuads(), 24u);
    beginAtlasDrawing();
    a->drawQuads();
    EXPECT_FALSE(a->isDirty());
    EXPECT_TRUE(vxNoGLError());
    for (uint32_t i = 0; i < 24; ++i) {
        const vxColor4B c = colours[i % 4];
        EXPECT_TRUE(vxRegionIs(int(i % 8) * 20 + 2, int(i / 8) * 20 + 2, 16, 16, VXRGBA{c.r, c.g, c.b, c.a}, 0)) << i;
    }
    EXPECT_TRUE(vxRegionIs(0, 0, 256, 2, VXRGBA{0, 0, 0, 0}, 0));  // the gaps stay clear
    EXPECT_TRUE(vxRegionIs(0, 62, 256, 66, VXRGBA{0, 0, 0, 0}, 0));

    // A range from an index.
    glClear(GL_COLOR_BUFFER_BIT);
    a->drawNumberOfQuads(2, 9);
    EXPECT_EQ(vxCountPixels(0, 0, 256, 128, VXRGBA{0, 0, 0, 0}, 0), 256 * 128 - 2 * 256);
    EXPECT_TRUE(vxRegionIs(22, 22, 16, 16, VXRGBA{0, 255, 0, 255}, 0));  // quad 9
    EXPECT_TRUE(vxRegionIs(42, 22, 16, 16, VXRGBA{0, 0, 255, 255}, 0));  // quad 10
    glClear(GL_COLOR_BUFFER_BIT);
    a->drawNumberOfQuads(1);
    EXPECT_TRUE(vxRegionIs(2, 2, 16, 16, VXRGBA{255, 0, 0, 255}, 0));
    EXPECT_EQ(vxCountPixels(0, 0, 256, 128, VXRGBA{255, 0, 0, 255}, 0), 256);
    // A range past the capacity is cut at it, nothing read beyond.
    glClear(GL_COLOR_BUFFER_BIT);
    a->drawNumberOfQuads(1000, 23);
    a->drawNumberOfQuads(5, 40);
    EXPECT_TRUE(vxNoGLError());
    EXPECT_TRUE(vxRegionIs(142, 42, 16, 16, VXRGBA{255, 255, 0, 255}, 0));  // quad 23
    endAtlasDrawing();
}

TEST_F(TextureAtlasTest, OnlyTheDrawnRangeIsUploaded) {
    VXRef<VXTextureAtlas> a = atlas(20);
    const vxColor4B red{255, 0, 0, 255}, blue{0, 0, 255, 255};
    for (uint32_t i = 0; i < 20; ++i) {
        vxV3F_C4B_T2F_Quad q = square(float(i % 10) * 20, float(i / 10) * 20, 16, red);
        a->updateQuad(&q, i);
    }
    beginAtlasDrawing();
    a->drawQuads();  // everything on the GPU, red
    // Quad 3 turns blue, but the next draw covers quads 10-19 only.
    vxV3F_C4B_T2F_Quad q3 = square(60, 0, 16, blue);
    a->updateQuad(&q3, 3);
    EXPECT_TRUE(a->isDirty());
    a->drawNumberOfQuads(10, 10);
    EXPECT_FALSE(a->isDirty());
    glClear(GL_COLOR_BUFFER_BIT);
    a->drawNumberOfQuads(1, 3);
    EXPECT_TRUE(vxRegionIs(60, 0, 16, 16, VXRGBA{255, 0, 0, 255}, 0));  // stale on the GPU
    // A dirtying edit and a draw that covers quad 3 bring it up to date.
    vxV3F_C4B_T2F_Quad q0 = square(0, 0, 16, red);
    a->updateQuad(&q0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    a->drawNumberOfQuads(4, 0);
    EXPECT_TRUE(vxRegionIs(60, 0, 16, 16, VXRGBA{0, 0, 255, 255}, 0));
    // Editing the array in place reaches the GPU only after a dirtying edit.
    a->quads()[1].tl.colors = a->quads()[1].bl.colors = a->quads()[1].tr.colors = a->quads()[1].br.colors = blue;
    glClear(GL_COLOR_BUFFER_BIT);
    a->drawNumberOfQuads(2, 0);
    EXPECT_TRUE(vxRegionIs(20, 0, 16, 16, VXRGBA{255, 0, 0, 255}, 0));
    a->setDirty(true);
    a->drawNumberOfQuads(2, 0);
    EXPECT_TRUE(vxRegionIs(20, 0, 16, 16, VXRGBA{0, 0, 255, 255}, 0));
    endAtlasDrawing();
    EXPECT_TRUE(vxNoGLError());
}

// An atlas of 40,000 quads, one pixel each, 250 to a row, coloured by the run
// of 16,384 they lie in: every one is drawn at its place, and ranges that
// start inside a run or cross runs draw exactly their quads.
class TextureAtlasRunsTest : public TextureAtlasTest {
protected:
    TextureAtlasRunsTest() {
        glOptions.width = 256;
        glOptions.height = 160;
    }

    static constexpr uint32_t kQuads = 40000;
    static constexpr uint32_t kRow = 250;
    static VXRGBA runColour(uint32_t i) {
        const VXRGBA colours[3] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
        return colours[i / 16384];
    }
    static vxV3F_C4B_T2F_Quad pixel(uint32_t i, VXRGBA c) {
        return square(float(i % kRow), float(i / kRow), 1, vxColor4B{c.r, c.g, c.b, c.a});
    }
    // The quads of [first, first + n) drawn, and nothing else.
    static ::testing::AssertionResult drawnAre(uint32_t first, uint32_t n) {
        const std::vector<uint8_t> px = vxReadPixels(0, 0, 256, 160);
        uint32_t wrong = 0, firstWrong = 0;
        for (uint32_t i = 0; i < kRow * 160; ++i) {
            const uint8_t* p = &px[(size_t(i / kRow) * 256 + i % kRow) * 4];
            const VXRGBA want = i >= first && i < first + n && i < kQuads ? runColour(i) : VXRGBA{0, 0, 0, 0};
            if (VXRGBA{p[0], p[1], p[2], p[3]} == want) continue;
            if (wrong++ == 0) firstWrong = i;
        }
        if (wrong == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << wrong << " quads wrong, the first " << firstWrong;
    }
};

TEST_F(TextureAtlasRunsTest, QuadsOfEveryRunAreDrawnAtTheirPlaces) {
    VXRef<VXTextureAtlas> a = atlas(kQuads);
    ASSERT_TRUE(a);
    for (uint32_t i = 0; i < kQuads; ++i) {
        const vxV3F_C4B_T2F_Quad q = pixel(i, runColour(i));
        a->updateQuad(&q, i);
    }
    beginAtlasDrawing();
    a->drawQuads();
    EXPECT_TRUE(vxNoGLError());
    EXPECT_TRUE(drawnAre(0, kQuads));

    struct Range {
        uint32_t n, start;
    } ranges[] = {{10, 16380}, {16384, 100}, {7300, 32760}, {3, 39999}, {20000, 16384}};
    for (const Range& r : ranges) {
        SCOPED_TRACE(::testing::Message() << r.n << " from " << r.start);
        glClear(GL_COLOR_BUFFER_BIT);
        a->drawNumberOfQuads(r.n, r.start);
        EXPECT_TRUE(vxNoGLError());
        EXPECT_TRUE(drawnAre(r.start, r.n));
    }

    // Only the drawn range is uploaded, in a later run as in the first.
    const vxV3F_C4B_T2F_Quad white = pixel(20000, VXRGBA{255, 255, 255, 255});
    a->updateQuad(&white, 20000);
    a->drawNumberOfQuads(100, 39900);
    EXPECT_FALSE(a->isDirty());
    glClear(GL_COLOR_BUFFER_BIT);
    a->drawNumberOfQuads(1, 20000);
    EXPECT_TRUE(drawnAre(20000, 1));  // still its old colour on the GPU
    a->setDirty(true);
    a->drawNumberOfQuads(1, 20000);
    EXPECT_TRUE(vxPixelNear(int(20000 % kRow), int(20000 / kRow), VXRGBA{255, 255, 255, 255}, 0));
    endAtlasDrawing();
}

}  // namespace
