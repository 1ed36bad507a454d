#pragma once
// The subtype switch of the birth-data forms.
#include "features/gpt_astrology/presentation/widgets/astrology_parts.h"
#include "ui_kit/components/forms/tovik_thumb_track.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/round_panel.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QPointer>

#include <functional>
#include <optional>

namespace tovik::gpt_astrology {

// Two options on a rounded track; a tap always reports its option, the selection follows the page.
// Made anew for each selection, it slides its thumb on from where the previous one drew it (`from`).
template <typename E>
class AstrologyTwoOptionSwitch : public ui::TovikThumbTrack {
  public:
    AstrologyTwoOptionSwitch(QWidget* ctx, E first, E second, E value, std::function<void(E)> onChanged,
                             std::optional<double> from = std::nullopt)
        : ui::TovikThumbTrack(ctx, {.slideMs = 220, .trackAlpha = 0.9}) {
        setObjectName(QStringLiteral("astro-subtype-switch"));
        setMinimumHeight(48);
        auto* r = ui::hbox(this, 4, QMargins(4, 4, 4, 4));
        const auto& cs = ui::schemeOf(ctx);
        for (E option : {first, second}) {
            const bool on = option == first ? value == first : value != first;
            auto* half = new QWidget;
            half->setObjectName(QStringLiteral("astro-subtype-") + apiType(option));
            half->setMinimumHeight(40);
            half->setCursor(Qt::PointingHandCursor);
            half->setAccessibleName(label(option));
            auto* hl = ui::hbox(half, 0, QMargins(6, 4, 6, 4));
            hl->addWidget(
                assistant_kit::assistantText(label(option), 13, on ? 600 : 500,
                                             on ? cs.onSurface : cs.onSurfaceVariant, 2, Qt::AlignHCenter),
                1, Qt::AlignVCenter);
            half->installEventFilter(new ui::TapFilter(half, [onChanged, option] { onChanged(option); }));
            r->addWidget(half, 1);
        }
        const int index = value == first ? 0 : 1;
        placeThumb(from.value_or(index), index);
    }
};

// Where a form's previous switch drew its thumb; read before the form's rebuild takes it down.
inline std::optional<double> thumbOf(const QPointer<ui::TovikThumbTrack>& track) {
    return track ? std::optional(track->thumbPos()) : std::nullopt;
}

}  // namespace tovik::gpt_astrology
