// The configuration read from the real GL context, with injected extension
// lists and limits, the packed system version and the log it writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VXConfiguration.h"
#include "vxDevice.h"
#include "glFixture.h"
#include "baseFixture.h"

namespace {

// Every case starts from no configuration, GL's own answers and system 4.0,
// and leaves it so.
class ConfigurationTest : public GLFixture {
protected:
    // The base sets up before the resets here, and TearDown runs the two the other way round, so
    // both resets fall inside the fixture's own set-up and tear-down.
    void SetUp() override {
        GLFixture::SetUp();
        resetAll();
    }
    void TearDown() override {
        resetAll();
        GLFixture::TearDown();
    }
    // Dropping the shared instance makes the next sharedConfiguration() build a new one, which is
    // when injected values take effect. std::nullopt and 0 mean that nothing is injected, so GL is
    // asked again; an empty string would instead count as an injected list without names.
    static void resetAll() {
        VXConfiguration::resetSharedConfigurationForTesting();
        VXConfiguration::setInjectedExtensions(std::nullopt);
        VXConfiguration::setInjectedMaxTextureSize(0);
        vxp::setSystemVersion("4.0");
    }
    // glGetString may return null, and building a std::string from null is undefined, so null
    // becomes the same "(null)" text that the configuration logs.
    static std::string glString(GLenum name) {
        const char* s = reinterpret_cast<const char*>(glGetString(name));
        return s ? s : "(null)";
    }
};

TEST_F(ConfigurationTest, ReadsTheLimitsAndExtensionsOfTheContextAndLogsThem) {
    // The limits and the extension string are read straight from GL, so the expected values do not
    // depend on the configuration under test.
    GLint maxTexture = 0, maxStack = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    glGetIntegerv(GL_MAX_MODELVIEW_STACK_DEPTH, &maxStack);
    const std::string ext = glString(GL_EXTENSIONS);

    // Both captures must be in place before the first sharedConfiguration() call, because the
    // configuration writes its lines while it is being made.
    VXLogCapture log;
    ::testing::internal::CaptureStdout();
    VXConfiguration* c = VXConfiguration::sharedConfiguration();
    const std::string printed = ::testing::internal::GetCapturedStdout();
    ASSERT_NE(c, nullptr);
    // A second call returns the same object and must log nothing more, since the captured lines
    // are compared as a whole below.
    EXPECT_EQ(c, VXConfiguration::sharedConfiguration());
    EXPECT_EQ(c->maxTextureSize(), maxTexture);
    EXPECT_EQ(c->maxModelviewStackDepth(), maxStack);
    EXPECT_GT(c->maxTextureSize(), 0);
    EXPECT_EQ(c->OSVersion(), 0x04000000u);
    EXPECT_EQ(c->supportsDiscardFramebuffer(), vxGLExtensionListHas(ext.c_str(), "GL_EXT_discard_framebuffer"));
    EXPECT_EQ(c->supportsPVRTC(), vxGLExtensionListHas(ext.c_str(), "GL_IMG_texture_compression_pvrtc"));
    EXPECT_EQ(c->supportsNPOT(), vxGLExtensionListHas(ext.c_str(), "GL_APPLE_texture_2D_limited_npot"));
    EXPECT_EQ(c->supportsBGRA8888(), vxGLExtensionListHas(ext.c_str(), "GL_IMG_texture_format_BGRA8888") ||
                                         vxGLExtensionListHas(ext.c_str(), "GL_APPLE_texture_format_BGRA8888"));
    // Mesa offers no multisampled render buffers: 0 samples, no query, so
    // no GL error either.
    EXPECT_FALSE(vxGLExtensionListHas(ext.c_str(), "GL_APPLE_framebuffer_multisample"));
    EXPECT_TRUE(vxNoGLError());
    EXPECT_EQ(printed.find("OpenGL error"), std::string::npos) << printed;

    auto yn = [](bool b) { return std::string(b ? "YES" : "NO"); };
    // The comparison is exact in text, order and spacing, including the padding after the shorter
    // GL names. The "compiled with" lines are constants here, so a build with other options fails
    // this case.
    const std::vector<std::string> expected = {
        "vexel: OS version: 4.0 (0x04000000)",
        "vexel: GL_VENDOR:   " + glString(GL_VENDOR),
        "vexel: GL_RENDERER: " + glString(GL_RENDERER),
        "vexel: GL_VERSION:  " + glString(GL_VERSION),
        "vexel: GL_MAX_TEXTURE_SIZE: " + std::to_string(maxTexture),
        "vexel: GL_MAX_MODELVIEW_STACK_DEPTH: " + std::to_string(maxStack),
        "vexel: GL_MAX_SAMPLES: 0",
        "vexel: GL supports PVRTC: " + yn(c->supportsPVRTC()),
        "vexel: GL supports BGRA8888 textures: " + yn(c->supportsBGRA8888()),
        "vexel: GL supports NPOT textures: " + yn(c->supportsNPOT()),
        "vexel: GL supports discard_framebuffer: " + yn(c->supportsDiscardFramebuffer()),
        "vexel: compiled with NPOT support: NO",
        "vexel: compiled with VBO support in TextureAtlas : YES",
        "vexel: compiled with Affine Matrix transformation in VXNode : YES",
        "vexel: compiled with Profiling Support: NO",
    };
    EXPECT_EQ(log.lines, expected);
}

TEST_F(ConfigurationTest, ASecondInstanceIsRefused) {
    VXConfiguration::sharedConfiguration();
    // The shared instance made just above is what the constructor trips over; without it this
    // would be the first instance.
    EXPECT_VXASSERT(new VXConfiguration(), "Attempted to allocate a second instance of a singleton.");
}

TEST_F(ConfigurationTest, ExtensionTestsMatchWholeNames) {
    // The four flags are the expected answers for PVRTC, NPOT, BGRA8888 and discard. Either of two
    // BGRA names is enough, while the GL_EXT_ spelling of it is not accepted.
    struct Case {
        const char* extensions;
        bool pvrtc, npot, bgra, discard;
    } cases[] = {
        // a longer name beginning with the discard extension's is not it
        {"GL_EXT_discard_framebuffer_extended GL_OES_texture_npot", false, false, false, false},
        {"GL_OES_rgb8_rgba8 GL_EXT_discard_framebuffer", false, false, false, true},
        {"GL_APPLE_texture_format_BGRA8888", false, false, true, false},
        {"GL_IMG_texture_format_BGRA8888 GL_IMG_texture_compression_pvrtc", true, false, true, false},
        {"GL_EXT_texture_format_BGRA8888 GL_IMG_texture_compression_pvrtc2", false, false, false, false},
        {"GL_APPLE_texture_2D_limited_npot", false, true, false, false},
        {"XGL_APPLE_texture_2D_limited_npot GL_APPLE_texture_2D_limited", false, false, false, false},
        {"", false, false, false, false},
    };
    for (const auto& k : cases) {
        // Without a reset in each round, the instance made for the first list would answer for all
        // the others.
        resetAll();
        VXConfiguration::setInjectedExtensions(std::string(k.extensions));
        VXConfiguration* c = VXConfiguration::sharedConfiguration();
        SCOPED_TRACE(k.extensions);
        EXPECT_EQ(c->supportsPVRTC(), k.pvrtc);
        EXPECT_EQ(c->supportsNPOT(), k.npot);
        EXPECT_EQ(c->supportsBGRA8888(), k.bgra);
        EXPECT_EQ(c->supportsDiscardFramebuffer(), k.discard);
    }
    resetAll();
    // The name is found in the middle and at the end of the list. "GL_B" and "GL_" are only
    // beginnings of names, and "GL_A GL_BB" does occur in the text but spans two names, so a plain
    // substring search would wrongly accept all three.
    VXConfiguration::setInjectedExtensions(std::string("GL_A GL_BB GL_C"));
    VXConfiguration* c = VXConfiguration::sharedConfiguration();
    EXPECT_TRUE(c->checkForGLExtension("GL_BB"));
    EXPECT_TRUE(c->checkForGLExtension("GL_C"));
    EXPECT_FALSE(c->checkForGLExtension("GL_B"));
    EXPECT_FALSE(c->checkForGLExtension("GL_"));
    EXPECT_FALSE(c->checkForGLExtension(""));
    EXPECT_FALSE(c->checkForGLExtension("GL_A GL_BB"));
}

TEST_F(ConfigurationTest, TheLargestTextureSizeCanBeInjected) {
    VXConfiguration::setInjectedMaxTextureSize(64);
    EXPECT_EQ(VXConfiguration::sharedConfiguration()->maxTextureSize(), 64);
    // The reset removes both the instance holding 64 and the injected value, so the next
    // configuration reports the context's own limit, which has to be above 64 for this check to
    // hold.
    resetAll();
    EXPECT_GT(VXConfiguration::sharedConfiguration()->maxTextureSize(), 64);
}

TEST_F(ConfigurationTest, SamplesAreAskedForOnlyFromSystem4WithTheExtension) {
    struct Case {
        const char* version;
        uint32_t packed;
    } cases[] = {{"3.1.3", 0x03010300u}, {"4.0", 0x04000000u}, {"6.1.3", 0x06010300u}};
    // The version must be set after resetAll(), which puts 4.0 back, and before the configuration
    // is made. The log is new in each round, so a count of 1 means once for that configuration.
    for (const auto& k : cases) {
        resetAll();
        vxp::setSystemVersion(k.version);
        VXLogCapture log;
        VXConfiguration* c = VXConfiguration::sharedConfiguration();
        SCOPED_TRACE(k.version);
        EXPECT_EQ(c->OSVersion(), k.packed);
        char line[64];
        // The %08x keeps the leading zero of versions below 16: 3.1.3 gives "(0x03010300)".
        std::snprintf(line, sizeof line, "vexel: OS version: %s (0x%08x)", k.version, k.packed);
        EXPECT_EQ(log.count(line), 1u);
        // Mesa has no multisampling extension: 0, without a GL error.
        EXPECT_EQ(log.count("vexel: GL_MAX_SAMPLES: 0"), 1u);
        EXPECT_TRUE(vxNoGLError());
    }
}

// Each component is shifted to its own byte, the first to the top one: 10.2 gives 0x0A000000 +
// 0x00020000. Components after the fourth are dropped, and one without a number counts as 0 but
// keeps its place, so 5.x.1 gives 0x05000100.
TEST(ConfigurationVersion, PacksTheVersionText) {
    struct Case {
        const char* text;
        uint32_t packed;
    } cases[] = {
        {"6.1.3", 0x06010300u}, {"4.0", 0x04000000u},  {"3.1.3", 0x03010300u}, {"4", 0x04000000u},
        {"10.2", 0x0A020000u},  {"1.2.3.4", 0x01020304u}, {"1.2.3.4.5.6", 0x01020304u},
        {"", 0u},               {"abc", 0u},           {"5.x.1", 0x05000100u}, {"7..2", 0x07000200u},
        // Spaces and tabs may lead a component, other white space may not;
        // components saturate at the int range, and the sums wrap.
        {" 4.\t2", 0x04020000u}, {"\n4.1", 0x00010000u}, {"+ 3", 0u}, {"-1.0", 0xFF000000u},
        {"99999999999.1", 0xFF010000u}, {"-99999999999.1", 0x00010000u},
    };
    // Two rows show the wrap: 99999999999 saturates at 0x7FFFFFFF, whose low byte FF is all that
    // survives the shift by 24, so with .1 the result is 0xFF010000. The negative one saturates at
    // 0x80000000, whose low byte is 0, leaving 0x00010000.
    for (const auto& k : cases) EXPECT_EQ(VXConfiguration::packVersion(k.text), k.packed) << k.text;
    // Later systems pack larger.
    EXPECT_GT(VXConfiguration::packVersion("4.0"), 0x03FFFFFFu);
    // 3.9.9 packs to 0x03090900, so a plain integer comparison against 0x04000000 tells systems
    // before 4.0 from later ones.
    EXPECT_LT(VXConfiguration::packVersion("3.9.9"), 0x04000000u);
}

// Without any current context GL gives no strings and no limits; the
// configuration is still made, with everything off.
TEST(ConfigurationWithoutContext, MissingGLStringsDoNotCrash) {
    // This case has no fixture, so it starts the platform itself and then takes away any current
    // context. The old configuration has to go as well, or its values from a real context would be
    // returned.
    ASSERT_TRUE(vxGLTestStartPlatform());
    vxp::GLContext::clearCurrent();
    VXConfiguration::resetSharedConfigurationForTesting();
    VXConfiguration::setInjectedExtensions(std::nullopt);
    VXLogCapture log;
    VXConfiguration* c = VXConfiguration::sharedConfiguration();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(log.count("vexel: GL_VENDOR:   (null)"), 1u);
    EXPECT_EQ(log.count("vexel: GL_VERSION:  (null)"), 1u);
    EXPECT_EQ(c->maxTextureSize(), 0);
    EXPECT_FALSE(c->supportsDiscardFramebuffer());
    EXPECT_FALSE(c->checkForGLExtension("GL_OES_framebuffer_object"));
    // The configuration made without a context is dropped, so that a later test in the same
    // process does not get its empty answers.
    VXConfiguration::resetSharedConfigurationForTesting();
}

}  // namespace
