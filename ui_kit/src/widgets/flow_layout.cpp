/*
 * Wraps items into lines from left to right, in the order they were added. One routine walks the
 * lines both to measure and to place, so the height reported for a width matches what setGeometry
 * lays out at that width. The layout owns its items until takeAt hands them over.
 */
#include "ui_kit/src/widgets/flow_layout.h"

#include <QWidget>

namespace tovik::ui {

FlowLayout::FlowLayout(QWidget* parent, int horizontalSpacing, int verticalSpacing)
    : QLayout(parent), _h(horizontalSpacing), _v(verticalSpacing) {
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) {
    _items.append(item);
}

QLayoutItem* FlowLayout::takeAt(int index) {
    // Null past the end is what stops loops that take item 0 until none is left, the destructor's
    // among them.
    if (index < 0 || index >= _items.size()) return nullptr;
    return _items.takeAt(index);
}

QSize FlowLayout::sizeHint() const {
    int w = 0, h = 0;
    for (QLayoutItem* item : _items) {
        // The preferred width is one unbroken row: items of 40 and 60 with spacing 8 give 108.
        w += item->sizeHint().width() + (w ? _h : 0);
        h = std::max(h, item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return QSize(w + m.left() + m.right(), h + m.top() + m.bottom());
}

QSize FlowLayout::minimumSize() const {
    QSize size;
    // The widest item sets the minimum width, since the others can wrap below it.
    for (QLayoutItem* item : _items) size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    // A line is placed once it is full, so that a right or centred alignment can shift it by the
    // room its items leave.
    const Qt::Alignment horizontal = alignment() & Qt::AlignHorizontal_Mask;
    QList<std::pair<QLayoutItem*, QSize>> line;
    const auto place = [&](int y, int end) {
        int shift = 0;
        // QRect's right() is the last pixel inside, hence the + 1; `end` is the last item's edge
        // without trailing spacing.
        if (horizontal & Qt::AlignRight)
            shift = area.right() + 1 - end;
        else if (horizontal & Qt::AlignHCenter)
            shift = (area.right() + 1 - end) / 2;
        // An item wider than the area would give a negative shift; it stays at the left edge
        // instead.
        shift = std::max(0, shift);
        int x = area.x() + shift;
        for (const auto& [item, hint] : line) {
            item->setGeometry(QRect(QPoint(x, y), hint));
            x += hint.width() + _h;
        }
        line.clear();
    };
    int x = area.x(), y = area.y(), lineHeight = 0;
    for (QLayoutItem* item : _items) {
        if (item->widget() && item->widget()->isHidden()) continue;
        const QSize hint = item->sizeHint();
        // In a width of 100 with spacing 8, three items of 40 start at 0, 48 and then 96; 136
        // exceeds 100, so the third wraps. An exact fit stays, and the first item of a line never
        // wraps, however wide.
        if (x > area.x() && x + hint.width() > area.right() + 1) {
            if (apply) place(y, x - _h);
            x = area.x();
            y += lineHeight + _v;
            lineHeight = 0;
        }
        if (apply) line.append({item, hint});
        x += hint.width() + _h;
        lineHeight = std::max(lineHeight, hint.height());
    }
    if (apply && !line.isEmpty()) place(y, x - _h);
    const QMargins m = contentsMargins();
    // Measured from the rect's top, so the top margin is already in y.
    return y + lineHeight - rect.y() + m.bottom();
}

}  // namespace tovik::ui
