// The frame shown in a window of another size or shape, as plain
// arithmetic: the rectangle it fills (scaled to fit, its shape kept,
// centred, whole units), the size a window takes on a screen too small for
// it, the view point a window point shows and back, and the rectangle the
// present draws into in GL's terms (rows from the bottom).
#include <gtest/gtest.h>

#include <cmath>

#include "testCasesFixture.h"
#include "vxLetterbox.h"
#include "vxPresent.h"

namespace {

using vxp::Point;
using vxp::Rect;
using vxp::Size;

struct Fit {
    const char* name;
    Size content, area;
    Rect expected;
};
VX_PRINT_CASE(Fit)

const Fit kFits[] = {
    {"same_size", {480, 320}, {480, 320}, {{0, 0}, {480, 320}}},
    {"twice_the_size", {480, 320}, {960, 640}, {{0, 0}, {960, 640}}},
    // Resized from outside: bars above (33 rows) and below (34).
    {"taller_window", {480, 320}, {800, 600}, {{0, 33}, {800, 533}}},
    // Maximized on a 1280 x 1024 screen.
    {"maximized", {480, 320}, {1280, 1024}, {{0, 85}, {1280, 853}}},
    {"portrait_window", {480, 320}, {600, 800}, {{0, 200}, {600, 400}}},
    // Bars left and right.
    {"wider_window", {480, 320}, {1000, 320}, {{260, 0}, {480, 320}}},
    {"narrow_screen_hd", {960, 640}, {800, 600}, {{0, 33}, {800, 533}}},
    {"four_inch_on_1024", {1136, 640}, {1024, 768}, {{0, 95}, {1024, 577}}},
    {"tablet_in_a_frame", {1024, 768}, {1366, 743}, {{187, 0}, {991, 743}}},
    {"smaller_window", {480, 320}, {240, 240}, {{0, 40}, {240, 160}}},
    {"no_content", {0, 0}, {800, 600}, {}},
    {"no_area", {480, 320}, {0, 600}, {}},
};

class LetterboxFit : public ::testing::TestWithParam<Fit> {};

TEST_P(LetterboxFit, FillsTheLargestCentredRectangleOfTheContentsShape) {
    const Fit& c = GetParam();
    const Rect r = vxp::letterboxRect(c.content, c.area);
    EXPECT_EQ(r.origin, c.expected.origin);
    EXPECT_EQ(r.size, c.expected.size);
    if (r.size.width > 0.0f) {
        // Within the area, its shape within a unit of the content's.
        EXPECT_LE(r.origin.x + r.size.width, c.area.width);
        EXPECT_LE(r.origin.y + r.size.height, c.area.height);
        EXPECT_LE(std::fabs(r.size.width * c.content.height - r.size.height * c.content.width), c.content.width);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LetterboxFit, ::testing::ValuesIn(kFits), VXCaseName());

TEST(Letterbox, AWindowTooLargeForTheScreenTakesTheLargestSizeOfItsShapeThatFits) {
    // Fits: as it is.
    EXPECT_EQ(vxp::sizeFitting(Size{960, 640}, Size{1280, 1024}), (Size{960, 640}));
    EXPECT_EQ(vxp::sizeFitting(Size{1024, 768}, Size{1024, 768}), (Size{1024, 768}));
    // Too wide, too tall, both.
    EXPECT_EQ(vxp::sizeFitting(Size{1136, 640}, Size{1024, 768}), (Size{1024, 577}));
    EXPECT_EQ(vxp::sizeFitting(Size{1024, 768}, Size{1366, 743}), (Size{991, 743}));
    EXPECT_EQ(vxp::sizeFitting(Size{960, 640}, Size{800, 600}), (Size{800, 533}));
    // Never larger than the content; nothing to fit into: as it is.
    EXPECT_EQ(vxp::sizeFitting(Size{480, 320}, Size{4000, 4000}), (Size{480, 320}));
    EXPECT_EQ(vxp::sizeFitting(Size{480, 320}, Size{0, 0}), (Size{480, 320}));
}

TEST(Letterbox, AWindowPointMapsToTheViewPointThePictureShowsThereAndBack) {
    const Size view{480, 320};
    struct Case {
        Size window;
        Point windowPoint;
        Point viewPoint;
        bool onPicture;
    } cases[] = {
        // The window of the view's own size and twice it.
        {{480, 320}, {416, 140}, {416, 140}, true},
        {{960, 640}, {832, 280}, {416, 140}, true},
        // 800 x 600: the picture 800 x 533 from row 33.
        {{800, 600}, {0, 33}, {0, 0}, true},
        {{800, 600}, {400, 299.5f}, {240, 160}, true},
        {{800, 600}, {400, 10}, {240, -13.808630f}, false},
        {{800, 600}, {400, 32.9f}, {240, -0.0600375f}, false},
        {{800, 600}, {400, 590}, {240, 334.40901f}, false},
        // Bars left and right.
        {{1000, 320}, {259, 100}, {-1, 100}, false},
        {{1000, 320}, {260, 100}, {0, 100}, true},
        {{1000, 320}, {739.5f, 100}, {479.5f, 100}, true},
        {{1000, 320}, {740, 100}, {480, 100}, false},
    };
    for (const Case& c : cases) {
        bool onPicture = !c.onPicture;
        const Point p = vxp::viewPointAtWindowPoint(c.windowPoint, view, c.window, &onPicture);
        SCOPED_TRACE(testing::Message() << c.window.width << "x" << c.window.height << " at " << c.windowPoint.x
                                        << "," << c.windowPoint.y);
        EXPECT_NEAR(p.x, c.viewPoint.x, 1e-3);
        EXPECT_NEAR(p.y, c.viewPoint.y, 1e-3);
        EXPECT_EQ(onPicture, c.onPicture);
        // And back to where it was.
        const Point back = vxp::windowPointAtViewPoint(p, view, c.window);
        EXPECT_NEAR(back.x, c.windowPoint.x, 1e-3);
        EXPECT_NEAR(back.y, c.windowPoint.y, 1e-3);
    }
    // A window of the view's own size gives the points its units are, exactly.
    EXPECT_EQ(vxp::viewPointAtWindowPoint(Point{959, 639}, view, Size{960, 640}), (Point{479.5f, 319.5f}));
    // A window (or view) of no size maps everything to 0, on the picture.
    bool onPicture = false;
    EXPECT_EQ(vxp::viewPointAtWindowPoint(Point{12, 34}, view, Size{0, 0}, &onPicture), (Point{0, 0}));
    EXPECT_TRUE(onPicture);
    EXPECT_EQ(vxp::windowPointAtViewPoint(Point{12, 34}, view, Size{0, 0}), (Point{12, 34}));
}

TEST(Letterbox, ThePresentDrawsIntoTheSameRectangleCountedFromTheBottom) {
    // 480 x 320 in 800 x 600: 33 rows of bar above, so 34 below.
    vxp::present::FrameRect r = vxp::present::frameRect(480, 320, 800, 600);
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.y, 34);
    EXPECT_EQ(r.width, 800);
    EXPECT_EQ(r.height, 533);
    EXPECT_FALSE(r.fillsSurface);
    r = vxp::present::frameRect(480, 320, 1000, 320);
    EXPECT_EQ(r.x, 260);
    EXPECT_EQ(r.y, 0);
    EXPECT_FALSE(r.fillsSurface);
    r = vxp::present::frameRect(960, 640, 960, 640);
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.y, 0);
    EXPECT_EQ(r.width, 960);
    EXPECT_EQ(r.height, 640);
    EXPECT_TRUE(r.fillsSurface);
}

}  // namespace
