// VXLabelTTF: a string rendered with a named font (a font of the system, or
// a font file the application ships) and shown as a sprite. Every change of
// the text renders the whole string into a new alpha-only texture; it suits
// text that changes rarely.
#pragma once

#include <string>

#include "Support/CGGeometry.h"
#include "VXProtocols.h"
#include "VXSprite.h"
#include "VXTexture2D.h"

class VXLabelTTF : public VXSprite, public VXLabelProtocol {
public:
    VXLabelTTF() = default;

    // New autoreleased labels through the matching initialiser (null when it
    // fails).
    static VXLabelTTF* labelWithString(const std::string& string, CGSize dimensions, VXTextAlignment alignment,
                                       VXLineBreakMode lineBreakMode, const std::string& fontName, float fontSize);
    static VXLabelTTF* labelWithString(const std::string& string, CGSize dimensions, VXTextAlignment alignment,
                                       const std::string& fontName, float fontSize);
    static VXLabelTTF* labelWithString(const std::string& string, const std::string& fontName, float fontSize);

    // Text laid out in a box (points; stored in pixels) with an alignment
    // and a line-break mode, in the font at the size (points; stored in
    // pixels).
    virtual bool initWithString(const std::string& string, CGSize dimensions, VXTextAlignment alignment,
                                VXLineBreakMode lineBreakMode, const std::string& fontName, float fontSize);
    // Word wrap.
    virtual bool initWithString(const std::string& string, CGSize dimensions, VXTextAlignment alignment,
                                const std::string& fontName, float fontSize);
    // One line exactly as wide as the text.
    virtual bool initWithString(const std::string& string, const std::string& fontName, float fontSize);
    // Refused: "VXLabelTTF: Init not supported. Use initWithString".
    bool init() override;

    // Renders the text into a new texture and shows all of it. A font that
    // can't be found shows nothing (the texture's log line says why).
    void setString(const std::string& string) override;
    std::string string() override { return string_; }

    // Pixels.
    CGSize dimensions() const { return dimensions_; }
    VXTextAlignment alignment() const { return alignment_; }
    const std::string& fontName() const { return fontName_; }
    // Pixels.
    float fontSize() const { return fontSize_; }
    VXLineBreakMode lineBreakMode() const { return lineBreakMode_; }

    // "<VXLabelTTF = 0x... | FontSize = 24.0>".
    std::string description() const override;

protected:
    ~VXLabelTTF() override = default;

    CGSize dimensions_;
    VXTextAlignment alignment_ = VXTextAlignmentLeft;
    std::string fontName_;
    float fontSize_ = 0.0f;
    VXLineBreakMode lineBreakMode_ = VXLineBreakModeWordWrap;
    std::string string_;
};
