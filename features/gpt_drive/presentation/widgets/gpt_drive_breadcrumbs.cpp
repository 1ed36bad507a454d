/*
 * Lays out a folder path as one row: a link for the tab's root, then a chevron and a crumb per
 * entry of the stack. The whole row is built in the constructor and nothing updates it later, so a
 * changed stack needs a new widget. Clicks leave through the two callbacks, and the row itself
 * keeps no navigation state.
 */
#include "features/gpt_drive/presentation/widgets/gpt_drive_breadcrumbs.h"

#include "core/theme/theme_scope.h"
#include "features/gpt_drive/presentation/widgets/drive_glyphs.h"
#include "features/gpt_drive/presentation/widgets/drive_pieces.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/public/tovik_styled_text.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tovik::gpt_drive {

GptDriveBreadcrumbs::GptDriveBreadcrumbs(GptDriveTab tab, const QList<DriveFolderEntity>& stack,
                                         std::function<void()> onRoot, std::function<void(int)> onCrumb,
                                         QWidget* parent)
    : QWidget(parent) {
    QWidget* row = this;
    row->setObjectName(QStringLiteral("drive-breadcrumbs"));
    const auto& scheme = core::ThemeScope::of(row).scheme;
    auto* h = ui::hbox(row, 4, QMargins(0, 4, 0, 4));
    ui::TovikAppButton::Options o;
    o.expand = false;
    o.prefix = ui::TovikIcon::material(kHome);
    auto* root = ui::TovikAppButton::text(gptDriveTabLabel(tab), std::move(onRoot), o);
    root->setObjectName(QStringLiteral("drive-crumb-root"));
    h->addWidget(root);
    // With three folders, indices 0 and 1 become links and index 2 the bold label; an empty stack
    // leaves the root link alone.
    for (int i = 0; i < stack.size(); ++i) {
        auto* chevron = new QLabel(row);
        chevron->setPixmap(ui::iconPixmap(ui::TovikIcon::material(kChevron), 18, scheme.onSurfaceVariant,
                                          row->devicePixelRatioF()));
        h->addWidget(chevron);
        // Only an absent name falls back to "Folder"; a present but empty one is shown as it is.
        const QString name = stack[i].name.value_or(QStringLiteral("Folder"));
        if (i == stack.size() - 1) {
            auto* last = ui::sizedLabel(name, 14, 700, scheme.onSurface, row);
            last->setObjectName(QStringLiteral("drive-crumb-current"));
            h->addWidget(last);
        } else {
            ui::TovikAppButton::Options c;
            c.expand = false;
            // The callback and index are captured by value because the click comes after the
            // constructor has returned.
            auto* crumb = ui::TovikAppButton::text(
                name, [onCrumb, i] { onCrumb(i); }, c);
            crumb->setObjectName(QStringLiteral("drive-crumb-%1").arg(i));
            h->addWidget(crumb);
        }
    }
    h->addStretch();
}

}  // namespace tovik::gpt_drive
