/*
 * Lays out one clickable card per room theme in a single row without scroll bars, and turns
 * vertical wheel movement into sideways scrolling. A click hands the theme's name to the caller's
 * callback; the marked card is fixed at construction, so a new choice shows once the carousel is
 * built again. The scroll position is written to the caller's `offset` on every change, and
 * restore() puts it back into a new carousel.
 */
#include "features/gpt_design/presentation/widgets/design_style_carousel.h"

#include "features/gpt_design/presentation/widgets/design_look.h"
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

// `offset` may be null, which turns remembering off; otherwise it must outlive the carousel.
StyleCarousel::StyleCarousel(const QString& selected, std::function<void(QString)> choose, int* offset)
    : _offset(offset) {
    setObjectName(QStringLiteral("design-style-carousel"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFixedHeight(150);
    auto* row = new QWidget;
    auto* h = ui::hbox(row, 8);
    for (const RoomThemeEntity& t : roomThemes()) {
        auto* b = new QPushButton;
        b->setObjectName(QStringLiteral("design-style"));
        b->setAccessibleName(t.name);
        b->setFixedSize(170, 146);
        b->setCursor(Qt::PointingHandCursor);
        const bool on = t.name == selected;
        // The card's size is fixed, so the thicker border of the selected one does not push its
        // neighbours. The colours are written into the sheet as text here and stay as they are
        // until the card is built again.
        b->setStyleSheet(QStringLiteral("QPushButton{background:%1;border:%2px solid %3;border-radius:12px}")
                             .arg(css(schemeOf(this).surface))
                             .arg(on ? 2 : 1)
                             .arg(css(on ? schemeOf(this).primary : schemeOf(this).outlineVariant)));
        auto* col = new QVBoxLayout(b);
        col->setContentsMargins(3, 3, 3, 6);
        col->addWidget(new DrawnTile(t.name, hueOf(t.name), hueOf(t.name + "2", 90, 150), 10), 1);
        auto* name = assistant_kit::plainLabel(t.name + (on ? QStringLiteral("  ✓") : QString()), 0.95,
                                               on ? QFont::DemiBold : QFont::Normal);
        name->setAlignment(Qt::AlignCenter);
        col->addWidget(name);
        // Takes copies of the callback and the name, as the click comes long after the loop
        // variable is gone.
        connect(b, &QPushButton::clicked, this, [choose, n = t.name] { choose(n); });
        h->addWidget(b);
    }
    h->addStretch(1);
    setWidget(row);
    // The bar limits values to its range, so restore() has an effect only once the layout has
    // given the bar a range to scroll in.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        if (_offset) *_offset = v;
    });
}

// One notch down gives y = -120, so the row moves 60 px to the right. With the bar at 270 of 300
// that notch stops at 300 and returns true; the next finds nothing to move and returns false.
bool StyleCarousel::takeWheel(QPoint angle) {
    QScrollBar* bar = horizontalScrollBar();
    if (std::abs(angle.x()) > std::abs(angle.y())) return false;
    const int delta = -angle.y() / 2;  // 120 per notch: 60 px
    const int target = std::clamp(bar->value() + delta, bar->minimum(), bar->maximum());
    if (target == bar->value()) return false;
    bar->setValue(target);
    return true;
}

void StyleCarousel::wheelEvent(QWheelEvent* e) {
    // Checked here as well, because a false from takeWheel() does not tell a sideways movement
    // from a row at its end.
    if (std::abs(e->angleDelta().x()) > std::abs(e->angleDelta().y())) return QScrollArea::wheelEvent(e);
    if (takeWheel(e->angleDelta()))
        e->accept();
    else
        e->ignore();  // at either end the page scrolls
}

}  // namespace tovik::gpt_design
