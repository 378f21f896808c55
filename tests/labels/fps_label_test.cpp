// The director's frame-rate label over the rendered "fps_images.png": made
// in RGBA 4-4-4-4 whatever the default format, its text, its digits read
// back, and the director drawing it at the frame's bottom-left corner with
// the measured rate.
#include <gtest/gtest.h>

#include <fstream>

#include "directorFixture.h"
#include "fileFixture.h"
#include "VXDirectorFPS.h"
#include "VXLabelAtlas.h"
#include "VXLabelBMFont.h"
#include "labelFixture.h"

namespace {

// Copies the rendered character map into a resource folder.
bool copyFPSImages(const VXTempDir& dir) {
    std::ifstream in(vxBuiltResource("fps_images.png"), std::ios::binary);
    if (!in) return false;
    std::ofstream out(dir.file("fps_images.png"), std::ios::binary);
    out << in.rdbuf();
    return static_cast<bool>(out);
}

// The pixels of one 16 x 24 cell of what was drawn, from (x, 0).
std::vector<uint8_t> cell(int x) { return vxReadPixels(x, 0, 16, 24); }

class FPSLabel : public LabelFixture {
protected:
    void SetUp() override {
        LabelFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(copyFPSImages(dir_)) << "no rendered " << vxBuiltResource("fps_images.png")
                                         << " (the assets target makes it)";
    }
};

TEST_F(FPSLabel, MadeInSixteenBitsWhateverTheDefault) {
    for (VXPixelFormat defaultFormat : {VXPixelFormatRGBA8888, VXPixelFormatRGB5A1}) {
        SCOPED_TRACE(defaultFormat);
        VXTextureCache::sharedTextureCache()->removeAllTextures();
        VXTexture2D::setDefaultAlphaPixelFormat(defaultFormat);
        auto* label = dynamic_cast<VXLabelAtlas*>(vxDirectorMakeFPSLabel());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(VXTexture2D::defaultAlphaPixelFormat(), defaultFormat);
        EXPECT_EQ(label->texture()->pixelFormat(), VXPixelFormatRGBA4444);
        EXPECT_EQ(label->string(), "00.0");
        EXPECT_EQ(label->mapStartChar(), '.');
        EXPECT_EQ(label->itemWidth(), 16u);
        EXPECT_EQ(label->itemHeight(), 24u);
        // Twelve cells: '.', '/' and the ten digits.
        EXPECT_EQ(label->itemsPerRow(), 12u);
        EXPECT_EQ(label->itemsPerColumn(), 1u);
        EXPECT_EQ(label->contentSize().width, 64.0f);
    }
    // Without the map: no label, and the default is put back all the same.
    VXTexture2D::setDefaultAlphaPixelFormat(VXPixelFormatRGBA8888);
    VXTextureCache::sharedTextureCache()->removeAllTextures();
    ::remove(dir_.file("fps_images.png").c_str());
    VXLogCapture log;
    EXPECT_EQ(vxDirectorMakeFPSLabel(), nullptr);
    EXPECT_EQ(VXTexture2D::defaultAlphaPixelFormat(), VXPixelFormatRGBA8888);
}

TEST_F(FPSLabel, TheRateWithOneDecimalShowsItsDigits) {
    VXNode* node = vxDirectorMakeFPSLabel();
    auto* label = dynamic_cast<VXLabelAtlas*>(node);
    ASSERT_NE(label, nullptr);
    vxDirectorSetFPSLabelRate(node, 59.94f);
    EXPECT_EQ(label->string(), "59.9");
    vxDirectorSetFPSLabelRate(node, 120.0f);
    EXPECT_EQ(label->string(), "120.0");
    EXPECT_EQ(label->contentSize().width, 80.0f);
    vxDirectorSetFPSLabelRate(VXNode::node(), 1.0f);  // not a label: nothing
    vxDirectorSetFPSLabelRate(nullptr, 1.0f);

    // Drawn alone at the origin: "88.8" shows the same cell three times and
    // the full stop differs from it; every cell has ink; nothing beyond.
    vxDirectorSetFPSLabelRate(node, 88.8f);
    beginSceneDrawing();
    node->draw();
    endSceneDrawing();
    EXPECT_EQ(cell(0), cell(16));
    EXPECT_EQ(cell(0), cell(48));
    EXPECT_NE(cell(0), cell(32));
    for (int x : {0, 16, 32, 48}) EXPECT_LT(vxCountPixels(x, 0, 16, 24, VXRGBA{0, 0, 0, 0}, 0), 16 * 24) << x;
    EXPECT_EQ(vxCountPixels(64, 0, 64, 24, VXRGBA{0, 0, 0, 0}, 0), 64 * 24);
    EXPECT_EQ(vxCountPixels(0, 24, 64, 24, VXRGBA{0, 0, 0, 0}, 0), 64 * 24);
    const std::vector<uint8_t> eight = cell(0);
    vxDirectorSetFPSLabelRate(node, 11.1f);
    beginSceneDrawing();
    node->draw();
    endSceneDrawing();
    EXPECT_NE(cell(0), eight);
    EXPECT_TRUE(vxNoGLError());
}

TEST_F(FPSLabel, ThePurgeEmptiesTheBitmapFontCache) {
    dir_.write("f.fnt", "common lineHeight=10 base=8 scaleW=64 scaleH=32 pages=1\npage id=0 file=\"fps_images.png\"\n");
    VXBMFontConfiguration* first = FNTConfigLoadFile("f.fnt");
    ASSERT_NE(first, nullptr);
    VXRef<VXBMFontConfiguration> held = first;
    vxDirectorPurgeLabelCaches();
    EXPECT_EQ(held->retainCount(), 2u);  // this test and the pool
    EXPECT_NE(FNTConfigLoadFile("f.fnt"), first);
    FNTConfigRemoveCache();
}

// A phone director whose frame-rate label tests may read.
class FPSOpenDirector : public DirOpenDirector {
public:
    static FPSOpenDirector* shared() {
        return dynamic_cast<FPSOpenDirector*>(sharedDirectorOfClass<FPSOpenDirector>());
    }
    VXNode* FPSLabelForTesting() const { return FPSLabel_.get(); }
};

// Through the director: its frame draws the label at the bottom-left corner
// with the rate it measured.
class FPSDirector : public DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(copyFPSImages(dir_));
        root_ = std::make_unique<VXResourceRootGuard>(dir_.path);
        director = FPSOpenDirector::shared();
        ASSERT_NE(director, nullptr);
        view = attachView(director, CGSizeMake(480, 320));
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override {
        DirectorFixture::TearDown();
        root_.reset();
    }
    VXTempDir dir_;
    std::unique_ptr<VXResourceRootGuard> root_;
    FPSOpenDirector* director = nullptr;
    EAGLView* view = nullptr;
};

TEST_F(FPSDirector, TheDirectorShowsTheMeasuredRate) {
    director->setFPSLabel(vxDirectorMakeFPSLabel());
    director->setDisplayFPS(true);
    director->runWithScene(VXScene::node());
    director->drawScene();
    // Frames of 1/60 s until 0.1 s have passed: the rate is measured and
    // shown with one decimal.
    for (int i = 0; i < 7; ++i) {
        advance(16667);
        director->drawScene();
    }
    EXPECT_GT(director->frameRate(), 50.0f);
    auto* label = dynamic_cast<VXLabelAtlas*>(director->FPSLabelForTesting());
    ASSERT_NE(label, nullptr);
    const std::string text = label->string();
    EXPECT_EQ(text, vxFormat("%.1f", director->frameRate()));
    ASSERT_GE(text.size(), 4u);

    bindViewFramebuffer(view);
    // Digits at the bottom-left corner over the view's black; nothing above
    // them or to their right.
    const int w = 16 * int(text.size());
    const VXRGBA black{0, 0, 0, 255};
    EXPECT_LT(vxCountPixels(0, 0, w, 24, black, 0), w * 24);
    EXPECT_EQ(vxCountPixels(0, 24, w, 40, black, 0), w * 40);
    EXPECT_EQ(vxCountPixels(w, 0, 64, 24, black, 0), 64 * 24);
    // Equal characters show equal cells, different ones different cells.
    for (size_t i = 0; i < text.size(); ++i)
        for (size_t j = i + 1; j < text.size(); ++j) {
            const bool same = vxReadPixels(int(i) * 16, 0, 16, 24) == vxReadPixels(int(j) * 16, 0, 16, 24);
            EXPECT_EQ(same, text[i] == text[j]) << text << " at " << i << " and " << j;
        }
    director->end();
    director->drawScene();
}

}  // namespace
