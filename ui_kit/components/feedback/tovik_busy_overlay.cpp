#include "ui_kit/components/feedback/tovik_busy_overlay.h"

#include "core/routes/app_router.h"
#include "core/theme/theme_scope.h"
#include "platform/locator/service_locator.h"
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

class ProgressSpinner : public QWidget {
  public:
    ProgressSpinner() {
        setFixedSize(48, 48);
        setAccessibleName(QStringLiteral("Loading"));
        _spin.setStartValue(0.0);
        _spin.setEndValue(360.0);
        _spin.setDuration(1400);
        _spin.setLoopCount(-1);
        QObject::connect(&_spin, &QVariantAnimation::valueChanged, this, [this] { update(); });
    }

  protected:
    void showEvent(QShowEvent*) override { _spin.start(); }
    void hideEvent(QHideEvent*) override { _spin.stop(); }  // nothing ticks while unseen
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(core::ThemeScope::of(this).progressIndicator, 4, Qt::SolidLine, Qt::RoundCap));
        const double angle = _spin.currentValue().toDouble();
        p.drawArc(QRectF(6, 6, 36, 36), qRound(-angle * 16), 270 * 16);
    }

  private:
    QVariantAnimation _spin;
};

bool g_busyShown = false;
QPointer<ModalRoute> g_busyRoute;

}  // namespace

void TovikBusyOverlay::show() {
    if (g_busyShown) return;
    QWidget* navigator = core::AppRouter::rootNavigatorKey()->currentWidget();
    if (!navigator) return;
    g_busyShown = true;
    g_busyRoute = ModalRoute::push(
        navigator, new ProgressSpinner,
        ModalRoute::Options{
            .barrierColor = QColor::fromRgba(0x8A000000), .barrierDismissible = false, .blocksBack = true});
    if (!g_busyRoute) g_busyShown = false;
}

void TovikBusyOverlay::dismiss() {
    if (!g_busyShown) return;
    g_busyShown = false;
    // Its own route, not whatever happens to be on top.
    if (g_busyRoute) g_busyRoute->close();
    g_busyRoute = nullptr;
}

bool TovikBusyOverlay::isShown() {
    return g_busyShown;
}

}  // namespace tovik::ui
