// Menu items: the callback forms, the base rectangle, the label item's zoom
// and greying, the font items' defaults (and the menu font through the
// resources' font configuration), the sprite item's three nodes, the image
// item, and the toggle's stepping through its sub-items.
#include <gtest/gtest.h>

#include "labelFixture.h"
#include "VXActionManager.h"
#include "VXLabelAtlas.h"
#include "VXLabelTTF.h"
#include "VXMenuItem.h"
#include "VXScheduler.h"
#include "menuFixture.h"
#include "vxText.h"

namespace {

class MenuItems : public LabelFixture {
protected:
    void SetUp() override {
        LabelFixture::SetUp();
        if (HasFatalFailure()) return;
        writeCharMap("digits.png", 12, 1, 16, 24);
        target = VXRef<MenuTarget>::adopt(new MenuTarget());
    }
    void TearDown() override {
        VXMenuItemFont::setDefaultFontName(VXMenuItemFontDefaultName);
        VXMenuItemFont::setDefaultFontSize(VXMenuItemFontDefaultSize);
        vxp::textResetFontConfiguration();
        LabelFixture::TearDown();
    }
    // Runs the scheduler (and with it the actions) for n steps of 0.02 s.
    static void ticks(int n) {
        for (int i = 0; i < n; ++i) VXScheduler::sharedScheduler()->tick(0.02f);
    }
    VXLabelAtlas* digits(const std::string& text) {
        return VXLabelAtlas::labelWithString(text, "digits.png", 16, 24, '.');
    }
    static VXSprite* sprite(VXRef<VXTexture2D> texture) { return VXSprite::spriteWithTexture(texture); }

    VXRef<MenuTarget> target;
};

TEST_F(MenuItems, CallbacksAndTheirForms) {
    VXMenuItem* plain = VXMenuItem::itemWithTarget(target, vxSEL(MenuTarget, plain));
    VXMenuItem* sender = VXMenuItem::itemWithTarget(target, vxSEL(MenuTarget, withSender));
    ASSERT_TRUE(plain && sender);
    EXPECT_TRUE(plain->isEnabled());
    EXPECT_FALSE(plain->isSelected());
    EXPECT_EQ(plain->anchorPoint().x, 0.5f);
    ASSERT_NE(sender->invocation(), nullptr);
    EXPECT_EQ(sender->invocation()->argument(), sender);
    EXPECT_EQ(plain->invocation()->argument(), nullptr);
    // The target is not owned.
    EXPECT_EQ(target->retainCount(), 1u);

    plain->activate();
    sender->activate();
    EXPECT_EQ(target->calls, (std::vector<std::string>{"plain", "withSender"}));
    EXPECT_EQ(target->senders, std::vector<VXObject*>{sender});

    // Disabled: nothing.
    sender->setIsEnabled(false);
    sender->activate();
    EXPECT_EQ(target->calls.size(), 2u);

    // A block receives the item; the item keeps its own copy.
    int calls = 0;
    VXObject* received = nullptr;
    VXMenuItem* block = VXMenuItem::itemWithBlock([&](VXObject* s) {
        ++calls;
        received = s;
    });
    ASSERT_NE(block, nullptr);
    ASSERT_NE(block->block(), nullptr);
    EXPECT_EQ(block->invocation()->target(), block->block());
    block->activate();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(received, block);

    // No target, no operation, or a target without the operation: no call,
    // and no message.
    VXLogCapture log;
    VXRef<NotATarget> other = VXRef<NotATarget>::adopt(new NotATarget());
    for (VXMenuItem* none : {VXMenuItem::itemWithTarget(nullptr, vxSEL(MenuTarget, plain)),
                             VXMenuItem::itemWithTarget(target, nullptr),
                             VXMenuItem::itemWithTarget(other, vxSEL(MenuTarget, plain))}) {
        ASSERT_NE(none, nullptr);
        EXPECT_EQ(none->invocation(), nullptr);
        none->activate();
    }
    EXPECT_EQ(target->calls.size(), 2u);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(MenuItems, ACallbackThatReleasesItsItemFinishes) {
    VXRef<VXMenuItem> item = VXMenuItem::itemWithTarget(target, vxSEL(MenuTarget, withSender));
    pool_.drain();
    ASSERT_EQ(item->retainCount(), 1u);
    target->onCall = [&](VXObject*) { item = nullptr; };
    VXMenuItem* raw = item.get();
    raw->activate();  // the item goes once the call has returned
    EXPECT_EQ(item.get(), nullptr);
    EXPECT_EQ(target->calls.size(), 1u);
}

TEST_F(MenuItems, PlainInitialisationIsRefused) {
    EXPECT_VXASSERT(VXMenuItem::node(), "MenuItemInit: Init not supported.");
    auto* item = new VXMenuItemSprite();
    EXPECT_VXASSERT(item->init(), "MenuItemInit: Init not supported.");
    item->release();
}

TEST_F(MenuItems, TheRectIsInTheParentsSpaceUnscaled) {
    VXMenuItem* item = VXMenuItem::itemWithTarget(nullptr, nullptr);
    // A plain item has no size: an empty rectangle at its position.
    EXPECT_TRUE(vxRectIs(item->rect(), 0, 0, 0, 0));
    item->setContentSize(CGSizeMake(100, 40));
    item->setPosition(CGPointMake(10, 20));
    EXPECT_TRUE(vxRectIs(item->rect(), -40, 0, 100, 40));
    item->setAnchorPoint(CGPointMake(0, 1));
    item->setScale(3);
    item->setRotation(45);
    EXPECT_TRUE(vxRectIs(item->rect(), 10, -20, 100, 40));
}

TEST_F(MenuItems, ALabelItemZoomsWhileSelected) {
    VXMenuItemLabel* item = VXMenuItemLabel::itemWithLabel(digits("123"), target, vxSEL(MenuTarget, plain));
    ASSERT_NE(item, nullptr);
    item->onEnter();  // running, so its actions run
    // The label is a child at the item's corner; the item takes its size.
    VXNode* label = item->label();
    EXPECT_EQ(label->parent(), item);
    EXPECT_EQ(label->anchorPoint().x, 0.0f);
    EXPECT_EQ(item->contentSize().width, 48.0f);
    EXPECT_EQ(item->contentSize().height, 24.0f);

    // A new action's first step counts no time: n steps of 0.02 s take it
    // (n - 1) * 0.02 s along (and five such steps fall just short of 0.1 s).
    item->selected();
    EXPECT_TRUE(item->isSelected());
    ASSERT_NE(item->getActionByTag(kZoomActionTag), nullptr);
    ticks(3);
    EXPECT_NEAR(item->scale(), 1.08f, 1e-4f);
    // A second selection while the zoom runs restarts it towards 1.2 times
    // the scale saved the first time.
    item->selected();
    EXPECT_EQ(item->originalScale(), 1.0f);
    ticks(7);
    EXPECT_NEAR(item->scale(), 1.2f, 1e-4f);
    EXPECT_EQ(item->getActionByTag(kZoomActionTag), nullptr);  // finished and gone
    // Once it is over, selecting again saves the zoomed scale.
    item->selected();
    EXPECT_NEAR(item->originalScale(), 1.2f, 1e-4f);
    ticks(7);
    EXPECT_NEAR(item->scale(), 1.44f, 1e-4f);

    item->unselected();
    EXPECT_FALSE(item->isSelected());
    ticks(4);
    EXPECT_NEAR(item->scale(), 1.44f - 0.24f * 0.6f, 1e-4f);
    ticks(3);
    EXPECT_NEAR(item->scale(), 1.2f, 1e-4f);

    // Activation puts the original scale back at once and calls back.
    item->selected();
    ticks(3);
    EXPECT_GT(item->scale(), 1.2f);
    item->activate();
    EXPECT_EQ(item->numberOfRunningActions(), 0u);
    EXPECT_NEAR(item->scale(), 1.2f, 1e-4f);
    EXPECT_EQ(target->calls, std::vector<std::string>{"plain"});

    // Scales that differ can't be saved.
    item->setScaleX(2.0f);
    EXPECT_VXASSERT(item->selected(), "VXNode#scale. ScaleX != ScaleY. Don't know which one to return");
    item->onExit();
}

TEST_F(MenuItems, ALabelItemDisabledWhileSelectedKeepsItsZoom) {
    VXMenuItemLabel* item = VXMenuItemLabel::itemWithLabel(digits("1"), target, vxSEL(MenuTarget, plain));
    item->onEnter();
    item->selected();
    ticks(7);
    item->setIsEnabled(false);
    item->unselected();
    item->activate();
    ticks(6);
    EXPECT_TRUE(item->isSelected());
    EXPECT_NEAR(item->scale(), 1.2f, 1e-4f);
    EXPECT_TRUE(target->calls.empty());
    // Selecting while disabled does nothing either: the zoom back that
    // the last unselection started is still the one running.
    item->setIsEnabled(true);
    item->unselected();
    VXAction* back = item->getActionByTag(kZoomActionTag);
    ASSERT_NE(back, nullptr);
    item->setIsEnabled(false);
    item->selected();
    EXPECT_FALSE(item->isSelected());
    EXPECT_EQ(item->getActionByTag(kZoomActionTag), back);
    EXPECT_EQ(item->numberOfRunningActions(), 1u);
    item->onExit();
}

TEST_F(MenuItems, ALabelItemGreysWhileDisabled) {
    VXLabelAtlas* label = digits("1");
    label->setColor(vxc3(200, 100, 50));
    VXMenuItemLabel* item = VXMenuItemLabel::itemWithLabel(label);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->disabledColor(), vxc3(126, 126, 126));
    EXPECT_EQ(item->color(), vxc3(200, 100, 50));

    item->setIsEnabled(false);
    EXPECT_EQ(label->color(), vxc3(126, 126, 126));
    // Disabling again saves nothing new; a colour given while disabled is
    // lost on enabling.
    item->setIsEnabled(false);
    item->setColor(vxc3(1, 2, 3));
    item->setIsEnabled(true);
    EXPECT_EQ(label->color(), vxc3(200, 100, 50));
    // Enabling an enabled item changes no colour.
    item->setColor(vxc3(9, 9, 9));
    item->setIsEnabled(true);
    EXPECT_EQ(label->color(), vxc3(9, 9, 9));
    // The disabled colour is stored for the next disabling.
    item->setDisabledColor(vxc3(50, 60, 70));
    EXPECT_EQ(label->color(), vxc3(9, 9, 9));
    item->setIsEnabled(false);
    EXPECT_EQ(label->color(), vxc3(50, 60, 70));

    // Opacity passes straight through.
    item->setOpacity(77);
    EXPECT_EQ(label->opacity(), 77);
    EXPECT_EQ(item->opacity(), 77);
}

TEST_F(MenuItems, ALabelItemsStringAndLabel) {
    VXMenuItemLabel* item = VXMenuItemLabel::itemWithLabel(digits("1"));
    item->setString("12345");
    EXPECT_EQ(dynamic_cast<VXLabelProtocol*>(item->label())->string(), "12345");
    EXPECT_EQ(item->contentSize().width, 80.0f);

    // A new label replaces the old child, which is cleaned up; its position
    // stays.
    VXRef<VXLabelAtlas> old = dynamic_cast<VXLabelAtlas*>(item->label());
    VXLabelAtlas* next = digits("9");
    next->setPosition(CGPointMake(3, 4));
    item->setLabel(next);
    EXPECT_EQ(old->parent(), nullptr);
    EXPECT_EQ(item->label(), next);
    EXPECT_EQ(item->children()->count(), 1u);
    EXPECT_EQ(next->position().x, 3.0f);
    EXPECT_EQ(item->contentSize().width, 16.0f);
    item->setLabel(next);
    EXPECT_EQ(item->children()->count(), 1u);
}

TEST_F(MenuItems, AnAtlasFontItem) {
    VXMenuItemAtlasFont* item = VXMenuItemAtlasFont::itemFromString("0/", "digits.png", 16, 24, '.');
    ASSERT_NE(item, nullptr);
    auto* label = dynamic_cast<VXLabelAtlas*>(item->label());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->string(), "0/");
    EXPECT_EQ(label->mapStartChar(), '.');
    EXPECT_EQ(item->contentSize().width, 32.0f);
    EXPECT_EQ(item->invocation(), nullptr);

    int calls = 0;
    VXMenuItemAtlasFont* block =
        VXMenuItemAtlasFont::itemFromString("1", "digits.png", 16, 24, '.', [&](VXObject*) { ++calls; });
    ASSERT_NE(block, nullptr);
    block->activate();
    EXPECT_EQ(calls, 1);

    EXPECT_VXASSERT(VXMenuItemAtlasFont::itemFromString("", "digits.png", 16, 24, '.'),
                    "value length must be greater than 0");
    // A cell size the map can't hold gives no item.
    VXLogCapture log;
    EXPECT_EQ(VXMenuItemAtlasFont::itemFromString("1", "digits.png", -16, 24, '.'), nullptr);
}

TEST_F(MenuItems, FontItemsKeepTheDefaultsOfTheirMaking) {
    VXMenuItemFont::setDefaultFontName("DejaVu Sans");
    VXMenuItemFont::setDefaultFontSize(20);
    VXMenuItemFont* item = VXMenuItemFont::itemFromString("Play", target, vxSEL(MenuTarget, withSender));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->fontName(), "DejaVu Sans");
    EXPECT_EQ(item->fontSize(), 20u);
    auto* label = dynamic_cast<VXLabelTTF*>(item->label());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->fontSize(), 20.0f);
    EXPECT_NE(label->texture(), nullptr);

    // Later defaults do not reach it.
    VXMenuItemFont::setDefaultFontName("DejaVu Serif");
    VXMenuItemFont::setDefaultFontSize(40);
    EXPECT_EQ(item->fontName(), "DejaVu Sans");
    EXPECT_EQ(VXMenuItemFont::defaultFontName(), "DejaVu Serif");
    EXPECT_EQ(VXMenuItemFont::defaultFontSize(), 40u);

    // Its own setters make a new label of the same string.
    const float width = item->contentSize().width;
    item->setFontSize(40);
    auto* bigger = dynamic_cast<VXLabelTTF*>(item->label());
    ASSERT_NE(bigger, nullptr);
    EXPECT_NE(bigger, label);
    EXPECT_EQ(bigger->string(), "Play");
    EXPECT_EQ(bigger->fontSize(), 40.0f);
    EXPECT_GT(item->contentSize().width, width);
    EXPECT_EQ(item->children()->count(), 1u);
    item->setFontName("DejaVu Serif");
    EXPECT_EQ(dynamic_cast<VXLabelTTF*>(item->label())->fontName(), "DejaVu Serif");

    item->activate();
    EXPECT_EQ(target->senders, std::vector<VXObject*>{item});
    EXPECT_VXASSERT(VXMenuItemFont::itemFromString(""), "Value length must be greater than 0");
}

TEST_F(MenuItems, TheMenuFontResolvesThroughTheResourcesFontConfiguration) {
    // The default name is the engine's own, found through fonts.conf.
    EXPECT_EQ(VXMenuItemFont::defaultFontName(), "Marker Felt");
    EXPECT_EQ(VXMenuItemFont::defaultFontSize(), 32u);
    std::string error;
    ASSERT_TRUE(vxp::textLoadFontConfiguration(vxSourceFile("assets/fonts.conf"), &error)) << error;
    std::shared_ptr<vxp::Font> font = vxp::Font::fontWithName("Marker Felt", 32);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->familyName(), "Comic Neue");

    VXLogCapture log;
    VXMenuItemFont* item = VXMenuItemFont::itemFromString("Play");
    ASSERT_NE(item, nullptr);
    auto* label = dynamic_cast<VXLabelTTF*>(item->label());
    ASSERT_NE(label, nullptr);
    ASSERT_NE(label->texture(), nullptr);
    EXPECT_TRUE(log.lines.empty());
    const vxp::TextSize measured = font->sizeWithString("Play");
    EXPECT_EQ(item->contentSize().width, measured.width);
}

TEST_F(MenuItems, ASpriteItemShowsOneOfItsNodes) {
    VXRef<VXTexture2D> t = blankTexture(32, 16);
    enum Op { Selected, Unselected, Enable, Disable };
    struct Case {
        const char* what;
        bool withSelected, withDisabled;
        Op op;
        bool normal, selected, disabled;  // visibility afterwards (absent ones ignored)
    };
    const Case cases[] = {
        {"selected", true, true, Selected, false, true, false},
        {"selected without a selected node", false, true, Selected, true, false, false},
        {"unselected", true, true, Unselected, true, false, false},
        {"enabled", true, true, Enable, true, false, false},
        {"disabled", true, true, Disable, false, false, true},
        {"disabled without a disabled node", true, false, Disable, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VXSprite* normal = sprite(t);
        VXSprite* selected = c.withSelected ? sprite(t) : nullptr;
        VXSprite* disabled = c.withDisabled ? sprite(t) : nullptr;
        VXMenuItemSprite* item = VXMenuItemSprite::itemFromNormalSprite(normal, selected, disabled, nullptr, nullptr);
        ASSERT_NE(item, nullptr);
        // Start from the opposite of the expectation where possible.
        if (c.op == Unselected || c.op == Enable) {
            item->selected();
            if (c.op == Enable) item->setIsEnabled(false);
        }
        switch (c.op) {
            case Selected: item->selected(); break;
            case Unselected: item->unselected(); break;
            case Enable: item->setIsEnabled(true); break;
            case Disable: item->setIsEnabled(false); break;
        }
        EXPECT_EQ(normal->visible(), c.normal);
        if (selected) {
            EXPECT_EQ(selected->visible(), c.selected);
        }
        if (disabled) {
            EXPECT_EQ(disabled->visible(), c.disabled);
        }
    }
}

TEST_F(MenuItems, ASpriteItemsNodesAndColour) {
    VXRef<VXTexture2D> t = blankTexture(32, 16);
    VXSprite* normal = sprite(t);
    VXSprite* selected = sprite(t);
    VXSprite* disabled = sprite(t);
    VXMenuItemSprite* item =
        VXMenuItemSprite::itemFromNormalSprite(normal, selected, disabled, target, vxSEL(MenuTarget, plain));
    ASSERT_NE(item, nullptr);
    // Anchored at the corner, children, the normal node shown.
    EXPECT_EQ(item->children()->count(), 3u);
    EXPECT_EQ(selected->anchorPoint().x, 0.0f);
    EXPECT_TRUE(normal->visible());
    EXPECT_FALSE(selected->visible());
    EXPECT_FALSE(disabled->visible());
    EXPECT_EQ(item->contentSize().width, 32.0f);

    // Unselected while disabled: the normal node shows, the disabled hides.
    item->setIsEnabled(false);
    item->unselected();
    EXPECT_TRUE(normal->visible());
    EXPECT_FALSE(disabled->visible());

    // Colour to every node; read from the normal one.
    item->setColor(vxc3(10, 20, 30));
    item->setOpacity(40);
    for (VXSprite* s : {normal, selected, disabled}) {
        EXPECT_EQ(s->color(), vxc3(10, 20, 30));
        EXPECT_EQ(s->opacity(), 40);
    }
    normal->setOpacity(41);
    EXPECT_EQ(item->opacity(), 41);

    // A new normal node replaces the old child and keeps the content size.
    VXSprite* wide = VXSprite::spriteWithTexture(blankTexture(64, 8));
    item->setNormalImage(wide);
    EXPECT_EQ(normal->parent(), nullptr);
    EXPECT_EQ(item->normalImage(), wide);
    EXPECT_TRUE(wide->visible());
    EXPECT_EQ(item->contentSize().width, 32.0f);

    // Without a selected or disabled node there is nothing to colour there.
    VXMenuItemSprite* lone = VXMenuItemSprite::itemFromNormalSprite(sprite(t), nullptr);
    ASSERT_NE(lone, nullptr);
    lone->setColor(vxc3(1, 1, 1));
    lone->selected();
    lone->setIsEnabled(false);
    EXPECT_TRUE(lone->normalImage()->visible());
    EXPECT_EQ(lone->children()->count(), 1u);
}

TEST_F(MenuItems, AnImageItemLoadsItsSprites) {
    writePNG("play-1.png", 40, 20, VXRGBA{255, 0, 0, 255});
    writePNG("play-2.png", 40, 20, VXRGBA{0, 255, 0, 255});
    VXMenuItemImage* item = VXMenuItemImage::itemFromNormalImage("play-1.png", "play-2.png", target,
                                                                 vxSEL(MenuTarget, withSender));
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->normalImage(), nullptr);
    ASSERT_NE(item->selectedImage(), nullptr);
    EXPECT_EQ(item->disabledImage(), nullptr);
    EXPECT_EQ(item->contentSize().width, 40.0f);
    EXPECT_EQ(item->contentSize().height, 20.0f);
    item->activate();
    EXPECT_EQ(target->senders, std::vector<VXObject*>{item});

    // A block item with all three.
    writePNG("play-3.png", 40, 20, VXRGBA{0, 0, 255, 255});
    int calls = 0;
    VXMenuItemImage* block =
        VXMenuItemImage::itemFromNormalImage("play-1.png", "play-2.png", "play-3.png", [&](VXObject*) { ++calls; });
    ASSERT_NE(block, nullptr);
    ASSERT_NE(block->disabledImage(), nullptr);
    block->activate();
    EXPECT_EQ(calls, 1);

    // Drawn: the selected picture while selected.
    item->setPosition(CGPointMake(50, 50));
    item->selected();
    drawTree(item);
    EXPECT_TRUE(vxPixelNear(50, 50, VXRGBA{0, 255, 0, 255}, 2));
    item->unselected();
    drawTree(item);
    EXPECT_TRUE(vxPixelNear(50, 50, VXRGBA{255, 0, 0, 255}, 2));
}

TEST_F(MenuItems, AToggleStepsBeforeItCallsBack) {
    VXMenuItem* a = VXMenuItemAtlasFont::itemFromString("0", "digits.png", 16, 24, '.');
    VXMenuItem* b = VXMenuItemAtlasFont::itemFromString("00", "digits.png", 16, 24, '.');
    VXMenuItem* c = VXMenuItemAtlasFont::itemFromString("000", "digits.png", 16, 24, '.');
    VXLogCapture log;
    std::vector<uint32_t> seen;
    VXMenuItemToggle* toggle = VXMenuItemToggle::itemWithBlock(
        [&](VXObject* s) { seen.push_back(static_cast<VXMenuItemToggle*>(s)->selectedIndex()); }, {a, b, c});
    ASSERT_NE(toggle, nullptr);
    // The first selection finds no shown item to remove, once.
    EXPECT_EQ(log.count("vexel: removeChildByTag: child not found!"), 1u);
    EXPECT_EQ(toggle->subItems()->count(), 3u);
    EXPECT_EQ(toggle->selectedIndex(), 0u);
    EXPECT_EQ(toggle->selectedItem(), a);
    EXPECT_EQ(toggle->getChildByTag(kCurrentItem), a);
    EXPECT_EQ(toggle->contentSize().width, 16.0f);
    EXPECT_TRUE(vxNear2(a->position().x, a->position().y, 8, 12));

    toggle->setSelectedIndex(2);
    EXPECT_EQ(toggle->getChildByTag(kCurrentItem), c);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(toggle->contentSize().width, 48.0f);
    toggle->activate();
    EXPECT_EQ(toggle->selectedIndex(), 0u);
    EXPECT_EQ(seen, std::vector<uint32_t>{0});
    toggle->activate();
    EXPECT_EQ(seen, (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(log.count("vexel: removeChildByTag: child not found!"), 1u);

    // The current index changes nothing; neither does one beyond the items.
    toggle->setSelectedIndex(1);
    toggle->setSelectedIndex(3);
    toggle->setSelectedIndex(0xFFFFFFFFu);
    EXPECT_EQ(toggle->selectedIndex(), 1u);
    EXPECT_EQ(toggle->children()->count(), 1u);

    // Disabled, it keeps its index; enabling reaches every sub-item.
    toggle->setIsEnabled(false);
    toggle->activate();
    EXPECT_EQ(toggle->selectedIndex(), 1u);
    EXPECT_EQ(seen.size(), 2u);
    for (VXMenuItem* i : {a, b, c}) EXPECT_FALSE(i->isEnabled());
    toggle->setIsEnabled(true);
    for (VXMenuItem* i : {a, b, c}) EXPECT_TRUE(i->isEnabled());

    // Selection reaches the shown sub-item.
    toggle->selected();
    EXPECT_TRUE(b->isSelected());
    EXPECT_FALSE(a->isSelected());
    toggle->unselected();
    EXPECT_FALSE(b->isSelected());
}

TEST_F(MenuItems, AToggleStoresItsColourAndPassesItOn) {
    VXMenuItem* plain = VXMenuItem::itemWithTarget(nullptr, nullptr);
    VXMenuItem* atlas = VXMenuItemAtlasFont::itemFromString("0", "digits.png", 16, 24, '.');
    VXMenuItemToggle* toggle = VXMenuItemToggle::itemWithTarget(target, vxSEL(MenuTarget, plain), {plain, atlas});
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->opacity(), 0);
    EXPECT_EQ(toggle->color(), vxBLACK);
    toggle->setColor(vxc3(5, 6, 7));
    toggle->setOpacity(99);
    EXPECT_EQ(toggle->color(), vxc3(5, 6, 7));
    EXPECT_EQ(toggle->opacity(), 99);
    // The item without colour is passed over.
    EXPECT_EQ(static_cast<VXMenuItemLabel*>(atlas)->color(), vxc3(5, 6, 7));
    EXPECT_EQ(static_cast<VXMenuItemLabel*>(atlas)->opacity(), 99);
    toggle->activate();
    EXPECT_EQ(toggle->selectedIndex(), 1u);
    EXPECT_EQ(target->calls, std::vector<std::string>{"plain"});

    // A list ends at its first null.
    VXMenuItem* first = VXMenuItem::itemWithTarget(nullptr, nullptr);
    VXMenuItemToggle* cut = VXMenuItemToggle::itemWithTarget(nullptr, nullptr, {first, nullptr, plain});
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->subItems()->count(), 1u);

    // Without sub-items nothing is shown and activation does nothing.
    VXLogCapture log;
    VXMenuItemToggle* empty = VXMenuItemToggle::itemWithTarget(target, vxSEL(MenuTarget, plain), {});
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->selectedItem(), nullptr);
    EXPECT_EQ(empty->selectedIndex(), 0xFFFFFFFFu);
    empty->activate();
    empty->selected();
    empty->setColor(vxWHITE);
    EXPECT_EQ(target->calls.size(), 1u);
    EXPECT_TRUE(log.lines.empty());

    // New sub-items change neither the index nor the shown child.
    VXArray* other = VXArray::array();
    other->addObject(VXMenuItem::itemWithTarget(nullptr, nullptr));
    toggle->setSubItems(other);
    EXPECT_EQ(toggle->selectedIndex(), 1u);
    EXPECT_EQ(toggle->getChildByTag(kCurrentItem), atlas);
    EXPECT_EQ(toggle->selectedItem(), nullptr);
    toggle->activate();  // (1 + 1) % 1 = 0
    EXPECT_EQ(toggle->selectedIndex(), 0u);
}

}  // namespace
