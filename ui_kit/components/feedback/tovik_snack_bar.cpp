/*
 * Shows short messages as a floating bar that is a child of the overlay host, one current bar per
 * host. The host carries a dynamic property pointing at that bar, which show() uses to dismiss the
 * old one before installing the new. A single animation drives _progress, and position, label
 * colour and painting all derive from it. dismiss(), called by the timer, by a newer bar or from
 * outside, clears the property, reuses the animation towards zero and deletes the bar when it
 * ends.
 */
#include "ui_kit/components/feedback/tovik_snack_bar.h"

#include "core/routes/app_router.h"
#include "core/theme/theme_scope.h"
#include "platform/locator/service_locator.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/widgets/box_decoration.h"
#include "ui_kit/src/widgets/material_icons.h"
#include "ui_kit/src/widgets/modal_route.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace tovik::ui {

namespace {

constexpr int kIconSize = 20;
constexpr int kGap = 10;
constexpr int kHorizontalPadding = 16;
constexpr int kVerticalPadding = 14;
constexpr int kWideWidth = 420;
constexpr int kMotionMs = 250;
// The floating bar's default insets in narrow windows.
const QMargins kFloatingMargins(15, 5, 15, 10);

AppTextStyle messageStyle(const QWidget* w) {
    const AppTheme* theme = AppTheme::of(w);
    // Without a theme above the widget the compact text styles stand in, so a bar can be built
    // anywhere.
    const auto fallback = AppTextStyles::resolve(AppWindowSize::compact, false);
    return asPublicSans(theme ? theme->textStyles()->text14 : fallback->text14,
                        {.color = QColor(Qt::white), .fontWeight = 500, .letterSpacing = -0.1});
}

// Name of the host's dynamic property that holds the current bar as a QObject pointer; it is unset
// when no bar is current.
const char* kCurrentProperty = "_tovik_snack_bar";
constexpr int kClearGap = 8;

// Every widget that asked bars to keep clear of it, for as long as it lives.
QList<QPointer<QWidget>>& keptClear() {
    // Shared by all hosts, so targetRect() has to pick out the widgets that lie inside its own.
    // QPointer turns null when a widget is destroyed, which lets entries go stale without harm.
    static QList<QPointer<QWidget>> widgets;
    return widgets;
}

}  // namespace

QColor TovikSnackBar::backgroundOf(TovikSnackBarType type) {
    switch (type) {
        case TovikSnackBarType::success:
            return QColor::fromRgba(0xFF16A34A);
        case TovikSnackBarType::info:
            return QColor::fromRgba(0xFF18181B);
        case TovikSnackBarType::error:
            return QColor::fromRgba(0xFFDC2626);
    }
    // Reached just for a value outside the enumerators, which then looks like info.
    return QColor::fromRgba(0xFF18181B);
}

TovikIcon TovikSnackBar::defaultIconOf(TovikSnackBarType type) {
    switch (type) {
        case TovikSnackBarType::success:
            return TovikIcon::material(MaterialIcons::checkCircleRounded);
        case TovikSnackBarType::info:
            return TovikIcon::material(MaterialIcons::infoOutlineRounded);
        case TovikSnackBarType::error:
            return TovikIcon::material(MaterialIcons::errorOutlineRounded);
    }
    return {};
}

TovikSnackBar* TovikSnackBar::create(QWidget* context, Duration duration, std::optional<TovikIcon> icon,
                                     const QString& message, TovikSnackBarType type) {
    QWidget* host = AppTheme::overlayHostOf(context);
    if (!host) return nullptr;
    return new TovikSnackBar(host, duration, icon.value_or(defaultIconOf(type)), message, type);
}

TovikSnackBar::TovikSnackBar(QWidget* host, Duration duration, TovikIcon icon, QString message,
                             TovikSnackBarType type)
    : QWidget(host),
      _host(host),
      _duration(duration),
      _icon(std::move(icon)),
      _message(std::move(message)),
      _type(type) {
    // An explicitly hidden child stays hidden when its parent is shown, so a bar that was created
    // but not yet shown does not appear along with its host.
    hide();
    _label = new TovikText(_message, messageStyle(host), this);
    fadeLabel();
    setAccessibleName(_message);
    setAccessibleDescription(QStringLiteral("alert"));
    _timer.setSingleShot(true);
    connect(&_timer, &QTimer::timeout, this, &TovikSnackBar::dismiss);
    // Lets the bar follow the host's size; Qt drops the filter when the bar is destroyed.
    host->installEventFilter(this);
}

TovikSnackBar* TovikSnackBar::current(QWidget* context) {
    QWidget* host = AppTheme::overlayHostOf(context);
    if (!host) return nullptr;
    auto* bar = qobject_cast<TovikSnackBar*>(host->property(kCurrentProperty).value<QObject*>());
    // A bar on its way out no longer counts, so callers do not get one that is about to be
    // deleted.
    return bar && !bar->_leaving ? bar : nullptr;
}

void TovikSnackBar::keepClearOf(QWidget* controls) {
    auto& widgets = keptClear();
    // Registration is also when entries of destroyed widgets are swept out, which keeps the list
    // from growing as screens come and go.
    widgets.removeIf([](const QPointer<QWidget>& w) { return w.isNull(); });
    if (controls && !widgets.contains(controls)) widgets.append(controls);
}

TovikSnackBar* TovikSnackBar::show(QWidget* context, const QString& message, ShowOptions options) {
    // The old bar must go first: its dismiss() clears the host's property, which the new bar then
    // takes. Both can be on screen while the old one leaves.
    if (TovikSnackBar* visible = current(context)) visible->dismiss();
    TovikSnackBar* bar = create(context, options.duration, options.icon, message, options.type);
    if (!bar) return nullptr;
    bar->_host->setProperty(kCurrentProperty, QVariant::fromValue<QObject*>(bar));
    // Placed before it becomes visible, so the first frame is already in position.
    bar->place();
    // The static show() of this class hides the inherited one, hence the qualified call.
    bar->QWidget::show();
    bar->raise();
    bar->_motion = new QVariantAnimation(bar);
    bar->_motion->setStartValue(0.0);
    bar->_motion->setEndValue(1.0);
    bar->_motion->setDuration(kMotionMs);
    bar->_motion->setEasingCurve(QEasingCurve::OutCubic);
    // The connection lasts as long as the bar, so the same handler also serves the run that
    // dismiss() starts.
    connect(bar->_motion, &QVariantAnimation::valueChanged, bar, [bar](const QVariant& v) {
        bar->_progress = v.toDouble();
        bar->fadeLabel();
        bar->place();
        bar->update();
    });
    bar->_motion->start();
    // The timer starts together with the motion, so the duration includes the 250 ms of sliding
    // in.
    bar->_timer.start(bar->_duration);
    return bar;
}

TovikSnackBar* TovikSnackBar::showError(QWidget* context, const QString& message,
                                        std::optional<TovikIcon> icon) {
    return show(context, message, {kDefaultDuration, std::move(icon), TovikSnackBarType::error});
}
TovikSnackBar* TovikSnackBar::showInfo(QWidget* context, const QString& message, Duration duration) {
    return show(context, message, {duration, std::nullopt, TovikSnackBarType::info});
}
TovikSnackBar* TovikSnackBar::showSuccess(QWidget* context, const QString& message, Duration duration) {
    return show(context, message, {duration, std::nullopt, TovikSnackBarType::success});
}
TovikSnackBar* TovikSnackBar::showDelete(QWidget* context, const QString& message) {
    return show(context, message,
                {kDefaultDuration, TovikIcon::material(MaterialIcons::deleteOutlineRounded),
                 TovikSnackBarType::error});
}

void TovikSnackBar::dismiss() {
    // Timer, caller and a newer bar may each ask for dismissal; without this guard a second
    // request would restart the motion.
    if (_leaving) return;
    _leaving = true;
    _timer.stop();
    // Cleared only while it still names this bar, so a late dismissal cannot unregister a newer
    // one.
    if (_host && _host->property(kCurrentProperty).value<QObject*>() == this)
        _host->setProperty(kCurrentProperty, QVariant());
    // A bar from create() that never went through show() has no motion, and an unseen one needs
    // none. Deletion waits for the event loop because this can run inside the bar's own timer
    // signal.
    if (!_motion || !isVisible()) {
        deleteLater();
        return;
    }
    _motion->stop();
    _motion->setStartValue(_progress);
    _motion->setEndValue(0.0);
    _motion->setDuration(qMax(1, qRound(_progress * kMotionMs)));
    // Connected here and not in show(), where the end of the slide-in would delete the bar.
    connect(_motion, &QAbstractAnimation::finished, this, &QObject::deleteLater);
    _motion->start();
}

int TovikSnackBar::heightForWidth(int width) const {
    // Must agree with resizeEvent: a 370 px bar leaves 370 - 32 - 20 - 10 = 308 px for the text.
    // The icon's 20 px is the least content height, so a bar is at least 48 px high.
    const int textW = width - 2 * kHorizontalPadding - kIconSize - kGap;
    return qMax(kIconSize, _label->heightForWidth(textW)) + 2 * kVerticalPadding;
}

void TovikSnackBar::fadeLabel() {
    // The painter's opacity reaches only the bar's own drawing; the label fades with its colour.
    AppTextStyle style = _label->style();
    QColor color(Qt::white);
    color.setAlphaF(float(qBound(0.0, _progress, 1.0)));
    style.color = color;
    _label->setStyle(style);
}

void TovikSnackBar::resizeEvent(QResizeEvent*) {
    const int textX = kHorizontalPadding + kIconSize + kGap;
    const int textW = qMax(0, width() - textX - kHorizontalPadding);
    const int textH = _label->heightForWidth(textW);
    _label->setGeometry(textX, (height() - textH) / 2, textW, textH);
}

QSize TovikSnackBar::sizeHint() const {
    return QSize(kWideWidth, heightForWidth(kWideWidth));
}

QRect TovikSnackBar::targetRect() const {
    if (!_host) return {};
    const QRect area = _host->rect();
    int w;
    int x;
    // From 600 px on, the bar is 420 px wide and centred, at x 290 in a 1000 px host. Below that
    // it fills the width between the margins, 370 px in a 400 px host.
    if (area.width() >= 600) {
        w = kWideWidth;
        x = (area.width() - w) / 2;
    } else {
        w = area.width() - kFloatingMargins.left() - kFloatingMargins.right();
        x = kFloatingMargins.left();
    }
    const int h = heightForWidth(w);
    QRect r(x, area.height() - kFloatingMargins.bottom() - h, w, h);
    for (const QPointer<QWidget>& controls : keptClear()) {
        if (!controls || !controls->isVisible() || !_host->isAncestorOf(controls)) continue;
        const QRect clear(controls->mapTo(_host, QPoint(0, 0)), controls->size());
        // Controls with their top at 740 put the bar's bottom at 732. Each hit moves the bar up,
        // and later entries are tested against the moved rectangle.
        if (r.intersects(clear)) r.moveBottom(clear.top() - kClearGap);
    }
    // When there is too little room the top edge wins, even if the bar then covers the controls.
    if (r.top() < 0) r.moveTop(0);
    return r;
}

void TovikSnackBar::place() {
    QRect r = targetRect();
    // The bar travels half its own height: at 48 px it starts 24 px low, is 12 px low at half
    // progress and rests at 1.
    r.translate(0, qRound((1.0 - _progress) * (r.height() / 2.0)));
    setGeometry(r);
}

bool TovikSnackBar::eventFilter(QObject* watched, QEvent* event) {
    // The host already has its new size when this event arrives, so place() can read it. The event
    // is passed on, and the host still handles it.
    if (watched == _host && event->type() == QEvent::Resize) place();
    return QWidget::eventFilter(watched, event);
}

void TovikSnackBar::paintEvent(QPaintEvent*) {
    paint::SmoothPainter p(this);
    p.setOpacity(qBound(0.0, _progress, 1.0));
    // One pixel is left free at the bottom so that some of the shifted shadow shows below the bar.
    const QRectF r = QRectF(rect()).adjusted(0, 0, 0, -1);
    // Elevation 4: a soft shadow under the bar.
    QColor shadow(0, 0, 0, 50);
    p.fillPath(roundedPath(r.translated(0, 1.5), CornerRadii::all(12)), shadow);
    p.fillPath(roundedPath(r, CornerRadii::all(12)), backgroundOf(_type));
    // The icon is fixed to the top padding, so beside a message of several lines it stays level
    // with the first.
    const QRectF iconBox(kHorizontalPadding, kVerticalPadding, kIconSize, kIconSize);
    _icon.paint(p, iconBox, kIconSize, Qt::white);
}

}  // namespace tovik::ui
