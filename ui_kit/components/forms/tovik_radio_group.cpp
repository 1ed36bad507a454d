/*
 * Draws radio choices as custom rows in a wrapping layout and reports clicks through a callback.
 * The group hands each option to a tile, and a click sends that tile's stored value out. The shown
 * choice is also set from outside: setCurrent remembers the value and checks the tiles whose own
 * value equals it.
 */
#include "ui_kit/components/forms/tovik_radio_group.h"

#include "core/theme/theme_scope.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/widgets/flow_layout.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QPainter>

namespace tovik::ui {

TovikRadioTile::TovikRadioTile(TovikRadioOption option, QWidget* parent)
    : QAbstractButton(parent), _option(std::move(option)) {
    setCheckable(true);
    setAutoExclusive(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setText(_option.label);
    setAccessibleName(_option.label);
    setMinimumWidth(180);
    setMaximumWidth(240);
}

QSize TovikRadioTile::sizeHint() const {
    // Ring 20, gap 12, then the label: a 100 px label gives 132, raised to 180, and a 230 px label
    // gives 262, cut to 240.
    const double w = 20 + 12 + textWidth(_option.label, AppTheme::textStylesOrCompact(this).text14);
    return QSize(std::clamp(qCeil(w), 180, 240), 40);
}

void TovikRadioTile::paintEvent(QPaintEvent*) {
    paint::SmoothPainter p(this);
    const auto& scheme = core::ThemeScope::of(this).scheme;
    // The 2 px pen straddles this 18 px circle, so the ring covers 20 px; in a 40 px row its top
    // edge is at y 10.
    const QRectF ring(1, (height() - 20) / 2.0 + 1, 18, 18);
    p.setPen(QPen(isChecked() ? scheme.primary : scheme.onSurfaceVariant, 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(ring);
    if (isChecked()) {
        p.setPen(Qt::NoPen);
        p.setBrush(scheme.primary);
        p.drawEllipse(ring.adjusted(4.5, 4.5, -4.5, -4.5));
    }
    paintSingleLine(p, QRectF(32, 0, width() - 32, height()), _option.label,
                    AppTheme::textStylesOrCompact(this).text14, scheme.onSurface,
                    Qt::AlignLeft | Qt::AlignVCenter);
}

TovikRadioGroupView::TovikRadioGroupView(QList<TovikRadioOption> options,
                                         std::function<void(const QVariant&)> onChanged, QWidget* parent)
    : QWidget(parent) {
    auto* flow = new FlowLayout(this, 8, 4);
    for (TovikRadioOption& option : options) {
        auto* tile = new TovikRadioTile(std::move(option), this);
        flow->addWidget(tile);
        _tiles.append(tile);
        connect(tile, &QAbstractButton::clicked, this, [tile, onChanged] {
            const QVariant& v = tile->option().value;
            if (v.isValid() && onChanged) onChanged(v);  // a choice without a value is ignored
        });
    }
}

void TovikRadioGroupView::setCurrent(const QVariant& value) {
    _current = value;
    // Qt refuses to uncheck the checked button of an auto-exclusive group. With exclusivity left
    // on, a value that matches no tile would leave the old choice checked.
    for (TovikRadioTile* tile : _tiles) {
        tile->setAutoExclusive(false);
        tile->setChecked(tile->option().value == value);
        tile->setAutoExclusive(true);
    }
}

}  // namespace tovik::ui
