// The progress timer: the radial fan and the bar strip, built in texture
// space and drawn from one interleaved block.
#include "VXProgressTimer.h"

#include <cfloat>
#include <cstddef>
#include <cstdlib>

#include "VXIntervalAction.h"
#include "VXTextureCache.h"
#include "GL/vxGL.h"
#include "Support/vxPoint.h"

// Turns a percentage of a sprite's image into a small block of vertices and draws it. A new
// percentage runs from setPercentage through updateProgress to the radial or bar builder, which
// allocates a block when there is none and fills it through setVertex. While the vertex count
// holds, later updates rewrite just the records that move, so a change of type or sprite has to
// drop the block first. Colours are filled in at allocation and whenever updateColor is called.
// Drawing hands over the finished block and builds nothing.
static_assert(sizeof(vxV2F_C4B_T2F) == 20, "one vertex record is 20 bytes, the stride of the drawing calls");

namespace {

// The corners of the radial sweeps packed into one byte: for the
// counter-clockwise sweep corner i has x = bit (7 - 2i), y = bit (6 - 2i);
// for the clockwise sweep x = bit (2i + 1), y = bit (2i).
constexpr uint8_t kProgressTextureCoords = 0x1E;

constexpr float kTwoPi = 6.2831855f;

bool isRadial(int32_t type) { return type == VXProgressRadialCCW || type == VXProgressRadialCW; }
// The range test relies on the four bar values being consecutive, 2 to 5. A type that is neither
// radial nor bar builds no geometry and draws nothing.
bool isBar(int32_t type) { return type >= VXProgressBarLR && type <= VXProgressBarTB; }

}  // namespace

VXProgressTimer* VXProgressTimer::progressWithFile(const std::string& filename) {
    return vxNewAutoreleased<VXProgressTimer>([&](VXProgressTimer* p) { return p->initWithFile(filename); });
}

VXProgressTimer* VXProgressTimer::progressWithTexture(VXTexture2D* texture) {
    return vxNewAutoreleased<VXProgressTimer>([&](VXProgressTimer* p) { return p->initWithTexture(texture); });
}

bool VXProgressTimer::initWithFile(const std::string& filename) {
    return initWithTexture(VXTextureCache::sharedTextureCache()->addImage(filename));
}

bool VXProgressTimer::initWithTexture(VXTexture2D* texture) {
    if (!VXNode::init()) return false;
    sprite_ = VXSprite::spriteWithTexture(texture);
    if (!sprite_) return false;
    percentage_ = 0.0f;
    // The type is assigned directly below, not through setType, so any block from an earlier init
    // has to be dropped here.
    freeVertexData();
    setAnchorPoint(CGPointMake(0.5f, 0.5f));
    setContentSize(sprite_->contentSize());
    type_ = VXProgressRadialCCW;
    return true;
}

VXProgressTimer::~VXProgressTimer() { freeVertexData(); }

// ---------------------------------------------------------------------------
// Properties

void VXProgressTimer::setPercentage(float percentage) {
    // The comparison comes before the clamp: 150 on a timer already at 100 passes it, is clamped
    // to 100 and rebuilds the same shape.
    if (percentage_ == percentage) return;
    percentage_ = clampf(percentage, 0.0f, 100.0f);
    updateProgress();
}

void VXProgressTimer::setType(int32_t type) {
    if (type == type_) return;
    // The block's size and its fixed records belong to the old type. Even between two bars, which
    // both use four records, a kept block would leave the old anchored edge in place.
    freeVertexData();
    type_ = type;
}

void VXProgressTimer::setSprite(VXSprite* sprite) {
    if (sprite == sprite_.get()) return;
    sprite_ = sprite;
    freeVertexData();
}

void VXProgressTimer::setValueForKey(const std::string& key, float value) {
    if (key == "percentage") {
        setPercentage(value);
        return;
    }
    VXNode::setValueForKey(key, value);
}

float VXProgressTimer::valueForKey(const std::string& key) {
    if (key == "percentage") return percentage_;
    return VXNode::valueForKey(key);
}

// ---------------------------------------------------------------------------
// Geometry

void VXProgressTimer::freeVertexData() {
    // Freeing null is harmless, so this may run before any geometry exists. Clearing pointer and
    // count together keeps draw and the builders off the freed block.
    std::free(vertexData_);
    vertexData_ = nullptr;
    vertexDataCount_ = 0;
}

bool VXProgressTimer::allocVertexData(int32_t count) {
    vertexData_ = static_cast<vxV2F_C4B_T2F*>(std::calloc(static_cast<size_t>(count), sizeof(vxV2F_C4B_T2F)));
    VXAssert(vertexData_ != nullptr, "VXProgressTimer. Not enough memory");
    if (!vertexData_) return false;
    vertexDataCount_ = count;
    // setVertex leaves colours alone, so a new block gets them here, once the count that
    // updateColor loops over is set.
    updateColor();
    return true;
}

void VXProgressTimer::updateProgress() {
    if (isBar(type_)) {
        updateBar();
    } else if (isRadial(type_)) {
        updateRadial();
    }
}

vxVertex2F VXProgressTimer::vertexFromTexCoord(CGPoint texCoord) {
    vxVertex2F v;
    VXTexture2D* texture = sprite_ ? sprite_->texture() : nullptr;
    if (!texture) return v;
    const CGSize size = texture->contentSizeInPixels();
    // Dividing by maxS or maxT turns a texture coordinate into a share of the image. With an image
    // 100 pixels wide and maxS 0.8, u = 0.4 gives x = 50. The vertical share is subtracted from 1
    // because v runs downward and y upward.
    v.x = (size.width * texCoord.x) / texture->maxS();
    v.y = size.height * (1.0f - texCoord.y / texture->maxT());
    return v;
}

CGPoint VXProgressTimer::boundaryTexCoord(int8_t index) {
    if (index < 0 || index > 3) return CGPointZero;
    const int i = index;
    int xBit = 0, yBit = 0;
    if (type_ == VXProgressRadialCCW) {
        xBit = 7 - 2 * i;
        yBit = 6 - 2 * i;
    } else if (type_ == VXProgressRadialCW) {
        xBit = 2 * i + 1;
        yBit = 2 * i;
    } else {
        return CGPointZero;
    }
    // Counter-clockwise the byte yields (0,0), (0,1), (1,1), (1,0): top left, bottom left, bottom
    // right, top right. Clockwise it yields the same corners in reverse, starting at the top
    // right.
    return CGPointMake(static_cast<float>((kProgressTextureCoords >> xBit) & 1),
                       static_cast<float>((kProgressTextureCoords >> yBit) & 1));
}

void VXProgressTimer::updateColor() {
    if (!vertexData_ || !sprite_) return;
    const vxColor3B c = sprite_->color();
    const uint8_t opacity = sprite_->opacity();
    VXTexture2D* texture = sprite_->texture();
    const vxColor3B rgb = texture && texture->hasPremultipliedAlpha() ? vxc3Premultiplied(c, opacity) : c;
    const vxColor4B color = vxc4(rgb.r, rgb.g, rgb.b, opacity);
    for (int32_t i = 0; i < vertexDataCount_; ++i) vertexData_[i].colors = color;
}

CGPoint VXProgressTimer::flipped(CGPoint texCoord, CGPoint tMax) const {
    // The mirror axis is the middle of the image, not of the texture: with maxS 0.75, u = 0.25
    // becomes 0.5.
    if (sprite_ && sprite_->flipX()) texCoord.x = tMax.x - texCoord.x;
    if (sprite_ && sprite_->flipY()) texCoord.y = tMax.y - texCoord.y;
    return texCoord;
}

void VXProgressTimer::setVertex(int32_t i, CGPoint texCoord, CGPoint tMax) {
    // The position comes from the unflipped point: a flip mirrors the image
    // inside an unchanged shape.
    vertexData_[i].vertices = vertexFromTexCoord(texCoord);
    const CGPoint t = flipped(texCoord, tMax);
    vertexData_[i].texCoords.u = t.x;
    vertexData_[i].texCoords.v = t.y;
}

// The texture corner the image reaches, (maxS, maxT); (0, 0) without one.
static CGPoint textureMaxOf(VXSprite* sprite) {
    VXTexture2D* texture = sprite ? sprite->texture() : nullptr;
    return texture ? CGPointMake(texture->maxS(), texture->maxT()) : CGPointZero;
}

void VXProgressTimer::updateRadial() {
    const CGPoint tMax = textureMaxOf(sprite_.get());
    const CGPoint midpoint = vxpCompMult(anchorPoint_, tMax);
    const float alpha = percentage_ / 100.0f;

    // In texture space (v down) a positive angle turns clockwise on screen.
    const float angle = kTwoPi * (type_ == VXProgressRadialCW ? alpha : 1.0f - alpha);
    const CGPoint topMid = CGPointMake(midpoint.x, 0.0f);
    const CGPoint percentagePt = vxpRotateByAngle(topMid, midpoint, angle);

    int index = 0;
    CGPoint hit = topMid;
    // Both ends of the range point at 12 o'clock, where the two halves of the top edge meet at
    // equal t. The search would pick index 0 for both, so a full timer would collapse to nothing.
    // Index 0 leaves a fan without area; index 4 takes in all four corners and closes at 12
    // o'clock.
    if (alpha == 0.0f) {
        index = 0;
    } else if (alpha == 1.0f) {
        index = 4;
    } else {
        float minT = FLT_MAX;
        for (int i = 0; i <= 4; ++i) {
            // Edge i runs between corner i and the one before it, so hitting it means corners 0 to
            // i - 1 have been passed. Clockwise at 25 percent with a centred anchor, the ray meets
            // the right edge, i = 1, and the fan is centre, 12 o'clock, top right corner, hit
            // point.
            const int previous = (i + 3) % 4;
            CGPoint edgeA = vxpCompMult(boundaryTexCoord(static_cast<int8_t>(i % 4)), tMax);
            CGPoint edgeB = vxpCompMult(boundaryTexCoord(static_cast<int8_t>(previous)), tMax);
            // The top edge is split at 12 o'clock: its first half is tested
            // at the start of the sweep, its second half at the end.
            if (i == 0) {
                edgeB = vxpLerp(edgeA, edgeB, 0.5f);
            } else if (i == 4) {
                edgeA = vxpLerp(edgeA, edgeB, 0.5f);
            }
            float s = 0.0f, t = 0.0f;
            if (!vxpLineIntersect(edgeA, edgeB, midpoint, percentagePt, &s, &t)) continue;
            // Whole edges need no such test, since the nearest crossing ahead wins, but both top
            // halves lie on one line and s alone tells which half was hit.
            if ((i == 0 || i == 4) && !(s >= 0.0f && s <= 1.0f)) continue;
            // Equal t keeps the earlier edge.
            if (t >= 0.0f && t < minT) {
                minT = t;
                index = i;
            }
        }
        hit = vxpAdd(midpoint, vxpMult(vxpSub(percentagePt, midpoint), minT));
    }

    // Centre, 12 o'clock, the corners passed, the hit point.
    const int32_t count = index + 3;
    bool sameCount = true;
    if (vertexDataCount_ != count) {
        sameCount = false;
        freeVertexData();
    }
    // A count is at least 3, so a dropped block, whose count is 0, has always failed the
    // comparison above and gets its fixed records below.
    if (!vertexData_ && !allocVertexData(count)) return;

    if (!sameCount) {
        setVertex(0, midpoint, tMax);
        setVertex(1, topMid, tMax);
        for (int i = 0; i < index; ++i) {
            setVertex(i + 2, vxpCompMult(boundaryTexCoord(static_cast<int8_t>(i)), tMax), tMax);
        }
    }
    setVertex(vertexDataCount_ - 1, hit, tMax);
}

void VXProgressTimer::updateBar() {
    const CGPoint tMax = textureMaxOf(sprite_.get());
    const float alpha = percentage_ / 100.0f;

    // Records of the strip: the pair on the anchored edge is written once,
    // the pair on the moving edge at every update.
    struct Pair {
        int32_t first, second;
        CGPoint a, b;
    };
    Pair fixed{}, moving{};
    switch (type_) {
        case VXProgressBarLR:
            fixed = {0, 1, CGPointMake(0.0f, 0.0f), CGPointMake(0.0f, tMax.y)};
            // With maxS 0.8 at 25 percent the moving edge lies at u = 0.2; for the bar from the
            // right it lies at 0.6. The record numbers keep the strip in zigzag order, so its two
            // triangles fill the rectangle.
            moving = {3, 2, CGPointMake(tMax.x * alpha, tMax.y), CGPointMake(tMax.x * alpha, 0.0f)};
            break;
        case VXProgressBarRL:
            fixed = {2, 3, CGPointMake(tMax.x, tMax.y), CGPointMake(tMax.x, 0.0f)};
            moving = {1, 0, CGPointMake(tMax.x * (1.0f - alpha), 0.0f), CGPointMake(tMax.x * (1.0f - alpha), tMax.y)};
            break;
        case VXProgressBarBT:
            fixed = {1, 3, CGPointMake(0.0f, tMax.y), CGPointMake(tMax.x, tMax.y)};
            // The bottom of the image is at v = maxT, so growing upward means a shrinking v.
            moving = {0, 2, CGPointMake(0.0f, tMax.y * (1.0f - alpha)), CGPointMake(tMax.x, tMax.y * (1.0f - alpha))};
            break;
        case VXProgressBarTB:
            fixed = {0, 2, CGPointMake(0.0f, 0.0f), CGPointMake(tMax.x, 0.0f)};
            moving = {1, 3, CGPointMake(0.0f, tMax.y * alpha), CGPointMake(tMax.x, tMax.y * alpha)};
            break;
        default: return;
    }

    // An existing block was built for this same bar type, because setType frees it on a change, so
    // its anchored pair still holds.
    if (!vertexData_) {
        if (!allocVertexData(4)) return;
        setVertex(fixed.first, fixed.a, tMax);
        setVertex(fixed.second, fixed.b, tMax);
    }
    setVertex(moving.first, moving.a, tMax);
    setVertex(moving.second, moving.b, tMax);
}

// ---------------------------------------------------------------------------
// Drawing

void VXProgressTimer::draw() {
    VXNode::draw();
    if (!vertexData_ || !sprite_) return;

    GLenum mode;
    if (isRadial(type_)) {
        mode = GL_TRIANGLE_FAN;
    } else if (isBar(type_)) {
        mode = GL_TRIANGLE_STRIP;
    } else {
        return;
    }

    const vxBlendFunc blend = sprite_->blendFunc();
    // Premultiplied blending is taken as the state in force. It is changed only for a sprite that
    // differs, and put back after drawing for whatever draws next.
    const bool newBlend = blend.src != GL_ONE || blend.dst != GL_ONE_MINUS_SRC_ALPHA;
    if (newBlend) glBlendFunc(blend.src, blend.dst);

    VXTexture2D* texture = sprite_->texture();
    glBindTexture(GL_TEXTURE_2D, texture ? texture->name() : 0u);

    // These are addresses in client memory, so no GL array buffer may be bound, or GL would read
    // them as offsets. The vertex, texture coordinate and colour arrays must already be enabled.
    const char* base = reinterpret_cast<const char*>(vertexData_);
    constexpr GLsizei stride = sizeof(vxV2F_C4B_T2F);
    glVertexPointer(2, GL_FLOAT, stride, base + offsetof(vxV2F_C4B_T2F, vertices));
    glTexCoordPointer(2, GL_FLOAT, stride, base + offsetof(vxV2F_C4B_T2F, texCoords));
    glColorPointer(4, GL_UNSIGNED_BYTE, stride, base + offsetof(vxV2F_C4B_T2F, colors));
    glDrawArrays(mode, 0, vertexDataCount_);

    if (newBlend) glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}
