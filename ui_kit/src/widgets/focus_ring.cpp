#include "ui_kit/src/widgets/focus_ring.h"

#include "core/theme/theme_scope.h"
#include "platform/paint/smooth_painter.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPainter>
#include <QTimer>

namespace tovik::ui {
namespace {

constexpr int kRingGap = 2;    // between the control and the ring
constexpr int kRingWidth = 2;  // the ring's line
constexpr int kOut = kRingGap + kRingWidth;
const char* const kOwnRing = "tovikOwnFocusRing";

bool fromKeyboard(Qt::FocusReason reason) {
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
           reason == Qt::ShortcutFocusReason;
}

}  // namespace

FocusRing* FocusRing::install(QWidget* window) {
    if (!window) return nullptr;
    if (auto* ring = window->findChild<FocusRing*>(QString(), Qt::FindDirectChildrenOnly)) return ring;
    return new FocusRing(window);
}

void FocusRing::setDrawsOwnFocusRing(QWidget* control) {
    if (control) control->setProperty(kOwnRing, true);
}

bool FocusRing::drawsOwnFocusRing(const QWidget* control) {
    return control && control->property(kOwnRing).toBool();
}

FocusRing::FocusRing(QWidget* window) : QWidget(window) {
    setObjectName(QStringLiteral("focus-ring"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    qApp->installEventFilter(this);
}

QWidget* FocusRing::target() const {
    return isVisible() ? _target.data() : nullptr;
}

QRect FocusRing::ringRect() const {
    return isVisible() ? _ringInWindow : QRect();
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::FocusIn: {
            auto* w = qobject_cast<QWidget*>(watched);
            if (!w || w->window() != parentWidget()) break;
            if (fromKeyboard(static_cast<QFocusEvent*>(event)->reason())) _keyboard = true;
            follow(w);
            break;
        }
        case QEvent::FocusOut:
            if (watched == _target) {
                // Where the focus went (if anywhere) is known once the change is done.
                QTimer::singleShot(0, this, [this] { follow(QApplication::focusWidget()); });
            }
            break;
        case QEvent::MouseButtonPress:
            // A press the keyboard made (Enter on a plain-widget control) keeps the ring.
            if (_keyboard && event->spontaneous()) {
                _keyboard = false;
                refresh();
            }
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ParentChange:
            for (const auto& w : _watched)
                if (w == watched) {
                    refresh();
                    break;
                }
            break;
        default:
            break;
    }
    return false;
}

void FocusRing::follow(QWidget* focused) {
    if (focused && focused->window() != parentWidget()) focused = nullptr;
    if (focused != _target) {
        _target = focused;
        watch(focused);
    }
    refresh();
}

void FocusRing::watch(QWidget* target) {
    _watched.clear();
    // The control and every widget up to the window: a move of any of them (a scroll) moves it.
    for (QWidget* w = target; w && w != parentWidget(); w = w->parentWidget()) _watched.append(w);
}

void FocusRing::refresh() {
    QWidget* window = parentWidget();
    QWidget* t = _target;
    if (!_keyboard || !t || !t->isVisible() || drawsOwnFocusRing(t) || t->window() != window) {
        hide();
        return;
    }
    const QRect control(t->mapTo(window, QPoint(0, 0)), t->size());
    // What the parents let be seen (a scroll area's viewport, the page).
    QRect clip = window->rect();
    for (QWidget* p = t->parentWidget(); p && p != window; p = p->parentWidget())
        clip &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
    if ((control & clip).isEmpty()) {
        hide();
        return;
    }
    // Around the control where there is room, else along the edge of what is seen: a row as wide
    // as its list, or a card half scrolled away, keeps a whole ring.
    const QRect ring = control.adjusted(-kOut, -kOut, kOut, kOut) & clip;
    const QRect visible = ring;
    _ringInWindow = ring;
    setGeometry(visible);
    raise();
    show();
    update();
}

void FocusRing::paintEvent(QPaintEvent*) {
    if (!_target) return;
    paint::SmoothPainter p(this);
    const QRectF r = QRectF(_ringInWindow.translated(-pos()))
                         .adjusted(kRingWidth / 2.0, kRingWidth / 2.0, -kRingWidth / 2.0, -kRingWidth / 2.0);
    const double radius = std::min(10.0, r.height() / 2);
    p.setPen(QPen(core::ThemeScope::of(_target).scheme.primary, kRingWidth));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r, radius, radius);
}

}  // namespace tovik::ui
