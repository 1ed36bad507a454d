/*
 * Builds and empties Qt box layouts; a slot's old content is cleared before its new child is
 * added.
 */
#include "ui_kit/src/widgets/box_layouts.h"

#include <QPainter>

namespace tovik::ui {

QVBoxLayout* vbox(QWidget* on, int spacing, QMargins margins) {
    auto* l = new QVBoxLayout(on);
    l->setSpacing(spacing);
    l->setContentsMargins(margins);
    return l;
}

QHBoxLayout* hbox(QWidget* on, int spacing, QMargins margins) {
    auto* l = new QHBoxLayout(on);
    l->setSpacing(spacing);
    l->setContentsMargins(margins);
    return l;
}

void clearLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        // A nested layout is its own item: its contents go first, then the delete below frees the
        // layout itself.
        if (QLayout* inner = item->layout()) clearLayout(inner);
        delete item;
    }
}

void replaceContent(QWidget* slot, QWidget* child) {
    if (!slot) return;
    QLayout* l = slot->layout();
    if (!l) l = vbox(slot);
    clearLayout(l);
    if (child) l->addWidget(child);
}

void addCentred(QBoxLayout* column, QWidget* w, int maxWidth) {
    w->setMaximumWidth(maxWidth);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    // Stretch 100 against 1 on each side gives the widget nearly all the width until its maximum
    // stops it; the side stretches share what is left.
    row->addWidget(w, 100);
    row->addStretch(1);
    column->addLayout(row);
}

}  // namespace tovik::ui
