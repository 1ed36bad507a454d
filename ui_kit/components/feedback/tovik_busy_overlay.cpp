/*
 * Keeps at most one progress overlay above the root navigator without storing a flag: show(),
 * dismiss() and isShown() all search the live routes for one with a fixed name. show() pushes a
 * spinner behind a barrier that neither a tap nor back removes, then names the route. Calls do not
 * nest, so one dismiss() ends the overlay however many times show() was called.
 */
#include "ui_kit/components/feedback/tovik_busy_overlay.h"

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
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace tovik::ui {

namespace {

class ProgressSpinner : public QWidget {
  public:
    ProgressSpinner() {
        setFixedSize(48, 48);
        setAccessibleName(QStringLiteral("Loading"));
        _spin.setStartValue(0.0);
        _spin.setEndValue(360.0);
        _spin.setDuration(1400);
        _spin.setLoopCount(-1);
        // A tick just asks for a repaint; paintEvent reads the angle from the animation itself.
        QObject::connect(&_spin, &QVariantAnimation::valueChanged, this, [this] { update(); });
    }

  protected:
    void showEvent(QShowEvent*) override { _spin.start(); }
    void hideEvent(QHideEvent*) override { _spin.stop(); }  // nothing ticks while unseen
    void paintEvent(QPaintEvent*) override {
        paint::SmoothPainter p(this);
        p.setPen(QPen(core::ThemeScope::of(this).progressIndicator, 4, Qt::SolidLine, Qt::RoundCap));
        const double angle = _spin.currentValue().toDouble();
        // drawArc counts in sixteenths of a degree, counter-clockwise from three o'clock, so the
        // negated angle turns clockwise. After 350 of the 1400 ms the angle is 90 and the
        // three-quarter arc starts at -1440, which is six o'clock.
        p.drawArc(QRectF(6, 6, 36, 36), qRound(-angle * 16), 270 * 16);
    }

  private:
    QVariantAnimation _spin;
};

// The overlay's route is found among the routes over the root navigator by its name, so no
// process-wide flag can outlive it.
const QString kBusyRouteName = QStringLiteral("tovik-busy-overlay");

ModalRoute* busyRoute() {
    QWidget* navigator = core::AppRouter::rootNavigatorKey()->currentWidget();
    if (!navigator) return nullptr;
    for (ModalRoute* route : ModalRoute::routesOf(AppTheme::overlayHostOf(navigator)))
        if (route->objectName() == kBusyRouteName) return route;
    return nullptr;
}

}  // namespace

void TovikBusyOverlay::show() {
    // A second overlay would carry the same name, and dismiss() closes just the first match, so
    // one would stay behind.
    if (busyRoute()) return;
    QWidget* navigator = core::AppRouter::rootNavigatorKey()->currentWidget();
    if (!navigator) return;
    ModalRoute* route = ModalRoute::push(
        navigator, new ProgressSpinner,
        ModalRoute::Options{
            .barrierColor = QColor::fromRgba(0x8A000000), .barrierDismissible = false, .blocksBack = true});
    // busyRoute() cannot find the route until it has this name, so it is set right after the push.
    if (route) route->setObjectName(kBusyRouteName);
}

void TovikBusyOverlay::dismiss() {
    // Its own route, not whatever happens to be on top.
    if (ModalRoute* route = busyRoute()) route->close();
}

bool TovikBusyOverlay::isShown() {
    return busyRoute() != nullptr;
}

}  // namespace tovik::ui
