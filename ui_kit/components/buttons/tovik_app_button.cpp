/*
 * Builds, sizes and paints one push button in four kinds on top of QAbstractButton. The named
 * constructors adjust the caller's options and pass them to a single private constructor, which
 * wires the action and settles the size once. Height, corners and padding resolve from an explicit
 * option first, then the size's tokens, then a default; the size hints and paintEvent read the
 * same getters, so measuring and drawing agree. Mouse, key, focus and hide events all go through
 * setPressedVisual, which animates _scale, and paintEvent reads that state without changing it.
 */
#include "ui_kit/components/buttons/tovik_app_button.h"

#include "core/theme/theme_scope.h"
#include "platform/paint/color_alpha.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/theme/contrast.h"
#include "ui_kit/src/widgets/focus_ring.h"
#include "ui_kit/src/widgets/material_icons.h"
#include "ui_kit/src/widgets/modal_route.h"
#include "ui_kit/src/widgets/tovik_spinner.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QKeyEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <cmath>

namespace tovik::ui {

namespace {

constexpr double kPressedScale = 0.97;
constexpr int kScaleMs = 100;

// The pointer is borrowed from the theme, so callers use it at once and do not store it. It is
// null when the widget has no AppTheme to find, and resolvedLabelStyle then falls back to styles
// of its own.
const AppTextStyles* stylesNear(const QWidget* w) {
    if (const AppTheme* theme = AppTheme::of(w)) return theme->textStyles().get();
    return nullptr;
}

}  // namespace

ButtonSizeTokens ButtonSizeTokens::of(TovikAppButtonSize size) {
    switch (size) {
        case TovikAppButtonSize::small:
            return {35, 12, 14, 8};
        case TovikAppButtonSize::medium:
            return {40, 16, 16, 12};
        case TovikAppButtonSize::large:
            return {48, 20, 18, 12};
    }
    // Reached only by a value outside the enum, which is treated as medium.
    return {40, 16, 16, 12};
}

TovikAppButton* TovikAppButton::elevated(const QString& label, Action onPressed, Options options) {
    return new TovikAppButton(TovikAppButtonType::elevated, label, {}, std::move(onPressed),
                              std::move(options));
}

TovikAppButton* TovikAppButton::outlined(const QString& label, Action onPressed, Options options) {
    // The constructor reads the cursor option for elevated buttons alone; clearing it here keeps
    // options() from reporting a cursor that is not used.
    options.mouseCursor.reset();
    return new TovikAppButton(TovikAppButtonType::outlined, label, {}, std::move(onPressed),
                              std::move(options));
}

TovikAppButton* TovikAppButton::text(const QString& label, Action onPressed, Options options) {
    // Must happen before construction: the constructor takes its size policy from expand, and
    // resolvedPadding gives a sizeless button no side room while expand is on.
    options.expand = false;
    options.enableScaleEffect = true;
    return new TovikAppButton(TovikAppButtonType::text, label, {}, std::move(onPressed), std::move(options));
}

TovikAppButton* TovikAppButton::icon(const TovikIcon& child, Action onPressed, Options options) {
    options.expand = false;
    return new TovikAppButton(TovikAppButtonType::icon, {}, child, std::move(onPressed), std::move(options));
}

TovikAppButton::TovikAppButton(TovikAppButtonType type, QString label, TovikIcon child, Action onPressed,
                               Options options)
    : _type(type), _child(std::move(child)), _onPressed(std::move(onPressed)), _options(std::move(options)) {
    setText(label);
    // Tests the member, since the parameter of nearly the same name has already been moved from.
    // Without an action nothing is connected below, so enabling the button later would not give it
    // anything to run.
    setEnabled(static_cast<bool>(_onPressed));
    setFocusPolicy(Qt::StrongFocus);
    FocusRing::setDrawsOwnFocusRing(this);
    // Makes Qt repaint when the pointer enters or leaves, which the hover tint in paintEvent
    // depends on.
    setAttribute(Qt::WA_Hover);
    // Mouse clicks, Space and the click() call for Enter all end in this one signal, so the action
    // has a single way in.
    if (_onPressed) connect(this, &QAbstractButton::clicked, this, [this] { _onPressed(); });
    if (isEnabled())
        setCursor(_type == TovikAppButtonType::elevated && _options.mouseCursor ? *_options.mouseCursor
                                                                                : Qt::PointingHandCursor);

    const int h = qRound(resolvedHeight());
    if (_type == TovikAppButtonType::icon) {
        // Without a finite width an icon button is square, and an infinite width counts as none.
        // Size medium gives 40 x 40.
        const double w =
            _options.width && std::isfinite(*_options.width) ? *_options.width : resolvedHeight();
        setFixedSize(qRound(w), h);
    } else {
        setFixedHeight(h);
        // A finite width wins over expand: width 120 with expand on is fixed at 120. Expand
        // matters only when no width is given.
        const bool wide =
            (_options.width && std::isinf(*_options.width)) || (!_options.width && _options.expand);
        if (_options.width && std::isfinite(*_options.width)) {
            setFixedWidth(qRound(*_options.width));
        } else {
            setSizePolicy(wide ? QSizePolicy::Expanding : QSizePolicy::Preferred, QSizePolicy::Fixed);
        }
    }
}

double TovikAppButton::resolvedHeight() const {
    if (_options.height) return *_options.height;
    if (_options.size) return ButtonSizeTokens::of(*_options.size).height;
    return 40;
}

CornerRadii TovikAppButton::resolvedCorners() const {
    if (_options.borderRadius) return *_options.borderRadius;
    if (_options.size) return CornerRadii::all(ButtonSizeTokens::of(*_options.size).radius);
    if (_type == TovikAppButtonType::text)
        return CornerRadii::all(resolvedHeight() / 2);  // the platform's pill
    return CornerRadii::all(12);
}

QMargins TovikAppButton::resolvedPadding() const {
    if (_options.padding) return *_options.padding;
    // A labelled button as wide as its label keeps the medium size's side room; one that fills
    // its row centres its label in the width it gets, and an icon button paints edge to edge.
    if (!_options.size && (_options.expand || _type == TovikAppButtonType::icon)) return {};
    const auto t = ButtonSizeTokens::of(_options.size.value_or(TovikAppButtonSize::medium));
    const int hp = qRound(t.horizontalPadding);
    switch (_type) {
        // Reached only when a size is set, as the return above has taken the sizeless icon button.
        // At medium the 40 px square keeps 24 px inside for its 16 px icon.
        case TovikAppButtonType::icon:
            return {8, 8, 8, 8};
        case TovikAppButtonType::text:
            return {hp / 2, 0, hp / 2, 0};
        default:
            return {hp, 0, hp, 0};
    }
}

AppTextStyle TovikAppButton::resolvedLabelStyle() const {
    if (_options.labelStyle) return *_options.labelStyle;
    const AppTextStyles* styles = stylesNear(this);
    // Held in a local so that the references taken from it below stay valid until the style has
    // been copied out.
    const auto fallback = AppTextStyles::resolve(AppWindowSize::compact, false);
    const AppTextStyles& s = styles ? *styles : *fallback;
    const AppTextStyle& base = !_options.size                                 ? s.text14
                               : *_options.size == TovikAppButtonSize::small  ? s.text12
                               : *_options.size == TovikAppButtonSize::medium ? s.text14
                                                                              : s.text16;
    return asPublicSans(base, {.fontWeight = 500, .height = 1.0});
}

QColor TovikAppButton::captionColor() const {
    const auto& scheme = core::ThemeScope::of(this).scheme;
    // The label style's own colour counts only when a size is set and labelColor is absent. In a
    // sizeless button that colour is passed over for the kind's default.
    if (!_options.labelColor && _options.size && _options.labelStyle && _options.labelStyle->color)
        return *_options.labelStyle->color;
    if (_options.labelColor) return *_options.labelColor;
    switch (_type) {
        case TovikAppButtonType::elevated:
            return scheme.onPrimary;
        case TovikAppButtonType::outlined:
        case TovikAppButtonType::text:
            return scheme.primary;
        case TovikAppButtonType::icon:
            return scheme.onSurface;
    }
    return scheme.onSurface;
}

// Nullopt means there is no fill to paint. An outlined button without a background reports a
// transparent colour instead, so callers must not take a value to mean something visible.
std::optional<QColor> TovikAppButton::fillColor() const {
    const auto& scheme = core::ThemeScope::of(this).scheme;
    switch (_type) {
        case TovikAppButtonType::elevated:
            return _options.backgroundColor.value_or(scheme.primary);
        case TovikAppButtonType::outlined:
            return _options.backgroundColor.value_or(QColor(Qt::transparent));
        case TovikAppButtonType::text:
            return std::nullopt;
        case TovikAppButtonType::icon:
            return _options.backgroundColor;
    }
    return std::nullopt;
}

std::optional<QColor> TovikAppButton::outlineColorResolved() const {
    switch (_type) {
        case TovikAppButtonType::elevated:
            if (_options.outlineColor) return _options.outlineColor;
            // A sizeless elevated button reports a transparent outline, which paintEvent skips by
            // its alpha; a sized one reports none at all.
            if (!_options.size) return QColor(Qt::transparent);
            return std::nullopt;
        case TovikAppButtonType::outlined:
            return _options.outlineColor.value_or(core::ThemeScope::of(this).scheme.primary);
        case TovikAppButtonType::text:
            return std::nullopt;
        case TovikAppButtonType::icon:
            return _options.outlineColor;
    }
    return std::nullopt;
}

double TovikAppButton::iconSize() const {
    if (_type == TovikAppButtonType::icon) {
        if (_options.size) return ButtonSizeTokens::of(*_options.size).iconSize;
        // With a height but no size there is no padding either, so the icon is as large as the
        // button is high: height 32 gives a 32 px icon.
        if (_options.height) return *_options.height;
        return 18;
    }
    return _options.size ? ButtonSizeTokens::of(*_options.size).iconSize : 16;
}

void TovikAppButton::setBusySpinner(std::optional<double> size) {
    // Setting the same size again changes nothing, so the turn under way is not disturbed.
    if (_busy == size) return;
    _busy = size;
    if (_busy && !_spin) {
        _spin = new QVariantAnimation(this);
        _spin->setStartValue(0.0);
        _spin->setEndValue(1.0);
        _spin->setDuration(1000);
        // Loops until stopped; each pass from 0 to 1 is one turn of the spinner and takes a
        // second.
        _spin->setLoopCount(-1);
        connect(_spin, &QVariantAnimation::valueChanged, this, [this] { update(); });
    }
    if (_spin) {
        // A change from one size to another leaves the turn running, since start() does nothing on
        // a running animation.
        if (_busy)
            _spin->start();
        else
            _spin->stop();
    }
    updateGeometry();
    update();
}

// Adds up the same parts as paintEvent lays out, and the two must change together. The spinner
// takes the prefix's place, and each part beside the caption brings an 8 px gap: a 60 px caption
// with a 16 px spinner needs 84.
double TovikAppButton::contentWidth() const {
    double w = textWidth(QAbstractButton::text(), resolvedLabelStyle());
    const double icon = iconSize();
    if (_busy)
        w += *_busy + 8;
    else if (!_options.prefix.isNull())
        w += _options.prefix.sizeOr(icon) + 8;
    if (!_options.suffix.isNull()) w += _options.suffix.sizeOr(icon) + 8;
    return w;
}

QSize TovikAppButton::sizeHint() const {
    // The constructor fixed both sides of an icon button, so its present size is the answer.
    if (_type == TovikAppButtonType::icon) return size();
    const QMargins pad = resolvedPadding();
    // Rounded up, because a fraction lost here would leave the caption too little room. At medium,
    // 84 px of content becomes 116.
    int w = qCeil(contentWidth()) + pad.left() + pad.right();
    if (!_options.padding && !_options.size) w += 2;  // room for the 1 px side
    if (_options.width && std::isfinite(*_options.width)) w = qRound(*_options.width);
    return QSize(w, qRound(resolvedHeight()));
}

QSize TovikAppButton::minimumSizeHint() const {
    if (_type == TovikAppButtonType::icon) return size();
    // The caption is flexible: it may shrink to an ellipsis.
    const QMargins pad = resolvedPadding();
    // Leaves half the height for content, whatever the caption's length: at medium 16 + 16 + 20 =
    // 52 px wide.
    return QSize(pad.left() + pad.right() + qCeil(resolvedHeight() / 2), qRound(resolvedHeight()));
}

void TovikAppButton::setPressedVisual(bool pressed) {
    // Several events may report the end of one press, such as a release followed by a loss of
    // focus; only the first starts the animation back.
    if (pressed == _pressed) return;
    // Recorded before the scale option is looked at, so isPressedVisually() is right for buttons
    // that do not shrink.
    _pressed = pressed;
    if (!_options.enableScaleEffect) return;
    if (!_scaleAnimation) {
        _scaleAnimation = new QVariantAnimation(this);
        _scaleAnimation->setDuration(kScaleMs);
        connect(_scaleAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            _scale = v.toDouble();
            update();
        });
    }
    // Stopped first because start() would not restart a running animation. It then sets out from
    // the scale now shown, so a release halfway, at 0.985, grows back from there without a jump.
    _scaleAnimation->stop();
    _scaleAnimation->setStartValue(_scale);
    _scaleAnimation->setEndValue(pressed ? kPressedScale : 1.0);
    _scaleAnimation->start();
}

void TovikAppButton::mousePressEvent(QMouseEvent* e) {
    if (_onPressed && e->button() == Qt::LeftButton) setPressedVisual(true);
    QAbstractButton::mousePressEvent(e);
}

void TovikAppButton::mouseReleaseEvent(QMouseEvent* e) {
    // Comes before the base call, which may run the action; the action may delete the button, and
    // no member is touched after it.
    setPressedVisual(false);
    QAbstractButton::mouseReleaseEvent(e);
}

void TovikAppButton::mouseMoveEvent(QMouseEvent* e) {
    // Dragging off the button does not end the shrink, which lasts until the release. Qt's own
    // down state does follow the pointer, so the pressed tint can go while the scale stays.
    QAbstractButton::mouseMoveEvent(e);
}

void TovikAppButton::keyPressEvent(QKeyEvent* e) {
    // Enter acts on the press itself, so there is no held state to show. Repeats are left out, so
    // holding the key runs the action once.
    if (_onPressed && !e->isAutoRepeat() && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        click();
        return;
    }
    // Space acts on its release, through the base class, so the shrink lasts as long as the key is
    // held.
    if (_onPressed && e->key() == Qt::Key_Space && !e->isAutoRepeat()) setPressedVisual(true);
    QAbstractButton::keyPressEvent(e);
}

void TovikAppButton::keyReleaseEvent(QKeyEvent* e) {
    // Some platforms send a release with each repeat of a held key; without this test the button
    // would bounce.
    if (e->key() == Qt::Key_Space && !e->isAutoRepeat()) setPressedVisual(false);
    QAbstractButton::keyReleaseEvent(e);
}

void TovikAppButton::focusInEvent(QFocusEvent* e) {
    // Focus from a click, from plain setFocus() or from the window becoming active again shows no
    // ring.
    _keyboardFocus = e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason ||
                     e->reason() == Qt::ShortcutFocusReason;
    QAbstractButton::focusInEvent(e);
}

void TovikAppButton::focusOutEvent(QFocusEvent* e) {
    _keyboardFocus = false;
    // If Space is still held, its release will go to another widget and could not end the press
    // here.
    setPressedVisual(false);
    QAbstractButton::focusOutEvent(e);
}

bool TovikAppButton::event(QEvent* e) {
    switch (e->type()) {
        case QEvent::Hide:
        case QEvent::UngrabMouse:
        case QEvent::EnabledChange:
            // In these cases the usual release may not arrive, and the button would stay shrunk.
            setPressedVisual(false);
            break;  // the press is abandoned
        default:
            if (e->type() == core::ThemeScope::themeChangedEvent()) update();
    }
    return QAbstractButton::event(e);
}

void TovikAppButton::paintEvent(QPaintEvent*) {
    paint::SmoothPainter p(this);
    const QRectF full = rect();
    if (_scale != 1.0) {
        // Moving the centre to the origin and back makes the button shrink evenly: at 0.97 a 100
        // px width draws in 1.5 px on each side.
        p.translate(full.center());
        p.scale(_scale, _scale);
        p.translate(-full.center());
    }
    // A disabled filled or outlined button fades to half, icons of their own colour too: an outlined
    // one in full colour looked as pressable as its enabled neighbours and did nothing.
    if (!isEnabled() && (_type == TovikAppButtonType::elevated || _type == TovikAppButtonType::outlined))
        p.setOpacity(0.5);
    const CornerRadii corners = resolvedCorners();
    const QPainterPath shape = roundedPath(full, corners);

    if (auto fill = fillColor()) p.fillPath(shape, *fill);
    const QColor caption = captionColor();
    // Tinted with the caption's colour, so it shows on a filled button as well as a bare one.
    // Testing isDown() as well covers a press by Space with the pointer elsewhere.
    if (isEnabled() && (underMouse() || isDown()))
        p.fillPath(shape, paint::scaleAlpha(caption, isDown() ? 0.10 : 0.08));
    if (auto outline = outlineColorResolved(); outline && outline->alpha() > 0) {
        // A 1 px line is centred on its path, so the path is moved in by half a pixel to keep the
        // line within the widget. The radii shrink as much, 12 to 11.5, to follow the fill's
        // curve, and stop at zero for square corners.
        const CornerRadii inner{std::max(0.0, corners.topLeft - 0.5), std::max(0.0, corners.topRight - 0.5),
                                std::max(0.0, corners.bottomRight - 0.5),
                                std::max(0.0, corners.bottomLeft - 0.5)};
        p.setPen(QPen(*outline, 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(roundedPath(full.adjusted(0.5, 0.5, -0.5, -0.5), inner));
    }

    const QMargins pad = resolvedPadding();
    const QRectF inner = full.adjusted(pad.left(), pad.top(), -pad.right(), -pad.bottom());
    if (_type == TovikAppButtonType::icon) {
        _child.paint(p, inner, iconSize(),
                     _options.labelColor.value_or(core::ThemeScope::of(this).scheme.onSurface));
    } else {
        const AppTextStyle style = resolvedLabelStyle();
        const double icon = iconSize();
        const double prefixW = _busy                      ? *_busy + 8
                               : _options.prefix.isNull() ? 0
                                                          : _options.prefix.sizeOr(icon) + 8;
        const double suffixW = _options.suffix.isNull() ? 0 : _options.suffix.sizeOr(icon) + 8;
        // The parts beside the caption keep their width and the caption gets what is left, down to
        // nothing.
        const double captionW = std::min(textWidth(QAbstractButton::text(), style),
                                         std::max(0.0, inner.width() - prefixW - suffixW));
        // Centres the whole group, not the caption alone: 84 px of content in 200 px starts 58 px
        // in.
        double x = inner.left() + (inner.width() - (prefixW + captionW + suffixW)) / 2;
        if (_busy) {
            const double d = *_busy;
            const double turn = _spin ? _spin->currentValue().toDouble() : 0;
            TovikSpinner::paintArc(p, QRectF(x, inner.center().y() - d / 2, d, d), turn, caption);
            x += prefixW;
        } else if (prefixW > 0) {
            // The prefix width includes the 8 px gap, which is taken off for drawing and kept when
            // x moves on.
            _options.prefix.paint(p, QRectF(x, inner.top(), prefixW - 8, inner.height()), icon, caption);
            x += prefixW;
        }
        paintSingleLine(p, QRectF(x, inner.top(), captionW, inner.height()), QAbstractButton::text(), style,
                        caption, Qt::AlignCenter);
        x += captionW;
        if (suffixW > 0)
            _options.suffix.paint(p, QRectF(x + 8, inner.top(), suffixW - 8, inner.height()), icon, caption);
    }

    if (hasFocus() && _keyboardFocus) {
        // On a fill of the primary colour itself (an elevated button) a primary ring would not
        // show: there it is drawn in the caption's colour, a little further in.
        const QColor primary = core::ThemeScope::of(this).scheme.primary;
        const auto fill = fillColor();
        // A ratio below 3 is too close to tell ring from fill; a fill equal to primary gives 1.
        // Without a fill the ring is primary.
        const bool onPrimary = fill && contrastRatio(*fill, primary) < 3;
        // The 2 px pen at inset 1 covers the outermost 2 px; at inset 3 it leaves 2 px of fill
        // showing outside the ring.
        const double in = onPrimary ? 3 : 1;
        p.setPen(QPen(onPrimary ? captionColor() : primary, 2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(roundedPath(full.adjusted(in, in, -in, -in), corners));
    }
}

}  // namespace tovik::ui
