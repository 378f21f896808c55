// Layers: window-sized nodes placed in scenes.
//
// VXLayer receives touches (registered with the touch dispatcher while it
// runs and its touches are enabled) and accelerometer readings (the shared
// accelerometer's delegate while it runs and the accelerometer is enabled).
// VXLayerColor fills its rectangle with a colour, VXLayerGradient with a
// colour running to another along a direction, and VXLayerMultiplex shows one
// of several layers at a time.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "Support/vxArray.h"
#include "VXNode.h"
#include "VXProtocols.h"
#include "Platforms/Linux/VXTouchDelegateProtocol.h"
#include "vxDevice.h"
#include "vxTypes.h"

class VXLayer : public VXNode, public VXStandardTouchDelegate, public VXTargetedTouchDelegate {
public:
    // A new autoreleased layer made with init().
    static VXLayer* node();

    // The node's defaults, then: anchor (0.5, 0.5), the window's size
    // (the director's winSize), no relative anchor point, touches and
    // accelerometer off.
    bool init() override;

    // Registers with the shared touch dispatcher as a multi-touch delegate at
    // priority 0. Override to register otherwise.
    virtual void registerWithTouchDispatcher();

    bool isTouchEnabled() const { return isTouchEnabled_; }
    // While running, true registers (registerWithTouchDispatcher) and false
    // removes the layer from the dispatcher at once.
    virtual void setIsTouchEnabled(bool enabled);
    bool isAccelerometerEnabled() const { return isAccelerometerEnabled_; }
    // While running, makes the layer (true) or nobody (false) the shared
    // accelerometer's delegate.
    virtual void setIsAccelerometerEnabled(bool enabled);

    // Registers touches when enabled, then the node's onEnter.
    void onEnter() override;
    // Takes the accelerometer when enabled, then the node's.
    void onEnterTransitionDidFinish() override;
    // Unregisters touches and clears the accelerometer's delegate when
    // enabled, then the node's onExit.
    void onExit() override;

    // One-touch layers override this; the base fails "Layer#vxTouchBegan
    // override me" and claims the touch.
    bool vxTouchBegan(VXTouch* touch, const VXTouchEvent* event) override;

    // The platform's acceleration callback, for layers that enable the
    // accelerometer. Does nothing here.
    virtual void accelerometer(vxp::Accelerometer* accelerometer, const vxp::Acceleration& acceleration);

protected:
    // Gives up the accelerometer's delegate slot if the layer still holds it.
    ~VXLayer() override;

    void takeAccelerometer();

    bool isTouchEnabled_ = false;
    bool isAccelerometerEnabled_ = false;
};

// A rectangle of one colour, drawn from the layer's origin over its content
// size.
class VXLayerColor : public VXLayer, public VXRGBAProtocol, public VXBlendProtocol {
public:
    static VXLayerColor* layerWithColor(vxColor4B color, float width, float height);
    // Of the window's size.
    static VXLayerColor* layerWithColor(vxColor4B color);

    // Layer initialisation, the default blend (GL_ONE,
    // GL_ONE_MINUS_SRC_ALPHA), the colour and opacity, then the size in
    // points.
    virtual bool initWithColor(vxColor4B color, float width, float height);
    // Of the window's size.
    virtual bool initWithColor(vxColor4B color);

    // Also moves the corners (in pixels).
    void setContentSize(CGSize size) override;
    void changeWidth(float width, float height);
    void changeWidth(float width);
    void changeHeight(float height);

    void setColor(vxColor3B color) override;
    vxColor3B color() override { return color_; }
    uint8_t opacity() override { return opacity_; }
    void setOpacity(uint8_t opacity) override;
    void setBlendFunc(vxBlendFunc blendFunc) override { blendFunc_ = blendFunc; }
    vxBlendFunc blendFunc() override { return blendFunc_; }

    void draw() override;

    // The corners in pixels and their colours, in triangle-strip order:
    // (0, 0), (width, 0), (0, height), (width, height).
    const vxVertex2F* squareVertices() const { return squareVertices_; }
    const vxColor4B* squareColors() const { return squareColors_; }

protected:
    // Every corner gets the colour at the opacity (not premultiplied).
    virtual void updateColor();

    uint8_t opacity_ = 0;
    vxColor3B color_;
    vxVertex2F squareVertices_[4];
    vxColor4B squareColors_[4];
    vxBlendFunc blendFunc_;
};

// A colour layer whose colour runs from the start colour (the colour layer's
// colour) to an end colour along a vector. The layer's opacity scales both
// ends.
class VXLayerGradient : public VXLayerColor {
public:
    static VXLayerGradient* layerWithColor(vxColor4B start, vxColor4B end);
    static VXLayerGradient* layerWithColor(vxColor4B start, vxColor4B end, CGPoint v);

    // Along (0, -1): the start at the top, the end at the bottom.
    virtual bool initWithColor(vxColor4B start, vxColor4B end);
    // Window-sized, layer opacity 255.
    virtual bool initWithColor(vxColor4B start, vxColor4B end, CGPoint v);
    using VXLayerColor::initWithColor;

    vxColor3B startColor() { return color_; }
    void setStartColor(vxColor3B color) { setColor(color); }
    vxColor3B endColor() const { return endColor_; }
    void setEndColor(vxColor3B color);
    uint8_t startOpacity() const { return startOpacity_; }
    void setStartOpacity(uint8_t opacity);
    uint8_t endOpacity() const { return endOpacity_; }
    void setEndOpacity(uint8_t opacity);
    CGPoint vector() const { return vector_; }
    void setVector(CGPoint v);
    bool compressedInterpolation() const { return compressedInterpolation_; }
    void setCompressedInterpolation(bool compress);

protected:
    void updateColor() override;

    vxColor3B endColor_;
    uint8_t startOpacity_ = 0;
    uint8_t endOpacity_ = 0;
    CGPoint vector_;
    bool compressedInterpolation_ = false;
};

// Shows one of its layers at a time, as its only child.
class VXLayerMultiplex : public VXLayer {
public:
    // The layers up to the first null; the first is shown.
    static VXLayerMultiplex* layerWithLayers(std::initializer_list<VXLayer*> layers);
    // Layer initialisation, the layers (retained, up to the first null), the
    // first one shown.
    virtual bool initWithLayers(const std::vector<VXLayer*>& layers);

    // Removes the shown layer with cleanup and shows the one at the index.
    // An index not below the number of layers, or of a layer released by
    // switchToAndReleaseMe, fails "Invalid index in MultiplexLayer switchTo
    // message" and changes nothing.
    void switchTo(uint32_t n);
    // The same, and the layer switched away from is released: its entry
    // becomes a placeholder and cannot be shown again.
    void switchToAndReleaseMe(uint32_t n);

    uint32_t enabledLayer() const { return enabledLayer_; }
    // The number of entries, released ones included.
    uint32_t layerCount() const;
    // The layer at an index, or null for a released entry or a bad index.
    VXLayer* layerAtIndex(uint32_t n) const;

protected:
    ~VXLayerMultiplex() override;

    bool canSwitchTo(uint32_t n, bool releasingShown) const;

    uint32_t enabledLayer_ = 0;
    VXRef<VXArray> layers_;
};
