/*
 * Assembles the folder and file tiles in their constructors. Each tile fills an inner widget with
 * an icon, texts and the actions its tab allows, passes it to driveCard and sets the resulting
 * card in a layout without margins. The action lambdas hold their own copies of the callbacks and
 * the entity, so a click reports the item to the owner of the callbacks without the tile having to
 * store it.
 */
#include "features/gpt_drive/presentation/widgets/gpt_drive_tiles.h"

#include "core/theme/theme_scope.h"
#include "features/gpt_drive/presentation/widgets/drive_glyphs.h"
#include "features/gpt_drive/presentation/widgets/drive_pieces.h"
#include "features/gpt_drive/presentation/widgets/drive_rules.h"
#include "ui_kit/components/app_bar/tovik_action_menu.h"
#include "ui_kit/components/card/tovik_card.h"
#include "ui_kit/public/tovik_styled_text.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tovik::gpt_drive {

// Builds a single row: icon, then name and info line, then the action for the tab. The texts take
// the stretch, which pushes the action to the right edge.
GptDriveFolderTile::GptDriveFolderTile(const DriveFolderEntity& folder, GptDriveTab tab, int nameLines,
                                       const DriveListCallbacks& cb, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("drive-folder-tile"));
    const auto& scheme = core::ThemeScope::of(this).scheme;
    // Created without a parent because driveCard receives it once it is filled.
    auto* inner = new QWidget;
    auto* row = ui::hbox(inner, 12);
    row->addWidget(driveIconTile(kFolder, QColor(0xf5, 0x9e, 0x0b), 44, inner), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(
        driveNameLabel(folder.name.value_or(QStringLiteral("Untitled Folder")), nameLines, scheme, inner));
    auto* info = ui::sizedLabel(folderInfoLine(folder), 12, 400, scheme.onSurfaceVariant, inner);
    info->setObjectName(QStringLiteral("drive-folder-info"));
    texts->addWidget(info);
    texts->addStretch();
    row->addLayout(texts, 1);
    // Trash offers Restore, sharedWithMe has no action at all, and the remaining tabs get the menu
    // with Share and Remove.
    if (tab == GptDriveTab::trash) {
        row->addWidget(
            driveRoundAction(
                kRestore, QStringLiteral("Restore"), [cb, folder] { cb.restoreFolder(folder); }, inner),
            0, Qt::AlignTop);
    } else if (tab != GptDriveTab::sharedWithMe) {
        ui::TovikActionMenu::Options m;
        m.tooltip = QStringLiteral("Actions");
        m.icon = ui::TovikIcon::material(kMore);
        m.items = {{QStringLiteral("share"), QStringLiteral("Share"), std::nullopt, std::nullopt,
                    ui::TovikIcon::material(kShare)},
                   {QStringLiteral("delete"), QStringLiteral("Remove"), std::nullopt, std::nullopt,
                    ui::TovikIcon::material(kDelete), std::nullopt, true}};
        // The ids decide here, not the labels: "Remove" carries the id "delete" and ends in
        // deleteFolder. The captures are copies because cb and folder are references that may be
        // gone by the time someone opens the menu.
        m.onSelected = [cb, folder](const QVariant& v) {
            if (v.toString() == QLatin1String("share")) cb.shareFolder(folder);
            if (v.toString() == QLatin1String("delete")) cb.deleteFolder(folder);
        };
        auto* menu = new ui::TovikActionMenu(m, inner);
        menu->setObjectName(QStringLiteral("drive-folder-menu"));
        row->addWidget(menu, 0, Qt::AlignTop);
    }
    // Stays empty in the trash, so a folder there gets no open action from its card.
    std::function<void()> tap;
    if (tab != GptDriveTab::trash) tap = [cb, folder] { cb.openFolder(folder); };
    auto* c = driveCard(inner, tap, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(c);
    // The same 88 px that the list view fixes for folder tiles in grid form.
    setMinimumHeight(88);
}

// Stacks three parts: icon with name and info, a divider, and a row with the owner and the action
// buttons. Unlike the folder tile it has no menu; its actions sit side by side.
GptDriveFileTile::GptDriveFileTile(const DriveFileEntity& file, GptDriveTab tab, int nameLines,
                                   const DriveListCallbacks& cb, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("drive-file-tile"));
    const auto& scheme = core::ThemeScope::of(this).scheme;
    auto* inner = new QWidget;
    auto* col = ui::vbox(inner, 8);
    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    // The fallback is resolved before the kind is looked up, so a file without a name is
    // classified by the placeholder text.
    const QString name = file.fileName.value_or(QStringLiteral("Untitled File"));
    // These defaults are what a file of kind other keeps, since its case changes nothing.
    char32_t glyph = kFile;
    QColor tint = scheme.primary;
    switch (driveFileKindOf(name)) {
        case DriveFileKind::archive:
            glyph = kArchive, tint = QColor(0x63, 0x66, 0xf1);
            break;
        case DriveFileKind::pdf:
            glyph = kPdf, tint = QColor(0xef, 0x44, 0x44);
            break;
        case DriveFileKind::sheet:
            glyph = kTable, tint = QColor(0x10, 0xb9, 0x81);
            break;
        case DriveFileKind::image:
            glyph = kImage, tint = QColor(0x8b, 0x5c, 0xf6);
            break;
        case DriveFileKind::other:
            break;
    }
    top->addWidget(driveIconTile(glyph, tint, 48, inner), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(driveNameLabel(name, nameLines, scheme, inner));
    auto* info = ui::sizedLabel(fileInfoLine(file), 12, 400, scheme.onSurfaceVariant, inner);
    info->setObjectName(QStringLiteral("drive-file-info"));
    texts->addWidget(info);
    texts->addStretch();
    top->addLayout(texts, 1);
    col->addLayout(top);
    auto* divider = new QFrame(inner);
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(1);
    // A plain QFrame line is drawn in the WindowText colour, so that role is the one to set.
    QPalette dp = divider->palette();
    dp.setColor(QPalette::WindowText, scheme.outlineVariant);
    divider->setPalette(dp);
    col->addWidget(divider);
    auto* ownerRow = new QHBoxLayout;
    ownerRow->setSpacing(10);
    // A missing, empty or blank owner becomes "N/A", so the avatar below has a first character to
    // show; in that case it is "N".
    const QString owner =
        file.owner && !text::trim(*file.owner).isEmpty() ? *file.owner : QStringLiteral("N/A");
    auto* avatar = ui::sizedLabel(owner.left(1).toUpper(), 14, 700, scheme.onPrimary, inner);
    avatar->setAlignment(Qt::AlignCenter);
    avatar->setFixedSize(32, 32);
    // A radius of 16 on a 32 px square gives a circle.
    avatar->setStyleSheet(QStringLiteral("background:%1;border-radius:16px;").arg(scheme.primary.name()));
    ownerRow->addWidget(avatar);
    auto* who = new QVBoxLayout;
    who->setSpacing(0);
    who->addWidget(ui::sizedLabel(owner, 13, 600, scheme.onSurface, inner));
    // The presence of sharedBy changes just this caption; the name above it is still the owner's.
    who->addWidget(ui::sizedLabel(file.sharedBy ? QStringLiteral("Shared") : QStringLiteral("Owner"), 11, 400,
                                  scheme.onSurfaceVariant, inner));
    ownerRow->addLayout(who, 1);
    // A trashed file can only be restored from here. Elsewhere Download is offered in every tab.
    if (tab == GptDriveTab::trash) {
        ownerRow->addWidget(driveRoundAction(
            kRestore, QStringLiteral("Restore"), [cb, file] { cb.restoreFile(file); }, inner));
    } else {
        ownerRow->addWidget(driveRoundAction(
            kDownload, QStringLiteral("Download"), [cb, file] { cb.downloadFile(file); }, inner));
        // Files shared by others stop at Download; Share and Delete belong to the remaining tabs.
        if (tab != GptDriveTab::sharedWithMe) {
            ownerRow->addWidget(driveRoundAction(
                kShare, QStringLiteral("Share"), [cb, file] { cb.shareFile(file); }, inner));
            ownerRow->addWidget(driveRoundAction(
                kDelete, QStringLiteral("Delete"), [cb, file] { cb.deleteFile(file); }, inner));
        }
    }
    col->addLayout(ownerRow);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The empty function means the card itself has no tap action, so a file is reached through its
    // buttons.
    outer->addWidget(driveCard(inner, {}, this));
}

}  // namespace tovik::gpt_drive
