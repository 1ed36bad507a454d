/*
 * Builds the centred column for a listing with nothing in it: a round illustration, a title and an
 * optional subtitle. The constructor does all the work, taking glyph and texts from the tab and
 * the folder flag, and colours from the theme in force at that moment. The art is painted once
 * into a pixmap that a label then shows, so the class needs no paint handler.
 */
#include "features/gpt_drive/presentation/widgets/gpt_drive_empty_view.h"

#include "core/theme/theme_scope.h"
#include "features/gpt_drive/presentation/widgets/drive_glyphs.h"
#include "features/gpt_drive/presentation/widgets/drive_pieces.h"
#include "features/gpt_drive/presentation/widgets/drive_rules.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/public/tovik_styled_text.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tovik::gpt_drive {

GptDriveEmptyView::GptDriveEmptyView(GptDriveTab tab, bool insideFolder, QWidget* parent) : QWidget(parent) {
    QWidget* w = this;
    w->setObjectName(QStringLiteral("drive-empty"));
    const auto& scheme = core::ThemeScope::of(w).scheme;
    auto* col = new QVBoxLayout(w);
    col->setAlignment(Qt::AlignCenter);
    col->setSpacing(10);
    // The folder flag is tested first, so a folder under sharedWithMe shows the cloud while the
    // root of that tab shows kUsers.
    const char32_t glyph = insideFolder || tab == GptDriveTab::home || tab == GptDriveTab::myDrive ? kCloud
                           : tab == GptDriveTab::sharedWithMe                                      ? kUsers
                                                                                                   : kDelete;
    auto* art = new QLabel(w);
    art->setFixedSize(160, 160);
    // 320 device pixels at a ratio of 2 give 160 logical units, the label's fixed size, so the
    // drawing below works in 0 to 160.
    QPixmap pm(320, 320);
    pm.setDevicePixelRatio(2);
    pm.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is handed to the label.
        paint::SmoothPainter p(&pm);
        QColor disc = scheme.primary;
        disc.setAlphaF(0.08);
        p.setPen(Qt::NoPen);
        p.setBrush(disc);
        p.drawEllipse(QRectF(8, 8, 144, 144));
        ui::TovikIcon::material(glyph).paint(p, QRectF(0, 0, 160, 160), 72, scheme.primary);
    }
    art->setPixmap(pm);
    col->addWidget(art, 0, Qt::AlignHCenter);
    const DriveEmptyTexts t = driveEmptyTexts(tab, insideFolder);
    auto* title = ui::sizedLabel(t.title, 17, 700, scheme.onSurface, w);
    title->setObjectName(QStringLiteral("drive-empty-title"));
    title->setAlignment(Qt::AlignCenter);
    col->addWidget(title);
    if (t.subtitle) {
        auto* sub = ui::sizedLabel(*t.subtitle, 13, 400, scheme.onSurfaceVariant, w);
        sub->setAlignment(Qt::AlignCenter);
        sub->setWordWrap(true);
        col->addWidget(sub);
    }
}

}  // namespace tovik::gpt_drive
