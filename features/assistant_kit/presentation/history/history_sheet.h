#pragma once
// The history's sheet over a narrow page and the confirmation before an entry is deleted.
#include "platform/async/stream_subscription.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace tovik::assistant_kit {

// A bottom sheet over `page` (titled when a title is given), whose body `build` makes from the
// sheet's own context (pass that context to closeSheet to close it, e.g. once an entry was opened).
void showHistorySheet(QWidget* page, std::optional<QString> title,
                      std::function<QWidget*(QWidget* sheet)> build);
// Keeps `view` (a sheet's body) in step with the holder's states until it goes.
template <class Holder, class Apply>
void followStates(QWidget* view, Holder& holder, Apply apply) {
    auto sub = std::make_shared<StreamSubscription>(holder.stream().listen(std::move(apply)));
    QObject::connect(view, &QObject::destroyed, [sub] { sub->cancel(); });
}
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
