/*
 * Opens a dialog for a message found in the state and clears it from the holder at once, without
 * waiting for the answer.
 */
#include "features/gpt_music/presentation/pages/music_page_messages.h"

#include "features/gpt_music/presentation/gpt_music_cubit.h"
#include "ui_kit/components/dialogs/tovik_app_dialog.h"

#include <QPointer>

namespace tovik::gpt_music {

void showMusicDialog(QWidget* where, GptMusicCubit& cubit, const GptMusicState& s) {
    if (!s.dialogMessage || s.dialogMessage->isEmpty()) return;
    // The lambda captures nothing: its parameters are copied into the coroutine and outlive this
    // call and the clearing below, as captures would not.
    [](QPointer<QWidget> w, QString title, QString message) -> QCoro::Task<void> {
        ui::TovikAppDialog::Confirmation o;  // named before the await
        QCoro::Task<std::optional<bool>> asking =
            ui::TovikAppDialog::showConfirmation(w, title, message, QStringLiteral("OK"), o);
        co_await asking;
    }(where, s.dialogTitle.value_or(QString()), *s.dialogMessage);
    cubit.clearMessages();
}

}  // namespace tovik::gpt_music
