#include "LeaderboardScreen.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "RootViewController.h"
#include "VXDirector.h"
#include "VXInstantAction.h"
#include "VXIntervalAction.h"
#include "VXLabelTTF.h"
#include "VXMotionAction.h"
#include "Platforms/Linux/VXTouchDispatcher.h"
#include "Support/vxMacros.h"
#include "vxGameCenter.h"
#include "vxStrings.h"
#include "vxText.h"

namespace {

// The layout, as fractions of the window's height (sizes, heights) or width
// (the rows' left and right edges).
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
constexpr float kRowRight = 0.9f;     // of the width: where a row must end
constexpr float kFirstRowY = 0.76f;
constexpr float kRowSpacing = 0.07f;  // between the rows' centres

// A stored text (a player's name, an achievement's identifier) as it may
// show inside a row: its characters, and whether it was cut.
struct RowText {
    std::vector<unsigned long> characters;
    // Where it may be cut: true where a character as it shows starts (a
    // cut never parts a letter from its marks, nor a flag or an emoji
    // sequence).
    std::vector<bool> starts;
    bool cut = false;
};

// A line feed, tab or other control character (C0, DEL, C1), and a line or
// paragraph separator, break a line: each becomes a space, so that a name
// never breaks its row in two or pushes the rows below it down.
bool breaksLines(unsigned long c) { return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029; }
// The explicit direction controls (embeddings, overrides, isolates and the
// end of each) would reach past the name over the rank and the score: they
// are dropped. What direction the name's own letters have stays inside it
// (the row isolates it).
bool controlsDirection(unsigned long c) { return (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069); }

// The text's characters, at most kMaxLeaderboardNameCharacters of them, and
// no more marks on one letter than a text lays out (kMaxTextMarksPerLetter:
// the label would cut its whole row there, the score with it): a longer
// text, or one with more marks, is cut where the shown character that
// passes begins.
RowText rowText(const std::string& text) {
    RowText r;
    std::vector<unsigned long>& c = r.characters;
    // Past a limit: the last character taken is the first one past it.
    bool passed = false;
    for (size_t at = 0, marks = 0; at < text.size() && !passed;) {
        const long decoded = vxDecodeUTF8(text, &at);
        unsigned long cp = decoded < 0 ? 0xfffd : static_cast<unsigned long>(decoded);
        if (controlsDirection(cp)) continue;
        c.push_back(breaksLines(cp) ? ' ' : cp);
        marks = vxp::textCharacterIsMark(c.back()) ? marks + 1 : 0;
        passed = c.size() > vxp::kMaxLeaderboardNameCharacters || marks > vxp::kMaxTextMarksPerLetter;
    }
    r.starts = vxp::textShownCharacterStarts(c);
    if (passed) {
        size_t k = c.size() - 1;
        while (k > 0 && !r.starts[k]) --k;
        c.resize(k);
        r.starts.resize(k);
        r.cut = true;
    }
    return r;
}

// The first k characters of the text, and an ellipsis after them when it
// is cut. A text of other than ASCII characters is isolated (between U+2068
// and U+2069): letters written right to left keep their order inside it and
// leave the rank before it and the score after it where they are. A
// left-to-right mark (U+200E) before it makes the row's first letter one
// written left to right, so that the row runs left to right even when the
// name's letters are the first it holds.
std::string shownText(const RowText& r, size_t k, bool ellipsis) {
    bool ascii = true;
    for (size_t i = 0; i < k; ++i) ascii = ascii && r.characters[i] < 0x80;
    std::string s;
    if (!ascii) s += "\u200e\u2068";
    for (size_t i = 0; i < k; ++i) vxAppendUTF8(&s, r.characters[i]);
    if (ellipsis) s += "\u2026";
    if (!ascii) s += "\u2069";
    return s;
}

// The row: `before`, the text and `after`, whole; the text shortened by
// characters, with an ellipsis, to what lets the row pass `fits` (none of
// it when nothing does).
std::string fittedRow(const std::string& before, const RowText& r, const std::string& after,
                      const std::function<bool(const std::string&)>& fits) {
    const std::vector<unsigned long>& c = r.characters;
    auto row = [&](size_t k) { return before + shownText(r, k, r.cut || k < c.size()) + after; };
    if (!r.cut && fits(row(c.size()))) return row(c.size());
    // The places it may be cut at, longest first.
    std::vector<size_t> cuts;
    if (r.cut) cuts.push_back(c.size());
    for (size_t k = c.size(); k-- > 1;)
        if (r.starts[k]) cuts.push_back(k);
    // The longest that fits: the width grows with the characters kept.
    size_t lo = 0, hi = cuts.size();
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (fits(row(cuts[mid]))) {
            hi = mid;
        } else {
            lo = mid + 1;
        }
    }
    return row(lo < cuts.size() ? cuts[lo] : 0);
}

std::string scoreText(int64_t value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(value));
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
    const CGSize w = VXDirector::sharedDirector()->winSize();
    // A row is measured as its label draws it (at its size in pixels), and
    // must end by kRowRight of the width.
    const float scale = __vxContentScaleFactor;
    const std::shared_ptr<vxp::Font> font = vxp::Font::fontWithName(kFont, w.height * kRowSize * scale);
    const float room = w.width * (kRowRight - kRowLeft);
    const auto fits = [&](const std::string& row) { return !font || font->sizeWithString(row).width <= room * scale; };
    const vxp::GameCenter& service = vxp::GameCenter::shared();
    if (kind_ == Kind::Leaderboard) {
        std::vector<vxp::LeaderboardScore> scores = service.scores(category_);
        for (size_t i = 0; i < scores.size() && rows_.size() < static_cast<size_t>(kRowsShown); ++i) {
            char rank[32];
            std::snprintf(rank, sizeof rank, "%zu.  ", i + 1);
            rows_.push_back(fittedRow(rank, rowText(scores[i].player), "  " + scoreText(scores[i].value), fits));
        }
        if (rows_.empty()) rows_.push_back("No scores yet");
    } else {
        for (const auto& [id, percent] : service.achievements()) {
            if (rows_.size() >= static_cast<size_t>(kRowsShown)) break;
            char shown[32];
            std::snprintf(shown, sizeof shown, "  %.0f%%", percent);
            rows_.push_back(fittedRow("", rowText(id), shown, fits));
        }
        if (rows_.empty()) rows_.push_back("No achievements yet");
    }

    rowsNode_->removeAllChildrenWithCleanup(true);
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
