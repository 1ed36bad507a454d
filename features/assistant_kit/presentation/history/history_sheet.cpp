/*
 * Opens and closes the history's bottom sheet and asks before an entry is deleted. Showing the
 * sheet does not block: the caller goes on while a coroutine waits for it.
 */
#include "features/assistant_kit/presentation/history/history_sheet.h"

#include "ui_kit/components/dialogs/tovik_app_dialog.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/src/widgets/modal_route.h"

#include <QPointer>

namespace tovik::assistant_kit {

void showHistorySheet(QWidget* page, std::optional<QString> title,
                      std::function<QWidget*(QWidget* sheet)> build) {
    // A free coroutine: its parameters live in the frame, a lambda's captures would not.
    [](QPointer<QWidget> page, std::optional<QString> title,
       std::function<QWidget*(QWidget*)> build) -> QCoro::Task<void> {
        if (!page) co_return;
        QCoro::Task<std::optional<std::any>> showing =
            ui::TovikBottomSheet::show(page, std::move(build), title);
        // Waiting here keeps the coroutine's frame, and the title in it, alive while the sheet
        // shows.
        co_await showing;
    }(page, title, std::move(build));
}

void closeSheet(QWidget* sheetContext) {
    // The pointer is only tested for null, so a caller whose sheet may be gone should hold it in a
    // QPointer.
    if (auto* route = sheetContext ? ui::ModalRoute::of(sheetContext) : nullptr) route->close();
}

void confirmHistoryDelete(QWidget* where, const DeleteConfirmation& texts, std::function<void()> onConfirm) {
    // Without a widget to stand over nothing is asked, and `onConfirm` is dropped unrun.
    if (!where) return;
    ui::TovikAppDialog::Confirmation c;
    c.isDestructive = true;
    c.onConfirm = std::move(onConfirm);
    (void)ui::TovikAppDialog::showConfirmation(where, texts.title, texts.message, texts.confirmLabel, c);
}

}  // namespace tovik::assistant_kit
