/*
 * A two-segment switch drawn over a sliding thumb. The owner hands the selected index, texts and
 * marks to apply, which moves the thumb and builds both segments anew. A tap only reports its
 * index through onSelect; the selection changes when the owner calls apply again with the new
 * index.
 */
#include "features/assistant_kit/presentation/widgets/assistant_segments.h"

#include "features/assistant_kit/presentation/widgets/assistant_text.h"
#include "ui_kit/public/theme_of.h"

#include "platform/paint/color_alpha.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/round_panel.h"
#include "ui_kit/src/widgets/tovik_text.h"

namespace tovik::assistant_kit {
// The base reads trackAlpha before `options` is moved into _o.
AssistantSegments::AssistantSegments(QWidget* ctx, std::function<void(int)> onSelect, Options options)
    : ui::TovikThumbTrack(ctx, {.slideMs = 180, .trackAlpha = options.trackAlpha}),
      _onSelect(std::move(onSelect)),
      _o(std::move(options)) {
    setObjectName(_o.objectName);
    setFixedHeight(44);
    _row = ui::hbox(this, 4, QMargins(4, 4, 4, 4));
}

void AssistantSegments::apply(int index, const QString& first, const SegmentMark& firstMark,
                              const QString& second, const SegmentMark& secondMark) {
    const Key now{index, first, firstMark, second, secondMark};
    // Equal input leaves the segments alone, so an owner may call this for every state without
    // rebuilding widgets.
    if (_shown && *_shown == now) return;
    // _shown is empty only before the first call, so it also tells placing from sliding; it is
    // therefore updated after this choice.
    if (_shown)
        moveThumb(index);
    else
        placeThumb(index, index);  // a new switch shows its segment at once
    _shown = now;
    ui::clearLayout(_row);
    const auto& cs = ui::themeOf(this).scheme;
    for (int i : {0, 1}) {
        const bool on = i == index;
        auto* seg = new QWidget;
        // The index is appended to the switch's own object name, giving for example "tabs-0" and
        // "tabs-1" for a switch named "tabs".
        seg->setObjectName(objectName() + QStringLiteral("-") + QString::number(i));
        seg->setCursor(Qt::PointingHandCursor);
        auto* r = ui::hbox(seg, 6);
        r->addStretch();
        const QString t = i == 0 ? first : second;
        seg->setAccessibleName(t);
        r->addWidget(assistantText(t, _o.textSize, on ? 600 : 500, on ? cs.onSurface : cs.onSurfaceVariant,
                                   _o.maxLines),
                     0, Qt::AlignVCenter);
        const SegmentMark& mark = i == 0 ? firstMark : secondMark;
        // The test is for presence, not for the number, so a badge of 0 is shown too.
        if (mark.badge) {
            auto* b = new ui::RoundPanel(paint::withAlpha(cs.primary, 0.12), QColor(Qt::transparent), 8);
            b->setObjectName(objectName() + QStringLiteral("-badge"));
            b->setAccessibleName(QString::number(*mark.badge));
            ui::hbox(b, 0, QMargins(6, 1, 6, 1))
                ->addWidget(assistantText(QString::number(*mark.badge), 10, 700, cs.primary, 1));
            r->addWidget(b, 0, Qt::AlignVCenter);
        }
        if (mark.dot) {
            auto* d = new ui::RoundPanel(cs.primary, QColor(Qt::transparent), 4);
            d->setObjectName(mark.dotObjectName);
            d->setFixedSize(8, 8);
            r->addWidget(d, 0, Qt::AlignVCenter);
        }
        r->addStretch();
        // The index is captured by value, since the loop variable is gone by the time of a tap. A
        // tap on the selected segment is reported as well, and onSelect must be callable.
        seg->installEventFilter(new ui::TapFilter(seg, [this, i] { _onSelect(i); }));
        // Equal stretch shares the row: at 204 px, less 8 for margins and 4 between, each segment
        // gets 96 if its content fits.
        _row->addWidget(seg, 1);
    }
}

}  // namespace tovik::assistant_kit
