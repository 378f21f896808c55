// VXMenu: the layer that turns touches into button presses. Its children are
// menu items only. It takes one finger at a time from the touch dispatcher,
// as a one-touch handler at priority -128 that swallows the touches it
// claims; it keeps the item under that finger selected while the finger
// moves and activates the item under the finger when it lifts. It also lays
// its items out in a column, a row, or a grid of rows or columns, and passes
// colour and opacity on to them.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "VXLayer.h"
#include "VXMenuItem.h"
#include "VXProtocols.h"
#include "vxTypes.h"

enum VXMenuState : int32_t {
    // No touch tracked.
    VXMenuStateWaiting = 0,
    // A claimed touch is tracked.
    VXMenuStateTrackingTouch = 1,
};

// The touch priority of menus.
constexpr int32_t kVXMenuTouchPriority = -128;

class VXMenu : public VXLayer, public VXRGBAProtocol {
public:
    VXMenu() = default;

    // A new autoreleased menu of the items up to the first null (an empty
    // list gives an empty menu).
    static VXMenu* menuWithItems(std::initializer_list<VXMenuItem*> items);

    // Refused: "VXMenu: Init not supported."
    bool init() override;
    // The layer's init, touches on, window-sized, no relative anchor point,
    // centred below the status bar; the items with z orders 0, 1, 2, ...
    virtual bool initWithItems(const std::vector<VXMenuItem*>& items);

    // Menu items only ("Menu only supports MenuItem objects as children").
    using VXNode::addChild;
    void addChild(VXNode* child, int32_t z, int32_t tag) override;

    // A one-touch handler at priority -128 that swallows.
    void registerWithTouchDispatcher() override;
    // Drops a tracked touch (the item is unselected), then the layer's.
    void onExit() override;

    VXTouchSelectorMask targetedTouchSelectors() override;
    // Claims a touch that begins on a visible, enabled item while no touch
    // is tracked and the menu and its ancestors are visible.
    bool vxTouchBegan(VXTouch* touch, const VXTouchEvent* event) override;
    void vxTouchMoved(VXTouch* touch, const VXTouchEvent* event) override;
    void vxTouchEnded(VXTouch* touch, const VXTouchEvent* event) override;
    void vxTouchCancelled(VXTouch* touch, const VXTouchEvent* event) override;

    // The first visible, enabled child (in child order) whose content
    // rectangle, in its own node space, holds the touch.
    VXMenuItem* itemForTouch(VXTouch* touch);

    // ---- Layouts. Positions are offsets from the menu's origin.
    // A column centred on the origin, the first child at the top, 5 points
    // (or the padding) apart.
    void alignItemsVertically();
    void alignItemsVerticallyWithPadding(float padding);
    // A row centred on the origin, the first child at the left.
    void alignItemsHorizontally();
    void alignItemsHorizontallyWithPadding(float padding);
    // Rows of the given numbers of items, top row first, each spread over
    // the window's width. Counts beyond the last filled row are ignored; a
    // count of 0, more items than the counts hold, or items running out in
    // the middle of a row fail their checks and place nothing.
    void alignItemsInColumns(std::initializer_list<uint32_t> counts);
    void alignItemsInColumns(const std::vector<uint32_t>& counts);
    // Columns of the given numbers of items, left column first; the same
    // checks.
    void alignItemsInRows(std::initializer_list<uint32_t> counts);
    void alignItemsInRows(const std::vector<uint32_t>& counts);

    // ---- Colour: stored, and passed to every child that has colour.
    uint8_t opacity() override { return opacity_; }
    void setOpacity(uint8_t opacity) override;
    vxColor3B color() override { return color_; }
    void setColor(vxColor3B color) override;

    VXMenuState state() const { return state_; }
    VXMenuItem* selectedItem() const { return selectedItem_; }

protected:
    ~VXMenu() override = default;

    VXMenuState state_ = VXMenuStateWaiting;
    VXMenuItem* selectedItem_ = nullptr;  // one of the children
    uint8_t opacity_ = 0;
    vxColor3B color_;
};
