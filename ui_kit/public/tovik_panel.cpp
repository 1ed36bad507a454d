/*
 * Draws a rounded box in one pass, the shadow first and the filled, bordered shape over it, and
 * turns a left press and release on it into a tap. Each colour is settled at paint time: a
 * function if set, else a fixed colour, else the theme's. Shadow and box share one outline
 * routine, so their corners match. The setters for the look change the stored style and ask for a
 * repaint.
 */
#include "ui_kit/public/tovik_panel.h"

#include "platform/paint/smooth_painter.h"
#include "ui_kit/public/theme_of.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>

namespace tovik::ui {

namespace {

QPainterPath outline(const QRectF& r, const TovikPanel::Style& style) {
    QPainterPath path;
    if (style.corners) {
        // Runs clockwise from the top left, each curve pulled towards the rectangle's own corner.
        // These radii are used as given, so the two on one side have to fit its length.
        const auto& c = *style.corners;
        path.moveTo(r.left() + c[0], r.top());
        path.lineTo(r.right() - c[1], r.top());
        path.quadTo(r.topRight(), QPointF(r.right(), r.top() + c[1]));
        path.lineTo(r.right(), r.bottom() - c[2]);
        path.quadTo(r.bottomRight(), QPointF(r.right() - c[2], r.bottom()));
        path.lineTo(r.left() + c[3], r.bottom());
        path.quadTo(r.bottomLeft(), QPointF(r.left(), r.bottom() - c[3]));
        path.lineTo(r.left(), r.top() + c[0]);
        path.quadTo(r.topLeft(), QPointF(r.left() + c[0], r.top()));
    } else {
        // Round ends at most: a radius past half the shorter side would draw elliptic corners.
        const double radius = std::min(style.radius, std::min(r.width(), r.height()) / 2);
        // A box of 100 by 40 with a radius of 30 is drawn with 20.
        path.addRoundedRect(r, radius, radius);
    }
    return path;
}

}  // namespace

TovikPanel::TovikPanel(Style style, QWidget* parent) : QWidget(parent), _style(std::move(style)) {}

TovikPanel* TovikPanel::disc(int diameter, QColor fill, QWidget* child, QWidget* parent) {
    // Half the diameter as radius makes the square a circle, and a border width of 0 removes the
    // inset, so the fill reaches the full diameter.
    auto* panel = new TovikPanel(
        Style{.fill = fill, .border = QColor(Qt::transparent), .radius = diameter / 2.0, .borderWidth = 0},
        parent);
    panel->setFixedSize(diameter, diameter);
    if (child) {
        auto* l = new QVBoxLayout(panel);
        l->setSpacing(0);
        l->setContentsMargins({});
        l->addWidget(child, 0, Qt::AlignCenter);
    }
    return panel;
}

void TovikPanel::setStyle(Style style) {
    _style = std::move(style);
    update();
}

void TovikPanel::setFill(QColor fill) {
    _style.fill = fill;
    // The function wins over the fixed colour in paintEvent, so it is cleared for the new fill to
    // show.
    _style.fillOf = nullptr;
    update();
}

void TovikPanel::setColors(QColor fill, QColor border) {
    _style.fill = fill;
    _style.border = border;
    _style.fillOf = _style.borderOf = nullptr;
    update();
}

void TovikPanel::setOnTap(std::function<void()> onTap) {
    _onTap = std::move(onTap);
}

void TovikPanel::tap() {
    if (_onTap) _onTap();
}

void TovikPanel::paintEvent(QPaintEvent*) {
    const auto& s = schemeOf(this);
    paint::SmoothPainter p(this);
    // The pen is centred on the path; half its width in keeps the whole border inside the widget.
    const double inset = _style.borderWidth / 2;
    QRectF r = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    if (_style.shadow == Shadow::soft) {
        // A widget cannot paint outside its rectangle, so the box shrinks to make room: 2 px less
        // at the foot, which the shadow moved down by 2 then fills.
        r.adjust(1, 0, -1, -2);
        QColor shade = s.shadow.isValid() ? s.shadow : QColor(Qt::black);
        shade.setAlphaF(0.05);
        p.setPen(Qt::NoPen);
        p.setBrush(shade);
        p.drawPath(outline(r.translated(0, 2), _style));
    } else if (_style.shadow == Shadow::layered) {
        r.adjust(2, 1, -2, -4);
        const QPainterPath path = outline(r, _style);
        p.setPen(Qt::NoPen);
        // The faintest and lowest layer comes first: alpha 8 moved 4 px, then 16 moved 3, then 24
        // moved 2. The 4 px kept free at the foot are what the lowest one needs.
        for (int i = 3; i >= 1; --i) {
            p.setBrush(QColor(0, 0, 0, 8 * (4 - i)));
            p.drawPath(path.translated(0, i + 1));
        }
    }
    const QColor border = _style.borderOf ? _style.borderOf(this) : _style.border.value_or(s.outlineVariant);
    // A Qt pen of width 0 still draws a hairline, so no border has to mean no pen.
    p.setPen(border.alpha() == 0 || _style.borderWidth <= 0 ? QPen(Qt::NoPen)
                                                            : QPen(border, _style.borderWidth));
    QColor fill = _style.fillOf ? _style.fillOf(this) : _style.fill.value_or(s.surface);
    // Changes only this paint's copy, so the stored style needs no restoring on release.
    if (_pressed && _onTap) fill = fill.darker(104);
    p.setBrush(fill);
    p.drawPath(outline(r, _style));
}

void TovikPanel::mousePressEvent(QMouseEvent* e) {
    // Without a tap, or for another button, the press goes to the base class, which lets a parent
    // have it.
    if (_onTap && e->button() == Qt::LeftButton) {
        _pressed = true;
        update();
        e->accept();
        return;
    }
    QWidget::mousePressEvent(e);
}

void TovikPanel::mouseReleaseEvent(QMouseEvent* e) {
    if (_pressed) {
        // Cleared before the tap runs, so the panel is already at rest when the action starts.
        _pressed = false;
        update();
        // The panel still gets the release after the pointer has left it; letting go outside
        // cancels the tap.
        if (rect().contains(e->position().toPoint())) tap();
        e->accept();
        return;
    }
    QWidget::mouseReleaseEvent(e);
}

}  // namespace tovik::ui
