/*
 * Draws the upload banner around one real child widget, the Cancel button. setProgress stores the
 * figures and requests a repaint; paintEvent then places the button, measures the percentage and
 * leaves the remaining width to the two lines of text. Pressing Cancel runs the callback given at
 * construction, and hiding the banner is left to its owner.
 */
#include "features/gpt_drive/presentation/widgets/gpt_drive_upload_banner.h"

#include "core/theme/theme_scope.h"
#include "features/gpt_drive/presentation/widgets/drive_rules.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/components/buttons/tovik_app_button.h"

#include <QPainter>

#include <algorithm>

namespace tovik::gpt_drive {

namespace {

const QColor kBlue(0x01, 0x83, 0xff);

}  // namespace

GptDriveUploadBanner::GptDriveUploadBanner(std::function<void()> onCancel, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("drive-upload-banner"));
    const auto& scheme = core::ThemeScope::of(this).scheme;
    ui::TovikAppButton::Options o;
    o.expand = false;
    o.size = ui::TovikAppButtonSize::small;
    o.labelColor = scheme.onInverseSurface;
    o.outlineColor = scheme.onInverseSurface;
    // The button is created without a parent, so the next line ties its position and lifetime to
    // the banner.
    _cancel = ui::TovikAppButton::outlined(QStringLiteral("Cancel"), std::move(onCancel), o);
    _cancel->setParent(this);
    _cancel->setObjectName(QStringLiteral("drive-upload-cancel"));
    setMinimumHeight(78);
    setMaximumWidth(540);
}

// The progress is stored as given and limited only where the bar is drawn. update() merely
// schedules a paint, so reports arriving in quick succession can share one.
void GptDriveUploadBanner::setProgress(double progress, const std::optional<QString>& message) {
    _progress = progress;
    _message = message.value_or(QStringLiteral("This could take some time."));
    update();
}

QString GptDriveUploadBanner::percentText() const {
    return QString::number(bannerPercent(_progress)) + QLatin1Char('%');
}
QString GptDriveUploadBanner::messageText() const {
    return _message;
}

void GptDriveUploadBanner::paintEvent(QPaintEvent*) {
    const auto& scheme = core::ThemeScope::of(this).scheme;
    paint::SmoothPainter p(this);
    p.setPen(Qt::NoPen);
    p.setBrush(scheme.inverseSurface);
    p.drawRoundedRect(QRectF(rect()), 14, 14);
    const QColor fg = scheme.onInverseSurface;
    // A quarter arc stands for the spinning indicator.
    p.setPen(QPen(fg, 2.2, Qt::SolidLine, Qt::RoundCap));
    // Qt counts angles in sixteenths of a degree, and a negative span runs clockwise: from twelve
    // o'clock through 270 degrees to nine, leaving the upper left quarter open.
    p.drawArc(QRectF(16, 18, 18, 18), 90 * 16, -270 * 16);
    const QSize cancel = _cancel->sizeHint();
    // The button is placed here because its position depends on the current width: at 540 px, a
    // button 80 px wide starts at 444.
    _cancel->setGeometry(width() - 16 - cancel.width(), 14, cancel.width(), cancel.height());
    QFont f = font();
    f.setPixelSize(14);
    f.setWeight(QFont::Bold);
    p.setFont(f);
    p.setPen(fg);
    // Continuing that example, the texts must end at 432, 12 px before the button. A percentage 40
    // px wide then starts at 392, and the title, 432 - 40 - 56 = 336 px wide from 46, ends at 382.
    const double right = width() - 16 - cancel.width() - 12;
    const QString pct = percentText();
    const double pctWidth = QFontMetricsF(f).horizontalAdvance(pct);
    p.drawText(QRectF(right - pctWidth, 14, pctWidth, 36), Qt::AlignVCenter | Qt::AlignRight, pct);
    p.drawText(QRectF(46, 12, right - pctWidth - 56, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Hang in there..."));
    f.setPixelSize(12);
    f.setWeight(QFont::Normal);
    p.setFont(f);
    QColor dim = fg;
    dim.setAlphaF(0.8);
    p.setPen(dim);
    // The same width as the title's; a longer message is cut with an ellipsis instead of running
    // into the percentage.
    const double messageWidth = right - pctWidth - 56;
    p.drawText(QRectF(46, 32, messageWidth, 18), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(f).elidedText(_message, Qt::ElideRight, messageWidth));
    const QRectF track(16, height() - 19, width() - 32, 5);
    QColor trackColor = fg;
    trackColor.setAlphaF(0.2);
    p.setPen(Qt::NoPen);
    p.setBrush(trackColor);
    p.drawRoundedRect(track, 2.5, 2.5);
    p.setBrush(kBlue);
    // The clamp keeps the fill inside the track for a progress below 0 or above 1. At a width of
    // 540 the track is 508 px, so 0.25 fills 127.
    p.drawRoundedRect(QRectF(track.topLeft(), QSizeF(track.width() * std::clamp(_progress, 0.0, 1.0), 5)),
                      2.5, 2.5);
}

}  // namespace tovik::gpt_drive
