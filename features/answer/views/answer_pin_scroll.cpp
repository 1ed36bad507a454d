/*
 * Keeps the latest question under the top bar while its answer grows, and runs the animated jumps
 * to the end or to a turn. A pin pass, queued on the event loop, first sizes the blank tail so the
 * question can reach the top, then scrolls to it. The hold ends when the person scrolls, a jump
 * starts or the finished answer's layout has been still for a while. All motions share one
 * animation slot, and generation numbers make callbacks of an overtaken request drop out.
 */
#include "features/answer/views/answer_pin_scroll.h"

#include "features/answer/presentation/answer_cubit.h"
#include "features/answer/presentation/answer_view_cubits.h"
#include "features/answer/views/answer_turn_view.h"
#include "features/answer/widgets/answer_motion.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tovik::answer {
namespace {

// How long a finished answer must stay aligned before the hold on it ends.
constexpr int kSettleMs = 800;

}  // namespace

AnswerPinScroll::AnswerPinScroll(Thread thread, AnswerCubit& cubit, AnswerScrollCubit& scrollCubit,
                                 QObject* parent)
    : QObject(parent), _thread(std::move(thread)), _cubit(cubit), _scrollCubit(scrollCubit) {
    // Wheel events arrive at the viewport and presses at the scroll bar, so each needs the filter
    // installed on it.
    _thread.scroll->viewport()->installEventFilter(this);
    _thread.scroll->verticalScrollBar()->installEventFilter(this);
    // The keys the scroll area scrolls by reach it from whatever inside has the focus.
    _thread.scroll->installEventFilter(this);
    // What settles above the held question (pictures, maps, fading sections) moves it: aligned again.
    connect(_thread.scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
        // The pass count isn't reset here: resizing the tail changes the range too, and a reset
        // would let the two set each other off without limit.
        if (_alignPending || _pinHold) schedulePin(false);
    });
}

AnswerPinScroll::~AnswerPinScroll() {
    // A running motion is a child: QObject's destructor would stop it, and its handler would then
    // run on an object that is no longer whole.
    if (_motion) {
        QObject::disconnect(_motion, nullptr, this, nullptr);
        delete _motion;
        _motion = nullptr;
    }
    // Callbacks still queued hold tokens of this lifetime and return early once it has ended.
    _lifetime.end();
}

double AnswerPinScroll::tailSpacer() const {
    return _scrollCubit.state().tailSpacer;
}

void AnswerPinScroll::turnsChanged() {
    if (_pinArmed) schedulePin(true);
}

void AnswerPinScroll::latestTurnChanged(bool answering) {
    // Arming only allows passes to run. The hold flags stay as they are, so this alone sizes the
    // tail but asks for no scroll.
    if (answering) _pinArmed = true;
    schedulePin(true);
}

void AnswerPinScroll::resized() {
    if (_pinArmed) schedulePin(true);
}

// Measured from the top of the visible area, so it is negative above it and changes with
// scrolling; add the bar's value for an offset in the content.
double AnswerPinScroll::viewportY(QWidget* w) const {
    return w->mapTo(_thread.scroll->viewport(), QPoint(0, 0)).y();
}

// The blank needed below the answer for the question to reach the top bar, at most half the
// viewport. With v 800, a bar of 56, a question of 60 and 200 px of answer, 484 is left and capped
// at 400; with 500 px of answer it is 184, with 700 it is 0.
double AnswerPinScroll::bottomBlank(double v) const {
    const auto& turns = _cubit.state().turns;
    if (turns.isEmpty()) return 0;
    AnswerTurnView* last = _thread.turnView(turns.last().id);
    QWidget* q = last ? last->questionAnchor() : nullptr;
    const double question = q && q->height() > 0 ? q->height() : 0;
    double after = 0;
    // Taken as the gap between the question's bottom and the tail's top, so the scroll position
    // cancels out.
    if (q && _thread.tail) after = std::max(0.0, viewportY(_thread.tail) - (viewportY(q) + q->height()));
    return std::min(std::max(0.0, v - _thread.topBar - question - after), v / 2);
}

// The lowest offset that shows real content, without the blank tail: a maximum of 2000 and a tail
// of 400 give 1600.
double AnswerPinScroll::contentEndOffset() const {
    const double max = _thread.scroll->verticalScrollBar()->maximum();
    return std::clamp(max - tailSpacer(), 0.0, max);
}

void AnswerPinScroll::armLatestPin() {
    // The flags go up before schedulePin, which ignores requests while the pin isn't armed.
    _pinArmed = _alignPending = _pinHold = true;
    _alignAttempts = 0;
    schedulePin(true);
}

void AnswerPinScroll::schedulePin(bool resetPasses) {
    if (!_pinArmed) return;
    // Reset even when a pass is already queued, so that pass starts with its full allowance.
    if (resetPasses) _spacerPasses = 0;
    if (_pinScheduled) return;
    _pinScheduled = true;
    QTimer::singleShot(0, this, [this, alive = _lifetime.token()] {
        if (!alive) return;
        // Lowered before the pass runs, since the pass itself may need to queue the next one.
        _pinScheduled = false;
        syncPinnedTurn();
    });
}

void AnswerPinScroll::syncPinnedTurn() {
    const double v = _thread.scroll->viewport()->height();
    if (!_pinArmed || _cubit.state().turns.isEmpty() || v <= 0) return;
    // Applies pending layout now; otherwise the positions measured below would be stale.
    _thread.content->layout()->activate();
    const double blank = bottomBlank(v);
    // The 1 px tolerance and the limit of eight passes stop the tail and the layout from chasing
    // each other endlessly.
    if (std::abs(blank - tailSpacer()) > 1 && _spacerPasses < 8) {
        ++_spacerPasses;
        _scrollCubit.setTailSpacer(blank);
        _thread.tail->setFixedHeight(int(std::lround(blank)));
        schedulePin(false);
        // The scroll range hasn't taken in the new tail height yet, so aligning waits for a later
        // pass.
        return;
    }
    _spacerPasses = 0;
    // Layouts here settle over several turns of the event loop (revealed words, fading sections),
    // so the held latest question is aligned again after each change until the hold ends.
    if (_alignPending || _pinHold) alignPinnedTurn();
}

void AnswerPinScroll::alignPinnedTurn() {
    if ((!_alignPending && !_pinHold) || _cubit.state().turns.isEmpty()) return;
    const bool answering = _cubit.state().turns.last().status == AnswerEntryStatus::answering;
    _thread.content->layout()->activate();
    QScrollBar* bar = _thread.scroll->verticalScrollBar();
    const double v = _thread.scroll->viewport()->height();
    const double pixels = bar->value();
    AnswerTurnView* last = _thread.turnView(_cubit.state().turns.last().id);
    QWidget* q = last ? last->questionAnchor() : nullptr;
    // The offset at which the tail spacer's top sits `blank` above the viewport's bottom.
    const double above = pixels + viewportY(_thread.tail) - (v - bottomBlank(v));
    double target = above;
    // The smaller offset wins. At pixels 1000 with the question at y 356 and a bar of 56, it asks
    // for 1300; if above is 1200, the thread stops there and shows no more than the wanted blank.
    if (q && q->isVisible()) target = std::min(above, std::max(0.0, pixels + viewportY(q) - _thread.topBar));
    if (target <= bar->maximum() + 2) {
        _alignAttempts = 0;
        _alignPending = false;
        target = std::clamp(target, 0.0, double(bar->maximum()));
        if (std::abs(pixels - target) < 2) {
            // While the answer is still coming the hold simply stays, as more text will move
            // things again.
            if (!answering) endHoldOnceSettled();
            return;
        }
        if (_motion) return;  // the running alignment ends first, then the next change re-aligns
        ++_settleGeneration;  // not settled: the hold stays until this alignment is done
        ++_programmaticScrolls;
        animateTo(target, AnswerMotion::duration(450), [this, alive = _lifetime.token()] {
            if (!alive) return;
            // Kept from going below zero because the person's scrolling may have reset the count
            // in the meantime.
            _programmaticScrolls = std::max(0, _programmaticScrolls - 1);
            schedulePin(false);
        });
        return;
    }
    // The range is still too short for the target, so the view goes as near as it can and tries
    // again, up to eight times.
    revealLatestTurn();
    if (_alignAttempts++ < 8) schedulePin(false);
}

void AnswerPinScroll::revealLatestTurn() {
    QScrollBar* bar = _thread.scroll->verticalScrollBar();
    const double v = _thread.scroll->viewport()->height();
    // The end of the content plus the blank wanted now: a maximum of 2000, a tail of 400 and a
    // blank of 184 give 1784.
    const double target =
        std::clamp(bar->maximum() - tailSpacer() + bottomBlank(v), 0.0, double(bar->maximum()));
    if (std::abs(bar->value() - target) > 1) {
        ++_programmaticScrolls;
        bar->setValue(int(std::lround(target)));
        _programmaticScrolls = std::max(0, _programmaticScrolls - 1);
    }
}

// Calls done when the motion stops for whatever reason, finished or cut short, so callers must
// check whether their request still counts.
void AnswerPinScroll::animateTo(double target, int ms, std::function<void()> done, bool inOut) {
    QScrollBar* bar = _thread.scroll->verticalScrollBar();
    // Cleared before the stop: the stop's own handler runs at once, lets the motion go and clears
    // the member when it still names it, which left the deleteLater below on a null pointer.
    if (QVariantAnimation* previous = std::exchange(_motion, nullptr)) {
        previous->stop();
        previous->deleteLater();
    }
    // Without a duration, done runs before this method returns, so callers must have their
    // counters set beforehand.
    if (ms <= 0) {
        bar->setValue(int(std::lround(target)));
        _motion = nullptr;
        if (done) done();
        return;
    }
    _motion = new QVariantAnimation(this);
    _motion->setStartValue(double(bar->value()));
    _motion->setEndValue(target);
    _motion->setDuration(ms);
    _motion->setEasingCurve(inOut ? QEasingCurve::InOutCubic : QEasingCurve::OutCubic);
    connect(_motion, &QVariantAnimation::valueChanged, bar,
            [bar](const QVariant& v) { bar->setValue(int(std::lround(v.toDouble()))); });
    // Lets the handler tell its own motion from a newer one, whose pointer it must not clear.
    auto* motion = _motion;
    connect(_motion, &QAbstractAnimation::stateChanged, this,
            [this, motion, done](QAbstractAnimation::State s) {
                if (s != QAbstractAnimation::Stopped) return;
                if (_motion == motion) _motion = nullptr;
                motion->deleteLater();
                if (done) done();
            });
    _motion->start();
}

void AnswerPinScroll::endHoldOnceSettled() {
    // The answer is done, but the turns above may still be laying out (on a loaded machine well
    // after the last word): the hold ends once the layout has been still for a moment.
    const int generation = ++_settleGeneration;
    QTimer::singleShot(kSettleMs, this, [this, generation, alive = _lifetime.token()] {
        // A newer settling or alignment raises the generation and voids this timer. A motion still
        // running also keeps the hold.
        if (alive && generation == _settleGeneration && !_motion) _pinHold = false;
    });
}

void AnswerPinScroll::releasePinHold() {
    _alignPending = _pinHold = false;
    // Raised before the stop below, which runs the motion's done at once; that callback then finds
    // itself outdated and doesn't start another scroll.
    ++_endScrollGeneration;
    ++_revealGeneration;
    if (_motion) _motion->stop();
}

namespace {

bool isScrollKey(const QEvent* e) {
    if (e->type() != QEvent::KeyPress) return false;
    switch (static_cast<const QKeyEvent*>(e)->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            return true;
        default:
            return false;
    }
}

}  // namespace

bool AnswerPinScroll::eventFilter(QObject* watched, QEvent* e) {
    // The person's own scrolling: the wheel, the scroll bar and the keys.
    const bool userScroll =
        e->type() == QEvent::Wheel ||
        (watched == _thread.scroll->verticalScrollBar() && e->type() == QEvent::MouseButtonPress) ||
        (watched == _thread.scroll && isScrollKey(e));
    if (userScroll && _programmaticScrolls < 1) releasePinHold();
    if (userScroll && _programmaticScrolls >= 1) {
        // The user takes over from the page's own animation.
        _programmaticScrolls = 0;
        releasePinHold();
    }
    // The event is only watched, never consumed, so the scroll area still acts on it.
    return false;
}

void AnswerPinScroll::scrolled() {
    QScrollBar* bar = _thread.scroll->verticalScrollBar();
    // The tail doesn't count, and 50 px are forgiven: with the content ending at 1600, the bottom
    // begins at 1550.
    _scrollCubit.setAtBottom(bar->value() >= contentEndOffset() - 50);
    const auto& turns = _cubit.state().turns;
    if (_pinHold) {
        if (!turns.isEmpty()) _cubit.setActiveIndex(int(turns.size()) - 1);
    } else if (!_activePublishPending) {
        _activePublishPending = true;
        // Scrolling reports many values in a row; the lookup over the turns runs once per event
        // loop turn and is dropped if a hold has begun by then.
        QTimer::singleShot(0, this, [this, alive = _lifetime.token()] {
            if (!alive) return;
            _activePublishPending = false;
            if (!_pinHold) publishActiveIndex();
        });
    }
}

void AnswerPinScroll::publishActiveIndex() {
    const auto& turns = _cubit.state().turns;
    int active = 0;
    // Searched from the end for the last turn starting at or above y 160: tops of -900, -100 and
    // 420 give index 1. If none qualifies, the first turn is active.
    for (int i = int(turns.size()) - 1; i >= 0; --i) {
        AnswerTurnView* v = _thread.turnView(turns[i].id);
        if (v && v->isVisible() && viewportY(v) <= 160) {
            active = i;
            break;
        }
    }
    _cubit.setActiveIndex(active);
}

void AnswerPinScroll::scrollToEnd() {
    // Without this, the next pin pass would pull the view back to the question.
    _alignPending = _pinHold = false;
    animateToContentEnd(++_endScrollGeneration, 0);
}

void AnswerPinScroll::animateToContentEnd(int generation, int attempt) {
    if (generation != _endScrollGeneration) return;
    QScrollBar* bar = _thread.scroll->verticalScrollBar();
    const double target = contentEndOffset();
    if (std::abs(bar->value() - target) < 2) return;
    ++_programmaticScrolls;
    animateTo(target, AnswerMotion::duration(450), [this, generation, attempt, alive = _lifetime.token()] {
        if (!alive) return;
        _programmaticScrolls = std::max(0, _programmaticScrolls - 1);
        if (generation != _endScrollGeneration || attempt >= 2) return;
        // Content can grow during the motion, so the end is measured again, with at most two
        // further motions.
        if (std::abs(_thread.scroll->verticalScrollBar()->value() - contentEndOffset()) > 2)
            animateToContentEnd(generation, attempt + 1);
    });
}

void AnswerPinScroll::scrollToTurn(int index) {
    _alignPending = _pinHold = false;
    ++_endScrollGeneration;
    const auto& turns = _cubit.state().turns;
    if (index < 0 || index >= turns.size()) return;
    _cubit.setActiveIndex(index);
    revealTurn(index, ++_revealGeneration, 0);
}

void AnswerPinScroll::revealTurn(int index, int generation, int attempt) {
    // Each try waits for the event loop, so turns just added or changed can be laid out before
    // they are measured.
    QTimer::singleShot(0, this, [this, index, generation, attempt, alive = _lifetime.token()] {
        if (!alive || generation != _revealGeneration) return;
        const auto& turns = _cubit.state().turns;
        // Checked again, as the thread may have become shorter since the request.
        if (index >= turns.size()) return;
        _thread.content->layout()->activate();
        AnswerTurnView* view = _thread.turnView(turns[index].id);
        QWidget* target = view ? (view->questionAnchor() ? view->questionAnchor() : view) : nullptr;
        if (!target || !target->isVisible()) {
            if (attempt < 8) revealTurn(index, generation, attempt + 1);
            return;
        }
        const double delta = viewportY(target) - _thread.topBar;
        if (std::abs(delta) < 2 || attempt >= 3) return;
        QScrollBar* bar = _thread.scroll->verticalScrollBar();
        const double to = std::clamp(bar->value() + delta, 0.0, double(bar->maximum()));
        const double distance = std::abs(to - bar->value());
        if (distance < 1) return;
        const double v = std::max(1, _thread.scroll->viewport()->height());
        // Longer ways take longer, up to a limit: one viewport takes 520 ms, while four would take
        // 1060 and are cut to 900.
        const int ms = std::clamp(int(std::lround(distance / v * 180 + 340)), 280, 900);
        ++_programmaticScrolls;
        animateTo(
            to, AnswerMotion::duration(ms),
            [this, index, generation, attempt, to, alive] {
                if (!alive) return;
                _programmaticScrolls = std::max(0, _programmaticScrolls - 1);
                if (generation != _revealGeneration) return;
                // Ending away from the target means something else moved the view, so the reveal
                // gives up instead of fighting it.
                if (std::abs(_thread.scroll->verticalScrollBar()->value() - to) > 2) return;
                // Measures once more, because layout above the turn may have shifted it during the
                // motion; within 2 px the chain ends.
                revealTurn(index, generation, attempt + 1);
            },
            true);
    });
}

}  // namespace tovik::answer
