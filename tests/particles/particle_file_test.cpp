// The particle property-list format: every key read into the emitter of the
// receiving class, XML and binary files, embedded images (gzip and zlib) and
// the cache they go into, and a table of lists that are refused.
#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "particleFixture.h"
#include "vxPaths.h"
#include "Support/vxZip.h"

namespace {

// Both helpers produce what a loader has to take apart again: load() goes through a file on disk
// and the class's own particleWithFile, embedded() builds the text for a textureImageData key.
// Tests that want to see the refusal itself, or another renderer, skip load() and call
// initWithDictionary on an emitter they allocate.
class ParticleFileTest : public ParticleFixture {
protected:
    // Writes the list and reads it back through the quad renderer.
    VXParticleSystemQuad* load(const std::string& name, const vxp::PlistValue& list, vxp::PlistFormat format) {
        // A repeated name overwrites the earlier file, so after a loop of loads the file on disk
        // is the one from the last round. EveryKeyInBothFormsAndBothModes relies on that.
        writePlist(name, list, format);
        return VXParticleSystemQuad::particleWithFile(name);
    }
    // base64 of the gzip (or zlib) of a PNG of one colour.
    static std::string embedded(uint32_t w, uint32_t h, VXRGBA c, bool gzip) {
        // Three layers from the inside out: PNG file, deflate with a gzip or zlib wrapper, base64
        // text. The loader undoes them in the opposite order, and the hostile lists further down
        // break one layer at a time.
        return vxTestBase64(vxTestDeflate(pngBytes(w, h, c), gzip));
    }
};

// The emitter reads back what vxParticleList wrote.
void expectTheList(VXParticleSystem* p, bool radius) {
    // Each number here mirrors one that vxParticleList writes, so a change to either side needs
    // the same change on the other. The key values differ from one another as far as possible,
    // which makes two swapped keys show up as a failure.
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
    // The rate is not a key of its own but the count over the lifespan, and the lifespan's
    // variance of 0.5 plays no part in it.
    EXPECT_FLOAT_EQ(p->emissionRate(), 20);  // 40 particles per 2 s
    EXPECT_EQ(p->positionType(), VXPositionTypeFree);
    EXPECT_FALSE(p->autoRemoveOnFinish());
    EXPECT_TRUE(p->active());
    if (radius) {
        // The mode is asserted before any value of its group is read, because those getters raise
        // an assertion in the other mode. ASSERT_EQ returns from this helper only; the calling
        // test carries on.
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

// Four lists, one per pairing of format and mode, have to give the same emitter apart from the
// values that belong to the mode.
TEST_F(ParticleFileTest, EveryKeyInBothFormsAndBothModes) {
    writePNG("spark.png", 8, 8, VXRGBA{255, 255, 255, 255});
    for (vxp::PlistFormat format : {vxp::PlistFormat::XML, vxp::PlistFormat::Binary}) {
        for (bool radius : {false, true}) {
            SCOPED_TRACE(std::string(format == vxp::PlistFormat::XML ? "XML" : "binary") +
                         (radius ? " radius" : " gravity"));
            // Captured so that a null emitter fails with the loader's last log line as its
            // message.
            VXLogCapture log;
            VXParticleSystemQuad* p = load("list.plist", *vxParticleList("spark.png", radius), format);
            ASSERT_NE(p, nullptr) << (log.lines.empty() ? "" : log.lines.back());
            expectTheList(p, radius);
            // Compares pointers: the emitter shares the cache's texture, and the cache's key is
            // the name exactly as the list spells it.
            EXPECT_EQ(p->texture(), VXTextureCache::sharedTextureCache()->textureForKey("spark.png"));
            p->cleanup();
        }
    }
    // The class receiving the list chooses the renderer.
    VXParticleSystemPoint* points = VXParticleSystemPoint::particleWithFile("list.plist");
    ASSERT_NE(points, nullptr);
    // The loop's last round wrote the binary radius list, hence true. Reordering the formats or
    // modes above would change what this reads.
    expectTheList(points, true);
    // The file's spins bypass the point renderer's checks.
    EXPECT_FLOAT_EQ(points->startSpin(), 10);
    points->cleanup();
}

// No file of either name is written, so the first load of each name can get its texture only from
// the embedded data.
TEST_F(ParticleFileTest, EmbeddedImagesGzipAndZlibAreCachedUnderTheirName) {
    for (bool gzip : {true, false}) {
        SCOPED_TRACE(gzip ? "gzip" : "zlib");
        // Each wrapper gets its own name. With a shared one the zlib round would be handed the
        // texture that the gzip round left in the cache, and its data would never be read.
        const std::string name = gzip ? "inside-gz.png" : "inside-z.png";
        vxPlistPtr list = vxParticleList(name);
        // The sides differ, 16 by 8, so a width and height taken the wrong way round would fail
        // the checks below.
        list->setObjectForKey("textureImageData", plStr(embedded(16, 8, VXRGBA{0, 255, 0, 255}, gzip)));
        for (vxp::PlistFormat format : {vxp::PlistFormat::XML, vxp::PlistFormat::Binary}) {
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
    // Decoding this text would get the list refused, so an emitter coming back at all shows that
    // the cache was asked first. It needs the texture the loop above left under this name.
    again->setObjectForKey("textureImageData", plStr("not base64 at all"));
    VXParticleSystemQuad* p = load("again.plist", *again, vxp::PlistFormat::XML);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->texture(), VXTextureCache::sharedTextureCache()->textureForKey("inside-gz.png"));
    p->cleanup();
}

TEST_F(ParticleFileTest, ANamedTextureThatLoadsWinsOverEmbeddedData) {
    writePNG("named.png", 4, 4, VXRGBA{255, 0, 0, 255});
    vxPlistPtr list = vxParticleList("named.png");
    // Text that can't be decoded stands in for an image: had the loader touched it, a line naming
    // textureImageData would be in the log, which the check at the end rules out.
    list->setObjectForKey("textureImageData", plStr("%%% never decoded %%%"));
    VXLogCapture log;
    VXParticleSystemQuad* p = load("named.plist", *list, vxp::PlistFormat::XML);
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
    // The empty dictionary under radialAcceleration is no number and would get a gravity list
    // refused. In radius mode it goes unnoticed, which is how the test proves that those keys are
    // skipped.
    list->setObjectForKey("emitterType", plInt(1));  // radius: the gravity keys are not read at all
    VXParticleSystemQuad* p = load("sparse.plist", *list, vxp::PlistFormat::XML);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->totalParticles(), 12u);
    EXPECT_EQ(p->blendFunc().src, 0u);
    EXPECT_EQ(p->blendFunc().dst, 0u);
    // 12 particles over 0.5 s. Both came as text, the lifespan with a leading space, so this also
    // shows that the two were converted.
    EXPECT_FLOAT_EQ(p->emissionRate(), 24.0f);
    EXPECT_FLOAT_EQ(p->duration(), 0.0f);
    EXPECT_EQ(p->emitterMode(), VXEmitterModeRadius);
    // A missing end radius is a real radius of 0, so the particles shrink to the centre; it does
    // not stand for an unchanged radius.
    EXPECT_FLOAT_EQ(p->endRadius(), 0.0f);
    p->cleanup();

    // A lifespan of 0 makes the rate endless: one step fills the pool.
    VXScriptedRandom random(std::vector<double>(12 * 18, 0.5));
    list->setObjectForKey("particleLifespan", plReal(0));
    // The variance is what lets particles live here. With every draw at 0.5 each life is 0 + 1 *
    // 0.5 = 0.5 s, longer than the step of 0.01 s; with a variance of 0 the step would make no
    // particles at all.
    list->setObjectForKey("particleLifespanVariance", plReal(1));
    list->setObjectForKey("duration", plReal(-1));
    p = load("endless.plist", *list, vxp::PlistFormat::Binary);
    ASSERT_NE(p, nullptr);
    // 12 divided by a lifespan of 0 is infinity in floating point, so the division itself gives
    // the endless rate.
    EXPECT_TRUE(std::isinf(p->emissionRate()));
    p->update(0.01f);
    // The pool's size is what stops an endless rate: 12 births and no more.
    EXPECT_EQ(p->particleCount(), 12u);
    p->cleanup();
}

TEST_F(ParticleFileTest, ANameOutsideTheResourcesIsNeverOpened) {
    // A 4 x 4 image lies at both names; the lists embed a 16 x 8 one, and
    // that is what they get.
    const std::string absolute = writePNG("outside.png", 4, 4, VXRGBA{255, 0, 0, 255});
    dir_.write("inside/up.png", pngBytes(4, 4, VXRGBA{255, 0, 0, 255}));
    VXTempDir resources;
    // From here on names are looked up in this new, empty folder. The images written above stay in
    // the old one, present on disk but outside the resources.
    VXResourceRootGuard root(resources.path);
    // The relative name climbs out of the new root and down into the old one beside it, so a
    // loader that merely joined root and name would open the 4 x 4 file.
    for (const std::string& name :
         {absolute, std::string("../") + vxp::lastPathComponent(dir_.path) + "/inside/up.png"}) {
        SCOPED_TRACE(name);
        vxPlistPtr list = vxParticleList(name);
        list->setObjectForKey("textureImageData", plStr(embedded(16, 8, VXRGBA{0, 255, 0, 255}, true)));
        VXLogCapture log;
        auto* p = new VXParticleSystemQuad();
        ASSERT_TRUE(p->initWithDictionary(list.get()));
        // The widths tell the sources apart: 16 is the embedded image, 4 would be the file
        // outside.
        EXPECT_EQ(p->texture()->contentSizeInPixels().width, 16.0f);
        // Passing over such a name is silent as long as the embedded image can take its place;
        // only a list without one is refused with a log line. The streamed front() is evaluated
        // only when the check fails, so an empty log is no problem.
        EXPECT_TRUE(log.lines.empty()) << log.lines.front();
        p->cleanup();
        p->release();
    }
}

// The texture a list names is looked for among the resources, and the file
// found there is the file loaded: never one of the working directory, where
// a decoy of 4 x 4 pixels lies under each name (its "-hd" variant too). A
// name they don't hold takes the list's embedded image (16 x 8).
TEST_F(ParticleFileTest, TheNamedTextureIsTheFileFoundAmongTheResources) {
    // The test gives each place a name can lead to its own width: 8 for the resources, 4 for the
    // working directory and 16 for the embedded image, so one number says where a texture came
    // from.
    VXTempDir work("vexel-work");
    const VXRGBA right{0, 200, 0, 255};
    writePNG("p-hd.png", 8, 8, right);
    writePNG("r.png", 8, 8, right);
    writePNG(dir_, "fx/s-hd.png", 8, 8, right);
    // The decoys include names the resources lack, such as r-hd.png and q.png. A loader that
    // checks the resources for one variant but then opens the other by its bare name would pick up
    // a decoy here.
    for (const char* name : {"p.png", "p-hd.png", "r-hd.png", "fx/s.png", "fx/s-hd.png", "q.png", "u-hd.png"})
        writePNG(work, name, 4, 4, VXRGBA{255, 0, 255, 255});
    VXWorkingDirectoryGuard cwd(work.path);
    // Without the change of directory the decoys would be out of reach and the cases below would
    // pass without testing anything.
    ASSERT_TRUE(cwd.changed());

    const struct {
        const char* what;
        float scale;
        const char* texture;
        float width;  // of the emitter's texture
    } cases[] = {
        {"at scale 2, only its -hd variant among them", 2, "p.png", 8},
        {"at scale 2, only the plain file among them", 2, "r.png", 8},
        {"at scale 2 in a folder, only its -hd variant", 2, "fx/s.png", 8},
        {"one they lack", 1, "q.png", 16},
        {"at scale 2, one they lack", 2, "u.png", 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VXScaleGuard scale(c.scale);
        // A texture cached under a name is handed out without a look at the files, so each case
        // starts with an empty cache.
        VXTextureCache::sharedTextureCache()->removeAllTextures();
        vxPlistPtr list = vxParticleList(c.texture);
        list->setObjectForKey("textureImageData", plStr(embedded(16, 8, VXRGBA{0, 0, 255, 255}, true)));
        auto* p = new VXParticleSystemQuad();
        ASSERT_TRUE(p->initWithDictionary(list.get()));
        ASSERT_NE(p->texture(), nullptr);
        // The size is taken in pixels, which leaves the content scale out of it: at scale 2 the
        // -hd file and the plain file both count as 8.
        EXPECT_EQ(p->texture()->contentSizeInPixels().width, c.width);
        p->cleanup();
        p->release();
    }
}

// Taking the -hd suffix off such a name leaves nothing, or only the extension. The loader must
// treat that as a texture it can't find, not run into an assertion.
TEST_F(ParticleFileTest, AtScale2ANameOfOnlyTheSuffixIsRefusedOrTakesItsEmbeddedImage) {
    VXScaleGuard scale(2.0f);
    for (const char* name : {"-hd", "-hd.png"}) {
        SCOPED_TRACE(name);
        VXLogCapture log;
        auto* p = new VXParticleSystemQuad();
        // Starts as true so that only a false returned by the call can satisfy the check below; a
        // thrown assertion leaves it true.
        bool made = true;
        try {
            made = p->initWithDictionary(vxParticleList(name).get());
        } catch (const VXAssertionFailure& e) {
            ADD_FAILURE() << "the assertion \"" << e.what() << "\"";
        }
        EXPECT_FALSE(made);
        EXPECT_TRUE(log.contains(std::string("Couldn't load texture '") + name + "'"));
        // A refused emitter needs only its release. One that was made is cleaned up first, because
        // the scheduler holds it as well.
        p->release();

        vxPlistPtr list = vxParticleList(name);
        list->setObjectForKey("textureImageData", plStr(embedded(16, 8, VXRGBA{0, 255, 0, 255}, false)));
        p = new VXParticleSystemQuad();
        // The same name is no obstacle once the list embeds an image, so the name alone is not
        // grounds for refusal.
        ASSERT_TRUE(p->initWithDictionary(list.get()));
        EXPECT_EQ(p->texture()->contentSizeInPixels().width, 16.0f);
        p->cleanup();
        p->release();
    }
}

// ---------------------------------------------------------------------------
// Hostile lists: each is refused with the particle system's own log line
// (after the line of a service that failed for it, where one did), never
// with an assertion, and leaves no emitter behind.

namespace {

// The list without one of its keys.
vxPlistPtr without(const vxp::PlistValue& list, const std::string& key) {
    // The values are cloned because callers pass a temporary list that is gone once their
    // expression ends, while the copy lives on through the test. A key that isn't there simply
    // gives a full copy.
    vxPlistPtr d = vxp::PlistValue::dictionary();
    for (const std::string& k : list.allKeys())
        if (k != key) d->setObjectForKey(k, list.objectForKey(k)->clone());
    return d;
}

// A list naming a texture that is not there, embedding `data`.
vxPlistPtr embedding(vxPlistPtr data) {
    // The tests never write a gone.png, so the lookup by name fails and the loader has to turn to
    // the data. The name is also the cache key of any texture made from it, which later tests
    // clear or check.
    vxPlistPtr d = vxParticleList("gone.png");
    d->setObjectForKey("textureImageData", std::move(data));
    return d;
}
vxPlistPtr embeddingBytes(const VXBytes& fileBytes, bool gzip) {
    // Compression and base64 are done properly here, so a refusal must come from the payload
    // inside them.
    return embedding(plStr(vxTestBase64(vxTestDeflate(fileBytes, gzip))));
}

// The bytes of a PNG of 8 x 8 opaque pixels.
VXBytes smallPNG() {
    std::vector<uint8_t> px(8 * 8 * 4, 200);
    std::unique_ptr<vxp::Image> img = vxp::Image::imageWithPixels(px.data(), 8, 8, 0, vxp::ImageAlpha::Straight);
    std::vector<uint8_t> png;
    // EXPECT rather than ASSERT, since the fatal macros return without a value and can't be used
    // in a function that returns one.
    EXPECT_TRUE(img && img->encodePNG(&png));
    return VXBytes(png.begin(), png.end());
}
VXBytes cut(VXBytes bytes, size_t keep) {
    // The lower of the two sizes is used, so asking for more than there is returns the bytes
    // unchanged instead of padding them with zeros.
    bytes.resize(std::min(keep, bytes.size()));
    return bytes;
}

// One refusal to provoke. The list is a function because the table is built before any test has a
// resource folder, and one case needs that folder's path. The name becomes part of the test's
// name, so it has to be unique and made of letters, digits and underscores.
struct HostileList {
    const char* name;
    // The list, given the resource folder ("ok.png" and "notes.png" are
    // there: an image and a file that is none).
    std::function<vxPlistPtr(const std::string& resources)> list;
    const char* logged;   // the refusal's own line, the last, holds this
    const char* service;  // the first line holds this where a service failed first; else the only line
};
// GoogleTest finds this through the argument's namespace and uses it in failure messages;
// otherwise it would print the struct's raw bytes.
void PrintTo(const HostileList& c, std::ostream* os) { *os << c.name; }

// Changes one key of a list that otherwise loads, so the refusal can only be due to that key.
vxPlistPtr edited(const char* key, vxPlistPtr value) {
    vxPlistPtr d = vxParticleList("ok.png");
    d->setObjectForKey(key, std::move(value));
    return d;
}

// The groups follow the loader's stages: plain values, the texture by name, the embedded image. A
// missing count reads as 0 and is refused as such; 1e12 is cut to the largest int, 2147483647,
// rather than wrapping round to a number that might pass. The text QUJDR has five letters, one
// more than a full base64 group of four, and a single letter carries too few bits for a byte. The
// header-only PNG keeps 40 bytes: the 8 of the signature, the 25 of the header chunk and 7 more.
const HostileList kHostileLists[] = {
    // The reading step.
    {"RootAnArray", [](const std::string&) { return plArray(vxParticleList("ok.png")); },
     "the particle list is not a dictionary", nullptr},
    {"CountMissing", [](const std::string&) { return without(*vxParticleList("ok.png"), "maxParticles"); },
     "maxParticles 0 is not between 1 and 100000", nullptr},
    {"CountZero", [](const std::string&) { return edited("maxParticles", plInt(0)); }, "maxParticles 0", nullptr},
    {"CountNegative", [](const std::string&) { return edited("maxParticles", plInt(-40)); }, "maxParticles -40",
     nullptr},
    {"CountBeyondTheCap", [](const std::string&) { return edited("maxParticles", plInt(100001)); },
     "maxParticles 100001", nullptr},
    {"CountBeyondInt", [](const std::string&) { return edited("maxParticles", plReal(1e12)); },
     "maxParticles 2147483647", nullptr},
    {"NumberAsADictionary", [](const std::string&) { return edited("angle", plDict()); },
     "the value of 'angle' is not a number", nullptr},
    {"NumberAsWords", [](const std::string&) { return edited("duration", plStr("forever")); },
     "the value of 'duration' is not a number", nullptr},
    {"NumberAsInfinityText", [](const std::string&) { return edited("angle", plStr("inf")); },
     "the value of 'angle' is not a number", nullptr},
    {"NumberBeyondDoubleAsText", [](const std::string&) { return edited("duration", plStr("1e999")); },
     "the value of 'duration' is not a number", nullptr},
    {"NumberAsABoolean", [](const std::string&) { return edited("speed", plBool(true)); },
     "the value of 'speed' is not a number", nullptr},
    {"NumberNotFinite", [](const std::string&) { return edited("gravityy", plReal(INFINITY)); },
     "the value of 'gravityy' is not a finite number", nullptr},
    {"EmitterType2", [](const std::string&) { return edited("emitterType", plInt(2)); },
     "Invalid emitterType in config file: 2 is neither 0 (gravity) nor 1 (radius)", nullptr},
    {"EmitterType7", [](const std::string&) { return edited("emitterType", plInt(7)); },
     "Invalid emitterType in config file: 7", nullptr},
    {"EmitterTypeMinus1", [](const std::string&) { return edited("emitterType", plInt(-1)); },
     "Invalid emitterType in config file: -1", nullptr},
    {"NoTextureName", [](const std::string&) { return without(*vxParticleList("ok.png"), "textureFileName"); },
     "names no texture (textureFileName)", nullptr},
    {"TextureNameEmpty", [](const std::string&) { return edited("textureFileName", plStr("")); },
     "names no texture (textureFileName)", nullptr},
    {"TextureNameNotAString", [](const std::string&) { return edited("textureFileName", plInt(7)); },
     "the value of 'textureFileName' is not a string", nullptr},
    // The texture by its name, with no image embedded.
    {"TextureMissing", [](const std::string&) { return edited("textureFileName", plStr("gone.png")); },
     "Couldn't load texture 'gone.png', and the list embeds no image (textureImageData)", nullptr},
    {"TextureAbsolute",
     [](const std::string& resources) { return edited("textureFileName", plStr(resources + "/ok.png")); },
     "is not a resource name: it is never opened", nullptr},
    {"TextureOutsideTheResources", [](const std::string&) { return edited("textureFileName", plStr("../ok.png")); },
     "Couldn't load texture '../ok.png' (it is not a resource name: it is never opened)", nullptr},
    {"TextureOnlyTheSuffix", [](const std::string&) { return edited("textureFileName", plStr("-hd")); },
     "Couldn't load texture '-hd'", nullptr},
    {"TextureAFolder", [](const std::string&) { return edited("textureFileName", plStr(".")); },
     "Couldn't load texture '.'", nullptr},
    {"TextureNotAnImage", [](const std::string&) { return edited("textureFileName", plStr("notes.png")); },
     "Couldn't load texture 'notes.png'", "VXTextureCache"},
    // The embedded image.
    {"DataEmpty", [](const std::string&) { return embedding(plStr("")); },
     "error decoding textureImageData: it is empty", nullptr},
    {"DataNotBase64", [](const std::string&) { return embedding(plStr("QUJDR")); },
     "error decoding textureImageData: it is not base64 text", nullptr},
    {"DataOfNoBase64Letters", [](const std::string&) { return embedding(plStr("%%% ~~~ %%%")); },
     "error decoding textureImageData", nullptr},
    {"DataANumber", [](const std::string&) { return embedding(plInt(5)); },
     "error decoding textureImageData: the value is not a string", nullptr},
    {"DataBytes",
     [](const std::string&) {
         // A property list can carry raw bytes as a type of its own. The loader wants text under
         // this key, so it is the type that gets refused.
         return embedding(vxp::PlistValue::data({0x1f, 0x8b, 8, 0}));
     },
     "error decoding textureImageData: the value is not a string", nullptr},
    {"DataNotCompressed", [](const std::string&) { return embedding(plStr(vxTestBase64(vxBytes("plain bytes")))); },
     "error ungzipping textureImageData", "ZipUtils"},
    {"DataCompressedButCut",
     [](const std::string&) { return embedding(plStr(vxTestBase64(cut(vxTestDeflate(smallPNG(), true), 20)))); },
     "error ungzipping textureImageData", "ZipUtils"},
    {"DataCompressedNothing", [](const std::string&) { return embeddingBytes(VXBytes(), false); },
     "error ungzipping textureImageData", nullptr},
    {"DataNotAnImage", [](const std::string&) { return embeddingBytes(vxBytes("this is no image file"), true); },
     "textureImageData holds no image", nullptr},
    {"DataAPNGHeaderOnly", [](const std::string&) { return embeddingBytes(cut(smallPNG(), 40), false); },
     "textureImageData holds no image", nullptr},
    {"DataAPNGCutInItsPixels",
     [](const std::string&) {
         const VXBytes png = smallPNG();
         // The closing IEND chunk takes 12 bytes, so cutting 20 reaches 8 bytes into the chunk
         // before it. The header stays whole and states an allowed size, which leaves the refusal
         // to the decoding of the pixels.
         return embeddingBytes(cut(png, png.size() - 20), true);
     },
     "textureImageData holds no image", nullptr},
};

// Separate from ParticleFileTest because TEST_P needs a fixture that also carries the parameter
// interface.
class HostileListTest : public ParticleFixture, public ::testing::WithParamInterface<HostileList> {};

}  // namespace

TEST_P(HostileListTest, IsRefusedWithALogLineAndNoAssertion) {
    const HostileList& k = GetParam();
    writePNG("ok.png", 4, 4, VXRGBA{255, 255, 255, 255});
    dir_.write("notes.png", std::string("some notes, not an image"));
    // Built once and used for both renderers: initWithDictionary reads the list through a const
    // pointer, so the second round sees the same input.
    vxPlistPtr list = k.list(dir_.path);
    for (bool quads : {true, false}) {
        SCOPED_TRACE(quads ? "quads" : "points");
        // A new capture for each renderer, so that the line counts below cover one attempt only.
        VXLogCapture log;
        VXParticleSystem* p = quads ? static_cast<VXParticleSystem*>(new VXParticleSystemQuad())
                                    : static_cast<VXParticleSystem*>(new VXParticleSystemPoint());
        bool made = true;
        try {
            made = p->initWithDictionary(list.get());
        } catch (const VXAssertionFailure& e) {
            ADD_FAILURE() << "the assertion \"" << e.what() << "\"";
        }
        EXPECT_FALSE(made);
        // Fatal on purpose, because back() and front() below may not be called on an empty log.
        ASSERT_FALSE(log.lines.empty()) << "no log line";
        EXPECT_NE(log.lines.back().find(k.logged), std::string::npos) << log.lines.back();
        // With no service named, the refusal must be the only line. With one, the first and last
        // lines are checked, and the count makes sure the particle system spoke only once, however
        // many lines the service wrote.
        if (!k.service) {
            EXPECT_EQ(log.lines.size(), 1u) << log.lines.front();
        } else {
            // The failing service speaks first; the refusal is said once.
            EXPECT_NE(log.lines.front().find(k.service), std::string::npos) << log.lines.front();
            EXPECT_EQ(
                std::count_if(log.lines.begin(), log.lines.end(),
                              [](const std::string& l) { return l.find("VXParticleSystem:") != std::string::npos; }),
                1);
        }
        // Refused before the emitter was made: nothing holds it, and no
        // texture was cached for the list.
        EXPECT_EQ(p->retainCount(), 1u);
        // No pool has been allocated, even in the cases refused at the last stage, the image.
        // Reading and checking therefore have to come before the emitter is set up.
        EXPECT_EQ(p->capacity(), 0u);
        EXPECT_EQ(VXTextureCache::sharedTextureCache()->textureForKey("gone.png"), nullptr);
        p->release();
    }
}

// Makes one test per entry of the table, with the entry's name as suffix, so a single list can be
// picked out with a test filter.
INSTANTIATE_TEST_SUITE_P(Lists, HostileListTest, ::testing::ValuesIn(kHostileLists),
                         [](const ::testing::TestParamInfo<HostileList>& info) {
                             return std::string(info.param.name);
                         });

// Through particleWithFile any unusable file gives a null emitter and the same single line,
// whether it is missing, damaged or holds an array. That differs from initWithDictionary, which
// names the array as the reason.
TEST_F(ParticleFileTest, HostileFilesAreRefusedWithALogLine) {
    std::vector<uint8_t> xml, binary;
    ASSERT_TRUE(vxp::propertyListEncode(*vxParticleList("ok.png"), vxp::PlistFormat::XML, &xml));
    ASSERT_TRUE(vxp::propertyListEncode(*vxParticleList("ok.png"), vxp::PlistFormat::Binary, &binary));
    writePNG("ok.png", 4, 4, VXRGBA{255, 255, 255, 255});
    writePlist("array.plist", *plArray(vxParticleList("ok.png")));
    // The length is given because the text starts with a zero byte, at which a plain C string
    // would end and leave an empty file. The 30 bytes are the 29 characters and the literal's own
    // terminator.
    dir_.write("garbage.plist", std::string("\x00\x01 not a property list at all", 30));
    dir_.write("truncated.plist", cut(xml, xml.size() / 2));
    dir_.write("empty.plist", std::string());
    // A binary property list ends in a 32-byte trailer that says where its objects are. Cutting 20
    // bytes destroys it while the start of the file still looks right.
    dir_.write("truncated-binary.plist", cut(binary, binary.size() - 20));
    for (const char* file : {"array.plist", "garbage.plist", "truncated.plist", "empty.plist", "truncated-binary.plist",
                             "missing.plist"}) {
        SCOPED_TRACE(file);
        VXLogCapture log;
        // A value that is neither null nor a real object, and is never dereferenced. Only a null
        // returned by the call can pass the check below.
        VXParticleSystemQuad* p = reinterpret_cast<VXParticleSystemQuad*>(1);
        try {
            p = VXParticleSystemQuad::particleWithFile(file);
        } catch (const VXAssertionFailure& e) {
            ADD_FAILURE() << "the assertion \"" << e.what() << "\"";
        }
        EXPECT_EQ(p, nullptr);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find(std::string("Particles: file not found: ") + file), std::string::npos)
            << log.lines[0];
    }
    // The sound list beside them loads.
    dir_.write("list.plist", xml);
    VXParticleSystemQuad* p = VXParticleSystemQuad::particleWithFile("list.plist");
    // Shows that the encoded list and its texture were good, so the refusals above were due to the
    // damage done to the files.
    ASSERT_NE(p, nullptr);
    p->cleanup();
}

namespace {

// A PNG of side x side grey pixels, all 0, deflated a row at a time so that
// its pixels are never held: a few hundred kilobytes whatever the side.
VXBytes greyPNG(uint32_t side) {
    // PNG stores its numbers with the highest byte first: 16384, or 0x4000, goes out as 00 00 40
    // 00.
    auto bigEndian = [](VXBytes* out, uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<unsigned char>(v >> shift));
    };
    auto chunk = [&](VXBytes* out, const char* kind, const VXBytes& body) {
        // The length counts the body alone, whereas the checksum below covers the four letters of
        // the kind and the body but not the length.
        bigEndian(out, static_cast<uint32_t>(body.size()));
        VXBytes typed(kind, kind + 4);
        typed.insert(typed.end(), body.begin(), body.end());
        out->insert(out->end(), typed.begin(), typed.end());
        bigEndian(out, static_cast<uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
    };
    VXBytes header;
    bigEndian(&header, side);
    bigEndian(&header, side);
    header.insert(header.end(), {8, 0, 0, 0, 0});  // 8-bit grey, no interlace

    // Each row of a PNG starts with a byte for its filter, hence side + 1; 0 means no filter. The
    // one row serves for all of them, as they are identical.
    VXBytes idat, row(size_t(side) + 1, 0), buffer(1 << 16);
    z_stream z{};
    deflateInit(&z, Z_BEST_COMPRESSION);
    // Runs once more than there are rows: the extra round has no input and tells deflate to finish
    // the stream.
    for (uint32_t y = 0; y <= side; ++y) {
        const bool last = y == side;
        z.next_in = last ? nullptr : row.data();
        z.avail_in = last ? 0u : static_cast<uInt>(row.size());
        // A buffer filled to the last byte may mean that more output is waiting, so deflate is
        // called again until it leaves room. Only then has it taken the whole row, and next_in can
        // be set anew.
        do {
            z.next_out = buffer.data();
            z.avail_out = static_cast<uInt>(buffer.size());
            deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            idat.insert(idat.end(), buffer.data(), buffer.data() + (buffer.size() - z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);

    VXBytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    chunk(&png, "IHDR", header);
    chunk(&png, "IDAT", idat);
    chunk(&png, "IEND", VXBytes());
    return png;
}

}  // namespace

TEST_F(ParticleFileTest, EmbeddedImagesAreRefusedBeyondAParticleImagesSize) {
    // Hides the fixture's load() within this test. It returns the texture's width, or 0 for a
    // refused list, and reads the width before the emitter lets go of the texture.
    auto load = [](const vxp::PlistValue& list) {
        auto* p = new VXParticleSystemQuad();
        const bool made = p->initWithDictionary(&list);
        VXTexture2D* texture = made ? p->texture() : nullptr;
        const float width = texture ? texture->contentSizeInPixels().width : 0.0f;
        if (made) p->cleanup();
        p->release();
        return width;
    };

    // A 16384 x 16384 grey image in a list of under 4 KB: refused from the
    // image file's header.
    vxPlistPtr huge = embeddingBytes(greyPNG(16384), true);
    std::vector<uint8_t> xml;
    ASSERT_TRUE(vxp::propertyListEncode(*huge, vxp::PlistFormat::XML, &xml));
    EXPECT_LT(xml.size(), 4096u);
    {
        VXLogCapture log;
        EXPECT_EQ(load(*huge), 0.0f);
        // A single line means that the inflating went through and only the image was turned down:
        // the file itself is small, just its stated size is not.
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("textureImageData holds no image of at most 2048 x 2048 pixels"),
                  std::string::npos)
            << log.lines[0];
        EXPECT_NE(log.lines[0].find("16384x16384"), std::string::npos) << log.lines[0];
    }

    // Compressed data that would inflate past what such an image's file may
    // hold stops there: the buffer never grows past the bound.
    vxPlistPtr bomb = embeddingBytes(VXBytes(kMaxParticleImageFileBytes + 1u, 0), false);
    {
        VXLogCapture log;
        EXPECT_EQ(load(*bomb), 0.0f);
        ASSERT_EQ(log.lines.size(), 2u);
        // The bound is spelled out in digits here, so a change to it has to be made in this text
        // too.
        EXPECT_NE(log.lines[0].find("Inflated data would be larger than 17827840 bytes"), std::string::npos)
            << log.lines[0];
        EXPECT_NE(log.lines[1].find("error ungzipping textureImageData"), std::string::npos) << log.lines[1];
        // Looks at the capacity, not the bytes written, so a buffer that doubled its way past the
        // bound would fail even if it were never filled.
        EXPECT_LE(vxZipLastBufferCapacity(), size_t(kMaxParticleImageFileBytes));
    }

    // Ordinary particle images up to the largest side load; one pixel more
    // does not.
    for (uint32_t side : {1024u, 2048u}) {
        SCOPED_TRACE(side);
        vxPlistPtr list = embeddingBytes(pngBytes(side, side, VXRGBA{255, 128, 0, 255}), true);
        EXPECT_EQ(load(*list), float(side));
        // All these lists name gone.png. Left in the cache, the 1024 texture would answer for the
        // 2048 list, and the last one for the image that has to be refused below.
        VXTextureCache::sharedTextureCache()->removeTextureForKey("gone.png");
    }
    VXLogCapture log;
    // 2049 x 1 holds very few pixels, so the refusal shows that the limit applies to each side and
    // not to the area.
    EXPECT_EQ(load(*embeddingBytes(pngBytes(2049, 1, VXRGBA{255, 128, 0, 255}), true)), 0.0f);
    EXPECT_TRUE(log.contains("holds no image of at most 2048 x 2048 pixels")) << log.lines.back();
}
