#include "LeaderboardScreen.h"

#include <cstdio>

#include "RootViewController.h"
#include "VXDirector.h"
#include "VXInstantAction.h"
#include "VXIntervalAction.h"
#include "VXLabelTTF.h"
#include "VXMotionAction.h"
#include "Platforms/Linux/VXTouchDispatcher.h"
#include "vxGameCenter.h"

namespace {

// The layout, as fractions of the window's height (sizes, heights) or width
// (the rows' left edge).
const char* const kFont = "Marker Felt";
constexpr vxColor4B kPanel = {16, 24, 40, 235};  // dark blue, nearly opaque
constexpr vxColor3B kTitleColour = {255, 220, 90};
constexpr float kTitleSize = 0.1f;
constexpr float kTitleY = 0.9f;
constexpr vxColor3B kHintColour = {200, 200, 200};
constexpr float kHintSize = 0.05f;
constexpr float kHintY = 0.06f;
constexpr float kRowSize = 0.055f;
constexpr float kRowLeft = 0.2f;      // of the width
constexpr float kFirstRowY = 0.76f;
constexpr float kRowSpacing = 0.07f;  // between the rows' centres

// The stored name as one line of text: a line break, tab or other control
// character (the file is the user's to edit) becomes a space, so a name never
// breaks its row in two or pushes the rows below it down.
std::string oneLine(const std::string& text) {
    std::string line = text;
    for (char& c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) c = ' ';
    }
    return line;
}

std::string scoreRow(size_t rank, const vxp::LeaderboardScore& s) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%zu.  %s  %lld", rank, oneLine(s.player).c_str(), static_cast<long long>(s.value));
    return buf;
}

std::string achievementRow(const std::string& id, double percent) {
    char buf[200];
    std::snprintf(buf, sizeof buf, "%s  %.0f%%", oneLine(id).c_str(), percent);
    return buf;
}

}  // namespace

LeaderboardScreen* LeaderboardScreen::screenWithKind(Kind kind) {
    return vxNewAutoreleased<LeaderboardScreen>([kind](LeaderboardScreen* s) { return s->initWithKind(kind); });
}

bool LeaderboardScreen::initWithKind(Kind kind) {
    if (!VXLayer::init()) return false;
    kind_ = kind;
    const CGSize w = VXDirector::sharedDirector()->winSize();

    addChild(VXLayerColor::layerWithColor(kPanel), 0);
    VXLabelTTF* title = VXLabelTTF::labelWithString(kind == Kind::Leaderboard ? "Leaderboard" : "Achievements", kFont,
                                                    w.height * kTitleSize);
    if (title) {
        title->setColor(kTitleColour);
        title->setPosition(CGPointMake(w.width / 2, w.height * kTitleY));
        addChild(title, 1);
    }
    VXLabelTTF* hint = VXLabelTTF::labelWithString("Tap to close", kFont, w.height * kHintSize);
    if (hint) {
        hint->setColor(kHintColour);
        hint->setPosition(CGPointMake(w.width / 2, w.height * kHintY));
        addChild(hint, 1);
    }
    rowsNode_ = VXNode::node();
    addChild(rowsNode_, 1);
    setIsTouchEnabled(true);
    return true;
}

void LeaderboardScreen::reloadData() {
    rows_.clear();
    const vxp::GameCenter& service = vxp::GameCenter::shared();
    if (kind_ == Kind::Leaderboard) {
        std::vector<vxp::LeaderboardScore> scores = service.scores(category_);
        for (size_t i = 0; i < scores.size() && rows_.size() < static_cast<size_t>(kRowsShown); ++i)
            rows_.push_back(scoreRow(i + 1, scores[i]));
        if (rows_.empty()) rows_.push_back("No scores yet");
    } else {
        for (const auto& [id, percent] : service.achievements()) {
            if (rows_.size() >= static_cast<size_t>(kRowsShown)) break;
            rows_.push_back(achievementRow(id, percent));
        }
        if (rows_.empty()) rows_.push_back("No achievements yet");
    }

    rowsNode_->removeAllChildrenWithCleanup(true);
    const CGSize w = VXDirector::sharedDirector()->winSize();
    const float lineHeight = w.height * kRowSpacing;
    for (size_t i = 0; i < rows_.size(); ++i) {
        VXLabelTTF* row = VXLabelTTF::labelWithString(rows_[i], kFont, w.height * kRowSize);
        if (!row) continue;
        row->setAnchorPoint(CGPointMake(0.0f, 0.5f));
        row->setPosition(CGPointMake(w.width * kRowLeft, w.height * kFirstRowY - lineHeight * static_cast<float>(i)));
        rowsNode_->addChild(row);
    }
}

void LeaderboardScreen::presentIn(VXNode* parent, int z, bool animated) {
    if (!parent || this->parent()) return;
    reloadData();
    const CGSize w = VXDirector::sharedDirector()->winSize();
    setPosition(animated ? CGPointMake(0.0f, -w.height) : CGPointZero);
    parent->addChild(this, z);
    if (animated) runAction(VXMoveTo::actionWithDuration(kSlideSeconds, CGPointZero));
}

void LeaderboardScreen::dismiss(bool animated) {
    if (dismissing_) return;
    dismissing_ = true;
    setIsTouchEnabled(false);
    if (!animated || !isRunning()) {
        removeFromParent();
        return;
    }
    stopAllActions();
    const CGSize w = VXDirector::sharedDirector()->winSize();
    runAction(VXSequence::actionOne(VXMoveTo::actionWithDuration(kSlideSeconds, CGPointMake(0.0f, -w.height)),
                                    VXCallFunc::actionWithTarget(this, vxSEL(LeaderboardScreen, removeFromParent))));
}

void LeaderboardScreen::removeFromParent() {
    if (VXNode* p = parent()) p->removeChild(this, true);
}

void LeaderboardScreen::registerWithTouchDispatcher() {
    VXTouchDispatcher::sharedDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

VXTouchSelectorMask LeaderboardScreen::targetedTouchSelectors() {
    return VXTouchSelectorBeganBit | VXTouchSelectorEndedBit;
}

bool LeaderboardScreen::vxTouchBegan(VXTouch*, const VXTouchEvent*) { return true; }

void LeaderboardScreen::vxTouchEnded(VXTouch*, const VXTouchEvent*) {
    if (dismissing_) return;
    if (!delegate_) {
        dismiss(true);
        return;
    }
    VXRef<LeaderboardScreen> hold(this);
    if (kind_ == Kind::Leaderboard)
        delegate_->leaderboardViewControllerDidFinish(this);
    else
        delegate_->achievementViewControllerDidFinish(this);
}
