/*
 * Draws a two-part switch whose contents are rebuilt from the values passed to apply, while the
 * thumb belongs to the base track. A tap does not change the switch by itself: it reports the
 * index through the callback, and the owner moves the thumb by calling apply with the new index.
 */
#include "features/gpt_doctor/presentation/widgets/doctor_segments.h"

#include "features/gpt_doctor/presentation/widgets/doctor_parts.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/round_panel.h"
#include "ui_kit/src/widgets/tovik_text.h"

namespace tovik::gpt_doctor {

DoctorSegments::DoctorSegments(QWidget* ctx, std::function<void(int)> onSelect, QString name, int dotIndex)
    : ui::TovikThumbTrack(ctx, {.slideMs = 180, .trackAlpha = 0.8}),
      _onSelect(std::move(onSelect)),
      _dotIndex(dotIndex) {
    setObjectName(name);
    setFixedHeight(44);
    _row = ui::hbox(this, 4, QMargins(4, 4, 4, 4));
}

void DoctorSegments::apply(int index, bool dot, const QString& first, const QString& second) {
    const Key now{index, dot, first, second};
    // Equal values leave the segments alone, so frequent state updates neither rebuild widgets nor
    // restart the slide.
    if (_shown && *_shown == now) return;
    // Has to run before _shown is set, because an empty _shown is what marks the first call. Later
    // calls start from the thumb's current position, even halfway through a slide.
    placeThumb(_shown ? thumbPos() : index, index);  // a new switch shows its segment at once
    _shown = now;
    ui::clearLayout(_row);
    const auto& cs = scheme(this);
    for (int i : {0, 1}) {
        const bool on = i == index;
        auto* seg = new QWidget;
        // The names follow the switch's own, so one called "x" has segments "x-0" and "x-1".
        seg->setObjectName(objectName() + QStringLiteral("-") + QString::number(i));
        seg->setCursor(Qt::PointingHandCursor);
        auto* r = ui::hbox(seg, 6);
        r->addStretch();
        const QString text = i == 0 ? first : second;
        seg->setAccessibleName(text);
        r->addWidget(label(text, 13, on ? 600 : 500, on ? cs.onSurface : cs.onSurfaceVariant, 1), 0,
                     Qt::AlignVCenter);
        if (i == _dotIndex && dot) {
            auto* d = new ui::RoundPanel(cs.primary, QColor(Qt::transparent), 4);
            d->setObjectName(QStringLiteral("doctor-result-dot"));
            d->setFixedSize(8, 8);
            r->addWidget(d, 0, Qt::AlignVCenter);
        }
        r->addStretch();
        // The active segment reports taps too, so the callback must accept the index already
        // shown.
        seg->installEventFilter(new ui::TapFilter(seg, [this, i] { _onSelect(i); }));
        _row->addWidget(seg, 1);
    }
}

}  // namespace tovik::gpt_doctor
