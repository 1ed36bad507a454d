/*
 * Paints three kinds of round button over Qt's abstract button, which supplies press state, clicks
 * and checking. A look given at construction selects the disc of the icon button and of the
 * labelled one; the back button has a single look. Colours are read from the theme at each paint,
 * or from the look's own functions where it has them. Sizes are fixed rather than left to layouts,
 * so a change of label also sets the size anew.
 */
#include "ui_kit/public/tovik_round_buttons.h"

#include "core/theme/theme_scope.h"
#include "core/theme/theme_tokens.h"
#include "platform/paint/color_alpha.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/src/theme/typography/app_text_style.h"
#include "ui_kit/src/widgets/focus_ring.h"
#include "ui_kit/src/widgets/material_icons.h"
#include "ui_kit/src/widgets/modal_route.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QKeyEvent>
#include <QPainter>
#include <cmath>

namespace tovik::ui {

TovikRoundIconButton::TovikRoundIconButton(TovikIcon icon, std::function<void()> onTap, QString tooltip,
                                           QWidget* parent)
    : TovikRoundIconButton(std::move(icon), Look{}, onTap, std::move(tooltip), parent) {
    // In this form an empty callback means a disabled button; the form with a look leaves it
    // enabled. The callback is copied into the other constructor, not moved, so that it can still
    // be tested here.
    setEnabled(static_cast<bool>(onTap));
}

TovikRoundIconButton::TovikRoundIconButton(TovikIcon icon, Look look, std::function<void()> onTap,
                                           QString tooltip, QWidget* parent)
    : QAbstractButton(parent), _icon(std::move(icon)), _look(std::move(look)) {
    setFixedSize(_look.box);
    setFocusPolicy(_look.focusPolicy);
    // paintEvent draws the ring for this button, so it is marked as doing so itself.
    if (_look.focusRing) FocusRing::setDrawsOwnFocusRing(this);
    setCursor(Qt::PointingHandCursor);
    // The button shows no text, so the tooltip is also the name a screen reader gets.
    if (!tooltip.isEmpty()) {
        setToolTip(tooltip);
        setAccessibleName(tooltip);
    }
    if (onTap) connect(this, &QAbstractButton::clicked, this, [onTap] { onTap(); });
}

void TovikRoundIconButton::setIconColor(ColorOf color) {
    // An empty function brings back the scheme's colour for content on a surface.
    _look.iconColor = std::move(color);
    update();
}

void TovikRoundIconButton::setFillColor(ColorOf color) {
    // Read only by the filled, faded and lifted discs; on the others it changes nothing.
    _look.fillColor = std::move(color);
    update();
}

void TovikRoundIconButton::setIcon(TovikIcon icon) {
    _icon = std::move(icon);
    update();
}

void TovikRoundIconButton::enterEvent(QEnterEvent* e) {
    _hovered = true;
    update();
    QAbstractButton::enterEvent(e);
}

void TovikRoundIconButton::leaveEvent(QEvent* e) {
    _hovered = false;
    update();
    QAbstractButton::leaveEvent(e);
}

void TovikRoundIconButton::paintEvent(QPaintEvent*) {
    paint::SmoothPainter p(this);
    const auto& theme = core::ThemeScope::of(this);
    // The raised disc goes by the flag kept in the enter and leave handlers, the others ask Qt
    // directly; a press counts for all of them.
    const bool active = (_look.disc == Disc::raised ? _hovered : underMouse()) || isDown();
    // An ink of 0 turns the wash off for that state.
    const double ink = isDown() ? _look.pressInk : _look.hoverInk;
    QRectF circle;
    switch (_look.disc) {
        case Disc::raised: {
            QColor shadow = theme.scheme.shadow.isValid() ? theme.scheme.shadow : QColor(Qt::black);
            shadow.setAlphaF(0.2);
            // More room below than above, for a shadow that falls downwards. A 40 px box still
            // gives a true circle of 36 by 36, starting 1 px from the top.
            circle = _look.discBox.value_or(QRectF(rect()).adjusted(2, 1, -2, -3));
            _decoration.paint(p, circle,
                              BoxDecoration{theme.scheme.surface,
                                            CornerRadii::all(circle.width() / 2),
                                            std::nullopt,
                                            0,
                                            {BoxShadow{shadow, 2, 0, QPointF(0, 1)}}});
            if (active && ink > 0) {
                p.setBrush(paint::withAlpha(theme.scheme.onSurface, ink));
                p.setPen(Qt::NoPen);
                p.drawEllipse(circle);
            }
            break;
        }
        case Disc::outlined: {
            circle = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
            p.setBrush(active && ink > 0 ? QBrush(paint::withAlpha(theme.scheme.onSurface, ink))
                                         : QBrush(Qt::NoBrush));
            const QColor ring = _look.ringColor ? _look.ringColor(this) : theme.scheme.outlineVariant;
            // Focus recolours and thickens the outline itself, which is why the common ring at the
            // end leaves this disc out.
            p.setPen(_look.focusRing && hasFocus() ? QPen(theme.scheme.primary, 2) : QPen(ring, 1));
            p.drawEllipse(circle);
            break;
        }
        case Disc::plain:
            // The circle stays the whole box to centre the icon, while the wash is drawn 2 px
            // inside it.
            circle = QRectF(rect());
            if (active && ink > 0) {
                p.setPen(Qt::NoPen);
                p.setBrush(paint::withAlpha(theme.scheme.onSurface, ink));
                p.drawEllipse(circle.adjusted(2, 2, -2, -2));
            }
            break;
        case Disc::filled: {
            circle = QRectF(rect());
            const QColor fill = _look.fillColor ? _look.fillColor(this) : theme.scheme.primary;
            p.setPen(Qt::NoPen);
            // A press darkens the fill, and the wash below comes on top of that.
            p.setBrush(isDown() ? fill.darker(115) : fill);
            p.drawEllipse(circle);
            if (active && ink > 0) {
                p.setBrush(paint::withAlpha(theme.scheme.onSurface, ink));
                p.drawEllipse(circle);
            }
            break;
        }
        case Disc::faded: {
            circle = QRectF(rect());
            QColor fill = _look.fillColor ? _look.fillColor(this) : theme.scheme.onSurface;
            // Here the ink thins the fill instead of covering it: an ink of 0.08 leaves an opacity
            // of 0.92, whatever alpha the fill colour had.
            if (active && ink > 0) fill.setAlphaF(1 - ink);
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            p.drawEllipse(circle);
            break;
        }
        case Disc::lifted: {
            circle = QRectF(rect()).adjusted(1, 1, -1, -1);
            p.setPen(Qt::NoPen);
            p.setBrush(core::tokens::shade(30));
            // As large as the disc but 1 px lower, so under an opaque disc only a thin crescent
            // shows at the foot.
            p.drawEllipse(QRectF(rect()).adjusted(1, 2, -1, 0));
            // Without a fill function a disabled button takes the lower surface tone in place of
            // the plain one.
            p.setBrush(_look.fillColor
                           ? _look.fillColor(this)
                           : (isEnabled() ? theme.scheme.surface : theme.scheme.surfaceContainerLow));
            p.drawEllipse(circle);
            break;
        }
    }
    const QColor color = _look.iconColor ? _look.iconColor(this) : theme.scheme.onSurface;
    // Centred on the disc rather than on the widget unless the look names a box, so on a raised
    // disc the icon follows the uneven margins.
    _icon.paint(p, _look.iconBox.value_or(circle), _look.iconSize, color);
    if (_look.focusRing && hasFocus() && _look.disc != Disc::outlined) {
        // A 2 px pen, 1 px in from the circle, keeps the ring within the disc's edge.
        p.setPen(QPen(theme.scheme.primary, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(circle.adjusted(1, 1, -1, -1));
    }
}

TovikBackButton::TovikBackButton(std::function<void()> onPressed, std::optional<double> size, QWidget* parent)
    : QAbstractButton(parent), _size(size) {
    setToolTip(QStringLiteral("Back"));
    setAccessibleName(QStringLiteral("Back"));
    setFocusPolicy(Qt::StrongFocus);
    FocusRing::setDrawsOwnFocusRing(this);
    setCursor(Qt::PointingHandCursor);
    // The hint depends on the size stored in the initialiser list, so it can already be asked for
    // here.
    setFixedSize(sizeHint());
    connect(this, &QAbstractButton::clicked, this, [this, onPressed] {
        // Without a callback the button closes the route it sits on.
        if (onPressed)
            onPressed();
        else
            popRoute(this);
    });
}

QSize TovikBackButton::sizeHint() const {
    const int s = qRound(side());
    return QSize(s, s);
}

void TovikBackButton::paintEvent(QPaintEvent*) {
    paint::SmoothPainter p(this);
    const auto& scheme = core::ThemeScope::of(this).scheme;
    const QRectF circle = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // At rest the brush stays unset and only the ring is drawn; a press inks more strongly than
    // hovering.
    if (underMouse() || isDown()) {
        QColor ink = scheme.onSurface;
        ink.setAlphaF(isDown() ? 0.12 : 0.08);
        p.setBrush(ink);
    }
    p.setPen(QPen(hasFocus() ? scheme.primary : scheme.outlineVariant, hasFocus() ? 2 : 1));
    p.drawEllipse(circle);
    TovikIcon::material(MaterialIcons::arrowBack).paint(p, rect(), arrowSize(), scheme.onSurface);
}

namespace {

// Both sizeHint and paintEvent count with these, so the label fits the height that was reserved
// for it.
constexpr int kLabelLine = 16, kLabelGap = 6;

AppTextStyle labelStyle() {
    return AppTypography::textStyle(500, 12, 1.2, 0);
}

}  // namespace

TovikRoundButton::TovikRoundButton(QString label, char32_t glyph, Look look, int disc, QWidget* parent)
    : QAbstractButton(parent), _glyph(glyph), _look(look), _disc(disc) {
    // Only the toggle look can be checked; the base class then flips the state on each click.
    setCheckable(look == Look::toggle);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setLook(std::move(label), glyph);
}

void TovikRoundButton::setLook(QString label, char32_t glyph) {
    _glyph = glyph;
    setText(label);
    // A line break serves the drawing only; the accessible name reads as one phrase.
    setAccessibleName(QString(label).replace(u'\n', u' '));
    // The number of lines may have changed, and the height with it.
    setFixedSize(sizeHint());
    update();
}

int TovikRoundButton::labelLines() const {
    // One break makes two lines; an empty label has none and so reserves no gap either.
    return text().isEmpty() ? 0 : int(text().count(u'\n')) + 1;
}

QSize TovikRoundButton::sizeHint() const {
    const int lines = labelLines();
    // A 56 px disc with two lines gives 80 by 56 + 6 + 32 = 94. The width has a floor of 80 to
    // leave room for the label, and a 72 px disc raises it to 88.
    return {std::max(_disc + 16, 80), _disc + (lines ? kLabelGap + lines * kLabelLine : 0)};
}

void TovikRoundButton::keyPressEvent(QKeyEvent* e) {
    // Return and Enter click at once, which also flips a toggle; the remaining keys, Space among
    // them, are left to the base class.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(e);
}

void TovikRoundButton::paintEvent(QPaintEvent*) {
    paint::SmoothPainter p(this);
    const auto& s = core::ThemeScope::of(this).scheme;
    const QRectF disc((width() - _disc) / 2.0, 0, _disc, _disc);
    // A scheme that sets no highest container tone falls back to its surface colour.
    QColor fill = s.surfaceContainerHighest.isValid() ? s.surfaceContainerHighest : s.surface;
    QColor ink = s.onSurface;
    QPen border(Qt::NoPen);
    switch (_look) {
        case Look::danger:
            fill = QColor(0xd9, 0x30, 0x25);
            ink = Qt::white;
            break;
        case Look::outlined:
            fill = Qt::transparent;
            border = QPen(s.outlineVariant.isValid() ? s.outlineVariant : s.outline, 1);
            break;
        case Look::toggle:
            // The primary container's tint (the themes set no container role of their own).
            if (isChecked()) {
                fill = paint::withAlpha(s.primary, 0.18);
                ink = s.primary;
            }
            break;
        case Look::filled:
            break;
    }
    // Darkening a fully transparent fill would show nothing, so the outlined look gets a faint
    // wash when pressed. Hovering changes only that look.
    if (isDown())
        fill = fill.alpha() ? fill.darker(112) : paint::withAlpha(s.onSurface, 0.08);
    else if (underMouse() && _look == Look::outlined)
        fill = paint::withAlpha(s.onSurface, 0.04);
    p.setPen(border);
    p.setBrush(fill);
    p.drawEllipse(disc.adjusted(0.5, 0.5, -0.5, -0.5));
    // The glyph takes two fifths of the disc, in whole pixels: 22 for a disc of 56.
    TovikIcon::material(_glyph).paint(p, disc, std::round(_disc * 0.4), ink);
    const QStringList lines = text().split(u'\n');
    // Counts with labelLines, not with the list: splitting an empty text still yields one empty
    // entry. The text keeps the surface's content colour even where the glyph has another.
    for (int i = 0; i < labelLines(); ++i)
        paintSingleLine(p, QRectF(0, _disc + kLabelGap + i * kLabelLine, width(), kLabelLine), lines[i],
                        labelStyle(), s.onSurface);
}

TovikRoundIconButton* roundGlyphButton(char32_t glyph, double size, std::function<void()> onTap,
                                       const QString& tooltip, const QString& objectName) {
    // Built without a parent, so the caller has to place it in a layout or give it one. An empty
    // callback yields a disabled button.
    auto* b = new TovikRoundIconButton(TovikIcon::material(glyph).withSize(size), std::move(onTap), tooltip);
    b->setObjectName(objectName);
    return b;
}

}  // namespace tovik::ui
