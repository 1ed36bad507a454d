/*
 * Builds the row of tab pills for a state and connects each pill to the cubit. The row is made
 * anew on each call, so the selection's glide is kept outside it, in _m.tabGlide. The active tab
 * is noted there first; then each pill joins the glide with a callback that sets its shadow and
 * icon for a given strength k. A click only asks the cubit to select the tab.
 */
#include "features/gpt_design/presentation/pages/gpt_design_nav_tabs.h"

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

QWidget* GptDesignNavTabs::tabs(const GptDesignState& s) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("design-tabs"));
    auto* h = ui::hbox(row, 8, QMargins(_compact ? 14 : 32, 4, _compact ? 14 : 32, 4));
    const int n = int(s.historyList.size());
    const std::pair<GptDesignTab, QString> items[] = {
        {GptDesignTab::inspiration, QStringLiteral("Inspiration")},
        {GptDesignTab::studio, QStringLiteral("Studio")},
        {GptDesignTab::history, n > 0 ? QStringLiteral("History (%1)").arg(n) : QStringLiteral("History")}};
    // The click handlers copy this pointer instead of capturing this, because apply() calls tabs()
    // on a temporary that is gone before any click.
    auto cubit = _cubit;
    // Noted before the pills join the glide below, in the same string form of the tab that they
    // pass as their own key.
    _m.tabGlide.note(QString::number(static_cast<int>(s.activeTab)));
    const auto& c = schemeOf(_page);
    const PillLook off{c.surfaceContainerLow, c.onSurface, c.outlineVariant},
        on{c.primary, Qt::white, c.primary};
    // Matched to the items by position, so both lists must keep the same order and length.
    const char32_t icons[] = {glyph::lightbulbOutline, glyph::sparkle, glyph::history};
    int index = 0;
    for (const auto& [tab, label] : items) {
        auto* b = pill(label, s.activeTab == tab, _page);
        b->setObjectName(QStringLiteral("design-tab"));
        b->setIconSize(QSize(16, 16));
        // A soft primary shadow under the selected pill, fading with its look.
        auto* shadow = new QGraphicsDropShadowEffect(b);
        shadow->setBlurRadius(12);
        shadow->setOffset(0, 3);
        b->setGraphicsEffect(shadow);
        const QColor primary = c.primary, muted = c.onSurfaceVariant;
        const char32_t icon = icons[index++];
        // The glide may call back after the pill is deleted. The shadow belongs to the pill and
        // goes with it, so this one guard covers both.
        QPointer<QPushButton> guard(b);
        glideSelection(
            b, _m.tabGlide, QString::number(static_cast<int>(tab)), off, on,
            pillSheetOf(16, QStringLiteral("7px 14px")),
            [guard, shadow, primary, muted, icon, shownIcon = std::optional<bool>()](double k) mutable {
                if (!guard) return;
                QColor glow = primary;
                // The shadow grows with k: 0.4 gives an alpha of 0.14, 1 gives the full 0.35. At 0
                // the effect is switched off, and the pill is drawn without it.
                glow.setAlphaF(0.35 * k);
                shadow->setColor(glow);
                shadow->setEnabled(k > 0);
                const bool white = k > 0.5;
                // The icon has no colours in between: it turns white once k passes 0.5, and a
                // pixmap is made only at that change. The optional starts empty and equals neither
                // value, so the first call always sets an icon.
                if (shownIcon == white) return;
                shownIcon = white;
                guard->setIcon(glyphPixmap(icon, white ? QColor(Qt::white) : muted));
            });
        // The tab is copied into the handler, since the array it comes from ends with this method.
        QObject::connect(b, &QPushButton::clicked, b, [cubit, t = tab] { cubit->selectTab(t); });
        h->addWidget(b);
    }
    // Takes the spare width, which keeps the pills together at the left.
    h->addStretch(1);
    return row;
}

}  // namespace tovik::gpt_design
