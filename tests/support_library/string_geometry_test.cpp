// The text forms of points, sizes and rectangles in sprite sheets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Support/vxStringGeometry.h"

// Feeds brace-and-comma text to the point, size and rectangle parsers and compares the numbers
// they return. Accepted text may have white space around any brace, number or comma, and numbers
// may carry a sign, an exponent or a bare leading or trailing point. Text that breaks the form
// gives all zeros.
TEST(StringGeometry, ParsesWellFormedText) {
    struct Case {
        const char* text;
        CGRect rect;
    };
    const std::vector<Case> cases = {
        {"{{2,4},{30,40}}", CGRectMake(2, 4, 30, 40)},
        {"{{10,10},{99,99}}", CGRectMake(10, 10, 99, 99)},
        {" { { -1.5 , 2e1 } , { +3 , .25 } } ", CGRectMake(-1.5f, 20.0f, 3.0f, 0.25f)},
        {"{{0,0},{0,0}}", CGRectZero},
        {"{{1.,2},{3,4}}", CGRectMake(1, 2, 3, 4)},
        {"{{\t1,\n2},{3,4}}", CGRectMake(1, 2, 3, 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const CGRect r = CGRectFromString(c.text);
        EXPECT_TRUE(CGRectEqualToRect(r, c.rect)) << r.origin.x << "," << r.origin.y << "," << r.size.width << ","
                                                  << r.size.height;
    }
    const CGPoint p = CGPointFromString("{1,-2}");
    EXPECT_FLOAT_EQ(p.x, 1.0f);
    EXPECT_FLOAT_EQ(p.y, -2.0f);
    const CGPoint q = CGPointFromString(" {0.5, 1.25e2} ");
    EXPECT_FLOAT_EQ(q.x, 0.5f);
    EXPECT_FLOAT_EQ(q.y, 125.0f);
    const CGSize s = CGSizeFromString("{34,44}");
    EXPECT_FLOAT_EQ(s.width, 34.0f);
    EXPECT_FLOAT_EQ(s.height, 44.0f);
}

// The result is all or nothing: one bad number, a missing brace or trailing text discards the
// numbers that did parse. Zeros are also what a valid "{0,0}" gives, so the returned value alone
// doesn't tell the two apart.
TEST(StringGeometry, MalformedTextGivesZeros) {
    // Number words such as nan and inf, hexadecimal, and 1e99, which is too large for a float, are
    // refused as well.
    const std::vector<const char*> pairs = {
        "", "{}", "{1}", "{1,}", "{,2}", "{1,2", "1,2}", "1,2", "{1,2,3}", "{1 2}", "{1,2}x", "{1,2}}",
        "{{1,2}}", "{a,b}", "{1,b}", "{nan,1}", "{inf,1}", "{1,-inf}", "{1e99,1}", "{--1,2}", "{+-1,2}",
        "{0x10,1}", "{1,2}{3,4}", "{.,1}", "{1e,2}",
    };
    for (const char* t : pairs) {
        SCOPED_TRACE(t);
        // Points and sizes share one text form, so each string must fail in both parsers.
        EXPECT_TRUE(CGPointEqualToPoint(CGPointFromString(t), CGPointZero));
        EXPECT_TRUE(CGSizeEqualToSize(CGSizeFromString(t), CGSizeZero));
    }
    const std::vector<const char*> rects = {
        "", "{1,2}", "{{1,2},{3,4}", "{{1,2},{3,4}}}", "{{1,2},{3}}", "{{1,2}{3,4}}", "{{1,2},{3,4},{5,6}}",
        "{{1,2},{3,4}} x", "{ {1,2} , 3,4 }", "{{1,2},{3,nan}}", "{{1,2},{3,1e40}}", "{{x,2},{3,4}}",
    };
    for (const char* t : rects) {
        SCOPED_TRACE(t);
        EXPECT_TRUE(CGRectEqualToRect(CGRectFromString(t), CGRectZero));
    }
    // An embedded NUL is part of the text, not its end.
    EXPECT_TRUE(CGPointEqualToPoint(CGPointFromString(std::string("{1,2}\0", 6)), CGPointZero));
}
