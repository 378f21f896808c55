// Menu items: the touchable buttons of the engine. A menu (VXMenu) selects an
// item when a finger comes down on it, unselects it when the finger leaves
// or lifts, and activates it when the finger lifts on it; activation calls
// back into the application. The base item keeps its enabled and selected
// flags and its callback and computes its touch rectangle; the subclasses
// give it a look:
//  - VXMenuItemLabel shows a label node, zooms while selected, greys while
//    disabled; VXMenuItemAtlasFont and VXMenuItemFont build their own
//    character-map or system-font label from a string;
//  - VXMenuItemSprite shows one of three nodes (normal, selected, disabled);
//    VXMenuItemImage loads the three from image files;
//  - VXMenuItemToggle shows one of a list of items and steps to the next on
//    every activation, before calling back.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "Support/CGGeometry.h"
#include "Support/vxArray.h"
#include "VXNode.h"
#include "Support/vxObject.h"
#include "VXProtocols.h"
#include "vxTypes.h"

// The tag under which a toggle holds its shown sub-item as a child.
constexpr int32_t kCurrentItem = static_cast<int32_t>(0xE1E15001u);
// The tag of a label item's selection zoom.
constexpr int32_t kZoomActionTag = static_cast<int32_t>(0xE1E15002u);

// The font items' class-wide defaults at start. The name is the one the
// engine has always used; on Linux the resources' fonts.conf binds it to a
// free font (Comic Neue Bold).
constexpr const char* VXMenuItemFontDefaultName = "Marker Felt";
constexpr uint32_t VXMenuItemFontDefaultSize = 32;

// The operation an item calls back on its target: one without arguments,
// or one that receives the item (vxSEL(Class, method) of either shape).
class VXMenuSelector {
public:
    VXMenuSelector() = default;
    VXMenuSelector(std::nullptr_t) {}
    VXMenuSelector(VXSelVoid selector) : noArgument_(selector) {}
    VXMenuSelector(VXSelSender selector) : withSender_(selector) {}

    explicit operator bool() const { return static_cast<bool>(noArgument_) || static_cast<bool>(withSender_); }
    // 0 or 1 (for an operation of either shape).
    int argumentCount() const { return withSender_ ? 1 : 0; }
    bool isImplementedBy(const VXObject* target) const {
        return withSender_ ? withSender_.isImplementedBy(target) : noArgument_.isImplementedBy(target);
    }
    std::string name() const { return withSender_ ? withSender_.name() : noArgument_.name(); }
    const VXSelVoid& noArgument() const { return noArgument_; }
    const VXSelSender& withSender() const { return withSender_; }

private:
    VXSelVoid noArgument_;
    VXSelSender withSender_;
};

// A prepared call: a target (not owned), one of its operations and, for an
// operation with one argument, that argument (the item, not owned).
class VXMenuInvocation {
public:
    VXMenuInvocation(VXObject* target, VXMenuSelector selector) : target_(target), selector_(selector) {}
    void setArgument(VXObject* argument) { argument_ = argument; }
    // Calls the operation on the target, holding both for the call.
    void invoke() const;
    VXObject* target() const { return target_; }
    const VXMenuSelector& selector() const { return selector_; }
    VXObject* argument() const { return argument_; }

private:
    VXObject* target_ = nullptr;
    VXMenuSelector selector_;
    VXObject* argument_ = nullptr;
};

// A closure called with the item.
using VXMenuItemBlock = std::function<void(VXObject* sender)>;

class VXMenuItem : public VXNode {
public:
    VXMenuItem() = default;

    // New autoreleased items.
    static VXMenuItem* itemWithTarget(VXObject* target, VXMenuSelector selector);
    static VXMenuItem* itemWithBlock(VXMenuItemBlock block);
    // Plain creation is refused, as init() is.
    static VXMenuItem* node();

    // Refused: "MenuItemInit: Init not supported."
    bool init() override;
    // The designated initialiser: the node's init, anchor (0.5, 0.5), the
    // call prepared when the target has the operation, enabled, unselected.
    virtual bool initWithTarget(VXObject* target, VXMenuSelector selector);
    // A copy of the closure, called with the item.
    virtual bool initWithBlock(VXMenuItemBlock block);

    virtual void selected();
    virtual void unselected();
    // Performs the callback when enabled.
    virtual void activate();
    virtual void setIsEnabled(bool enabled);
    bool isEnabled() const { return isEnabled_; }
    bool isSelected() const { return isSelected_; }

    // The item's rectangle in its parent's space, in points: position less
    // the anchor's share of the content size, and the content size. Scale,
    // rotation and skew do not enter.
    CGRect rect();

    // The prepared call, or null.
    const VXMenuInvocation* invocation() const { return invocation_.get(); }
    VXCallbackBlock* block() const { return block_.get(); }

protected:
    ~VXMenuItem() override = default;

    // Keeps a copy of the closure, to be the target of the block forms.
    void copyBlock(VXMenuItemBlock block);
    static VXSelSender blockSelector() { return vxSEL(VXObject, vxCallbackBlockWithSender); }

    std::unique_ptr<VXMenuInvocation> invocation_;
    VXRef<VXCallbackBlock> block_;
    bool isEnabled_ = false;
    bool isSelected_ = false;
};

// ---------------------------------------------------------------------------
// An item showing a label node (one that adopts VXLabelProtocol and
// VXRGBAProtocol).
class VXMenuItemLabel : public VXMenuItem, public VXRGBAProtocol {
public:
    VXMenuItemLabel() = default;

    static VXMenuItemLabel* itemWithLabel(VXNode* label, VXObject* target, VXMenuSelector selector);
    static VXMenuItemLabel* itemWithLabel(VXNode* label);
    static VXMenuItemLabel* itemWithLabel(VXNode* label, VXMenuItemBlock block);

    using VXMenuItem::initWithBlock;
    using VXMenuItem::initWithTarget;
    virtual bool initWithLabel(VXNode* label, VXObject* target, VXMenuSelector selector);
    virtual bool initWithLabel(VXNode* label, VXMenuItemBlock block);

    VXNode* label() const { return label_; }
    // The new label replaces the old child (removed with clean-up), anchored
    // at (0, 0); the item takes its content size.
    void setLabel(VXNode* label);
    // Passed to the label; the item's content size follows the label's.
    void setString(const std::string& string);

    vxColor3B disabledColor() const { return disabledColor_; }
    // Stored only: it reaches the label at the next disabling.
    void setDisabledColor(vxColor3B color) { disabledColor_ = color; }

    // Straight through to the label.
    uint8_t opacity() override;
    void setOpacity(uint8_t opacity) override;
    vxColor3B color() override;
    void setColor(vxColor3B color) override;

    // Zooms to 1.2 times the scale it had (over 0.1 s); nothing while
    // disabled.
    void selected() override;
    // Zooms back; nothing while disabled.
    void unselected() override;
    // Back to the original scale at once, then the callback; nothing while
    // disabled.
    void activate() override;
    // Greys the label while disabled and gives it back its colour on
    // enabling.
    void setIsEnabled(bool enabled) override;

    float originalScale() const { return originalScale_; }

protected:
    ~VXMenuItemLabel() override = default;

    VXRGBAProtocol* labelColors() const;

    VXNode* label_ = nullptr;  // a child: owned as a child only
    vxColor3B colorBackup;
    vxColor3B disabledColor_;
    float originalScale_ = 1.0f;
};

// A label item over a character-map label made from its arguments.
class VXMenuItemAtlasFont : public VXMenuItemLabel {
public:
    VXMenuItemAtlasFont() = default;

    static VXMenuItemAtlasFont* itemFromString(const std::string& value, const std::string& charMapFile,
                                               int32_t itemWidth, int32_t itemHeight, int8_t startCharMap);
    static VXMenuItemAtlasFont* itemFromString(const std::string& value, const std::string& charMapFile,
                                               int32_t itemWidth, int32_t itemHeight, int8_t startCharMap,
                                               VXObject* target, VXMenuSelector selector);
    static VXMenuItemAtlasFont* itemFromString(const std::string& value, const std::string& charMapFile,
                                               int32_t itemWidth, int32_t itemHeight, int8_t startCharMap,
                                               VXMenuItemBlock block);

    // Fails "value length must be greater than 0" for an empty string;
    // false when the map can't be used.
    virtual bool initFromString(const std::string& value, const std::string& charMapFile, int32_t itemWidth,
                                int32_t itemHeight, int8_t startCharMap, VXObject* target, VXMenuSelector selector);
    virtual bool initFromString(const std::string& value, const std::string& charMapFile, int32_t itemWidth,
                                int32_t itemHeight, int8_t startCharMap, VXMenuItemBlock block);

protected:
    ~VXMenuItemAtlasFont() override = default;
};

// A label item over a system-font label in the class-wide default font.
class VXMenuItemFont : public VXMenuItemLabel {
public:
    VXMenuItemFont() = default;

    static VXMenuItemFont* itemFromString(const std::string& value, VXObject* target, VXMenuSelector selector);
    static VXMenuItemFont* itemFromString(const std::string& value);
    static VXMenuItemFont* itemFromString(const std::string& value, VXMenuItemBlock block);

    // ---- The class-wide defaults new items copy (points, font name).
    static void setDefaultFontSize(uint32_t size);
    static uint32_t defaultFontSize();
    static void setDefaultFontName(const std::string& name);
    static const std::string& defaultFontName();

    // Fails "Value length must be greater than 0" for an empty string.
    virtual bool initFromString(const std::string& value, VXObject* target, VXMenuSelector selector);
    virtual bool initFromString(const std::string& value, VXMenuItemBlock block);

    // Each setter makes the label again.
    void setFontSize(uint32_t size);
    uint32_t fontSize() const { return fontSize_; }
    void setFontName(const std::string& name);
    const std::string& fontName() const { return fontName_; }

    // A new label of the current one's string in the item's font and size.
    void recreateLabel();

protected:
    ~VXMenuItemFont() override = default;

    uint32_t fontSize_ = 0;
    std::string fontName_;
};

// ---------------------------------------------------------------------------
// An item showing one of three nodes (each adopting VXRGBAProtocol; the
// selected and disabled ones may be absent) according to its state.
class VXMenuItemSprite : public VXMenuItem, public VXRGBAProtocol {
public:
    VXMenuItemSprite() = default;

    static VXMenuItemSprite* itemFromNormalSprite(VXNode* normalSprite, VXNode* selectedSprite);
    static VXMenuItemSprite* itemFromNormalSprite(VXNode* normalSprite, VXNode* selectedSprite, VXObject* target,
                                                  VXMenuSelector selector);
    static VXMenuItemSprite* itemFromNormalSprite(VXNode* normalSprite, VXNode* selectedSprite,
                                                  VXNode* disabledSprite, VXObject* target, VXMenuSelector selector);
    static VXMenuItemSprite* itemFromNormalSprite(VXNode* normalSprite, VXNode* selectedSprite,
                                                  VXMenuItemBlock block);
    static VXMenuItemSprite* itemFromNormalSprite(VXNode* normalSprite, VXNode* selectedSprite,
                                                  VXNode* disabledSprite, VXMenuItemBlock block);

    using VXMenuItem::initWithBlock;
    using VXMenuItem::initWithTarget;
    // The three nodes in this order; the item takes the normal node's
    // content size.
    virtual bool initFromNormalSprite(VXNode* normalSprite, VXNode* selectedSprite, VXNode* disabledSprite,
                                      VXObject* target, VXMenuSelector selector);
    virtual bool initFromNormalSprite(VXNode* normalSprite, VXNode* selectedSprite, VXNode* disabledSprite,
                                      VXMenuItemBlock block);

    VXNode* normalImage() const { return normalImage_; }
    VXNode* selectedImage() const { return selectedImage_; }
    VXNode* disabledImage() const { return disabledImage_; }
    // Each replaces the old child (removed with clean-up), anchored at
    // (0, 0); the normal node is shown, the others hidden. The content size
    // stays.
    void setNormalImage(VXNode* image);
    void setSelectedImage(VXNode* image);
    void setDisabledImage(VXNode* image);

    // To each node present; read from the normal node.
    uint8_t opacity() override;
    void setOpacity(uint8_t opacity) override;
    vxColor3B color() override;
    void setColor(vxColor3B color) override;

    void selected() override;
    void unselected() override;
    void setIsEnabled(bool enabled) override;

protected:
    ~VXMenuItemSprite() override = default;

    // Shows or hides the node when it is present.
    static void show(VXNode* node, bool visible);
    void replaceImage(VXNode*& field, VXNode* image, bool visible);

    VXNode* normalImage_ = nullptr;  // children: owned as children only
    VXNode* selectedImage_ = nullptr;
    VXNode* disabledImage_ = nullptr;
};

// A sprite item whose nodes are sprites of image files (an empty name gives
// no node, except for the normal one).
class VXMenuItemImage : public VXMenuItemSprite {
public:
    VXMenuItemImage() = default;

    static VXMenuItemImage* itemFromNormalImage(const std::string& normalImage, const std::string& selectedImage);
    static VXMenuItemImage* itemFromNormalImage(const std::string& normalImage, const std::string& selectedImage,
                                                VXObject* target, VXMenuSelector selector);
    static VXMenuItemImage* itemFromNormalImage(const std::string& normalImage, const std::string& selectedImage,
                                                const std::string& disabledImage);
    static VXMenuItemImage* itemFromNormalImage(const std::string& normalImage, const std::string& selectedImage,
                                                const std::string& disabledImage, VXObject* target,
                                                VXMenuSelector selector);
    static VXMenuItemImage* itemFromNormalImage(const std::string& normalImage, const std::string& selectedImage,
                                                VXMenuItemBlock block);
    static VXMenuItemImage* itemFromNormalImage(const std::string& normalImage, const std::string& selectedImage,
                                                const std::string& disabledImage, VXMenuItemBlock block);

    virtual bool initFromNormalImage(const std::string& normalImage, const std::string& selectedImage,
                                     const std::string& disabledImage, VXObject* target, VXMenuSelector selector);
    virtual bool initFromNormalImage(const std::string& normalImage, const std::string& selectedImage,
                                     const std::string& disabledImage, VXMenuItemBlock block);

protected:
    ~VXMenuItemImage() override = default;
};

// ---------------------------------------------------------------------------
// An item that shows one of its sub-items and steps to the next on every
// activation, before calling back.
class VXMenuItemToggle : public VXMenuItem, public VXRGBAProtocol {
public:
    VXMenuItemToggle() = default;

    // The items up to the first null.
    static VXMenuItemToggle* itemWithTarget(VXObject* target, VXMenuSelector selector,
                                            std::initializer_list<VXMenuItem*> items);
    static VXMenuItemToggle* itemWithBlock(VXMenuItemBlock block, std::initializer_list<VXMenuItem*> items);

    using VXMenuItem::initWithBlock;
    using VXMenuItem::initWithTarget;
    // The sub-items (up to the first null), the first one shown.
    virtual bool initWithTarget(VXObject* target, VXMenuSelector selector, const std::vector<VXMenuItem*>& items);
    virtual bool initWithBlock(VXMenuItemBlock block, const std::vector<VXMenuItem*>& items);

    uint32_t selectedIndex() const { return selectedIndex_; }
    // Shows sub-item i in place of the shown one. The current index, and an
    // index that is not below the number of sub-items, change nothing.
    void setSelectedIndex(uint32_t index);
    // The shown sub-item, or null.
    VXMenuItem* selectedItem();
    VXArray* subItems() const { return subItems_.get(); }
    // Keeps the new array; neither the index nor the shown child changes.
    void setSubItems(VXArray* items) { subItems_ = items; }

    // Stored and passed to every sub-item that has colour.
    uint8_t opacity() override { return opacity_; }
    void setOpacity(uint8_t opacity) override;
    vxColor3B color() override { return color_; }
    void setColor(vxColor3B color) override;

    // The next sub-item, then the callback; nothing while disabled or
    // without sub-items.
    void activate() override;
    void selected() override;
    void unselected() override;
    // Also on every sub-item, shown or not.
    void setIsEnabled(bool enabled) override;

protected:
    ~VXMenuItemToggle() override = default;

    uint32_t selectedIndex_ = 0;
    VXRef<VXArray> subItems_;
    uint8_t opacity_ = 0;
    vxColor3B color_;
};
