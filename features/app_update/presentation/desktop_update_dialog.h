#pragma once
// The update's one dialog (texts and buttons by status) and the layer over every page that
// shows it whenever there is something to show.
#include <QWidget>

#include <memory>

namespace tovik::app_update {

class DesktopOfflineUpdateCubit;

struct DesktopUpdateDialogTexts {
    QString title, message;
    QString detail;       // which failure it was, under the message
    QStringList buttons;  // left to right
    bool closable = false;
};
// The dialog's texts for the holder's state; the application's name is `app`.
DesktopUpdateDialogTexts desktopUpdateDialogTexts(const DesktopOfflineUpdateCubit& cubit, const QString& app);

QWidget* makeDesktopOfflineUpdateDialog(std::shared_ptr<DesktopOfflineUpdateCubit> cubit);
// The child fills the layer; the dialog lies over it in the statuses that show one.
QWidget* makeDesktopOfflineUpdateListener(QWidget* child, std::shared_ptr<DesktopOfflineUpdateCubit> cubit);

}  // namespace tovik::app_update
