/*
 * Provides theme lookups, labels, a painted rounded box and an icon button. The box and the button
 * ask for their colours inside paintEvent, so a repaint is enough to pick up a new theme, while a
 * label keeps the colour it was given. A press on the box sets a flag in mousePressEvent, and
 * mouseReleaseEvent clears it and calls tap(). The icon button leaves clicks to QAbstractButton
 * and registers the drawings in its constructor, before it first paints.
 */
#include "features/razaravev/presentation/widgets/razaravev_screen_kit.h"

#include "core/theme/theme_scope.h"
#include "ui_kit/src/theme/app_theme.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>

// The library is static: its drawings register when first asked for.
static void initRAzaravevAssets() {
    // The macro declares a function where it is expanded, so it must stay outside any namespace.
    Q_INIT_RESOURCE(razaravev_assets);
}

namespace tovik::razaravev {

void ensureRAzaravevAssets() {
    // The comma expression gives the static a value, so the registration runs once, on the first
    // call.
    static const bool registered = (initRAzaravevAssets(), true);
    Q_UNUSED(registered);
}

const core::ColorScheme& rzScheme(const QWidget* w) {
    return core::ThemeScope::of(w).scheme;
}

const ui::AppTextStyles& rzStyles(const QWidget* w) {
    return ui::AppTheme::textStylesOrCompact(w);
}

QLabel* rzLabel(const QString& text, const ui::AppTextStyle& style, const QColor& color, QWidget* parent,
                bool wrap) {
    auto* l = new QLabel(text, parent);
    l->setFont(style.font());
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    l->setWordWrap(wrap);
    // Plain text keeps markup characters in the string visible as typed.
    l->setTextFormat(Qt::PlainText);
    // Without wrapping, the Ignored policy lets a layout make the label narrower than its text.
    l->setSizePolicy(wrap ? QSizePolicy::Preferred : QSizePolicy::Ignored, QSizePolicy::Fixed);
    if (!wrap) l->setMinimumWidth(0);
    return l;
}

ui::AppTextStyle rzWeight(ui::AppTextStyle style, int weight) {
    style.fontWeight = weight;
    return style;
}

void rzTransparent(QScrollArea* area) {
    area->setFrameShape(QFrame::NoFrame);
    area->setAutoFillBackground(false);
    area->viewport()->setAutoFillBackground(false);
    // QScrollArea::setWidget turns this on for the content, so clearing it earlier would be
    // undone.
    if (area->widget()) area->widget()->setAutoFillBackground(false);
}

RAzaravevBox::RAzaravevBox(Look look, QWidget* parent) : QWidget(parent), _look(std::move(look)) {}

void RAzaravevBox::setLook(Look look) {
    _look = std::move(look);
    update();
}

void RAzaravevBox::tap() {
    if (onTap) onTap();
}

void RAzaravevBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A stroke is centred on its path: a 1 px border needs a 0.5 px inset to stay inside the
    // widget.
    const double inset = _look.border ? _look.borderWidth / 2 : 0;
    QRectF r = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // Leaves room for the shadow, whose lowest copy falls 4 px below the box.
    if (_look.shadow) r.adjust(2, 1, -2, -4);
    QPainterPath path;
    if (_look.corners) {
        const auto& c = *_look.corners;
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
        // Capped at half the shorter side: radius 16 on a shape 20 px high becomes 10.
        const double radius = std::min(_look.radius, std::min(r.width(), r.height()) / 2);
        path.addRoundedRect(r, radius, radius);
    }
    if (_look.shadow) {
        // Faintest and lowest first: alpha 8 at 4 px down, 16 at 3, then 24 at 2, so the overlap
        // darkens towards the box.
        for (int i = 3; i >= 1; --i) {
            QColor s(0, 0, 0, 8 * (4 - i));
            p.setPen(Qt::NoPen);
            p.setBrush(s);
            p.drawPath(path.translated(0, i + 1));
        }
    }
    p.setPen(_look.border ? QPen(_look.border(this), _look.borderWidth) : QPen(Qt::NoPen));
    QColor fill = _look.fill ? _look.fill(this) : QColor(Qt::transparent);
    if (_pressed && onTap) fill = fill.darker(104);
    p.setBrush(fill);
    p.drawPath(path);
}

void RAzaravevBox::mousePressEvent(QMouseEvent* e) {
    // Without onTap the press goes to QWidget, which ignores it and so lets the parent have it.
    if (onTap && e->button() == Qt::LeftButton) {
        _pressed = true;
        update();
        e->accept();
        return;
    }
    QWidget::mousePressEvent(e);
}

void RAzaravevBox::mouseReleaseEvent(QMouseEvent* e) {
    if (_pressed) {
        _pressed = false;
        update();
        // Letting go outside the box cancels the press.
        if (rect().contains(e->position().toPoint())) tap();
        e->accept();
        return;
    }
    QWidget::mouseReleaseEvent(e);
}

RAzaravevIconButton::RAzaravevIconButton(ui::TovikIcon icon, double size, QString tooltip, QWidget* parent,
                                         int box)
    : QAbstractButton(parent), _icon(std::move(icon)), _size(size), _box(box) {
    ensureRAzaravevAssets();
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(box, box);
    setFocusPolicy(Qt::TabFocus);
}

void RAzaravevIconButton::setIcon(ui::TovikIcon icon) {
    _icon = std::move(icon);
    update();
}

void RAzaravevIconButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isDown() || underMouse()) {
        QColor hover = rzScheme(this).onSurface;
        hover.setAlphaF(isDown() ? 0.12 : 0.06);
        p.setPen(Qt::NoPen);
        p.setBrush(hover);
        // The disc stays 2 px inside the button, 36 px across in a 40 px box.
        p.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
    }
    const QColor c = color ? color(this) : rzScheme(this).onSurface;
    _icon.paint(p, QRectF(rect()), _size, c);
}

}  // namespace tovik::razaravev
