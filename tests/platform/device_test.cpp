// Device profiles, version comparison, the status bar and the
// accelerometer slot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vxDevice.h"
#include "vxPlatform.h"

namespace {

// Sets the current device profile, system version, status bar orientation and accelerometer
// delegate, and reads each back through the platform's functions. These settings outlive a test,
// so TearDown restores the phone, version 4.0, orientation 1 and an empty delegate slot. The
// version and orientation tests start by expecting those same values, so a change to TearDown must
// be matched there. Version comparison works on its two strings alone.
class DeviceTest : public ::testing::Test {
protected:
    void TearDown() override {
        vxp::setCurrentDevice("phone");
        vxp::setSystemVersion("4.0");
        vxp::setStatusBarOrientation(1, false);
        vxp::Accelerometer::shared().setDelegate(nullptr, {});
    }
};

TEST_F(DeviceTest, TheFiveProfiles) {
    struct Row {
        const char* name;
        float w, h, scale;
        vxp::DeviceIdiom idiom;
    } rows[] = {
        {"phone", 480, 320, 1, vxp::DeviceIdiom::Phone},       {"phone-hd", 480, 320, 2, vxp::DeviceIdiom::Phone},
        {"phone-4in", 568, 320, 2, vxp::DeviceIdiom::Phone},   {"tablet", 1024, 768, 1, vxp::DeviceIdiom::Tablet},
        {"tablet-hd", 1024, 768, 2, vxp::DeviceIdiom::Tablet},
    };
    // The loop below indexes the profiles up to 4, so a different count must stop the test here;
    // the rows must also keep the profiles' order.
    ASSERT_EQ(vxp::deviceProfiles().size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        const Row& r = rows[i];
        EXPECT_EQ(vxp::deviceProfiles()[i].name, r.name);
        ASSERT_TRUE(vxp::setCurrentDevice(r.name)) << r.name;
        EXPECT_EQ(vxp::currentDevice().name, r.name);
        // Bounds don't grow with the scale: phone and phone-hd are both 480 by 320, at scales 1
        // and 2.
        EXPECT_EQ(vxp::screenBounds(), (vxp::Rect{{0, 0}, {r.w, r.h}})) << r.name;
        EXPECT_EQ(vxp::screenScale(), r.scale) << r.name;
        EXPECT_EQ(vxp::deviceIdiom(), r.idiom) << r.name;
    }
    // An unknown name is refused and the loop's last profile stays current.
    EXPECT_FALSE(vxp::setCurrentDevice("watch"));
    EXPECT_EQ(vxp::currentDevice().name, "tablet-hd");
    EXPECT_EQ(vxp::findDeviceProfile("phone-4in")->screenSize.width, 568.0f);
    EXPECT_EQ(vxp::findDeviceProfile(""), nullptr);
}

TEST_F(DeviceTest, VersionsCompareNumerically) {
    // Missing parts count as zero, so "4" equals "4.0.0" and "" equals "0". Parts compare as
    // numbers: 3.10 is above 3.9, though as text it would sort below.
    struct Case {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {{"3.0", "3.1", -1}, {"3.1", "3.1", 0}, {"10.0", "3.1", 1}, {"3.1.0", "3.1", 0},
                 {"4", "4.0.0", 0},  {"4.0.1", "4.0", 1}, {"", "0", 0},        {"3.10", "3.9", 1}};
    for (const auto& c : cases) EXPECT_EQ(vxp::compareVersions(c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

TEST_F(DeviceTest, TheSystemVersionIsASetting) {
    EXPECT_EQ(vxp::systemVersion(), "4.0");
    vxp::setSystemVersion("6.1.3");
    EXPECT_EQ(vxp::systemVersion(), "6.1.3");
}

TEST_F(DeviceTest, TheStatusBarKeepsItsOrientationAndHasNoFrame) {
    EXPECT_EQ(vxp::statusBarOrientation(), 1);
    vxp::setStatusBarOrientation(3, false);
    EXPECT_EQ(vxp::statusBarOrientation(), 3);
    EXPECT_EQ(vxp::statusBarFrame(), vxp::Rect{});
}

TEST_F(DeviceTest, TheAccelerometerHasOneDelegateSlot) {
    auto& acc = vxp::Accelerometer::shared();
    int a = 0, b = 0;
    // These serve just as distinct addresses to name the slot's owners; their values are never
    // read.
    int layerA = 0, layerB = 0;
    acc.setDelegate(&layerA, [&](const vxp::Acceleration& r) { a += static_cast<int>(r.x); });
    acc.setDelegate(&layerB, [&](const vxp::Acceleration& r) { b += static_cast<int>(r.y); });
    EXPECT_EQ(acc.delegateOwner(), &layerB);
    acc.deliverAcceleration(vxp::Acceleration{1, 2, 0, 0});
    EXPECT_EQ(a, 0);  // the last to take the slot hears the readings
    EXPECT_EQ(b, 2);
    acc.setDelegate(nullptr, {});
    EXPECT_FALSE(acc.hasDelegate());
    acc.deliverAcceleration(vxp::Acceleration{1, 2, 0, 0});
    // A delivery to the old handler would have added another 2 and made this 4.
    EXPECT_EQ(b, 2);
}

}  // namespace
