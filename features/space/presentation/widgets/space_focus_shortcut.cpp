/*
 * An event filter on the application sees key presses whichever widget has the focus. Each one is
 * checked for its target widget, then for the key combination, then for the screen being in front;
 * only then does the focus move and the reveal callback run. The screen and target are guarded
 * pointers, so a destroyed one simply stops the shortcut.
 */
#include "features/space/presentation/widgets/space_focus_shortcut.h"

#include "ui_kit/public/theme_of.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/widgets/modal_route.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>

namespace tovik::space {

bool SpaceSearchShortcut::matches(const QKeyEvent& event) {
    if (event.type() != QEvent::KeyPress || event.isAutoRepeat()) return false;
    if (event.key() != Qt::Key_K) return false;
    // Masking drops the keypad and group-switch flags, which would otherwise spoil the exact
    // comparison. Ctrl+Shift+K still fails, as Shift stays in the mask.
    const Qt::KeyboardModifiers mods =
        event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return mods == Qt::ControlModifier;
}

SpaceFocusShortcut::SpaceFocusShortcut(QWidget* screen, QWidget* target, std::function<void()> reveal)
    : QObject(screen), _screen(screen), _target(target), _reveal(std::move(reveal)) {
    qApp->installEventFilter(this);
}

SpaceFocusShortcut::~SpaceFocusShortcut() {
    qApp->removeEventFilter(this);
}

bool SpaceFocusShortcut::isForeground() const {
    if (!_screen || !_screen->isVisible()) return false;
    QWidget* window = _screen->window();
    // With no active window in the application the check goes on instead of failing. Among the
    // routes below, one that is closing or that contains this screen does not count as covering
    // it.
    if (QWidget* active = QApplication::activeWindow(); active && active != window) return false;
    // A dialog over the screen's overlay host is in front of it.
    if (QWidget* host = ui::AppTheme::overlayHostOf(_screen))
        for (ui::ModalRoute* route : ui::ModalRoute::routesOf(host))
            if (route && !route->isClosing() && !route->isAncestorOf(_screen)) return false;
    return true;
}

bool SpaceFocusShortcut::eventFilter(QObject* watched, QEvent* event) {
    // Besides sorting out other events, the widget test makes the cast below valid: an application
    // filter also sees objects that are not widgets, such as windows.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    // Each key press reaches the filter once per widget it travels through; act on the first.
    if (static_cast<QWidget*>(watched) != QApplication::focusWidget() && QApplication::focusWidget())
        return false;
    if (!SpaceSearchShortcut::matches(*static_cast<QKeyEvent*>(event)) || !isForeground() || !_target)
        return false;
    // The focus moves first, so the reveal callback already finds the target focused. Returning
    // true then consumes the key press, and the widget that had the focus does not handle it too.
    _target->setFocus(Qt::ShortcutFocusReason);
    if (_reveal) _reveal();
    return true;
}

QWidget* makeSpaceShortcutHint(QWidget* parent) {
    auto* hint = new QLabel(SpaceSearchShortcut::label(), parent);
    hint->setObjectName(QStringLiteral("space-shortcut-hint"));
    const core::ColorScheme& s = ui::schemeOf(parent);
    QColor text = s.onSurfaceVariant;
    text.setAlphaF(0.7);
    // HexArgb writes the alpha into the colour; the plain name() used for the border would lose
    // the 0.7 set above.
    hint->setStyleSheet(
        QStringLiteral("QLabel { font-size: 10px; font-weight: 600; color: %1; border: 1px solid %2;"
                       " border-radius: 6px; padding: 1px 5px; }")
            .arg(text.name(QColor::HexArgb), s.outlineVariant.name()));
    hint->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return hint;
}

}  // namespace tovik::space
