/*
 * Builds the nodes the tablet layouts share and sets their places. The caller adds them to a
 * parent, except for the off mark, which is added here.
 */
#include "TabletUI.h"

#include "ScreenSupport.h"

VXSprite* placedSprite(const std::string& image, CGPoint anchor, CGPoint position) {
    VXSprite* sprite = spriteOfCachedImage(image);
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(position);
    return sprite;
}

VXLabelTTF* blackLabel(const std::string& text, const std::string& font, float fontSize, CGSize box, CGPoint position) {
    VXLabelTTF* label = VXLabelTTF::labelWithString(text, box, VXTextAlignmentLeft, font, fontSize);
    // The null is passed on, so callers must test the result before adding it.
    if (!label) return nullptr;
    label->setColor(vxColor3B{0, 0, 0});
    label->setPosition(position);
    return label;
}

VXMenuItemSprite* oneImageButton(const std::string& image, CGPoint position, VXObject* target, VXSelSender selector) {
    // The same image serves both states, so a press does not change the picture.
    VXMenuItemSprite* item = buttonOfImages(image, image, target, selector);
    if (item) item->setPosition(position);
    return item;
}

VXSprite* addOffMark(VXNode* layer, CGPoint upperLeft, bool on) {
    VXSprite* mark = placedSprite("soundoff-hd.png", kAnchorTopLeft, upperLeft);
    // Sets the starting state only; the caller keeps the returned sprite to switch it later.
    mark->setVisible(!on);
    layer->addChild(mark, 11);
    return mark;
}
