// The menu: one tracked touch at a time, the hit test in each item's own
// space, the layouts, and colour passed on to the items.
#include "VXMenu.h"

#include <cmath>

#include "VXDirector.h"
#include "Platforms/Linux/VXDirectorIOS.h"
#include "Platforms/Linux/VXTouchDispatcher.h"
#include "vxDevice.h"
#include "vxNumbers.h"

namespace {

// The larger of an unsigned value and a float, cut to an unsigned value.
uint32_t truncatedMax(uint32_t current, float value) {
    // fmax returns its other operand when one is NaN, so an item of NaN size leaves the running
    // maximum as it was. The grid layouts start that maximum at 0 for each row or column: sizes
    // 20.7 and then 31.9 give 20 and then 31.
    return vxTruncateClamped<uint32_t>(std::fmax(static_cast<float>(current), value));
}

// A float cut toward zero to a signed 64-bit value, kept in range.
int64_t truncated(float value) {
    if (!(value == value)) return 0;
    // Casting a float outside the range of int64_t is undefined behaviour, so both ends stop at
    // 9e18, a little inside the limit of about 9.22e18.
    if (value >= 9.0e18f) return INT64_C(9000000000000000000);
    if (value <= -9.0e18f) return -INT64_C(9000000000000000000);
    return static_cast<int64_t>(value);
}

// The cast is unchecked. It holds because addChild turns away every child that is not a
// VXMenuItem; i must be below the array's count.
VXMenuItem* itemAt(VXArray* children, uint32_t i) { return static_cast<VXMenuItem*>(children->objectAtIndex(i)); }

}  // namespace

VXMenu* VXMenu::menuWithItems(std::initializer_list<VXMenuItem*> items) {
    std::vector<VXMenuItem*> list;
    for (VXMenuItem* item : items) {
        if (!item) break;
        list.push_back(item);
    }
    return vxNewAutoreleased<VXMenu>([&](VXMenu* menu) { return menu->initWithItems(list); });
}

bool VXMenu::init() {
    VXAssert(false, "VXMenu: Init not supported.");
    // The return keeps the refusal in force if VXAssert lets execution go on. The checks in
    // addChild, the touch handlers and the grid layouts are doubled in the same way.
    return false;
}

bool VXMenu::initWithItems(const std::vector<VXMenuItem*>& items) {
    if (!VXLayer::init()) return false;
    setIsTouchEnabled(true);

    VXDirector* director = VXDirector::sharedDirector();
    const CGSize s = director->winSize();
    setIsRelativeAnchorPoint(false);
    setAnchorPoint(CGPointMake(0.5f, 0.5f));
    setContentSize(s);

    // The centre of the screen below the status bar.
    const vxp::Rect bar = vxp::statusBarFrame();
    auto* phone = dynamic_cast<VXDirectorIOS*>(director);
    const VXDeviceOrientation orientation = phone ? phone->deviceOrientation() : VXDeviceOrientationPortrait;
    // In landscape the bar's thickness is taken from the frame's width, otherwise from its height.
    // A 320 x 480 window with a 320 x 20 bar puts the menu at (160, 230); a 480 x 320 window in
    // landscape with a 20 x 320 bar puts it at (240, 150). A director of another class counts as
    // portrait.
    const float thickness = (orientation == VXDeviceOrientationLandscapeLeft ||
                             orientation == VXDeviceOrientationLandscapeRight)
                                ? bar.size.width
                                : bar.size.height;
    setPosition(CGPointMake(s.width / 2, (s.height - thickness) / 2));

    int32_t z = 0;
    for (VXMenuItem* item : items) {
        // Callers may pass a vector directly, so the stop at the first null is repeated here and
        // not left to menuWithItems.
        if (!item) break;
        addChild(item, z);
        z++;
    }

    selectedItem_ = nullptr;
    state_ = VXMenuStateWaiting;
    return true;
}

void VXMenu::addChild(VXNode* child, int32_t z, int32_t tag) {
    VXAssert(dynamic_cast<VXMenuItem*>(child) != nullptr, "Menu only supports MenuItem objects as children");
    // A null child fails this cast as well, so it is turned away too. itemAt depends on this test
    // for its unchecked cast.
    if (!dynamic_cast<VXMenuItem*>(child)) return;
    VXLayer::addChild(child, z, tag);
}

void VXMenu::registerWithTouchDispatcher() {
    VXTouchDispatcher::sharedDispatcher()->addTargetedDelegate(this, kVXMenuTouchPriority, true);
}

VXTouchSelectorMask VXMenu::targetedTouchSelectors() {
    // The mask names the three handlers that follow a claimed touch; vxTouchBegan is not among
    // them.
    return VXTouchSelectorMovedBit | VXTouchSelectorEndedBit | VXTouchSelectorCancelledBit;
}

void VXMenu::onExit() {
    // Once the menu has left the scene, the end of its touch may not reach it. Left in the
    // tracking state, it would refuse every later touch in vxTouchBegan.
    if (state_ == VXMenuStateTrackingTouch) {
        if (selectedItem_) selectedItem_->unselected();
        state_ = VXMenuStateWaiting;
        selectedItem_ = nullptr;
    }
    VXLayer::onExit();
}

// ---------------------------------------------------------------------------
// Touches

VXMenuItem* VXMenu::itemForTouch(VXTouch* touch) {
    if (!touch) return nullptr;
    const vxp::Point inView = touch->locationInView();
    // The touch goes through two spaces: from the view to the GL coordinates of the window here,
    // then into each item's own space in the loop.
    const CGPoint location = VXDirector::sharedDirector()->convertToGL(CGPointMake(inView.x, inView.y));

    VXArray* kids = children();
    if (!kids) return nullptr;
    for (VXObject* o : *kids) {
        auto* item = dynamic_cast<VXMenuItem*>(o);
        if (!item || !item->visible() || !item->isEnabled()) continue;
        const CGPoint local = item->convertToNodeSpace(location);
        CGRect r = item->rect();
        // rect() is in the parent's space, but the local point is measured from the item's own
        // corner, so only the size is kept. An unscaled 40 x 20 item centred at (100, 50) has its
        // rect at (80, 40), while a touch on its centre is locally (20, 10).
        r.origin = CGPointZero;
        if (CGRectContainsPoint(r, local)) return item;
    }
    return nullptr;
}

bool VXMenu::vxTouchBegan(VXTouch* touch, const VXTouchEvent* event) {
    (void)event;
    // A second finger is not claimed while the first is tracked, so the moved and ended handlers
    // need not tell touches apart.
    if (state_ != VXMenuStateWaiting) return false;
    // The walk goes from the menu up to the root, since a hidden ancestor hides the menu without
    // changing the menu's own flag. itemForTouch tests the items' own flags only.
    for (VXNode* n = this; n; n = n->parent())
        if (!n->visible()) return false;

    selectedItem_ = itemForTouch(touch);
    if (selectedItem_) selectedItem_->selected();
    if (selectedItem_) {
        state_ = VXMenuStateTrackingTouch;
        return true;
    }
    return false;
}

void VXMenu::vxTouchMoved(VXTouch* touch, const VXTouchEvent* event) {
    (void)event;
    VXAssert(state_ == VXMenuStateTrackingTouch, "[Menu vxTouchMoved] -- invalid state");
    if (state_ != VXMenuStateTrackingTouch) return;
    VXMenuItem* current = itemForTouch(touch);
    // Nothing happens while the finger stays on one item, so its selection effect is not restarted
    // on each move. Off all items, current is null and the touch stays tracked: sliding back onto
    // an item selects it again.
    if (current != selectedItem_) {
        if (selectedItem_) selectedItem_->unselected();
        selectedItem_ = current;
        if (selectedItem_) selectedItem_->selected();
    }
}

void VXMenu::vxTouchEnded(VXTouch* touch, const VXTouchEvent* event) {
    (void)touch;
    (void)event;
    VXAssert(state_ == VXMenuStateTrackingTouch, "[Menu vxTouchEnded] -- invalid state");
    if (state_ != VXMenuStateTrackingTouch) return;
    // The callback may take the menu and its items out of the scene; the
    // menu is still tracking then, so its onExit unselects the item again.
    VXRef<VXMenu> holdMenu(this);
    // A reference of its own is needed because onExit, run from inside the callback, clears
    // selectedItem_. It is empty when the finger lifts off every item; then only the state
    // changes.
    VXRef<VXMenuItem> item(selectedItem_);
    if (item) {
        // Unselecting comes first: a toggle passes it to the sub-item that is still shown, before
        // activate steps to the next one, and a label's activate then cuts short the zoom that
        // this starts.
        item->unselected();
        item->activate();
    }
    // This writes to the menu after the callback has returned, which is why holdMenu must outlive
    // the call.
    state_ = VXMenuStateWaiting;
}

void VXMenu::vxTouchCancelled(VXTouch* touch, const VXTouchEvent* event) {
    (void)touch;
    (void)event;
    VXAssert(state_ == VXMenuStateTrackingTouch, "[Menu vxTouchCancelled] -- invalid state");
    if (state_ != VXMenuStateTrackingTouch) return;
    // The item goes back to its normal look without being activated.
    if (selectedItem_) selectedItem_->unselected();
    state_ = VXMenuStateWaiting;
}

// ---------------------------------------------------------------------------
// Layouts

void VXMenu::alignItemsVertically() { alignItemsVerticallyWithPadding(5.0f); }

void VXMenu::alignItemsVerticallyWithPadding(float padding) {
    VXArray* kids = children();
    if (!kids) return;
    // The loop adds one padding per child, one more than there are gaps, so the sum starts one
    // padding short. Heights 20 and 30 with padding 5 give -5 + 25 + 35 = 55.
    float height = -padding;
    for (VXObject* o : *kids) {
        auto* child = static_cast<VXNode*>(o);
        height += child->contentSize().height * child->scaleY() + padding;
    }
    float y = height / 2.0f;
    for (VXObject* o : *kids) {
        auto* child = static_cast<VXNode*>(o);
        const float h = child->contentSize().height * child->scaleY();
        // y is the top edge of the child, and the position is its centre, as items are anchored at
        // (0.5, 0.5). In the example y starts at 27.5: the first child lands at 17.5, y drops to
        // 2.5 and the second lands at -12.5.
        child->setPosition(CGPointMake(0, y - h / 2.0f));
        y -= h + padding;
    }
}

void VXMenu::alignItemsHorizontally() { alignItemsHorizontallyWithPadding(5.0f); }

void VXMenu::alignItemsHorizontallyWithPadding(float padding) {
    VXArray* kids = children();
    if (!kids) return;
    // As in the vertical layout, the start takes back the surplus padding. Widths 40 and 60 with
    // padding 5 give 105, so x starts at -52.5 and the centres fall at -32.5 and 22.5.
    float width = -padding;
    for (VXObject* o : *kids) {
        auto* child = static_cast<VXNode*>(o);
        width += child->contentSize().width * child->scaleX() + padding;
    }
    float x = -width / 2.0f;
    for (VXObject* o : *kids) {
        auto* child = static_cast<VXNode*>(o);
        const float w = child->contentSize().width * child->scaleX();
        child->setPosition(CGPointMake(x + w / 2.0f, 0));
        x += w + padding;
    }
}

void VXMenu::alignItemsInColumns(std::initializer_list<uint32_t> counts) {
    alignItemsInColumns(std::vector<uint32_t>(counts));
}

void VXMenu::alignItemsInColumns(const std::vector<uint32_t>& rows) {
    VXArray* kids = children();
    const uint32_t n = kids ? kids->count() : 0;

    // First pass: the total height, and every check before anything moves.
    int64_t height = -5;
    size_t row = 0;
    uint32_t rowHeight = 0;
    uint32_t columnsOccupied = 0;
    for (uint32_t i = 0; i < n; ++i) {
        VXAssert(row < rows.size(), "Too many menu items for the amount of rows/columns.");
        if (row >= rows.size()) return;
        const uint32_t rowColumns = rows[row];
        VXAssert(rowColumns != 0, "Can't have zero columns on a row");
        if (rowColumns == 0) return;
        rowHeight = truncatedMax(rowHeight, itemAt(kids, i)->contentSize().height);
        ++columnsOccupied;
        if (columnsOccupied >= rowColumns) {
            height += int64_t(rowHeight) + 5;
            columnsOccupied = 0;
            rowHeight = 0;
            ++row;
        }
    }
    VXAssert(columnsOccupied == 0, "Too many rows/columns for available menu items.");
    // The last row is only partly filled: counts of 2 and 3 with four items leave two columns
    // occupied here.
    if (columnsOccupied != 0) return;

    // Second pass: placement.
    const CGSize s = VXDirector::sharedDirector()->winSize();
    row = 0;
    rowHeight = 0;
    uint32_t rowColumns = 0;
    float w = 0.0f, x = 0.0f;
    // The division is between integers, so a height of 55 starts the first row at 27, not 27.5.
    float y = static_cast<float>(height / 2);
    for (uint32_t i = 0; i < n; ++i) {
        VXMenuItem* child = itemAt(kids, i);
        // Zero marks the start of a row. rows[row] needs no bounds test, and its count is not 0,
        // because the first pass returned early otherwise; it also left columnsOccupied at 0.
        if (rowColumns == 0) {
            rowColumns = rows[row];
            // n columns are spaced with n + 1 equal gaps: three in a 320 wide window give w = 80,
            // and with half the width taken off the items stand at -80, 0 and 80.
            w = s.width / (static_cast<float>(rowColumns) + 1.0f);
            x = w;
        }
        rowHeight = truncatedMax(rowHeight, child->contentSize().height);
        // y is the row's top edge, so items of different heights in one row line up at their tops.
        child->setPosition(CGPointMake(x - s.width / 2, y - child->contentSize().height / 2));
        x += w;
        ++columnsOccupied;
        if (columnsOccupied >= rowColumns) {
            y -= static_cast<float>(rowHeight) + 5.0f;
            columnsOccupied = 0;
            rowColumns = 0;
            rowHeight = 0;
            ++row;
        }
    }
}

void VXMenu::alignItemsInRows(std::initializer_list<uint32_t> counts) {
    alignItemsInRows(std::vector<uint32_t>(counts));
}

void VXMenu::alignItemsInRows(const std::vector<uint32_t>& columns) {
    VXArray* kids = children();
    const uint32_t n = kids ? kids->count() : 0;

    // First pass: every column's width and height, and every check.
    std::vector<uint32_t> columnWidths;
    std::vector<int64_t> columnHeights;
    int64_t width = -10;
    int64_t columnHeight = -5;
    size_t column = 0;
    uint32_t columnWidth = 0;
    uint32_t rowsOccupied = 0;
    for (uint32_t i = 0; i < n; ++i) {
        VXAssert(column < columns.size(), "Too many menu items for the amount of rows/columns.");
        if (column >= columns.size()) return;
        const uint32_t columnRows = columns[column];
        VXAssert(columnRows != 0, "Can't have zero rows on a column");
        if (columnRows == 0) return;
        const CGSize size = itemAt(kids, i)->contentSize();
        columnWidth = truncatedMax(columnWidth, size.width);
        // The sum is cut to a whole number after each item: two heights of 20.5 give 20 and then
        // 45. A NaN sum becomes 0.
        columnHeight = truncated(static_cast<float>(columnHeight) + (size.height + 5.0f));
        ++rowsOccupied;
        if (rowsOccupied >= columnRows) {
            columnWidths.push_back(columnWidth);
            columnHeights.push_back(columnHeight);
            width += int64_t(columnWidth) + 10;
            rowsOccupied = 0;
            columnWidth = 0;
            columnHeight = -5;
            ++column;
        }
    }
    VXAssert(rowsOccupied == 0, "Too many rows/columns for available menu items.");
    if (rowsOccupied != 0) return;

    // Second pass: placement.
    const CGSize s = VXDirector::sharedDirector()->winSize();
    column = 0;
    columnWidth = 0;
    uint32_t columnRows = 0;
    float x = static_cast<float>(-width / 2);
    float y = 0.0f;
    for (uint32_t i = 0; i < n; ++i) {
        VXMenuItem* child = itemAt(kids, i);
        if (columnRows == 0) {
            columnRows = columns[column];
            y = (static_cast<float>(columnHeights[column]) + s.height) / 2.0f;
        }
        const CGSize size = child->contentSize();
        columnWidth = truncatedMax(columnWidth, size.width);
        child->setPosition(CGPointMake(x + static_cast<float>(columnWidths[column] / 2), y - s.height / 2));
        y -= size.height + 10.0f;
        ++rowsOccupied;
        if (rowsOccupied >= columnRows) {
            x += static_cast<float>(columnWidth) + 5.0f;
            rowsOccupied = 0;
            columnRows = 0;
            columnWidth = 0;
            ++column;
        }
    }
}

// ---------------------------------------------------------------------------
// Colour

void VXMenu::setOpacity(uint8_t opacity) {
    // The value is stored even without children, and opacity() returns it. Items added later do
    // not get it from addChild; children without VXRGBAProtocol are passed over.
    opacity_ = opacity;
    if (VXArray* kids = children())
        for (VXObject* o : *kids)
            if (auto* c = dynamic_cast<VXRGBAProtocol*>(o)) c->setOpacity(opacity);
}

void VXMenu::setColor(vxColor3B color) {
    color_ = color;
    if (VXArray* kids = children())
        for (VXObject* o : *kids)
            if (auto* c = dynamic_cast<VXRGBAProtocol*>(o)) c->setColor(color);
}
