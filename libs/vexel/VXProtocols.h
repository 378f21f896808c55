// The interfaces that actions, menus and transitions use on any node that
// offers them. Conformance is tested with dynamic_cast.
#pragma once

#include <string>

#include "vxTypes.h"

class VXTexture2D;

// Colour and opacity. The optional pair says whether the adopter multiplies
// its red, green and blue by the opacity when it makes its vertex colours.
class VXRGBAProtocol {
public:
    virtual ~VXRGBAProtocol() = default;
    virtual void setColor(vxColor3B color) = 0;
    virtual vxColor3B color() = 0;
    virtual uint8_t opacity() = 0;
    virtual void setOpacity(uint8_t opacity) = 0;
    // Optional: adopters that do not implement them never modify RGB.
    virtual void setOpacityModifyRGB(bool modify) { (void)modify; }
    virtual bool doesOpacityModifyRGB() { return false; }
};

// The blend function.
class VXBlendProtocol {
public:
    virtual ~VXBlendProtocol() = default;
    virtual void setBlendFunc(vxBlendFunc blendFunc) = 0;
    virtual vxBlendFunc blendFunc() = 0;
};

// A texture and its blend function.
class VXTextureProtocol : public VXBlendProtocol {
public:
    virtual VXTexture2D* texture() = 0;
    virtual void setTexture(VXTexture2D* texture) = 0;
};

// The text of a label. setCString is optional.
class VXLabelProtocol {
public:
    virtual ~VXLabelProtocol() = default;
    virtual void setString(const std::string& text) = 0;
    virtual std::string string() = 0;
    virtual void setCString(const char* text) { setString(text ? std::string(text) : std::string()); }
};
