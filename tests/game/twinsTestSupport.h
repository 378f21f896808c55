// The fixture of the tests of the game classes no screen opens (the tablet
// twins, the physics demo, the attract-mode world): the game launched on a
// device profile as GameTest launches it, with the resources' font
// configuration loaded as the program loads it, and a scene shown as the
// running scene at once.
#pragma once

#include "VXFileUtils.h"
#include "gameTestSupport.h"
#include "vxText.h"

class ShowTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        if (HasFatalFailure()) return;
        std::string error;
        ASSERT_TRUE(vxTextLoadFontConfiguration(VXFileUtils::fullPathFromRelativePath("fonts.conf"), &error)) << error;
    }
    void TearDown() override {
        GameTest::TearDown();
        vxTextResetFontConfiguration();
    }

    // Launches on the device and replaces the loading screen by the scene;
    // after `settle` frames, the first node of class T in it.
    template <class T>
    T* show(const std::string& device, VXScene* (*makeScene)(), int settle = 1, uint64_t seed = 1) {
        launch(device, seed);
        if (HasFatalFailure()) return nullptr;
        VXDirector::sharedDirector()->replaceScene(makeScene());
        frames(settle);
        return runningLayer<T>();
    }
};
