#include "features/gpt_music/presentation/pages/music_page_messages.h"

#include "features/gpt_music/presentation/gpt_music_cubit.h"
#include "ui_kit/components/dialogs/tovik_app_dialog.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"

#include <QPointer>

namespace tovik::gpt_music {

void showMusicMessages(QWidget* where, const std::shared_ptr<GptMusicCubit>& cubit, const GptMusicState& s,
                       bool dialogs) {
    bool shown = false;
    if (s.errorMessage && !s.errorMessage->isEmpty()) {
        ui::TovikSnackBar::showError(where, *s.errorMessage);
        shown = true;
    }
    if (s.successMessage && !s.successMessage->isEmpty()) {
        ui::TovikSnackBar::showSuccess(where, *s.successMessage);
        shown = true;
    }
    if (dialogs && s.dialogMessage && !s.dialogMessage->isEmpty()) {
        [](QPointer<QWidget> w, QString title, QString message) -> QCoro::Task<void> {
            ui::TovikAppDialog::Confirmation o;  // named before the await
            QCoro::Task<std::optional<bool>> asking =
                ui::TovikAppDialog::showConfirmation(w, title, message, QStringLiteral("OK"), o);
            co_await asking;
        }(where, s.dialogTitle.value_or(QString()), *s.dialogMessage);
        shown = true;
    }
    if (shown) cubit->clearMessages();
}

}  // namespace tovik::gpt_music
