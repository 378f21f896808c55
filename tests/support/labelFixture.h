// Shared by the label tests: the sprite fixture (a real GL context, a
// deferred-release pool, a temporary resource folder, fresh shared caches)
// with character maps and font files written into the resource folder, and
// the GL state of a frame for drawing labels and reading pixels back.
#pragma once

#include <unistd.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "spriteFixture.h"
#include "VXConfiguration.h"
#include "Support/vxMacros.h"

// A distinct opaque colour for every cell index.
inline VXRGBA vxCellColor(uint32_t k) {
    static const VXRGBA palette[] = {
        {255, 0, 0, 255},   {0, 255, 0, 255},     {0, 0, 255, 255},   {255, 255, 0, 255},
        {255, 0, 255, 255}, {0, 255, 255, 255},   {255, 128, 0, 255}, {128, 0, 255, 255},
        {0, 128, 64, 255},  {128, 128, 128, 255}, {64, 32, 0, 255},   {255, 255, 255, 255},
    };
    return palette[k % (sizeof(palette) / sizeof(palette[0]))];
}

// The folder of the test program, for the resources the build renders.
inline std::string vxTestProgramDir() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    std::string p(buf, size_t(n));
    return p.substr(0, p.rfind('/'));
}
// A file the asset build renders (build/resources/<name>).
inline std::string vxBuiltResource(const std::string& name) {
    return vxTestProgramDir() + "/../resources/" + name;
}
// A file of the source tree, found from this header's own path.
inline std::string vxSourceFile(const std::string& relative) {
    std::string here = __FILE__;
    // A compiler cache with a base folder hands the compiler paths relative
    // to the build folder it runs in, the parent of the test program's.
    if (!here.empty() && here[0] != '/') here = vxTestProgramDir() + "/../" + here;
    return here.substr(0, here.rfind("/tests/")) + "/" + relative;
}

class LabelFixture : public SpriteFixture {
protected:
    // A character map of cols x rows cells of cw x ch pixels, each cell
    // filled with vxCellColor(its index), written into the resource folder.
    std::string writeCharMap(const std::string& name, uint32_t cols, uint32_t rows, uint32_t cw, uint32_t ch) {
        const uint32_t w = cols * cw, h = rows * ch;
        std::vector<uint8_t> px(size_t(w) * h * 4);
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) set(px, w, x, y, vxCellColor((y / ch) * cols + x / cw));
        std::unique_ptr<vxp::Image> img = image(w, h, px);
        EXPECT_TRUE(img && img->writePNGToFile(dir_.file(name))) << name;
        return dir_.file(name);
    }

    // Draws a node tree the way a frame does.
    void drawTree(VXNode* node) {
        beginSceneDrawing();
        node->visit();
        endSceneDrawing();
    }
};
