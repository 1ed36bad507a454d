/*
 * Draws and drives two tappable surfaces, a card that sinks under a press and a pill-shaped chip.
 * The card's mouse and key handlers feed the tap methods, which start a run of one animation;
 * every step stores a press value from 0 (rest) to 1 (sunk), and a graphics effect shows it as a
 * scale. The chip turns selection, hover and focus into a target look, and its paint handler
 * blends towards that from the look last shown. Both read theme colours while painting.
 */
#include "ui_kit/components/card/tovik_card.h"

#include "core/theme/platform_appearance.h"
#include "core/theme/theme_scope.h"
#include "platform/paint/color_alpha.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/widgets/focus_ring.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QGraphicsEffect>
#include <QKeyEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <cmath>

namespace tovik::ui {

// Draws its widget scaled about the card's box; installed only while the card is off its rest.
class PressScaleEffect : public QGraphicsEffect {
  public:
    explicit PressScaleEffect(QObject* parent) : QGraphicsEffect(parent) {}
    void setScale(double scale, QPointF centre) {
        _scale = scale;
        _centre = centre;
        update();
    }

  protected:
    // The widget is rendered to a pixmap and drawn back scaled about the centre: at 0.97 a point
    // 100 px from the centre lands 97 px from it. The effect keeps its default bounding rectangle,
    // which is enough while the scale stays at or below 1.
    void draw(QPainter* painter) override {
        if (_scale == 1.0) {
            drawSource(painter);
            return;
        }
        QPoint offset;
        const QPixmap pm = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->translate(_centre);
        painter->scale(_scale, _scale);
        painter->translate(-_centre);
        painter->drawPixmap(offset, pm);
        painter->restore();
    }

  private:
    double _scale = 1.0;
    QPointF _centre;
};

namespace {

constexpr int kSinkMs = 90;
constexpr int kSpringMs = 140;
// How far the pointer may stray from where it was pressed before the tap is dropped.
constexpr double kTapSlop = 18;

// Qt offers the factory a class name and an object. Only the exact name with its namespaces
// matches, which is what makes the static_cast valid; null leaves the object to other factories.
QAccessibleInterface* cardAccessible(const QString& key, QObject* object) {
    if (key != QLatin1String("tovik::ui::TovikCard")) return nullptr;
    auto* card = static_cast<TovikCard*>(object);
    return new QAccessibleWidget(card, card->hasTap() ? QAccessible::Button : QAccessible::Grouping);
}

}  // namespace

BoxDecoration TovikCard::defaultDecoration(const core::ColorScheme& scheme) {
    // The fallback comes before the alpha is set, so a theme shadow and the black one both end at
    // 5 %.
    QColor shadow = scheme.shadow.isValid() ? scheme.shadow : QColor(Qt::black);
    shadow.setAlphaF(0.05);
    return BoxDecoration{scheme.surface,
                         CornerRadii::all(18),
                         paint::scaleAlpha(scheme.outlineVariant, 0.3),
                         1,
                         {BoxShadow{shadow, 8, 0, QPointF(0, 2)}}};
}

TovikCard::TovikCard(QWidget* child, Options options, QWidget* parent)
    : QWidget(parent), _child(child), _options(std::move(options)), _controller(new QVariantAnimation(this)) {
    // The static's initialiser runs once per process, with the first card, so the factory is not
    // installed again for later ones.
    static const bool factory = [] {
        QAccessible::installFactory(cardAccessible);
        return true;
    }();
    Q_UNUSED(factory);
    FocusRing::setDrawsOwnFocusRing(this);
    // Reparenting gives the card ownership of the child, which may be null.
    if (_child) _child->setParent(this);
    _controller->setStartValue(0.0);
    _controller->setEndValue(1.0);
    connect(_controller, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        _value = v.toDouble();
        applyScale();
    });
    // Stopped is reported both when a run reaches its end and when stop() cuts it short, so the
    // end handler runs in either case and has to check for itself whether it still applies.
    connect(_controller, &QAbstractAnimation::stateChanged, this, [this](QAbstractAnimation::State now) {
        if (now != QAbstractAnimation::Stopped || !_onRunEnd) return;
        // Moved out and cleared before the call, because the handler may call animateTo(), which
        // assigns _onRunEnd again; the function being run must not be the one replaced.
        auto end = std::move(_onRunEnd);
        _onRunEnd = nullptr;
        end();
    });
    setOnTap(_options.onTap);
}

TovikCard::~TovikCard() {
    // The press animation is a child and goes only in ~QWidget, when this card's members are
    // gone; stopping it there reports a state change whose handler would run a pending
    // spring-back on them. A card deleted mid-tap (its tap closed the page) just stops.
    disconnect(_controller, nullptr, this, nullptr);
    _onRunEnd = nullptr;
}

void TovikCard::setOnTap(std::function<void()> onTap) {
    _options.onTap = std::move(onTap);
    setFocusPolicy(hasTap() ? Qt::StrongFocus : Qt::NoFocus);
    if (hasTap())
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    // The card springs back from wherever it stands. Raising the generation first makes a pending
    // end handler from finishPress() stale, so it starts no run of its own.
    if (!hasTap() && _value != 0) {
        _pressed = false;
        ++_pressGeneration;
        animateTo(0, kSpringMs);
    }
}

QMargins TovikCard::margin() const {
    return _options.margin.value_or(QMargins(0, 0, 0, 10));
}
QMargins TovikCard::padding() const {
    return _options.padding.value_or(QMargins(16, 16, 16, 16));
}

QRect TovikCard::boxRect() const {
    return rect().marginsRemoved(margin());
}

// _value moves linearly in time and the easing is applied only here. With a pressed scale of 0.97,
// a value of 0.5 eases to 0.875 and gives 1 - 0.03 * 0.875 = 0.97375; a value of 0 gives exactly
// 1.
double TovikCard::currentScale() const {
    const double eased = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(_value);
    return 1.0 - (1.0 - _options.pressedScale) * eased;
}

QSize TovikCard::sizeHint() const {
    const QMargins m = margin() + padding();
    const QSize c = _child ? _child->sizeHint() : QSize();
    return QSize(c.width() + m.left() + m.right(), c.height() + m.top() + m.bottom());
}

QSize TovikCard::minimumSizeHint() const {
    const QMargins m = margin() + padding();
    const QSize c = _child ? _child->minimumSizeHint() : QSize();
    // A widget without a minimum reports -1, which is raised to 0 so that the margins are not
    // reduced. With the default margin and padding the least size is 32 x 42.
    return QSize(qMax(0, c.width()) + m.left() + m.right(), qMax(0, c.height()) + m.top() + m.bottom());
}

bool TovikCard::hasHeightForWidth() const {
    return _child && _child->hasHeightForWidth();
}

int TovikCard::heightForWidth(int width) const {
    const QMargins m = margin() + padding();
    if (!_child) return m.top() + m.bottom();
    // The child is measured at the width it will really get: with the defaults, a card 300 wide
    // asks it for its height at 268 and adds 42.
    const int inner = width - m.left() - m.right();
    const int h = _child->hasHeightForWidth() ? _child->heightForWidth(inner) : _child->sizeHint().height();
    return h + m.top() + m.bottom();
}

void TovikCard::resizeEvent(QResizeEvent*) {
    // The card has no layout object, so the child is placed here, inside both margin and padding.
    if (_child) _child->setGeometry(boxRect().marginsRemoved(padding()));
}

void TovikCard::paintEvent(QPaintEvent*) {
    paint::SmoothPainter p(this);
    const auto& scheme = core::ThemeScope::of(this).scheme;
    const BoxDecoration d = _options.decorationOf ? _options.decorationOf(scheme)
                                                  : _options.decoration.value_or(defaultDecoration(scheme));
    _painter.paint(p, boxRect(), d);
    if (hasFocus() && _keyboardFocus) {
        p.setPen(QPen(scheme.primary, 2));
        // Inset by half the 2 px pen, so the ring stays within the box.
        p.setBrush(Qt::NoBrush);
        p.drawPath(roundedPath(QRectF(boxRect()).adjusted(1, 1, -1, -1), d.radii));
    }
}

// Runs the press value from where it stands to the target. The end handler is called when the run
// ends or is interrupted, or at once if there is nothing to animate.
void TovikCard::animateTo(double target, int fullMs, std::function<void()> onEnd) {
    // A new run interrupts the old one, whose end handler runs first.
    _controller->stop();
    // The time shrinks with the distance left: from 0.4, sinking to 1 takes 0.6 * 90 = 54 ms and
    // springing back to 0 takes 0.4 * 140 = 56 ms.
    const int ms = qRound(std::abs(target - _value) * fullMs);
    // With the desktop's animations off the card takes each end at once, as the other motion does.
    if (ms <= 0 || core::PlatformAppearance::instance().animationsDisabled()) {
        _value = target;
        applyScale();
        if (onEnd) onEnd();
        return;
    }
    // Stored only after stop() above; set earlier, the new handler would be run by the old run's
    // stop.
    _onRunEnd = std::move(onEnd);
    _controller->setStartValue(_value);
    _controller->setEndValue(target);
    _controller->setDuration(ms);
    _controller->start();
}

void TovikCard::applyScale() {
    const double scale = currentScale();
    // The exact comparison holds because a value of 0 yields exactly 1. Deleting the effect also
    // clears _effect, a QPointer, so the next press creates a fresh one.
    if (scale == 1.0) {
        if (_effect) setGraphicsEffect(nullptr);  // deletes it: nothing extra at rest
        return;
    }
    if (!_effect) {
        _effect = new PressScaleEffect(this);
        setGraphicsEffect(_effect);
    }
    // The centre is that of the box without its margin: a card 100 high with 10 below scales about
    // y = 45.
    _effect->setScale(scale, QRectF(boxRect()).center());
}

void TovikCard::onTapDown() {
    _pressed = true;
    // Raised before animateTo(), whose stop() may run the handler of an earlier release; with an
    // outdated token that handler does nothing.
    ++_pressGeneration;
    animateTo(1, kSinkMs);
}

void TovikCard::onTapUp() {
    _pressed = false;
    finishPress();
}

// Completes the sinking and then springs back. A release after 30 ms finds the value near 0.33, so
// about 60 ms of sinking remain before the 140 ms return; a card already fully sunk returns at
// once.
void TovikCard::finishPress() {
    const int token = ++_pressGeneration;
    // A quick tap still sinks fully before it springs back.
    animateTo(1, kSinkMs, [this, token] {
        // A new press, a cancel or the removal of the action raises the generation, so this
        // handler can't pull up a card that has since been pressed again.
        if (!_pressed && _pressGeneration == token) animateTo(0, kSpringMs);
    });
}

// Unlike a release, a cancel turns back from the current depth without sinking fully first.
void TovikCard::onTapCancel() {
    _pressed = false;
    ++_pressGeneration;
    animateTo(0, kSpringMs);
}

void TovikCard::mousePressEvent(QMouseEvent* e) {
    if (!hasTap() || e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    // Tells whether this press can still become a tap; _pressed serves the animation instead.
    _tracking = true;
    _pressAt = e->position();
    onTapDown();
}

void TovikCard::mouseMoveEvent(QMouseEvent* e) {
    // Measured in a straight line from the press: a move of (12, 12) is about 17 and keeps the
    // tap, (13, 13) is about 18.4 and cancels it.
    if (_tracking && QLineF(e->position(), _pressAt).length() > kTapSlop) {
        _tracking = false;
        onTapCancel();
    }
}

void TovikCard::mouseReleaseEvent(QMouseEvent* e) {
    if (!_tracking) return QWidget::mouseReleaseEvent(e);
    _tracking = false;
    // A press close to an edge can end outside within the slop; that is no tap. The margin counts
    // as inside.
    if (!rect().contains(e->position().toPoint())) {
        onTapCancel();
        return;
    }
    onTapUp();
    // The action comes last because it may close the page and delete the card; no member may be
    // touched after it.
    if (_options.onTap) _options.onTap();
}

void TovikCard::keyPressEvent(QKeyEvent* e) {
    // Keys act on the press, not the release, and play the whole sink and return. Auto-repeat is
    // left out so that a held key fires once.
    if (hasTap() && !e->isAutoRepeat() &&
        (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        onTapDown();
        onTapUp();
        _options.onTap();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TovikCard::focusInEvent(QFocusEvent* e) {
    // Only focus that arrives by Tab or Backtab shows the ring; a click focuses the card without
    // one.
    _keyboardFocus = e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason;
    update();
    QWidget::focusInEvent(e);
}

void TovikCard::focusOutEvent(QFocusEvent* e) {
    _keyboardFocus = false;
    update();
    QWidget::focusOutEvent(e);
}

// ---- TovikFilterChip

TovikFilterChip::TovikFilterChip(QString label, Options options, QWidget* parent)
    : QAbstractButton(parent), _options(std::move(options)), _animation(new QVariantAnimation(this)) {
    setText(label);
    setCheckable(true);
    // The checked state mirrors `selected`. As nextCheckState() does nothing, a click can't flip
    // it; setSelected() keeps the two together.
    setChecked(_options.selected);
    setAccessibleName(caption());
    FocusRing::setDrawsOwnFocusRing(this);
    const bool enabled = static_cast<bool>(_options.onTap);
    setFocusPolicy(enabled ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (enabled) {
        setAttribute(Qt::WA_Hover);
        // Connected only when there is an action, so the call needs no check for an empty
        // function.
        connect(this, &QAbstractButton::clicked, this, [this] { _options.onTap(); });
    }
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    _animation->setDuration(_options.changeMs);
    _animation->setStartValue(0.0);
    _animation->setEndValue(1.0);
    connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        _t = v.toDouble();
        update();
    });
}

QString TovikFilterChip::caption() const {
    // Tests whether a count is given, not its value: "Open" with 3 reads "Open (3)", and with 0
    // "Open (0)".
    if (!_options.count) return text();
    return text() + QStringLiteral(" (") + QString::number(*_options.count) + QLatin1Char(')');
}

QMargins TovikFilterChip::padding() const {
    return _options.padding.value_or(QMargins(16, 8, 16, 8));
}

AppTextStyle TovikFilterChip::captionStyle() const {
    const AppTheme* theme = AppTheme::of(this);
    const auto fallback = AppTextStyles::resolve(AppWindowSize::compact, false);
    const AppTextStyle& base = theme ? theme->textStyles()->text12 : fallback->text12;
    return asPublicSans(base, {.fontWeight = _options.selected ? 600 : 500});
}

// Selection decides first, then hover; focus changes only the border's colour and width.
TovikFilterChip::Look TovikFilterChip::targetLook() const {
    const auto& s = core::ThemeScope::of(this).scheme;
    Look look;
    look.borderWidth = _focused ? 1.5 : 1;
    if (_options.selected) {
        const QColor fill = _options.selectedColor.value_or(s.primary);
        look.fill = _hovered ? paint::scaleAlpha(fill, 0.88) : fill;
        look.border = _focused ? s.onPrimary : fill;
        look.caption = s.onPrimary;
    } else if (!_hovered) {
        look.fill = _options.backgroundColor.value_or(s.surfaceContainerLow);
        look.border = _focused ? s.primary : _options.borderColor.value_or(s.outlineVariant);
        look.caption = _options.textColor.value_or(s.onSurfaceVariant);
    } else {
        look.fill = _options.hoverBackgroundColor.value_or(s.surfaceContainerHigh);
        look.border = _focused ? s.primary : _options.borderColor.value_or(s.outline);
        look.caption = _options.textColor.value_or(s.onSurface);
    }
    return look;
}

void TovikFilterChip::restartLook() {
    // Starts from what was last painted, so a change in the middle of a blend goes on from the
    // colours on screen without a jump.
    _from = _shown;
    _t = 0;
    // start() does nothing on a running animation, so it has to be stopped first.
    _animation->stop();
    _animation->start();
}

void TovikFilterChip::setSelected(bool selected) {
    if (selected == _options.selected) return;
    _options.selected = selected;
    setChecked(selected);
    // The selected caption is set in a heavier weight and may need another width.
    updateGeometry();
    restartLook();
}

void TovikFilterChip::setHovered(bool v) {
    if (v == _hovered) return;
    _hovered = v;
    restartLook();
}

void TovikFilterChip::setFocusedHighlight(bool v) {
    if (v == _focused) return;
    _focused = v;
    restartLook();
}

void TovikFilterChip::enterEvent(QEnterEvent* e) {
    if (_options.onTap) setHovered(true);
    QAbstractButton::enterEvent(e);
}

void TovikFilterChip::leaveEvent(QEvent* e) {
    setHovered(false);
    QAbstractButton::leaveEvent(e);
}

void TovikFilterChip::focusInEvent(QFocusEvent* e) {
    if (e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason ||
        e->reason() == Qt::ShortcutFocusReason)
        setFocusedHighlight(true);
    QAbstractButton::focusInEvent(e);
}

void TovikFilterChip::focusOutEvent(QFocusEvent* e) {
    setFocusedHighlight(false);
    QAbstractButton::focusOutEvent(e);
}

void TovikFilterChip::keyPressEvent(QKeyEvent* e) {
    if (_options.onTap && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        // Goes through the clicked signal, so these keys reach the action by the same path as the
        // mouse.
        click();
        return;
    }
    QAbstractButton::keyPressEvent(e);
}

QSize TovikFilterChip::sizeHint() const {
    const AppTextStyle style = captionStyle();
    const QMargins pad = padding();
    double w = textWidth(caption(), style) + pad.left() + pad.right();
    // The icon's size, 16 unless it has its own, and a 6 px gap.
    if (!_options.leading.isNull()) w += _options.leading.sizeOr(16) + 6;
    return QSize(qCeil(w), qCeil(style.lineHeight()) + pad.top() + pad.bottom());
}

QSize TovikFilterChip::minimumSizeHint() const {
    // Leaves 12 px for the content, so a layout may squeeze the chip below its caption's width.
    const QMargins pad = padding();
    return QSize(pad.left() + pad.right() + 12, sizeHint().height());
}

void TovikFilterChip::paintEvent(QPaintEvent*) {
    const Look target = targetLook();
    // At rest the target is taken as it is, so a theme switch shows at the next paint. During a
    // run all parts blend alike: a border going from 1 to 1.5 is 1.25 halfway.
    if (_t >= 1)
        _shown = target;
    else
        _shown = Look{core::lerpColor(_from.fill, target.fill, _t),
                      core::lerpColor(_from.border, target.border, _t),
                      core::lerpColor(_from.caption, target.caption, _t),
                      _from.borderWidth + (target.borderWidth - _from.borderWidth) * _t};
    paint::SmoothPainter p(this);
    const CornerRadii radii = _options.borderRadius.value_or(CornerRadii::all(20));
    const QRectF r = rect();
    p.fillPath(roundedPath(r, radii), _shown.fill);
    // The stroke is centred half its width inside the edge and the radii shrink by as much, so a
    // radius of 20 with a 1 px border becomes 19.5; square corners stay at 0.
    const double half = _shown.borderWidth / 2;
    p.setPen(QPen(_shown.border, _shown.borderWidth));
    p.setBrush(Qt::NoBrush);
    CornerRadii inner = radii;
    for (double* c : {&inner.topLeft, &inner.topRight, &inner.bottomRight, &inner.bottomLeft})
        *c = std::max(0.0, *c - half);
    p.drawPath(roundedPath(r.adjusted(half, half, -half, -half), inner));

    const QMargins pad = padding();
    QRectF content = r.adjusted(pad.left(), pad.top(), -pad.right(), -pad.bottom());
    const AppTextStyle style = captionStyle();
    const double captionW = textWidth(caption(), style);
    double leadingW = _options.leading.isNull() ? 0 : _options.leading.sizeOr(16) + 6;
    // Centres icon and caption together. In a chip 120 wide with a 22 px leading part and a 40 px
    // caption, (88 - 62) / 2 = 13 puts the start at x = 29. Content that is too wide starts at the
    // left padding.
    double x = content.left() + std::max(0.0, (content.width() - leadingW - captionW) / 2);
    if (leadingW > 0) {
        _options.leading.paint(p, QRectF(x, content.top(), leadingW - 6, content.height()), 16,
                               _shown.caption);
        x += leadingW;
    }
    paintSingleLine(p, QRectF(x, content.top(), std::max(0.0, content.right() - x), content.height()),
                    caption(), style, _shown.caption, Qt::AlignLeft);
}

}  // namespace tovik::ui
