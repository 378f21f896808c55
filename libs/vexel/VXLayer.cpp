/*
 * Turns each layer's touch and accelerometer switches into registrations as the layer enters and
 * leaves the running scene, and builds coloured, gradient and switching layers on top of that. The
 * colour layers keep four corners and four corner colours in step with their size and colour;
 * setters refill these arrays through the virtual updateColor, and draw hands them to OpenGL.
 * Initialisers reach overridden methods too, so fields those methods read must be set first. The
 * switching layer holds its layers in a list and keeps the shown one as a child, found by an index
 * that stays stable when entries are released.
 */
#include "VXLayer.h"

#include <cmath>

#include "VXDirector.h"
#include "Platforms/Linux/VXTouchDispatcher.h"
#include "GL/vxGL.h"
#include "Support/vxMacros.h"
#include "Support/vxPoint.h"

// ---------------------------------------------------------------------------
// VXLayer

VXLayer* VXLayer::node() {
    return vxNewAutoreleased<VXLayer>([](VXLayer* l) { return l->init(); });
}

bool VXLayer::init() {
    if (!VXNode::init()) return false;
    // Stored directly; setContentSize brings the anchor in pixels along.
    anchorPoint_ = CGPointMake(0.5f, 0.5f);
    // Virtual: for a colour layer this already runs VXLayerColor::setContentSize, before
    // initWithColor has set anything.
    setContentSize(VXDirector::sharedDirector()->winSize());
    setIsRelativeAnchorPoint(false);
    isTouchEnabled_ = false;
    isAccelerometerEnabled_ = false;
    return true;
}

// The delegate slot may hold a callback with a bare pointer to this layer, which must not outlive
// it. The owner is compared first so that a layer dying late does not take the slot from another
// that has since claimed it.
VXLayer::~VXLayer() {
    vxp::Accelerometer& acc = vxp::Accelerometer::shared();
    if (acc.delegateOwner() == this) acc.setDelegate(nullptr, {});
}

void VXLayer::registerWithTouchDispatcher() { VXTouchDispatcher::sharedDispatcher()->addStandardDelegate(this, 0); }

// While the layer is not running only the flag changes, and onEnter acts on it later. An unchanged
// value returns early, so enabling twice does not register twice.
void VXLayer::setIsTouchEnabled(bool enabled) {
    if (isTouchEnabled_ == enabled) return;
    isTouchEnabled_ = enabled;
    if (isRunning_) {
        if (enabled)
            registerWithTouchDispatcher();
        else
            VXTouchDispatcher::sharedDispatcher()->removeDelegate(this);
    }
}

// Replaces whatever delegate the shared accelerometer had. The callback goes through the virtual
// accelerometer method, so a subclass receives readings by overriding that alone.
void VXLayer::takeAccelerometer() {
    vxp::Accelerometer& acc = vxp::Accelerometer::shared();
    acc.setDelegate(this, [this, &acc](const vxp::Acceleration& a) { accelerometer(&acc, a); });
}

void VXLayer::setIsAccelerometerEnabled(bool enabled) {
    if (isAccelerometerEnabled_ == enabled) return;
    isAccelerometerEnabled_ = enabled;
    if (isRunning_) {
        if (enabled)
            takeAccelerometer();
        else
            vxp::Accelerometer::shared().setDelegate(nullptr, {});
    }
}

void VXLayer::onEnter() {
    // Going through the virtual method lets a layer that registers as a targeted delegate do so on
    // every entry.
    if (isTouchEnabled_) registerWithTouchDispatcher();
    VXNode::onEnter();
}

void VXLayer::onEnterTransitionDidFinish() {
    // Taken here and not in onEnter: a layer taking the slot on entry would lose it if an outgoing
    // layer with the accelerometer enabled ran its onExit afterwards.
    if (isAccelerometerEnabled_) takeAccelerometer();
    VXNode::onEnterTransitionDidFinish();
}

void VXLayer::onExit() {
    if (isTouchEnabled_) VXTouchDispatcher::sharedDispatcher()->removeDelegate(this);
    // The slot is one per application: leaving clears it for everyone.
    if (isAccelerometerEnabled_) vxp::Accelerometer::shared().setDelegate(nullptr, {});
    VXNode::onExit();
}

bool VXLayer::vxTouchBegan(VXTouch* touch, const VXTouchEvent* event) {
    (void)touch;
    (void)event;
    VXAssert(false, "Layer#vxTouchBegan override me");
    return true;
}

void VXLayer::accelerometer(vxp::Accelerometer* accelerometer, const vxp::Acceleration& acceleration) {
    (void)accelerometer;
    (void)acceleration;
}

// ---------------------------------------------------------------------------
// VXLayerColor

VXLayerColor* VXLayerColor::layerWithColor(vxColor4B color, float width, float height) {
    return vxNewAutoreleased<VXLayerColor>([&](VXLayerColor* l) { return l->initWithColor(color, width, height); });
}

VXLayerColor* VXLayerColor::layerWithColor(vxColor4B color) {
    return vxNewAutoreleased<VXLayerColor>([&](VXLayerColor* l) { return l->initWithColor(color); });
}

bool VXLayerColor::initWithColor(vxColor4B color, float width, float height) {
    if (!VXLayer::init()) return false;
    blendFunc_.src = GL_ONE;
    blendFunc_.dst = GL_ONE_MINUS_SRC_ALPHA;
    color_.r = color.r;
    color_.g = color.g;
    color_.b = color.b;
    opacity_ = color.a;
    // The layer's initialisation has already written the window's size into some corners.
    // setContentSize writes only the coordinates that depend on the size, so the zeros of corner
    // 0, the y of corner 1 and the x of corner 2 come from here.
    for (vxVertex2F& v : squareVertices_) v.x = v.y = 0.0f;
    // Needs color_ and opacity_ set; in a gradient this runs the gradient's version.
    updateColor();
    setContentSize(CGSizeMake(width, height));
    return true;
}

bool VXLayerColor::initWithColor(vxColor4B color) {
    CGSize s = VXDirector::sharedDirector()->winSize();
    return initWithColor(color, s.width, s.height);
}

// Corners are in pixels while the node keeps points: 100 x 50 at a scale factor of 2 gives (0, 0),
// (200, 0), (0, 100), (200, 100).
void VXLayerColor::setContentSize(CGSize size) {
    squareVertices_[1].x = size.width * __vxContentScaleFactor;
    squareVertices_[2].y = size.height * __vxContentScaleFactor;
    squareVertices_[3].x = size.width * __vxContentScaleFactor;
    squareVertices_[3].y = size.height * __vxContentScaleFactor;
    VXLayer::setContentSize(size);
}

void VXLayerColor::changeWidth(float width, float height) { setContentSize(CGSizeMake(width, height)); }
// The side that stays is read back in points, so it is not scaled twice.
void VXLayerColor::changeWidth(float width) { setContentSize(CGSizeMake(width, contentSize_.height)); }
void VXLayerColor::changeHeight(float height) { setContentSize(CGSizeMake(contentSize_.width, height)); }

void VXLayerColor::updateColor() {
    for (vxColor4B& c : squareColors_) {
        c.r = color_.r;
        c.g = color_.g;
        c.b = color_.b;
        c.a = opacity_;
    }
}

void VXLayerColor::setColor(vxColor3B color) {
    color_ = color;
    updateColor();
}

void VXLayerColor::setOpacity(uint8_t opacity) {
    opacity_ = opacity;
    updateColor();
}

void VXLayerColor::draw() {
    VXLayer::draw();

    // Plain coloured vertices: no texture for this one.
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisable(GL_TEXTURE_2D);

    // OpenGL reads both arrays at the glDrawArrays call, straight from the layer's memory; stride
    // 0 means the entries are tightly packed.
    glVertexPointer(2, GL_FLOAT, 0, squareVertices_);
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, squareColors_);

    bool newBlend = false;
    // A blend set by the user wins at any opacity. With the default pair, a translucent layer
    // needs source alpha because its colours are not premultiplied: white at opacity 128 over
    // black gives about 128 this way, but full white with GL_ONE.
    if (blendFunc_.src != GL_ONE || blendFunc_.dst != GL_ONE_MINUS_SRC_ALPHA) {
        newBlend = true;
        glBlendFunc(blendFunc_.src, blendFunc_.dst);
    } else if (opacity_ != 255) {
        newBlend = true;
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }

    // The strip makes two triangles, corners 0, 1, 2 and 1, 2, 3, which share the diagonal.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

    // The default pair is the state other drawing starts from, so it is put back only when it was
    // changed.
    if (newBlend) glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    // What every other drawing code expects.
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_TEXTURE_2D);
}

// ---------------------------------------------------------------------------
// VXLayerGradient

namespace {

// Toward zero, kept within a byte (NaN gives 0).
uint8_t vxByteTruncated(double v) {
    // Written as a negation so that NaN is caught: it fails every comparison, and would otherwise
    // reach the cast, which is undefined for it.
    if (!(v > 0.0)) return 0;
    if (v >= 255.0) return 255;
    return static_cast<uint8_t>(v);
}

}  // namespace

VXLayerGradient* VXLayerGradient::layerWithColor(vxColor4B start, vxColor4B end) {
    return vxNewAutoreleased<VXLayerGradient>([&](VXLayerGradient* l) { return l->initWithColor(start, end); });
}

VXLayerGradient* VXLayerGradient::layerWithColor(vxColor4B start, vxColor4B end, CGPoint v) {
    return vxNewAutoreleased<VXLayerGradient>([&](VXLayerGradient* l) { return l->initWithColor(start, end, v); });
}

bool VXLayerGradient::initWithColor(vxColor4B start, vxColor4B end) {
    return initWithColor(start, end, CGPointMake(0.0f, -1.0f));
}

bool VXLayerGradient::initWithColor(vxColor4B start, vxColor4B end, CGPoint v) {
    // Set before the colour layer's initialisation, which already calls
    // updateColor.
    endColor_.r = end.r;
    endColor_.g = end.g;
    endColor_.b = end.b;
    endOpacity_ = end.a;
    startOpacity_ = start.a;
    vector_ = v;
    compressedInterpolation_ = true;
    // The start's alpha is kept in startOpacity_ and the layer itself starts at 255. Passing the
    // alpha on as well would apply it twice: 128 would come out as 64.
    return VXLayerColor::initWithColor(vxc4(start.r, start.g, start.b, 255));
}

void VXLayerGradient::updateColor() {
    // Fills all corners with the start colour first, so the early returns below leave a complete
    // flat colour and not stale values.
    VXLayerColor::updateColor();

    float h = vxpLength(vector_);
    if (h == 0.0f) return;

    // The distance from the centre to a corner of a square reaching from -1 to 1 on both axes, the
    // square in which the corner weights are worked out.
    const double c = std::sqrt(2.0);
    CGPoint u = CGPointMake(vector_.x / h, vector_.y / h);

    // Stretched so that both colours reach the corners.
    if (compressedInterpolation_) {
        // Afterwards |u.x| + |u.y| equals c, which gives weights of exactly 0 and 1, rounding
        // aside, at the extreme corners. The vector (0, -1) becomes (0, -1.414); a diagonal such
        // as (1, 1) keeps its unit length.
        float h2 = 1.0f / (std::fabs(u.x) + std::fabs(u.y));
        u = vxpMult(u, h2 * static_cast<float>(c));
    }
    // A vector without a direction (not a number, or infinitely long)
    // leaves the flat start colour, as a zero vector does.
    if (!std::isfinite(u.x) || !std::isfinite(u.y)) return;

    float opacityf = static_cast<float>(opacity_) / 255.0f;

    const double sr = color_.r, sg = color_.g, sb = color_.b;
    // The layer's opacity scales each end before mixing: a start opacity of 200 under a layer
    // opacity of 128 gives 100.39, cut to 100.
    const double sa = vxByteTruncated(static_cast<double>(static_cast<float>(startOpacity_) * opacityf));
    const double er = endColor_.r, eg = endColor_.g, eb = endColor_.b;
    const double ea = vxByteTruncated(static_cast<double>(static_cast<float>(endOpacity_) * opacityf));

    const double ux = static_cast<double>(u.x);
    const double uy = static_cast<double>(u.y);
    // The start colour's share at each corner, in the order of squareVertices_. For (0, -1)
    // stretched, corners 0 and 1 get 0 (the end colour, at the bottom) and corners 2 and 3 get 1.
    // Unstretched they get about 0.146 and 0.854, so neither pure colour is reached.
    const double w[4] = {
        (c + ux + uy) / (2.0 * c),
        (c - ux + uy) / (2.0 * c),
        (c + ux - uy) / (2.0 * c),
        (c - ux - uy) / (2.0 * c),
    };
    for (int k = 0; k < 4; ++k) {
        // With end 100, start 200 and a share of 0.146 the channel is 114.6, stored as 114. The
        // truncation also keeps a result that rounding pushed slightly outside the range within a
        // byte.
        squareColors_[k].r = vxByteTruncated(er + (sr - er) * w[k]);
        squareColors_[k].g = vxByteTruncated(eg + (sg - eg) * w[k]);
        squareColors_[k].b = vxByteTruncated(eb + (sb - eb) * w[k]);
        squareColors_[k].a = vxByteTruncated(ea + (sa - ea) * w[k]);
    }
}

void VXLayerGradient::setEndColor(vxColor3B color) {
    endColor_ = color;
    updateColor();
}

void VXLayerGradient::setStartOpacity(uint8_t opacity) {
    startOpacity_ = opacity;
    updateColor();
}

void VXLayerGradient::setEndOpacity(uint8_t opacity) {
    endOpacity_ = opacity;
    updateColor();
}

// The length does not matter, since updateColor normalises it; a zero vector gives the flat start
// colour.
void VXLayerGradient::setVector(CGPoint v) {
    vector_ = v;
    updateColor();
}

void VXLayerGradient::setCompressedInterpolation(bool compress) {
    compressedInterpolation_ = compress;
    updateColor();
}

// ---------------------------------------------------------------------------
// VXLayerMultiplex

namespace {

// Stands in the list for a layer released by switchToAndReleaseMe.
class VXLayerMultiplexPlaceholder : public VXObject {
protected:
    ~VXLayerMultiplexPlaceholder() override = default;
};

}  // namespace

VXLayerMultiplex* VXLayerMultiplex::layerWithLayers(std::initializer_list<VXLayer*> layers) {
    return vxNewAutoreleased<VXLayerMultiplex>(
        [&](VXLayerMultiplex* l) { return l->initWithLayers(std::vector<VXLayer*>(layers)); });
}

bool VXLayerMultiplex::initWithLayers(const std::vector<VXLayer*>& layers) {
    if (!VXLayer::init()) return false;
    // The new list comes with one reference, which adopt takes over without adding another.
    layers_ = VXRef<VXArray>::adopt(vxNewInitialized<VXArray>([](VXArray* list) { return list->initWithCapacity(5); }));
    if (!layers_) return false;
    for (VXLayer* layer : layers) {
        // The list ends at the first null: layers A, null, B give one entry, A.
        if (!layer) break;
        layers_->addObject(layer);
    }
    enabledLayer_ = 0;
    // An empty list is accepted and leaves nothing shown. Otherwise enabledLayer_ names a live
    // layer from here on, which both switching methods rely on.
    if (VXLayer* first = layerAtIndex(0)) addChild(first);
    return true;
}

VXLayerMultiplex::~VXLayerMultiplex() { layers_ = nullptr; }

// Zero before initialisation too, which makes layerAtIndex return null then instead of touching a
// missing list.
uint32_t VXLayerMultiplex::layerCount() const { return layers_ ? layers_->count() : 0; }

VXLayer* VXLayerMultiplex::layerAtIndex(uint32_t n) const {
    if (n >= layerCount()) return nullptr;
    // A placeholder is not a VXLayer, so the cast turns a released entry into null.
    return dynamic_cast<VXLayer*>(layers_->objectAtIndex(n));
}

// With releasingShown, the shown index is refused as well, since its layer would be gone before it
// could be shown again.
bool VXLayerMultiplex::canSwitchTo(uint32_t n, bool releasingShown) const {
    // A released entry (or the one about to be released) has nothing to
    // show.
    return n < layerCount() && layerAtIndex(n) != nullptr && !(releasingShown && n == enabledLayer_);
}

void VXLayerMultiplex::switchTo(uint32_t n) {
    bool ok = canSwitchTo(n, false);
    VXAssert(ok, "Invalid index in MultiplexLayer switchTo message");
    if (!ok) return;

    // The list's own reference keeps the hidden layer alive, so it can be shown again later.
    // Switching to the index already shown removes that layer with cleanup and adds it back.
    removeChild(layerAtIndex(enabledLayer_), true);
    enabledLayer_ = n;
    addChild(layerAtIndex(n));
}

void VXLayerMultiplex::switchToAndReleaseMe(uint32_t n) {
    bool ok = canSwitchTo(n, true);
    VXAssert(ok, "Invalid index in MultiplexLayer switchTo message");
    if (!ok) return;

    // Must come before the list changes: once the placeholder is in, layerAtIndex no longer finds
    // the layer to remove.
    removeChild(layerAtIndex(enabledLayer_), true);
    // The list keeps its length: the entry becomes a placeholder, which
    // releases the layer.
    VXObject* placeholder = new VXLayerMultiplexPlaceholder();
    // Inserting pushes the old entry up by one, where it is then removed: with B shown, A, B, C
    // becomes A, placeholder, B, C and then A, placeholder, C. Other indices, n among them, keep
    // their meaning.
    layers_->insertObject(placeholder, enabledLayer_);
    // Gives up the reference from new, leaving the placeholder to the list.
    placeholder->release();
    layers_->removeObjectAtIndex(enabledLayer_ + 1);

    enabledLayer_ = n;
    addChild(layerAtIndex(n));
}
