/*
 * Shows one card at a time from a stack, with a row of dots and an optional counter label that
 * follow the current page. The cards' mouse and wheel events pass through the pager's event filter
 * first, which turns long sideways movements into page changes and lets the rest through as normal
 * taps. All page changes after construction go through go(), which keeps stack, dots, the caller's
 * `page` number and the counter in step.
 */
#include "features/gpt_design/presentation/widgets/design_workflow_pager.h"

#include "features/gpt_design/presentation/widgets/design_look.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/src/widgets/box_layouts.h"

#include "app_shimmer_kit/shimmer_widgets.h"
#include "core/services/external_url.h"
#include "features/assistant_kit/presentation/widgets/photo_drop_target.h"
#include "features/assistant_kit/presentation/widgets/photo_motion.h"
#include "features/assistant_kit/presentation/widgets/photo_widgets.h"
#include "platform/paint/color_mix.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/dialogs/tovik_app_dialog.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/components/images/tovik_zoom_view.h"
#include "ui_kit/components/states/tovik_empty_widget.h"
#include "ui_kit/src/widgets/modal_route.h"

#include <QCheckBox>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <cmath>

namespace tovik::gpt_design {

// One dot of the row. `_t` runs from 0 (a grey 6 px dot) to 1 (an 18 px bar in the primary
// colour), and both width and colour are worked out from it. It is built in its end state, so
// nothing moves when the pager first appears.
class PageIndicator final : public QWidget {
  public:
    PageIndicator(bool current, QColor primary) : _primary(primary), _t(current ? 1 : 0) {
        setFixedHeight(5);
        setFixedWidth(current ? 18 : 6);
        _animation.setDuration(250);
        _animation.setEasingCurve(QEasingCurve::OutCubic);
        QObject::connect(&_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            _t = v.toDouble();
            setFixedWidth(int(std::lround(6 + 12 * _t)));
            update();
        });
    }
    // Starts from the present `_t`, not from 0 or 1, so a dot that is turned back halfway does not
    // jump.
    void setCurrent(bool current) {
        _animation.stop();
        _animation.setStartValue(_t);
        _animation.setEndValue(current ? 1.0 : 0.0);
        _animation.start();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        paint::SmoothPainter p(this);
        QColor grey(QRgb(0xA4A4A4));
        grey.setAlphaF(0.3);
        // Blends one colour channel: from 164 to 255 at `_t` 0.5 gives 209.5, rounded to 210. The
        // easing curve stays within 0 to 1, so the results stay valid channel values.
        const auto mix = [&](int a, int b) { return int(std::lround(a + (b - a) * _t)); };
        const QColor c(mix(grey.red(), _primary.red()), mix(grey.green(), _primary.green()),
                       mix(grey.blue(), _primary.blue()), mix(grey.alpha(), _primary.alpha()));
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRoundedRect(QRectF(rect()), 2.5, 2.5);
    }

  private:
    QColor _primary;
    double _t;
    QVariantAnimation _animation;
};

// Expects at least one card and a non-null `page`. The stack becomes the parent of the cards and
// so owns them.
WorkflowPager::WorkflowPager(const QList<QWidget*>& cards, int* page, QLabel* counter, QColor primary)
    : _page(page), _counter(counter) {
    setObjectName(QStringLiteral("design-workflow-pager"));
    auto* col = ui::vbox(this, 10);
    _stack = new QStackedWidget;
    _stack->setFixedHeight(260);
    for (QWidget* c : cards) {
        _stack->addWidget(c);
        c->installEventFilter(this);
    }
    col->addWidget(_stack);
    auto* dots = new QHBoxLayout;
    dots->setSpacing(6);  // 3 px either side of each
    dots->addStretch(1);
    *_page = std::clamp(*_page, 0, int(cards.size()) - 1);
    // `_dots[i]` belongs to the card at stack index i, which go() relies on. The page is clamped
    // before this loop: a stored 5 with three cards lights the last dot.
    for (int i = 0; i < cards.size(); ++i) {
        auto* dot = new PageIndicator(i == *_page, primary);
        dot->setObjectName(QStringLiteral("design-workflow-dot"));
        _dots.append(dot);
        dots->addWidget(dot);
    }
    dots->addStretch(1);
    col->addLayout(dots);
    _stack->setCurrentIndex(*_page);
    showCounter();
}

// Does not wrap: on the last of three pages go(3) is clamped to 2 and returns. The old dot must be
// switched off before the stack changes, since it is found through the stack's current index.
void WorkflowPager::go(int index) {
    index = std::clamp(index, 0, _stack->count() - 1);
    if (index == _stack->currentIndex()) return;
    _dots[_stack->currentIndex()]->setCurrent(false);
    _dots[index]->setCurrent(true);
    _stack->setCurrentIndex(index);
    *_page = index;
    showCounter();
}

bool WorkflowPager::eventFilter(QObject* watched, QEvent* e) {
    switch (e->type()) {
        case QEvent::MouseButtonPress:
            _pressX = static_cast<QMouseEvent*>(e)->globalPosition().x();
            _dragged = false;
            break;
        case QEvent::MouseMove:
            // Once past 40 px the gesture stays a drag, even if the pointer comes back before the
            // release, so it cannot end as a tap.
            if (_pressX && std::abs(static_cast<QMouseEvent*>(e)->globalPosition().x() - *_pressX) > 40)
                _dragged = true;
            break;
        case QEvent::MouseButtonRelease: {
            if (!_pressX) break;
            const double dx = static_cast<QMouseEvent*>(e)->globalPosition().x() - *_pressX;
            _pressX.reset();
            if (_dragged || std::abs(dx) > 40) {
                // The release is swallowed below, so the button never sees it and does not emit
                // clicked. Its pressed look therefore has to be undone by hand.
                if (auto* b = qobject_cast<QAbstractButton*>(watched)) {
                    b->setDown(false);
                    assistant_kit::releasePressScale(b);
                }
                // A press at 300 and a release at 240 give dx = -60, which leads to the next page.
                go(current() + (dx < 0 ? 1 : -1));
                return true;
            }
            break;
        }
        case QEvent::Wheel: {
            // A sideways swipe of a touchpad.
            const QPoint d = static_cast<QWheelEvent*>(e)->angleDelta();
            // Each event is judged alone and nothing is added up, so sideways steps below 40 and
            // vertical scrolling pass on to the card.
            if (std::abs(d.x()) > std::abs(d.y()) && std::abs(d.x()) >= 40) {
                go(current() + (d.x() < 0 ? 1 : -1));
                return true;
            }
            break;
        }
        default:
            break;
    }
    return QWidget::eventFilter(watched, e);
}

void WorkflowPager::showCounter() {
    // The label belongs to others and may be deleted first; the QPointer is then null and the text
    // is skipped. Index 0 of three cards reads "01 / 03".
    if (_counter)
        _counter->setText(QStringLiteral("0%1 / 0%2").arg(_stack->currentIndex() + 1).arg(_stack->count()));
}

}  // namespace tovik::gpt_design
