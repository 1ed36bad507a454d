#pragma once
// The history's sheet over a narrow page and the confirmation before an entry is deleted.
#include <QString>
#include <QWidget>

#include <functional>

namespace tovik::assistant_kit {

// A bottom sheet titled `title` over `page`, whose body `build` makes from the sheet's own
// context (pass that context to closeSheet to close it, e.g. once an entry was opened).
void showHistorySheet(QWidget* page, const QString& title, std::function<QWidget*(QWidget* sheet)> build);
// Closes the sheet or dialog that `sheetContext` stands in; nothing when it is gone.
void closeSheet(QWidget* sheetContext);

struct DeleteConfirmation {
    QString title;
    QString message;
    QString confirmLabel = QStringLiteral("Delete");
};
// A destructive confirmation over `where`; `onConfirm` runs once it closed with a yes.
void confirmHistoryDelete(QWidget* where, const DeleteConfirmation& texts, std::function<void()> onConfirm);

}  // namespace tovik::assistant_kit
