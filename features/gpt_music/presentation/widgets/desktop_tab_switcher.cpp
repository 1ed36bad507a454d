/*
 * Draws the two tabs and glides the look of being chosen from one to the other. A tap only tells
 * the holder the new index; the tabs move once the state comes back through present(). A single
 * position from 0 (player) to 1 (history) drives colours, icons and weights, and both the
 * animation and direct changes go through paintTabs(), which records it. That is why a glide can
 * be turned round or repainted at any point.
 */
#include "features/gpt_music/presentation/widgets/desktop_tab_switcher.h"

#include "core/theme/theme_extensions.h"
#include "features/gpt_music/presentation/gpt_music_cubit.h"
#include "features/gpt_music/presentation/widgets/music_look.h"
#include "platform/paint/color_alpha.h"
#include "ui_kit/src/theme/typography/app_text_style.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/tovik_icon.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QBoxLayout>

#include <cmath>

namespace tovik::gpt_music {

DesktopTabSwitcher::DesktopTabSwitcher(std::shared_ptr<GptMusicCubit> cubit)
    : KeyedView(std::move(cubit), QColor(Qt::transparent), QColor(), 14) {
    setObjectName(QStringLiteral("music-tab-switcher"));
    auto* row = ui::hbox(this, 6, QMargins(4, 4, 4, 4));
    for (int index : {0, 1}) {
        // Index 0 is the player and 1 the history, the same numbers the state's chosen tab uses.
        Tab& t = _tabs[index];
        t.panel = new ui::RoundPanel(QColor(Qt::transparent), QColor(Qt::transparent), 10);
        t.panel->setObjectName(index == 0 ? QStringLiteral("music-tab-player")
                                          : QStringLiteral("music-tab-history"));
        t.panel->setCursor(Qt::PointingHandCursor);
        auto* tr = ui::hbox(t.panel, 8, QMargins(12, 8, 12, 8));
        tr->addStretch();
        t.icon = new ui::GlyphView(index == 0 ? glyph::equalizer : glyph::history, 18, QColor());
        tr->addWidget(t.icon);
        t.label = assistant_kit::assistantText(QString(), 13, 500, QColor(), 1);
        tr->addWidget(t.label);
        tr->addStretch();
        t.panel->installEventFilter(
            new ui::TapFilter(t.panel, [c = _cubit, index] { c->setExpandedRightPanelTab(index); }));
        row->addWidget(t.panel, 1);
    }
    _glide.setObjectName(QStringLiteral("music-tab-glide"));
    connect(&_glide, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { paintTabs(v.toDouble()); });
}

MusicTabsKey DesktopTabSwitcher::keyOf(const GptMusicState& s) const {
    return {s.expandedRightPanelTab, int(s.historyList.size()), accentOf(s)};
}

void DesktopTabSwitcher::present(const GptMusicState&, const MusicTabsKey& now) {
    // True only for a change from an earlier key to another tab. The first key, a new count or a
    // new accent doesn't start a glide.
    const bool moved = before() && before()->tab != now.tab;
    const auto& cs = ui::schemeOf(this);
    setColors(paint::withAlpha(cs.surface, 0.5), paint::withAlpha(cs.outline, 0.25));
    _tabs[0].text = QStringLiteral("Live Studio Player");
    _tabs[1].text = QStringLiteral("History (") + QString::number(now.count) + QLatin1Char(')');
    for (Tab& t : _tabs) {
        t.label->setText(t.text);
        t.panel->setAccessibleName(t.text);
        // A narrow studio pane gives the longer label the room the shorter one spares rather than
        // cutting it; measured semibold, so the chosen tab's weight never moves the split.
        const auto chosen = ui::AppTypography::textStyle(600, 13, 1.35, 0);
        // Rounded up, since a fraction of a pixel lost would cut the text: 80.2 px needs 81.
        t.label->setMinimumWidth(int(std::ceil(ui::textWidth(t.text, chosen))));
    }
    const double target = now.tab == 1 ? 1 : 0;
    if (moved && ui::animates(this)) {
        // From where the tabs stand now, so a choice made mid-way turns round there.
        const double from = _pos;
        // start() does nothing on a running animation, so the old run has to end first.
        _glide.stop();
        {
            const QSignalBlocker quiet(&_glide);  // new ends repaint nothing until the run starts
            _glide.setStartValue(from);
            _glide.setEndValue(target);
            // The time is in proportion to the way left, which keeps the speed constant: turning
            // back to 0 from 0.4 takes 150 * 0.4 = 60 ms.
            _glide.setDuration(int(std::lround(150 * std::abs(target - from))));
        }
        // Outside the blocker's scope, as the run needs valueChanged to repaint the tabs.
        _glide.start();
        return;
    }
    // The running glide goes on to its end; only the colours are refreshed where the tabs stand
    // now. Jumping to the target here would cut it short.
    if (_glide.state() == QAbstractAnimation::Running && !moved)
        return paintTabs(_pos);  // a new count or accent
    // Reached by the first key, by changes while the tabs are at rest, and by a new choice without
    // animation, which also ends a glide still running.
    _glide.stop();
    paintTabs(target);
}

void DesktopTabSwitcher::hideEvent(QHideEvent*) {
    if (_glide.state() != QAbstractAnimation::Running) return;
    // Stopping alone would leave the look half-way, so the end value is painted explicitly.
    _glide.stop();
    paintTabs(_glide.endValue().toDouble());
}

void DesktopTabSwitcher::paintTabs(double pos) {
    _pos = pos;
    const auto& cs = ui::schemeOf(this);
    // Before any key is shown there is no accent yet, and the scheme's primary colour serves
    // instead.
    const QColor accent = shown() ? shown()->accent : cs.primary;
    for (int index : {0, 1}) {
        Tab& t = _tabs[index];
        // The two shares add up to 1: at position 0.25 the player tab has 0.75 and the history tab
        // 0.25.
        const double k = index == 1 ? pos : 1 - pos;  // how chosen this tab looks
        t.panel->setColors(paint::withAlpha(accent, 0.14 * k), paint::withAlpha(accent, 0.55 * k));
        t.icon->setLook(index == 0 ? glyph::equalizer : glyph::history,
                        core::lerpColor(cs.onSurfaceVariant, accent, k));
        // Exactly half-way both tabs have 0.5 and both are semibold.
        const int weight = k >= 0.5 ? 600 : 500;  // semibold once mostly chosen
        const QColor ink = core::lerpColor(cs.onSurfaceVariant, cs.onSurface, k);
        t.label->setStyle(ui::AppTypography::textStyle(weight, 13, 1.35, 0).withColor(ink));
    }
}

}  // namespace tovik::gpt_music
