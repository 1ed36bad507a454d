/*
 * Ends text editing when a press lands outside the focused text field, by means of an event filter
 * on the application object. eventFilter reduces a mouse press or a touch to one global point for
 * pressedAt, which clears the focus at once but leaves hiding the keyboard to a later turn of the
 * event loop.
 */
#include "core/widgets/dismiss_keyboard.h"

#include <QApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QMouseEvent>
#include <QTimer>
#include <QTouchEvent>

namespace tovik::core {

bool isTextField(const QWidget* w) {
    return w && w->testAttribute(Qt::WA_InputMethodEnabled);
}

DismissKeyboard::DismissKeyboard(QWidget* child, QWidget* parent) : QWidget(parent), _child(child) {
    // Reparenting also passes ownership: Qt deletes the child together with this widget.
    if (_child) _child->setParent(this);
    keyboardOpen = [] { return QGuiApplication::inputMethod()->isVisible(); };
    hideKeyboard = [] { QGuiApplication::inputMethod()->hide(); };
    qApp->installEventFilter(this);  // sees every press before ordinary dispatch
}

DismissKeyboard::~DismissKeyboard() {
    // qApp is null once the application object is gone, which can happen before this widget is
    // destroyed.
    if (qApp) qApp->removeEventFilter(this);
}

void DismissKeyboard::resizeEvent(QResizeEvent*) {
    if (_child) _child->setGeometry(rect());
}

bool DismissKeyboard::insideFocusedField(const QPoint& globalPos) {
    QWidget* focus = QApplication::focusWidget();
    if (!isTextField(focus)) return false;  // none, or a container holding the focus
    if (!focus->isVisible() || focus->size().isEmpty()) return false;
    return focus->rect().contains(focus->mapFromGlobal(globalPos));
}

bool DismissKeyboard::eventFilter(QObject* watched, QEvent* event) {
    // One press reaches the filter once per widget it travels through; only the first counts.
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        auto* e = static_cast<QMouseEvent*>(event);
        auto* widget = static_cast<QWidget*>(watched);
        const QPoint at = e->globalPosition().toPoint();
        QWidget* target = QApplication::widgetAt(at);
        // The widget under the point is the one whose delivery counts, not the parents the press
        // may travel to afterwards. When widgetAt finds nothing there, the window's own delivery
        // stands in.
        if (widget == target || (!target && widget->isWindow())) pressedAt(at);
    } else if (event->type() == QEvent::TouchBegin && watched->isWidgetType()) {
        auto* e = static_cast<QTouchEvent*>(event);
        if (!e->points().isEmpty()) pressedAt(e->points().first().globalPosition().toPoint());
    }
    return false;  // never consumes
}

void DismissKeyboard::pressedAt(const QPoint& globalPos) {
    if (insideFocusedField(globalPos)) return;
    QWidget* focus = QApplication::focusWidget();
    // A focused text field is reason enough to go on. With any other focus, the press matters only
    // while the keyboard is open.
    if (isTextField(focus)) {
        focus->clearFocus();
    } else if (!keyboardOpen || !keyboardOpen()) {
        return;
    }
    QPointer<DismissKeyboard> self(this);
    // After the frame in progress: a field may have taken the focus again by then.
    QTimer::singleShot(0, this, [self] {
        if (!self || isTextField(QApplication::focusWidget())) return;
        ++self->_hideRequests;
        if (self->hideKeyboard) self->hideKeyboard();
    });
}

}  // namespace tovik::core
