/*
 * Paints the storage card by hand: a bordered panel, an icon and label with the percentage on the
 * same line, a track with its fill, and a message below. The figures are set at construction, and
 * storageRatio drives both the length and the colour of the fill.
 */
#include "features/gpt_drive/presentation/widgets/gpt_drive_storage_bar.h"

#include "core/theme/theme_scope.h"
#include "features/gpt_drive/presentation/widgets/drive_glyphs.h"
#include "features/gpt_drive/presentation/widgets/drive_rules.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QPainter>

#include <algorithm>

namespace tovik::gpt_drive {

GptDriveStorageBar::GptDriveStorageBar(UsedStorageEntity used, QWidget* parent)
    : QWidget(parent), _used(used) {
    setObjectName(QStringLiteral("drive-storage"));
    setMinimumHeight(86);
}

double GptDriveStorageBar::drawnFraction() const {
    const double r = storageRatio(_used);
    if (r == 0) return 0;
    // The floor of 1 avoids dividing by zero or a negative number when the widget is 36 px wide or
    // less.
    const double barWidth = std::max(1, width() - 36);
    return std::min(1.0, std::max(r, 6.0 / barWidth));
}

void GptDriveStorageBar::paintEvent(QPaintEvent*) {
    const auto& scheme = core::ThemeScope::of(this).scheme;
    paint::SmoothPainter p(this);
    p.setBrush(scheme.surface);
    p.setPen(QPen(scheme.outlineVariant, 1));
    // The half-pixel inset keeps the 1 px border, which is centred on its path, inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    ui::TovikIcon::material(kCloud).paint(p, QRectF(18, 14, 20, 20), 20, scheme.primary);
    QFont f = font();
    f.setPixelSize(14);
    f.setWeight(QFont::Bold);
    p.setFont(f);
    p.setPen(scheme.onSurface);
    p.drawText(QRectF(44, 14, 200, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Storage"));
    f.setWeight(QFont::DemiBold);
    f.setPixelSize(13);
    p.setFont(f);
    p.drawText(QRectF(18, 14, width() - 36, 20), Qt::AlignRight | Qt::AlignVCenter,
               storagePercentText(_used));
    const double r = storageRatio(_used);
    const QRectF track(18, 42, width() - 36, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(scheme.surfaceContainerHighest);
    p.drawRoundedRect(track, 3, 3);
    // The colour follows the true ratio, not the widened one; exactly 0.9 still counts as normal.
    p.setBrush(r > 0.9 ? scheme.error : scheme.primary);
    if (drawnFraction() > 0)
        p.drawRoundedRect(QRectF(track.topLeft(), QSizeF(track.width() * drawnFraction(), 6)), 3, 3);
    f.setPixelSize(12);
    f.setWeight(QFont::Normal);
    p.setFont(f);
    p.setPen(scheme.onSurfaceVariant);
    p.drawText(QRectF(18, 54, width() - 36, 20), Qt::AlignLeft | Qt::AlignVCenter,
               _used.usedStorageMessage());
}

}  // namespace tovik::gpt_drive
