/*
 * Draws a two-way switch by rebuilding both segments whenever the shown values change, while the
 * track's thumb moves underneath. A tap only reports its index through the callback; the highlight
 * follows when the owner calls apply with the new index. The last applied values are kept to tell
 * the first call from later ones and to skip calls that change nothing.
 */
#include "features/gpt_astrology/presentation/widgets/astrology_segments.h"

#include "features/gpt_astrology/presentation/widgets/astrology_parts.h"
#include "platform/paint/color_alpha.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/round_panel.h"
#include "ui_kit/src/widgets/tovik_text.h"

namespace tovik::gpt_astrology {

AstrologySegments::AstrologySegments(QWidget* ctx, std::function<void(int)> onSelect, QString name)
    : ui::TovikThumbTrack(ctx, {.slideMs = 180, .trackAlpha = 0.9}), _onSelect(std::move(onSelect)) {
    setObjectName(name);
    setFixedHeight(44);
    _row = ui::hbox(this, 4, QMargins(4, 4, 4, 4));
}

void AstrologySegments::apply(int index, const QString& first, std::optional<int> firstBadge,
                              const QString& second, std::optional<int> secondBadge) {
    const Key now{index, first, firstBadge, second, secondBadge};
    // An equal key returns before the rebuild, so repeated states neither recreate the segments
    // nor restart the thumb.
    if (_shown && *_shown == now) return;
    // The first call puts the thumb straight at its place, as there is no earlier position to
    // slide from. This must be decided before _shown is overwritten below.
    if (_shown)
        moveThumb(index);
    else
        placeThumb(index, index);
    _shown = now;
    ui::clearLayout(_row);
    const auto& cs = scheme(this);
    for (int i : {0, 1}) {
        const bool on = i == index;
        auto* seg = new QWidget;
        seg->setObjectName(objectName() + QStringLiteral("-") + QString::number(i));
        seg->setCursor(Qt::PointingHandCursor);
        auto* r = ui::hbox(seg, 6);
        r->addStretch();
        const QString t = i == 0 ? first : second;
        seg->setAccessibleName(t);
        r->addWidget(text(t, 14, on ? 600 : 500, on ? cs.onSurface : cs.onSurfaceVariant, 2), 0,
                     Qt::AlignVCenter);
        const std::optional<int> badge = i == 0 ? firstBadge : secondBadge;
        // Tests for presence, not for a positive count, so a badge of 0 is still drawn and only
        // nullopt hides it.
        if (badge) {
            auto* b = new ui::RoundPanel(paint::withAlpha(cs.primary, 0.12), QColor(Qt::transparent), 8);
            b->setObjectName(objectName() + QStringLiteral("-badge"));
            b->setAccessibleName(QString::number(*badge));
            ui::hbox(b, 0, QMargins(6, 1, 6, 1))
                ->addWidget(text(QString::number(*badge), 10, 700, cs.primary, 1));
            r->addWidget(b, 0, Qt::AlignVCenter);
        }
        r->addStretch();
        seg->installEventFilter(new ui::TapFilter(seg, [this, i] { _onSelect(i); }));
        _row->addWidget(seg, 1);
    }
}

}  // namespace tovik::gpt_astrology
