/*
 * Paints an upload target and turns drops and taps into callbacks. A drag that carries URLs sets
 * _dragging, which switches the painting to the highlighted look until the drag leaves or drops.
 * On a drop, the URLs are reduced to paths of existing local files before _onFiles sees them.
 */
#include "features/gpt_drive/presentation/widgets/gpt_drive_drop_zone.h"

#include "core/theme/theme_scope.h"
#include "features/gpt_drive/presentation/widgets/drive_glyphs.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/src/widgets/round_panel.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QDragEnterEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

namespace tovik::gpt_drive {

GptDriveDropZone::GptDriveDropZone(std::function<void(QStringList)> onFiles, std::function<void()> onTap,
                                   QWidget* parent)
    : QWidget(parent), _onFiles(std::move(onFiles)) {
    setObjectName(QStringLiteral("drive-drop-zone"));
    // Without a tap callback no filter is installed, and the zone takes drops only.
    if (onTap) installEventFilter(new ui::TapFilter(this, std::move(onTap)));
    setAcceptDrops(true);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(150);
}

QStringList GptDriveDropZone::localFilesOf(const QMimeData* mime) {
    QStringList files;
    if (!mime || !mime->hasUrls()) return files;
    for (const QUrl& url : mime->urls()) {
        if (!url.isLocalFile()) continue;
        const QFileInfo info(url.toLocalFile());
        // isFile() is false for folders and missing paths, so a drop of one folder and two files
        // yields two paths, in the order of the URLs.
        if (info.isFile()) files << info.absoluteFilePath();
    }
    return files;
}

void GptDriveDropZone::paintEvent(QPaintEvent*) {
    const auto& scheme = core::ThemeScope::of(this).scheme;
    paint::SmoothPainter p(this);
    // The 1 px inset leaves room for the outline: the 1.8 px pen reaches 0.9 px outside the box
    // and would be clipped at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    QColor fill = scheme.surface;
    if (_dragging) {
        QColor tint = scheme.primary;
        tint.setAlphaF(0.08);
        fill = tint;
    }
    p.setBrush(fill);
    p.setPen(QPen(_dragging ? scheme.primary : scheme.outlineVariant, _dragging ? 1.8 : 1.0,
                  _dragging ? Qt::SolidLine : Qt::DashLine));
    p.drawRoundedRect(box, 16, 16);
    const QRectF disc(width() / 2.0 - 26, 22, 52, 52);
    QColor discColor = scheme.primary;
    discColor.setAlphaF(_dragging ? 0.18 : 0.10);
    p.setPen(Qt::NoPen);
    p.setBrush(discColor);
    p.drawEllipse(disc);
    ui::TovikIcon::material(kCloudUpload).paint(p, disc, 26, scheme.primary);
    QFont f = font();
    f.setPixelSize(15);
    f.setWeight(QFont::DemiBold);
    p.setFont(f);
    p.setPen(scheme.onSurface);
    p.drawText(QRectF(0, 84, width(), 22), Qt::AlignCenter,
               QStringLiteral("Drag & drop files here or click to upload"));
    f.setPixelSize(12);
    f.setWeight(QFont::Normal);
    p.setFont(f);
    p.setPen(scheme.onSurfaceVariant);
    p.drawText(QRectF(0, 108, width(), 20), Qt::AlignCenter,
               QStringLiteral("Supports all file types up to 10 GB"));
}

void GptDriveDropZone::dragEnterEvent(QDragEnterEvent* e) {
    // An enter event left unaccepted means Qt sends no drop here. Only the presence of URLs is
    // tested at this point; the files are checked on the drop.
    if (!e->mimeData()->hasUrls()) return;
    e->acceptProposedAction();
    _dragging = true;
    update();
}

void GptDriveDropZone::dragLeaveEvent(QDragLeaveEvent*) {
    _dragging = false;
    update();
}

void GptDriveDropZone::dropEvent(QDropEvent* e) {
    // Qt sends no leave event after a drop, so the highlight has to be cleared here too.
    _dragging = false;
    update();
    const QStringList files = localFilesOf(e->mimeData());
    e->acceptProposedAction();
    // A drop with no usable file ends without a callback.
    if (!files.isEmpty() && _onFiles) _onFiles(files);
}

}  // namespace tovik::gpt_drive
