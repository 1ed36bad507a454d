#pragma once
// The answer page's pin-and-scroll choreography. While the latest question is answered it stays
// pinned under the app bar: a tail spacer below the thread keeps the room that pinning needs, and
// the thread is aligned again after each layout change (revealed words, fading sections) until
// the answer ends or the user scrolls. Besides: the jump to the end, the reveal of one turn, the
// active turn as the thread scrolls and whether its end is in view. The user's wheel or scroll-bar
// press always wins over a motion of the page's own.
#include "platform/async/lifetime_guard.h"

#include <QObject>

#include <functional>
#include <memory>

class QScrollArea;
class QVariantAnimation;
class QWidget;

namespace tovik::answer {

class AnswerCubit;
class AnswerScrollCubit;
class AnswerTurnView;

class AnswerPinScroll final : public QObject {
  public:
    struct Thread {
        QScrollArea* scroll = nullptr;
        QWidget* content = nullptr;  // the scroll area's widget
        QWidget* tail = nullptr;     // the spacer below the last turn
        int topBar = 0;              // the height the app bar covers
        std::function<AnswerTurnView*(int turnId)> turnView;
    };
    // Watches the scroll area's viewport and scroll bar for the user's scrolling; `cubit` and
    // `scrollCubit` outlive it.
    AnswerPinScroll(Thread thread, AnswerCubit& cubit, AnswerScrollCubit& scrollCubit,
                    QObject* parent = nullptr);
    ~AnswerPinScroll() override;

    // Pins the latest question from now on (a question was just asked).
    void armLatestPin();
    // The turns or the latest turn's layout changed: the pin follows, when armed; an answering
    // latest turn arms it.
    void turnsChanged();
    void latestTurnChanged(bool answering);
    // The page was resized.
    void resized();
    // The thread scrolled or its range changed.
    void scrolled();
    void scrollToEnd();
    void scrollToTurn(int index);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void schedulePin(bool resetPasses);
    void syncPinnedTurn();
    void alignPinnedTurn();
    void revealLatestTurn();
    void releasePinHold();
    void endHoldOnceSettled();
    void publishActiveIndex();
    void animateTo(double target, int ms, std::function<void()> done, bool inOut = false);
    void animateToContentEnd(int generation, int attempt);
    void revealTurn(int index, int generation, int attempt);
    double tailSpacer() const;
    double bottomBlank(double viewport) const;
    double contentEndOffset() const;
    double viewportY(QWidget* w) const;

    Thread _thread;
    AnswerCubit& _cubit;
    AnswerScrollCubit& _scrollCubit;
    LifetimeGuard _lifetime;
    QVariantAnimation* _motion = nullptr;
    bool _pinArmed = false, _alignPending = false, _pinHold = false, _pinScheduled = false,
         _activePublishPending = false;
    int _alignAttempts = 0, _spacerPasses = 0, _endScrollGeneration = 0, _revealGeneration = 0,
        _programmaticScrolls = 0, _settleGeneration = 0;
};

}  // namespace tovik::answer
