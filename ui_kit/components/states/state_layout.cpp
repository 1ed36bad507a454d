/*
 * Lays out a state view as a width-limited column centred in its host, inside a scroll area if
 * asked. centredColumn installs the layouts and returns the innermost column for the caller to
 * fill, so the host must not have a layout yet. StateScroll passes its content's height on to the
 * outer layout, so that scrolling is needed only when the host is too short.
 */
#include "ui_kit/components/states/state_layout.h"

#include <QScrollArea>
#include <QScrollBar>
#include "ui_kit/src/widgets/box_layouts.h"

namespace tovik::ui {

namespace {

// Scrolls only when its content does not fit; asks for the content's own height, and paints
// nothing of its own so the page shows through.
class StateScroll : public QScrollArea {
  public:
    explicit StateScroll(QWidget* parent) : QScrollArea(parent) {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        QPalette clear = palette();
        clear.setColor(QPalette::Window, Qt::transparent);
        clear.setColor(QPalette::Base, Qt::transparent);
        // QScrollArea::setWidget turns on background filling for its widget, so the content must
        // inherit these transparent colours to let the page show.
        setPalette(clear);
        viewport()->setPalette(clear);
        viewport()->setAutoFillBackground(false);
        setAutoFillBackground(false);
    }
    QSize sizeHint() const override {
        if (!widget()) return QScrollArea::sizeHint();
        const QSize hint = widget()->sizeHint();
        const int w = width() > 0 ? width() : hint.width();
        return QSize(hint.width(),
                     widget()->hasHeightForWidth() ? widget()->heightForWidth(w) : hint.height());
    }
    bool hasHeightForWidth() const override { return widget() && widget()->hasHeightForWidth(); }
    int heightForWidth(int w) const override { return widget()->heightForWidth(w); }
    // A zero minimum lets the outer layout squeeze this area below its content's height, which is
    // when it scrolls.
    QSize minimumSizeHint() const override { return QSize(0, 0); }
};

}  // namespace

QVBoxLayout* centredColumn(QWidget* host, const QMargins& inset, int maxWidth, bool scrolls) {
    auto* outer = new QVBoxLayout(host);
    outer->setContentsMargins(0, 0, 0, 0);
    QWidget* canvas = host;
    if (scrolls) {
        auto* area = new StateScroll(host);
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
    // The 100 to 1 stretch gives the content nearly the whole row until it hits maxWidth; beyond
    // that the side stretches share the rest, so a 952 px row with a 440 limit leaves 256 on each
    // side.
    row->addWidget(content, 100);
    row->addStretch(1);
    outer->addLayout(row);
    outer->addStretch(1);
    auto* column = ui::vbox(content, 0);
    column->setAlignment(Qt::AlignHCenter);
    return column;
}

void addGap(QVBoxLayout* column, int height) {
    column->addSpacing(height);
}

}  // namespace tovik::ui
