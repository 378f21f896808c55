// Menu items: callbacks, the label item's zoom and greying, the sprite
// item's three nodes and the toggle's stepping through its sub-items.
#include "VXMenuItem.h"

#include "VXLabelAtlas.h"
#include "VXLabelTTF.h"
#include "VXMotionAction.h"
#include "VXSprite.h"

namespace {

// The nodes of a list up to its first null.
std::vector<VXMenuItem*> untilNull(std::initializer_list<VXMenuItem*> items) {
    // The toggle's factories build their vector here, since its init methods take a vector and not
    // an initializer list.
    std::vector<VXMenuItem*> v;
    for (VXMenuItem* item : items) {
        if (!item) break;
        v.push_back(item);
    }
    return v;
}

// The class-wide defaults of font items.
uint32_t& defaultSize() {
    // A static inside a function is set up on first use, so the default is ready even for code
    // that runs during static initialisation. The returned reference is also what the setter
    // assigns through.
    static uint32_t size = VXMenuItemFontDefaultSize;
    return size;
}
std::string& defaultName() {
    // The string is never deleted, so it can still be read while other statics are being destroyed
    // at exit.
    static std::string* name = new std::string(VXMenuItemFontDefaultName);
    return *name;
}

}  // namespace

// ---------------------------------------------------------------------------
// The prepared call

void VXMenuInvocation::invoke() const {
    // An invocation without a target or an operation does nothing.
    if (!target_ || !selector_) return;
    // The call may release the item or the target (a callback that removes
    // its menu): both stay alive until it returns.
    VXRef<VXObject> holdTarget(target_);
    // For an operation with one argument this is the item itself, set by initWithTarget. It may be
    // null when the operation takes none.
    VXRef<VXObject> holdArgument(argument_);
    // The argument count picks the signature of the call; calling through the wrong one would pass
    // the wrong arguments.
    if (selector_.argumentCount() == 1)
        selector_.withSender()(target_, argument_);
    else
        selector_.noArgument()(target_);
}

// ---------------------------------------------------------------------------
// VXMenuItem

VXMenuItem* VXMenuItem::itemWithTarget(VXObject* target, VXMenuSelector selector) {
    return vxNewAutoreleased<VXMenuItem>([&](VXMenuItem* i) { return i->initWithTarget(target, selector); });
}

VXMenuItem* VXMenuItem::itemWithBlock(VXMenuItemBlock block) {
    // The lambda captures block by reference and moves out of it, so it can deliver the callback
    // only once. The other block factories work the same way.
    return vxNewAutoreleased<VXMenuItem>([&](VXMenuItem* i) { return i->initWithBlock(std::move(block)); });
}

VXMenuItem* VXMenuItem::node() {
    // This goes through init(), which the base item refuses; a usable item comes from
    // initWithTarget or initWithBlock.
    return vxNewAutoreleased<VXMenuItem>([](VXMenuItem* i) { return i->init(); });
}

bool VXMenuItem::init() {
    VXAssert(false, "MenuItemInit: Init not supported.");
    return false;
}

bool VXMenuItem::initWithTarget(VXObject* target, VXMenuSelector selector) {
    if (!VXNode::init()) return false;
    // The centre anchor is what the menu's layouts and the toggle count on when they set a
    // position as the middle of an item.
    setAnchorPoint(CGPointMake(0.5f, 0.5f));

    // Clearing first means that a target which fails the test below leaves the item without a
    // call, not with an earlier one.
    invocation_.reset();
    // A target that lacks the operation gets no call (as one without a
    // target or an operation).
    if (target && selector && selector.isImplementedBy(target)) {
        invocation_ = std::make_unique<VXMenuInvocation>(target, selector);
        // The item passes itself as the sender, so one operation can serve several items and tell
        // them apart.
        if (selector.argumentCount() == 1) invocation_->setArgument(this);
    }
    isEnabled_ = true;
    isSelected_ = false;
    return true;
}

void VXMenuItem::copyBlock(VXMenuItemBlock block) {
    // The function is wrapped in an object so that a callback can take the place of a target, and
    // one path serves both kinds of item. vxNewInitialized returns an owned reference, which adopt
    // takes over; block_ then keeps the wrapper alive for the item.
    block_ = VXRef<VXCallbackBlock>::adopt(vxNewInitialized<VXCallbackBlock>(
        [&](VXCallbackBlock* b) { return b->initWithFunctions(nullptr, std::move(block)); }));
}

bool VXMenuItem::initWithBlock(VXMenuItemBlock block) {
    // The wrapper must exist before block_.get() is read on the next line. Each block initialiser
    // below keeps this order.
    copyBlock(std::move(block));
    return initWithTarget(block_.get(), blockSelector());
}

// Only the flag changes here; the subclasses call this and add their own visible effect.
void VXMenuItem::selected() { isSelected_ = true; }

void VXMenuItem::unselected() { isSelected_ = false; }

void VXMenuItem::activate() {
    // A disabled item, or one that got no invocation in initWithTarget, ignores the activation
    // silently.
    if (isEnabled_ && invocation_) invocation_->invoke();
}

void VXMenuItem::setIsEnabled(bool enabled) { isEnabled_ = enabled; }

CGRect VXMenuItem::rect() {
    // The rectangle is in the parent's space and leaves scale out. A 40 x 20 item at (100, 50)
    // with a centre anchor gives origin (80, 40). VXMenu::itemForTouch uses only the size.
    return CGRectMake(position_.x - contentSize_.width * anchorPoint_.x,
                      position_.y - contentSize_.height * anchorPoint_.y, contentSize_.width, contentSize_.height);
}

// ---------------------------------------------------------------------------
// VXMenuItemLabel

VXMenuItemLabel* VXMenuItemLabel::itemWithLabel(VXNode* label, VXObject* target, VXMenuSelector selector) {
    return vxNewAutoreleased<VXMenuItemLabel>(
        [&](VXMenuItemLabel* i) { return i->initWithLabel(label, target, selector); });
}

// With no target the item gets no invocation: it still shows selection, but activating it calls
// nothing.
VXMenuItemLabel* VXMenuItemLabel::itemWithLabel(VXNode* label) { return itemWithLabel(label, nullptr, nullptr); }

VXMenuItemLabel* VXMenuItemLabel::itemWithLabel(VXNode* label, VXMenuItemBlock block) {
    return vxNewAutoreleased<VXMenuItemLabel>(
        [&](VXMenuItemLabel* i) { return i->initWithLabel(label, std::move(block)); });
}

bool VXMenuItemLabel::initWithLabel(VXNode* label, VXObject* target, VXMenuSelector selector) {
    if (!initWithTarget(target, selector)) return false;
    originalScale_ = 1.0f;
    // White is only a starting value; setIsEnabled saves the label's real colour here when it
    // disables the item.
    colorBackup = vxWHITE;
    disabledColor_ = vxc3(126, 126, 126);
    // The label goes in last, after initWithTarget has set up the node it is added to.
    setLabel(label);
    return true;
}

bool VXMenuItemLabel::initWithLabel(VXNode* label, VXMenuItemBlock block) {
    copyBlock(std::move(block));
    return initWithLabel(label, block_.get(), blockSelector());
}

// The result is null when there is no label or the label has no colour, so each caller tests it.
VXRGBAProtocol* VXMenuItemLabel::labelColors() const { return dynamic_cast<VXRGBAProtocol*>(label_); }

void VXMenuItemLabel::setLabel(VXNode* label) {
    // Without this test, setting the label already shown would remove it, and perhaps release it,
    // before it is added again.
    if (label == label_) return;
    if (label_) removeChild(label_, true);
    // Removing the child may have destroyed the node, so the pointer is cleared before the early
    // return for a null label.
    label_ = nullptr;
    if (!label) return;
    addChild(label);
    label_ = label;
    // With its corner on the item's origin and the item's size equal to its own, the label fills
    // exactly the area that takes touches.
    label->setAnchorPoint(CGPointZero);
    setContentSize(label->contentSize());
}

void VXMenuItemLabel::setString(const std::string& string) {
    if (auto* text = dynamic_cast<VXLabelProtocol*>(label_)) text->setString(string);
    // New text can change the label's size; without this the touch area would stay that of the old
    // text. A node that takes no text only has its size read again.
    if (label_) setContentSize(label_->contentSize());
}

uint8_t VXMenuItemLabel::opacity() {
    VXRGBAProtocol* c = labelColors();
    // Without a coloured label the opacity reads as 0, and color() reads as black.
    return c ? c->opacity() : 0;
}

void VXMenuItemLabel::setOpacity(uint8_t opacity) {
    if (VXRGBAProtocol* c = labelColors()) c->setOpacity(opacity);
}

vxColor3B VXMenuItemLabel::color() {
    VXRGBAProtocol* c = labelColors();
    return c ? c->color() : vxBLACK;
}

void VXMenuItemLabel::setColor(vxColor3B color) {
    if (VXRGBAProtocol* c = labelColors()) c->setColor(color);
}

void VXMenuItemLabel::selected() {
    if (!isEnabled_) return;
    VXMenuItem::selected();

    // While a zoom is running, scale() is a value on the way, so the stored scale is kept. If an
    // item of scale 1.0 is pressed again at 1.1, taking 1.1 as the original would make it grow
    // with each quick press.
    if (VXAction* running = getActionByTag(kZoomActionTag))
        stopAction(running);
    else
        originalScale_ = scale();

    // An original scale of 1.0 grows to 1.2 within a tenth of a second.
    VXAction* zoom = VXScaleTo::actionWithDuration(0.1f, originalScale_ * 1.2f);
    // The tag is how the next selected() or unselected() finds this zoom and stops it.
    zoom->setTag(kZoomActionTag);
    runAction(zoom);
}

void VXMenuItemLabel::unselected() {
    if (!isEnabled_) return;
    VXMenuItem::unselected();
    // A zoom to the larger scale may still be running; left alone, it and the new one would both
    // set the scale.
    stopActionByTag(kZoomActionTag);
    VXAction* zoom = VXScaleTo::actionWithDuration(0.1f, originalScale_);
    // The zoom back carries the tag too, so a press during it does not take a half-reduced scale
    // as the original.
    zoom->setTag(kZoomActionTag);
    runAction(zoom);
}

void VXMenuItemLabel::activate() {
    if (!isEnabled_) return;
    // On a lifted touch the menu has just called unselected(), which started the zoom back. It is
    // stopped and the scale set at once, so the callback meets the item at its original size.
    // Other actions running on the item stop as well.
    stopAllActions();
    setScale(originalScale_);
    VXMenuItem::activate();
}

void VXMenuItemLabel::setIsEnabled(bool enabled) {
    // Colours change only when the state does. Disabling twice would otherwise save the grey (126,
    // 126, 126) as the backup, and the real colour would be lost.
    if (isEnabled_ != enabled) {
        if (VXRGBAProtocol* c = labelColors()) {
            if (enabled) {
                c->setColor(colorBackup);
            } else {
                // The colour must be read before the grey is set.
                colorBackup = c->color();
                c->setColor(disabledColor_);
            }
        }
    }
    // The flag is written last because the test above compares it with its old value.
    VXMenuItem::setIsEnabled(enabled);
}

// ---------------------------------------------------------------------------
// VXMenuItemAtlasFont

VXMenuItemAtlasFont* VXMenuItemAtlasFont::itemFromString(const std::string& value, const std::string& charMapFile,
                                                         int32_t itemWidth, int32_t itemHeight, int8_t startCharMap) {
    // Without a target, activating the item calls nothing.
    return itemFromString(value, charMapFile, itemWidth, itemHeight, startCharMap, nullptr, nullptr);
}

VXMenuItemAtlasFont* VXMenuItemAtlasFont::itemFromString(const std::string& value, const std::string& charMapFile,
                                                         int32_t itemWidth, int32_t itemHeight, int8_t startCharMap,
                                                         VXObject* target, VXMenuSelector selector) {
    return vxNewAutoreleased<VXMenuItemAtlasFont>([&](VXMenuItemAtlasFont* i) {
        return i->initFromString(value, charMapFile, itemWidth, itemHeight, startCharMap, target, selector);
    });
}

VXMenuItemAtlasFont* VXMenuItemAtlasFont::itemFromString(const std::string& value, const std::string& charMapFile,
                                                         int32_t itemWidth, int32_t itemHeight, int8_t startCharMap,
                                                         VXMenuItemBlock block) {
    return vxNewAutoreleased<VXMenuItemAtlasFont>([&](VXMenuItemAtlasFont* i) {
        return i->initFromString(value, charMapFile, itemWidth, itemHeight, startCharMap, std::move(block));
    });
}

bool VXMenuItemAtlasFont::initFromString(const std::string& value, const std::string& charMapFile, int32_t itemWidth,
                                         int32_t itemHeight, int8_t startCharMap, VXObject* target,
                                         VXMenuSelector selector) {
    VXAssert(!value.empty(), "value length must be greater than 0");
    // Empty text is refused before a label is made, whether or not VXAssert stops the program.
    if (value.empty()) return false;
    VXLabelAtlas* label = vxNewInitialized<VXLabelAtlas>([&](VXLabelAtlas* l) {
        // The signed start character becomes an unsigned byte, so codes above 127 survive: -96
        // arrives as 160. Width and height should not be negative, as they would turn into huge
        // unsigned values.
        return l->initWithString(value, charMapFile, static_cast<uint32_t>(itemWidth),
                                 static_cast<uint32_t>(itemHeight), static_cast<uint8_t>(startCharMap));
    });
    if (!label) return false;
    const bool done = initWithLabel(label, target, selector);
    // The label from vxNewInitialized is owned here. Once added as a child it is kept by the item,
    // so this reference is given up, also when initWithLabel fails.
    label->release();
    return done;
}

bool VXMenuItemAtlasFont::initFromString(const std::string& value, const std::string& charMapFile, int32_t itemWidth,
                                         int32_t itemHeight, int8_t startCharMap, VXMenuItemBlock block) {
    // The wrapper is stored even if the text is then refused; block_ releases it with the item.
    copyBlock(std::move(block));
    return initFromString(value, charMapFile, itemWidth, itemHeight, startCharMap, block_.get(), blockSelector());
}

// ---------------------------------------------------------------------------
// VXMenuItemFont

VXMenuItemFont* VXMenuItemFont::itemFromString(const std::string& value, VXObject* target, VXMenuSelector selector) {
    return vxNewAutoreleased<VXMenuItemFont>(
        [&](VXMenuItemFont* i) { return i->initFromString(value, target, selector); });
}

VXMenuItemFont* VXMenuItemFont::itemFromString(const std::string& value) {
    return itemFromString(value, nullptr, nullptr);
}

VXMenuItemFont* VXMenuItemFont::itemFromString(const std::string& value, VXMenuItemBlock block) {
    return vxNewAutoreleased<VXMenuItemFont>(
        [&](VXMenuItemFont* i) { return i->initFromString(value, std::move(block)); });
}

// Items copy the defaults when they are initialised, so a change reaches only items made
// afterwards.
void VXMenuItemFont::setDefaultFontSize(uint32_t size) { defaultSize() = size; }
uint32_t VXMenuItemFont::defaultFontSize() { return defaultSize(); }
void VXMenuItemFont::setDefaultFontName(const std::string& name) { defaultName() = name; }
const std::string& VXMenuItemFont::defaultFontName() { return defaultName(); }

bool VXMenuItemFont::initFromString(const std::string& value, VXObject* target, VXMenuSelector selector) {
    VXAssert(!value.empty(), "Value length must be greater than 0");
    if (value.empty()) return false;
    // The item keeps its own copy of name and size, which recreateLabel reads when either one
    // changes.
    fontName_ = defaultName();
    fontSize_ = defaultSize();
    VXLabelTTF* label = VXLabelTTF::labelWithString(value, fontName_, static_cast<float>(fontSize_));
    // Without a label the item is refused before initWithTarget has run. The label is not owned
    // here, so unlike in the atlas item nothing is released.
    if (!label) return false;
    return initWithLabel(label, target, selector);
}

bool VXMenuItemFont::initFromString(const std::string& value, VXMenuItemBlock block) {
    copyBlock(std::move(block));
    return initFromString(value, block_.get(), blockSelector());
}

void VXMenuItemFont::recreateLabel() {
    // The text is read from the present label and not stored in the item, so it must be fetched
    // before setLabel removes that label. A node without text gives an empty string.
    auto* text = dynamic_cast<VXLabelProtocol*>(label_);
    VXLabelTTF* label =
        VXLabelTTF::labelWithString(text ? text->string() : std::string(), fontName_, static_cast<float>(fontSize_));
    // If no label could be made, the old one stays in place.
    if (label) setLabel(label);
}

void VXMenuItemFont::setFontSize(uint32_t size) {
    // The new value is stored first, since recreateLabel builds from the fields.
    fontSize_ = size;
    recreateLabel();
}

void VXMenuItemFont::setFontName(const std::string& name) {
    fontName_ = name;
    recreateLabel();
}

// ---------------------------------------------------------------------------
// VXMenuItemSprite

VXMenuItemSprite* VXMenuItemSprite::itemFromNormalSprite(VXNode* normalSprite, VXNode* selectedSprite) {
    return itemFromNormalSprite(normalSprite, selectedSprite, nullptr, nullptr, nullptr);
}

VXMenuItemSprite* VXMenuItemSprite::itemFromNormalSprite(VXNode* normalSprite, VXNode* selectedSprite,
                                                         VXObject* target, VXMenuSelector selector) {
    // The shorter factories pass null for the disabled image and end in the full form, so there is
    // one place where the item is made.
    return itemFromNormalSprite(normalSprite, selectedSprite, nullptr, target, selector);
}

VXMenuItemSprite* VXMenuItemSprite::itemFromNormalSprite(VXNode* normalSprite, VXNode* selectedSprite,
                                                         VXNode* disabledSprite, VXObject* target,
                                                         VXMenuSelector selector) {
    return vxNewAutoreleased<VXMenuItemSprite>([&](VXMenuItemSprite* i) {
        return i->initFromNormalSprite(normalSprite, selectedSprite, disabledSprite, target, selector);
    });
}

VXMenuItemSprite* VXMenuItemSprite::itemFromNormalSprite(VXNode* normalSprite, VXNode* selectedSprite,
                                                         VXMenuItemBlock block) {
    return itemFromNormalSprite(normalSprite, selectedSprite, nullptr, std::move(block));
}

VXMenuItemSprite* VXMenuItemSprite::itemFromNormalSprite(VXNode* normalSprite, VXNode* selectedSprite,
                                                         VXNode* disabledSprite, VXMenuItemBlock block) {
    return vxNewAutoreleased<VXMenuItemSprite>([&](VXMenuItemSprite* i) {
        return i->initFromNormalSprite(normalSprite, selectedSprite, disabledSprite, std::move(block));
    });
}

bool VXMenuItemSprite::initFromNormalSprite(VXNode* normalSprite, VXNode* selectedSprite, VXNode* disabledSprite,
                                            VXObject* target, VXMenuSelector selector) {
    if (!initWithTarget(target, selector)) return false;
    setNormalImage(normalSprite);
    setSelectedImage(selectedSprite);
    setDisabledImage(disabledSprite);
    // The normal image alone decides the touch area. Without it the size is zero and the menu's
    // hit test never finds the item.
    setContentSize(normalImage_ ? normalImage_->contentSize() : CGSizeZero);
    return true;
}

bool VXMenuItemSprite::initFromNormalSprite(VXNode* normalSprite, VXNode* selectedSprite, VXNode* disabledSprite,
                                            VXMenuItemBlock block) {
    copyBlock(std::move(block));
    return initFromNormalSprite(normalSprite, selectedSprite, disabledSprite, block_.get(), blockSelector());
}

// The field is passed by reference to its pointer, so one routine serves all three images. A null
// image only removes the old one.
void VXMenuItemSprite::replaceImage(VXNode*& field, VXNode* image, bool visible) {
    // Setting the same node again changes nothing, not even its visibility; otherwise it would be
    // removed and perhaps released before it is added again.
    if (image == field) return;
    if (image) {
        // A corner anchor puts each image on the item's origin, so the three lie over one another
        // and only their visibility decides what is seen.
        image->setAnchorPoint(CGPointZero);
        image->setVisible(visible);
    }
    if (field) removeChild(field, true);
    // The removed node may be gone, so the field must not keep pointing at it.
    field = nullptr;
    if (image) {
        addChild(image);
        field = image;
    }
}

// The three setters start with the look of an enabled, unselected item: the normal image shown,
// the other two hidden.
void VXMenuItemSprite::setNormalImage(VXNode* image) { replaceImage(normalImage_, image, true); }
void VXMenuItemSprite::setSelectedImage(VXNode* image) { replaceImage(selectedImage_, image, false); }
void VXMenuItemSprite::setDisabledImage(VXNode* image) { replaceImage(disabledImage_, image, false); }

void VXMenuItemSprite::show(VXNode* node, bool visible) {
    // Images are optional, so the null test here lets the callers switch all three without asking
    // which exist.
    if (node) node->setVisible(visible);
}

uint8_t VXMenuItemSprite::opacity() {
    // The normal image speaks for the item when a value is read, while the setters below write to
    // all three. A missing image, or one without colour, reads as 0, or as black in color().
    auto* c = dynamic_cast<VXRGBAProtocol*>(normalImage_);
    return c ? c->opacity() : 0;
}

vxColor3B VXMenuItemSprite::color() {
    auto* c = dynamic_cast<VXRGBAProtocol*>(normalImage_);
    return c ? c->color() : vxBLACK;
}

void VXMenuItemSprite::setOpacity(uint8_t opacity) {
    // dynamic_cast gives null for a null pointer, so missing images are skipped along with those
    // that have no colour.
    for (VXNode* n : {normalImage_, selectedImage_, disabledImage_})
        if (auto* c = dynamic_cast<VXRGBAProtocol*>(n)) c->setOpacity(opacity);
}

void VXMenuItemSprite::setColor(vxColor3B color) {
    for (VXNode* n : {normalImage_, selectedImage_, disabledImage_})
        if (auto* c = dynamic_cast<VXRGBAProtocol*>(n)) c->setColor(color);
}

void VXMenuItemSprite::selected() {
    VXMenuItem::selected();
    // Without a selected image the normal one stays visible; hiding it would make the item vanish
    // under the finger.
    if (selectedImage_) {
        show(normalImage_, false);
        show(selectedImage_, true);
        show(disabledImage_, false);
    } else {
        show(normalImage_, true);
        show(disabledImage_, false);
    }
}

void VXMenuItemSprite::unselected() {
    VXMenuItem::unselected();
    show(normalImage_, true);
    show(selectedImage_, false);
    show(disabledImage_, false);
}

void VXMenuItemSprite::setIsEnabled(bool enabled) {
    // Unlike in the label item, the flag may be set first: the images are chosen from the
    // argument, not from a change, so repeated calls give the same result.
    VXMenuItem::setIsEnabled(enabled);
    if (enabled) {
        show(normalImage_, true);
        show(selectedImage_, false);
        show(disabledImage_, false);
    } else if (disabledImage_) {
        show(normalImage_, false);
        show(selectedImage_, false);
        show(disabledImage_, true);
    } else {
        // A disabled item without its own image looks like an enabled one. The disabled image
        // needs no hiding, as it is null here.
        show(normalImage_, true);
        show(selectedImage_, false);
    }
}

// ---------------------------------------------------------------------------
// VXMenuItemImage

VXMenuItemImage* VXMenuItemImage::itemFromNormalImage(const std::string& normalImage,
                                                      const std::string& selectedImage) {
    // An empty file name stands for "no image", and the initialiser turns it into a null node.
    return itemFromNormalImage(normalImage, selectedImage, std::string(), nullptr, nullptr);
}

VXMenuItemImage* VXMenuItemImage::itemFromNormalImage(const std::string& normalImage, const std::string& selectedImage,
                                                      VXObject* target, VXMenuSelector selector) {
    return itemFromNormalImage(normalImage, selectedImage, std::string(), target, selector);
}

VXMenuItemImage* VXMenuItemImage::itemFromNormalImage(const std::string& normalImage, const std::string& selectedImage,
                                                      const std::string& disabledImage) {
    return itemFromNormalImage(normalImage, selectedImage, disabledImage, nullptr, nullptr);
}

VXMenuItemImage* VXMenuItemImage::itemFromNormalImage(const std::string& normalImage, const std::string& selectedImage,
                                                      const std::string& disabledImage, VXObject* target,
                                                      VXMenuSelector selector) {
    return vxNewAutoreleased<VXMenuItemImage>([&](VXMenuItemImage* i) {
        return i->initFromNormalImage(normalImage, selectedImage, disabledImage, target, selector);
    });
}

VXMenuItemImage* VXMenuItemImage::itemFromNormalImage(const std::string& normalImage, const std::string& selectedImage,
                                                      VXMenuItemBlock block) {
    return itemFromNormalImage(normalImage, selectedImage, std::string(), std::move(block));
}

VXMenuItemImage* VXMenuItemImage::itemFromNormalImage(const std::string& normalImage, const std::string& selectedImage,
                                                      const std::string& disabledImage, VXMenuItemBlock block) {
    return vxNewAutoreleased<VXMenuItemImage>([&](VXMenuItemImage* i) {
        return i->initFromNormalImage(normalImage, selectedImage, disabledImage, std::move(block));
    });
}

bool VXMenuItemImage::initFromNormalImage(const std::string& normalImage, const std::string& selectedImage,
                                          const std::string& disabledImage, VXObject* target,
                                          VXMenuSelector selector) {
    VXNode* normal = VXSprite::spriteWithFile(normalImage);
    // Empty names for the selected and disabled images give null nodes without a file being
    // loaded, and the sprite item's fallbacks then apply. The normal name is not tested and is
    // always loaded.
    VXNode* selected = selectedImage.empty() ? nullptr : VXSprite::spriteWithFile(selectedImage);
    VXNode* disabled = disabledImage.empty() ? nullptr : VXSprite::spriteWithFile(disabledImage);
    return initFromNormalSprite(normal, selected, disabled, target, selector);
}

bool VXMenuItemImage::initFromNormalImage(const std::string& normalImage, const std::string& selectedImage,
                                          const std::string& disabledImage, VXMenuItemBlock block) {
    // The wrapper made here is passed down as an ordinary target through the file and sprite
    // initialisers to VXMenuItem::initWithTarget.
    copyBlock(std::move(block));
    return initFromNormalImage(normalImage, selectedImage, disabledImage, block_.get(), blockSelector());
}

// ---------------------------------------------------------------------------
// VXMenuItemToggle

VXMenuItemToggle* VXMenuItemToggle::itemWithTarget(VXObject* target, VXMenuSelector selector,
                                                   std::initializer_list<VXMenuItem*> items) {
    // The list ends at its first null, so sub-items after a null are left out.
    std::vector<VXMenuItem*> list = untilNull(items);
    return vxNewAutoreleased<VXMenuItemToggle>(
        [&](VXMenuItemToggle* i) { return i->initWithTarget(target, selector, list); });
}

VXMenuItemToggle* VXMenuItemToggle::itemWithBlock(VXMenuItemBlock block, std::initializer_list<VXMenuItem*> items) {
    std::vector<VXMenuItem*> list = untilNull(items);
    return vxNewAutoreleased<VXMenuItemToggle>(
        [&](VXMenuItemToggle* i) { return i->initWithBlock(std::move(block), list); });
}

bool VXMenuItemToggle::initWithTarget(VXObject* target, VXMenuSelector selector,
                                      const std::vector<VXMenuItem*>& items) {
    if (!VXMenuItem::initWithTarget(target, selector)) return false;
    // The array holds all sub-items, while only the current one is a child of the toggle.
    subItems_ = VXRef<VXArray>::adopt(vxNewInitialized<VXArray>([](VXArray* a) { return a->initWithCapacity(2); }));
    if (!subItems_) return false;
    for (VXMenuItem* item : items) {
        if (!item) break;
        subItems_->addObject(item);
    }
    // No sub-item has this index. If the field already held 0, setSelectedIndex(0) would take it
    // as unchanged and show nothing. With an empty list the value stays, and selectedItem()
    // returns null.
    selectedIndex_ = 0xFFFFFFFFu;
    setSelectedIndex(0);
    return true;
}

bool VXMenuItemToggle::initWithBlock(VXMenuItemBlock block, const std::vector<VXMenuItem*>& items) {
    copyBlock(std::move(block));
    return initWithTarget(block_.get(), blockSelector(), items);
}

void VXMenuItemToggle::setSelectedIndex(uint32_t index) {
    // Choosing the shown sub-item again does nothing, so it is not taken out and put back.
    if (index == selectedIndex_) return;
    // Only an index of a sub-item can be shown.
    if (!subItems_ || index >= subItems_->count()) return;
    selectedIndex_ = index;
    // The old sub-item leaves without cleanup because it may be shown again; the array keeps it
    // alive meanwhile. The tag identifies it among the children.
    removeChildByTag(kCurrentItem, false);

    auto* item = dynamic_cast<VXMenuItem*>(subItems_->objectAtIndex(index));
    if (!item) return;
    addChild(item, 0, kCurrentItem);
    const CGSize s = item->contentSize();
    // The toggle takes the size of what it shows, so its touch area follows the current sub-item.
    setContentSize(s);
    // Sub-items are anchored at their centre, so an 80 x 30 one is placed at (40, 15) to fill the
    // toggle exactly.
    item->setPosition(CGPointMake(s.width / 2, s.height / 2));
}

VXMenuItem* VXMenuItemToggle::selectedItem() {
    // The range test also covers the starting index 0xFFFFFFFF, which stays when there was nothing
    // to show.
    if (!subItems_ || selectedIndex_ >= subItems_->count()) return nullptr;
    return dynamic_cast<VXMenuItem*>(subItems_->objectAtIndex(selectedIndex_));
}

void VXMenuItemToggle::activate() {
    if (!isEnabled_) return;
    const uint32_t count = subItems_ ? subItems_->count() : 0;
    // Without sub-items there is nothing to step to and nothing shown.
    if (count == 0) return;
    // The step wraps round: with three sub-items index 2 goes to 0. With a single one the index
    // stays 0 and nothing is swapped, but the callback still runs. The sum is made in 64 bits so
    // that it cannot overflow before the remainder is taken.
    setSelectedIndex(static_cast<uint32_t>((uint64_t(selectedIndex_) + 1) % count));
    // The callback comes after the step, so it reads the new index. Only the toggle's own call is
    // made; the sub-items' callbacks are not invoked here.
    VXMenuItem::activate();
}

void VXMenuItemToggle::selected() {
    VXMenuItem::selected();
    // The shown sub-item supplies the visible effect, such as a label's zoom. The menu unselects
    // before it activates, so the same sub-item gets both calls.
    if (VXMenuItem* item = selectedItem()) item->selected();
}

void VXMenuItemToggle::unselected() {
    VXMenuItem::unselected();
    if (VXMenuItem* item = selectedItem()) item->unselected();
}

void VXMenuItemToggle::setIsEnabled(bool enabled) {
    VXMenuItem::setIsEnabled(enabled);
    if (!subItems_) return;
    // Every sub-item is switched, not just the shown one, so that those brought up later have the
    // right state and look.
    for (VXObject* o : *subItems_)
        if (auto* item = dynamic_cast<VXMenuItem*>(o)) item->setIsEnabled(enabled);
}

void VXMenuItemToggle::setOpacity(uint8_t opacity) {
    // The toggle keeps its own copy and passes it to hidden sub-items too, so stepping does not
    // change the opacity.
    opacity_ = opacity;
    if (!subItems_) return;
    for (VXObject* o : *subItems_)
        if (auto* c = dynamic_cast<VXRGBAProtocol*>(o)) c->setOpacity(opacity);
}

void VXMenuItemToggle::setColor(vxColor3B color) {
    // As with opacity, all sub-items that have colour receive it, shown or not.
    color_ = color;
    if (!subItems_) return;
    for (VXObject* o : *subItems_)
        if (auto* c = dynamic_cast<VXRGBAProtocol*>(o)) c->setColor(color);
}
