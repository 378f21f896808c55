// The system-font label: a sprite showing a texture of its rendered text.
#include "VXLabelTTF.h"

#include "Support/vxMacros.h"

// A call with every setting goes to the initialiser of the same shape. The label is autoreleased,
// so a caller that wants to keep it must retain it or add it to a parent.
VXLabelTTF* VXLabelTTF::labelWithString(const std::string& string, CGSize dimensions, VXTextAlignment alignment,
                                        VXLineBreakMode lineBreakMode, const std::string& fontName, float fontSize) {
    return vxNewAutoreleased<VXLabelTTF>([&](VXLabelTTF* l) {
        return l->initWithString(string, dimensions, alignment, lineBreakMode, fontName, fontSize);
    });
}

VXLabelTTF* VXLabelTTF::labelWithString(const std::string& string, CGSize dimensions, VXTextAlignment alignment,
                                        const std::string& fontName, float fontSize) {
    return vxNewAutoreleased<VXLabelTTF>(
        [&](VXLabelTTF* l) { return l->initWithString(string, dimensions, alignment, fontName, fontSize); });
}

VXLabelTTF* VXLabelTTF::labelWithString(const std::string& string, const std::string& fontName, float fontSize) {
    return vxNewAutoreleased<VXLabelTTF>([&](VXLabelTTF* l) { return l->initWithString(string, fontName, fontSize); });
}

bool VXLabelTTF::init() {
    VXAssert(false, "VXLabelTTF: Init not supported. Use initWithString");
    return false;
}

// Stores the settings and then renders. A texture that can't be made does not fail the
// initialiser: setString reports nothing back, so the caller gets a label that shows nothing
// rather than null.
bool VXLabelTTF::initWithString(const std::string& string, CGSize dimensions, VXTextAlignment alignment,
                                VXLineBreakMode lineBreakMode, const std::string& fontName, float fontSize) {
    // The base initialiser is named outright, since this class's own init() refuses and returns
    // false.
    if (!VXSprite::init()) return false;
    // Points become pixels here: at a scale factor of 2, a 100 x 50 box is stored as 200 x 100.
    dimensions_ = CGSizeMake(dimensions.width * __vxContentScaleFactor, dimensions.height * __vxContentScaleFactor);
    alignment_ = alignment;
    fontName_ = fontName;
    fontSize_ = fontSize * __vxContentScaleFactor;
    lineBreakMode_ = lineBreakMode;
    // Must come last, because the rendering reads the box, alignment, break mode and font from the
    // fields set above.
    setString(string);
    return true;
}

bool VXLabelTTF::initWithString(const std::string& string, CGSize dimensions, VXTextAlignment alignment,
                                const std::string& fontName, float fontSize) {
    return initWithString(string, dimensions, alignment, VXLineBreakModeWordWrap, fontName, fontSize);
}

bool VXLabelTTF::initWithString(const std::string& string, const std::string& fontName, float fontSize) {
    if (!VXSprite::init()) return false;
    // The zero box is what makes setString choose the rendering without a box; alignment and break
    // mode keep their defaults and are not used there.
    dimensions_ = CGSizeZero;
    fontName_ = fontName;
    fontSize_ = fontSize * __vxContentScaleFactor;
    setString(string);
    return true;
}

void VXLabelTTF::setString(const std::string& string) {
    string_ = string;

    // The label owns one reference to the new texture, or has null when rendering failed.
    VXTexture2D* tex = vxNewInitialized<VXTexture2D>([this](VXTexture2D* t) {
        // Both sides must be zero for the unboxed form; a box of 200 x 0 still goes through the
        // boxed one.
        if (dimensions_.width == 0.0f && dimensions_.height == 0.0f)
            return t->initWithString(string_, fontName_, fontSize_);
        return t->initWithString(string_, dimensions_, alignment_, lineBreakMode_, fontName_, fontSize_);
    });

    // The sprite holds the texture; the label's own reference goes.
    setTexture(tex);
    // Without a texture the rectangle stays empty, so no part of the previous text's area is kept.
    CGRect rect = CGRectZero;
    if (tex) {
        rect.size = tex->contentSize();
        tex->release();
    }
    setTextureRect(rect);
}

std::string VXLabelTTF::description() const {
    // The size printed is the stored one in pixels: a 12 point font at a scale factor of 2 prints
    // 24.0.
    return vxFormat("<%@ = %08X | FontSize = %.1f>", className(), vxAddr(this), fontSize_);
}
