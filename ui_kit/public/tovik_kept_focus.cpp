/*
 * Records which named control inside a view has the focus and later looks for the same pair of
 * names in a rebuilt view; it must be constructed while the old controls still exist.
 */
#include "ui_kit/public/tovik_kept_focus.h"

#include <QApplication>
#include <QWidget>

namespace tovik::ui {

TovikKeptFocus::TovikKeptFocus(const QWidget* view) {
    const QWidget* focused = QApplication::focusWidget();
    if (!view || !focused || !view->isAncestorOf(focused) || focused->objectName().isEmpty()) return;
    _name = focused->objectName();
    if (const QWidget* parent = focused->parentWidget()) _parentName = parent->objectName();
}

void TovikKeptFocus::giveBack(QWidget* view) const {
    if (!view || !held()) return;
    for (QWidget* w : view->findChildren<QWidget*>(_name)) {
        // The name alone may match in several rows; the parent's name tells them apart. Without a
        // match the focus stays where it is.
        if (w->parentWidget() && w->parentWidget()->objectName() == _parentName) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

}  // namespace tovik::ui
