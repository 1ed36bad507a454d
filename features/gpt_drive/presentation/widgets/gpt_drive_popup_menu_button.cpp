/*
 * Turns two callbacks into a ready-made action menu. plusMenu describes the trigger and its two
 * items, the base class receives that description, and a choice comes back as an item id that
 * selects the callback.
 */
#include "features/gpt_drive/presentation/widgets/gpt_drive_popup_menu_button.h"

#include "features/gpt_drive/presentation/widgets/drive_glyphs.h"
#include "ui_kit/src/widgets/tovik_icon.h"

namespace tovik::gpt_drive {
namespace {

ui::TovikActionMenu::Options plusMenu(std::function<void()> onNewFolder, std::function<void()> onUpload) {
    ui::TovikActionMenu::Options m;
    m.tooltip = QStringLiteral("Actions");
    m.icon = ui::TovikIcon::material(kAdd);
    m.buttonSize = 40;
    m.iconSize = 22;
    m.items = {{QStringLiteral("new_folder"), QStringLiteral("New Folder"), std::nullopt, std::nullopt,
                ui::TovikIcon::material(kNewFolder)},
               {QStringLiteral("upload_file"), QStringLiteral("Upload File"), std::nullopt, std::nullopt,
                ui::TovikIcon::material(kUpload)}};
    // The ids compared here must match those in the items above; one that matches neither does
    // nothing. Both functions are called unchecked, so they must be set.
    m.onSelected = [onNewFolder, onUpload](const QVariant& v) {
        if (v.toString() == QLatin1String("new_folder")) onNewFolder();
        if (v.toString() == QLatin1String("upload_file")) onUpload();
    };
    return m;
}

}  // namespace

// The base is built before this class's own body runs, hence the options come from a free
// function.
GptDrivePopupMenuButton::GptDrivePopupMenuButton(std::function<void()> onNewFolder,
                                                 std::function<void()> onUpload, QWidget* parent)
    : ui::TovikActionMenu(plusMenu(std::move(onNewFolder), std::move(onUpload)), parent) {
    setObjectName(QStringLiteral("drive-plus"));
}

}  // namespace tovik::gpt_drive
