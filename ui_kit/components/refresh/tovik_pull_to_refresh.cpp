/*
 * Wraps content in a scroll area and turns drags or wheel movement at its top into a pull
 * distance, which decides where a floating spinner badge sits and whether letting go starts the
 * refresh. eventFilter feeds setPull; release, called on mouse release or by the wheel pause
 * timer, compares the distance with the threshold and calls triggerRefresh. That starts run, a
 * coroutine that holds _refreshing true while the task is awaited, during which no wheel pull or
 * new drag begins.
 */
#include "ui_kit/components/refresh/tovik_pull_to_refresh.h"

#include "core/theme/theme_scope.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/src/widgets/tovik_spinner.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace tovik::ui {
namespace {

// The round badge the spinner sits on, drawn in the surface colour with a soft border.
class IndicatorBadge : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    void paintEvent(QPaintEvent*) override {
        const auto& s = core::ThemeScope::of(this).scheme;
        paint::SmoothPainter p(this);
        p.setPen(QPen(s.outlineVariant, 1));
        p.setBrush(s.surface);
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
};

constexpr int kBadge = 36;

}  // namespace

TovikPullToRefresh::TovikPullToRefresh(QWidget* content, Refresh onRefresh, QWidget* parent)
    : QWidget(parent), _onRefresh(std::move(onRefresh)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _scroll = new QScrollArea(this);
    _scroll->setObjectName(QStringLiteral("pull-to-refresh-scroll"));
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setWidget(content);
    layout->addWidget(_scroll);
    _scroll->viewport()->installEventFilter(this);
    content->installEventFilter(this);

    _indicator = new IndicatorBadge(this);
    _indicator->setObjectName(QStringLiteral("pull-to-refresh-indicator"));
    _indicator->setFixedSize(kBadge, kBadge);
    _indicator->setAttribute(Qt::WA_TransparentForMouseEvents);
    _spinner = new TovikSpinner(9, std::nullopt, _indicator);
    _spinner->move((kBadge - _spinner->sizeHint().width()) / 2, (kBadge - _spinner->sizeHint().height()) / 2);
    _indicator->hide();

    _wheelEnd.setSingleShot(true);
    _wheelEnd.setInterval(180);
    connect(&_wheelEnd, &QTimer::timeout, this, [this] { release(); });
}

bool TovikPullToRefresh::atTop() const {
    return _scroll->verticalScrollBar()->value() <= _scroll->verticalScrollBar()->minimum();
}

void TovikPullToRefresh::setPull(double pull) {
    _pull = std::clamp(pull, 0.0, kTriggerDistance * 1.5);
    placeIndicator();
}

void TovikPullToRefresh::placeIndicator() {
    const bool shown = _refreshing || _pull > 0;
    _indicator->setVisible(shown);
    if (!shown) return;
    const double travel = _refreshing ? kTriggerDistance : _pull;
    // At the trigger distance y is int(72 * 0.6) - 18 = 25; a short pull of 20 gives 12 - 18 = -6,
    // which max raises to 4.
    const int y = static_cast<int>(travel * 0.6) - kBadge / 2;
    _indicator->move((width() - kBadge) / 2, std::max(4, y));
    _indicator->raise();
}

void TovikPullToRefresh::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    placeIndicator();
}

void TovikPullToRefresh::release() {
    _dragging = false;
    // The distance is judged before setPull(0) wipes it; a shorter pull just hides the badge.
    const bool far = _pull >= kTriggerDistance;
    setPull(0);
    if (far) triggerRefresh();
}

void TovikPullToRefresh::triggerRefresh() {
    if (_refreshing || !_onRefresh) return;
    run();
}

QCoro::Task<void> TovikPullToRefresh::run() {
    QPointer<TovikPullToRefresh> self(this);
    _refreshing = true;
    placeIndicator();
    emit refreshingChanged(true);
    try {
        co_await _onRefresh();
    } catch (...) {
        // The refresh reports its own failures; the indicator must still go away.
    }
    // The widget may have been destroyed during the await; self lives in the coroutine frame, so
    // it can be tested when members can no longer be used.
    if (!self) co_return;
    _refreshing = false;
    placeIndicator();
    emit refreshingChanged(false);
}

bool TovikPullToRefresh::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Wheel: {
            const auto* wheel = static_cast<QWheelEvent*>(event);
            // Without a pixel delta, one 120-unit wheel notch gives 120 / 4 = 30 and, halved
            // below, adds 15 to the pull, so five notches in quick succession reach 75 and pass
            // the threshold of 72.
            const int dy =
                wheel->pixelDelta().y() != 0 ? wheel->pixelDelta().y() : wheel->angleDelta().y() / 4;
            // Away from the top, or scrolling down with no pull open, the event passes on as
            // ordinary scrolling; with a pull open, a downward turn shrinks it instead.
            if (_refreshing || !atTop() || (dy <= 0 && _pull <= 0)) break;
            setPull(_pull + dy * 0.5);
            _wheelEnd.start();
            return true;
        }
        case QEvent::MouseButtonPress: {
            const auto* m = static_cast<QMouseEvent*>(event);
            if (m->button() == Qt::LeftButton && atTop() && !_refreshing) {
                _dragging = true;
                _dragStartY = m->globalPosition().y();
            }
            break;
        }
        case QEvent::MouseMove:
            if (_dragging) {
                const double dy = static_cast<const QMouseEvent*>(event)->globalPosition().y() - _dragStartY;
                // Movement up to 4 px is left to the content as part of a click. Beyond that half
                // the distance counts, so a drag must cover 144 px to reach 72.
                if (dy > 4) {
                    setPull(dy * 0.5);
                    return true;
                }
            }
            break;
        case QEvent::MouseButtonRelease:
            if (_dragging) {
                // Noted first because release zeroes _pull; the event is swallowed only after a
                // real pull, so the end of a plain click passes on.
                const bool pulled = _pull > 0;
                release();
                if (pulled) return true;
            }
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace tovik::ui
