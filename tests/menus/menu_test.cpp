// The menu: construction, the touch state table, hit tests on scaled and
// rotated items, the column, row and grid layouts with their checks, colour
// passed to the items, and a press injected at the view reaching an item's
// callback through the touch dispatcher.
#include <gtest/gtest.h>

#include "vxWindow.h"
#include "directorFixture.h"
#include "layerFixture.h"
#include "touchFixture.h"
#include "VXLabelAtlas.h"
#include "VXMenu.h"
#include "VXSprite.h"
#include "menuFixture.h"

namespace {

// A 480 x 320 view on the shared phone director; the menu's origin is the
// window's centre (240, 160). Touch points are in view coordinates (y down).
class Menus : public DirectorViewFixture {
protected:
    bool began(VXMenu* menu, const vxp::TouchPtr& t) { return menu->vxTouchBegan(t.get(), fingers.event()); }
    void moved(VXMenu* menu, const vxp::TouchPtr& t) { menu->vxTouchMoved(t.get(), fingers.event()); }
    void ended(VXMenu* menu, const vxp::TouchPtr& t) { menu->vxTouchEnded(t.get(), fingers.event()); }
    void cancelled(VXMenu* menu, const vxp::TouchPtr& t) { menu->vxTouchCancelled(t.get(), fingers.event()); }

    // Two 100 x 40 items: A centred 100 points left of the origin (view x
    // 90..190), B 100 points right of it (view x 290..390), both at view y
    // 140..180.
    VXMenu* twoItems() {
        a = RecItem::make("A", &log, CGSizeMake(100, 40));
        b = RecItem::make("B", &log, CGSizeMake(100, 40));
        a->setPosition(CGPointMake(-100, 0));
        b->setPosition(CGPointMake(100, 0));
        return VXMenu::menuWithItems({a, b});
    }

    Fingers fingers;
    VXMenuLog log;
    RecItem* a = nullptr;
    RecItem* b = nullptr;
};

TEST_F(Menus, AMenuCoversTheWindowFromItsCentre) {
    VXMenu* menu = twoItems();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->contentSize().width, 480.0f);
    EXPECT_EQ(menu->contentSize().height, 320.0f);
    EXPECT_FALSE(menu->isRelativeAnchorPoint());
    EXPECT_EQ(menu->anchorPoint().x, 0.5f);
    EXPECT_TRUE(vxPointNear(menu->position(), 240, 160));
    EXPECT_TRUE(menu->isTouchEnabled());
    EXPECT_EQ(menu->state(), VXMenuStateWaiting);
    EXPECT_EQ(menu->selectedItem(), nullptr);
    // Items in order with z orders 0, 1; their tags kept.
    ASSERT_EQ(menu->children()->count(), 2u);
    EXPECT_EQ(menu->children()->objectAtIndex(0), a);
    EXPECT_EQ(a->zOrder(), 0);
    EXPECT_EQ(b->zOrder(), 1);
    EXPECT_EQ(b->tag(), -1);
    // Colour and opacity are the menu's own, not its items'.
    EXPECT_EQ(menu->opacity(), 0);
    EXPECT_EQ(menu->color(), vxBLACK);

    // A list ends at its first null; an empty one gives an empty menu.
    VXMenuItem* c = RecItem::make("C", &log, CGSizeMake(1, 1));
    VXMenuItem* d = RecItem::make("D", &log, CGSizeMake(1, 1));
    VXMenu* cut = VXMenu::menuWithItems({c, nullptr, d});
    EXPECT_EQ(cut->children()->count(), 1u);
    VXMenu* empty = VXMenu::menuWithItems({});
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->children(), nullptr);

    // Only menu items as children.
    EXPECT_VXASSERT(menu->addChild(VXNode::node()), "Menu only supports MenuItem objects as children");
    EXPECT_EQ(menu->children()->count(), 2u);
    auto* plain = new VXMenu();
    EXPECT_VXASSERT(plain->init(), "VXMenu: Init not supported.");
    plain->release();
}

TEST_F(Menus, TheTouchStateTable) {
    VXMenu* menu = twoItems();
    // Outside every item: not claimed.
    EXPECT_FALSE(began(menu, fingers.down(0, 240, 300)));
    fingers.up(0);
    EXPECT_EQ(menu->state(), VXMenuStateWaiting);

    // On A: claimed and selected.
    vxp::TouchPtr t = fingers.down(0, 140, 160);
    EXPECT_TRUE(began(menu, t));
    EXPECT_EQ(menu->state(), VXMenuStateTrackingTouch);
    EXPECT_EQ(menu->selectedItem(), a);
    // A second finger is left to others; A stays selected.
    EXPECT_FALSE(began(menu, fingers.down(1, 340, 160)));
    fingers.up(1);
    EXPECT_TRUE(a->isSelected());
    // Onto B, within B, off everything, back onto B.
    moved(menu, fingers.move(0, 340, 160));
    moved(menu, fingers.move(0, 350, 165));
    moved(menu, fingers.move(0, 240, 300));
    EXPECT_EQ(menu->selectedItem(), nullptr);
    EXPECT_EQ(menu->state(), VXMenuStateTrackingTouch);
    moved(menu, fingers.move(0, 340, 160));
    // Lifting on B activates B only.
    ended(menu, fingers.up(0));
    EXPECT_EQ(menu->state(), VXMenuStateWaiting);
    EXPECT_EQ(vxJoinMenuLog(log), "A:selected A:unselected B:selected B:unselected B:selected B:unselected B:activate");

    // Lifting outside every item activates nothing.
    log.clear();
    EXPECT_TRUE(began(menu, fingers.down(0, 140, 160)));
    moved(menu, fingers.move(0, 10, 10));
    ended(menu, fingers.up(0));
    EXPECT_EQ(vxJoinMenuLog(log), "A:selected A:unselected");

    // A cancel unselects and activates nothing.
    log.clear();
    EXPECT_TRUE(began(menu, fingers.down(0, 340, 160)));
    cancelled(menu, fingers.up(0));
    EXPECT_EQ(menu->state(), VXMenuStateWaiting);
    EXPECT_EQ(vxJoinMenuLog(log), "B:selected B:unselected");

    // Moves, ends and cancels without a tracked touch are errors.
    vxp::TouchPtr stray = fingers.down(0, 140, 160);
    EXPECT_VXASSERT(moved(menu, stray), "[Menu vxTouchMoved] -- invalid state");
    EXPECT_VXASSERT(ended(menu, stray), "[Menu vxTouchEnded] -- invalid state");
    EXPECT_VXASSERT(cancelled(menu, stray), "[Menu vxTouchCancelled] -- invalid state");
    fingers.up(0);
}

TEST_F(Menus, OnlyVisibleEnabledItemsOfAVisibleMenuAreClaimed) {
    VXMenu* menu = twoItems();
    VXNode* parent = VXNode::node();
    parent->addChild(menu);

    a->setIsEnabled(false);
    b->setVisible(false);
    EXPECT_FALSE(began(menu, fingers.down(0, 140, 160)));
    fingers.up(0);
    EXPECT_FALSE(began(menu, fingers.down(0, 340, 160)));
    fingers.up(0);
    a->setIsEnabled(true);
    b->setVisible(true);

    // A hidden menu, or a hidden ancestor, claims nothing.
    menu->setVisible(false);
    EXPECT_FALSE(began(menu, fingers.down(0, 140, 160)));
    fingers.up(0);
    menu->setVisible(true);
    parent->setVisible(false);
    EXPECT_FALSE(began(menu, fingers.down(0, 140, 160)));
    fingers.up(0);
    parent->setVisible(true);
    EXPECT_TRUE(log.empty());

    // A touch already tracked goes on being tracked.
    EXPECT_TRUE(began(menu, fingers.down(0, 140, 160)));
    parent->setVisible(false);
    moved(menu, fingers.move(0, 340, 160));
    ended(menu, fingers.up(0));
    EXPECT_EQ(vxJoinMenuLog(log), "A:selected A:unselected B:selected B:unselected B:activate");
}

TEST_F(Menus, LeavingTheSceneDropsTheTrackedTouch) {
    VXMenu* menu = twoItems();
    VXScene* scene = VXScene::node();
    scene->addChild(menu);
    director->runWithScene(scene);
    director->drawScene();
    ASSERT_TRUE(menu->isRunning());
    ASSERT_NE(VXTouchDispatcher::sharedDispatcher()->findHandler(menu), nullptr);

    EXPECT_TRUE(began(menu, fingers.down(0, 140, 160)));
    menu->removeFromParentAndCleanup(true);
    EXPECT_EQ(menu->state(), VXMenuStateWaiting);
    EXPECT_EQ(menu->selectedItem(), nullptr);
    EXPECT_EQ(vxJoinMenuLog(log), "A:selected A:unselected");
    // Unregistered from the dispatcher.
    EXPECT_EQ(VXTouchDispatcher::sharedDispatcher()->findHandler(menu), nullptr);
    fingers.up(0);
    director->end();
    director->drawScene();
}

TEST_F(Menus, AnActivationThatTakesTheMenuAwayUnselectsTheItemAgain) {
    VXMenu* menu = twoItems();
    VXScene* scene = VXScene::node();
    scene->addChild(menu);
    director->runWithScene(scene);
    director->drawScene();
    drain();
    VXRef<VXMenu> held(menu);  // to read its state afterwards
    std::vector<VXMenuState> stateWhenActivated;
    a->onActivate = [&] {
        stateWhenActivated.push_back(menu->state());
        menu->removeFromParentAndCleanup(true);
    };

    EXPECT_TRUE(began(menu, fingers.down(0, 140, 160)));
    ended(menu, fingers.up(0));
    // Unselected, activated, and unselected once more as the menu left the
    // scene while it was still tracking the touch.
    EXPECT_EQ(vxJoinMenuLog(log), "A:selected A:unselected A:activate A:unselected");
    EXPECT_EQ(stateWhenActivated, std::vector<VXMenuState>{VXMenuStateTrackingTouch});
    EXPECT_EQ(menu->state(), VXMenuStateWaiting);
    EXPECT_EQ(menu->selectedItem(), nullptr);
    EXPECT_EQ(scene->children()->count(), 0u);
    director->end();
    director->drawScene();
}

TEST_F(Menus, HitsInEachItemsOwnSpace) {
    VXMenuLog unused;
    // 120 x 40 at the origin: world x 180..300, y 140..180; in the view the
    // same x and y 140..180 (edges on exact fractions of the view).
    RecItem* item = RecItem::make("I", &unused, CGSizeMake(120, 40));
    VXMenu* menu = VXMenu::menuWithItems({item});
    struct Case {
        const char* what;
        float scale, rotation;
        float x, y;  // view points
        bool hit;
    };
    const Case cases[] = {
        {"centre", 1, 0, 240, 160, true},
        {"left edge", 1, 0, 180, 160, true},
        {"right edge", 1, 0, 300, 160, false},
        {"bottom edge", 1, 0, 240, 180, true},
        {"top edge", 1, 0, 240, 140, false},
        {"beyond the right at scale 1", 1, 0, 330, 160, false},
        {"beyond the right at scale 2", 2, 0, 330, 160, true},
        {"above at scale 2", 2, 0, 240, 125, true},
        {"half scale, a quarter in", 0.5f, 0, 205, 160, false},
        {"rotated, above", 1, 90, 240, 110, true},
        {"rotated, to the right", 1, 90, 290, 160, false},
        // Clockwise: the long side runs down to the right.
        {"rotated 45, along its length", 1, 45, 270, 190, true},
        {"rotated 45, across it", 1, 45, 270, 130, false},
        {"rotated 45, a corner cut off", 1, 45, 295, 145, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        item->setScale(c.scale);
        item->setRotation(c.rotation);
        vxp::TouchPtr t = fingers.down(0, c.x, c.y);
        EXPECT_EQ(menu->itemForTouch(t.get()), c.hit ? item : nullptr);
        fingers.up(0);
    }
}

TEST_F(Menus, OfOverlappingItemsTheEarlierIsHit) {
    VXMenu* menu = twoItems();
    b->setPosition(CGPointMake(-80, 0));  // overlaps A on view x 110..190
    vxp::TouchPtr t = fingers.down(0, 150, 160);
    EXPECT_EQ(menu->itemForTouch(t.get()), a);
    fingers.up(0);
    a->setVisible(false);
    t = fingers.down(0, 150, 160);
    EXPECT_EQ(menu->itemForTouch(t.get()), b);
    fingers.up(0);
    // A plain item of no size is never hit.
    RecItem* none = RecItem::make("N", &log, CGSizeZero);
    VXMenu* other = VXMenu::menuWithItems({none});
    t = fingers.down(0, 240, 160);
    EXPECT_EQ(other->itemForTouch(t.get()), nullptr);
    fingers.up(0);
}

TEST_F(Menus, ColumnsAndRows) {
    VXMenuLog unused;
    RecItem* p = RecItem::make("P", &unused, CGSizeMake(20, 20));
    RecItem* q = RecItem::make("Q", &unused, CGSizeMake(30, 30));
    VXMenu* menu = VXMenu::menuWithItems({p, q});

    menu->alignItemsVertically();
    EXPECT_TRUE(vxPointNear(p->position(), 0, 17.5f));
    EXPECT_TRUE(vxPointNear(q->position(), 0, -12.5f));
    menu->alignItemsHorizontally();
    EXPECT_TRUE(vxPointNear(p->position(), -17.5f, 0));
    EXPECT_TRUE(vxPointNear(q->position(), 12.5f, 0));

    // Scaled sizes and another padding.
    p->setScaleY(2);
    menu->alignItemsVerticallyWithPadding(10);
    EXPECT_TRUE(vxPointNear(p->position(), 0, 20));
    EXPECT_TRUE(vxPointNear(q->position(), 0, -25));
    p->setScaleY(1);
    p->setScaleX(3);
    menu->alignItemsHorizontallyWithPadding(0);
    EXPECT_TRUE(vxPointNear(p->position(), -15, 0));
    EXPECT_TRUE(vxPointNear(q->position(), 30, 0));
}

TEST_F(Menus, GridsOfRowsAndColumns) {
    VXMenuLog unused;
    RecItem* p = RecItem::make("P", &unused, CGSizeMake(20, 20));
    RecItem* q = RecItem::make("Q", &unused, CGSizeMake(30, 30));
    VXMenu* menu = VXMenu::menuWithItems({p, q});
    struct Case {
        const char* what;
        bool rows;  // alignItemsInRows, else alignItemsInColumns
        std::vector<uint32_t> counts;
        float px, py, qx, qy;
    };
    // Rows spread over the 480-point window, hung from their top lines;
    // columns centred half their height above the origin.
    const Case cases[] = {
        {"one row of two", false, {2}, -80, 5, 80, 0},
        {"one row of two, a count left over", false, {2, 2}, -80, 5, 80, 0},
        {"two rows of one", false, {1, 1}, 0, 17, 0, -13},
        {"one column of two", true, {2}, 0, 27.5f, 0, -2.5f},
        {"two columns of one", true, {1, 1}, -20, 10, 10, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        p->setPosition(CGPointMake(999, 999));
        q->setPosition(CGPointMake(999, 999));
        if (c.rows)
            menu->alignItemsInRows(c.counts);
        else
            menu->alignItemsInColumns(c.counts);
        EXPECT_TRUE(vxPointNear(p->position(), c.px, c.py));
        EXPECT_TRUE(vxPointNear(q->position(), c.qx, c.qy));
    }

    // The checks fail before anything moves.
    struct Bad {
        bool rows;
        std::vector<uint32_t> counts;
        const char* message;
    };
    const Bad bad[] = {
        {false, {3}, "Too many rows/columns for available menu items."},
        {false, {1}, "Too many menu items for the amount of rows/columns."},
        {false, {}, "Too many menu items for the amount of rows/columns."},
        {false, {0, 2}, "Can't have zero columns on a row"},
        {false, {1, 0}, "Can't have zero columns on a row"},
        {true, {3}, "Too many rows/columns for available menu items."},
        {true, {1}, "Too many menu items for the amount of rows/columns."},
        {true, {0}, "Can't have zero rows on a column"},
    };
    for (const Bad& c : bad) {
        SCOPED_TRACE(c.message);
        p->setPosition(CGPointMake(999, 999));
        q->setPosition(CGPointMake(999, 999));
        if (c.rows)
            EXPECT_VXASSERT(menu->alignItemsInRows(c.counts), c.message);
        else
            EXPECT_VXASSERT(menu->alignItemsInColumns(c.counts), c.message);
        EXPECT_TRUE(vxPointNear(p->position(), 999, 999));
        EXPECT_TRUE(vxPointNear(q->position(), 999, 999));
    }

    // Three items in rows of two and one.
    RecItem* r = RecItem::make("R", &unused, CGSizeMake(10, 10));
    menu->addChild(r, 2);
    menu->alignItemsInColumns({2, 1});
    // height = -5 + (30 + 5) + (10 + 5) = 45, y = 22.
    EXPECT_TRUE(vxPointNear(p->position(), -80, 12));
    EXPECT_TRUE(vxPointNear(r->position(), 0, 22 - 35 - 5));
}

TEST_F(Menus, ColourAndOpacityReachTheItemsThatHaveThem) {
    VXRef<VXTexture2D> t = VXRef<VXTexture2D>::adopt(new VXTexture2D());
    ASSERT_TRUE(t->initWithData(nullptr, VXPixelFormatRGBA8888, 32, 32, CGSizeMake(32, 32)));
    VXSprite* normal = VXSprite::spriteWithTexture(t);
    VXMenuItemSprite* sprite = VXMenuItemSprite::itemFromNormalSprite(normal, nullptr);
    RecItem* plain = RecItem::make("P", &log, CGSizeMake(10, 10));
    VXMenuItemToggle* toggle =
        VXMenuItemToggle::itemWithTarget(nullptr, nullptr, {RecItem::make("T", &log, CGSizeMake(1, 1))});
    VXMenu* menu = VXMenu::menuWithItems({plain, sprite, toggle});

    menu->setColor(vxc3(10, 20, 30));
    menu->setOpacity(40);
    EXPECT_EQ(menu->color(), vxc3(10, 20, 30));
    EXPECT_EQ(menu->opacity(), 40);
    EXPECT_EQ(normal->color(), vxc3(10, 20, 30));
    EXPECT_EQ(normal->opacity(), 40);
    EXPECT_EQ(toggle->color(), vxc3(10, 20, 30));
    EXPECT_EQ(toggle->opacity(), 40);
    // The stored values, whatever the items show.
    normal->setOpacity(1);
    EXPECT_EQ(menu->opacity(), 40);
}

TEST_F(Menus, APressAtTheViewReachesTheItemsCallback) {
    VXRef<MenuTarget> target = VXRef<MenuTarget>::adopt(new MenuTarget());
    VXLayerLog layerLog;
    VXScene* scene = VXScene::node();
    RecLayer* layer = RecLayer::make("layer", &layerLog);
    layer->setIsTouchEnabled(true);
    scene->addChild(layer);

    VXMenuItem* play = VXMenuItem::itemWithTarget(target, vxSEL(MenuTarget, withSender));
    play->setContentSize(CGSizeMake(100, 40));
    play->setPosition(CGPointMake(-100, 0));
    int shopPresses = 0;
    VXMenuItem* shop = VXMenuItem::itemWithBlock([&](VXObject*) { ++shopPresses; });
    shop->setContentSize(CGSizeMake(100, 40));
    shop->setPosition(CGPointMake(100, 0));
    VXMenu* menu = VXMenu::menuWithItems({play, shop});
    scene->addChild(menu, 1);

    director->runWithScene(scene);
    director->drawScene();
    VXTouchDispatcher* dispatcher = VXTouchDispatcher::sharedDispatcher();
    ASSERT_NE(dispatcher->findHandler(menu), nullptr);
    EXPECT_EQ(dispatcher->findHandler(menu)->priority(), -128);
    layerLog.clear();

    // A press on Play: its callback with the item; the layer behind never
    // hears of it.
    mouse(vxp::MouseAction::Press, 140, 160);
    EXPECT_TRUE(play->isSelected());
    mouse(vxp::MouseAction::Release, 140, 160);
    EXPECT_EQ(target->calls, std::vector<std::string>{"withSender"});
    EXPECT_EQ(target->senders, std::vector<VXObject*>{play});
    EXPECT_TRUE(layerLog.empty());

    // Pressed on Play, dragged to Shop and released: Shop's callback.
    mouse(vxp::MouseAction::Press, 140, 160);
    mouse(vxp::MouseAction::Move, 300, 165);
    mouse(vxp::MouseAction::Move, 340, 160);
    EXPECT_FALSE(play->isSelected());
    EXPECT_TRUE(shop->isSelected());
    mouse(vxp::MouseAction::Release, 340, 160);
    EXPECT_EQ(shopPresses, 1);
    EXPECT_EQ(target->calls.size(), 1u);

    // A press elsewhere passes on to the layer.
    mouse(vxp::MouseAction::Press, 240, 300);
    mouse(vxp::MouseAction::Release, 240, 300);
    EXPECT_EQ(vxJoinLayerLog(layerLog), "layer:began1 layer:ended1");
    EXPECT_EQ(shopPresses, 1);

    // A disabled item's press passes on too.
    shop->setIsEnabled(false);
    layerLog.clear();
    mouse(vxp::MouseAction::Press, 340, 160);
    mouse(vxp::MouseAction::Release, 340, 160);
    EXPECT_EQ(vxJoinLayerLog(layerLog), "layer:began1 layer:ended1");
    EXPECT_EQ(shopPresses, 1);

    director->end();
    director->drawScene();
}

TEST_F(Menus, ACallbackMayTakeTheMenuAway) {
    VXRef<MenuTarget> target = VXRef<MenuTarget>::adopt(new MenuTarget());
    VXScene* scene = VXScene::node();
    VXMenuItem* item = VXMenuItem::itemWithTarget(target, vxSEL(MenuTarget, withSender));
    item->setContentSize(CGSizeMake(100, 40));
    VXMenu* menu = VXMenu::menuWithItems({item});
    scene->addChild(menu);
    director->runWithScene(scene);
    director->drawScene();
    drain();  // the scene holds the menu alone now
    target->onCall = [&](VXObject*) { menu->removeFromParentAndCleanup(true); };

    mouse(vxp::MouseAction::Press, 240, 160);
    mouse(vxp::MouseAction::Release, 240, 160);
    EXPECT_EQ(target->calls.size(), 1u);
    EXPECT_EQ(scene->children()->count(), 0u);
    director->end();
    director->drawScene();
}

}  // namespace
