/*
 * Draws placeholder boxes and text with a moving highlight, all in step under one provider. On
 * show, a widget's ShimmerClient looks up the nearest ShimmerProvider, registers with its cubit
 * and connects the controller's ticks to update(); each repaint then builds its gradient brush
 * from the shared slide value. Hiding or destroying the widget undoes this. Without a provider a
 * box still paints, with its gradient at the start position.
 */
#include "app_shimmer_kit/shimmer_widgets.h"

#include "core/theme/platform_appearance.h"
#include "core/theme/theme_scope.h"
#include "platform/paint/smooth_painter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace tovik::shimmer {

namespace {
constexpr double kTilt = 0.4363323129985824;  // 25 degrees
}

// QTransform applies the last call to a point first, so read upwards: centre to origin, slide
// along x, tilt, move back. That order makes the slide follow the tilted axis. For a 100 x 20 box
// at slide 1 the centre (50, 10) goes to about (140.6, 52.3).
QTransform SlidingGradientTransform::transform(const QRectF& bounds) const {
    const QPointF c = bounds.center();
    QTransform t;
    t.translate(c.x(), c.y());
    t.rotateRadians(kTilt);
    t.translate(bounds.width() * slidePercent, 0);
    t.translate(-c.x(), -c.y());
    return t;
}

ShimmerColors defaultShimmerColors(const QWidget* widget) {
    const bool dark = core::ThemeScope::of(widget).isDark();
    QColor highlight = dark ? QColor(0xD4, 0xD4, 0xD4) : QColor(0x67, 0x67, 0x67);
    // At 35 percent the background shows through at the band's peak: in light mode 0x67 over white
    // comes to a grey of about 202 against the base's 212, in dark mode 0xD4 over black to about
    // 74 against 64.
    highlight.setAlphaF(0.35);
    if (dark) return {QColor(0x40, 0x40, 0x40), highlight, Qt::black};
    return {QColor(0xD4, 0xD4, 0xD4), highlight, Qt::white};
}

QBrush shimmerBrush(const QRectF& bounds, const QColor& base, const QColor& highlight, double slidePercent) {
    // For a box 100 wide the stops fall at 10, 30 and 40 before the transform. Beyond the outer
    // stops the gradient pads with base, so the rest of the box stays plain.
    QLinearGradient g(bounds.left(), 0, bounds.right(), 0);
    g.setColorAt(0.1, base);
    g.setColorAt(0.3, highlight);
    g.setColorAt(0.4, base);
    QBrush brush(g);
    brush.setTransform(SlidingGradientTransform{slidePercent}.transform(bounds));
    return brush;
}

ShimmerProvider::ShimmerProvider(QWidget* child, QWidget* parent)
    : QWidget(parent), _cubit(std::make_unique<ShimmerCubit>()), _child(child) {
    _cubit->initializeController(this);
    if (_child) _child->setParent(this);
}

ShimmerProvider::~ShimmerProvider() {
    // Placeholders below unregister while the cubit still exists; then it closes. Every child
    // goes here, not only the one given: a provider made without one holds its placeholders as
    // plain children, which ~QWidget would delete after the cubit.
    delete _child;
    _child = nullptr;
    while (auto* w = findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) delete w;
    _cubit->close();
}

ShimmerProvider* ShimmerProvider::of(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* p = qobject_cast<const ShimmerProvider*>(w)) return const_cast<ShimmerProvider*>(p);
    }
    return nullptr;
}

QSize ShimmerProvider::sizeHint() const {
    return _child ? _child->sizeHint() : QSize();
}

void ShimmerProvider::resizeEvent(QResizeEvent*) {
    if (_child) _child->setGeometry(rect());
}

ShimmerClient::~ShimmerClient() {
    detach();
}

// The guard keeps this to one registration however often it is called, so one detach() balances
// it. With no provider above, nothing is stored and a later call searches again.
void ShimmerClient::attach() {
    if (_cubit) return;
    _provider = ShimmerProvider::of(_self->parentWidget());
    if (!_provider) return;
    _cubit = &_provider->cubit();
    _cubit->registerShimmer();
    if (auto* controller = _cubit->controller())
        _tick = QObject::connect(controller, &ShimmerController::ticked, _self,
                                 [self = _self] { self->update(); });
}

void ShimmerClient::detach() {
    if (!_cubit) return;
    // Disconnected first, since the last unregistration rewinds the value and that emits a tick.
    QObject::disconnect(_tick);
    // A null _provider means the provider and the cubit it owned are gone, so _cubit must not be
    // followed.
    if (_provider) _cubit->unregisterShimmer();
    _cubit = nullptr;
}

AppShimmer::AppShimmer(Options options, QWidget* parent)
    : QWidget(parent), ShimmerClient(this), _options(options) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // A dimension of 0 is left to the layout (a bar as wide as its row), not fixed at 0.
    if (_options.width > 0) setFixedWidth(qRound(_options.width));
    if (_options.height > 0) setFixedHeight(qRound(_options.height));
}

AppShimmer::~AppShimmer() {
    detach();
}

ShimmerColors AppShimmer::colors() const {
    ShimmerColors c = defaultShimmerColors(this);
    if (_options.baseColor) c.base = *_options.baseColor;
    if (_options.highlightColor) c.highlight = *_options.highlightColor;
    if (_options.backgroundColor) c.background = *_options.backgroundColor;
    return c;
}

QSize AppShimmer::sizeHint() const {
    return QSize(qRound(_options.width), qRound(_options.height));
}

void AppShimmer::showEvent(QShowEvent*) {
    attach();
}
void AppShimmer::hideEvent(QHideEvent*) {
    detach();
}

void AppShimmer::paintEvent(QPaintEvent*) {
    paint::SmoothPainter p(this);
    const QRectF r = rect();
    const ShimmerColors c = colors();
    QPainterPath path;
    path.addRoundedRect(r, _options.radius, _options.radius);
    p.fillPath(path, c.background);
    p.fillPath(path, shimmerBrush(r, c.base, c.highlight, slidePercent()));
}

AppShimmerText::AppShimmerText(Options options, QWidget* parent)
    : QWidget(parent), ShimmerClient(this), _options(std::move(options)) {
    setFont(_options.font);
    connect(&core::PlatformAppearance::instance(), &core::PlatformAppearance::animationsDisabledChanged, this,
            [this] { updateRegistration(); });
}

AppShimmerText::~AppShimmerText() {
    detach();
}

// Runs on show and whenever the platform setting changes, so a visible text joins or leaves the
// sweep at once. The update() matters on leaving, as no further tick will repaint the text in its
// plain base colour.
void AppShimmerText::updateRegistration() {
    if (isVisible() && !core::PlatformAppearance::instance().animationsDisabled())
        attach();
    else
        detach();
    update();
}

QSize AppShimmerText::sizeHint() const {
    const QFontMetricsF m(_options.font);
    return QSize(qCeil(m.horizontalAdvance(_options.text)), qCeil(m.height() * qMax(1, _options.maxLines)));
}

void AppShimmerText::showEvent(QShowEvent*) {
    updateRegistration();
}
void AppShimmerText::hideEvent(QHideEvent*) {
    detach();
}

void AppShimmerText::paintEvent(QPaintEvent*) {
    paint::SmoothPainter p(this);
    p.setFont(_options.font);
    const QFontMetricsF m(_options.font);
    QString text = _options.text;
    if (_options.maxLines <= 1) text = m.elidedText(text, Qt::ElideRight, width());
    // The gradient spans the text, not the widget: 80 pixels of text in a 200-pixel widget give an
    // 80-pixel sweep, starting at the left edge where the text is drawn.
    const QRectF bounds(0, 0, qMin<double>(width(), m.horizontalAdvance(text)), m.height());
    if (isRegistered())
        p.setPen(QPen(shimmerBrush(bounds, _options.baseColor, _options.highlightColor, slidePercent()), 0));
    else
        p.setPen(_options.baseColor);
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | (_options.maxLines > 1 ? Qt::TextWordWrap : 0), text);
}

AppShimmer* shimmerBox(double width, double height, double radius) {
    auto* box = new AppShimmer(AppShimmer::Options{.width = width, .height = height, .radius = radius});
    // The constructor left the width free; the expanding policy is what makes a layout hand over
    // its spare width.
    if (width <= 0) {
        box->setMinimumWidth(0);
        box->setMaximumWidth(QWIDGETSIZE_MAX);
        box->setFixedHeight(int(height));
        box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    return box;
}

}  // namespace tovik::shimmer
