// The particle property-list format: every key read into the emitter of the
// receiving class, XML and binary files, embedded images (gzip and zlib) and
// the cache they go into, and a table of lists that are refused.
#include <cmath>
#include <string>
#include <vector>

#include "particleTestSupport.h"

namespace {

class ParticleFileTest : public VXParticleTest {
protected:
    // Writes the list and reads it back through the quad renderer.
    VXParticleSystemQuad* load(const std::string& name, const vxPlistValue& list, vxPlistFormat format) {
        writePlist(name, list, format);
        return VXParticleSystemQuad::particleWithFile(name);
    }
    // base64 of the gzip (or zlib) of a PNG of one colour.
    static std::string embedded(uint32_t w, uint32_t h, VXRGBA c, bool gzip) {
        return vxTestBase64(vxTestDeflate(pngBytes(w, h, c), gzip));
    }
};

// The emitter reads back what vxParticleList wrote.
void expectTheList(VXParticleSystem* p, bool radius) {
    EXPECT_EQ(p->totalParticles(), 40u);
    EXPECT_FLOAT_EQ(p->angle(), 45);
    EXPECT_FLOAT_EQ(p->angleVar(), 5);
    EXPECT_FLOAT_EQ(p->duration(), 2.5f);
    EXPECT_EQ(p->blendFunc().src, 770u);
    EXPECT_EQ(p->blendFunc().dst, 1u);
    EXPECT_FLOAT_EQ(p->startColor().g, 0.5f);
    EXPECT_FLOAT_EQ(p->startColorVar().b, 0.03125f);
    EXPECT_FLOAT_EQ(p->endColor().a, 0.4f);
    EXPECT_FLOAT_EQ(p->endColorVar().r, 0.01f);
    EXPECT_FLOAT_EQ(p->startSize(), 32);
    EXPECT_FLOAT_EQ(p->startSizeVar(), 4);
    EXPECT_FLOAT_EQ(p->endSize(), 8);
    EXPECT_FLOAT_EQ(p->endSizeVar(), 2);
    // The source position moves the node; the field stays at the origin.
    EXPECT_TRUE(vxNear2(p->position().x, p->position().y, 160, 120));
    EXPECT_TRUE(vxNear2(p->sourcePosition().x, p->sourcePosition().y, 0, 0));
    EXPECT_TRUE(vxNear2(p->posVar().x, p->posVar().y, 7, 9));
    EXPECT_FLOAT_EQ(p->startSpin(), 10);
    EXPECT_FLOAT_EQ(p->startSpinVar(), 11);
    EXPECT_FLOAT_EQ(p->endSpin(), 12);
    EXPECT_FLOAT_EQ(p->endSpinVar(), 13);
    EXPECT_FLOAT_EQ(p->life(), 2);
    EXPECT_FLOAT_EQ(p->lifeVar(), 0.5f);
    EXPECT_FLOAT_EQ(p->emissionRate(), 20);  // 40 particles per 2 s
    EXPECT_EQ(p->positionType(), VXPositionTypeFree);
    EXPECT_FALSE(p->autoRemoveOnFinish());
    EXPECT_TRUE(p->active());
    if (radius) {
        ASSERT_EQ(p->emitterMode(), VXEmitterModeRadius);
        EXPECT_FLOAT_EQ(p->startRadius(), 100);
        EXPECT_FLOAT_EQ(p->startRadiusVar(), 15);
        EXPECT_FLOAT_EQ(p->endRadius(), -1);
        EXPECT_FLOAT_EQ(p->endRadiusVar(), 0);
        EXPECT_FLOAT_EQ(p->rotatePerSecond(), 90);
        EXPECT_FLOAT_EQ(p->rotatePerSecondVar(), 30);
    } else {
        ASSERT_EQ(p->emitterMode(), VXEmitterModeGravity);
        EXPECT_TRUE(vxNear2(p->gravity().x, p->gravity().y, -3, -98));
        EXPECT_FLOAT_EQ(p->speed(), 70);
        EXPECT_FLOAT_EQ(p->speedVar(), 6);
        EXPECT_FLOAT_EQ(p->radialAccel(), -14);
        EXPECT_FLOAT_EQ(p->radialAccelVar(), 1.5f);
        EXPECT_FLOAT_EQ(p->tangentialAccel(), 21);
        EXPECT_FLOAT_EQ(p->tangentialAccelVar(), 2.5f);
    }
}

}  // namespace

TEST_F(ParticleFileTest, EveryKeyInBothFormsAndBothModes) {
    writePNG("spark.png", 8, 8, VXRGBA{255, 255, 255, 255});
    for (vxPlistFormat format : {vxPlistFormat::XML, vxPlistFormat::Binary}) {
        for (bool radius : {false, true}) {
            SCOPED_TRACE(std::string(format == vxPlistFormat::XML ? "XML" : "binary") +
                         (radius ? " radius" : " gravity"));
            VXLogCapture log;
            VXParticleSystemQuad* p = load("list.plist", *vxParticleList("spark.png", radius), format);
            ASSERT_NE(p, nullptr) << (log.lines.empty() ? "" : log.lines.back());
            expectTheList(p, radius);
            EXPECT_EQ(p->texture(), VXTextureCache::sharedTextureCache()->textureForKey("spark.png"));
            p->cleanup();
        }
    }
    // The class receiving the list chooses the renderer.
    VXParticleSystemPoint* points = VXParticleSystemPoint::particleWithFile("list.plist");
    ASSERT_NE(points, nullptr);
    expectTheList(points, true);
    // The file's spins bypass the point renderer's checks.
    EXPECT_FLOAT_EQ(points->startSpin(), 10);
    points->cleanup();
}

TEST_F(ParticleFileTest, EmbeddedImagesGzipAndZlibAreCachedUnderTheirName) {
    for (bool gzip : {true, false}) {
        SCOPED_TRACE(gzip ? "gzip" : "zlib");
        const std::string name = gzip ? "inside-gz.png" : "inside-z.png";
        vxPlistPtr list = vxParticleList(name);
        list->setObjectForKey("textureImageData", plStr(embedded(16, 8, VXRGBA{0, 255, 0, 255}, gzip)));
        for (vxPlistFormat format : {vxPlistFormat::XML, vxPlistFormat::Binary}) {
            VXParticleSystemQuad* p = load("embedded.plist", *list, format);
            ASSERT_NE(p, nullptr);
            ASSERT_NE(p->texture(), nullptr);
            EXPECT_EQ(p->texture()->contentSizeInPixels().width, 16.0f);
            EXPECT_EQ(p->texture()->contentSizeInPixels().height, 8.0f);
            EXPECT_EQ(p->texture(), VXTextureCache::sharedTextureCache()->textureForKey(name));
            p->cleanup();
        }
    }
    // A second list naming a cached texture gets it and never reads its own
    // (here broken) data.
    vxPlistPtr again = vxParticleList("inside-gz.png");
    again->setObjectForKey("textureImageData", plStr("not base64 at all"));
    VXParticleSystemQuad* p = load("again.plist", *again, vxPlistFormat::XML);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->texture(), VXTextureCache::sharedTextureCache()->textureForKey("inside-gz.png"));
    p->cleanup();
}

TEST_F(ParticleFileTest, ANamedTextureThatLoadsWinsOverEmbeddedData) {
    writePNG("named.png", 4, 4, VXRGBA{255, 0, 0, 255});
    vxPlistPtr list = vxParticleList("named.png");
    list->setObjectForKey("textureImageData", plStr("%%% never decoded %%%"));
    VXLogCapture log;
    VXParticleSystemQuad* p = load("named.plist", *list, vxPlistFormat::XML);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->texture()->contentSizeInPixels().width, 4.0f);
    EXPECT_FALSE(log.contains("textureImageData"));
    p->cleanup();
}

TEST_F(ParticleFileTest, KeysLeftOutReadAsZero) {
    writePNG("plain.png", 4, 4, VXRGBA{255, 255, 255, 255});
    // Only the count, the lifespan and the texture: no blend keys replace
    // the default pair with (GL_ZERO, GL_ZERO), which the texture then
    // keeps; numbers may also come as text.
    vxPlistPtr list = plDict("maxParticles", plStr("12"), "particleLifespan", plStr(" 0.5"), "textureFileName",
                             plStr("plain.png"), "speed", plReal(3), "radialAcceleration", plDict());
    list->setObjectForKey("emitterType", plInt(1));  // radius: the gravity keys are not read at all
    VXParticleSystemQuad* p = load("sparse.plist", *list, vxPlistFormat::XML);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->totalParticles(), 12u);
    EXPECT_EQ(p->blendFunc().src, 0u);
    EXPECT_EQ(p->blendFunc().dst, 0u);
    EXPECT_FLOAT_EQ(p->emissionRate(), 24.0f);
    EXPECT_FLOAT_EQ(p->duration(), 0.0f);
    EXPECT_EQ(p->emitterMode(), VXEmitterModeRadius);
    EXPECT_FLOAT_EQ(p->endRadius(), 0.0f);
    p->cleanup();

    // A lifespan of 0 makes the rate endless: one step fills the pool.
    VXScriptedRandom random(std::vector<double>(12 * 18, 0.5));
    list->setObjectForKey("particleLifespan", plReal(0));
    list->setObjectForKey("particleLifespanVariance", plReal(1));
    list->setObjectForKey("duration", plReal(-1));
    p = load("endless.plist", *list, vxPlistFormat::Binary);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(std::isinf(p->emissionRate()));
    p->update(0.01f);
    EXPECT_EQ(p->particleCount(), 12u);
    p->cleanup();
}

TEST_F(ParticleFileTest, MalformedListsAreRefused) {
    writePNG("ok.png", 4, 4, VXRGBA{255, 255, 255, 255});
    const std::string gzipOfText = vxTestBase64(vxTestDeflate(vxBytes("this is no image file"), true));
    const std::string notCompressed = vxTestBase64(vxBytes("plain bytes, not zlib"));
    struct Case {
        const char* name;
        std::function<void(vxPlistValue*)> edit;
        const char* assertion;  // "" when the format has none
        const char* logged;
    } cases[] = {
        {"count missing", [](vxPlistValue* d) { d->setObjectForKey("maxParticles", plStr("")); }, "",
         "maxParticles 0 is not between 1 and 100000"},
        {"count 0", [](vxPlistValue* d) { d->setObjectForKey("maxParticles", plInt(0)); }, "", "maxParticles 0"},
        {"count negative", [](vxPlistValue* d) { d->setObjectForKey("maxParticles", plInt(-40)); }, "",
         "maxParticles -40"},
        {"count beyond the cap", [](vxPlistValue* d) { d->setObjectForKey("maxParticles", plInt(100001)); }, "",
         "maxParticles 100001"},
        {"count beyond int", [](vxPlistValue* d) { d->setObjectForKey("maxParticles", plReal(1e12)); }, "",
         "maxParticles 2147483647"},
        {"number as a dictionary", [](vxPlistValue* d) { d->setObjectForKey("angle", plDict()); }, "",
         "the value of 'angle' is not a number"},
        {"number as words", [](vxPlistValue* d) { d->setObjectForKey("duration", plStr("forever")); }, "",
         "the value of 'duration' is not a number"},
        {"number as a boolean", [](vxPlistValue* d) { d->setObjectForKey("speed", plBool(true)); }, "",
         "the value of 'speed' is not a number"},
        {"number not finite", [](vxPlistValue* d) { d->setObjectForKey("gravityy", plReal(INFINITY)); }, "",
         "the value of 'gravityy' is not a finite number"},
        {"emitter type 2", [](vxPlistValue* d) { d->setObjectForKey("emitterType", plInt(2)); },
         "Invalid emitterType in config file", "emitterType 2"},
        {"no texture name", [](vxPlistValue* d) { d->setObjectForKey("textureFileName", plStr("")); },
         "TextureCache: fileimage MUST not be nill", "names no texture"},
        {"texture name not a string", [](vxPlistValue* d) { d->setObjectForKey("textureFileName", plInt(7)); }, "",
         "the value of 'textureFileName' is not a string"},
        {"texture missing, no data", [](vxPlistValue* d) { d->setObjectForKey("textureFileName", plStr("gone.png")); },
         "VXParticleSystem: Couldn't load texture", "Couldn't add image:gone.png"},
        {"texture outside the resources",
         [](vxPlistValue* d) { d->setObjectForKey("textureFileName", plStr("../ok.png")); },
         "VXParticleSystem: Couldn't load texture", "is not a resource name"},
        {"data not text",
         [](vxPlistValue* d) {
             d->setObjectForKey("textureFileName", plStr("gone.png"));
             d->setObjectForKey("textureImageData", plInt(5));
         },
         "VXParticleSystem: error decoding textureImageData", "'textureImageData' is not a string"},
        {"bad base64",
         [](vxPlistValue* d) {
             d->setObjectForKey("textureFileName", plStr("gone.png"));
             d->setObjectForKey("textureImageData", plStr("QUJDR"));
         },
         "VXParticleSystem: error decoding textureImageData", "textureImageData is not base64 text"},
        {"bad compressed data",
         [&](vxPlistValue* d) {
             d->setObjectForKey("textureFileName", plStr("gone.png"));
             d->setObjectForKey("textureImageData", plStr(notCompressed));
         },
         "VXParticleSystem: error ungzipping textureImageData", "vexel:"},
        {"bad image",
         [&](vxPlistValue* d) {
             d->setObjectForKey("textureFileName", plStr("gone.png"));
             d->setObjectForKey("textureImageData", plStr(gzipOfText));
         },
         "TextureCache: image MUST not be nill", "textureImageData holds no image"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        vxPlistPtr list = vxParticleList("ok.png");
        k.edit(list.get());
        if (std::string(k.name) == "count missing") list = plDict("textureFileName", plStr("ok.png"));
        VXLogCapture log;
        auto* p = new VXParticleSystemQuad();
        if (*k.assertion) {
            EXPECT_VXASSERT(p->initWithDictionary(list.get()), k.assertion);
        } else {
            EXPECT_FALSE(p->initWithDictionary(list.get()));
        }
        EXPECT_TRUE(log.contains(k.logged)) << (log.lines.empty() ? "(no log)" : log.lines.back());
        // Refused before the emitter was made: nothing holds it.
        EXPECT_EQ(p->retainCount(), 1u);
        EXPECT_EQ(p->capacity(), 0u);
        p->release();
    }

    // Not a dictionary, as a list and as a file.
    vxPlistPtr array = plArray(plInt(1));
    auto* p = new VXParticleSystemQuad();
    VXLogCapture log;
    EXPECT_FALSE(p->initWithDictionary(array.get()));
    EXPECT_TRUE(log.contains("the particle list is not a dictionary"));
    p->release();
    writePlist("array.plist", *array);
    dir_.write("garbage.plist", std::string("<plist><dict><key>maxParticles"));
    for (const char* file : {"array.plist", "garbage.plist", "missing.plist"}) {
        SCOPED_TRACE(file);
        EXPECT_VXASSERT(VXParticleSystemQuad::particleWithFile(file), "Particles: file not found");
    }
}
