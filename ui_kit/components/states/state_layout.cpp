#include "ui_kit/components/states/state_layout.h"

#include <QScrollArea>
#include <QScrollBar>

namespace tovik::ui {

QVBoxLayout* centredColumn(QWidget* host, const QMargins& inset, int maxWidth, bool scrolls) {
    auto* outer = new QVBoxLayout(host);
    outer->setContentsMargins(0, 0, 0, 0);
    QWidget* canvas = host;
    if (scrolls) {
        auto* area = new QScrollArea(host);
        area->setFrameShape(QFrame::NoFrame);
        area->setWidgetResizable(true);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->viewport()->setAutoFillBackground(false);
        area->setAutoFillBackground(false);
        canvas = new QWidget;
        canvas->setAutoFillBackground(false);
        area->setWidget(canvas);
        outer->addWidget(area);
        outer = new QVBoxLayout(canvas);
    }
    outer->setContentsMargins(inset);
    outer->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* content = new QWidget(canvas);
    content->setMaximumWidth(maxWidth);
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row->addWidget(content, 100);
    row->addStretch(1);
    outer->addLayout(row);
    outer->addStretch(1);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->setAlignment(Qt::AlignHCenter);
    return column;
}

void addGap(QVBoxLayout* column, int height) {
    column->addSpacing(height);
}

}  // namespace tovik::ui
