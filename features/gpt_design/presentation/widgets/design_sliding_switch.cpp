/*
 * Shows a two-way choice as a track with a gliding thumb, while two see-through buttons laid over
 * the halves take the clicks. A click only calls the caller's callback; the switch does not change
 * its own choice, so a new choice shows once the caller builds a new switch with the other value.
 * Continuity comes from the caller's `shown` number: the constructor reads the old place from it,
 * stores the new one, and animates between the two. Painting draws track, thumb and both labels
 * from that moving position.
 */
#include "features/gpt_design/presentation/widgets/design_sliding_switch.h"

#include "features/gpt_design/presentation/widgets/design_look.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/src/widgets/box_layouts.h"

#include "app_shimmer_kit/shimmer_widgets.h"
#include "core/services/external_url.h"
#include "features/assistant_kit/presentation/widgets/photo_drop_target.h"
#include "features/assistant_kit/presentation/widgets/photo_motion.h"
#include "features/assistant_kit/presentation/widgets/photo_widgets.h"
#include "platform/paint/color_mix.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/dialogs/tovik_app_dialog.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/components/images/tovik_zoom_view.h"
#include "ui_kit/components/states/tovik_empty_widget.h"
#include "ui_kit/src/widgets/modal_route.h"

#include <QCheckBox>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <cmath>

namespace tovik::gpt_design {

// `shown` must be non-null, as it is read here without a check. `_t` takes the old position before
// the body overwrites it with the target; the other way round there would be no distance left to
// slide.
SlidingSwitch::SlidingSwitch(bool interior, double* shown, std::function<void()> onInterior,
                             std::function<void()> onExterior)
    : _interior(interior), _shown(shown), _t(*shown) {
    setObjectName(QStringLiteral("design-switch"));
    setFixedHeight(46);
    auto* row = ui::hbox(this, 0);
    // Each callback is moved in just one of the two rounds, so neither is used after its move. The
    // buttons carry no text, since paintEvent draws the labels, and so they need accessible names.
    for (const bool left : {true, false}) {
        auto* half = new QPushButton;
        half->setAccessibleName(left ? QStringLiteral("Interior") : QStringLiteral("Exterior"));
        half->setCursor(Qt::PointingHandCursor);
        half->setFlat(true);
        half->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none}"));
        half->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        QObject::connect(half, &QPushButton::clicked, this,
                         left ? std::move(onInterior) : std::move(onExterior));
        row->addWidget(half, 1);
    }
    const double target = interior ? 0.0 : 1.0;
    *_shown = target;
    setProperty("thumb", _t);
    // The constructor stores exactly 0.0 or 1.0, so comparing doubles with != is reliable here.
    // With the same choice as before nothing runs and the thumb simply stands.
    if (_t != target) {
        _slide.setDuration(260);
        _slide.setEasingCurve(QEasingCurve::OutCubic);
        _slide.setStartValue(_t);
        _slide.setEndValue(target);
        QObject::connect(&_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            _t = v.toDouble();
            setProperty("thumb", _t);
            update();
        });
        _slide.start();
    }
}

void SlidingSwitch::paintEvent(QPaintEvent*) {
    paint::SmoothPainter p(this);
    const auto& c = schemeOf(this);
    // The half-pixel inset keeps the 1 px outline, which is centred on its path, inside the
    // widget.
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(c.outlineVariant, 1));
    p.setBrush(c.surfaceContainerLow);
    p.drawRoundedRect(track, 23, 23);
    const double thumbW = (width() - 8) / 2.0;
    // Leaves 4 px on either side. At a width of 208 the thumb is 100 wide and its left edge runs
    // from 4 to 104.
    const QRectF thumb(4 + _t * (width() - thumbW - 8), 4, thumbW, height() - 8);
    p.setPen(Qt::NoPen);
    for (int i = 3; i >= 1; --i) {  // a soft shadow below the thumb
        p.setBrush(QColor(0, 0, 0, 6));
        p.drawRoundedRect(thumb.translated(0, 2).adjusted(-i, -i + 1, i, i), 20 + i, 20 + i);
    }
    p.setBrush(c.surface);
    p.drawRoundedRect(thumb, 20, 20);
    for (const bool left : {true, false}) {
        // Follows the choice, not `_t`, so weight and dot change at once while the thumb is still
        // gliding.
        const bool on = left == _interior;
        const QRectF half(left ? 0 : width() / 2.0, 0, width() / 2.0, height());
        QFont f = font();
        f.setWeight(on ? QFont::DemiBold : QFont::Medium);
        p.setFont(f);
        const QString label = left ? QStringLiteral("Interior") : QStringLiteral("Exterior");
        const double textW = QFontMetricsF(f).horizontalAdvance(label);
        // The 11 px are the 5 px dot and a 6 px gap; counting them in keeps dot and text centred
        // together.
        const double full = textW + (on ? 11 : 0);
        double x = half.center().x() - full / 2;
        if (on) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(QRgb(left ? 0xF43F5E : 0xF59E0B)));
            p.drawEllipse(QRectF(x, half.center().y() - 2.5, 5, 5));
            x += 11;
        }
        p.setPen(on ? c.onSurface : c.onSurfaceVariant);
        p.drawText(QRectF(x, 0, textW + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, label);
    }
}

}  // namespace tovik::gpt_design
