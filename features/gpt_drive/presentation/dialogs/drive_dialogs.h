#pragma once
// The drive's dialogs: a new folder's name, an e-mail to share an item with, and the confirmation
// before an item goes to the trash.
#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace tovik::gpt_drive {

using DriveSubmit = std::function<QCoro::Task<void>(QString)>;

// Both complete when the dialog closes; `onSubmit` gets the trimmed text of a valid form.
QCoro::Task<void> showAddFolderDialog(QWidget* context, DriveSubmit onSubmit);
QCoro::Task<void> showShareDialog(QWidget* context, bool isFile, QString name, DriveSubmit onSubmit);
// True when confirmed (then `onConfirm` runs after the dialog closed), false on Cancel, none when
// dismissed.
QCoro::Task<std::optional<bool>> showDeleteDialog(QWidget* context, bool isFolder, QString name,
                                                  std::function<void()> onConfirm);

}  // namespace tovik::gpt_drive
