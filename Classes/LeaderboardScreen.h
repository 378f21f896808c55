// LeaderboardScreen: the leaderboard and achievement service's screen, laid
// over the game by the root view controller. The leaderboard kind lists the
// scores the service stores for a category (best first, at most
// kRowsShown, with the local player's rank and alias), the achievement kind
// the achievements reported and their percentages. It rises from the bottom
// of the window when presented and sinks when dismissed.
//
// While it shows it takes every touch before anything else (a one-touch
// handler ahead of the menus) and swallows it, so the screen below does not
// react; a tap (a touch that ends) tells the delegate, which dismisses it.
#pragma once

#include <string>

#include "VXLayer.h"

class RootViewController;
class VXLabelTTF;

class LeaderboardScreen : public VXLayer {
public:
    enum class Kind { Leaderboard, Achievements };
    static constexpr int kRowsShown = 10;
    // Ahead of the menus (-128): one-touch handlers run in ascending order.
    static constexpr int kTouchPriority = -1024;
    static constexpr float kSlideSeconds = 0.3f;

    static LeaderboardScreen* screenWithKind(Kind kind);
    virtual bool initWithKind(Kind kind);

    // ---- Set by the presenter before showing it.
    void setCategory(const std::string& category) { category_ = category; }
    const std::string& category() const { return category_; }
    void setTimeScope(int scope) { timeScope_ = scope; }
    int timeScope() const { return timeScope_; }
    void setDelegate(RootViewController* delegate) { delegate_ = delegate; }
    RootViewController* delegate() const { return delegate_; }
    Kind kind() const { return kind_; }

    // Fills the rows from the service (done again at each presentation), each
    // row one line that ends by nine tenths of the window's width, with its
    // rank and its whole score (or percentage): a control character or a line
    // or paragraph separator in a stored name shows as a space, its direction
    // controls are dropped and the rest of it is isolated from the rank and
    // the score, and a name too long for the row is shortened by characters,
    // with an ellipsis.
    void reloadData();
    // The text of each row shown, top first (tests).
    const std::vector<std::string>& rows() const { return rows_; }

    // ---- Presenting: slides in over the parent, or out and then removes
    // itself; `animated` false does it at once.
    void presentIn(VXNode* parent, int z, bool animated);
    void dismiss(bool animated);

    void registerWithTouchDispatcher() override;
    VXTouchSelectorMask targetedTouchSelectors() override;
    bool vxTouchBegan(VXTouch* touch, const VXTouchEvent* event) override;
    void vxTouchEnded(VXTouch* touch, const VXTouchEvent* event) override;

protected:
    ~LeaderboardScreen() override = default;

private:
    void removeFromParent();

    Kind kind_ = Kind::Leaderboard;
    std::string category_;
    int timeScope_ = 0;
    RootViewController* delegate_ = nullptr;  // not owned
    std::vector<std::string> rows_;
    VXNode* rowsNode_ = nullptr;  // child
    bool dismissing_ = false;
};
