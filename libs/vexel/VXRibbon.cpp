// The ribbon: edges added along the path, segments pooled and reused, and
// the fading draw.
#include "VXRibbon.h"

#include <cmath>
#include <cstring>

#include "VXIntervalAction.h"
#include "VXTextureCache.h"
#include "GL/vxGL.h"
#include "Support/vxMacros.h"
#include "Support/vxPoint.h"

namespace {

constexpr float kHalfPi = 1.5707964f;

// An edge's alpha at `age` (its time alive over the fade time, 0 to 1),
// clamped into a byte before it becomes one, truncated.
uint8_t alphaAtAge(float age) {
    const float alpha = clampf(255.0f - 255.0f * age, 0.0f, 255.0f);
    return static_cast<uint8_t>(alpha);
}

VXRibbonSegment* segmentAt(VXArray* array, uint32_t i) {
    return static_cast<VXRibbonSegment*>(array->objectAtIndex(i));
}

// Every added point divides its distance by the texture length: 0 and NaN
// would put NaN or infinite texture coordinates into every later edge. A
// negative length is a strip whose texture runs backwards.
bool usableTextureLength(float length) {
    if (length != 0.0f && !std::isnan(length)) return true;
    vxLog("vexel: VXRibbon: the texture length must not be 0 or NaN (%f)", length);
    return false;
}

VXArray* newArray() {
    return vxNewInitialized<VXArray>([](VXArray* a) { return a->init(); });
}

}  // namespace

// ---------------------------------------------------------------------------
// VXRibbonSegment

bool VXRibbonSegment::init() {
    reset();
    return true;
}

void VXRibbonSegment::reset() {
    end = 0;
    begin = 0;
    finished = false;
}

std::string VXRibbonSegment::description() const {
    return vxFormat("<%@ = %08X | end = %u, begin = %u>", className(), vxAddr(this), end, begin);
}

void VXRibbonSegment::draw(float curTime, float fadeTime, vxColor4B color) {
    if (begin >= VXRibbonSegmentEdges) {
        finished = true;
        return;
    }

    if (curTime == 0.0f) {
        // The clock has never run: one colour, no colour array.
        glColor4ub(color.r, color.g, color.b, color.a);
    } else {
        glEnableClientState(GL_COLOR_ARRAY);
        const uint32_t first = begin;
        for (uint32_t i = first; i < end; ++i) {
            uint8_t* c = colors + i * 8;
            c[0] = c[4] = color.r;
            c[1] = c[5] = color.g;
            c[2] = c[6] = color.b;
            // A fade time of 0 or less has faded every edge already.
            const float age = fadeTime > 0.0f ? (curTime - creationTime[i]) / fadeTime : INFINITY;
            if (age > 1.0f) {
                ++begin;
                c[3] = c[7] = 0;
            } else {
                c[3] = c[7] = alphaAtAge(age);
            }
        }
        glColorPointer(4, GL_UNSIGNED_BYTE, 0, colors + begin * 8);
    }

    glVertexPointer(3, GL_FLOAT, 0, verts + begin * 6);
    glTexCoordPointer(2, GL_FLOAT, 0, coords + begin * 4);
    if (end > begin) glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>((end - begin) * 2));
}

// ---------------------------------------------------------------------------
// VXRibbon: creation

VXRibbon* VXRibbon::ribbonWithWidth(float width, const std::string& image, float length, vxColor4B color,
                                    float fade) {
    return vxNewAutoreleased<VXRibbon>(
        [&](VXRibbon* r) { return r->initWithWidth(width, image, length, color, fade); });
}

bool VXRibbon::initWithWidth(float width, const std::string& image, float length, vxColor4B color, float fade) {
    if (!VXNode::init()) return false;

    if (!usableTextureLength(length)) return false;

    segments_ = VXRef<VXArray>::adopt(newArray());
    deletedSegments_ = VXRef<VXArray>::adopt(newArray());
    if (!segments_ || !deletedSegments_) return false;
    VXRef<VXRibbonSegment> first =
        VXRef<VXRibbonSegment>::adopt(vxNewInitialized<VXRibbonSegment>([](VXRibbonSegment* s) { return s->init(); }));
    segments_->addObject(first);

    textureLength_ = length;
    color_ = color;
    fadeTime_ = fade;
    lastLocation_ = CGPointZero;
    lastWidth_ = width / 2.0f;
    texVPos_ = 0.0f;
    curTime_ = 0.0f;
    pastFirstPoint_ = false;
    blendFunc_ = vxBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};

    VXTexture2D* texture = VXTextureCache::sharedTextureCache()->addImage(image);
    if (!texture) {
        vxLog("vexel: VXRibbon: can't load the image %@", image);
        return false;
    }
    setTexture(texture);

    const vxTexParams params = {GL_LINEAR, GL_LINEAR, GL_REPEAT, GL_REPEAT};
    texture_->setTexParameters(&params);
    return true;
}

void VXRibbon::setTexture(VXTexture2D* texture) {
    texture_ = texture;
    setContentSizeInPixels(texture_ ? texture_->contentSizeInPixels() : CGSizeZero);
}

void VXRibbon::setTextureLength(float length) {
    if (!usableTextureLength(length)) return;
    textureLength_ = length;
}

// ---------------------------------------------------------------------------
// VXRibbon: geometry

CGPoint VXRibbon::rotatePoint(CGPoint point, float rotation) {
    const float c = std::cos(rotation), s = std::sin(rotation);
    return CGPointMake(point.x * c - point.y * s, point.x * s + point.y * c);
}

float VXRibbon::sideOfLine(CGPoint p, CGPoint l1, CGPoint l2) {
    const CGPoint d = vxpSub(l1, l2);
    const CGPoint perpendicular = CGPointMake(-d.y, d.x);
    return vxpDot(vxpSub(p, l1), perpendicular);
}

void VXRibbon::addPointAt(CGPoint location, float width) {
    location = vxpMult(location, __vxContentScaleFactor);
    width = width * 0.5f;

    // The first point only records where the strip starts.
    if (!pastFirstPoint_) {
        lastWidth_ = width;
        lastLocation_ = location;
        pastFirstPoint_ = true;
        return;
    }

    // Across the direction of travel.
    const float r = vxpToAngle(vxpSub(lastLocation_, location)) + kHalfPi;
    const CGPoint p1 = vxpAdd(location, rotatePoint(CGPointMake(-width, 0.0f), r));
    const CGPoint p2 = vxpAdd(location, rotatePoint(CGPointMake(width, 0.0f), r));

    const float len = vxpLength(vxpSub(lastLocation_, location));
    const float tend = texVPos_ + len / textureLength_;

    // Finished segments other than the newest go to the pool.
    VXRibbonSegment* seg = segmentAt(segments_, segments_->count() - 1);
    for (VXObject* o : *segments_) {
        auto* other = static_cast<VXRibbonSegment*>(o);
        if (other != seg && other->finished) deletedSegments_->addObject(other);
    }
    segments_->removeObjectsInArray(deletedSegments_);

    // A full segment is followed by one from the pool (or a new one) that
    // starts with the full one's last edge.
    seg = segmentAt(segments_, segments_->count() - 1);
    if (seg->end >= VXRibbonSegmentEdges) {
        VXRef<VXRibbonSegment> next;
        if (deletedSegments_->count() > 0) {
            next = segmentAt(deletedSegments_, 0);
            deletedSegments_->removeObjectAtIndex(0);
            next->reset();
        } else {
            next = VXRef<VXRibbonSegment>::adopt(
                vxNewInitialized<VXRibbonSegment>([](VXRibbonSegment* s) { return s->init(); }));
        }
        const uint32_t last = seg->end - 1;
        next->creationTime[0] = seg->creationTime[last];
        std::memcpy(next->verts, seg->verts + last * 6, 6 * sizeof(float));
        std::memcpy(next->coords, seg->coords + last * 4, 4 * sizeof(float));
        next->end = 1;
        segments_->addObject(next);
        seg = next;
    }

    // The ribbon's very first edge, at the first point, across the first
    // stretch of travel.
    if (seg->end == 0) {
        const CGPoint s1 = vxpAdd(lastLocation_, rotatePoint(CGPointMake(-lastWidth_, 0.0f), r));
        const CGPoint s2 = vxpAdd(lastLocation_, rotatePoint(CGPointMake(lastWidth_, 0.0f), r));
        const float v0[6] = {s1.x, s1.y, 0.0f, s2.x, s2.y, 0.0f};
        const float t0[4] = {0.0f, texVPos_, 1.0f, texVPos_};
        std::memcpy(seg->verts, v0, sizeof v0);
        std::memcpy(seg->coords, t0, sizeof t0);
        seg->creationTime[0] = curTime_ - delta_;
        seg->end = 1;
    }

    const uint32_t e = seg->end;
    const float v[6] = {p1.x, p1.y, 0.0f, p2.x, p2.y, 0.0f};
    const float t[4] = {0.0f, tend, 1.0f, tend};
    std::memcpy(seg->verts + e * 6, v, sizeof v);
    std::memcpy(seg->coords + e * 4, t, sizeof t);
    seg->creationTime[e] = curTime_;

    texVPos_ = tend;
    lastLocation_ = location;
    lastWidth_ = width;
    seg->end = e + 1;
}

void VXRibbon::update(vxTime dt) {
    curTime_ += dt;
    delta_ = dt;
}

// ---------------------------------------------------------------------------
// VXRibbon: drawing

void VXRibbon::draw() {
    VXNode::draw();
    if (!segments_ || segments_->count() == 0) return;

    glDisableClientState(GL_COLOR_ARRAY);
    glBindTexture(GL_TEXTURE_2D, texture_ ? texture_->name() : 0u);

    const bool newBlend = blendFunc_.src != GL_ONE || blendFunc_.dst != GL_ONE_MINUS_SRC_ALPHA;
    if (newBlend) glBlendFunc(blendFunc_.src, blendFunc_.dst);

    for (VXObject* o : *segments_) static_cast<VXRibbonSegment*>(o)->draw(curTime_, fadeTime_, color_);

    if (newBlend) glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The constant colour of an unfaded draw goes back to white.
    glColor4ub(255, 255, 255, 255);
    glEnableClientState(GL_COLOR_ARRAY);
}
